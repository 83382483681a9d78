// CatalogInfoEntry: values, columns, copying, lists and the writer.
#include <gtest/gtest.h>

#include <cstring>
#include <iomanip>
#include <set>
#include <sstream>
#include <string>

#include "ConfigTestUtil.h"

namespace {

using K = CatalogInfoEntry;

// Sets every text value to "<keyword> value".
void fillTexts(CatalogInfoEntry& e) {
    // Casting the index works because the keys are numbered from 0 up to NUM_KEY_STRINGS, so a key
    // added before that end marker is filled here too.
    for (int i = 0; i < K::NUM_KEY_STRINGS; i++) {
        K::KeyStrings key = static_cast<K::KeyStrings>(i);
        // The joined string is a temporary that dies at the end of this statement, so the entry
        // must copy the text, not keep the pointer.
        e.setVal_(key, (std::string(K::keyword(key)) + " value").c_str());
    }
}

// Null, not an empty string, stands for an unset text. The column getters return effective values:
// id, ra and dec fall back to 0, 1 and 2, while x and y have no fallback and read -1.
TEST(CatalogInfoEntry, DefaultsAreUnsetTextsAndNoColumns) {
    CatalogInfoEntry e;
    for (int i = 0; i < K::NUM_KEY_STRINGS; i++)
        EXPECT_EQ(e.getVal_(static_cast<K::KeyStrings>(i)), nullptr) << i;
    EXPECT_EQ(e.id_col(), 0);
    EXPECT_EQ(e.ra_col(), 1);
    EXPECT_EQ(e.dec_col(), 2);
    EXPECT_EQ(e.x_col(), -1);
    EXPECT_EQ(e.y_col(), -1);
    EXPECT_EQ(e.is_tcs(), 0);
    EXPECT_EQ(e.equinox(), 2000.0);
    EXPECT_EQ(e.link(), nullptr);
    EXPECT_EQ(e.next(), nullptr);
    // World coordinates count as present because the fallback columns 1 and 2 are both usable.
    // Pixel coordinates do not, since x and y are -1.
    EXPECT_EQ(e.isWcs(), 1);
    EXPECT_EQ(e.isPix(), 0);
}

TEST(CatalogInfoEntry, EachKeywordReadsAndWritesItsOwnValue) {
    // Whatever order the keywords are listed in, the reader must store the
    // value of a keyword's line in that keyword's own text value, and the
    // writer must write it under the same keyword.
    std::set<std::string> seen;
    for (int i = 0; i < K::NUM_KEY_STRINGS; i++) {
        K::KeyStrings key = static_cast<K::KeyStrings>(i);
        std::string keyword = K::keyword(key);
        SCOPED_TRACE(keyword);
        EXPECT_FALSE(keyword.empty());
        // insert() reports false in second when the keyword is already in the set. Two keys with
        // one keyword would make the reader unable to tell their lines apart.
        EXPECT_TRUE(seen.insert(keyword).second) << "keyword used twice";
        CatalogInfoEntry e;
        // The final 0 selects configuration mode. With 1, header-update mode, keywords such as url
        // would be ignored and this check would fail.
        CatalogInfo::set_entry_value(&e, keyword.c_str(), "v", 0);
        // All values are looked at, not just the one set, so a keyword wired to a neighbour's slot
        // fails twice: its own value is null and the other holds "v".
        for (int j = 0; j < K::NUM_KEY_STRINGS; j++)
            EXPECT_STREQ(e.getVal_(static_cast<K::KeyStrings>(j)), i == j ? "v" : nullptr) << j;
        std::ostringstream os;
        os << e;
        // Comparing the whole output also shows that the untouched columns, equinox and is_tcs add
        // no lines.
        EXPECT_EQ(os.str(), keyword + ": v\n");
    }
}

TEST(CatalogInfoEntry, NamedSettersStoreCopiesAndEmptyUnsets) {
    using Setter = void (CatalogInfoEntry::*)(const char*);
    using Getter = const char* (CatalogInfoEntry::*)() const;
    // Setter and getter are overloads of one name, so the types of the set and get members are
    // what select the right overload in the table below.
    struct Case {
        K::KeyStrings key;
        Setter set;
        Getter get;
    } cases[] = {
        {K::SERV_TYPE, &K::servType, &K::servType},
        {K::LONG_NAME, &K::longName, &K::longName},
        {K::SHORT_NAME, &K::shortName, &K::shortName},
        {K::URL, &K::url, &K::url},
        {K::BACKUP1, &K::backup1, &K::backup1},
        {K::BACKUP2, &K::backup2, &K::backup2},
        {K::SYMBOL, &K::symbol, &K::symbol},
        {K::SEARCH_COLS, &K::searchCols, &K::searchCols},
        {K::SORT_COLS, &K::sortCols, &K::sortCols},
        {K::SORT_ORDER, &K::sortOrder, &K::sortOrder},
        {K::SHOW_COLS, &K::showCols, &K::showCols},
        {K::COPYRIGHT, &K::copyright, &K::copyright},
        {K::HELP, &K::help, &K::help},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(K::keyword(c.key));
        CatalogInfoEntry e;
        // A writable array is used instead of a literal, because the test changes it after the
        // setter has returned.
        char buf[] = "some text";
        (e.*c.set)(buf);
        buf[0] = 'X';
        EXPECT_STREQ((e.*c.get)(), "some text");
        // This compares addresses, not text: the named getter and getVal_ must return the same
        // stored string.
        EXPECT_EQ((e.*c.get)(), e.getVal_(c.key));
        (e.*c.set)("");
        EXPECT_EQ((e.*c.get)(), nullptr);
        (e.*c.set)("again");
        (e.*c.set)(nullptr);
        // The value was set to "again" just before, so this null shows that a null argument clears
        // a text and is not merely ignored.
        EXPECT_EQ((e.*c.get)(), nullptr);
    }
}

TEST(CatalogInfoEntry, EffectiveColumns) {
    // NO_COL means "not given" and lets a fallback apply, while an explicit -1 means "there is no
    // such column". With ra at NO_COL the getter gives 1; with ra at -1 it gives -1.
    const int N = K::NO_COL;
    // The first five numbers are set, the rest expected. Fallbacks are hidden in pairs: a given x
    // hides ra's and a given y hides dec's. With only x = 3, ra reads -1 but dec still reads 2, so
    // wcs is 0, and pix is 0 because y is missing. Given values are not hidden: 7, 8, 3, 4 sets
    // both flags. Column 0 is a valid column.
    struct Case {
        int id, ra, dec, x, y;
        int eid, era, edec, ex, ey, wcs, pix;
    } cases[] = {
        {N, N, N, N, N, 0, 1, 2, -1, -1, 1, 0},
        {4, 5, 6, N, N, 4, 5, 6, -1, -1, 1, 0},
        {N, N, N, 3, 4, 0, -1, -1, 3, 4, 0, 1},
        {N, 7, 8, 3, 4, 0, 7, 8, 3, 4, 1, 1},
        {N, -1, N, N, N, 0, -1, 2, -1, -1, 0, 0},
        {N, N, N, 3, N, 0, -1, 2, 3, -1, 0, 0},
        {N, N, N, N, 4, 0, 1, -1, -1, 4, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.ra << " " << c.dec << " " << c.x
                                        << " " << c.y);
        // All five columns are set before any is read, since what ra_col() and dec_col() return
        // also depends on x and y.
        CatalogInfoEntry e;
        e.id_col(c.id);
        e.ra_col(c.ra);
        e.dec_col(c.dec);
        e.x_col(c.x);
        e.y_col(c.y);
        EXPECT_EQ(e.id_col(), c.eid);
        EXPECT_EQ(e.ra_col(), c.era);
        EXPECT_EQ(e.dec_col(), c.edec);
        EXPECT_EQ(e.x_col(), c.ex);
        EXPECT_EQ(e.y_col(), c.ey);
        EXPECT_EQ(e.isWcs(), c.wcs);
        EXPECT_EQ(e.isPix(), c.pix);
    }
}

TEST(CatalogInfoEntry, CheckNamesFirstMissingValue) {
    // The names are tested in the order long_name, short_name, url, and the first gap decides the
    // message. With all three missing, only long_name is reported; null means that nothing is
    // missing.
    struct Case {
        const char *longName, *shortName, *url, *message;
    } cases[] = {
        {"L", "S", "U", nullptr},
        {nullptr, "S", "U", "missing long_name"},
        {nullptr, nullptr, nullptr, "missing long_name"},
        {"L", nullptr, nullptr, "missing short_name"},
        {"L", "S", nullptr, "missing url"},
    };
    for (const Case& c : cases) {
        CatalogInfoEntry e;
        e.longName(c.longName);
        e.shortName(c.shortName);
        e.url(c.url);
        // Both sides go through text() because either message can be null, and the comparison is
        // meant to be by content.
        EXPECT_EQ(text(e.check()), text(c.message));
    }
    CatalogInfoEntry noType;
    noType.longName("L");
    noType.shortName("S");
    noType.url("U");
    EXPECT_EQ(noType.check(), nullptr);  // serv_type is not required here
}

TEST(CatalogInfoEntry, CopyDuplicatesValuesWithoutLinks) {
    CatalogInfoEntry src;
    fillTexts(src);
    // One text is left unset so that the copy is also checked for keeping null as null.
    src.help(nullptr);
    src.id_col(3);
    src.ra_col(4);
    src.dec_col(5);
    src.x_col(6);
    src.y_col(7);
    src.is_tcs(1);
    src.equinox(1950.0);
    // Nothing here deletes the two new entries: src owns whatever is handed to link() and next().
    src.link(new CatalogInfoEntry);
    src.next(new CatalogInfoEntry);

    CatalogInfoEntry copy(src);
    // The written form covers texts, columns, equinox and is_tcs in one comparison; the links are
    // not part of it and are checked separately below.
    EXPECT_EQ(written(copy), written(src));
    // The loop stops before HELP, which is null in both entries: the pointer inequality inside
    // would fail on two nulls.
    for (int i = 0; i < K::HELP; i++) {
        K::KeyStrings key = static_cast<K::KeyStrings>(i);
        EXPECT_STREQ(copy.getVal_(key), src.getVal_(key));
        EXPECT_NE(copy.getVal_(key), src.getVal_(key));  // a copy, not shared
    }
    EXPECT_EQ(copy.help(), nullptr);
    EXPECT_EQ(copy.id_col(), 3);
    EXPECT_EQ(copy.x_col(), 6);
    EXPECT_EQ(copy.y_col(), 7);
    EXPECT_EQ(copy.is_tcs(), 1);
    EXPECT_EQ(copy.equinox(), 1950.0);
    // If the copy took over the links, both destructors would delete the same entries.
    EXPECT_EQ(copy.link(), nullptr);
    EXPECT_EQ(copy.next(), nullptr);
}

TEST(CatalogInfoEntry, AssignmentReplacesValuesAndKeepsLinks) {
    CatalogInfoEntry src;
    src.servType("catalog");
    src.longName("New Name");
    src.ra_col(9);
    src.equinox(1950.0);
    src.is_tcs(1);

    CatalogInfoEntry target;
    // The target starts with every text set, so a value that assignment fails to clear shows up as
    // an extra line in the comparison below.
    fillTexts(target);
    target.id_col(4);
    CatalogInfoEntry* child = new CatalogInfoEntry;
    CatalogInfoEntry* sibling = new CatalogInfoEntry;
    target.link(child);
    target.next(sibling);

    target = src;
    EXPECT_EQ(written(target), written(src));
    EXPECT_STREQ(target.longName(), "New Name");
    EXPECT_NE(target.longName(), src.longName());
    EXPECT_EQ(target.help(), nullptr);  // the old values are gone
    EXPECT_EQ(target.id_col(), 0);      // not given in the source
    EXPECT_EQ(target.ra_col(), 9);
    // Links belong to the place in the tree, not to the values, so assignment can update an entry
    // inside a list without losing its children or the entries after it.
    EXPECT_EQ(target.link(), child);
    EXPECT_EQ(target.next(), sibling);

    CatalogInfoEntry& same = target;
    // Self-assignment must not free the old texts before copying them, or the name would be lost
    // or read from freed memory.
    target = same;
    EXPECT_STREQ(target.longName(), "New Name");
}

// A list of entries named "L<i>"/"S<i>".
EntryPtr makeList(int n) {
    EntryPtr head;
    // Keeping the tail makes building a list linear and links entries directly, without the name
    // comparison of append(). This matters for the million entries used below. head owns the
    // chain, last only points into it, and n = 0 gives a null list.
    CatalogInfoEntry* last = nullptr;
    for (int i = 0; i < n; i++) {
        CatalogInfoEntry* e = new CatalogInfoEntry;
        e->longName(("L" + std::to_string(i)).c_str());
        e->shortName(("S" + std::to_string(i)).c_str());
        if (last)
            last->next(e);
        else
            head.reset(e);
        last = e;
    }
    return head;
}

TEST(CatalogInfoEntry, AppendRefusesRepeatedNames) {
    // One equal name, long or short, is enough for a refusal: "L1"/"S9" clashes with the second
    // entry through its long name alone. Case counts, so "l1"/"s1" is accepted, and null names
    // clash with nothing.
    struct Case {
        const char *longName, *shortName;
        bool linked;
    } cases[] = {
        {"L9", "S9", true},   {"L1", "S9", false}, {"L9", "S0", false},
        {"l1", "s1", true},   {"L1", "S1", false}, {nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.longName) + "/" + text(c.shortName));
        EntryPtr list = makeList(3);
        CatalogInfoEntry* e = new CatalogInfoEntry;
        e->longName(c.longName);
        e->shortName(c.shortName);
        // The result is 0 whether or not the entry was linked, so a caller has to look at the list
        // to know who owns the entry.
        EXPECT_EQ(list->append(e), 0);
        if (c.linked) {
            EXPECT_EQ(list->next()->next()->next(), e);
        } else {
            EXPECT_EQ(longNames(list.get()), (std::vector<std::string>{"L0", "L1", "L2"}));
            delete e;  // not linked: still the caller's
        }
    }
    EntryPtr list = makeList(2);
    // Linking an entry to itself would make a cycle, and walking or destroying the list would not
    // end properly.
    EXPECT_EQ(list->append(list.get()), 0);  // an entry never links to itself
    EXPECT_EQ(list->append(nullptr), 0);
    EXPECT_EQ(longNames(list.get()), (std::vector<std::string>{"L0", "L1"}));
}

