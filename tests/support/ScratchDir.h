// ScratchDir: a test's folder of its own under /tmp, removed with
// everything in it.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

class ScratchDir {
public:
    // Makes /tmp/<stem>_XXXXXX.
    explicit ScratchDir(const std::string& stem = "tables_test") {
        std::string templ = "/tmp/" + stem + "_XXXXXX";
        std::vector<char> name(templ.begin(), templ.end());
        name.push_back('\0');
        path_ = mkdtemp(name.data()) ? name.data() : "";
    }
    ~ScratchDir() {
        if (!path_.empty()) {
            std::string command = "rm -rf '" + path_ + "'";
            if (system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << path_;
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Returns the path of name inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Returns the names in the folder (or in its subfolder sub), sorted,
    // without "." and "..".
    std::vector<std::string> entries(const std::string& sub = "") const {
        std::vector<std::string> names;
        if (DIR* d = opendir(file(sub).c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};
