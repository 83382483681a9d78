// A root catalog configuration written by a test.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "config/CatalogInfo.h"
#include "platform/ErrorRecord.h"

// Writes configuration texts to a file of this process, names it in
// $CATLIB_CONFIG and builds the catalog directory from it; the variable is
// unset and the file removed when the object goes.
class RootConfig {
public:
    RootConfig() : path_("/tmp/cat_root_" + std::to_string(getpid()) + ".cfg") {}
    ~RootConfig() {
        unsetenv("CATLIB_CONFIG");
        std::remove(path_.c_str());
    }
    RootConfig(const RootConfig&) = delete;
    RootConfig& operator=(const RootConfig&) = delete;

    // Builds the directory from text; returns CatalogInfo::load's status
    // (the reason in last_error()), the error record cleared on success.
    int load(const std::string& text) {
        std::ofstream(path_, std::ios::trunc) << text;
        setenv("CATLIB_CONFIG", ("file:" + path_).c_str(), 1);
        int status = CatalogInfo::load();
        if (status == 0) clear_error();
        return status;
    }

private:
    std::string path_;
};
