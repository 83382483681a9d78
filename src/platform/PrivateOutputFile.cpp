// PrivateOutputFile: fixed file names opened for writing without following
// links and without writing into another user's file.
#include "platform/PrivateOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ErrorRecord.h"

PrivateOutputFile::PrivateOutputFile() = default;

PrivateOutputFile::~PrivateOutputFile() {
    stream_.reset();
    buffer_.reset();
}

int PrivateOutputFile::refuse(const char* reason) {
    fd_.close();
    return fmt_error("could not open file for writing: %s: %s", name_.c_str(), reason);
}

/*
 * PrivateOutputFile::open --
 *   Opens name without truncating, checks what was opened, then empties it
 *   (an existing file of another user is thus never changed). Returns 0, or
 *   1 after reporting.
 */
int PrivateOutputFile::open(const char* name) {
    name_ = name ? name : "";
    fd_.reset(::open(name_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!fd_.valid()) {
        struct stat st;
        if (errno == ELOOP && lstat(name_.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return refuse("it is a symbolic link");
        return sys_error("could not open file for writing: ", name_.c_str());
    }
    struct stat st;
    if (fstat(fd_.get(), &st) != 0) return sys_error("could not open file for writing: ", name_.c_str());
    if (!S_ISREG(st.st_mode)) return refuse("not a regular file");
    if (st.st_uid != geteuid()) return refuse("the file belongs to another user");
    if (fchmod(fd_.get(), 0600) != 0 || ftruncate(fd_.get(), 0) != 0)
        return sys_error("could not open file for writing: ", name_.c_str());
    buffer_.reset(new DescriptorBuffer(fd_.get()));
    stream_.reset(new std::ostream(buffer_.get()));
    return 0;
}

int PrivateOutputFile::close() {
    if (stream_) stream_->flush();
    int failure = buffer_ ? buffer_->failure() : 0;
    stream_.reset();
    buffer_.reset();
    if (fd_.close() != 0 && !failure) failure = errno;
    if (!failure) return 0;
    errno = failure;
    return sys_error("can't write file: ", name_.c_str());
}
