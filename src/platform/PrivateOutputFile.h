// PrivateOutputFile: a file under a fixed name (such as "/tmp/img<pid>.fits")
// opened for writing from its start, safely although others may write in
// its folder.
//
// The name is never opened through a symbolic link (O_NOFOLLOW); a new file
// is made with mode 0600; an existing file must be a regular file of this
// user, is brought to mode 0600 and is emptied only once it passed these
// checks. Messages: "could not open file for writing: <name>: <reason>",
// the reason being the system's, "it is a symbolic link", "not a regular
// file" or "the file belongs to another user"; "can't write file: <name>:
// <reason>" when closing finds that a write failed.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "platform/DescriptorStream.h"
#include "platform/FileDescriptor.h"

class PrivateOutputFile {
public:
    PrivateOutputFile();
    ~PrivateOutputFile();
    PrivateOutputFile(const PrivateOutputFile&) = delete;
    PrivateOutputFile& operator=(const PrivateOutputFile&) = delete;

    // Opens name as described above; returns 0, or 1 after reporting.
    int open(const char* name);

    // The stream that writes to the open file; its failures are reported
    // by close.
    std::ostream& stream() { return *stream_; }

    // Flushes and closes the file; returns 0, or 1 after reporting.
    int close();

private:
    int refuse(const char* reason);

    std::string name_;
    FileDescriptor fd_;
    std::unique_ptr<DescriptorBuffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
};
