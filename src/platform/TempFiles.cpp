// TempFiles: private temporary files removed at exit.
#include "platform/TempFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/ErrorRecord.h"

namespace {

// The temporary files still in use. An interpreter that exits keeps its
// objects, so their files are removed at exit.
std::set<std::string>& liveTempFiles() {
    static std::set<std::string>* names = new std::set<std::string>;
    return *names;
}

void removeLiveTempFiles() {
    for (const std::string& name : liveTempFiles()) unlink(name.c_str());
}

}  // namespace

/*
 * createPrivateFile --
 *   Creates name (mode 0600) or, when it exists as a regular file of this
 *   user, empties it; never follows a symbolic link. Returns 0, or 1 after
 *   reporting a name that belongs to another user or cannot be created.
 */
int createPrivateFile(const char* name) {
    int fd = ::open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return sys_error("can't create temporary file: ", name);
    struct stat st;
    int status = 0;
    if (fstat(fd, &st) != 0) {
        status = sys_error("can't examine temporary file: ", name);
    } else if (st.st_uid != geteuid()) {
        status = error("temporary file belongs to another user: ", name);
    } else if (!S_ISREG(st.st_mode)) {
        status = error("temporary file is not a regular file: ", name);
    } else if (fchmod(fd, 0600) != 0 || ftruncate(fd, 0) != 0) {
        status = sys_error("can't prepare temporary file: ", name);
    }
    close(fd);
    return status;
}

void keepTempFile(const char* name) {
    static bool registered = false;
    if (!registered) registered = atexit(removeLiveTempFiles) == 0;
    liveTempFiles().insert(name);
}

void removeTempFile(const char* name) {
    unlink(name);
    liveTempFiles().erase(name);
}
