// Helpers shared by the configuration tests.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"

using EntryPtr = std::unique_ptr<CatalogInfoEntry>;

// Parses a configuration text; null after an error.
inline EntryPtr parseConfig(const std::string& text, const char* name = "test.cfg") {
    std::istringstream is(text);
    return EntryPtr(CatalogInfo::load(is, name));
}

// A text value as a string ("<null>" when unset), for comparisons.
inline std::string text(const char* s) { return s ? s : "<null>"; }

// The long names of a list of entries, in order.
inline std::vector<std::string> longNames(const CatalogInfoEntry* list) {
    std::vector<std::string> names;
    for (; list; list = list->next()) names.push_back(text(list->longName()));
    return names;
}

// The short names of a list of entries, in order.
inline std::vector<std::string> shortNames(const CatalogInfoEntry* list) {
    std::vector<std::string> names;
    for (; list; list = list->next()) names.push_back(text(list->shortName()));
    return names;
}

// The entry written in the configuration format.
inline std::string written(const CatalogInfoEntry& e) {
    std::ostringstream os;
    os << e;
    return os.str();
}

// A private directory under /tmp, removed with its files at the end.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/cat_config_test_XXXXXX";
        if (mkdtemp(name)) path_ = name;
    }
    ~TempDir() {
        for (const std::string& f : files_) unlink(f.c_str());
        if (!path_.empty()) rmdir(path_.c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes (or rewrites) a file in the directory; returns its path.
    std::string write(const std::string& name, const std::string& contents) {
        std::string file = path_ + "/" + name;
        std::ofstream(file) << contents;
        bool known = false;
        for (const std::string& f : files_) known = known || f == file;
        if (!known) files_.push_back(file);
        return file;
    }
    // The "file:" URL of a file in the directory.
    std::string url(const std::string& name) const { return "file:" + path_ + "/" + name; }

private:
    std::string path_;
    std::vector<std::string> files_;
};
