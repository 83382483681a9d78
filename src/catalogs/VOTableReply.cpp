// VOTableReply: VOTable replies read as a stream into tab-table text.
#include "catalogs/VOTableReply.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <utility>
#include <memory>
#include <new>
#include <vector>

#include "catalogs/VOTableField.h"
#include "platform/Base64.h"
#include "platform/ErrorRecord.h"
#include "platform/LargeBlock.h"
#include "platform/ParallelParts.h"
#include "platform/Text.h"

namespace {

// Bytes handed to the parser at a time.
const size_t XML_PIECE_BYTES = size_t(1) << 16;
// Base64 text decoded at a time; more when all rows are kept (their text
// is about as long), so that the threads that write them start seldom.
const size_t STREAM_PIECE_BYTES = size_t(1) << 22;
const size_t ALL_ROWS_PIECE_BYTES = size_t(1) << 26;
// Room kept in front of a piece's decoded bytes for the start of a row
// that the piece before left over.
const size_t LEFTOVER_ROOM = size_t(1) << 16;
// Items that the rows of a piece are cut into per thread, so that the
// text of the first is joined while the last are written.
const int ITEMS_PER_THREAD = 4;
const char* const OUT_OF_MEMORY = "not enough memory for the VOTable's rows";
// Longest service message kept.
const size_t MESSAGE_MAX = 4096;

const char* const XML_TYPES[] = {"text/xml", "application/xml", "application/x-votable+xml",
                                 "application/votable+xml"};

/*
 * localName --
 *   Returns name without its namespace prefix ("vot:TABLE" gives "TABLE").
 */
const char* localName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

/*
 * skipPast --
 *   Returns the first byte behind the first end (a text) in [p, stop), or
 *   stop when there is none.
 */
const char* skipPast(const char* p, const char* stop, const char* end) {
    size_t n = std::strlen(end);
    for (; p + n <= stop; p++)
        if (std::memcmp(p, end, n) == 0) return p + n;
    return stop;
}

/*
 * skipDoctype --
 *   Returns the first byte behind the DOCTYPE declaration at p (its
 *   internal subset in brackets included), or stop.
 */
const char* skipDoctype(const char* p, const char* stop) {
    for (; p < stop && *p != '>'; p++)
        if (*p == '[') p = skipPast(p, stop, "]") - 1;
    return p < stop ? p + 1 : stop;
}

// The words of a UCD that mark a main column, UCD1+ and UCD1.
struct MainColumnUcd {
    const char* word;  // with "meta.main"
    const char* ucd1;
};
const MainColumnUcd ID_UCD = {"meta.id", "ID_MAIN"};
const MainColumnUcd RA_UCD = {"pos.eq.ra", "POS_EQ_RA_MAIN"};
const MainColumnUcd DEC_UCD = {"pos.eq.dec", "POS_EQ_DEC_MAIN"};

/*
 * isMainColumn --
 *   Returns true when ucd is the UCD1 form of which, or holds both its word
 *   and "meta.main" among its ';'-separated words (any case).
 */
bool isMainColumn(const std::string& ucd, const MainColumnUcd& which) {
    if (sameTextIgnoringCase(ucd, which.ucd1)) return true;
    bool word = false, main = false;
    size_t start = 0;
    while (start <= ucd.size()) {
        size_t end = ucd.find(';', start);
        if (end == std::string::npos) end = ucd.size();
        std::string w = trim(ucd.substr(start, end - start));
        word = word || sameTextIgnoringCase(w, which.word);
        main = main || sameTextIgnoringCase(w, "meta.main");
        start = end + 1;
    }
    return word && main;
}

// A column name as one heading cell: no tabs or newlines, not empty.
std::string headingName(const std::string& name, size_t index) {
    std::string out;
    for (char c : trim(name)) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    return out.empty() ? "col" + std::to_string(index + 1) : out;
}

/*
 * keepLineStart --
 *   A line of the table text that begins with "[EOD]" would end the rows,
 *   one that begins with '-' in the heading would be taken for the dashes:
 *   such a line of text, from lineStart on, gets a blank in front, which
 *   the table reader trims from the cell.
 */
bool needsBlankInFront(const char* line, size_t n, bool heading) {
    return (n >= 5 && std::memcmp(line, "[EOD]", 5) == 0) || (heading && n > 0 && line[0] == '-');
}

void keepLineStart(std::string& text, size_t lineStart, bool heading = false) {
    if (needsBlankInFront(text.data() + lineStart, text.size() - lineStart, heading))
        text.insert(lineStart, 1, ' ');
}

// keepLineStart for the row text [line, end), which has room for one more
// byte; returns the new end.
char* keepRowStart(char* line, char* end) {
    if (!needsBlankInFront(line, static_cast<size_t>(end - line), false)) return end;
    std::memmove(line + 1, line, static_cast<size_t>(end - line));
    *line = ' ';
    return end + 1;
}

// Text or bytes written at a pointer into room made ahead, in a block of
// huge pages when large. Aligned apart, so that texts side by side that
// grow on threads of their own share no cache line.
class alignas(64) TextRoom {
public:
    // Returns where n more bytes go (done(end) takes those written), or
    // null when memory ran out.
    char* room(size_t n) {
        if (size_ + n > capacity_ && !grow(size_ + n)) return nullptr;
        return data_.get() + size_;
    }
    void done(const char* end) { size_ = static_cast<size_t>(end - data_.get()); }
    const char* data() const { return data_.get(); }
    size_t size() const { return size_; }
    void clear() { size_ = 0; }
    // Drops the first n bytes.
    void dropFront(size_t n) {
        std::memmove(data_.get(), data_.get() + n, size_ - n);
        size_ -= n;
    }
    // Makes room for n bytes in all, so that writing them moves nothing;
    // false when memory ran out.
    bool reserve(size_t n) { return n <= capacity_ || grow(n); }

private:
    bool grow(size_t needed) {
        size_t capacity = std::max(needed, 2 * capacity_);
        char* bigger = static_cast<char*>(allocateLargeBlock(capacity));
        if (!bigger) return false;
        if (size_) std::memcpy(bigger, data_.get(), size_);
        data_.reset(bigger);
        capacity_ = capacity;
        return true;
    }
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> data_;
    size_t size_ = 0, capacity_ = 0;
};

// Reserves room for n bytes in s, in huge pages when large.
void reserveLarge(std::string& s, size_t n) {
    s.reserve(n);
    adviseHugePages(&s[0], s.capacity());
}

/*
 * isAsciiCompatible --
 *   True unless the n bytes of body begin as UTF-16 (a byte order mark or
 *   a NUL byte among the first two): markup and base64 are then ASCII.
 */
bool isAsciiCompatible(const char* body, size_t n) {
    if (n < 2) return true;
    unsigned char a = static_cast<unsigned char>(body[0]), b = static_cast<unsigned char>(body[1]);
    return a != 0 && b != 0 && !(a == 0xFE && b == 0xFF) && !(a == 0xFF && b == 0xFE);
}

// Where the rows of a binary stream end: runs of fixed-size cells count at
// once, a variable one reads its element count.
class BinaryRowLayout {
public:
    // The layout of rows of fields behind flagBytes null flags.
    void describe(const std::vector<VOTableField>& fields, size_t flagBytes) {
        steps_.assign(1, Step{flagBytes, nullptr});
        for (const VOTableField& f : fields) {
            size_t fixed = f.fixedCellBytes();
            if (fixed)
                steps_.back().fixedBytes += fixed;
            else {
                steps_.back().variable = &f;
                steps_.push_back(Step{0, nullptr});
            }
        }
    }
    // The bytes of the row at p, of which avail are at hand: 0 when more
    // are needed to know or to hold it.
    size_t rowBytes(const unsigned char* p, size_t avail) const {
        size_t at = 0;
        for (const Step& s : steps_) {
            at += s.fixedBytes;
            if (at > avail) return 0;
            if (!s.variable) break;
            size_t n = s.variable->binaryCellBytes(p + at, avail - at);
            if (n == 0) return 0;
            at += n;
        }
        return at;
    }

private:
    struct Step {
        size_t fixedBytes;              // of the cells before the variable one
        const VOTableField* variable;  // or null after the last cell
    };
    std::vector<Step> steps_;
};

// The XML parser with the state of one conversion.
class VOTableParser {
public:
    VOTableParser(const VOTableReading& how, VOTableConversion& out);
    ~VOTableParser() { XML_ParserFree(parser_); }
    VOTableParser(const VOTableParser&) = delete;
    VOTableParser& operator=(const VOTableParser&) = delete;

