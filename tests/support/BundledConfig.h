// The bundled catalog configuration of data/, for tests that read the
// bundled catalogs from any folder.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

// The text of data/catalogs.cfg with each url that is a relative path made
// absolute against data/, as reading the file itself does; empty when the
// file can't be read.
inline std::string bundledConfigText() {
    const std::string data = std::string(CAT_SOURCE_DIR) + "/data/";
    std::ifstream in(data + "catalogs.cfg");
    std::ostringstream out;
    const std::string key = "url:";
    for (std::string line; std::getline(in, line); out << line << '\n') {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string::size_type at = line.find_first_not_of(' ', key.size());
        if (at != std::string::npos && line[at] != '/' && line.find(':', at) == std::string::npos)
            line.insert(at, data);
    }
    return out.str();
}
