// FuzzInput: a fuzzer's input cut into the texts an entry needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The input as one text (bytes after a NUL are kept but unseen by C readers).
inline std::string fuzzText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The first n newline-separated lines of the input; missing lines are
// empty, and the last one holds the rest of the input.
inline std::vector<std::string> fuzzLines(const uint8_t* data, size_t size, size_t n) {
    std::string text = fuzzText(data, size);
    std::vector<std::string> lines;
    size_t start = 0;
    while (lines.size() + 1 < n) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) break;
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    lines.push_back(start < text.size() ? text.substr(start) : std::string());
    lines.resize(n);
    return lines;
}