    // Parses the n bytes of body; 0, or 1 after reporting.
    int run(const char* body, size_t n);

private:
    enum Kind {
        VOTABLE,
        RESOURCE,
        TABLE,
        FIELD,
        VALUES,
        DATA,
        TABLEDATA,
        TR,
        TD,
        BINARY,
        BINARY2,
        STREAM,
        FITS,
        INFO,
        PARAM,
        OTHER
    };
    static Kind kindOf(const char* name);
    static const char* attribute(const char** atts, const char* name);

    static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** atts);
    static void XMLCALL onEnd(void* self, const XML_Char* name);
    static void XMLCALL onText(void* self, const XML_Char* s, int len);
    static void XMLCALL onOther(void* self, const XML_Char* s, int len);
    static void XMLCALL onEntityDecl(void* self, const XML_Char* name, int isParameter,
                                     const XML_Char*, int, const XML_Char*, const XML_Char*,
                                     const XML_Char*, const XML_Char*);
    static void XMLCALL onSkippedEntity(void* self, const XML_Char* name, int isParameter);

    void start(Kind kind, const char** atts);
    void end(Kind kind);
    void text(const char* s, size_t n);
    // Notes how far the parser has come (the end of the current event).
    void moved() {
        lastEventEnd_ = skipped_ + static_cast<size_t>(XML_GetCurrentByteIndex(parser_) +
                                                       XML_GetCurrentByteCount(parser_));
    }
    // Keeps the first failure and stops the parser.
    void fail(const std::string& message);
    int report(const char* body);

