// FileReplacement: rewrites a file safely, for every file the system
// rewrites (table edits, saved tables, decompression in place).
//
// The new content goes to a companion file of a unique name beside the file
// (".<name>.XXXXXX", created with O_EXCL, so never through a link, mode
// 0600). Committing flushes it to disk, gives it the old file's mode (and
// owner and group, where allowed; a new file gets 0666 less the umask) and
// renames it over the file in one step, so readers always find either the
// old or the new file. A symbolic link is not replaced: the file it points
// to is, in that file's folder. While the replacement is under way the old
// file is locked (flock, advisory): a second replacement of the same file
// waits for the first to end, at most LOCK_WAIT_SECONDS, then fails. The
// companion is removed whenever the replacement does not commit.
//
// Messages (each names the file as the caller gave it, then the system's
// reason): "can't open file: " (the file, its link or the companion can't
// be opened or made), "file is being edited by another process: ",
// "can't open file: <file>: not a regular file (...)" or ": Is a directory"
// (see refuseIrregular), "can't write file: " (writing or flushing the
// companion), "can't rename file to file.BAK for: " (the backup),
// "can't replace file: " (the final rename).
#pragma once

#include <sys/stat.h>

#include <memory>
#include <ostream>
#include <string>

#include "platform/DescriptorStream.h"
#include "platform/FileDescriptor.h"

// An advisory lock (flock) on an existing regular file, held until the
// object goes: the lock that every replacement of the file holds, so that
// a writer that changes the file in place (an append) waits for a
// replacement to end instead of writing to the file being replaced.
class FileLock {
public:
    // Opens and locks the file path (links resolved, so that the lock is on
    // the file itself), waiting up to FileReplacement::LOCK_WAIT_SECONDS for
    // another holder; when that holder replaced the file, the new file is
    // locked. Returns 0 (holding no lock when there is no such file), or 1
    // after reporting with name: "can't open file: " (a file that is not a
    // regular one too, see refuseIrregular) or "file is being edited by
    // another process: ".
    int acquire(const char* path, const char* name);

    bool held() const { return fd_.valid(); }
    // The locked file's descriptor (read only) and status, when held.
    int fd() const { return fd_.get(); }
    const struct stat& status() const { return status_; }

private:
    FileDescriptor fd_;
    struct stat status_ = {};
};

class FileReplacement {
public:
    // How long begin waits for another replacement of the same file.
    static constexpr int LOCK_WAIT_SECONDS = 30;

    FileReplacement();
    // Removes the companion unless committed; releases the lock.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Starts replacing file (which need not exist): resolves symbolic
    // links, locks the existing file and creates the companion. Returns 0,
    // or 1 after reporting.
    int begin(const char* file);

    // Appends n bytes to the companion; 0, or 1 after reporting.
    int write(const void* data, size_t n);
    // A stream that appends to the companion; its failures are reported by
    // commit.
    std::ostream& stream();

    // Flushes the companion to disk, gives it the old file's mode and
    // renames it over the file. With a backupSuffix, the old file (if there
    // is one) is first kept under its name (links resolved) followed by the
    // suffix, replacing an older backup, as a hard link or, where the file
    // system has none, a copy: the file never goes missing. Returns 0, or 1
    // after reporting (the file is then left as it was).
    int commit(const char* backupSuffix = nullptr);

private:
    // Whether the file existed when begin locked it.
    bool replacesExistingFile() const { return lock_.held(); }
    int createCompanion();
    int keepBackup(const char* suffix);
    int linkBackup(const std::string& backup);
    int copyBackup(const std::string& backup);

    std::string file_;       // as the caller named it, for messages
    std::string target_;     // links resolved
    std::string companion_;  // empty once renamed or removed
    FileLock lock_;          // the old file, locked
    FileDescriptor out_;     // the companion
    std::unique_ptr<DescriptorBuffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
};
