// CatQueryMain: the catquery program (see CatQueryOptions.h for its command
// line and doc/catquery.1 for the manual).
#pragma once

// Exit status of catquery.
enum CatQueryExit { CATQUERY_OK = 0, CATQUERY_ERROR = 1, CATQUERY_USAGE = 2 };

// Runs catquery with the arguments argv[1..argc-1]: writes the rows (or
// the listing) to standard output or the -o file, messages to standard
// error ("catquery: <message>"). Returns the exit status.
int catQueryMain(int argc, const char* const* argv);
