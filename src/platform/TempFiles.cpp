// TempFiles: private temporary files removed at exit or by a later process.
#include "platform/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "platform/ErrorRecord.h"
#include "platform/FileDescriptor.h"

namespace {

// Characters that mkstemps puts in a unique name.
constexpr size_t UNIQUE_PART = 6;

// The temporary files still in use. An interpreter that exits keeps its
// objects, so their files are removed at exit.
std::set<std::string>& liveTempFiles() {
    static std::set<std::string>* names = new std::set<std::string>;
    return *names;
}

void removeLiveTempFiles() {
    for (const std::string& name : liveTempFiles()) unlink(name.c_str());
}

/*
 * createUniqueBeside --
 *   Creates "<stem>-XXXXXX<extension>" for name (the extension: from the
 *   last '.' of its last part). Returns the name, or "" after reporting.
 */
std::string createUniqueBeside(const std::string& name) {
    std::string::size_type slash = name.rfind('/');
    std::string::size_type dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = name.size();
    std::string templ = name.substr(0, dot) + "-" + std::string(UNIQUE_PART, 'X') + name.substr(dot);
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    FileDescriptor fd(mkostemps(buf.data(), int(name.size() - dot), O_CLOEXEC));
    if (!fd.valid()) {
        sys_error("can't create temporary file: ", templ.c_str());
        return "";
    }
    return buf.data();
}

// Whether a process of this user (one that may have made this user's
// files) runs as pid; another user's process gives EPERM.
bool ownProcessRuns(long pid) { return kill(pid_t(pid), 0) == 0; }

/*
 * madeByEndedProcess --
 *   Whether digits, a process id followed by a counter, can only come from
 *   processes of this user that are no longer running: every split into a
 *   positive id and a counter without a leading zero ("0" itself allowed)
 *   is tried, since the two are written without a separator.
 */
bool madeByEndedProcess(const std::string& digits) {
    bool any = false;
    for (size_t n = 1; n < digits.size() && n <= 9; n++) {
        if (digits[0] == '0' || (digits[n] == '0' && n + 1 < digits.size())) continue;
        long pid = std::strtol(digits.substr(0, n).c_str(), nullptr, 10);
        if (ownProcessRuns(pid)) return false;
        any = true;
    }
    return any;
}

/*
 * processDigits --
 *   The digits of name when it is prefix, digits, optionally "-" and
 *   UNIQUE_PART characters, then suffix; "" otherwise.
 */
std::string processDigits(const std::string& name, const std::string& prefix,
                          const std::string& suffix) {
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return "";
    std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    std::string::size_type end = middle.find_first_not_of("0123456789");
    if (end == std::string::npos) return middle;
    if (end > 0 && middle[end] == '-' && middle.size() == end + 1 + UNIQUE_PART) return middle.substr(0, end);
    return "";
}

}  // namespace

/*
 * createPrivateFile --
 *   Creates name (mode 0600) without ever opening an existing file or
 *   following a link; a taken name gives a unique one beside it. Returns
 *   the name created, or "" after reporting.
 */
std::string createPrivateFile(const std::string& name) {
    FileDescriptor fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid() && errno == EEXIST) return createUniqueBeside(name);
    if (!fd.valid()) {
        sys_error("can't create temporary file: ", name.c_str());
        return "";
    }
    if (fchmod(fd.get(), 0600) != 0) {  // the umask may have taken bits away
        sys_error("can't prepare temporary file: ", name.c_str());
        unlink(name.c_str());
        return "";
    }
    return name;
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

/*
 * removeFilesOfEndedProcesses --
 *   Removes this user's regular files in folder whose names say that a
 *   process now ended made them. Returns how many were removed.
 */
int removeFilesOfEndedProcesses(const char* folder, const char* prefix, const char* suffix) {
    DIR* dir = opendir(folder);
    if (!dir) return 0;
    int removed = 0;
    while (struct dirent* entry = readdir(dir)) {
        std::string digits = processDigits(entry->d_name, prefix, suffix);
        if (digits.empty()) continue;
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != geteuid() || !madeByEndedProcess(digits))
            continue;
        if (unlinkat(dirfd(dir), entry->d_name, 0) == 0) removed++;
    }
    closedir(dir);
    return removed;
}
