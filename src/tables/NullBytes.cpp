// NullBytes: the refusal of null bytes in table texts.
#include "tables/NullBytes.h"

#include <cstring>

#include "platform/ErrorRecord.h"
#include "tables/TabTable.h"

int nullByteError(int line, const char* source) {
    return fmt_error("null byte in data line %d of: %s", line, source);
}

int checkNoNullBytes(const char* text, size_t size, const char* source) {
    const char* nul = static_cast<const char*>(memchr(text, '\0', size));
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
