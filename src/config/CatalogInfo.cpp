// CatalogInfo: the reader of the catalog configuration format.
//
// A configuration text is a sequence of "keyword: value" lines; each
// "serv_type" line begins a new entry. Empty lines and lines with '#' in the
// first column are skipped; a line ending in a backslash continues on the
// next one. The same reader, in header-update mode, applies the keyword lines
// at the top of a table text to an existing entry.
#include "config/CatalogInfo.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "config/CatalogInfoEntry.h"
#include "config/NameIndex.h"
#include "platform/ErrorRecord.h"
#include "platform/Text.h"

namespace {

// Longest logical line plus one, when parsing a configuration text and when
// reading a table header.
const int CONFIG_LINE_SIZE = 20480;
const int HEADER_LINE_SIZE = 2048;

/*
 * split --
 *   Splits line at its first ':' into the stripped keyword and value, which
 *   point into line (the ':' is replaced by NUL). Returns 0, or 1 when the
 *   line has no ':' (the outputs are then left alone).
 */
int split(char* line, char*& keyword, char*& value) {
    char* colon = strchr(line, ':');
    if (!colon) return 1;
    *colon = '\0';
    keyword = trim(line);
    value = trim(colon + 1);
    return 0;
}

/*
 * lineTooLong --
 *   Returns true when the last read of is failed because a physical line did
 *   not fit in the buffer (the stream failed without reaching its end).
 */
bool lineTooLong(const std::istream& is) { return is.fail() && !is.eof() && !is.bad(); }

/*
 * skipRestOfLine --
 *   Clears the failure of an over-long read and discards the rest of that
 *   logical line, continuation lines included. Changes the stream position.
 */
void skipRestOfLine(std::istream& is) {
    is.clear();
    int prev = '\0';
    for (int c = is.get(); c != std::char_traits<char>::eof(); c = is.get()) {
        if (c == '\n' && prev != '\\') return;
        prev = c;
    }
}

/*
 * readInt --
 *   Reads a decimal integer at the start of text (leading blanks allowed,
 *   trailing text ignored). Returns true and sets n on success; false when
 *   there is no number or it does not fit in an int.
 */
bool readInt(const char* text, int& n) {
    if (!text) return false;
    char* end = nullptr;
    errno = 0;
    long value = strtol(text, &end, 10);
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    n = static_cast<int>(value);
    return true;
}

/*
 * readLeadingFiniteNumber --
 *   Reads a finite floating-point number at the start of text (trailing text
 *   ignored). Returns true and sets d on success.
 */
bool readLeadingFiniteNumber(const char* text, double& d) {
    if (!text) return false;
    char* end = nullptr;
    double value = strtod(text, &end);
    if (end == text || !std::isfinite(value)) return false;
    d = value;
    return true;
}

// --- The keyword rules of set_entry_value ---

using Key = CatalogInfoEntry::KeyStrings;

// What the service is and where it is: a table header cannot change it.
void storeIdentity(CatalogInfoEntry& e, Key key, const char* value, int updateFlag) {
    if (!updateFlag) e.setVal_(key, value);
}

// Display hints: the first value given wins.
void storeFirst(CatalogInfoEntry& e, Key key, const char* value, int) {
    if (!e.getVal_(key)) e.setVal_(key, value);
}

// Texts that any source may replace.
void storeReplace(CatalogInfoEntry& e, Key key, const char* value, int) { e.setVal_(key, value); }

struct TextRule {
    Key key;
    void (*store)(CatalogInfoEntry&, Key, const char*, int);
};
constexpr TextRule textRules[] = {
    {Key::SERV_TYPE, storeIdentity},  {Key::LONG_NAME, storeIdentity},
    {Key::SHORT_NAME, storeIdentity}, {Key::URL, storeIdentity},
    {Key::BACKUP1, storeIdentity},    {Key::BACKUP2, storeIdentity},
    {Key::SYMBOL, storeFirst},        {Key::SEARCH_COLS, storeFirst},
    {Key::SORT_COLS, storeFirst},     {Key::SORT_ORDER, storeFirst},
    {Key::SHOW_COLS, storeFirst},     {Key::COPYRIGHT, storeReplace},
    {Key::HELP, storeReplace},
};
static_assert(CatalogInfoEntry::keyedByIndex(textRules), "one rule per text value, in key order");

using IntSetter = void (CatalogInfoEntry::*)(int);

// Column numbers: a number other than "not given" is stored.
void storeColumn(CatalogInfoEntry& e, IntSetter set, const char* value) {
    int n;
    if (readInt(value, n) && n != CatalogInfoEntry::NO_COL) (e.*set)(n);
}

// The TCS flag: any number is stored.
void storeFlag(CatalogInfoEntry& e, IntSetter set, const char* value) {
    int n;
    if (readInt(value, n)) (e.*set)(n);
}

// The equinox: a number is stored; "J2000" or "B1950" leave it alone.
void storeEquinox(CatalogInfoEntry& e, IntSetter, const char* value) {
    double d;
    if (readLeadingFiniteNumber(value, d)) e.equinox(d);
}

struct NumberRule {
    const char* keyword;
    void (*store)(CatalogInfoEntry&, IntSetter, const char*);
    IntSetter setter;
};
const NumberRule numberRules[] = {
    {"id_col", storeColumn, &CatalogInfoEntry::id_col},
    {"ra_col", storeColumn, &CatalogInfoEntry::ra_col},
    {"dec_col", storeColumn, &CatalogInfoEntry::dec_col},
    {"x_col", storeColumn, &CatalogInfoEntry::x_col},
    {"y_col", storeColumn, &CatalogInfoEntry::y_col},
    {"is_tcs", storeFlag, &CatalogInfoEntry::is_tcs},
    {"equinox", storeEquinox, nullptr},
};

// --- Parsing a configuration text ---

// The state of one configuration text being parsed into a list of entries.
class ConfigParser {
public:
    explicit ConfigParser(const char* name) : name_(name ? name : "") {}
    CatalogInfoEntry* parse(std::istream& is);

private:
    int parseLine(char* line);
    int beginEntry();
    int closeEntry();
    int fail(const char* message) { return CatalogInfo::cfg_error(name_, line_, message, ""); }