    void addField(const char** atts);
    void startStatus(Kind kind, const char** atts);
    void endStatus();
    void startStream(const char** atts);
    void writeHeading();
    void writeUcdColumn(const char* keyword, const MainColumnUcd& which);
    void beginRow();
    void endCell();
    void endRow();
    size_t streamPieceBytes() const {
        return how_.rowLimit > 0 ? STREAM_PIECE_BYTES : ALL_ROWS_PIECE_BYTES;
    }
    bool streamTextFollows(size_t at) const;
    unsigned char* byteRoom(size_t n);
    size_t readStreamInPlace(const char* body, size_t at, size_t n);
    void readStreamText(const char* s, size_t n);
    void readBinaryRows();
    size_t findRows(size_t& kept);
    void writeRows(size_t count);
    bool writeRowText(size_t from, size_t to, TextRoom& text) const;
    char* writeRow(const unsigned char* row, char* out) const;
    void endStream();
    unsigned long xmlErrorLine(const char* body) const;

    const VOTableReading& how_;
    VOTableConversion& out_;
    XML_Parser parser_;
    size_t lastEventEnd_ = 0;
    std::vector<Kind> open_;  // the elements open, outermost first
    std::string failure_;
    std::string serviceError_;

    size_t firstResourceDepth_ = 0;  // depth of the first RESOURCE while open
    bool inFirstResource_ = false;
    int resources_ = 0;
    int tables_ = 0;
    enum { NOT_YET, OPEN, DONE } chosen_ = NOT_YET;  // the table used
    size_t tableDepth_ = 0;
    std::vector<VOTableField> fields_;
    bool fieldOpen_ = false;
    bool headingWritten_ = false;
    bool dataOpen_ = false;

    bool rowOpen_ = false, cellOpen_ = false, keepRow_ = false;
    size_t cellIndex_ = 0;
    long long rows_ = 0;
    std::string cell_;

    bool streamOpen_ = false, binary2_ = false;
    size_t flagBytes_ = 0;  // null flags in front of each row (BINARY2)
    BinaryRowLayout layout_;
    Base64Decoder decoder_;
    std::string streamText_;  // base64 text not yet decoded
    TextRoom bytes_;          // decoded bytes not yet made rows
    size_t consumed_ = 0;     // of bytes_, made rows
    std::vector<size_t> rowStarts_;       // of the whole rows found, and their end
    std::vector<TextRoom> partText_;  // the rows of each item, as text
    // The stream's text read from the body in place, past the parser: the
    // parser's positions lag behind the body's by its bytes.
    size_t bodyBytes_ = 0;
    bool asciiBody_ = true;
    size_t skipped_ = 0;
    std::vector<std::pair<size_t, size_t>> skippedText_;  // [start, end) in the body

    bool statusOpen_ = false;  // an INFO or PARAM giving an error
    size_t statusDepth_ = 0;
    std::string statusValue_, statusText_;
};

VOTableParser::VOTableParser(const VOTableReading& how, VOTableConversion& out)
    : how_(how), out_(out), parser_(XML_ParserCreate(nullptr)) {
    if (!parser_) return;
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, onStart, onEnd);
    XML_SetCharacterDataHandler(parser_, onText);
    XML_SetDefaultHandlerExpand(parser_, onOther);
    XML_SetEntityDeclHandler(parser_, onEntityDecl);
    XML_SetSkippedEntityHandler(parser_, onSkippedEntity);
    // No external DTD or entity is ever read: without a handler for
    // external entities expat loads none.
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
}

VOTableParser::Kind VOTableParser::kindOf(const char* name) {
    static const struct {
        const char* name;
        Kind kind;
    } kinds[] = {
        {"TD", TD},           {"TR", TR},       {"STREAM", STREAM},       {"FIELD", FIELD},
        {"VALUES", VALUES},   {"DATA", DATA},   {"TABLEDATA", TABLEDATA}, {"BINARY", BINARY},
        {"BINARY2", BINARY2}, {"TABLE", TABLE}, {"RESOURCE", RESOURCE},   {"INFO", INFO},
        {"PARAM", PARAM},     {"FITS", FITS},   {"VOTABLE", VOTABLE}};
    const char* local = localName(name);
    for (const auto& k : kinds)
        if (std::strcmp(local, k.name) == 0) return k.kind;
    return OTHER;
}

