// TcsCatalogObject: defaults, setters that store and then check, the column
// operations, compare, and the list, headings and table-row forms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "platform/ErrorRecord.h"
#include "tcs/TcsCatalogObject.h"

namespace {

// Sets up TcsCatalogObject through its setters and reads it back through the getters, the braced
// list form and the tab-separated table row. Setters store what they are given, cut to size for
// some texts, and report a bad value by returning 1 and leaving a message in the error record. The
// setter tests therefore clear that record first and check status, stored value and message
// together. Further tests cover copies, the static column functions, compare and printing into
// fixed buffers.
std::string listForm(const TcsCatalogObject& obj) {
    std::ostringstream os;
    os << obj;
    return os.str();
}

std::string tableRow(const TcsCatalogObject& obj) {
    std::ostringstream os;
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(obj.printTableRow(os), 0);
    return os.str();
}

// J2000, 2000, M and V are the values a new object starts with. An unset number is {} in the list
// form but 1e-300 in the table row, while an unset text is {} in one and an empty cell in the
// other.
TEST(TcsCatalogObject, NewObjectHasTheDefaults) {
    TcsCatalogObject obj;
    EXPECT_EQ(listForm(obj), "{} {} {} {J2000} 2000 {} {} {} {} {M} {V} {} {} {} {} {}");
    EXPECT_EQ(tableRow(obj),
              "\t1e-300\t1e-300\tJ2000\t2000\t1e-300\t1e-300\t1e-300\t1e-300\tM\tV\t1e-300\t\t\t"
              "1e-300\t1e-300\n");
    EXPECT_EQ(obj.more(), nullptr);
    EXPECT_EQ(obj.preview(), nullptr);
}

// The list form writes the position in sexagesimal and the table row in degrees: 10.5 degrees
// divided by 15 are 0.7 hours, hence 00:42:00.000, and -41.5 becomes -41:30:00.00.
TEST(TcsCatalogObject, ListFormOfAFilledObject) {
    TcsCatalogObject obj;
    ASSERT_EQ(obj.id("NGC 224"), 0);
    ASSERT_EQ(obj.ra(10.5), 0);
    ASSERT_EQ(obj.dec(-41.5), 0);
    ASSERT_EQ(obj.pmd(0.25), 0);
    ASSERT_EQ(obj.mag(12.125), 0);
    ASSERT_EQ(obj.more("http://h/more?id=1"), 0);
    ASSERT_EQ(obj.distance(3.5), 0);
    ASSERT_EQ(obj.pa(270), 0);
    EXPECT_EQ(listForm(obj),
              "{NGC 224} 00:42:00.000 -41:30:00.00 {J2000} 2000 {} 0.25 {} {} {M} {V} 12.125 "
              "{http://h/more?id=1} {} 3.5 270");
    EXPECT_EQ(tableRow(obj),
              "NGC 224\t10.5\t-41.5\tJ2000\t2000\t1e-300\t0.25\t1e-300\t1e-300\tM\tV\t12.125\t"
              "http://h/more?id=1\t\t3.5\t270\n");
}

TEST(TcsCatalogObject, NumberSettersStoreThenCheckTheirRange) {
    using Setter = int (TcsCatalogObject::*)(double);
    using Getter = double (TcsCatalogObject::*)() const;
    // The Setter and Getter types pick the wanted overload, since setter and getter share one
    // name. In the cases the limits themselves are allowed (360 for ra, -90 for dec), and pa takes
    // 720 without complaint.
    struct Case {
        const char* column;
        Setter set;
        Getter get;
        double value;
        int status;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"ra", &TcsCatalogObject::ra, &TcsCatalogObject::ra, 360, 0},
        {"ra", &TcsCatalogObject::ra, &TcsCatalogObject::ra, 0, 0},
        {"ra", &TcsCatalogObject::ra, &TcsCatalogObject::ra, 360.5, 1},
        {"ra", &TcsCatalogObject::ra, &TcsCatalogObject::ra, -0.5, 1},
        {"dec", &TcsCatalogObject::dec, &TcsCatalogObject::dec, -90, 0},
        {"dec", &TcsCatalogObject::dec, &TcsCatalogObject::dec, 95, 1},
        {"epoch", &TcsCatalogObject::epoch, &TcsCatalogObject::epoch, 3000, 0},
        {"epoch", &TcsCatalogObject::epoch, &TcsCatalogObject::epoch, -2001, 1},
        {"pma", &TcsCatalogObject::pma, &TcsCatalogObject::pma, 10.5, 1},
        {"pmd", &TcsCatalogObject::pmd, &TcsCatalogObject::pmd, -10, 0},
        {"radvel", &TcsCatalogObject::radvel, &TcsCatalogObject::radvel, 200001, 1},
        {"parallax", &TcsCatalogObject::parallax, &TcsCatalogObject::parallax, -10000, 0},
        {"parallax", &TcsCatalogObject::parallax, &TcsCatalogObject::parallax, 1e5, 1},
        {"mag", &TcsCatalogObject::mag, &TcsCatalogObject::mag, -1e9, 0},
        {"distance", &TcsCatalogObject::distance, &TcsCatalogObject::distance, -5, 0},
        {"pa", &TcsCatalogObject::pa, &TcsCatalogObject::pa, 720, 0},
    };
    for (const Case& c : cases) {
        TcsCatalogObject obj;
        clear_error();
        EXPECT_EQ((obj.*c.set)(c.value), c.status) << c.column << " " << c.value;
        // Holds for refused values too: after dec(95) returns 1 the object still contains 95, so a
        // caller has to look at the status.
        EXPECT_EQ((obj.*c.get)(), c.value) << c.column << " keeps the value it was given";
        std::string message = c.status ? std::string(c.column) + ": column value out of range" : "";
        EXPECT_EQ(last_error(), message) << c.column << " " << c.value;
    }
    TcsCatalogObject obj;
    // Kept out of the table because a NaN is unequal to itself and the comparison of the stored
    // value would fail. A range check that merely looked for "below the minimum or above the
    // maximum" would let it through.
    EXPECT_EQ(obj.epoch(nan), 1) << "not a number";
    EXPECT_STREQ(last_error(), "epoch: column value out of range");
}

