// The bundled Yale Bright Star Catalogue (data/bsc.tab) and its names in the
// local name server (data/names.tab), read through the bundled configuration.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "BundledConfig.h"
#include "RootConfig.h"
#include "catalogs/AstroCatalog.h"
#include "catalogs/AstroQuery.h"
#include "platform/ErrorRecord.h"

namespace {

// The catalog gives ra in steps of 0.0001 h (5.4 arcseconds of ra) from a
// source rounded to 1 arcsecond: a place is right to about half a step.
const double kArcsecPrecision = 3.0;

class BundledStars : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(config_.load(bundledConfigText()), 0) << last_error(); }

    // The catalog called name, open; fails the test when it does not open.
    std::unique_ptr<AstroCatalog> open(const char* name) {
        std::unique_ptr<AstroCatalog> cat(AstroCatalog::open(name));
        EXPECT_TRUE(cat) << name << ": " << last_error();
        return cat;
    }

    RootConfig config_;
};

// The rows of cat whose column col lies in [lo, hi], into result; returns
// their number, or -1 after a failed search.
int rowsBetween(AstroCatalog& cat, const char* col, const char* lo, const char* hi,
                QueryResult& result) {
    char* c = const_cast<char*>(col);
    char* l = const_cast<char*>(lo);
    char* h = const_cast<char*>(hi);
    int nrows = 0;
    if (cat.CatalogSearch(0, nullptr, 1, &c, &l, &h, 0, nullptr, nrows, result) != 0) return -1;
    return nrows;
}

std::string text(const QueryResult& r, int row, const char* col) {
    char* value = nullptr;
    return r.get(row, col, value) == 0 && value ? value : "";
}

TEST_F(BundledStars, CatalogHoldsTheStarsToMagnitude6_5) {
    std::unique_ptr<AstroCatalog> bsc = open("bsc");
    ASSERT_TRUE(bsc);
    QueryResult rows;
    EXPECT_EQ(rowsBetween(*bsc, "mag", "-2", "6.5", rows), 8404);
    EXPECT_EQ(rowsBetween(*bsc, "mag", "6.501", "99", rows), 0);
    EXPECT_STREQ(bsc->copyright(), "Yale Bright Star Catalogue, 5th revised edition, as shipped by xplanet");
    for (const char* col : {"names", "hd", "sao"}) EXPECT_TRUE(bsc->hasCol(col)) << col;

    ASSERT_EQ(bsc->getObject("HR 2061", 0, nullptr, rows), 0) << last_error();
    ASSERT_EQ(rows.numRows(), 1);
    EXPECT_EQ(text(rows, 0, "names"), "Betelgeuse, alpha Ori, alf Ori, 58 Ori");
    EXPECT_EQ(text(rows, 0, "hd"), "39801");
    EXPECT_EQ(text(rows, 0, "sao"), "113271");
}

// Names, Flamsteed designations, HR, HD and SAO numbers against the stars'
// J2000 places as modern catalogs give them (degrees).
TEST_F(BundledStars, NamesAndNumbersResolveToTheStar) {
    struct Star {
        double ra, dec;
        std::set<std::string> names;
    };
    const Star stars[] = {
        {88.792939, 7.407064,
         {"Betelgeuse", "alpha Ori", "alf Ori", "58 Ori", "HR 2061", "HR2061", "HD 39801",
          "HD39801", "SAO 113271", "SAO113271"}},
        {101.287155, -16.716116, {"Sirius", "alf CMa", "HR 2491", "HD 48915", "SAO 151881"}},
        {37.954561, 89.264109, {"Polaris", "alpha UMi", "alf UMi", "HR 424", "HD 8890", "SAO 308"}},
        {279.234735, 38.783689, {"Vega", "alf Lyr", "3 Lyr", "HR 7001", "HD172167"}},
        {117.323563, -24.859786, {"xi Pup", "ksi Pup", "HR 3045"}},
    };
    for (const Star& star : stars) {
        WorldCoords expected(star.ra, star.dec);
        for (const std::string& name : star.names) {
            WorldOrImageCoords pos;
            ASSERT_EQ(AstroCatalog::nameToWorldCoords(name.c_str(), pos, "names"), 0)
                << name << ": " << last_error();
            EXPECT_LT(expected.dist(pos.wc()) * 60.0, kArcsecPrecision) << name << " (arcseconds)";
        }
    }
}

// Every row of the names table, by name: "catalog object". A name given
// twice fails the test.
std::map<std::string, std::string> namedObjects(AstroCatalog& names) {
    QueryResult rows;
    int n = rowsBetween(names, "name", "", "~", rows);
    EXPECT_GT(n, 0) << last_error();
    std::map<std::string, std::string> objects;
    for (int row = 0; row < n; row++) {
        std::string name = text(rows, row, "name");
        std::string object = text(rows, row, "catalog") + " " + text(rows, row, "object");
        EXPECT_TRUE(objects.emplace(name, object).second) << name << " twice";
    }
    return objects;
}

