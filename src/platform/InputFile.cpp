// InputFile: opening a file on this machine for reading.
#include "platform/InputFile.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/ErrorRecord.h"

int openForReading(const char* path, std::ifstream& in) {
    struct stat st;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return sys_error("can't open file: ", path);
    }
    errno = 0;
    in.open(path, std::ios::in | std::ios::binary);
    if (!in) {
        if (errno == 0) errno = EACCES;
        return sys_error("can't open file: ", path);
    }
    return 0;
}
