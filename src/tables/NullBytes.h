// NullBytes: tables hold no null byte.
//
// A null byte ends a table text where it stands, so every row behind it
// would be lost without a word. Tables read from files and servers are
// refused instead, with a message naming the source and the line.
#pragma once

#include <cstddef>

// Reports "null byte in data line <line> of: <source>" (line 1 is the row
// behind the dashes line); returns 1.
int nullByteError(int line, const char* source);

// Returns 0 when the size bytes of the table text hold no null byte before
// the rows end (an "[EOD]" line ends them, as TabTable reads them); else 1
// after reporting nullByteError, or "null byte in header line <line> of:
// <source>" (line 1 is the first line of the text) for one above the rows.
int checkNoNullBytes(const char* text, size_t size, const char* source);