TEST(CatalogInfoEntry, DestroyingALongListDoesNotRecurse) {
    // A destructor that deleted next() recursively would need one stack frame per entry, and a
    // million of them would be likely to overflow the stack.
    const int n = 1000000;
    EntryPtr list = makeList(n);
    int count = 0;
    for (CatalogInfoEntry* e = list.get(); e; e = e->next()) count++;
    EXPECT_EQ(count, n);
    list.reset();
}

TEST(CatalogInfoEntry, DestroyingDeepTreeDoesNotRecurse) {
    // Each level gets a child and a sibling, and the loop descends through the child. That makes 1
    // + 2 * 200000 = 400001 entries, so a destructor that loops over next() but recurses through
    // link() would still go 200000 calls deep.
    const int depth = 200000;
    EntryPtr top(new CatalogInfoEntry);
    CatalogInfoEntry* e = top.get();
    for (int i = 0; i < depth; i++) {
        e->link(new CatalogInfoEntry);
        e->next(new CatalogInfoEntry);
        e = e->link();
    }
    int levels = 0;
    // Counting starts below top, so the number of levels equals depth exactly.
    for (CatalogInfoEntry* p = top->link(); p; p = p->link()) levels++;
    EXPECT_EQ(levels, depth);
    top.reset();
}

