// FileReplacement: a file rewritten through a locked, unique companion.
#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>
#include <vector>

#include "platform/DescriptorStream.h"
#include "platform/ErrorRecord.h"
#include "platform/InputFile.h"
#include "platform/StringArray.h"

namespace {

constexpr size_t BUFFER_SIZE = 1 << 16;

/*
 * resolveLinks --
 *   Follows path while it is a symbolic link (relative links are taken from
 *   the link's folder). Returns true with target set, or false with errno
 *   ELOOP for a chain of more than 40 links. A path that can't be examined
 *   (missing, say) is its own target.
 */
bool resolveLinks(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0; hops <= 40; hops++) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::vector<char> link(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        ssize_t n = readlink(target.c_str(), link.data(), link.size() - 1);
        if (n < 0) return true;
        std::string to(link.data(), size_t(n));
        target = to[0] == '/' ? to : fileFolder(target) + "/" + to;
    }
    errno = ELOOP;
    return false;
}

/*
 * createBeside --
 *   Creates a new file ".<name>.XXXXXX" (unique, O_EXCL, mode 0600) in the
 *   folder of path and sets name to it. Returns its descriptor, or -1 with
 *   errno set.
 */
int createBeside(const std::string& path, std::string& name) {
    std::string folder = fileFolder(path);
    std::string templ = (path.find('/') == std::string::npos ? "" : folder + (folder == "/" ? "" : "/")) +
                        "." + fileBasename(path.c_str()) + ".XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    int fd = mkostemp(buf.data(), O_CLOEXEC);
    if (fd >= 0) name = buf.data();
    return fd;
}

// Gives the new file fd the owner and group of old, as far as this user
// may: only root gives away files; others may give one of their groups.
// Where neither is allowed the file keeps this user's owner and group.
void copyOwnership(int fd, const struct stat& old) {
    if (fchown(fd, old.st_uid, old.st_gid) == 0) return;
    if (fchown(fd, uid_t(-1), old.st_gid) == 0) return;
}

// The mode of a new file: 0666 less the umask, as open(2) would give it.
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

FileReplacement::FileReplacement() = default;

FileReplacement::~FileReplacement() {
    stream_.reset();
    buffer_.reset();
    out_.close();
    if (!companion_.empty()) unlink(companion_.c_str());
}

/*
 * FileReplacement::begin --
 *   Resolves the links of file, locks it when it exists and creates the
 *   companion. Returns 0, or 1 after reporting.
 */
int FileReplacement::begin(const char* file) {
    file_ = file ? file : "";
    if (file_.empty()) errno = ENOENT;
    if (file_.empty() || !resolveLinks(file_, target_)) return sys_error("can't open file: ", file_.c_str());
    if (lock_.acquire(target_.c_str(), file_.c_str()) || createCompanion()) return 1;
    buffer_.reset(new DescriptorBuffer(out_.get()));
    stream_.reset(new std::ostream(buffer_.get()));
    return 0;
}

/*
 * FileLock::acquire --
 *   Opens and locks the file, waiting up to LOCK_WAIT_SECONDS for another
 *   holder; a file replaced meanwhile is opened again. Returns 0 (also when
 *   there is no file), or 1 after reporting.
 */
int FileLock::acquire(const char* path, const char* name) {
    std::string target;
    if (!resolveLinks(path ? path : "", target)) return sys_error("can't open file: ", name);
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::seconds(FileReplacement::LOCK_WAIT_SECONDS);
    for (;;) {
        fd_.reset(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd_.valid()) return errno == ENOENT ? 0 : sys_error("can't open file: ", name);
        if (fstat(fd_.get(), &status_) != 0) return sys_error("can't open file: ", name);
        if (refuseIrregular(name, status_) != 0) {
            fd_.close();
            return 1;
        }
        while (flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == ENOLCK || errno == EOPNOTSUPP) break;  // no locks on this file system
            if (errno != EWOULDBLOCK && errno != EINTR) return sys_error("can't open file: ", name);
            if (std::chrono::steady_clock::now() >= deadline)
                return error("file is being edited by another process: ", name);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The holder before us may have replaced the file: lock the new one.
        struct stat now;
        if (lstat(target.c_str(), &now) == 0 && now.st_dev == status_.st_dev &&
            now.st_ino == status_.st_ino)
            return 0;
    }
}