const char* VOTableParser::attribute(const char** atts, const char* name) {
    for (; atts && atts[0]; atts += 2)
        if (std::strcmp(localName(atts[0]), name) == 0) return atts[1];
    return nullptr;
}

void XMLCALL VOTableParser::onStart(void* self, const XML_Char* name, const XML_Char** atts) {
    auto* p = static_cast<VOTableParser*>(self);
    if (!p->failure_.empty()) return;
    p->moved();
    if (p->open_.size() >= VOTABLE_MAX_DEPTH) {
        p->fail("the XML is nested deeper than " + std::to_string(VOTABLE_MAX_DEPTH) + " elements");
        return;
    }
    Kind kind = kindOf(name);
    if (p->open_.empty() && kind != VOTABLE) {
        p->fail(std::string("the root element is <") + name + ">, not VOTABLE");
        return;
    }
    p->start(kind, atts);
    p->open_.push_back(kind);
}

void XMLCALL VOTableParser::onEnd(void* self, const XML_Char*) {
    auto* p = static_cast<VOTableParser*>(self);
    // expat ends an empty element even when its start stopped the parser.
    if (!p->failure_.empty() || p->open_.empty()) return;
    p->moved();
    Kind kind = p->open_.back();
    p->open_.pop_back();
    p->end(kind);
}

void XMLCALL VOTableParser::onText(void* self, const XML_Char* s, int len) {
    auto* p = static_cast<VOTableParser*>(self);
    if (!p->failure_.empty()) return;
    p->moved();
    p->text(s, static_cast<size_t>(len));
}

void XMLCALL VOTableParser::onOther(void* self, const XML_Char*, int) {
    static_cast<VOTableParser*>(self)->moved();
}

void XMLCALL VOTableParser::onEntityDecl(void* self, const XML_Char* name, int, const XML_Char*,
                                         int, const XML_Char*, const XML_Char*, const XML_Char*,
                                         const XML_Char*) {
    static_cast<VOTableParser*>(self)->fail(std::string("the XML declares an entity (\"") + name +
                                            "\"): entity declarations are refused");
}

void XMLCALL VOTableParser::onSkippedEntity(void* self, const XML_Char* name, int) {
    static_cast<VOTableParser*>(self)->fail(
        std::string("the XML refers to the undeclared entity \"") + name + "\"");
}

void VOTableParser::fail(const std::string& message) {
    if (failure_.empty()) failure_ = message;
    XML_StopParser(parser_, XML_FALSE);
}

// ---------------------------------------------------------------- elements

void VOTableParser::start(Kind kind, const char** atts) {
    Kind parent = open_.empty() ? OTHER : open_.back();
    bool inTable = chosen_ == OPEN && open_.size() == tableDepth_ + 1;
    switch (kind) {
        case TD:
            if (rowOpen_ && parent == TR) {
                cell_.clear();
                cellOpen_ = true;
            }
            break;
        case TR:
            if (dataOpen_ && parent == TABLEDATA) beginRow();
            break;
        case RESOURCE:
            if (parent == VOTABLE && resources_++ == 0) {
                inFirstResource_ = true;
                firstResourceDepth_ = open_.size();
            }
            break;
        case TABLE:
            tables_++;
            if (chosen_ == NOT_YET && inFirstResource_) {
                chosen_ = OPEN;
                tableDepth_ = open_.size();
            }
            break;
        case FIELD:
            if (inTable) addField(atts);
            break;
        case VALUES:
            if (fieldOpen_ && parent == FIELD) fields_.back().nullValue(attribute(atts, "null"));
            break;
        case DATA:
            if (inTable) {
                writeHeading();
                dataOpen_ = true;
            }
            break;
        case BINARY:
        case BINARY2:
            if (dataOpen_ && parent == DATA) binary2_ = kind == BINARY2;
            break;
        case STREAM:
            if (dataOpen_ && (parent == BINARY || parent == BINARY2)) startStream(atts);
            break;
        case FITS:
            if (dataOpen_ && parent == DATA) fail("FITS data in a VOTable is not supported");
            break;
        case INFO:
        case PARAM:
            startStatus(kind, atts);
            break;
        default:
            break;
    }
}