// --- The writer ---

TEST(CatalogInfoEntryWriter, FourNamesGiveFourLines) {
    // The values are set in the reverse of the expected order, which shows that the writer's order
    // is fixed and does not follow the calls.
    CatalogInfoEntry e;
    e.url("http://host:8080/x?a=1");
    e.shortName("gsc");
    e.longName("Guide Stars");
    e.servType("catalog");
    EXPECT_EQ(written(e),
              "serv_type: catalog\n"
              "long_name: Guide Stars\n"
              "short_name: gsc\n"
              "url: http://host:8080/x?a=1\n");
}

TEST(CatalogInfoEntryWriter, EveryItemInOrder) {
    CatalogInfoEntry e;
    fillTexts(e);
    e.equinox(1950.0);
    e.id_col(1);
    e.ra_col(2);
    e.dec_col(3);
    e.x_col(4);
    e.y_col(5);
    e.is_tcs(1);
    // The linked entry adds no line to the expected text: the writer has no keyword for links.
    e.link(new CatalogInfoEntry);
    EXPECT_EQ(written(e),
              "serv_type: serv_type value\n"
              "long_name: long_name value\n"
              "short_name: short_name value\n"
              "url: url value\n"
              "backup1: backup1 value\n"
              "backup2: backup2 value\n"
              "symbol: symbol value\n"
              "search_cols: search_cols value\n"
              "sort_cols: sort_cols value\n"
              "sort_order: sort_order value\n"
              "show_cols: show_cols value\n"
              "copyright: copyright value\n"
              "help: help value\n"
              "equinox: 1950\n"
              "id_col: 1\n"
              "ra_col: 2\n"
              "dec_col: 3\n"
              "x_col: 4\n"
              "y_col: 5\n"
              "is_tcs: 1\n");
}