    const char* name_;
    int line_ = 0;
    std::unique_ptr<CatalogInfoEntry> head_;
    // The current entry while it is not the head and not yet in its list.
    std::unique_ptr<CatalogInfoEntry> pending_;
    CatalogInfoEntry* current_ = nullptr;
    CatalogInfoEntry* last_ = nullptr;  // the last entry of the head's list
    NameIndex names_;                   // the entries of the head's list
};

/*
 * ConfigParser::parse --
 *   Reads the whole text. Returns the head of the new list, owned by the
 *   caller, or null after reporting an error (nothing is kept then).
 */
CatalogInfoEntry* ConfigParser::parse(std::istream& is) {
    if (!is) {
        error("error reading config file: ", name_);
        return nullptr;
    }
    std::vector<char> buf(CONFIG_LINE_SIZE);
    while (CatalogInfo::getline(is, buf.data(), CONFIG_LINE_SIZE)) {
        line_++;
        if (parseLine(buf.data()) != 0) return nullptr;
    }
    if (lineTooLong(is)) {
        line_++;
        fail("line too long");
        return nullptr;
    }
    if (is.bad()) {
        error("error reading config file: ", name_);
        return nullptr;
    }
    if (!current_) {
        error("no entries in config file: ", name_);
        return nullptr;
    }
    if (closeEntry() != 0) return nullptr;
    return head_.release();
}

/*
 * ConfigParser::parseLine --
 *   Handles one logical line: skips comments and empty lines, begins an
 *   entry at "serv_type", stores the value. Returns 0, or 1 after reporting.
 */
int ConfigParser::parseLine(char* line) {
    if (line[0] == '\0' || line[0] == '#') return 0;
    char* keyword = nullptr;
    char* value = nullptr;
    if (split(line, keyword, value) != 0) return fail("missing ':'");
    if (strcmp(keyword, "serv_type") == 0) {
        if (beginEntry() != 0) return 1;
    } else if (!current_) {
        return fail("missing 'serv_type:' keyword");
    }
    CatalogInfo::set_entry_value(current_, keyword, value, 0);
    return 0;
}

/*
 * ConfigParser::beginEntry --
 *   Closes the current entry, if any, and makes a new default entry the
 *   current one (the first also becomes the head). Returns the status.
 */
int ConfigParser::beginEntry() {
    if (current_ && closeEntry() != 0) return 1;
    if (!head_) {
        head_.reset(new CatalogInfoEntry);
        current_ = head_.get();
    } else {
        pending_.reset(new CatalogInfoEntry);
        current_ = pending_.get();
    }
    return 0;
}

/*
 * ConfigParser::closeEntry --
 *   Checks the current entry and links it after the head's list; an entry
 *   whose long or short name is already in the list is dropped. Returns 0,
 *   or 1 after reporting what the entry lacks.
 */
int ConfigParser::closeEntry() {
    if (const char* message = current_->check()) return fail(message);
    if (!pending_) {
        last_ = head_.get();
    } else if (names_.findSameName(*pending_)) {
        pending_.reset();
        return 0;
    } else {
        last_->next(pending_.get());
        last_ = pending_.release();
    }
    names_.add(last_);
    return 0;
}

}  // namespace

