// Searches over a table that keeps its column values give what reading the
// cells of a plain table gives, for cells of every kind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogs/AstroQuery.h"
#include "catalogs/ColumnCache.h"
#include "catalogs/QueryResult.h"
#include "platform/ErrorRecord.h"
#include "platform/StringArray.h"

namespace {

// Checks that searches over a QueryResult, which keeps column values, agree with searches over a
// plain TabTable built from the same text. The table pairs each awkward cell with each other one,
// and run() puts the same query to either table and collects status, row ids and error for
// comparison. A separate test checks the 8-byte text keys against strcmp, of which only the sign
// of the result counts.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(ColumnCache, TextKeysOrderAsStrcmp) {
    const char* texts[] = {"", "a", "ab", "abcdefgh", "abcdefghi", "abcdefgz", "b", "\x7f",
                           "\x80", "\xff\xff", "Qa", "Qz", "Qzz", "Q", "10", "9", " 1"};
    for (const char* a : texts)
        for (const char* b : texts) {
            // Different keys must order as strcmp does, with bytes above 0x7f sorting last. Equal
            // keys promise only that the first 8 bytes agree, as with "abcdefgh" and "abcdefghi",
            // so a tie still needs the full texts.
            uint64_t ka = ColumnCache::textKey(a), kb = ColumnCache::textKey(b);
            SCOPED_TRACE(std::string(a) + " / " + b);
            if (ka != kb)
                EXPECT_EQ(ka < kb ? -1 : 1, sign(strcmp(a, b)));
            else
                EXPECT_EQ(strncmp(a, b, 8), 0);
        }
}

// Cells of every kind in the searched columns: numbers, empty, texts,
// NaN and infinities, numbers with text behind, long texts sharing their
// first 8 bytes.
const char* const cells[] = {"12.5", "", "abc", "nan", "NaN", "-nan", "inf", "-inf", "1e3",
                             " 7", "7x", "13", "Qm", "Qa", "Qz", "Qzz", "Qabcdefgh",
                             "Qabcdefgz", "Qabcdefg", "-0", "14.0999", "0x10"};

std::string table() {
    std::string text = "cells\nid\tmag\tname\n--\t---\t----\n";
    // The 22 cells give 22 * 22 = 484 rows. The id tells the pair: R0 has "12.5" in both columns,
    // R1 has "12.5" and an empty name, and R22 starts the next magnitude cell.
    int n = 0;
    for (const char* a : cells)
        for (const char* b : cells)
            text += "R" + std::to_string(n++) + "\t" + a + "\t" + b + "\n";
    return text;
}

struct Found {
    int status;
    std::vector<std::string> ids;
    std::string error;
};

Found run(const AstroQuery& q, const TabTable& t) {
    QueryResult r;
    Found f;
    int more;
    // Clears the message of the previous search, since the error text is part of what is compared.
    clear_error();
    f.status = r.query(q, t, nullptr, more);
    f.error = last_error() ? last_error() : "";
    for (int i = 0; i < r.numRows(); i++) {
        char* id = nullptr;
        r.get(i, 0, id);
        f.ids.push_back(id);
    }
    return f;
}

TEST(ColumnCache, SearchesMatchTheCellsRead) {
    const std::string text = table();
    QueryResult kept(text.c_str());
    TabTable plain(text.c_str());
    ASSERT_EQ(kept.status(), 0);
    struct Range {
        const char *lo, *hi;
    } ranges[] = {{"12", "14"}, {nullptr, "13"}, {"-inf", nullptr}, {"Qa", "Qz"}, {"Qa", nullptr},
                  {"Qabcdefg", "Qabcdefgh"}, {"", "b"}, {"7", "abc"}, {"nan", "nan"},
                  {"1e3", "1e3"}};
    // The bounds of 1e300 stand in for an open end but still leave the infinite cells outside.
    const double mags[][2] = {{12, 14}, {-1e300, 13}, {13, 1e300}, {0, 20}};
    // The first pass may fill the kept values and the second finds them there; both have to agree
    // with the plain table.
    for (int pass = 0; pass < 2; pass++) {  // values read, then kept
        for (auto m : mags) {
            AstroQuery q;
            q.mag(m[0], m[1]);
            Found a = run(q, kept), b = run(q, plain);
            SCOPED_TRACE("mag " + std::to_string(m[0]) + " " + std::to_string(m[1]));
            EXPECT_EQ(a.ids, b.ids);
            EXPECT_EQ(a.error, b.error);
        }
        for (const Range& r : ranges)
            for (const char* col : {"mag", "name"}) {
                AstroQuery q;
                const char* cols[] = {col};
                // The arrays are fresh copies for each query and are handed over by the last
                // argument of 1. A null array means no bound on that side.
                q.condition(1, copyArray(1, cols), r.lo ? copyArray(1, &r.lo) : nullptr,
                            r.hi ? copyArray(1, &r.hi) : nullptr, 1);
                if (r.lo && !strcmp(r.lo, "7")) q.mag(0, 100);  // condition after magnitude
                Found a = run(q, kept), b = run(q, plain);
                SCOPED_TRACE(std::string(col) + " " + (r.lo ? r.lo : "-") + " " +
                             (r.hi ? r.hi : "-"));
                EXPECT_EQ(a.status, b.status);
                EXPECT_EQ(a.ids, b.ids);
                EXPECT_EQ(a.error, b.error);
            }
    }
}

}  // namespace