TEST(CatalogInfoEntryWriter, DefaultsAndNegativeColumnsAreNotWritten) {
    const int N = K::NO_COL;
    // Each column is compared with its own fallback, 0 for id, 1 for ra and 2 for dec, and left
    // out when equal. So 7, 1, 5 writes id and dec but not ra, while 2, 1 writes both ra and dec.
    // All zeros drop only id_col. Negative values are not written at all.
    struct Case {
        int id, ra, dec, x, y;
        const char* expected;
    } cases[] = {
        {N, N, N, N, N, ""},
        {0, 1, 2, N, N, ""},
        {-1, -1, -1, -1, -1, ""},
        {0, 0, 0, 0, 0, "ra_col: 0\ndec_col: 0\nx_col: 0\ny_col: 0\n"},
        {7, 1, 5, N, N, "id_col: 7\ndec_col: 5\n"},
        {N, 2, 1, N, N, "ra_col: 2\ndec_col: 1\n"},
    };
    for (const Case& c : cases) {
        CatalogInfoEntry e;
        e.id_col(c.id);
        e.ra_col(c.ra);
        e.dec_col(c.dec);
        e.x_col(c.x);
        e.y_col(c.y);
        EXPECT_EQ(written(e), c.expected) << c.id << " " << c.ra << " " << c.dec;
    }
}