// A designation or number that the source gives to several components of a
// double star names the brightest; a name that the old bright star table
// has too stays with its row there.
TEST_F(BundledStars, ANameNamesOneObject) {
    const std::pair<const char*, const char*> names[] = {
        {"alpha Gem", "bsc HR 2891"},   {"66 Gem", "bsc HR 2891"},
        {"HR 2890", "bsc HR 2890"},     {"53 UMa", "bsc HR 4375"},
        {"SAO 62484", "bsc HR 4375"},   {"SAO 138917", "bsc HR 4825"},
        {"theta1 Ori", "bsc HR 1895"},  {"41 Ori", "bsc HR 1895"},
        {"61 Cyg", "bsc HR 8085"},      {"58 Ori", "bsc HR 2061"},
        {"alpha1 Cen", "bsc HR 5459"},  {"alf2 Cen", "bsc HR 5460"},
        {"alpha Cen", "stars Rigil Kentaurus"},
        {"Sirius", "stars Sirius"},     {"alpha CMa", "stars Sirius"},
        {"alf CMa", "bsc HR 2491"},     {"M42", "messier M42"},
    };
    std::unique_ptr<AstroCatalog> ns = open("names");
    ASSERT_TRUE(ns);
    std::map<std::string, std::string> objects = namedObjects(*ns);
    for (const auto& n : names) EXPECT_EQ(objects[n.first], n.second) << n.first;

    QueryResult r;
    ASSERT_EQ(ns->getObject("HR 1894", 0, nullptr, r), 0) << last_error();
    EXPECT_EQ(r.numRows(), 0) << "a star fainter than 6.5 has no name";
}

TEST_F(BundledStars, EveryNumberNamedAndTheOlderNamesKept) {
    std::unique_ptr<AstroCatalog> ns = open("names");
    std::unique_ptr<AstroCatalog> bsc = open("bsc");
    ASSERT_TRUE(ns && bsc);
    std::map<std::string, std::string> objects = namedObjects(*ns);
    int older = 0;
    for (const auto& o : objects) older += o.second.compare(0, 4, "bsc ") != 0;
    EXPECT_EQ(older, 561) << "the Messier and bright star names stay, with 31 common names";

    QueryResult stars;
    int nstars = rowsBetween(*bsc, "mag", "-2", "99", stars);
    ASSERT_GT(nstars, 0) << last_error();
    for (int row = 0; row < nstars; row++) {
        const std::pair<std::string, std::string> numbers[] = {
            {"HR", text(stars, row, "id").substr(3)},
            {"HD", text(stars, row, "hd")},
            {"SAO", text(stars, row, "sao")}};
        for (const auto& number : numbers) {
            if (number.second.empty()) continue;
            EXPECT_EQ(objects.count(number.first + " " + number.second), 1u)
                << number.first << " " << number.second;
            EXPECT_EQ(objects.count(number.first + number.second), 1u)
                << number.first << number.second;
        }
    }
}

// The objects of the README's examples, and a search of the new catalog
// around one of its stars.
TEST_F(BundledStars, ReadmeExamplesStillWork) {
    struct Object {
        const char* name;
        double ra, dec;
    };
    const Object objects[] = {{"M42", 83.85, -5.45}, {"M31", 10.684708, 41.268750},
                              {"Sirius", 101.287155, -16.716116}, {"NGC 1976", 83.85, -5.45}};
    for (const Object& o : objects) {
        WorldOrImageCoords pos;
        ASSERT_EQ(AstroCatalog::nameToWorldCoords(o.name, pos, "names"), 0) << o.name << ": " << last_error();
        EXPECT_LT(WorldCoords(o.ra, o.dec).dist(pos.wc()), 1.0) << o.name << " (arcminutes)";
    }

    WorldOrImageCoords center;
    ASSERT_EQ(AstroCatalog::nameToWorldCoords("Betelgeuse", center, "names"), 0) << last_error();
    std::unique_ptr<AstroCatalog> bsc = open("bsc");
    ASSERT_TRUE(bsc);
    AstroQuery q;
    q.pos(center);
    q.radius(0, 180);
    char* mag[] = {const_cast<char*>("mag")};
    q.sort(1, mag);
    QueryResult r;
    ASSERT_GT(bsc->query(q, nullptr, r), 1) << last_error();
    EXPECT_EQ(text(r, 0, "id"), "HR 2061");
    EXPECT_EQ(text(r, 1, "id"), "HR 2124") << "mu Ori, 172 arcminutes away";
}

}  // namespace