void VOTableParser::end(Kind kind) {
    switch (kind) {
        case TD:
            if (cellOpen_) endCell();
            break;
        case TR:
            if (rowOpen_) endRow();
            break;
        case STREAM:
            if (streamOpen_) endStream();
            break;
        case DATA:
            dataOpen_ = false;
            break;
        case FIELD:
            fieldOpen_ = false;
            break;
        case TABLE:
            if (chosen_ == OPEN && open_.size() == tableDepth_) {
                if (!headingWritten_) writeHeading();
                chosen_ = DONE;
            }
            break;
        case RESOURCE:
            if (inFirstResource_ && open_.size() == firstResourceDepth_) inFirstResource_ = false;
            break;
        case INFO:
        case PARAM:
            if (statusOpen_ && open_.size() == statusDepth_) endStatus();
            break;
        default:
            break;
    }
}

void VOTableParser::text(const char* s, size_t n) {
    if (cellOpen_) {
        cell_.append(s, n);
    } else if (streamOpen_) {
        readStreamText(s, n);
    } else if (statusOpen_ && open_.size() == statusDepth_ + 1 &&
               statusText_.size() < MESSAGE_MAX) {
        statusText_.append(s, std::min(n, MESSAGE_MAX - statusText_.size()));
    }
}

// ---------------------------------------------------------------- fields

void VOTableParser::addField(const char** atts) {
    VOTableField f;
    const char* name = attribute(atts, "name");
    if (!name || !*name) name = attribute(atts, "ID");
    f.name = headingName(name ? name : "", fields_.size());
    const char* ucd = attribute(atts, "ucd");
    f.ucd = ucd ? ucd : "";
    std::string bad = f.describe(attribute(atts, "datatype"), attribute(atts, "arraysize"));
    if (!bad.empty()) return fail(bad);
    fields_.push_back(f);
    fieldOpen_ = true;
}

void VOTableParser::writeUcdColumn(const char* keyword, const MainColumnUcd& which) {
    for (size_t i = 0; i < fields_.size(); i++)
        if (isMainColumn(fields_[i].ucd, which)) {
            out_.table += std::string(keyword) + ": " + std::to_string(i) + "\n";
            return;
        }
}

/*
 * VOTableParser::writeHeading --
 *   Writes the column lines found by UCD (ra and dec only as a pair), the
 *   heading and the dashes line.
 */
void VOTableParser::writeHeading() {
    if (headingWritten_) return;
    headingWritten_ = true;
    if (fields_.empty()) return fail("the TABLE of the VOTable has no FIELD");
    if (how_.findIdCol) writeUcdColumn("id_col", ID_UCD);
    if (how_.findPositionCols) {
        auto hasUcd = [this](const MainColumnUcd& which) {
            return std::any_of(fields_.begin(), fields_.end(),
                               [&](const VOTableField& f) { return isMainColumn(f.ucd, which); });
        };
        if (hasUcd(RA_UCD) && hasUcd(DEC_UCD)) {
            writeUcdColumn("ra_col", RA_UCD);
            writeUcdColumn("dec_col", DEC_UCD);
        }
    }
    size_t headingStart = out_.table.size();
    for (size_t i = 0; i < fields_.size(); i++) {
        if (i) out_.table += '\t';
        out_.table += fields_[i].name;
    }
    keepLineStart(out_.table, headingStart, true);
    out_.table += '\n';
    for (size_t i = 0; i < fields_.size(); i++) {
        if (i) out_.table += '\t';
        out_.table.append(fields_[i].name.size(), '-');
    }
    out_.table += '\n';
}

// ---------------------------------------------------------------- status

/*
 * VOTableParser::startStatus --
 *   Notes an overflow; starts reading the message of an error status
 *   (QUERY_STATUS "ERROR": the text; "Error": the value, else the text).
 */
void VOTableParser::startStatus(Kind kind, const char** atts) {
    const char* name = attribute(atts, "name");
    const char* value = attribute(atts, "value");
    bool queryStatus = kind == INFO && sameTextIgnoringCase(name, "QUERY_STATUS");
    if (queryStatus && sameTextIgnoringCase(value, "OVERFLOW")) out_.overflow = true;
    if (!(queryStatus && sameTextIgnoringCase(value, "ERROR")) &&
        !sameTextIgnoringCase(name, "Error"))
        return;
    statusOpen_ = true;
    statusDepth_ = open_.size();
    statusValue_ = queryStatus || !value ? "" : trim(std::string(value).substr(0, MESSAGE_MAX));
    statusText_.clear();
}

void VOTableParser::endStatus() {
    statusOpen_ = false;
    std::string message = statusValue_.empty() ? trim(statusText_) : statusValue_;
    for (char& c : message)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (serviceError_.empty()) serviceError_ = message.empty() ? "(no message given)" : message;
}

// ---------------------------------------------------------------- TABLEDATA