int FileReplacement::createCompanion() {
    int fd = createBeside(target_, companion_);
    if (fd < 0) return sys_error("can't open file: ", file_.c_str());
    out_.reset(fd);
    return 0;
}

int FileReplacement::write(const void* data, size_t n) {
    stream().write(static_cast<const char*>(data), std::streamsize(n));
    if (!buffer_->failure()) return 0;
    errno = buffer_->failure();
    return sys_error("can't write file: ", file_.c_str());
}

std::ostream& FileReplacement::stream() { return *stream_; }

/*
 * FileReplacement::keepBackup --
 *   Makes target_ + suffix a second name of the old file (a copy where the
 *   file system refuses hard links); nothing when there is no old file.
 *   Returns 0, or 1 after reporting.
 */
int FileReplacement::keepBackup(const char* suffix) {
    if (!replacesExistingFile()) return 0;
    std::string backup = target_ + suffix;
    int status = linkBackup(backup);
    if (status < 0) status = copyBackup(backup);
    if (status != 0) return sys_error("can't rename file to file.BAK for: ", file_.c_str());
    return 0;
}

/*
 * FileReplacement::linkBackup --
 *   Links the old file under a fresh name and renames that over backup.
 *   Returns 0; 1 with errno set on failure; -1 when the file system has no
 *   hard links.
 */
int FileReplacement::linkBackup(const std::string& backup) {
    for (;;) {
        std::string name;
        int fd = createBeside(target_, name);  // reserves a fresh name
        if (fd < 0) return 1;
        ::close(fd);
        unlink(name.c_str());
        if (link(target_.c_str(), name.c_str()) != 0) {
            if (errno == EEXIST) continue;  // the name was taken meanwhile
            return errno == EPERM || errno == EMLINK || errno == EOPNOTSUPP ? -1 : 1;
        }
        if (rename(name.c_str(), backup.c_str()) == 0) return 0;
        int reason = errno;
        unlink(name.c_str());
        errno = reason;
        return 1;
    }
}

/*
 * FileReplacement::copyBackup --
 *   Copies the old file to a fresh file, flushed, with the old file's mode,
 *   and renames it over backup. Returns 0, or 1 with errno set.
 */
int FileReplacement::copyBackup(const std::string& backup) {
    std::string name;
    FileDescriptor copy(createBeside(target_, name));
    if (!copy.valid()) return 1;
    std::vector<char> buf(BUFFER_SIZE);
    bool ok = true;
    for (off_t at = 0; ok;) {
        ssize_t n = pread(lock_.fd(), buf.data(), buf.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeAll(copy.get(), buf.data(), size_t(n));
        at += n;
    }
    copyOwnership(copy.get(), lock_.status());
    ok = ok && fchmod(copy.get(), lock_.status().st_mode & 07777) == 0 && fsync(copy.get()) == 0 &&
         copy.close() == 0 && rename(name.c_str(), backup.c_str()) == 0;
    if (ok) return 0;
    int reason = errno;
    unlink(name.c_str());
    errno = reason;
    return 1;
}

/*
 * FileReplacement::commit --
 *   Flushes the companion to disk, gives it the old file's mode and
 *   ownership (a new file's mode otherwise), keeps the backup and renames
 *   the companion over the target. Returns 0, or 1 after reporting; the
 *   destructor then removes the companion.
 */
int FileReplacement::commit(const char* backupSuffix) {
    stream_->flush();
    if (buffer_->failure()) {
        errno = buffer_->failure();
        return sys_error("can't write file: ", file_.c_str());
    }
    if (replacesExistingFile()) copyOwnership(out_.get(), lock_.status());
    mode_t mode = replacesExistingFile() ? lock_.status().st_mode & 07777 : newFileMode();
    if (fchmod(out_.get(), mode) != 0) return sys_error("can't replace file: ", file_.c_str());
    if (fsync(out_.get()) != 0 || out_.close() != 0)
        return sys_error("can't write file: ", file_.c_str());
    if (backupSuffix && keepBackup(backupSuffix)) return 1;
    if (rename(companion_.c_str(), target_.c_str()) != 0)
        return sys_error("can't replace file: ", file_.c_str());
    companion_.clear();
    return 0;
}
