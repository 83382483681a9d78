// ObjectName and ObjectNameIndex: when two object names are the same name,
// and a table's rows found by name and by the closest names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogs/ObjectName.h"
#include "catalogs/ObjectNameIndex.h"
#include "tables/TabTable.h"

namespace {

// Both sides must reach the same normal form: letter case, blanks, underscores and leading zeros
// drop out, so NGC0224 and "NGC 224" meet, and several spellings of a Greek letter fold into one.
// A null name counts as an empty one.
TEST(ObjectName, SameNames) {
    const std::pair<const char*, const char*> same[] = {
        {"m31", "M31"},           {"M 31", "M31"},           {"NGC 224", "NGC0224"},
        {"ngc224", "NGC 0224"},   {"Betelgeuse", "betelgeuse"}, {"Alpha Ori", "alf Ori"},
        {"alpha Ori", "alp Ori"}, {"ALPHAORI", "alf Ori"},   {"theta1 Ori", "tet1 Ori"},
        {"the 1 Ori", "tet1 Ori"}, {"xi Pup", "ksi Pup"},    {"omicron Cet", "omi Cet"},
        {"alpha01 Cen", "alf1 Cen"}, {"Kaus_Australis", "Kaus Australis"},
        {"HD 039801", "HD39801"}, {"058 Ori", "58 Ori"},     {"M0", "M000"},
        {" \tM31 ", "M31"},       {nullptr, ""},
    };
    for (const auto& s : same)
        EXPECT_EQ(normalizedObjectName(s.first), normalizedObjectName(s.second))
            << (s.first ? s.first : "(null)") << " = " << s.second;
}

// Greek letters only begin a Bayer designation: a letter, a component
// number and a constellation; other digits are kept as written.
TEST(ObjectName, DifferentNames) {
    // Each pair guards one limit of the folding. Alphard is no "alf" followed by a constellation,
    // Orion is not the abbreviation Ori, a trailing A spoils the designation, and zeros after a
    // sign or a decimal point carry meaning.
    const std::pair<const char*, const char*> different[] = {
        {"M31", "M310"},        {"NGC 224", "NGC 2240"},   {"58 Ori", "58"},
        {"alpha1 Cen", "alpha2 Cen"}, {"Alphard", "alf rd"}, {"alpha Orion", "alf Orion"},
        {"alpha Ori A", "alf Ori A"}, {"C0344+239", "C0344+0239"}, {"1.05", "1.5"},
    };
    for (const auto& d : different)
        EXPECT_NE(normalizedObjectName(d.first), normalizedObjectName(d.second))
            << d.first << " != " << d.second;
}

class ObjectNameIndexTest : public testing::Test {
protected:
    ObjectNameIndexTest()
        : table_("name\tobject\n----\t------\n"
                 "NGC0224\tM31\n"
                 "58 Ori\tBetelgeuse\n"
                 "Betelgeuse\tBetelgeuse\n"
                 "NGC 224\tM31\n"
                 "58\tfifty-eight\n"
                 "alpha Ori\tBetelgeuse\n"
                 "Vega\tVega\n"
                 "Vesta\tVesta\n"),
          index_(table_, 0) {}

    // Declared before index_ because members are built in this order and the index is built from
    // the filled table.
    TabTable table_;
    ObjectNameIndex index_;
};

TEST_F(ObjectNameIndexTest, RowsNamedExactFirstThenInTableOrder) {
    // The exact spelling leads: "NGC 224" is row 3, so row 0 follows it. "ngc 0224" is written so
    // in neither row, which leaves plain table order. Column 1 is not searched, or BETELGEUSE
    // would find more than row 2.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"NGC 224", {3, 0}},   {"NGC0224", {0, 3}},  {"ngc 0224", {0, 3}},
        {"58 Ori", {1}},       {"58", {4}},          {"058", {4}},
        {"Alf Ori", {5}},      {"BETELGEUSE", {2}},  {"Rigel", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(index_.rowsNamed(c.first), c.second) << c.first;
}

TEST_F(ObjectNameIndexTest, ClosestRowsFewestEditsFirstTiesInTableOrder) {
    EXPECT_EQ(index_.closestRows("Betelgeuze", 1), std::vector<int>{2});
    // Vega and Vesta are both one edit from Veta, so the tie falls to table order. From Vest,
    // Vesta is one insertion away but Vega two substitutions, which turns the order round.
    EXPECT_EQ(index_.closestRows("Veta", 2), (std::vector<int>{6, 7}));
    EXPECT_EQ(index_.closestRows("Vest", 2), (std::vector<int>{7, 6}));
    EXPECT_EQ(index_.closestRows("ngc 225", 1), std::vector<int>{0});
    EXPECT_EQ(index_.closestRows("Vega", 0), std::vector<int>{});
    EXPECT_EQ(index_.closestRows("x", 100).size(), 7u)
        << "one row for each normal form: NGC0224 and NGC 224 count once";
}

}  // namespace
