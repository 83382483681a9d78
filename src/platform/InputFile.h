// InputFile: opening a file on this machine for reading.
#pragma once

#include <fstream>

// Opens path for reading into in; a directory is refused. Returns 0, or 1
// after reporting "can't open file: <path>: <reason>" (the reason for a
// directory is EISDIR; a failed open that leaves no reason reads as EACCES).
int openForReading(const char* path, std::ifstream& in);
