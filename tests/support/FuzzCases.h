// The inputs a fuzz entry (fuzz/*Fuzz.h) is run on by the normal tests: the
// cases found by fuzzing (tests/data/fuzz/<target>/) and the target's seed
// corpus (fuzz/corpus/<target>/).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FileText.h"

struct FuzzCase {
    std::string path;
    std::string bytes;
};

// Every file of the two folders of target, in name order within each.
inline std::vector<FuzzCase> fuzzCases(const std::string& target) {
    std::vector<FuzzCase> cases;
    for (const std::string& dir : {std::string(CAT_TEST_DATA) + "/fuzz/" + target,
                                   std::string(CAT_SOURCE_DIR) + "/fuzz/corpus/" + target}) {
        if (!std::filesystem::is_directory(dir)) continue;
        std::vector<std::string> paths;
        for (const auto& f : std::filesystem::directory_iterator(dir))
            if (f.is_regular_file()) paths.push_back(f.path().string());
        std::sort(paths.begin(), paths.end());
        for (const std::string& p : paths) cases.push_back({p, readFile(p)});
    }
    return cases;
}

// Runs entry on every case of target; a fault in it shows as a crash, an
// abort or a sanitizer report naming the case (SCOPED_TRACE).
template <class Entry>
void runFuzzCases(const std::string& target, Entry entry) {
    std::vector<FuzzCase> cases = fuzzCases(target);
    ASSERT_FALSE(cases.empty()) << "no fuzz cases found for " << target;
    for (const FuzzCase& c : cases) {
        SCOPED_TRACE(c.path);
        entry(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    }
}
