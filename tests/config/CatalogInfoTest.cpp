// CatalogInfo: logical lines, the configuration reader, keyword rules and
// header-update mode.
#include <gtest/gtest.h>

#include <cstring>
#include <streambuf>

#include "ConfigTestUtil.h"

namespace {

const char* const OK_ENTRY =
    "serv_type: catalog\n"
    "long_name: L\n"
    "short_name: S\n"
    "url: U\n";

// The logical lines that CatalogInfo::getline reads from text.
std::vector<std::string> logicalLines(const std::string& text, int size = 100) {
    std::istringstream is(text);
    // The size passed to getline includes the terminating null, so 100 leaves room for 99
    // characters in a joined line.
    std::vector<char> buf(size);
    std::vector<std::string> lines;
    while (CatalogInfo::getline(is, buf.data(), size)) lines.push_back(buf.data());
    return lines;
}

TEST(CatalogInfoGetline, JoinsContinuedLines) {
    using Lines = std::vector<std::string>;
    // A backslash joins only when a newline follows it: "b\" at the very end of the text keeps its
    // backslash. Joining may repeat, and an empty line ends it, so "a\", "", "b" gives "a" and
    // "b". A last line without a newline still counts.
    struct Case {
        const char* text;
        Lines lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\\\nb\nc\n", {"ab", "c"}},
        {"long_name: Guide \\\nStar \\\nCatalog\n", {"long_name: Guide Star Catalog"}},
        {"a\\\n\\\nb\n", {"ab"}},
        {"a\\\n\nb\n", {"a", "b"}},
        {"\n\\\nx\n", {"", "x"}},
        {"a\nb\\\n", {"a"}},  // the last line continues into nothing: lost
        {"a\nb\\", {"a", "b\\"}},
        {"a\nb", {"a", "b"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(logicalLines(c.text), c.lines) << c.text;
}

TEST(CatalogInfoGetline, LineLongerThanBufferFailsBeforeTheEnd) {
    std::istringstream is("abcd\nabcde\nlater\n");
    // Five bytes hold four characters and the null: "abcd" just fits, "abcde" does not.
    char buf[5];
    ASSERT_TRUE(CatalogInfo::getline(is, buf, sizeof buf));
    EXPECT_STREQ(buf, "abcd");
    EXPECT_FALSE(CatalogInfo::getline(is, buf, sizeof buf));
    // The end-of-file flag is how a caller tells a line that is too long from the normal end of
    // input, since getline returns false for both.
    EXPECT_FALSE(is.eof());

    // The limit applies to the joined line. "ab" and "cdef" would each fit, but together they need
    // six characters.
    std::istringstream cont("ab\\\ncdef\n");
    EXPECT_FALSE(CatalogInfo::getline(cont, buf, sizeof buf));
    EXPECT_FALSE(cont.eof());
}

// --- Messages of the reader ---

TEST(CatalogInfoLoad, BadTextsReportTheLine) {
    const std::string pre = "error in catalog config file: test.cfg: line ";
    // The value alone is one character longer than the longest line that LongestLineThatFits
    // reads, so any line holding it is too long.
    const std::string longValue(20480, 'x');
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "no entries in config file: test.cfg"},
        {"# only\n\n# comments\n\n", "no entries in config file: test.cfg"},
        {"long_name: L\nserv_type: catalog\n", pre + "1: missing 'serv_type:' keyword"},
        {"# c\n\nurl: U\n", pre + "3: missing 'serv_type:' keyword"},
        {"serv_type: catalog\n   \n", pre + "2: missing ':'"},
        {"serv_type: catalog\n\r\n", pre + "2: missing ':'"},
        {" # not a comment\n", pre + "1: missing ':'"},
        {"\tserv_type catalog\n", pre + "1: missing ':'"},
        {std::string(OK_ENTRY) + "\n" + OK_ENTRY + "no colon\n", pre + "10: missing ':'"},
        {"serv_type: catalog\nlong_name: L\nshort_name: S\n\n# c\nsymbol: x\n\n# c\n" +
             std::string(OK_ENTRY),
         pre + "9: missing url"},
        {"serv_type: catalog\nlong_name: L\nshort_name: S\n\n# end\n", pre + "5: missing url"},
        {std::string(OK_ENTRY) + "serv_type: catalog\nshort_name: S2\nurl: U2\n",
         pre + "7: missing long_name"},
        {"serv_type: catalog\nlong_name: L\nurl: U\nhelp: h\n", pre + "4: missing short_name"},
        {"serv_type: catalog\nlong_name: L\nshort_name: S\nurl: \n", pre + "4: missing url"},
        // A continued line counts once.
        {"serv_type: cat\\\nalog\nlong_name: L\\\n2\nno colon\n", pre + "3: missing ':'"},
        // The continuation of the last line is missing: that line is lost.
        {"serv_type: catalog\nlong_name: L\nshort_name: S\nurl: U\\\n", pre + "3: missing url"},
        {std::string(OK_ENTRY) + "help: " + longValue + "\n" + OK_ENTRY, pre + "5: line too long"},
        {std::string(OK_ENTRY) + "help: a\\\n" + longValue + "\n", pre + "5: line too long"},
        {std::string(OK_ENTRY) + "help: " + longValue, pre + "5: line too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        // Clearing first keeps a message left by the previous case from satisfying the comparison.
        clear_error();
        EXPECT_EQ(parseConfig(c.text), nullptr);
        EXPECT_EQ(last_error(), c.message);
    }
}

TEST(CatalogInfoLoad, LongestLineThatFits) {
    // "help: " takes 6 of the 20479 characters, leaving 20473 for the value. The newline is not
    // counted.
    std::string value(20479 - strlen("help: "), 'y');
    EntryPtr e = parseConfig(std::string(OK_ENTRY) + "help: " + value + "\n");
    ASSERT_NE(e, nullptr) << last_error();
    EXPECT_EQ(text(e->help()), value);
}

TEST(CatalogInfoLoad, NameOfTheSourceInMessages) {
    // The second argument replaces the name test.cfg in messages; the text still comes from the
    // first.
    EXPECT_EQ(parseConfig("x\n", "internal"), nullptr);
    EXPECT_STREQ(last_error(), "error in catalog config file: internal: line 1: missing ':'");
}

TEST(CatalogInfoLoad, CfgErrorFormat) {
    // The function stores the message and returns 1, so a caller can report and fail in one step.
    // The last argument is empty here and adds nothing to the text.
    EXPECT_EQ(CatalogInfo::cfg_error("f.cfg", 12, "missing url", ""), 1);
    EXPECT_STREQ(last_error(), "error in catalog config file: f.cfg: line 12: missing url");
    // A configuration error is not a system error, so its code is 0.
    EXPECT_EQ(last_error_code(), 0);
}

// A stream buffer that gives some text and then fails with an I/O error.
class FailingBuf : public std::streambuf {
public:
    // The get area points into text_, not into the parameter, so the characters stay valid as long
    // as the buffer object. A copied object would still point into the original's string.
    explicit FailingBuf(std::string text) : text_(std::move(text)) {
        setg(&text_[0], &text_[0], &text_[0] + text_.size());
    }

protected:
    // The stream calls this once the stored text has been used up. With its default settings
    // istream catches the exception and sets badbit, not eofbit, which is what separates a device
    // error from the end of the text.
    int_type underflow() override { throw std::ios_base::failure("device error"); }

private:
    std::string text_;
};

TEST(CatalogInfoLoad, ReadErrorIsNotTheEnd) {
    FailingBuf buf(OK_ENTRY);
    std::istream is(&buf);
    // The text holds a complete entry, yet nothing is returned: after a read error the reader
    // can't know whether more entries would have followed.
    EXPECT_EQ(CatalogInfo::load(is, "dev.cfg"), nullptr);
    EXPECT_STREQ(last_error(), "error reading config file: dev.cfg");

    std::istringstream failed(OK_ENTRY);
    // A stream that has already failed gives no lines, so without a check of its state this would
    // look like a file with no entries.
    failed.setstate(std::ios::failbit);
    EXPECT_EQ(CatalogInfo::load(failed, "failed.cfg"), nullptr);
    EXPECT_STREQ(last_error(), "error reading config file: failed.cfg");

    CatalogInfoEntry e;
    std::istringstream failedHeader("id_col: 4\n---\n");
    failedHeader.setstate(std::ios::failbit);
    CatalogInfo::updateConfigEntry(failedHeader, &e);
    // A header stream that can't be read leaves the entry as it was, so id_col still shows its
    // fallback 0 and not 4.
    EXPECT_EQ(e.id_col(), 0);
}

// --- What the reader keeps ---

TEST(CatalogInfoLoad, EntriesBeginAtServType) {
    // A serv_type line is what ends one entry and starts the next. The blank lines inside the
    // second entry don't split it.
    EntryPtr list = parseConfig(
        "# two entries, no blank line between them\n"
        "serv_type: catalog\nlong_name: First\nshort_name: one\nurl: U1\n"
        "serv_type: namesvr\nlong_name: Second\n\n\nshort_name: two\nurl: U2\n");
    ASSERT_NE(list, nullptr) << last_error();
    EXPECT_EQ(longNames(list.get()), (std::vector<std::string>{"First", "Second"}));
    EXPECT_STREQ(list->next()->servType(), "namesvr");
    EXPECT_STREQ(list->next()->shortName(), "two");
}

TEST(CatalogInfoLoad, RepeatedNamesAreDropped) {
    // The first entry with a name wins. The second is dropped because short name "a" is taken, the
    // third because long name "A" is taken, and the last repeats both names of D. The URLs U1 and
    // U4 show which ones were kept.
    EntryPtr list = parseConfig(
        "serv_type: catalog\nlong_name: A\nshort_name: a\nurl: U1\n"
        "serv_type: catalog\nlong_name: B\nshort_name: a\nurl: U2\n"
        "serv_type: catalog\nlong_name: A\nshort_name: c\nurl: U3\n"
        "serv_type: catalog\nlong_name: D\nshort_name: d\nurl: U4\n"
        "serv_type: catalog\nlong_name: D\nshort_name: d\nurl: U5\n");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(longNames(list.get()), (std::vector<std::string>{"A", "D"}));
    EXPECT_STREQ(list->url(), "U1");
    EXPECT_STREQ(list->next()->url(), "U4");
}

TEST(CatalogInfoLoad, ValuesAreStrippedAndKeepTheirColons) {
    // Blanks and tabs are stripped around both keyword and value, and only the first colon
    // separates them, so the port and query in the URL survive.
    EntryPtr e = parseConfig(
        "serv_type  :  catalog  \n"
        "long_name:Guide Stars\t\n"
        "short_name\t: gsc\n"
        "url :   http://host:8080/cgi-bin/q?a=b:c  \n");
    ASSERT_NE(e, nullptr) << last_error();
    EXPECT_STREQ(e->servType(), "catalog");
    EXPECT_STREQ(e->longName(), "Guide Stars");
    EXPECT_STREQ(e->shortName(), "gsc");
    EXPECT_STREQ(e->url(), "http://host:8080/cgi-bin/q?a=b:c");
}

TEST(CatalogInfoLoad, KeywordValues) {
    struct Case {
        const char* lines;
        std::string expected;  // the entry as written, after OK_ENTRY's lines
    } cases[] = {
        {"symbol: first\nsymbol: second\n", "symbol: first\n"},
        {"url: V2\n", ""},  // replaces U: checked below
        {"copyright: c1\ncopyright: c2\nhelp: h1\nhelp: h2\n", "copyright: c2\nhelp: h2\n"},
        {"copyright: c1\ncopyright:\n", ""},
        {"sort_cols: mag\nsort_cols: ra\nsort_order: decreasing\n",
         "sort_cols: mag\nsort_order: decreasing\n"},
        {"search_cols:\nsearch_cols: mag a b\n", "search_cols: mag a b\n"},
        {"backup1: B1\nbackup2: B2\nshow_cols: a b\n",
         "backup1: B1\nbackup2: B2\nshow_cols: a b\n"},
        {"ra_col: -99\n", ""},
        {"ra_col: 3 deg\ndec_col:4\n", "ra_col: 3\ndec_col: 4\n"},
        {"id_col: abc\nid_col: 99999999999\n", ""},
        {"id_col: 2\nid_col: x\n", "id_col: 2\n"},
        {"x_col: 3\ny_col: 4\n", "x_col: 3\ny_col: 4\n"},
        {"is_tcs: 1\n", "is_tcs: 1\n"},
        {"is_tcs: yes\n", ""},
        {"is_tcs: 1\nis_tcs: 0\n", ""},
        {"equinox: 1950\n", "equinox: 1950\n"},
        {"equinox: J2000\n", ""},
        {"equinox: B1950\n", ""},
        {"equinox: nan\nequinox: inf\n", ""},
        {"equinox: 1950 B\n", "equinox: 1950\n"},
        {"Symbol: upper case\nunknown: ignored\nlong name: no\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        EntryPtr e = parseConfig(std::string(OK_ENTRY) + c.lines);
        ASSERT_NE(e, nullptr) << last_error();
        std::string names = "serv_type: catalog\nlong_name: L\nshort_name: S\n";
        // The row that repeats url expects V2 in place of U. It is checked here because url comes
        // before all the expected lines.
        std::string url = std::string("url: ") + (strstr(c.lines, "url:") ? "V2" : "U") + "\n";
        // Values equal to their defaults are not written, so an ignored line shows up as an absent
        // one.
        EXPECT_EQ(written(*e), names + url + c.expected);
    }
}

TEST(CatalogInfoLoad, ColumnMeanings) {
    // An explicit -1 is kept and switches off the fallback, so the entry has no world coordinates,
    // whereas leaving ra_col out would give 1.
    EntryPtr noRa = parseConfig(std::string(OK_ENTRY) + "ra_col: -1\n");
    ASSERT_NE(noRa, nullptr);
    EXPECT_EQ(noRa->ra_col(), -1);
    EXPECT_EQ(noRa->isWcs(), 0);

    EntryPtr pix = parseConfig(std::string(OK_ENTRY) + "x_col: 3\ny_col: 4\n");
    ASSERT_NE(pix, nullptr);
    // Giving both x and y hides the fallbacks of ra and dec, which makes this a pixel-only
    // catalog.
    EXPECT_EQ(pix->ra_col(), -1);
    EXPECT_EQ(pix->dec_col(), -1);
    EXPECT_EQ(pix->isWcs(), 0);
    EXPECT_EQ(pix->isPix(), 1);

    EntryPtr eq = parseConfig(std::string(OK_ENTRY) + "equinox: 1950\n");
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->equinox(), 1950.0);
    // "J2000" doesn't start with a number, so it is ignored and the result 2000 is just the
    // default. "B1950" would give 2000 as well.
    EntryPtr j = parseConfig(std::string(OK_ENTRY) + "equinox: J2000\n");
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->equinox(), 2000.0);
}

TEST(CatalogInfoLoad, EmptyServTypeIsNoKind) {
    // The keyword alone starts an entry even without a value. The completeness check asks for the
    // names and the url but not for serv_type, so the load succeeds.
    EntryPtr e = parseConfig("serv_type:\nlong_name: L\nshort_name: S\nurl: U\n");
    ASSERT_NE(e, nullptr) << last_error();
    EXPECT_EQ(e->servType(), nullptr);
}

// --- Keyword rules ---

TEST(CatalogInfoSetEntryValue, RulesByKeywordAndMode) {
    struct Case {
        const char* keyword;
        int updateFlag;
        const char* expected;  // after "old" was stored first, then "new"
    } cases[] = {
        {"serv_type", 0, "new"},   {"serv_type", 1, "old"},   {"long_name", 0, "new"},
        {"long_name", 1, "old"},   {"short_name", 0, "new"},  {"short_name", 1, "old"},
        {"url", 0, "new"},         {"url", 1, "old"},         {"backup1", 0, "new"},
        {"backup1", 1, "old"},     {"backup2", 0, "new"},     {"backup2", 1, "old"},
        {"symbol", 0, "old"},      {"symbol", 1, "old"},      {"search_cols", 0, "old"},
        {"search_cols", 1, "old"}, {"sort_cols", 0, "old"},   {"sort_cols", 1, "old"},
        {"sort_order", 0, "old"},  {"sort_order", 1, "old"},  {"show_cols", 0, "old"},
        {"show_cols", 1, "old"},   {"copyright", 0, "new"},   {"copyright", 1, "new"},
        {"help", 0, "new"},        {"help", 1, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keyword << " " << c.updateFlag);
        CatalogInfoEntry e;
        // The first value is stored in configuration mode in each case, so only the second call
        // depends on the flag.
        EXPECT_EQ(CatalogInfo::set_entry_value(&e, c.keyword, "old", 0), 0);
        // The result is 0 even when the new value is refused, so it doesn't tell whether anything
        // was stored.
        EXPECT_EQ(CatalogInfo::set_entry_value(&e, c.keyword, "new", c.updateFlag), 0);
        std::string line = std::string(c.keyword) + ": " + c.expected + "\n";
        EXPECT_EQ(written(e), line);
    }
}

TEST(CatalogInfoSetEntryValue, DisplayHintsFromHeaderWhenUnset) {
    // This is the other half of the rule for display hints: a header may fill one that the
    // configuration left out. Each keyword gets a new entry, so the output is exactly one line.
    for (const char* keyword : {"symbol", "search_cols", "sort_cols", "sort_order", "show_cols"}) {
        CatalogInfoEntry e;
        CatalogInfo::set_entry_value(&e, keyword, "from header", 1);
        EXPECT_EQ(written(e), std::string(keyword) + ": from header\n");
    }
}

TEST(CatalogInfoSetEntryValue, NumbersInBothModes) {
    for (int flag : {0, 1}) {
        CatalogInfoEntry e;
        CatalogInfo::set_entry_value(&e, "id_col", "5", flag);
        CatalogInfo::set_entry_value(&e, "ra_col", " 6", flag);
        CatalogInfo::set_entry_value(&e, "dec_col", "7x", flag);
        CatalogInfo::set_entry_value(&e, "x_col", "8", flag);
        CatalogInfo::set_entry_value(&e, "y_col", "9", flag);
        // -99 leaves the earlier value alone, so y_col is still 9 in the output. Above, " 6" and
        // "7x" show that leading blanks and trailing text don't stop a number from being read.
        CatalogInfo::set_entry_value(&e, "y_col", "-99", flag);
        CatalogInfo::set_entry_value(&e, "is_tcs", "1", flag);
        CatalogInfo::set_entry_value(&e, "equinox", "1975.5", flag);
        EXPECT_EQ(written(e),
                  "equinox: 1975.5\nid_col: 5\nra_col: 6\ndec_col: 7\nx_col: 8\ny_col: 9\n"
                  "is_tcs: 1\n")
            << flag;
    }
    // A null entry or a null value is accepted and does nothing; the result is 0 as for any other
    // call.
    EXPECT_EQ(CatalogInfo::set_entry_value(nullptr, "id_col", "1", 0), 0);
    CatalogInfoEntry e;
    EXPECT_EQ(CatalogInfo::set_entry_value(&e, "id_col", nullptr, 0), 0);
    EXPECT_EQ(e.id_col(), 0);
}

// --- Header-update mode ---

// An entry as the configuration gave it.
EntryPtr configured(const char* extra = "") {
    EntryPtr e = parseConfig(std::string(OK_ENTRY) + extra);
    // This can't be an ASSERT, because those return without a value and work only in functions
    // returning void. After a failure here the caller goes on with a null pointer.
    EXPECT_NE(e, nullptr) << last_error();
    return e;
}

TEST(CatalogInfoUpdate, HeaderAboveTheDashesOnly) {
    // The same header is applied twice: its symbol is used when the configuration gave none and
    // ignored when it gave one.
    struct Case {
        const char* config;
        const char* expectedSymbol;
    } cases[] = {{"", "from header"}, {"symbol: configured\n", "configured"}};
    for (const Case& c : cases) {
        EntryPtr e = configured(c.config);
        // The header's long_name must be ignored, and the line of column names has no colon and is
        // skipped. The line of dashes ends the header, so ra_col: 7 belongs to the data and
        // ra_col() stays at 1.
        std::istringstream is(
            "long_name: Header Name\n"
            "symbol: from header\n"
            "id_col: 3\n"
            "id\tra\tdec\n"
            "--\t--\t---\n"
            "ra_col: 7\n");
        CatalogInfo::updateConfigEntry(is, e.get());
        EXPECT_STREQ(e->longName(), "L");
        EXPECT_STREQ(e->symbol(), c.expectedSymbol);
        EXPECT_EQ(e->id_col(), 3);
        EXPECT_EQ(e->ra_col(), 1);
        std::string rest;
        std::getline(is, rest);
        EXPECT_EQ(rest, "ra_col: 7");  // the dashes were consumed, nothing after them
    }
}

TEST(CatalogInfoUpdate, IdentityCannotChange) {
    EntryPtr e = configured("backup1: B1\n");
    // The first six lines are refused, including backup2, which the configuration never set: a
    // header can't add identity values any more than it can replace them. The rest is accepted and
    // appears in the writer's order, not the header's.
    std::istringstream is(
        "serv_type: local\nlong_name: X\nshort_name: Y\nurl: Z\nbackup1: W\nbackup2: V\n"
        "copyright: header copyright\nhelp: header help\nequinox: 1950\nis_tcs: 1\n"
        "sort_order: increasing\n---\n");
    CatalogInfo::updateConfigEntry(is, e.get());
    EXPECT_EQ(written(*e),
              std::string(OK_ENTRY) +
                  "backup1: B1\nsort_order: increasing\ncopyright: header copyright\n"
                  "help: header help\nequinox: 1950\nis_tcs: 1\n");
}

TEST(CatalogInfoUpdate, UnusableLinesAreSkipped) {
    // 3000 characters would fit in a configuration line but are too many for a header line, where
    // the limit is lower.
    const std::string longLine(3000, 'z');
    // Where the configuration reader would stop with an error, the header reader skips the line
    // and goes on. A line that is too long is dropped with its continuation, so the id_col: 9
    // joined to it is lost and ra_col: 5 after it is used. One dash is enough to end the header,
    // and so is the end of the text. "ra_col: 3" counts without a newline, but with a trailing
    // backslash and newline it is lost and ra stays 1.
    struct Case {
        std::string header;
        int idCol, raCol;
    } cases[] = {
        {"# comment: id_col: 5\n\nno colon here\nid_col: 4\n---\n", 4, 1},
        {"id_col: bad\nra_col: 5\n-\n", 0, 5},
        {"help: " + longLine + "\nid_col: 4\n---\n", 4, 1},
        {longLine + "\nra_col: 6\n---\n", 0, 6},
        {"help: " + longLine + "\\\nid_col: 9\nra_col: 5\n---\n", 0, 5},
        {"help: x\\\n" + longLine + "\nid_col: 8\n", 8, 1},
        {"id_col: 2\nra_col: 3", 2, 3},
        {"id_col: 2\nra_col: 3\\\n", 2, 1},
        {"", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.substr(0, 60));
        EntryPtr e = configured();
        std::istringstream is(c.header);
        clear_error();
        CatalogInfo::updateConfigEntry(is, e.get());
        EXPECT_EQ(e->id_col(), c.idCol);
        EXPECT_EQ(e->ra_col(), c.raCol);
        // help is null in all the cases because each help line is too long, which shows that no
        // shortened value is stored.
        EXPECT_EQ(e->help(), nullptr);
        EXPECT_STREQ(last_error(), "");  // nothing is reported
    }
}

TEST(CatalogInfoUpdate, NullEntryReadsNothing) {
    std::istringstream is("id_col: 3\n---\n");
    CatalogInfo::updateConfigEntry(is, nullptr);
    // The position is still 0, so not even one line was consumed and the caller can still read the
    // stream from its start.
    EXPECT_EQ(is.tellg(), 0);
}

}  // namespace