void VOTableParser::beginRow() {
    rowOpen_ = true;
    cellIndex_ = 0;
    keepRow_ = how_.rowLimit <= 0 || rows_ < how_.rowLimit;
}

void VOTableParser::endCell() {
    cellOpen_ = false;
    if (cellIndex_ >= fields_.size())
        return fail("row " + std::to_string(rows_ + 1) +
                    " of the VOTable has more cells than its " + std::to_string(fields_.size()) +
                    " FIELDs");
    if (keepRow_) {
        size_t rowStart = out_.table.size();
        if (cellIndex_ > 0) out_.table += '\t';
        fields_[cellIndex_].appendTextCell(cell_.data(), cell_.size(), out_.table);
        if (cellIndex_ == 0) keepLineStart(out_.table, rowStart);
    }
    cellIndex_++;
}

void VOTableParser::endRow() {
    rowOpen_ = false;
    if (keepRow_) {
        for (size_t i = std::max<size_t>(cellIndex_, 1); i < fields_.size(); i++)
            out_.table += '\t';
        out_.table += '\n';
    } else {
        out_.overflow = true;
    }
    rows_++;
}

// ---------------------------------------------------------------- BINARY

void VOTableParser::startStream(const char** atts) {
    if (const char* href = attribute(atts, "href"))
        return fail(std::string("the VOTable's data is not in the reply (STREAM href=\"") + href +
                    "\"), and is not fetched");
    const char* encoding = attribute(atts, "encoding");
    if (!sameText(encoding, "base64"))
        return fail(std::string("unsupported STREAM encoding \"") + (encoding ? encoding : "") +
                    "\" (base64 expected)");
    streamOpen_ = true;
    flagBytes_ = binary2_ ? (fields_.size() + 7) / 8 : 0;
    layout_.describe(fields_, flagBytes_);
    decoder_ = Base64Decoder();
    streamText_.clear();
    bytes_.clear();
    // A piece's bytes and, before them, the start of a row left over.
    if (!bytes_.reserve(Base64Decoder::roomFor(std::min(streamPieceBytes(), bodyBytes_)) +
                        LEFTOVER_ROOM))
        return fail(OUT_OF_MEMORY);
    consumed_ = 0;
}

// Room for n more decoded bytes, or null after failing.
unsigned char* VOTableParser::byteRoom(size_t n) {
    char* room = bytes_.room(n);
    if (!room) fail(OUT_OF_MEMORY);
    return reinterpret_cast<unsigned char*>(room);
}

/*
 * VOTableParser::streamTextFollows --
 *   True when the parser has read all it was given (up to at) and stands
 *   in the text of the stream, so that the body's bytes from at on are
 *   that text up to the next markup.
 */
bool VOTableParser::streamTextFollows(size_t at) const {
    return streamOpen_ && asciiBody_ && failure_.empty() && lastEventEnd_ == at;
}

/*
 * VOTableParser::readStreamInPlace --
 *   Decodes the base64 text of the body (n bytes) from at on, up to the
 *   first other character (markup, a reference, or a fault for the parser
 *   to find), streamPieceBytes() at a time, and makes rows. Returns where
 *   it stopped; the parser goes on from there.
 */
size_t VOTableParser::readStreamInPlace(const char* body, size_t at, size_t n) {
    if (!streamText_.empty()) readStreamText("", 0);
    const size_t start = at;
    while (at < n && failure_.empty()) {
        size_t len = std::min(streamPieceBytes(), n - at), written;
        unsigned char* room = byteRoom(Base64Decoder::roomFor(len));
        if (!room) break;
        size_t read = decoder_.decodeLeadingInParts(body + at, len, room, written);
        bytes_.done(reinterpret_cast<char*>(room + written));
        at += read;
        readBinaryRows();
        if (read < len) break;
    }
    skipped_ += at - start;
    lastEventEnd_ = at;
    if (at > start) skippedText_.emplace_back(start, at);
    return at;
}

/*
 * VOTableParser::readStreamText --
 *   Gathers the stream's text that the parser hands over and decodes it
 *   streamPieceBytes() at a time, or all at once when flushed (n 0).
 */
void VOTableParser::readStreamText(const char* s, size_t n) {
    streamText_.append(s, n);
    if (n > 0 && streamText_.size() < streamPieceBytes()) return;
    unsigned char* room = byteRoom(Base64Decoder::roomFor(streamText_.size()));
    if (!room) return;
    size_t written;
    bool decoded = decoder_.decode(streamText_.data(), streamText_.size(), room, written);
    bytes_.done(reinterpret_cast<char*>(room + written));
    streamText_.clear();
    if (!decoded)
        return fail(std::string("bad base64 character '") + decoder_.badChar() +
                    "' in the VOTable's STREAM");
    readBinaryRows();
}

