// TempFiles: private temporary files, and the record of those in use, which
// are removed when the process exits.
#pragma once

// Creates (or reuses, when this user owns it) the file name for writing,
// without following a symbolic link, with mode 0600, and empties it; refuses
// a name that belongs to another user or is not a regular file. Returns 0,
// or 1 after reporting.
int createPrivateFile(const char* name);

// Records name as a temporary file to remove at exit.
void keepTempFile(const char* name);

// Removes the file name from disk and from the record of kept files.
void removeTempFile(const char* name);
