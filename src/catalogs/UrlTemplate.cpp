// UrlTemplate: URL templates expanded for a query, one table of codes.
#include "catalogs/UrlTemplate.h"

#include <cctype>
#include <cfloat>
#include <cstring>
#include <sstream>

#include "catalogs/AstroQuery.h"

namespace {

/*
 * keptInUrl --
 *   Returns true for the bytes a substituted value may carry into a URL
 *   unchanged: letters, digits and the marks without a meaning in a query.
 */
bool keptInUrl(unsigned char c) {
    return std::isalnum(c) || (c != '\0' && std::strchr("-._~!$'()*:;@/", c) != nullptr);
}

/*
 * appendEncoded --
 *   Appends text to out, every byte that keptInUrl refuses written as "%XX".
 */
void appendEncoded(std::string& out, const char* text) {
    static const char hex[] = "0123456789ABCDEF";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        if (keptInUrl(*p)) {
            out += static_cast<char>(*p);
        } else {
            out += '%';
            out += hex[*p >> 4];
            out += hex[*p & 0xF];
        }
    }
}

/*
 * appendNumber --
 *   Appends value in the stream's default form (six significant digits).
 */
void appendNumber(std::string& out, double value) {
    std::ostringstream os;
    os << value;
    out += os.str();
}

/*
 * appendList --
 *   Appends the n names, each percent-encoded, separated by ','. Null names
 *   write nothing.
 */
void appendList(std::string& out, int n, char** names) {
    for (int i = 0; names && i < n; i++) {
        if (i > 0) out += ',';
        if (names[i]) appendEncoded(out, names[i]);
    }
}

/*
 * isNullValue --
 *   Returns true for the null value of a coordinate (infinity).
 */
bool isNullValue(double v) { return !(v <= DBL_MAX); }

// Writes one code's text into an expansion.
using CodeWriter = void (*)(const AstroQuery& q, UrlExpansion& e);

struct TemplateCode {
    const char* text;  // what follows the '%'
    CodeWriter write;
    bool ofImageServers;  // one of the image server codes too
};

void writePercent(const AstroQuery&, UrlExpansion& e) { e.url += '%'; }

void writeId(const AstroQuery& q, UrlExpansion& e) {
    e.usedId = true;
    if (q.id()) appendEncoded(e.url, q.id());
}

void writeRa(const AstroQuery& q, UrlExpansion& e) {
    e.usedWorld = true;
    std::ostringstream os;
    os << q.pos().ra();
    e.url += os.str();
}

void writeDec(const AstroQuery& q, UrlExpansion& e) {
    e.usedWorld = true;
    std::ostringstream os;
    os << q.pos().dec();
    e.url += os.str();
}

void writeX(const AstroQuery& q, UrlExpansion& e) {
    e.usedImage = true;
    if (!isNullValue(q.pos().x())) appendNumber(e.url, q.pos().x());
}

void writeY(const AstroQuery& q, UrlExpansion& e) {
    e.usedImage = true;
    if (!isNullValue(q.pos().y())) appendNumber(e.url, q.pos().y());
}

// The radii, the magnitudes and the box size: pairs of numbers that are
// written only when the pair is given (not both 0).
struct NumberPair {
    double first;
    double second;
};

NumberPair radii(const AstroQuery& q) { return {q.radius1(), q.radius2()}; }
NumberPair mags(const AstroQuery& q) { return {q.mag1(), q.mag2()}; }
NumberPair box(const AstroQuery& q) { return {q.width(), q.height()}; }

// Writes the first or (ofSecond) the second number of a given pair.
template <NumberPair (*pair)(const AstroQuery&), bool ofSecond>
void writeOfPair(const AstroQuery& q, UrlExpansion& e) {
    NumberPair p = pair(q);
    if (p.first != 0.0 || p.second != 0.0) appendNumber(e.url, ofSecond ? p.second : p.first);
}

void writeN(const AstroQuery& q, UrlExpansion& e) {
    if (q.maxRows() != 0) e.url += std::to_string(static_cast<long long>(q.maxRows()) + 1);
}

void writeCols(const AstroQuery& q, UrlExpansion& e) {
    appendList(e.url, q.numCols(), q.colNames());
}