/*
 * VOTableParser::readBinaryRows --
 *   Makes rows of the whole rows among the decoded bytes and drops their
 *   bytes; the rows beyond the limit only count.
 */
void VOTableParser::readBinaryRows() {
    if (fields_.empty()) return;
    size_t kept = 0;
    size_t found = findRows(kept);
    if (kept > 0) writeRows(kept);
    if (found > kept) out_.overflow = true;
    rows_ += static_cast<long long>(found);
    consumed_ = rowStarts_.back();
    if (consumed_ > bytes_.size() / 2) {
        bytes_.dropFront(consumed_);
        consumed_ = 0;
    }
}

/*
 * VOTableParser::findRows --
 *   Fills rowStarts_ with the starts of the whole rows from consumed_ on
 *   and the end of the last. Returns their number; kept is set to how many
 *   of them the row limit keeps.
 */
size_t VOTableParser::findRows(size_t& kept) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(bytes_.data());
    const size_t size = bytes_.size();
    rowStarts_.assign(1, consumed_);
    for (size_t at = consumed_;;) {
        size_t n = layout_.rowBytes(bytes + at, size - at);
        if (n == 0) break;
        at += n;
        rowStarts_.push_back(at);
    }
    size_t found = rowStarts_.size() - 1;
    kept = found;
    if (how_.rowLimit > 0)
        kept = static_cast<size_t>(std::max<long long>(0, std::min<long long>(
                                                              how_.rowLimit - rows_, found)));
    return found;
}

/*
 * VOTableParser::writeRows --
 *   Writes the text of the first count rows of rowStarts_ to the table:
 *   cut into items of rows, made text on threads (parts of at least
 *   how_.partBytes bytes each), each joined to the table as soon as it and
 *   those before it are made.
 */
void VOTableParser::writeRows(size_t count) {
    const size_t bytes = rowStarts_[count] - rowStarts_[0];
    const int threads = partsFor(bytes, how_.partBytes);
    const int items = static_cast<int>(std::min<size_t>(
        count, static_cast<size_t>(threads > 1 ? threads * ITEMS_PER_THREAD : 1)));
    if (partText_.size() < static_cast<size_t>(items)) partText_.resize(size_t(items));
    std::vector<char> outOfMemory(size_t(items), 0);
    bool joined = true;
    runInOrder(
        items, threads,
        [&](int item) {
            size_t from = count * size_t(item) / size_t(items);
            size_t to = count * size_t(item + 1) / size_t(items);
            outOfMemory[size_t(item)] = !writeRowText(from, to, partText_[size_t(item)]);
        },
        [&](int item) {
            const TextRoom& text = partText_[size_t(item)];
            if (!joined || outOfMemory[size_t(item)]) return;
            try {
                out_.table.append(text.data(), text.size());
            } catch (const std::bad_alloc&) {
                joined = false;
            }
        });
    if (!joined || std::count(outOfMemory.begin(), outOfMemory.end(), 1) > 0)
        fail(OUT_OF_MEMORY);
}

/*
 * VOTableParser::writeRowText --
 *   Writes the lines of rows from to to (indexes of rowStarts_) to text,
 *   which it clears first. Returns false when memory ran out.
 */
bool VOTableParser::writeRowText(size_t from, size_t to, TextRoom& text) const {
    text.clear();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(bytes_.data());
    // The text of rows is seldom more than twice their bytes; untouched
    // room costs no memory.
    if (!text.reserve(2 * (rowStarts_[to] - rowStarts_[from]))) return false;
    for (size_t r = from; r < to; r++) {
        size_t rowBytes = rowStarts_[r + 1] - rowStarts_[r];
        char* out = text.room(rowBytes * VOTableField::MAX_TEXT_PER_BYTE + fields_.size() + 2 +
                              VOTableField::CELL_ROOM_EXTRA);
        if (!out) return false;
        text.done(writeRow(bytes + rowStarts_[r], out));
    }
    return true;
}

/*
 * VOTableParser::writeRow --
 *   Writes the line of the whole row at row at out, which has room for
 *   its cells (VOTableField::writeBinaryCell), a separator each and a
 *   blank in front; returns its end. A cell flagged null in BINARY2 is
 *   empty whatever its bytes.
 */
char* VOTableParser::writeRow(const unsigned char* row, char* out) const {
    char* const line = out;
    const unsigned char* cell = row + flagBytes_;
    for (size_t i = 0; i < fields_.size(); i++) {
        if (i) *out++ = '\t';
        if (!binary2_ || !(row[i / 8] & (0x80 >> (i % 8))))
            out = fields_[i].writeBinaryCell(cell, out);
        if (i == 0) out = keepRowStart(line, out);
        size_t fixed = fields_[i].fixedCellBytes();
        cell += fixed ? fixed : fields_[i].binaryCellBytes(cell, SIZE_MAX);
    }
    *out++ = '\n';
    return out;
}

