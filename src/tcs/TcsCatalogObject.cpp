// TcsCatalogObject: the fixed-column TCS object, its checks and text forms.
#include "tcs/TcsCatalogObject.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <sstream>

#include "platform/ErrorRecord.h"
#include "platform/ShortestNumber.h"
#include "platform/WorldCoords.h"

namespace {

using T = TcsCatalogObject;

// Indexed by the Column values, so the order must follow that enum. The same order gives the
// headings and the cells of a table row.
const char* const colNames_[T::NUM_COLS] = {
    "id",      "ra",   "dec",  "cooSystem", "epoch", "pma",     "pmd",      "radvel",
    "parallax", "cooType", "band", "mag",    "more",  "preview", "distance", "pa"};

// The valid values of the checked number columns.
struct Range {
    T::Column col;
    double min, max;
};
// Both bounds are valid values, so a right ascension of 360 passes. Columns without a row here,
// such as MAG, DISTANCE and PA, accept any number.
constexpr Range ranges[] = {
    {T::RA, 0, 360},          {T::DEC, -90, 90},         {T::EPOCH, -2000, 3000},
    {T::PMA, -10, 10},        {T::PMD, -10, 10},         {T::RADVEL, -200000, 200000},
    {T::PARALLAX, -10000, 10000},
};

// Both lists end in nullptr, which is where setText stops searching. Matching is exact, so "j2000"
// is refused.
const char* const cooSystems[] = {"B1950", "J2000", nullptr};
const char* const cooTypes[] = {"M", "A", nullptr};

// Whether col is one of the text columns.
bool isTextColumn(int col) {
    return col == T::ID || col == T::COO_SYSTEM || col == T::COO_TYPE || col == T::BAND ||
           col == T::MORE || col == T::PREVIEW;
}

// Writes a number as the list form does: "{}" when null.
void listNumber(std::ostream& out, double value) {
    // Missing values are marked by the number TCS_NULL itself, hence the plain equality test.
    if (value == TCS_NULL)
        out << " {}";
    else
        out << ' ' << value;
}

// Copies text into buf, cut to fit len bytes, terminated (nothing for len < 1).
void copyCut(const std::string& text, char* buf, int len) {
    if (!buf || len < 1) return;
    // One byte is kept for the terminator: "abc" with len 3 becomes "ab".
    size_t n = std::min(text.size(), size_t(len) - 1);
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
}

// A number of a table row in the shortest form that reads back as the
// same double ("1e-300", "2000", "10.684583333333334"), so that a saved
// table keeps every value.
std::string exactNumber(double value) {
    char buf[SHORTEST_NUMBER_ROOM];
    // The text's length comes from the return value of writeShortest, so the string does not
    // depend on a terminator in buf.
    return std::string(buf, writeShortest(value, buf));
}

}  // namespace

int T::setChecked(double& field, double value, int col) {
    // The value is stored before it is checked, so after an error the field holds the refused
    // value: dec(95) reports the range and leaves 95 in dec_.
    field = value;
    for (const Range& r : ranges)
        if (r.col == col && !(value >= r.min && value <= r.max))
            return error(colNames_[col], ": column value out of range");
    return 0;
}

int T::setText(char* field, size_t size, const char* value, int col, const char* const* allowed) {
    // A null value is stored as empty text. strncpy adds no terminator when the value fills the
    // space, so the next line sets one; longer text is cut to size - 1 characters.
    std::strncpy(field, value ? value : "", size - 1);
    field[size - 1] = '\0';
    if (!allowed) return 0;
    // The stored text is what gets compared. Empty text is in neither list, so a null cooSystem or
    // cooType is reported as invalid.
    for (; *allowed; allowed++)
        if (std::strcmp(field, *allowed) == 0) return 0;
    return error(colNames_[col], ": invalid column value");
}

int T::id(const char* value) {
    // The status can be ignored because without an allowed list setText returns 0. A null id is
    // stored as empty text and then reported.
    setText(id_, sizeof id_, value, ID, nullptr);
    return value ? 0 : error("null string specified for object id");
}

int T::ra(double value) { return setChecked(ra_, value, RA); }
int T::dec(double value) { return setChecked(dec_, value, DEC); }
int T::cooSystem(const char* value) {
    return setText(cooSystem_, sizeof cooSystem_, value, COO_SYSTEM, cooSystems);
}
int T::epoch(double value) { return setChecked(epoch_, value, EPOCH); }
int T::pma(double value) { return setChecked(pma_, value, PMA); }
int T::pmd(double value) { return setChecked(pmd_, value, PMD); }
int T::radvel(double value) { return setChecked(radvel_, value, RADVEL); }
int T::parallax(double value) { return setChecked(parallax_, value, PARALLAX); }
int T::cooType(const char* value) {
    return setText(cooType_, sizeof cooType_, value, COO_TYPE, cooTypes);
}
int T::band(const char* value) { return setText(band_, sizeof band_, value, BAND, nullptr); }
int T::mag(double value) { return setChecked(mag_, value, MAG); }