// Text that is too long is cut silently with status 0: 70 characters of id become 63, and band
// "Bj123" becomes "Bj1". The coordinate system and type must match exactly, including case. Null
// is refused for id and cooSystem but accepted as empty for band.
TEST(TcsCatalogObject, TextSettersCutAndCheck) {
    using Setter = int (TcsCatalogObject::*)(const char*);
    using Getter = const char* (TcsCatalogObject::*)() const;
    struct Case {
        Setter set;
        Getter get;
        const char* value;
        int status;
        // A std::string, so that the comparison with the getter's pointer is by characters and not
        // by address.
        std::string stored;
        const char* message;
    };
    const std::string seventy(70, 'x');
    const Case cases[] = {
        {&TcsCatalogObject::id, &TcsCatalogObject::id, seventy.c_str(), 0,
         std::string(63, 'x'), ""},
        {&TcsCatalogObject::id, &TcsCatalogObject::id, nullptr, 1, "",
         "null string specified for object id"},
        {&TcsCatalogObject::cooSystem, &TcsCatalogObject::cooSystem, "B1950", 0, "B1950",
         ""},
        {&TcsCatalogObject::cooSystem, &TcsCatalogObject::cooSystem, "j2000", 1, "j2000",
         "cooSystem: invalid column value"},
        {&TcsCatalogObject::cooSystem, &TcsCatalogObject::cooSystem, "J2000.0", 1,
         "J2000.0", "cooSystem: invalid column value"},
        {&TcsCatalogObject::cooSystem, &TcsCatalogObject::cooSystem, nullptr, 1, "",
         "cooSystem: invalid column value"},
        {&TcsCatalogObject::cooType, &TcsCatalogObject::cooType, "A", 0, "A", ""},
        {&TcsCatalogObject::cooType, &TcsCatalogObject::cooType, "m", 1, "m",
         "cooType: invalid column value"},
        {&TcsCatalogObject::band, &TcsCatalogObject::band, "Bj123", 0, "Bj1", ""},
        {&TcsCatalogObject::band, &TcsCatalogObject::band, nullptr, 0, "", ""},
    };
    for (const Case& c : cases) {
        TcsCatalogObject obj;
        clear_error();
        EXPECT_EQ((obj.*c.set)(c.value), c.status) << (c.value ? c.value : "(null)");
        EXPECT_EQ((obj.*c.get)(), c.stored);
        EXPECT_STREQ(last_error(), c.message);
    }
}

