// Query descriptions: setters, their refusals and the box-to-circle rule.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "catalogs/AstroQuery.h"
#include "platform/ErrorRecord.h"
#include "platform/StringArray.h"

namespace {

// Exercises AstroQuery without a server or catalog: setters return 0, or 1 with a message and code
// in the last error, and the getters show what was kept. The helpers build positions of either
// kind and string arrays for the setters. Arrays made by copyArray are passed with a last argument
// of 1 and not freed here, while arrays local to a test are passed with 0.
WorldOrImageCoords world(double ra, double dec) { return WorldCoords(ra, dec); }
WorldOrImageCoords image(double x, double y) { return ImageCoords(x, y); }

// A copyArray block of the given texts (null entries allowed).
char** block(std::initializer_list<const char*> texts) {
    // The vector ends with this call, so the array returned has to be a copy of it.
    std::vector<const char*> v(texts);
    return copyArray((int)v.size(), v.data());
}

TEST(AstroQuery, NewQueryIsEmpty) {
    AstroQuery q;
    EXPECT_EQ(q.id(), nullptr);
    EXPECT_TRUE(q.pos().isNull());
    EXPECT_FALSE(q.pos().isWcs());
    for (double v : {q.mag1(), q.mag2(), q.radius1(), q.radius2(), q.width(), q.height()})
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(q.numCols() + q.maxRows() + q.numSortCols() + q.numSearchCols(), 0);
    EXPECT_EQ(q.colNames(), nullptr);
    EXPECT_EQ(q.sortCols(), nullptr);
    EXPECT_EQ(q.searchCols(), nullptr);
    EXPECT_GE(q.sortOrder(), 0);  // increasing
}

// One setter call that must fail, applied to a fresh query. The code is checked apart from the
// message because two of the refusals leave it at 0.
struct Refusal {
    const char* what;
    std::function<int(AstroQuery&)> call;
    const char* message;
    int code;
};

TEST(AstroQuery, SettersRefuseBadValues) {
    // The null comes second, so a check of the first entry alone would miss it. With a count of 0
    // the same array serves as names given without a count.
    char* nullSecond[] = {const_cast<char*>("a"), nullptr};
    char* cols[] = {const_cast<char*>("V")};
    const Refusal cases[] = {
        {"radius without position", [](AstroQuery& q) { return q.radius(2); },
         "radius for catalog query set with no center position", 0},
        {"negative radius first", [](AstroQuery& q) { return q.radius(-1); }, "negative radius", 22},
        {"negative radius pair", [](AstroQuery& q) { return q.radius(1, -5); },
         "negative radius argument", 22},
        {"negative height", [](AstroQuery& q) { return q.dim(0, -1); },
         "negative width or height for query", 22},
        {"negative rows", [](AstroQuery& q) { return q.maxRows(-1); },
         "negative value set for max number of rows", 0},
        {"names without count", [&](AstroQuery& q) { return q.colNames(0, nullSecond, 0); },
         "invalid column name arguments", 22},
        {"count without names", [](AstroQuery& q) { return q.colNames(2, nullptr, 0); },
         "invalid column name arguments", 22},
        {"null name", [&](AstroQuery& q) { return q.colNames(2, nullSecond, 0); },
         "incomplete column name array", 22},
        {"null sort name", [&](AstroQuery& q) { return q.sort(2, nullSecond, 0); },
         "incomplete column name array", 22},
        {"condition without bounds", [&](AstroQuery& q) { return q.condition(1, cols, nullptr, nullptr, 0); },
         "invalid search condition arguments", 22},
        {"bounds without count", [&](AstroQuery& q) { return q.condition(0, nullptr, cols, nullptr, 0); },
         "invalid search condition arguments", 22},
        {"null bound", [&](AstroQuery& q) { return q.condition(2, nullSecond, nullSecond, nullptr, 0); },
         "incomplete search condition arguments", 22},
    };
    for (const Refusal& c : cases) {
        AstroQuery q;
        clear_error();
        EXPECT_EQ(c.call(q), 1) << c.what;
        EXPECT_STREQ(last_error(), c.message) << c.what;
        EXPECT_EQ(last_error_code(), c.code) << c.what;
        // A refused call must leave the query as it was: no radius and no column lists.
        EXPECT_EQ(q.radius2(), 0.0) << c.what;
        EXPECT_EQ(q.numCols() + q.numSortCols() + q.numSearchCols(), 0) << c.what;
    }
}

TEST(AstroQuery, PairsAreOrdered) {
    AstroQuery q;
    // The position has to come first, since radius() is refused while there is no center.
    ASSERT_EQ(q.pos(world(10, 20)), 0);
    // A single radius is the outer one and the inner becomes 0; a pair given as (5, 1) is put in
    // order as 1 and 5.
    EXPECT_EQ(q.radius(2), 0);
    EXPECT_EQ(q.radius1(), 0.0);
    EXPECT_EQ(q.radius2(), 2.0);
    EXPECT_EQ(q.radius(5, 1), 0);
    EXPECT_EQ(q.radius1(), 1.0);
    EXPECT_EQ(q.radius2(), 5.0);
    EXPECT_EQ(q.mag(18, 12), 0);
    EXPECT_EQ(q.mag1(), 12.0);
    EXPECT_EQ(q.mag2(), 18.0);
    // A single magnitude is the faint limit, and the bright end is left open by NO_BRIGHT_LIMIT.
    EXPECT_EQ(q.mag(15), 0);
    EXPECT_EQ(q.mag1(), AstroQuery::NO_BRIGHT_LIMIT);
    EXPECT_EQ(q.mag2(), 15.0);
    // Zero is a valid number of rows; only negative values are refused.
    EXPECT_EQ(q.maxRows(0), 0);
}

TEST(AstroQuery, ColumnArrays) {
    AstroQuery q;
    char** names = block({"ra", "dec"});
    ASSERT_EQ(q.colNames(2, names, 1), 0);
    EXPECT_STREQ(q.colName(1), "dec");
    // Indexes outside 0 to numCols() - 1 give null instead of reading past the array.
    EXPECT_EQ(q.colName(2), nullptr);
    EXPECT_EQ(q.colName(-1), nullptr);
    // A count of 0 with a null array is the way to drop the names set before.
    EXPECT_EQ(q.colNames(0, nullptr, 0), 0);
    EXPECT_EQ(q.numCols(), 0);
    EXPECT_EQ(q.colNames(), nullptr);
    char* some[] = {const_cast<char*>("x")};
    // Unlike colNames(), which refuses an array given with a count of 0, sort() accepts it and
    // stores nothing.
    EXPECT_EQ(q.sort(0, some, 0), 0);  // no check with n = 0
    EXPECT_EQ(q.numSortCols(), 0);
}

TEST(AstroQuery, MagConditionSetsRange) {
    AstroQuery q;
    // A condition on the magnitude column also sets the magnitude range, whatever the case of its
    // name: "MAG" here and "mag" in a test below. The condition itself is stored as well.
    ASSERT_EQ(q.condition(1, block({"MAG"}), block({"10"}), block({"12"}), 1), 0);
    EXPECT_EQ(q.numSearchCols(), 1);
    EXPECT_STREQ(q.searchCols()[0], "MAG");
    EXPECT_EQ(q.mag1(), 10.0);
    EXPECT_EQ(q.mag2(), 12.0);

    AstroQuery open;
    // A null array of lower bounds leaves the condition open below, and it stays null in the
    // query.
    ASSERT_EQ(open.condition(1, block({"V"}), nullptr, block({"3"}), 1), 0);
    EXPECT_EQ(open.minValues(), nullptr);
    EXPECT_STREQ(open.maxValues()[0], "3");
}

TEST(AstroQuery, MagConditionBeforeBadOneStillSetsRange) {
    AstroQuery q;
    // The entries are taken in order: "mag" sets the range to 9..11 before the null name stops the
    // call. The call returns 1 and stores no condition, yet the range remains, so a failed
    // condition() can still change the query.
    char* cols[] = {const_cast<char*>("mag"), nullptr};
    char* lo[] = {const_cast<char*>("9"), const_cast<char*>("1")};
    char* hi[] = {const_cast<char*>("11"), const_cast<char*>("2")};
    EXPECT_EQ(q.condition(2, cols, lo, hi, 0), 1);
    EXPECT_STREQ(last_error(), "incomplete search condition arguments");
    EXPECT_EQ(q.mag1(), 9.0);
    EXPECT_EQ(q.mag2(), 11.0);
    EXPECT_EQ(q.numSearchCols(), 0);
}

TEST(AstroQuery, BoxBecomesCircle) {
    AstroQuery q;
    ASSERT_EQ(q.pos(world(10, 20), world(11, 21)), 0);
    EXPECT_TRUE(q.pos().isWcs());
    EXPECT_NEAR(q.pos().ra_deg(), 10.5, 1e-9);
    EXPECT_NEAR(q.pos().dec_deg(), 20.5, 1e-9);
    EXPECT_EQ(q.radius1(), 0.0);
    EXPECT_NEAR(q.height(), 60.0, 1e-9);
    // A degree of right ascension shrinks with the cosine of the declination, taken at the center:
    // 60 * cos(20.5) is about 56.2 arcminutes, against a height of 60.
    EXPECT_NEAR(q.width(), 60.0 * std::cos(20.5 * M_PI / 180), 1e-6);
    // The circle reaches from the center to a corner, about 41 arcminutes here, so it encloses the
    // box instead of just touching its sides.
    EXPECT_NEAR(q.radius2(), q.pos().dist(world(10, 20)), 1e-9);

    AstroQuery mixed;
    // Corners of different kinds are not refused; the result counts as an image position.
    ASSERT_EQ(mixed.pos(world(10, 20), image(0, 0)), 0);
    EXPECT_FALSE(mixed.pos().isWcs());
}

// Two equal corners are a point, not a query without radius.
TEST(AstroQuery, EqualCornersAreAPoint) {
    for (WorldOrImageCoords corner : {world(11, 21), image(100, 200)}) {
        AstroQuery q;
        ASSERT_EQ(q.pos(corner, corner), 0);
        // Compared exactly: the midpoint of two equal corners must not drift from them by
        // rounding.
        EXPECT_EQ(q.pos().dist(corner), 0.0);
        EXPECT_EQ(q.radius1(), 0.0);
        // The radius is a fixed small value and not 0, while width and height stay 0.
        EXPECT_EQ(q.radius2(), AstroQuery::POINT_RADIUS);
        EXPECT_EQ(q.width(), 0.0);
        EXPECT_EQ(q.height(), 0.0);
    }
}

TEST(AstroQuery, InvalidCornerIsRefusedWithItsReason) {
    // 25 hours is out of range, so the constructor itself sets the status and the error message.
    WorldOrImageCoords bad = WorldCoords("25:00:00", "+10:00:00");
    ASSERT_NE(bad.status(), 0);
    // Saved now because the call to pos() replaces the last error with a longer one that ends in
    // this text.
    std::string reason = last_error();
    AstroQuery q;
    EXPECT_EQ(q.pos(bad, world(1, 1)), 1);
    EXPECT_EQ(std::string(last_error()), "invalid position argument" + reason);
    EXPECT_EQ(last_error_code(), 22);
    EXPECT_TRUE(q.pos().isNull());
}

TEST(AstroQuery, CopiesAreIndependent) {
    AstroQuery* q = new AstroQuery;
    q->id("M31");
    q->colNames(2, block({"a", "b"}), 1);
    q->condition(1, block({"V"}), block({"1"}), block({"2"}), 1);
    AstroQuery copy(*q);
    // Changing and then deleting the original shows that the copy holds its own strings; shared
    // pointers would now lead to freed memory.
    q->id("M33");
    delete q;
    EXPECT_STREQ(copy.id(), "M31");
    EXPECT_STREQ(copy.colName(1), "b");
    EXPECT_STREQ(copy.maxValues()[0], "2");
}

TEST(WorldOrImageCoords, DistanceIsInOwnKind) {
    WorldOrImageCoords w = world(0, 0), i = image(3, 4);
    // Image positions measure in pixels, where offsets 3 and 4 give 5; world positions measure in
    // arcminutes, so one degree gives 60.
    EXPECT_NEAR(i.dist(image(0, 0)), 5.0, 1e-12);
    EXPECT_NEAR(w.dist(world(0, 1)), 60.0, 1e-9);
    WorldOrImageCoords n;
    EXPECT_TRUE(n.isNull());
    w.setNull();
    EXPECT_TRUE(w.isNull());
    // setNull() clears the position but keeps its kind.
    EXPECT_TRUE(w.isWcs());
}

}  // namespace