TEST(CatalogInfoEntryWriter, EquinoxInDefaultFloatingForm) {
    // The default format keeps six significant digits and drops trailing zeros, so 1950.123456789
    // becomes 1950.12 and 1950.0 becomes 1950. The default 2000 gives no line.
    struct Case {
        double equinox;
        const char* expected;
    } cases[] = {
        {2000.0, ""},
        {1950.0, "equinox: 1950\n"},
        {2000.5, "equinox: 2000.5\n"},
        {1950.123456789, "equinox: 1950.12\n"},
    };
    for (const Case& c : cases) {
        CatalogInfoEntry e;
        e.equinox(c.equinox);
        std::ostringstream os;
        os << std::fixed << std::setprecision(2);  // the caller's format does not apply
        // If the stream's own settings were used, 1950 would come out as 1950.00 here.
        os << e;
        EXPECT_EQ(os.str(), c.expected);
    }
}

TEST(CatalogInfoEntryWriter, WrittenEntryReadsBack) {
    CatalogInfoEntry e;
    fillTexts(e);
    // Quotes, parentheses and, in the URL below, further colons and percent signs must pass
    // through writer and reader unchanged.
    e.searchCols("mag \"Brightest (min)\" \"Faintest (max)\"");
    e.url("http://host:80/cgi?%ra%dec&r=%r1,%r2");
    // 1950.5 fits in six significant digits, so it survives the text form exactly and can be
    // compared with ==.
    e.equinox(1950.5);
    e.id_col(3);
    e.ra_col(4);
    e.dec_col(5);
    e.x_col(6);
    e.y_col(7);
    e.is_tcs(1);
    EntryPtr back = parseConfig(written(e));
    ASSERT_NE(back, nullptr) << last_error();
    EXPECT_EQ(written(*back), written(e));
    for (int i = 0; i < K::NUM_KEY_STRINGS; i++) {
        K::KeyStrings key = static_cast<K::KeyStrings>(i);
        EXPECT_STREQ(back->getVal_(key), e.getVal_(key));
    }
    EXPECT_EQ(back->equinox(), 1950.5);
    EXPECT_EQ(back->id_col(), 3);
    EXPECT_EQ(back->ra_col(), 4);
    EXPECT_EQ(back->dec_col(), 5);
    EXPECT_EQ(back->x_col(), 6);
    EXPECT_EQ(back->y_col(), 7);
    EXPECT_EQ(back->is_tcs(), 1);
    EXPECT_EQ(back->next(), nullptr);
}

TEST(CatalogInfoEntryWriter, DefaultColumnsReadBackAsNotGiven) {
    CatalogInfoEntry e;
    e.servType("catalog");
    e.longName("L");
    e.shortName("S");
    e.url("U");
    // 1 equals the fallback for ra, so no line is written and the reader leaves the column as not
    // given, although the getter still returns 1.
    e.ra_col(1);
    e.x_col(-1);
    e.equinox(1950.1234567);
    EntryPtr back = parseConfig(written(e));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ra_col(), 1);
    EXPECT_EQ(back->x_col(), -1);
    EXPECT_EQ(back->equinox(), 1950.12);
    // Not given any more: giving x_col alone now hides the world columns.
    back->x_col(2);
    // Had the reader stored 1 as a given value, it would stay visible next to x_col, as 7 does in
    // EffectiveColumns.
    EXPECT_EQ(back->ra_col(), -1);
}

}  // namespace