TEST(TcsCatalogObject, MoreAndPreviewAreOwnedCopies) {
    TcsCatalogObject copy;
    {
        std::string url = "http://h/more";
        auto obj = std::make_unique<TcsCatalogObject>();
        obj->more(url.c_str());
        obj->preview("http://h/img");
        // Changes the caller's string after the setter, so an object that had kept the pointer
        // would show it.
        url.assign("changed");
        // Copies once by assignment and once by construction. The source and the constructed copy
        // are destroyed at the end of the block, so the reads after it work only if each object
        // has its own text.
        copy = *obj;
        TcsCatalogObject constructed(*obj);
        EXPECT_STREQ(constructed.preview(), "http://h/img");
    }
    EXPECT_STREQ(copy.more(), "http://h/more");
    EXPECT_STREQ(copy.preview(), "http://h/img");
    // Self-assignment must not release the text before copying it.
    copy = copy;
    EXPECT_STREQ(copy.more(), "http://h/more");
    copy.more(nullptr);
    EXPECT_EQ(copy.more(), nullptr);
    copy.reset();
    EXPECT_EQ(copy.preview(), nullptr);
}

TEST(TcsCatalogObject, ColumnOperations) {
    EXPECT_EQ(TcsCatalogObject::numCols(), 16);
    // Names are matched with case, and -1 stands for an unknown or null name. Valid indexes run
    // from 0 to 15.
    EXPECT_EQ(TcsCatalogObject::colIndex("ra"), 1);
    EXPECT_EQ(TcsCatalogObject::colIndex("RA"), -1);
    EXPECT_EQ(TcsCatalogObject::colIndex("pa"), 15);
    EXPECT_EQ(TcsCatalogObject::colIndex(nullptr), -1);
    EXPECT_STREQ(TcsCatalogObject::colName(3), "cooSystem");
    EXPECT_STREQ(TcsCatalogObject::colNames()[9], "cooType");
    clear_error();
    EXPECT_EQ(TcsCatalogObject::colName(16), nullptr);
    EXPECT_STREQ(last_error(), "invalid column index");
    EXPECT_EQ(TcsCatalogObject::colName(-1), nullptr);

    std::ostringstream os;
    TcsCatalogObject::printHeadings(os);
    EXPECT_EQ(os.str(),
              "id ra dec cooSystem epoch pma pmd radvel parallax cooType band mag more preview "
              "distance pa");
    char buf[12];
    // Twelve bytes hold eleven characters and the closing zero, so the headings stop after the "c"
    // of cooSystem.
    TcsCatalogObject::printHeadings(buf, sizeof buf);
    EXPECT_STREQ(buf, "id ra dec c");
}

TEST(TcsCatalogObject, Compare) {
    TcsCatalogObject bright, faint;
    bright.mag(12);
    faint.mag(15);
    bright.id("b");
    faint.id("a");
    EXPECT_EQ(bright.compare(faint, "mag"), -1);
    EXPECT_EQ(faint.compare(bright, "mag"), 1);
    EXPECT_EQ(bright.compare(bright, "mag"), 0);
    // Text columns are checked by sign alone, whereas the numbers above give exactly -1, 0 or 1.
    EXPECT_GT(bright.compare(faint, "id"), 0);
    EXPECT_EQ(bright.compare(faint, "MAG"), 0) << "not a column: equal";
    TcsCatalogObject none;
    // The null value is compared as a plain number, so it sorts before 12 but would sort after a
    // negative magnitude.
    EXPECT_EQ(none.compare(bright, TcsCatalogObject::MAG), -1) << "null takes part as 1e-300";
    faint.more("x");
    EXPECT_LT(bright.compare(faint, TcsCatalogObject::MORE), 0) << "absent more counts as empty";
    clear_error();
    // The return value 1 is the same as for "greater"; the error record is what tells a bad index
    // apart.
    EXPECT_EQ(bright.compare(faint, 16), 1);
    EXPECT_STREQ(last_error(), "invalid TCS column index");
}

TEST(TcsCatalogObject, PrintIntoABufferCuts) {
    TcsCatalogObject obj;
    obj.id("abc");
    char buf[8];
    // Seven characters and the closing zero fill the eight bytes. The larger buffer below holds
    // the whole list form, which must then equal the stream output.
    obj.print(buf, sizeof buf);
    EXPECT_STREQ(buf, "{abc} {");
    char big[200];
    obj.print(big, sizeof big);
    EXPECT_EQ(std::string(big), listForm(obj));
}

TEST(TcsCatalogObject, TableRowKeepsEveryDigit) {
    TcsCatalogObject obj;
    obj.ra(10.684583333333332);
    obj.dec(-41.26916666666666);
    std::string row = tableRow(obj);
    // The default stream precision of six digits would give 10.6846 here. The tabs in the pattern
    // make sure that no further digits follow either number.
    EXPECT_NE(row.find("\t10.684583333333332\t-41.26916666666666\t"), std::string::npos) << row;
}

}  // namespace