void writeSortOrder(const AstroQuery& q, UrlExpansion& e) {
    e.url += q.sortOrder() < 0 ? "decreasing" : "increasing";
}

void writeSort(const AstroQuery& q, UrlExpansion& e) {
    appendList(e.url, q.numSortCols(), q.sortCols());
}

// Conditions as col=min[,max] joined by '&'; a missing bounds array reads
// as empty bounds (an open side).
void writeCond(const AstroQuery& q, UrlExpansion& e) {
    for (int i = 0; i < q.numSearchCols(); i++) {
        const char* col = q.searchCols()[i];
        const char* lower = q.minValues() ? q.minValues()[i] : "";
        const char* upper = q.maxValues() ? q.maxValues()[i] : "";
        if (i > 0) e.url += '&';
        appendEncoded(e.url, col ? col : "");
        e.url += '=';
        appendEncoded(e.url, lower ? lower : "");
        if (upper && *upper && std::strcmp(lower ? lower : "", upper) != 0) {
            e.url += ',';
            appendEncoded(e.url, upper);
        }
    }
}

void writeMimeType(const AstroQuery&, UrlExpansion& e) { e.url += "application/x-fits"; }

// The codes in matching order: the first whose text begins the rest of the
// template wins.
const TemplateCode TEMPLATE_CODES[] = {
    {"%", writePercent, false},
    {"id", writeId, false},
    {"ra", writeRa, true},                    {"dec", writeDec, true},
    {"x", writeX, true},                      {"y", writeY, true},
    {"r1", writeOfPair<radii, false>, false}, {"r2", writeOfPair<radii, true>, false},
    {"m1", writeOfPair<mags, false>, false},  {"m2", writeOfPair<mags, true>, false},
    {"n", writeN, false},
    {"w", writeOfPair<box, false>, true},     {"h", writeOfPair<box, true>, true},
    {"cols", writeCols, false},
    {"sortorder", writeSortOrder, false},     {"sort", writeSort, false},
    {"cond", writeCond, false},
    {"mime-type", writeMimeType, true},
};

/*
 * matchCode --
 *   Returns the template code of the language that text (what follows a
 *   '%') begins with, or null when none does.
 */
const TemplateCode* matchCode(const char* text, TemplateLanguage language) {
    for (const TemplateCode& code : TEMPLATE_CODES)
        if ((language == TemplateLanguage::Catalog || code.ofImageServers) &&
            std::strncmp(text, code.text, std::strlen(code.text)) == 0)
            return &code;
    return nullptr;
}

}  // namespace

/*
 * expandUrlTemplate --
 *   Copies urlTemplate into the URL, replacing the codes; a '%' that begins
 *   no code is dropped. Notes which kinds of codes were used.
 */
UrlExpansion expandUrlTemplate(const char* urlTemplate, const AstroQuery& q,
                               TemplateLanguage language) {
    UrlExpansion e;
    const char* p = urlTemplate ? urlTemplate : "";
    while (*p) {
        if (*p != '%') {
            e.url += *p++;
            continue;
        }
        p++;
        if (const TemplateCode* code = matchCode(p, language)) {
            code->write(q, e);
            p += std::strlen(code->text);
        }
    }
    return e;
}

UrlExpansion expandConeSearchUrl(const char* base, const AstroQuery& q) {
    UrlExpansion e;
    e.url = base ? base : "";
    if (q.pos().isNull() || !q.pos().isWcs()) return e;
    e.usedWorld = true;
    if (e.url.find('?') == std::string::npos)
        e.url += '?';
    else if (e.url.back() != '?' && e.url.back() != '&')
        e.url += '&';
    std::ostringstream os;
    os.precision(10);
    os << "RA=" << q.pos().wc().ra_deg() << "&DEC=" << q.pos().wc().dec_deg()
       << "&SR=" << q.radius2() / 60.0;
    e.url += os.str();
    return e;
}

const char* unexpressedSearch(const UrlExpansion& e, const AstroQuery& q) {
    if (q.id() && *q.id()) return e.usedId ? nullptr : "id";
    if (q.pos().isNull()) return nullptr;
    if (q.pos().isWcs()) return e.usedWorld ? nullptr : "World Coordinates";
    return e.usedImage ? nullptr : "image coordinates";
}
