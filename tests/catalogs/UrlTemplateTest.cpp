// expandUrlTemplate: every code, the encoding of query texts, the kinds of
// codes a template uses, and what it cannot express.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "catalogs/AstroQuery.h"
#include "catalogs/UrlTemplate.h"

namespace {

// Takes both angles in degrees, while the expected texts show right ascension in hours: 10 degrees
// is 10/15 hour, so %ra writes 00:40:00.000, and 20 degrees of declination becomes +20:00:00.00.
WorldOrImageCoords worldPos(double ra, double dec) {
    return WorldOrImageCoords(WorldCoords(ra, dec, 2000.0));
}

WorldOrImageCoords imagePos(double x, double y) { return WorldOrImageCoords(ImageCoords(x, y)); }

// One row of the table: setup fills a fresh query, and expanding tmpl with it must give expected.
// The text in what also becomes the test's name, so two rows must still differ after their blanks
// and marks turn into underscores. tmpl may be null.
struct ExpansionCase {
    const char* what;
    const char* tmpl;
    std::function<void(AstroQuery&)> setup;
    const char* expected;
};

// The casts only drop const to fit the char* arrays; the texts are string literals in static
// arrays, so a query must neither write to nor free them.
char* names2[] = {const_cast<char*>("ra"), const_cast<char*>("mag v")};
// The two columns cover both forms of a condition: bounds 10 and 12 differ and give mag=10,12,
// while equal bounds m31 and m31 collapse to name=m31. Cases that pass a count of 1 use the mag
// entry alone.
char* condCols[] = {const_cast<char*>("mag"), const_cast<char*>("name")};
char* condMin[] = {const_cast<char*>("10"), const_cast<char*>("m31")};
char* condMax[] = {const_cast<char*>("12"), const_cast<char*>("m31")};
// Name and bounds each hold a character that would change the meaning of a URL. They are encoded
// one by one, so the = and the comma that %cond itself writes stay bare: a%26b=1%2B2,x%20y.
char* rawCol[] = {const_cast<char*>("a&b")};
char* rawMin[] = {const_cast<char*>("1+2")};
char* rawMax[] = {const_cast<char*>("x y")};

// A code whose value is not set writes nothing, yet the template text around it stays, as in
// r=,&m=,&n= for a query with a position alone.
const ExpansionCase EXPANSIONS[] = {
    {"position radius magnitudes and limit", "/q?%ra%dec&obj=%id&r=%r1,%r2&m=%m1,%m2&n=%n",
     [](AstroQuery& q) {
         q.pos(worldPos(10, 20));
         q.radius(0, 5);
         q.mag(0, 15);
         // %n writes one more than the row limit: 10 gives n=11 here, and 4 gives 5 in a later
         // case.
         q.maxRows(10);
     },
     "/q?00:40:00.000+20:00:00.00&obj=&r=0,5&m=0,15&n=11"},
    {"no radius magnitudes or limit", "/q?%ra%dec&r=%r1,%r2&m=%m1,%m2&n=%n",
     [](AstroQuery& q) { q.pos(worldPos(10, 20)); }, "/q?00:40:00.000+20:00:00.00&r=,&m=,&n="},
    {"numbers in general notation", "%ra&r=%r1,%r2&m=%m1,%m2",
     [](AstroQuery& q) {
         q.pos(worldPos(10, 20));
         // Six significant digits are kept, so 1234567 is rounded to 1.23457e+06 and 2.5 stays
         // short.
         q.radius(2.5, 1234567);
         q.mag(-1.25, 10);
     },
     "00:40:00.000&r=2.5,1.23457e+06&m=-1.25,10"},
    {"sort order increasing by default", "o=%sortorder", [](AstroQuery&) {}, "o=increasing"},
    {"sort order decreasing", "o=%sortorder&s=%sort",
     [](AstroQuery& q) {
         q.sortOrder(-1);
         q.sort(2, names2);
     },
     "o=decreasing&s=ra,mag%20v"},
    {"percent sign and unknown code", "%id%%%q", [](AstroQuery& q) { q.id("x"); }, "x%q"},
    {"letters after a one-letter code", "%id&%radius&%nx",
     [](AstroQuery& q) {
         // No position is set, so the %ra at the start of %radius writes nothing and dius is
         // copied as text. In %nx the code ends at n, which leaves the x behind the 5.
         q.id("x");
         q.maxRows(4);
     },
     "x&dius&5x"},
    {"conditions", "?%cond", [](AstroQuery& q) { q.condition(2, condCols, condMin, condMax); },
     "?mag=10,12&name=m31"},
    {"condition with only upper bounds", "?%cond",
     [](AstroQuery& q) { q.condition(1, condCols, nullptr, condMax); }, "?mag=,12"},
    {"condition with only lower bounds", "?%cond",
     [](AstroQuery& q) { q.condition(1, condCols, condMin, nullptr); }, "?mag=10"},
    {"condition values encoded", "?%cond",
     [](AstroQuery& q) { q.condition(1, rawCol, rawMin, rawMax); }, "?a%26b=1%2B2,x%20y"},
    {"wanted columns", "c=%cols", [](AstroQuery& q) { q.colNames(2, names2); },
     "c=ra,mag%20v"},
    {"id with blank", "/n?o=%id", [](AstroQuery& q) { q.id("NGC 1976"); }, "/n?o=NGC%201976"},
    {"id with plus", "/n?o=%id", [](AstroQuery& q) { q.id("alpha+Cen"); }, "/n?o=alpha%2BCen"},
    {"id with URL marks", "/n?o=%id", [](AstroQuery& q) { q.id("a&b=c#d?e%f,g"); },
     "/n?o=a%26b%3Dc%23d%3Fe%25f%2Cg"},
    {"id with non-ASCII bytes", "/n?o=%id", [](AstroQuery& q) { q.id("\xce\xb1 Ori"); },
     "/n?o=%CE%B1%20Ori"},
    {"id with harmless marks", "/n?o=%id", [](AstroQuery& q) { q.id("HD:1-2_3.4~(5)*"); },
     "/n?o=HD:1-2_3.4~(5)*"},
    {"template text copied as it is", "/a b+c?o=%id&x=%%20", [](AstroQuery& q) { q.id("y"); },
     "/a b+c?o=y&x=%20"},
    {"image position and box", "x=%x&y=%y&w=%w&h=%h&t=%mime-type",
     [](AstroQuery& q) {
         // Whole numbers are written without a decimal point, so 2 gives y=2. %mime-type needs no
         // setting from the query.
         q.pos(imagePos(1.5, 2));
         q.dim(3, 4);
     },
     "x=1.5&y=2&w=3&h=4&t=application/x-fits"},
    {"box size not given", "%ra%dec&w=%w&h=%h", [](AstroQuery& q) { q.pos(worldPos(10, 20)); },
     "00:40:00.000+20:00:00.00&w=&h="},
    {"no position writes nothing", "%ra|%dec|%x|%y", [](AstroQuery&) {}, "|||"},
    {"no template", nullptr, [](AstroQuery& q) { q.id("x"); }, ""},
};

// Names the case in test output.
void PrintTo(const ExpansionCase& c, std::ostream* os) { *os << c.what; }

class UrlTemplateCodes : public testing::TestWithParam<ExpansionCase> {};

// Each case gets its own query, so settings cannot leak from one to the next. Only the URL is
// compared here; the used flags have their own test below.
TEST_P(UrlTemplateCodes, Expands) {
    const ExpansionCase& c = GetParam();
    AstroQuery q;
    c.setup(q);
    EXPECT_EQ(expandUrlTemplate(c.tmpl, q).url, c.expected);
}

INSTANTIATE_TEST_SUITE_P(UrlTemplate, UrlTemplateCodes, testing::ValuesIn(EXPANSIONS),
                         [](const testing::TestParamInfo<ExpansionCase>& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // so every other character is replaced.
                             std::string name;
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold.
                             for (const char* p = info.param.what; *p; p++)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The flags depend on the codes in the template, not on whether the query has values for them. A
// doubled %% is taken as a percent sign first, so the id in %%id is plain text and sets no flag.
TEST(UrlTemplate, KindsOfCodesUsed) {
    const struct {
        const char* tmpl;
        bool id, world, image;
    } cases[] = {
        {"/q", false, false, false},      {"/q?%id", true, false, false},
        {"/q?%ra", false, true, false},   {"/q?%dec", false, true, false},
        {"/q?%x", false, false, true},    {"/q?%y", false, false, true},
        {"/q?%%id%%ra%%x", false, false, false},
        {"/q?%id&%ra%dec&%x%y", true, true, true},
    };
    // Left empty and shared by all cases, since none of them changes it.
    AstroQuery q;
    for (const auto& c : cases) {
        UrlExpansion e = expandUrlTemplate(c.tmpl, q);
        EXPECT_EQ(e.usedId, c.id) << c.tmpl;
        EXPECT_EQ(e.usedWorld, c.world) << c.tmpl;
        EXPECT_EQ(e.usedImage, c.image) << c.tmpl;
    }
}

// An id takes precedence: once the template can carry it, a position it leaves out is no loss.
// Without an id, one code of the matching pair is enough, such as %ra alone or %y alone.
TEST(UrlTemplate, WhatTheTemplateCannotExpress) {
    const struct {
        const char* what;
        const char* tmpl;
        std::function<void(AstroQuery&)> setup;
        // Null means that nothing the search needs is lost.
        const char* unexpressed;
    } cases[] = {
        {"id without id code", "/q?%ra%dec", [](AstroQuery& q) { q.id("M31"); }, "id"},
        {"id with id code, position ignored", "/q?o=%id",
         [](AstroQuery& q) {
             q.id("M31");
             q.pos(worldPos(1, 2));
         },
         nullptr},
        {"world position without ra and dec", "/q?%x%y",
         [](AstroQuery& q) { q.pos(worldPos(1, 2)); }, "World Coordinates"},
        {"world position with ra", "/q?%ra", [](AstroQuery& q) { q.pos(worldPos(1, 2)); },
         nullptr},
        {"image position without x and y", "/q?%ra%dec",
         [](AstroQuery& q) { q.pos(imagePos(1, 2)); }, "image coordinates"},
        {"image position with y", "/q?%y", [](AstroQuery& q) { q.pos(imagePos(1, 2)); }, nullptr},
        {"neither id nor position", "/q", [](AstroQuery&) {}, nullptr},
    };
    for (const auto& c : cases) {
        AstroQuery q;
        c.setup(q);
        // The expansion comes first because its result is what the check works on, together with
        // the same query.
        const char* got = unexpressedSearch(expandUrlTemplate(c.tmpl, q), q);
        // STREQ compares the texts rather than the addresses, and takes two nulls as equal but
        // null and a text as different.
        EXPECT_STREQ(got, c.unexpressed) << c.what;
    }
}

}  // namespace