void VOTableParser::endStream() {
    readStreamText("", 0);
    streamOpen_ = false;
    if (!failure_.empty()) return;
    if (!decoder_.complete() || consumed_ != bytes_.size())
        fail("the VOTable's binary STREAM ends inside a row");
}

// ---------------------------------------------------------------- run

/*
 * VOTableParser::run --
 *   Hands the body to the parser a piece at a time; the text of a binary
 *   stream that follows a piece is read in place instead. A tag (or
 *   comment, declaration) that stays unfinished over more than
 *   VOTABLE_MAX_TAG_BYTES (expat would hold it whole) is refused.
 */
int VOTableParser::run(const char* body, size_t n) {
    if (!parser_) return error("can't create an XML parser for the VOTable from ", how_.source);
    // The text of all rows is about as long as the reply; untouched room
    // costs no memory.
    if (how_.rowLimit <= 0) reserveLarge(out_.table, n);
    bodyBytes_ = n;
    asciiBody_ = isAsciiCompatible(body, n);
    size_t at = 0;
    for (;;) {
        if (streamTextFollows(at)) at = readStreamInPlace(body, at, n);
        if (!failure_.empty()) break;
        size_t len = std::min(XML_PIECE_BYTES, n - at);
        bool last = at + len == n;
        if (XML_Parse(parser_, body + at, static_cast<int>(len), last) != XML_STATUS_OK) break;
        at += len;
        if (at - lastEventEnd_ > VOTABLE_MAX_TAG_BYTES) {
            fail("an XML tag or other markup of the reply is longer than " +
                 std::to_string(VOTABLE_MAX_TAG_BYTES) + " bytes (a huge attribute?)");
            break;
        }
        if (last) break;
    }
    return report(body);
}

// The line of the body at which the parser failed.
unsigned long VOTableParser::xmlErrorLine(const char* body) const {
    unsigned long line = static_cast<unsigned long>(XML_GetCurrentLineNumber(parser_));
    for (const auto& text : skippedText_)
        line += static_cast<unsigned long>(std::count(body + text.first, body + text.second, '\n'));
    return line;
}

/*
 * VOTableParser::report --
 *   The service's own error first, then what went wrong here, then what the
 *   XML parser found; a reply without its table is an error too. Notes the
 *   tables left out.
 */
int VOTableParser::report(const char* body) {
    if (!serviceError_.empty())
        return fmt_error("%s reports an error: %s", how_.source, serviceError_.c_str());
    if (!failure_.empty())
        return fmt_error("bad VOTable reply from %s: %s", how_.source, failure_.c_str());
    if (XML_GetErrorCode(parser_) != XML_ERROR_NONE)
        return fmt_error("bad VOTable reply from %s: XML error at line %lu: %s", how_.source,
                         xmlErrorLine(body),
                         XML_ErrorString(XML_GetErrorCode(parser_)));
    if (chosen_ != DONE)
        return fmt_error("bad VOTable reply from %s: no TABLE in its first RESOURCE", how_.source);
    if (tables_ > 1)
        out_.notice = "the VOTable reply from " + std::string(how_.source) + " holds " +
                      std::to_string(tables_) +
                      " tables; only the first table of its first RESOURCE is read";
    return 0;
}

}  // namespace

bool isVOTableReply(const char* contentType, const char* body, size_t n) {
    if (!body || std::none_of(std::begin(XML_TYPES), std::end(XML_TYPES),
                              [&](const char* t) { return sameText(contentType, t); }))
        return false;
    const char* p = body;
    const char* stop = body + n;
    if (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    for (;;) {
        while (p < stop && isSpace(*p)) p++;
        if (stop - p >= 2 && std::memcmp(p, "<?", 2) == 0)
            p = skipPast(p, stop, "?>");
        else if (stop - p >= 4 && std::memcmp(p, "<!--", 4) == 0)
            p = skipPast(p, stop, "-->");
        else if (stop - p >= 9 && std::memcmp(p, "<!DOCTYPE", 9) == 0)
            p = skipDoctype(p, stop);
        else
            break;
    }
    if (p >= stop || *p != '<') return false;
    const char* name = ++p;
    while (p < stop && !isSpace(*p) && *p != '>' && *p != '/') p++;
    std::string tag(name, p);
    return std::strcmp(localName(tag.c_str()), "VOTABLE") == 0;
}

int convertVOTable(const char* body, size_t n, const VOTableReading& how, VOTableConversion& out) {
    out = VOTableConversion();
    VOTableParser parser(how, out);
    return parser.run(body, n);
}
