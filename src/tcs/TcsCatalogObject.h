// TcsCatalogObject: one catalog object in the fixed form of telescope
// control software: sixteen columns of fixed type, in this order:
//
//   id cooSystem cooType band            texts of at most 63, 7, 3, 3 chars
//   ra dec epoch pma pmd radvel parallax numbers checked against a range
//   mag distance pa                      numbers, not checked
//   more preview                         texts of any length, may be absent
//
// Numbers without a value hold TCS_NULL. Setters store the value first and
// then check it: a refused value stays stored, the setter returns 1 after
// reporting. Defaults and copied values are not checked.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

// The null value of the number columns ("real_null" of a TCS table file).
inline constexpr double TCS_NULL = 1e-300;

class TcsCatalogObject {
public:
    // The column numbers.
    enum Column {
        ID, RA, DEC, COO_SYSTEM, EPOCH, PMA, PMD, RADVEL, PARALLAX,
        COO_TYPE, BAND, MAG, MORE, PREVIEW, DISTANCE, PA, NUM_COLS
    };

    // Every column at its default: empty id, "J2000", epoch 2000, "M", "V",
    // no more and preview, every other number TCS_NULL.
    TcsCatalogObject() = default;

    // Sets every column back to its default.
    void reset() { *this = TcsCatalogObject(); }

    // Setters, one per column; each returns 0, or 1 after reporting
    // "null string specified for object id", "<column>: invalid column
    // value" (cooSystem: B1950 or J2000; cooType: M or A) or "<column>:
    // column value out of range" (ra 0..360, dec -90..90, epoch -2000..3000,
    // pma and pmd -10..10, radvel -200000..200000, parallax -10000..10000).
    // Longer texts are cut to the column's width; a null text is empty
    // (more, preview: absent).
    int id(const char* value);
    int ra(double value);
    int dec(double value);
    int cooSystem(const char* value);
    int epoch(double value);
    int pma(double value);
    int pmd(double value);
    int radvel(double value);
    int parallax(double value);
    int cooType(const char* value);
    int band(const char* value);
    int mag(double value);
    int more(const char* value);
    int preview(const char* value);
    int distance(double value);
    int pa(double value);

    // The values; more() and preview() are null when absent.
    const char* id() const { return id_; }
    double ra() const { return ra_; }
    double dec() const { return dec_; }
    const char* cooSystem() const { return cooSystem_; }
    double epoch() const { return epoch_; }
    double pma() const { return pma_; }
    double pmd() const { return pmd_; }
    double radvel() const { return radvel_; }
    double parallax() const { return parallax_; }
    const char* cooType() const { return cooType_; }
    const char* band() const { return band_; }
    double mag() const { return mag_; }
    const char* more() const { return more_ ? more_->c_str() : nullptr; }
    const char* preview() const { return preview_ ? preview_->c_str() : nullptr; }
    double distance() const { return distance_; }
    double pa() const { return pa_; }

    // The column set: 16; the names in column order; the name of column i
    // (null after reporting "invalid column index"); the column called
    // exactly name (case matters), or -1.
    static int numCols() { return NUM_COLS; }
    static char** colNames();
    static const char* colName(int i);
    static int colIndex(const char* name);

    // This object's order against other in column col: for numbers 1, -1 or
    // 0; for texts strcmp's result (an absent text as ""). A column outside
    // 0..15 gives 1 after reporting "invalid TCS column index"; a name that
    // is not a column gives 0.
    int compare(const TcsCatalogObject& other, int col) const;
    int compare(const TcsCatalogObject& other, const char* name) const;

    // The list form (see operator<<) into buf, cut to len bytes with the
    // terminator; the column names joined by blanks, likewise.
    void print(char* buf, int len) const;
    static void printHeadings(std::ostream& out);
    static void printHeadings(char* buf, int len);
    // The sixteen values as one tab-table row with its newline: texts as
    // they are, numbers in the shortest form that reads back exactly (null
    // as 1e-300, ra and dec in degrees). Returns 0.
    int printTableRow(std::ostream& out) const;
    // The text of column col in that row; "" for a column outside 0..15.
    std::string cell(int col) const;

private:
    // A number column's value.
    double number(int col) const;
    // A text column's value ("" for an absent more or preview).
    const char* text(int col) const;
    // Stores value in field, then checks it against column col's range.
    int setChecked(double& field, double value, int col);
    // Stores value cut to the buffer; then, when allowed is not null,
    // requires one of its texts.
    int setText(char* field, size_t size, const char* value, int col,
                const char* const* allowed);

    char id_[64] = "";
    double ra_ = TCS_NULL;
    double dec_ = TCS_NULL;
    char cooSystem_[8] = "J2000";
    double epoch_ = 2000.0;
    double pma_ = TCS_NULL;
    double pmd_ = TCS_NULL;
    double radvel_ = TCS_NULL;
    double parallax_ = TCS_NULL;
    char cooType_[4] = "M";
    char band_[4] = "V";
    double mag_ = TCS_NULL;
    std::optional<std::string> more_;
    std::optional<std::string> preview_;
    double distance_ = TCS_NULL;
    double pa_ = TCS_NULL;
};

// Writes the object as one Tcl list of its 16 values: the id in braces, ra
// and dec sexagesimal (J2000; "{} {}" when either is null), the texts in
// braces, numbers in the stream's format ("{}" when null).
std::ostream& operator<<(std::ostream& out, const TcsCatalogObject& obj);
