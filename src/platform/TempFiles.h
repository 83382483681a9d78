// TempFiles: private temporary files, the record of those in use, which are
// removed when the process exits, and the removal of those that ended
// processes left behind.
#pragma once

#include <string>

// Creates the new file name, mode 0600, with O_EXCL: never an existing
// file, never through a symbolic link. When name is taken, creates instead
// a unique file in the same folder: name's stem, "-", six characters and
// name's extension ("/tmp/cat12-Ab3xYz.fits" for "/tmp/cat12.fits").
// Returns the name created, or "" after reporting.
std::string createPrivateFile(const std::string& name);

// Records name as a temporary file to remove at exit.
void keepTempFile(const char* name);

// Removes the file name from disk and from the record of kept files.
void removeTempFile(const char* name);

// Removes from folder the regular files of this user named prefix, the
// decimal process id and a counter (digits run together), optionally "-"
// and six characters, then suffix, when no process of this user that could
// have made the file runs (every split of the digits into an id and a
// counter is tried). Returns the number of files removed.
int removeFilesOfEndedProcesses(const char* folder, const char* prefix, const char* suffix);
