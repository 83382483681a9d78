// Radius searches over a table whose positions are kept (through the cone
// index) give what the full scan of a plain table gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "catalogs/AstroQuery.h"
#include "catalogs/QueryResult.h"
#include "config/CatalogInfoEntry.h"

namespace {

// Rows all over the sky, crowded near both poles and along the 0h/24h
// seam, some with bad or missing position cells.
std::string skyTable(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1), mag(5, 20);
    std::string text = "sky\nid\tra\tdec\tmag\n--\t--\t---\t---\n";
    char line[128];
    for (int i = 0; i < n; i++) {
        double ra = 360.0 * u(rng), dec = std::asin(2 * u(rng) - 1) * 180 / M_PI;
        switch (i % 5) {
            case 1: dec = 90.0 - 2.0 * u(rng) * u(rng); break;
            case 2: dec = -90.0 + 2.0 * u(rng) * u(rng); break;
            case 3: ra = std::fmod(360.0 + 2.0 * (u(rng) - 0.5), 360.0); break;
        }
        if (i % 997 == 11)
            snprintf(line, sizeof line, "S%d\tnone\t%+.6f\t%.2f\n", i, dec, mag(rng));
        else if (i % 991 == 13)
            snprintf(line, sizeof line, "S%d\t%.6f\t\t%.2f\n", i, ra, mag(rng));
        else
            snprintf(line, sizeof line, "S%d\t%.*f\t%+.*f\t%.2f\n", i, 4 + i % 5, ra,
                     4 + i % 4, dec, mag(rng));
        text += line;
    }
    return text;
}

struct Found {
    int status, more;
    std::vector<std::string> ids;
};

Found run(const AstroQuery& q, const TabTable& table) {
    QueryResult r;
    Found f;
    f.more = -1;
    f.status = r.query(q, table, nullptr, f.more);
    for (int i = 0; i < r.numRows(); i++) {
        char* id = nullptr;
        r.get(i, 0, id);
        f.ids.push_back(id ? id : "");
    }
    return f;
}

void expectSame(const AstroQuery& q, const TabTable& kept, const TabTable& plain,
                const std::string& what) {
    Found a = run(q, kept), b = run(q, plain);
    SCOPED_TRACE(what);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.more, b.more);
    EXPECT_EQ(a.ids, b.ids);
}

TEST(ConeIndex, RandomConesMatchTheFullScan) {
    const std::string text = skyTable(40000, 5);
    QueryResult kept(text.c_str());
    TabTable plain(text.c_str());
    ASSERT_EQ(kept.status(), 0);
    {
        // First a search that can't use the index (a magnitude range
        // too): most rows are left with only their declination read when
        // the index is made.
        AstroQuery q;
        q.pos(WorldOrImageCoords(WorldCoords(40.0, 10.0)));
        q.radius(600);
        q.mag(0, 100);
        expectSame(q, kept, plain, "stopping early");
    }
    struct Centre {
        double ra, dec;
    };
    std::vector<Centre> centres = {{0, 90},     {123, 90},   {0, -90},     {300, -89.99},
                                   {0, 0},      {359.999, 0}, {0.001, 45}, {359.99, -60},
                                   {180, 89.5}, {90, -89.5}};
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 40; i++)
        centres.push_back({360 * u(rng), std::asin(2 * u(rng) - 1) * 180 / M_PI});
    const double radii[] = {1.0 / 60, 0.5, 3, 10, 60, 300, 1800};  // arcminutes
    char* magCol[] = {const_cast<char*>("mag")};
    int k = 0;
    for (const Centre& c : centres)
        for (double r : radii) {
            AstroQuery q;
            q.pos(WorldOrImageCoords(WorldCoords(c.ra, c.dec)));
            q.radius(r);
            std::string what = std::to_string(c.ra) + " " + std::to_string(c.dec) + " r " +
                               std::to_string(r);
            switch (k++ % 4) {
                case 1: q.maxRows(7); break;  // limits that cut large cones
                case 2: q.radius(r / 3, r); break;
                case 3: q.sort(1, magCol); q.maxRows(25); break;
            }
            expectSame(q, kept, plain, what);
        }
}

// Enough rows for the positions and the index to be made in parts on
// several threads: the parts' seams change nothing.
TEST(ConeIndex, TablesIndexedInPartsMatchTheFullScan) {
    const std::string text = skyTable(400000, 3);
    QueryResult kept(text.c_str());
    TabTable plain(text.c_str());
    ASSERT_EQ(kept.status(), 0);
    struct Cone {
        double ra, dec, radius;
        int maxRows;
    };
    // The first cone keeps the positions, the second makes the index.
    const Cone cones[] = {{10, 20, 10, 0},    {10, 20, 10, 0},      {0, 90, 60, 0},
                          {359.99, 0, 30, 0}, {0.01, -89.9, 300, 0}, {200, 5, 1800, 40},
                          {75, -30, 1, 0},    {300, 60, 600, 3}};
    for (const Cone& c : cones) {
        AstroQuery q;
        q.pos(WorldOrImageCoords(WorldCoords(c.ra, c.dec)));
        q.radius(c.radius);
        if (c.maxRows) q.maxRows(c.maxRows);
        expectSame(q, kept, plain,
                   std::to_string(c.ra) + " " + std::to_string(c.dec) + " r " +
                       std::to_string(c.radius));
    }
}

TEST(ConeIndex, SortedOrCutTablesMatchTheFullScan) {
    const std::string text = skyTable(20000, 8);
    QueryResult kept(text.c_str());
    AstroQuery q;
    q.pos(WorldOrImageCoords(WorldCoords(0.2, 89.0)));
    q.radius(150);
    ASSERT_GT(run(q, kept).ids.size(), 50u);  // the index made
    char* magCol[] = {const_cast<char*>("mag")};
    ASSERT_EQ(kept.sort(1, magCol, 1), 0);
    {
        std::ostringstream rows;
        ASSERT_EQ(kept.printRows(rows), 0);
        TabTable plain(kept.numCols(), kept.colNames(), rows.str().c_str());
        expectSame(q, kept, plain, "sorted");
    }
    QueryResult unsorted(text.c_str());
    ASSERT_GT(run(q, unsorted).ids.size(), 50u);
    unsorted.numRows(9000);
    std::ostringstream rows;
    ASSERT_EQ(unsorted.printRows(rows), 0);
    TabTable plain(unsorted.numCols(), unsorted.colNames(), rows.str().c_str());
    expectSame(q, unsorted, plain, "cut");
}

}  // namespace
