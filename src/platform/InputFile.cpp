// InputFile: opening a file on this machine for reading.
#include "platform/InputFile.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "platform/ErrorRecord.h"
#include "platform/FileDescriptor.h"

namespace {

// What a file of this mode is, for messages.
const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    // Regular files and directories never get here, as refuseIrregular deals with them first.
    return "not a plain file";
}

}  // namespace

int refuseIrregular(const char* path, const struct stat& st, const char* dirPrefix) {
    if (S_ISREG(st.st_mode)) return 0;
    if (S_ISDIR(st.st_mode)) {
        // No system call has failed here, so errno is set by hand to give sys_error its reason.
        errno = EISDIR;
        return sys_error(dirPrefix, path);
    }
    return error("can't open file: ",
                 (std::string(path) + ": not a regular file (" + kindOf(st.st_mode) + ")").c_str());
}

int openForReading(const char* path, std::ifstream& in) {
    struct stat st;
    // stat follows symbolic links, so a link is judged by its target.
    if (stat(path, &st) != 0) return sys_error("can't open file: ", path);
    if (refuseIrregular(path, st, "can't open file: ") != 0) return 1;
    // A failed stream open may leave errno alone. Clearing it keeps an older error out of the
    // message and lets the test below see that there is no reason.
    errno = 0;
    in.open(path, std::ios::in | std::ios::binary);
    if (!in) {
        if (errno == 0) errno = EACCES;
        return sys_error("can't open file: ", path);
    }
    return 0;
}

int openForReading(const char* path, const char* name, FileDescriptor& fd, struct stat& st) {
    if (stat(path, &st) != 0) return sys_error("can't open file: ", name);
    if (refuseIrregular(name, st, "can't read file: ") != 0) return 1;
    // With O_NONBLOCK, opening a named pipe for reading returns at once instead of waiting for a
    // writer. O_CLOEXEC closes the descriptor in programs started by exec.
    fd.reset(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return sys_error("can't open file: ", name);
    // Replaces the status taken by path with that of the file really opened.
    if (fstat(fd.get(), &st) != 0) return sys_error("can't read file: ", name);
    if (refuseIrregular(name, st, "can't read file: ") != 0) {
        fd.close();
        return 1;
    }
    return 0;
}