int T::more(const char* value) {
    // Null and empty text stay distinct here: null clears the optional, while "" is kept as a
    // present, empty value. text() returns "" for both.
    more_ = value ? std::optional<std::string>(value) : std::nullopt;
    return 0;
}

int T::preview(const char* value) {
    preview_ = value ? std::optional<std::string>(value) : std::nullopt;
    return 0;
}

int T::distance(double value) { return setChecked(distance_, value, DISTANCE); }
int T::pa(double value) { return setChecked(pa_, value, PA); }

// The cast only fits the char** interface; the names are string literals and must not be written
// to.
char** T::colNames() { return const_cast<char**>(colNames_); }

const char* T::colName(int i) {
    if (i < 0 || i >= NUM_COLS) {
        error("invalid column index");
        return nullptr;
    }
    return colNames_[i];
}

int T::colIndex(const char* name) {
    // A null name skips the loop and gives -1, the same as an unknown one.
    for (int i = 0; name && i < NUM_COLS; i++)
        if (std::strcmp(colNames_[i], name) == 0) return i;
    return -1;
}

double T::number(int col) const {
    switch (col) {
        case RA: return ra_;
        case DEC: return dec_;
        case EPOCH: return epoch_;
        case PMA: return pma_;
        case PMD: return pmd_;
        case RADVEL: return radvel_;
        case PARALLAX: return parallax_;
        case MAG: return mag_;
        case DISTANCE: return distance_;
        // Stands for PA, but a text column would land here too, so callers test isTextColumn
        // first.
        default: return pa_;
    }
}

const char* T::text(int col) const {
    switch (col) {
        case ID: return id_;
        case COO_SYSTEM: return cooSystem_;
        case COO_TYPE: return cooType_;
        case BAND: return band_;
        // The pointer refers to storage inside the object and is valid only until the field is set
        // again or the object goes away.
        case MORE: return more_ ? more_->c_str() : "";
        default: return preview_ ? preview_->c_str() : "";
    }
}

int T::compare(const TcsCatalogObject& other, int col) const {
    if (col < 0 || col >= NUM_COLS) return error("invalid TCS column index");
    if (isTextColumn(col)) return std::strcmp(text(col), other.text(col));
    double a = number(col), b = other.number(col);
    // Gives 1, -1 or 0, matching the sign convention of strcmp above. Since TCS_NULL is an
    // ordinary number here, missing values are ordered by its value.
    return a > b ? 1 : a < b ? -1 : 0;
}

int T::compare(const TcsCatalogObject& other, const char* name) const {
    int col = colIndex(name);
    // An unknown column name makes any two objects compare as equal, without an error being
    // reported.
    return col < 0 ? 0 : compare(other, col);
}

std::ostream& operator<<(std::ostream& out, const TcsCatalogObject& obj) {
    out << '{' << obj.id() << '}';
    WorldCoords pos;
    // A position is built only when both coordinates are present; with just one of them, neither
    // is written as a number.
    if (obj.ra() != TCS_NULL && obj.dec() != TCS_NULL) pos = WorldCoords(obj.ra(), obj.dec(), 2000.0);
    if (pos.isNull())
        out << " {} {}";
    else
        out << ' ' << pos.ra() << ' ' << pos.dec();
    out << " {" << obj.cooSystem() << "} " << obj.epoch();
    // These go through listNumber, so a missing value still takes up an element and the later
    // columns keep their places in the list.
    for (double value : {obj.pma(), obj.pmd(), obj.radvel(), obj.parallax()}) listNumber(out, value);
    out << " {" << obj.cooType() << "} {" << obj.band() << '}';
    listNumber(out, obj.mag());
    // The getters can return null, and streaming a null char pointer is undefined, so empty text
    // stands in for it.
    out << " {" << (obj.more() ? obj.more() : "") << "} {" << (obj.preview() ? obj.preview() : "")
        << '}';
    listNumber(out, obj.distance());
    listNumber(out, obj.pa());
    return out;
}

void T::print(char* buf, int len) const {
    std::ostringstream os;
    os << *this;
    // The whole text is built first and then cut, so a short buffer can end in the middle of an
    // element or brace.
    copyCut(os.str(), buf, len);
}

void T::printHeadings(std::ostream& out) {
    for (int i = 0; i < NUM_COLS; i++) out << (i ? " " : "") << colNames_[i];
}

void T::printHeadings(char* buf, int len) {
    std::ostringstream os;
    printHeadings(os);
    copyCut(os.str(), buf, len);
}

std::string T::cell(int col) const {
    if (col < 0 || col >= NUM_COLS) return "";
    // A missing number appears as the digits of TCS_NULL, not as the "{}" of the list form.
    return isTextColumn(col) ? text(col) : exactNumber(number(col));
}

int T::printTableRow(std::ostream& out) const {
    // The tab goes before each cell but the first, so a row has no trailing tab and an empty last
    // cell still counts as a column.
    for (int col = 0; col < NUM_COLS; col++) out << (col ? "\t" : "") << cell(col);
    out << '\n';
    return 0;
}
