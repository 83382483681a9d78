// CatalogInfoEntry: one catalog configuration entry and its writer.
#include "config/CatalogInfoEntry.h"

#include <cstring>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/Text.h"

namespace {

using K = CatalogInfoEntry;

struct KeywordRow {
    K::KeyStrings key;
    const char* keyword;
};
constexpr KeywordRow keywords[] = {
    {K::SERV_TYPE, "serv_type"},   {K::LONG_NAME, "long_name"}, {K::SHORT_NAME, "short_name"},
    {K::URL, "url"},               {K::BACKUP1, "backup1"},     {K::BACKUP2, "backup2"},
    {K::SYMBOL, "symbol"},         {K::SEARCH_COLS, "search_cols"},
    {K::SORT_COLS, "sort_cols"},   {K::SORT_ORDER, "sort_order"},
    {K::SHOW_COLS, "show_cols"},   {K::COPYRIGHT, "copyright"}, {K::HELP, "help"},
};
static_assert(K::keyedByIndex(keywords), "one keyword per text value, in key order");

/*
 * copyText --
 *   Returns an owned copy of text, or null when text is null or empty.
 */
std::unique_ptr<char[]> copyText(const char* text) {
    if (!text || !*text) return nullptr;
    size_t n = strlen(text) + 1;
    std::unique_ptr<char[]> copy(new char[n]);
    memcpy(copy.get(), text, n);
    return copy;
}

/*
 * given --
 *   Returns true when a raw column number was given in the configuration.
 */
bool given(int col) { return col != CatalogInfoEntry::NO_COL; }

}  // namespace

CatalogInfoEntry::CatalogInfoEntry() = default;

CatalogInfoEntry::CatalogInfoEntry(const CatalogInfoEntry& other) { copyValues(other); }

CatalogInfoEntry& CatalogInfoEntry::operator=(const CatalogInfoEntry& other) {
    if (this != &other) copyValues(other);
    return *this;
}

/*
 * ~CatalogInfoEntry --
 *   Destroys the child list and the rest of this entry's list. The entries
 *   are collected on a work list so that neither long lists nor deep trees
 *   recurse.
 */
CatalogInfoEntry::~CatalogInfoEntry() {
    std::vector<CatalogInfoEntry*> pending;
    if (link_) pending.push_back(link_);
    if (next_) pending.push_back(next_);
    while (!pending.empty()) {
        CatalogInfoEntry* e = pending.back();
        pending.pop_back();
        if (e->link_) pending.push_back(e->link_);
        if (e->next_) pending.push_back(e->next_);
        e->link_ = e->next_ = nullptr;
        delete e;
    }
}

/*
 * copyValues --
 *   Replaces the texts, column numbers, TCS flag and equinox of this entry
 *   with those of other. The links are left alone.
 */
void CatalogInfoEntry::copyValues(const CatalogInfoEntry& other) {
    for (int i = 0; i < NUM_KEY_STRINGS; i++) values_[i] = copyText(other.values_[i].get());
    id_col_ = other.id_col_;
    ra_col_ = other.ra_col_;
    dec_col_ = other.dec_col_;
    x_col_ = other.x_col_;
    y_col_ = other.y_col_;
    is_tcs_ = other.is_tcs_;
    equinox_ = other.equinox_;
}

const char* CatalogInfoEntry::keyword(KeyStrings key) { return keywords[key].keyword; }

/*
 * setVal_ --
 *   Releases the text value of key and stores a copy of text, unless text
 *   is null or empty, which leaves the value unset.
 */
void CatalogInfoEntry::setVal_(KeyStrings key, const char* text) { values_[key] = copyText(text); }

int CatalogInfoEntry::id_col() const { return given(id_col_) ? id_col_ : 0; }

int CatalogInfoEntry::ra_col() const {
    if (given(ra_col_)) return ra_col_;
    return given(x_col_) ? -1 : 1;
}

int CatalogInfoEntry::dec_col() const {
    if (given(dec_col_)) return dec_col_;
    return given(y_col_) ? -1 : 2;
}

int CatalogInfoEntry::x_col() const { return given(x_col_) ? x_col_ : -1; }

int CatalogInfoEntry::y_col() const { return given(y_col_) ? y_col_ : -1; }

bool CatalogInfoEntry::isDirectory() const { return sameText(servType(), "directory"); }

int CatalogInfoEntry::isWcs() const { return ra_col() >= 0 && dec_col() >= 0; }

int CatalogInfoEntry::isPix() const { return x_col() >= 0 && y_col() >= 0; }

/*
 * check --
 *   Returns null when the entry names itself and its URL, else the message
 *   for the first of long_name, short_name and url that is missing.
 */
const char* CatalogInfoEntry::check() const {
    if (!longName()) return "missing long_name";
    if (!shortName()) return "missing short_name";
    if (!url()) return "missing url";
    return nullptr;
}

/*
 * findSameName --
 *   Returns the first entry of the list beginning here whose long or short
 *   name equals that of other, or null. Changes nothing.
 */
CatalogInfoEntry* CatalogInfoEntry::findSameName(const CatalogInfoEntry& other) {
    for (CatalogInfoEntry* e = this; e; e = e->next_) {
        if (sameText(e->longName(), other.longName()) ||
            sameText(e->shortName(), other.shortName()))
            return e;
    }
    return nullptr;
}

/*
 * append --
 *   Links e after the last entry of this list unless the list already holds
 *   an entry with e's long or short name (e itself included). Returns 0.
 */
int CatalogInfoEntry::append(CatalogInfoEntry* e) {
    if (!e || findSameName(*e)) return 0;
    CatalogInfoEntry* last = this;
    while (last->next_) last = last->next_;
    last->next_ = e;
    return 0;
}

/*
 * writeColumn --
 *   Writes "keyword: col" when the column is to be written.
 */
static void writeColumn(std::ostream& os, const char* keyword, int col, bool wanted) {
    if (wanted) os << keyword << ": " << col << "\n";
}

/*
 * operator<< --
 *   Writes the entry in the configuration format: one "keyword: value" line
 *   per value that is set and differs from its default. Returns os.
 */
std::ostream& operator<<(std::ostream& os, const CatalogInfoEntry& e) {
    for (int i = 0; i < CatalogInfoEntry::NUM_KEY_STRINGS; i++) {
        const char* value = e.values_[i].get();
        if (value) os << keywords[i].keyword << ": " << value << "\n";
    }
    if (e.equinox_ != 2000.0) {
        // The default floating-point form, whatever the caller's stream says.
        std::ostringstream number;
        number << e.equinox_;
        os << "equinox: " << number.str() << "\n";
    }
    writeColumn(os, "id_col", e.id_col_, given(e.id_col_) && e.id_col_ > 0);
    writeColumn(os, "ra_col", e.ra_col_, given(e.ra_col_) && e.ra_col_ >= 0 && e.ra_col_ != 1);
    writeColumn(os, "dec_col", e.dec_col_,
                given(e.dec_col_) && e.dec_col_ >= 0 && e.dec_col_ != 2);
    writeColumn(os, "x_col", e.x_col_, given(e.x_col_) && e.x_col_ >= 0);
    writeColumn(os, "y_col", e.y_col_, given(e.y_col_) && e.y_col_ >= 0);
    if (e.is_tcs_) os << "is_tcs: " << e.is_tcs_ << "\n";
    return os;
}
