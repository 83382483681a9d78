// The handle check of the C interface for objects whose status is not 0:
// a catalog that could not be made whole and a result whose table could
// not be made. Such handles fail without a new message and leave
// the caller's variables alone; acClose and acrDelete still release them.
// (acOpen never hands out such a catalog, and the searches only make
// results of status 0, so only C++ code can make these handles.)
#include <gtest/gtest.h>

#include <string>

#include "capi/Handles.h"
#include "capi/astrocat.h"
#include "catalogs/AstroCatalog.h"
#include "catalogs/QueryResult.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"

namespace {

// A catalog whose construction failed, as a subclass reports it.
class FailedCatalog : public AstroCatalog {
public:
    explicit FailedCatalog(CatalogInfoEntry* e) : AstroCatalog(e) { status_ = 1; }
};

const char* const BEFORE = "the error before";

TEST(CapiHandleStatus, CatalogWithStatusFailsEveryCheckWithoutNewMessage) {
    CatalogInfoEntry entry;
    entry.servType("catalog");
    entry.shortName("failed");
    entry.url("http://127.0.0.1:1/never?%ra%dec");
    AcHandle h = handleOf(new FailedCatalog(&entry));
    error(BEFORE);

    EXPECT_EQ(acMore(h), 1);
    EXPECT_EQ(acNumCols(h), 1);
    EXPECT_EQ(acColIndex(h, "ra"), 1);
    EXPECT_EQ(acColName(h, 0), nullptr);
    EXPECT_EQ(acColNames(h), nullptr);
    int numCols = -7, nrows = -7;
    const char* const* names = nullptr;
    EXPECT_EQ(acGetDescription(h, &numCols, &names), 1);
    AcResult result = nullptr;
    const char* cols[] = {"mag"};
    EXPECT_EQ(acGetObject(h, "x", 0, nullptr, &result), 1);
    EXPECT_EQ(acGetArea(h, 0, nullptr, 10, 20, 11, 21, 0, 0, 0, nullptr, &nrows, &result), 1);
    EXPECT_EQ(acCircularSearch(h, 0, nullptr, 10, 20, 0, 5, 0, 0, 0, nullptr, &nrows, &result),
              1);
    EXPECT_EQ(acSearchClosestStar(h, 0, nullptr, 10, 20, 0, 0, &result), 1);
    EXPECT_EQ(acCatalogSearch(h, 0, nullptr, 1, cols, cols, cols, 0, nullptr, &nrows, &result),
              1);
    EXPECT_EQ(acGetImage(h, 10, 20, 1, 1), nullptr);
    EXPECT_EQ(numCols, -7);
    EXPECT_EQ(nrows, -7);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(result, nullptr);
    EXPECT_STREQ(last_error(), BEFORE);
    acClose(h);
}

TEST(CapiHandleStatus, ResultWithStatusFailsEveryCheckWithoutNewMessage) {
    const char* names[] = {"a", nullptr};
    auto* table = new QueryResult(2, names, "1\t2\n");
    ASSERT_NE(table->status(), 0);
    AcResult r = handleOf(table);
    error(BEFORE);

    EXPECT_EQ(acrNumRows(r), 1);
    EXPECT_EQ(acrNumCols(r), 1);
    EXPECT_EQ(acrColIndex(r, "a"), 1);
    EXPECT_EQ(acrColNames(r), nullptr);
    const char* text = "kept";
    int i = -7;
    double d = -7;
    AcWorldPos pos{{1, 2, 3, 4}, {5, 6, 7, 8}};
    EXPECT_EQ(acrGetString(r, 0, 0, &text), 1);
    EXPECT_EQ(acrGetNInt(r, 0, "a", &i), 1);
    EXPECT_EQ(acrGetDouble(r, 0, 0, &d), 1);
    EXPECT_EQ(acrGetWC(r, 0, &pos), 1);
    EXPECT_STREQ(text, "kept");
    EXPECT_EQ(i, -7);
    EXPECT_EQ(d, -7);
    EXPECT_EQ(pos.ra.hours, 1);
    EXPECT_STREQ(last_error(), BEFORE);
    // Released all the same: the leak check of the sanitizer build sees it.
    acrDelete(r);
    EXPECT_STREQ(last_error(), BEFORE);
}

}  // namespace
