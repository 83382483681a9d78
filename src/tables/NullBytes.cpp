// NullBytes: the refusal of null bytes in table texts.
#include "tables/NullBytes.h"

#include <cstring>
#include <vector>

#include "platform/ErrorRecord.h"
#include "platform/ParallelParts.h"
#include "tables/TabTable.h"

namespace {

// The least bytes each thread of firstNullByte searches.
const size_t kSearchPartBytes = size_t(8) << 20;

// The first null byte of text[0..size), searched in parts on threads for a
// large text; null when there is none.
const char* firstNullByte(const char* text, size_t size) {
    const int parts = partsFor(size, kSearchPartBytes);
    if (parts < 2) return static_cast<const char*>(memchr(text, '\0', size));
    std::vector<const char*> found(static_cast<size_t>(parts), nullptr);
    runParts(parts, [&](int p) {
        const size_t begin = size / size_t(parts) * size_t(p);
        const size_t end = p + 1 < parts ? size / size_t(parts) * size_t(p + 1) : size;
        found[size_t(p)] = static_cast<const char*>(memchr(text + begin, '\0', end - begin));
    });
    for (const char* nul : found)
        if (nul) return nul;
    return nullptr;
}

}  // namespace

int nullByteError(int line, const char* source) {
    return fmt_error("null byte in data line %d of: %s", line, source);
}

int checkNoNullBytes(const char* text, size_t size, const char* source) {
    const char* nul = firstNullByte(text, size);
    if (!nul) return 0;
    // The line of the null byte, and the dashes line above it (0: none).
    int line = 1, dashes = 0;
    for (const char* p = text;; line++) {
        if (dashes && isEndOfData(p)) return 0;  // the rows end above it
        const char* newline = static_cast<const char*>(memchr(p, '\n', size_t(nul - p)));
        if (!newline) break;
        if (!dashes && *p == '-') dashes = line;
        p = newline + 1;
    }
    if (dashes) return nullByteError(line - dashes, source);
    return fmt_error("null byte in header line %d of: %s", line, source);
}
