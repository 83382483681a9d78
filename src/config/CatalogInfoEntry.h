// CatalogInfoEntry: one catalog configuration entry.
//
// An entry holds thirteen optional texts (indexed by KeyStrings), five column
// numbers, the TCS flag, the equinox, and the links to its first child
// ("link", directories only) and to the next entry of its own list ("next").
// An entry owns its texts, its child list and the rest of its own list:
// destroying it destroys all of them.
#pragma once

#include <iosfwd>
#include <memory>

class CatalogInfoEntry {
public:
    // The text values, in the order of the configuration keywords.
    enum KeyStrings {
        SERV_TYPE,
        LONG_NAME,
        SHORT_NAME,
        URL,
        BACKUP1,
        BACKUP2,
        SYMBOL,
        SEARCH_COLS,
        SORT_COLS,
        SORT_ORDER,
        SHOW_COLS,
        COPYRIGHT,
        HELP
    };
    static constexpr int NUM_KEY_STRINGS = HELP + 1;

    // Column number meaning "not given".
    static constexpr int NO_COL = -99;

    CatalogInfoEntry();
    // Copies the values; the copy has no children and no next entry.
    CatalogInfoEntry(const CatalogInfoEntry& other);
    // Takes the other's values; keeps this entry's own link and next.
    CatalogInfoEntry& operator=(const CatalogInfoEntry& other);
    ~CatalogInfoEntry();

    // The configuration keyword of a text value ("serv_type", ...).
    static const char* keyword(KeyStrings key);

    // True when rows, a table keyed by KeyStrings (each row with a member
    // `key`), holds exactly one row per key in key order, so that rows[key]
    // is the key's row. Tables check this at compile time.
    template <class Row, int N>
    static constexpr bool keyedByIndex(const Row (&rows)[N]) {
        if (N != NUM_KEY_STRINGS) return false;
        for (int i = 0; i < N; i++)
            if (rows[i].key != i) return false;
        return true;
    }

    // Generic text access: setVal_ releases the old value and stores a copy
    // of text unless it is null or empty (then the value is unset).
    void setVal_(KeyStrings key, const char* text);
    const char* getVal_(KeyStrings key) const { return values_[key].get(); }

    void servType(const char* s) { setVal_(SERV_TYPE, s); }
    void longName(const char* s) { setVal_(LONG_NAME, s); }
    void shortName(const char* s) { setVal_(SHORT_NAME, s); }
    void url(const char* s) { setVal_(URL, s); }
    void backup1(const char* s) { setVal_(BACKUP1, s); }
    void backup2(const char* s) { setVal_(BACKUP2, s); }
    void symbol(const char* s) { setVal_(SYMBOL, s); }
    void searchCols(const char* s) { setVal_(SEARCH_COLS, s); }
    void sortCols(const char* s) { setVal_(SORT_COLS, s); }
    void sortOrder(const char* s) { setVal_(SORT_ORDER, s); }
    void showCols(const char* s) { setVal_(SHOW_COLS, s); }
    void copyright(const char* s) { setVal_(COPYRIGHT, s); }
    void help(const char* s) { setVal_(HELP, s); }

    const char* servType() const { return getVal_(SERV_TYPE); }
    const char* longName() const { return getVal_(LONG_NAME); }
    const char* shortName() const { return getVal_(SHORT_NAME); }
    const char* url() const { return getVal_(URL); }
    const char* backup1() const { return getVal_(BACKUP1); }
    const char* backup2() const { return getVal_(BACKUP2); }
    const char* symbol() const { return getVal_(SYMBOL); }
    const char* searchCols() const { return getVal_(SEARCH_COLS); }
    const char* sortCols() const { return getVal_(SORT_COLS); }
    const char* sortOrder() const { return getVal_(SORT_ORDER); }
    const char* showCols() const { return getVal_(SHOW_COLS); }
    const char* copyright() const { return getVal_(COPYRIGHT); }
    const char* help() const { return getVal_(HELP); }

    // Effective column numbers; -1 means the results have no such column.
    int id_col() const;
    int ra_col() const;
    int dec_col() const;
    int x_col() const;
    int y_col() const;
    // True when the entry itself gives its id column, or any of its
    // position columns (world or image), rather than the defaults.
    bool givesIdCol() const { return id_col_ != NO_COL; }
    bool givesPositionCols() const {
        return ra_col_ != NO_COL || dec_col_ != NO_COL || x_col_ != NO_COL || y_col_ != NO_COL;
    }
    // Column setters; NO_COL means "not given".
    void id_col(int col) { id_col_ = col; }
    void ra_col(int col) { ra_col_ = col; }
    void dec_col(int col) { dec_col_ = col; }
    void x_col(int col) { x_col_ = col; }
    void y_col(int col) { y_col_ = col; }

    int is_tcs() const { return is_tcs_; }
    void is_tcs(int flag) { is_tcs_ = flag; }
    double equinox() const { return equinox_; }
    void equinox(double e) { equinox_ = e; }

    // The links do not destroy what they replace: the caller keeps track.
    CatalogInfoEntry* link() const { return link_; }
    void link(CatalogInfoEntry* e) { link_ = e; }
    CatalogInfoEntry* next() const { return next_; }
    void next(CatalogInfoEntry* e) { next_ = e; }

    // True for a "directory" entry (one whose children are a catalog list).
    bool isDirectory() const;

    // 1 when the results carry world (isWcs) or image (isPix) coordinates.
    int isWcs() const;
    int isPix() const;

    // Null when long_name, short_name and url are set, else the message
    // naming the first one missing.
    const char* check() const;

    // The first entry of the list beginning here whose long name equals
    // other's long name or whose short name equals other's short name
    // (unset names match nothing); null if none.
    CatalogInfoEntry* findSameName(const CatalogInfoEntry& other);

    // Links e after the last entry of the list beginning here, unless an
    // entry of the list has its long or short name (then e is left alone and
    // still belongs to the caller). Returns 0.
    int append(CatalogInfoEntry* e);

    // Writes the entry in the configuration format.
    friend std::ostream& operator<<(std::ostream& os, const CatalogInfoEntry& e);

private:
    void copyValues(const CatalogInfoEntry& other);

    std::unique_ptr<char[]> values_[NUM_KEY_STRINGS];
    int id_col_ = NO_COL;
    int ra_col_ = NO_COL;
    int dec_col_ = NO_COL;
    int x_col_ = NO_COL;
    int y_col_ = NO_COL;
    int is_tcs_ = 0;
    double equinox_ = 2000.0;
    CatalogInfoEntry* link_ = nullptr;
    CatalogInfoEntry* next_ = nullptr;
};

std::ostream& operator<<(std::ostream& os, const CatalogInfoEntry& e);
