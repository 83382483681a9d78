// SymbolProtocol: the request and answers of the symbol evaluator.
#include "extension/SymbolProtocol.h"

#include <cstring>

namespace {

// Numbers go out in the machine's own byte order and FieldReader copies them back unchanged, so
// both ends must run on the same kind of machine.
void appendU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

void appendDouble(std::string& out, double v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A text is its length, its bytes and a NUL that the length leaves out, so "abc" takes 4 + 3 + 1 =
// 8 bytes; the NUL lets the reader use it in place as a C string.
void appendText(std::string& out, const char* p, size_t n) {
    appendU32(out, static_cast<uint32_t>(n));
    out.append(p, n);
    out.push_back('\0');
}

void appendText(std::string& out, const std::string& s) { appendText(out, s.data(), s.size()); }

// Reads the fields of a request or answer from [p, end); every read fails
// (and the reader with it) once the bytes run out.
class FieldReader {
public:
    FieldReader(const char* p, const char* end) : p_(p), end_(end) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return ok_ && p_ == end_; }

    uint32_t u32() {
        uint32_t v = 0;
        take(&v, 4);
        return v;
    }
    uint8_t u8() {
        uint8_t v = 0;
        take(&v, 1);
        return v;
    }
    double f64() {
        double v = 0.0;
        take(&v, sizeof v);
        return v;
    }
    // A text in place: its NUL-terminated bytes, or "" when ill-formed.
    const char* text(size_t& n) {
        n = u32();
        // The length is checked against the bytes left before p_[n] is read. A NUL inside the text
        // is refused, so that strlen of the result equals n.
        if (!ok_ || size_t(end_ - p_) < n + 1 || p_[n] != '\0' || memchr(p_, '\0', n)) {
            ok_ = false;
            n = 0;
            return "";
        }
        const char* s = p_;
        p_ += n + 1;
        return s;
    }
    std::string string() {
        size_t n;
        const char* s = text(n);
        return std::string(s, n);
    }

private:
    void take(void* v, size_t n) {
        // After the first failure nothing is read any more and the caller's preset zero stands, so
        // several fields can be read in a row and ok() asked once.
        if (!ok_ || size_t(end_ - p_) < n) {
            ok_ = false;
            return;
        }
        memcpy(v, p_, n);
        p_ += n;
    }

    const char* p_;
    const char* end_;
    bool ok_ = true;
};

bool isStage(uint8_t v) { return v <= static_cast<uint8_t>(SymbolStage::Anywhere); }

}  // namespace

const char* symbolStageName(SymbolStage stage) {
    switch (stage) {
    case SymbolStage::Condition: return "condition";
    case SymbolStage::Size: return "expression";
    case SymbolStage::Ratio: return "ratio expression";
    case SymbolStage::Angle: return "angle expression";
    case SymbolStage::Label: return "label";
    default: return "evaluation";
    }
}

std::string symbolFailure(SymbolStage stage, const std::string& text, const std::string& reason) {
    return std::string("error in plot symbol ") + symbolStageName(stage) + ": '" + text +
           "': " + reason;
}

std::string variableFailure(const std::string& name, const std::string& reason) {
    return "can't set \"" + name + "\": " + reason;
}

// The row fills the upper 32 bits, the stage the next 8 and the column the lower 24, in one word
// so that a single atomic load gives three values that belong together. The mask keeps a column
// above 16777215 from spilling into the stage.
uint64_t SymbolProgress::word() const {
    return uint64_t(row) << 32 | uint64_t(stage) << 24 | (column & 0xffffffu);
}

SymbolProgress SymbolProgress::fromWord(uint64_t word) {
    SymbolProgress p;
    p.row = uint32_t(word >> 32);
    uint8_t stage = uint8_t(word >> 24);
    p.stage = isStage(stage) ? SymbolStage(stage) : SymbolStage::Anywhere;
    p.column = uint32_t(word & 0xffffffu);
    return p;
}

void appendSymbolRequest(std::string& out, const std::string* texts, int numCols,
                         const char* const* colNames, int numRows, const char* const* values) {
    for (int i = 0; i < 5; i++) appendText(out, texts[i]);
    appendU32(out, uint32_t(numCols));
    for (int i = 0; i < numCols; i++) appendText(out, colNames[i], strlen(colNames[i]));
    appendU32(out, uint32_t(numRows));
    for (size_t i = 0, n = size_t(numRows) * size_t(numCols); i < n; i++)
        appendText(out, values[i], strlen(values[i]));
}

bool readSymbolRequest(const std::string& data, SymbolRequest& request) {
    FieldReader in(data.data(), data.data() + data.size());
    for (std::string* s : {&request.condition, &request.size, &request.ratio, &request.angle,
                           &request.label})
        *s = in.string();
    size_t n;
    uint32_t numCols = in.u32();
    for (uint32_t i = 0; in.ok() && i < numCols; i++) request.columns.push_back(in.text(n));
    request.rows = in.u32();
    size_t numValues = size_t(request.rows) * numCols;
    // The division finds a product that wrapped. A value takes at least 5 bytes, its length and
    // its NUL, so 1000 bytes can't hold more than 200; this keeps reserve from being asked for
    // more than the data could fill.
    if (!in.ok() || (numCols && numValues / numCols != request.rows) ||
        numValues > data.size() / 5)
        return false;
    request.values.reserve(numValues);
    for (size_t i = 0; in.ok() && i < numValues; i++) request.values.push_back(in.text(n));
    return in.atEnd();
}

void appendSymbolAnswer(std::string& out, const SymbolAnswer& a) {
    size_t start = out.size();
    appendU32(out, 0);
    out.push_back(a.ok ? 1 : 0);
    out.push_back(a.draw ? 1 : 0);
    if (a.ok) {
        if (a.draw) {
            appendDouble(out, a.size);
            appendDouble(out, a.ratio);
            appendDouble(out, a.angle);
            appendText(out, a.label);
        }
    } else {
        out.push_back(char(a.stage));
        appendU32(out, a.column);
        appendText(out, a.message);
    }
    // Counts what follows the length: a drawn row labelled "M31" has 2 + 24 + 8 = 34 bytes, an
    // undrawn one 2. The offset start is needed because out may already hold other answers.
    uint32_t length = uint32_t(out.size() - start - 4);
    memcpy(&out[start], &length, 4);
}

// Returns the number of bytes taken, 0 while the answer is incomplete, or -1 when it is
// ill-formed.
long readSymbolAnswer(const char* data, size_t n, SymbolAnswer& a) {
    uint32_t length;
    if (n < 4) return 0;
    memcpy(&length, data, 4);
    if (n - 4 < length) return 0;
    // The reader ends with this answer, so a wrong length inside it can't reach into the next one.
    FieldReader in(data + 4, data + 4 + length);
    // Cleared first, so a row that isn't drawn doesn't keep the values of the row before.
    a = SymbolAnswer();
    a.ok = in.u8() != 0;
    a.draw = in.u8();
    if (a.ok) {
        if (a.draw) {
            a.size = in.f64();
            a.ratio = in.f64();
            a.angle = in.f64();
            a.label = in.string();
        }
    } else {
        uint8_t stage = in.u8();
        a.stage = isStage(stage) ? SymbolStage(stage) : SymbolStage::Anywhere;
        a.column = in.u32();
        a.message = in.string();
        if (!isStage(stage)) return -1;
    }
    return in.atEnd() ? long(length) + 4 : -1;
}