/*
 * CatalogInfo::getline --
 *   Reads one logical line into buf, joining physical lines that end in a
 *   backslash. Returns is; when it has failed, buf holds nothing usable.
 */
std::istream& CatalogInfo::getline(std::istream& is, char* buf, int size) {
    if (!is.getline(buf, size)) return is;
    size_t len = strlen(buf);
    while (is.good() && len > 0 && buf[len - 1] == '\\') {
        char* rest = buf + len - 1;
        if (!is.getline(rest, size - static_cast<int>(len - 1))) return is;
        len = len - 1 + strlen(rest);
    }
    return is;
}

/*
 * CatalogInfo::load --
 *   Parses the configuration text on is. Returns a new list of entries,
 *   owned by the caller, or null after reporting the error; a line too long
 *   for the reader is such an error.
 */
CatalogInfoEntry* CatalogInfo::load(std::istream& is, const char* name) {
    return ConfigParser(name).parse(is);
}

/*
 * CatalogInfo::updateConfigEntry --
 *   Applies the keyword lines above the line of dashes of a table text to
 *   entry, by the header rules of set_entry_value. Reads up to and including
 *   the dashes. A line too long for the header buffer cannot be a usable
 *   keyword line: it is skipped and reading goes on with the next line.
 *   Reports nothing.
 */
void CatalogInfo::updateConfigEntry(std::istream& is, CatalogInfoEntry* entry) {
    if (!entry || !is) return;
    std::vector<char> buf(HEADER_LINE_SIZE);
    for (;;) {
        getline(is, buf.data(), HEADER_LINE_SIZE);
        if (lineTooLong(is)) {
            skipRestOfLine(is);
            continue;
        }
        if (is.fail() || buf[0] == '-') return;
        if (buf[0] == '\0' || buf[0] == '#') continue;
        char* keyword = nullptr;
        char* value = nullptr;
        if (split(buf.data(), keyword, value) == 0) set_entry_value(entry, keyword, value, 1);
    }
}

/*
 * CatalogInfo::set_entry_value --
 *   Stores value for keyword in entry by the rule of that keyword; unknown
 *   keywords and unreadable numbers change nothing. Returns 0.
 */
int CatalogInfo::set_entry_value(CatalogInfoEntry* entry, const char* keyword, const char* value,
                                 int updateFlag) {
    if (!entry || !keyword) return 0;
    for (int i = 0; i < CatalogInfoEntry::NUM_KEY_STRINGS; i++) {
        Key key = static_cast<Key>(i);
        if (strcmp(keyword, CatalogInfoEntry::keyword(key)) == 0) {
            textRules[i].store(*entry, key, value, updateFlag);
            return 0;
        }
    }
    for (const NumberRule& rule : numberRules) {
        if (strcmp(keyword, rule.keyword) == 0) {
            rule.store(*entry, rule.setter, value);
            return 0;
        }
    }
    return 0;
}

/*
 * CatalogInfo::cfg_error --
 *   Reports a configuration error at a line of the text called name.
 *   Returns 1.
 */
int CatalogInfo::cfg_error(const char* name, int line, const char* msg, const char* extra) {
    std::string message = "error in catalog config file: ";
    message += name ? name : "";
    message += ": line " + std::to_string(line) + ": ";
    message += msg ? msg : "";
    message += extra ? extra : "";
    return error(message.c_str(), "", 0);
}
