// VOTableField: the datatypes of VOTable fields and the text of their cells.
#include "catalogs/VOTableField.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/ShortestNumber.h"
#include "platform/Text.h"

namespace {

struct Datatype {
    const char* name;
    VOTableField::Type type;
    size_t bytes;  // of one element; bits are counted apart
};

const Datatype DATATYPES[] = {
    {"boolean", VOTableField::Boolean, 1},
    {"bit", VOTableField::Bit, 0},
    {"unsignedByte", VOTableField::UnsignedByte, 1},
    {"short", VOTableField::Short, 2},
    {"int", VOTableField::Int, 4},
    {"long", VOTableField::Long, 8},
    {"char", VOTableField::Char, 1},
    {"unicodeChar", VOTableField::UnicodeChar, 2},
    {"float", VOTableField::Float, 4},
    {"double", VOTableField::Double, 8},
    {"floatComplex", VOTableField::FloatComplex, 8},
    {"doubleComplex", VOTableField::DoubleComplex, 16},
};

// The big-endian number of N (2, 4 or 8) bytes at p: one load, and a byte
// swap on a little-endian machine.
template <int N>
uint64_t bigEndian(const unsigned char* p) {
    using Word =
        std::conditional_t<N == 2, uint16_t, std::conditional_t<N == 4, uint32_t, uint64_t>>;
    static_assert(sizeof(Word) == N, "2, 4 or 8 bytes");
    Word v;
    std::memcpy(&v, p, N);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if constexpr (N == 2) v = __builtin_bswap16(v);
    if constexpr (N == 4) v = __builtin_bswap32(v);
    if constexpr (N == 8) v = __builtin_bswap64(v);
#endif
    return v;
}

float floatAt(const unsigned char* p) {
    uint32_t bits = static_cast<uint32_t>(bigEndian<4>(p));
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double doubleAt(const unsigned char* p) {
    uint64_t bits = bigEndian<8>(p);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

long long integerAt(VOTableField::Type t, const unsigned char* p) {
    switch (t) {
        case VOTableField::UnsignedByte:
            return p[0];
        case VOTableField::Short:
            return static_cast<int16_t>(bigEndian<2>(p));
        case VOTableField::Int:
            return static_cast<int32_t>(bigEndian<4>(p));
        default:
            return static_cast<int64_t>(bigEndian<8>(p));
    }
}

// Room enough for the text of any number.
constexpr size_t NUMBER_ROOM = VOTableField::CELL_ROOM_EXTRA;

// The room of the smallest real element (a float) holds a real's text.
static_assert(4 * VOTableField::MAX_TEXT_PER_BYTE + VOTableField::CELL_ROOM_EXTRA >=
                  SHORTEST_NUMBER_ROOM,
              "room for a real");

template <class Number>
char* writeNumber(Number v, char* out) {
    return std::to_chars(out, out + NUMBER_ROOM, v).ptr;
}

// A float or double as its shortest exact text; NaN as "NaN".
template <class Real>
char* writeReal(Real v, char* out) {
    if (!std::isnan(v)) return writeShortest(v, out);
    std::memcpy(out, "NaN", 3);
    return out + 3;
}

char* writeText(const char* text, char* out) {
    size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

// The text of a boolean byte or word: "T", "F" or "" (null).
const char* booleanText(const char* s, size_t n) {
    if (n == 1) {
        if (std::strchr("Tt1", s[0])) return "T";
        if (std::strchr("Ff0", s[0])) return "F";
        return "";
    }
    if (n == 4 && strncasecmp(s, "true", 4) == 0) return "T";
    if (n == 5 && strncasecmp(s, "false", 5) == 0) return "F";
    return "";
}

// Appends one Unicode code point as UTF-8 (the BMP only: UCS-2).
void appendUtf8(unsigned c, std::string& out) {
    if (c >= 0xD800 && c <= 0xDFFF) c = '?';
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Writes text with its white space runs folded into one blank and none at
// either end at out (room for n bytes); returns the end.
char* writeFolded(const char* s, size_t n, char* out) {
    size_t i = 0;
    while (i < n && isSpace(s[i])) i++;
    while (n > i && isSpace(s[n - 1])) n--;
    for (bool blank = false; i < n; i++) {
        if (isSpace(s[i])) {
            blank = true;
            continue;
        }
        if (blank) *out++ = ' ';
        blank = false;
        *out++ = s[i];
    }
    return out;
}

// Appends text folded as writeFolded folds it.
void appendFolded(const char* s, size_t n, std::string& out) {
    size_t start = out.size();
    out.resize(start + n);
    out.resize(static_cast<size_t>(writeFolded(s, n, &out[start]) - out.data()));
}

// Text cut at its first NUL byte.
size_t lengthBeforeNul(const unsigned char* p, size_t n) {
    const void* nul = std::memchr(p, 0, n);
    return nul ? static_cast<const unsigned char*>(nul) - p : n;
}

}  // namespace

/*
 * VOTableField::describe --
 *   The datatype must be one of the table's names; the array size is
 *   dimensions "N", "NxM..." whose last may be "*" or "N*" (variable: the
 *   cell begins with its element count).
 */
std::string VOTableField::describe(const char* datatype, const char* arraysize) {
    const Datatype* found = nullptr;
    for (const Datatype& d : DATATYPES)
        if (sameText(datatype, d.name)) found = &d;
    if (!found)
        return std::string("unknown datatype \"") + (datatype ? datatype : "") + "\" of FIELD \"" +
               name + "\"";
    type_ = found->type;
    elementBytes_ = found->bytes;
    count_ = 1;
    variable_ = false;
    if (!arraysize || !*arraysize) return "";
    for (const char* p = arraysize; std::isdigit(static_cast<unsigned char>(*p)) || *p == '*';) {
        char* end = const_cast<char*>(p);
        unsigned long n = *p == '*' ? 0 : std::strtoul(p, &end, 10);
        if (*end == '*') {
            variable_ = true;  // "N*": N is only an upper bound
            if (end[1] == '\0') return "";
            break;
        }
        if (n == 0 || n > (size_t(1) << 31) / count_) break;
        count_ *= n;
        if (*end == '\0') return "";
        if (*end != 'x') break;
        p = end + 1;
    }
    return std::string("bad arraysize \"") + arraysize + "\" of FIELD \"" + name + "\"";
}

void VOTableField::nullValue(const char* text) {
    null_ = trim(std::string(text ? text : ""));
    hasNull_ = !null_.empty();
    char* end = nullptr;
    nullInt_ = std::strtoll(null_.c_str(), &end, 0);
    nullIsInt_ = hasNull_ && end && *end == '\0';
}

/*
 * VOTableField::appendTextCell --
 *   Nulls write nothing; a single boolean is written "T" or "F"; all else
 *   folded text.
 */
void VOTableField::appendTextCell(const char* text, size_t n, std::string& out) const {
    size_t begin = 0;
    while (begin < n && isSpace(text[begin])) begin++;
    while (n > begin && isSpace(text[n - 1])) n--;
    const char* s = text + begin;
    n -= begin;
    if (n == 0) return;
    bool single = count_ == 1 && !variable_;
    if (single && type_ == Boolean) {
        out += booleanText(s, n);
        return;
    }
    if (hasNull_ && type_ != Char && type_ != UnicodeChar && n == null_.size() &&
        std::memcmp(s, null_.data(), n) == 0)
        return;
    if (single && (type_ == Float || type_ == Double) && n == 3 && strncasecmp(s, "nan", 3) == 0)
        return;
    appendFolded(s, n, out);
}

/*
 * VOTableField::writeSingleNumber --
 *   The text of the one number at p; none for the field's null value, or
 *   NaN for a float.
 */
char* VOTableField::writeSingleNumber(const unsigned char* p, char* out) const {
    switch (type_) {
        case Float: {
            float f = floatAt(p);
            return std::isnan(f) ? out : writeShortest(f, out);
        }
        case Double: {
            double d = doubleAt(p);
            return std::isnan(d) ? out : writeShortest(d, out);
        }
        case UnsignedByte:
        case Short:
        case Int:
        case Long: {
            long long v = integerAt(type_, p);
            return nullIsInt_ && v == nullInt_ ? out : writeNumber(v, out);
        }
        default:
            return writeElements(p, 1, out);
    }
}

/*
 * VOTableField::writeBinaryCell --
 *   Texts end at their first NUL and are folded; numbers and booleans are
 *   written element by element.
 */
char* VOTableField::writeBinaryCell(const unsigned char* p, char* out) const {
    size_t count = count_;
    if (variable_) {
        count = elementCount(p);
        p += 4;
    }
    if (type_ == Char)
        return writeFolded(reinterpret_cast<const char*>(p), lengthBeforeNul(p, count), out);
    if (type_ == UnicodeChar) {
        std::string text;
        for (size_t i = 0; i < count; i++) {
            unsigned c = static_cast<unsigned>(bigEndian<2>(p + 2 * i));
            if (c == 0) break;
            appendUtf8(c, text);
        }
        return writeFolded(text.data(), text.size(), out);
    }
    if (count == 1 && !variable_) {
        if (type_ == Boolean) return writeText(booleanText(reinterpret_cast<const char*>(p), 1), out);
        return writeSingleNumber(p, out);
    }
    return writeElements(p, count, out);
}

// The count elements at p separated by blanks (a null boolean element: "?").
char* VOTableField::writeElements(const unsigned char* p, size_t count, char* out) const {
    size_t size = elementBytes_;
    for (size_t i = 0; i < count; i++) {
        if (i > 0) *out++ = ' ';
        const unsigned char* e = p + i * size;
        switch (type_) {
            case Boolean: {
                const char* text = booleanText(reinterpret_cast<const char*>(e), 1);
                out = writeText(*text ? text : "?", out);
                break;
            }
            case Bit:
                *out++ = (p[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
                break;
            case Float:
                out = writeReal(floatAt(e), out);
                break;
            case Double:
                out = writeReal(doubleAt(e), out);
                break;
            case FloatComplex:
                out = writeReal(floatAt(e), out);
                *out++ = ' ';
                out = writeReal(floatAt(e + 4), out);
                break;
            case DoubleComplex:
                out = writeReal(doubleAt(e), out);
                *out++ = ' ';
                out = writeReal(doubleAt(e + 8), out);
                break;
            default:
                out = writeNumber(integerAt(type_, e), out);
                break;
        }
    }
    return out;
}
