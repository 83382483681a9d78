// InputFile: opening a file on this machine for reading. Only regular files
// (or symbolic links to them) are opened: a device such as /dev/zero never
// ends, and opening a named pipe waits for a writer.
#pragma once

#include <sys/stat.h>

#include <fstream>

class FileDescriptor;

// Returns 0 when st is the status of a regular file, or 1 after reporting
// why path is refused: "can't open file: <path>: not a regular file (a named
// pipe)" and the like, for a directory "<dirPrefix><path>: Is a directory".
int refuseIrregular(const char* path, const struct stat& st,
                    const char* dirPrefix = "can't open file: ");

// Opens path for reading into in; anything but a regular file is refused
// before it is opened. Returns 0, or 1 after reporting "can't open file:
// <path>: <reason>" (the reason for a directory is EISDIR, for other kinds
// "not a regular file (a named pipe)" and the like; a failed open that
// leaves no reason reads as EACCES).
int openForReading(const char* path, std::ifstream& in);

// The same for a file descriptor, with name (the path, or a URL naming it)
// in the messages: fd receives the open file and st its status. The file is
// opened without waiting (O_NONBLOCK) and checked again once open, so that a
// named pipe put in its place in between is refused as well. Returns 0, or 1
// after reporting as above, except that a directory gives "can't read file:
// <name>: Is a directory" (as reading it would).
int openForReading(const char* path, const char* name, FileDescriptor& fd, struct stat& st);
