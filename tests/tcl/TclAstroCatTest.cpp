// The astrocat subcommand table, the row-list builder against Tcl's own
// append style, and getQueryResult, in a real interpreter.
#include <gtest/gtest.h>
#include <tcl.h>

#include <cstring>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogs/QueryResult.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "tcl/TclAstroCat.h"
#include "tcl/TclListBuilder.h"

// Tests the astrocat subcommand table as static data and by running the command it drives,
// TclListBuilder against text made by Tcl's append calls, and the reading of row lists into a
// QueryResult. The table tests need no interpreter; the others use InterpTest, whose suite setup
// creates one and runs Cat_Init before the library is called. The quoting tests go through
// checkBuilder, which compares the built, appended and reparsed forms of the same rows. These
// helpers share the interpreter's single result, so an object taken from it needs a reference of
// its own before the next call that replaces the result.
extern "C" int Cat_Init(Tcl_Interp* interp);

namespace {

// The subcommands that scripts use, in no particular order.
const char* const vocabulary[] = {
    "authorize",  "check",      "checkrow",   "close",      "copyright",  "dec_col",
    "entry",      "feedback",   "getcol",     "getidpos",   "getimage",   "getpreview",
    "hascol",     "headings",   "help",       "id_col",     "info",       "is_tcs",
    "ispix",      "iswcs",      "load",       "longname",   "more",       "open",
    "plot",       "query",      "querypos",   "ra_col",     "reload",     "remove",
    "root",       "save",       "searchcols", "servtype",   "shortname",  "showcols",
    "sortcols",   "sortorder",  "symbol",     "url",        "x_col",      "y_col",
};

// A strict less-than between neighbours proves the order and also rules out duplicates, since
// strcmp gives 0 for equal names. A name that is the beginning of another sorts first, as "check"
// before "checkrow".
TEST(SubcommandTable, SortedByStrcmp) {
    for (int i = 1; i < TclAstroCat::numSubcmds_; i++)
        EXPECT_LT(strcmp(TclAstroCat::subcmds_[i - 1].name, TclAstroCat::subcmds_[i].name), 0)
            << TclAstroCat::subcmds_[i - 1].name << " before " << TclAstroCat::subcmds_[i].name;
}

// Comparing sets makes the order of the vocabulary irrelevant and fails on a missing name as well
// as on an extra one. A set would hide a name listed twice; the strict order test above catches
// that.
TEST(SubcommandTable, HoldsEverySubcommandOnce) {
    std::set<std::string> names;
    for (int i = 0; i < TclAstroCat::numSubcmds_; i++) names.insert(TclAstroCat::subcmds_[i].name);
    EXPECT_EQ(names, std::set<std::string>(std::begin(vocabulary), std::end(vocabulary)));
}

// Each pair is compared once, since j starts behind i. Two rows with the same member pointer would
// send two subcommands to one method, which neither the name tests nor the bounds would show.
TEST(SubcommandTable, EachRowHasAMemberOfItsOwn) {
    for (int i = 0; i < TclAstroCat::numSubcmds_; i++)
        for (int j = i + 1; j < TclAstroCat::numSubcmds_; j++)
            EXPECT_FALSE(TclAstroCat::subcmds_[i].fptr == TclAstroCat::subcmds_[j].fptr)
                << TclAstroCat::subcmds_[i].name << " and " << TclAstroCat::subcmds_[j].name;
}

// The argument words of a usage text, counted: plain words are required,
// words inside ?...? groups (which may nest) optional; a group holding
// "..." may repeat.
struct ArgWords {
    int required = 0;
    int optional = 0;
    bool repeats = false;
    bool ordered = true;  // required words first, a repeating group last
};

ArgWords countArgWords(const char* args) {
    ArgWords words;
    std::istringstream in(args);
    std::string token;
    int depth = 0;
    while (in >> token) {
        // Reached with a token still in hand after a "..." word, so the repeating group was not
        // the last.
        if (words.repeats) words.ordered = false;
        size_t begin = token.find_first_not_of('?');
        // A token of question marks alone counts as opening marks, since begin moves to its end
        // and no trailing marks are left. A closing mark must therefore be attached to a word, or
        // the depth does not return to 0.
        if (begin == std::string::npos) begin = token.size();
        depth += int(begin);
        size_t end = token.find_last_not_of('?');
        end = end == std::string::npos || end < begin ? begin : end + 1;
        std::string word = token.substr(begin, end - begin);
        // rfind with position 0 tests for a prefix, so "..." is recognised and is counted neither
        // as required nor as optional.
        if (word.rfind("...", 0) == 0) {
            words.repeats = true;
        } else if (!word.empty() && depth > 0) {
            words.optional++;
        } else if (!word.empty()) {
            // Words are assigned from left to right, so a required word behind an optional one
            // would make the counts say nothing about which words may be left out.
            if (words.optional > 0) words.ordered = false;
            words.required++;
        }
        depth -= int(token.size() - end);
        // More marks closed than opened: "a?" ends at depth -1. The flag is kept even if a later
        // token brings the depth back to 0.
        if (depth < 0) words.ordered = false;
    }
    if (depth != 0) words.ordered = false;  // an unclosed group
    return words;
}

// Ties the usage text to the numbers the dispatch checks. Without repetition the optional words
// must fill the gap exactly: bounds 1 and 3 need one required and two optional words.
TEST(SubcommandTable, ArgumentWordsAgreeWithTheBounds) {
    for (int i = 0; i < TclAstroCat::numSubcmds_; i++) {
        const TclAstroCat::SubCmd& row = TclAstroCat::subcmds_[i];
        SCOPED_TRACE(row.name);
        // Must end the test here, because countArgWords builds a string from the pointer and that
        // is undefined for null.
        ASSERT_NE(row.args, nullptr);
        ArgWords words = countArgWords(row.args);
        EXPECT_TRUE(words.ordered) << row.args;
        EXPECT_EQ(words.required, row.min_args) << row.args;
        // A maximum of 99 or more is taken as open and needs a repeating group in the text. A
        // repeating group with a smaller maximum must at least leave room for each optional word
        // once.
        if (row.max_args >= 99)
            EXPECT_TRUE(words.repeats) << row.args;
        else if (words.repeats)
            EXPECT_GE(row.max_args, row.min_args + words.optional) << row.args;
        else
            EXPECT_EQ(words.optional, row.max_args - row.min_args) << row.args;
    }
}

// An interpreter with the Cat package loaded (which also sets up the stubs
// the library calls Tcl through).
class InterpTest : public ::testing::Test {
protected:
    // Runs once per suite, so the tests of a suite share one interpreter and whatever commands
    // they leave in it. cat_library is set before Cat_Init so that it already names the source
    // tree's library directory while the package starts.
    static void SetUpTestSuite() {
        interp_ = Tcl_CreateInterp();
        ASSERT_EQ(Tcl_Init(interp_), TCL_OK) << Tcl_GetStringResult(interp_);
        Tcl_SetVar(interp_, "cat_library", CAT_SOURCE_DIR "/library", TCL_GLOBAL_ONLY);
        ASSERT_EQ(Cat_Init(interp_), TCL_OK) << Tcl_GetStringResult(interp_);
    }
    static void TearDownTestSuite() {
        Tcl_DeleteInterp(interp_);
        // GetQueryResultTest inherits this pair of functions, so the same static pointer is filled
        // again with a new interpreter for that suite.
        interp_ = nullptr;
    }

    static Tcl_Interp* interp_;
};

Tcl_Interp* InterpTest::interp_ = nullptr;

using Rows = std::vector<std::vector<const char*>>;

// The text that Tcl's append style gives for rows.
std::string appendStyle(Tcl_Interp* interp, const Rows& rows) {
    // Tcl_AppendResult adds to whatever the result holds, so a leftover would become part of the
    // expected text.
    Tcl_ResetResult(interp);
    for (const auto& row : rows) {
        // The blank before the brace belongs to the expected text, also for the first row: the
        // cells a, "b c" and an empty one give " {a {b c} {}}". Tcl_AppendElement puts no
        // separator right after the opening brace. The cast gives the variable argument list a
        // terminator of pointer type.
        Tcl_AppendResult(interp, " {", (char*)nullptr);
        for (const char* cell : row) Tcl_AppendElement(interp, cell);
        Tcl_AppendResult(interp, "}", (char*)nullptr);
    }
    // Copied into a string first, since the reset releases the characters.
    std::string text = Tcl_GetStringResult(interp);
    Tcl_ResetResult(interp);
    return text;
}

// Builds rows with a TclListBuilder and checks its result: the text is
// Tcl's append style, and both its list form and the text parsed anew hold
// the cells.
void checkBuilder(Tcl_Interp* interp, const Rows& rows) {
    TclListBuilder builder;
    for (const auto& row : rows) {
        builder.beginRow();
        for (const char* cell : row) builder.add(cell);
        builder.endRow();
    }
    ASSERT_EQ(builder.setResult(interp), TCL_OK);
    Tcl_Obj* result = Tcl_GetObjResult(interp);
    // The reference keeps the built object alive, because appendStyle resets the interpreter's
    // result and would otherwise release it.
    Tcl_IncrRefCount(result);
    std::string want = appendStyle(interp, rows);
    EXPECT_EQ(Tcl_GetString(result), want);

    // Starts as a plain string, so the list calls below have to parse the text, whereas the built
    // object may answer from a list form it already has.
    Tcl_Obj* reparsed = Tcl_NewStringObj(want.c_str(), -1);
    Tcl_IncrRefCount(reparsed);
    for (Tcl_Obj* list : {result, reparsed}) {
        int n = -1;
        ASSERT_EQ(Tcl_ListObjLength(interp, list, &n), TCL_OK) << want;
        // The sizes are asserted before the loops because rows[r][c] is indexed with the counts
        // that Tcl reports.
        ASSERT_EQ(n, (int)rows.size()) << want;
        for (int r = 0; r < n; r++) {
            Tcl_Obj* row = nullptr;
            // Gives a borrowed pointer that stays valid while the list holds the element, so it is
            // not released here.
            Tcl_ListObjIndex(interp, list, r, &row);
            int ncells = -1;
            ASSERT_EQ(Tcl_ListObjLength(interp, row, &ncells), TCL_OK) << want;
            ASSERT_EQ(ncells, (int)rows[r].size()) << want;
            for (int c = 0; c < ncells; c++) {
                Tcl_Obj* cell = nullptr;
                Tcl_ListObjIndex(interp, row, c, &cell);
                EXPECT_STREQ(Tcl_GetString(cell), rows[r][c]) << want;
            }
        }
    }
    Tcl_DecrRefCount(reparsed);
    Tcl_DecrRefCount(result);
}

TEST_F(InterpTest, EveryRowIsReachedAndItsBoundsHold) {
    // A word count outside a row's bounds must stop at that row's own usage
    // message, which names the row's argument words: the dispatch found the
    // row and read its bounds.
    ASSERT_EQ(Tcl_Eval(interp_, "astrocat tbl"), TCL_OK) << Tcl_GetStringResult(interp_);
    for (int i = 0; i < TclAstroCat::numSubcmds_; i++) {
        const TclAstroCat::SubCmd& row = TclAstroCat::subcmds_[i];
        SCOPED_TRACE(row.name);
        // The blank before the argument words is left out when there are none, so the message then
        // ends right after the subcommand name.
        std::string usage = std::string("wrong # args: should be \"tbl ") + row.name +
                            (*row.args ? " " : "") + row.args + "\"";
        // Tries the counts just outside the bounds: a row with 1 and 3 is called with 0 and with 4
        // words. A row with minimum 0 and an open maximum has no wrong count and is not called.
        std::vector<int> counts;
        if (row.min_args > 0) counts.push_back(row.min_args - 1);
        if (row.max_args < 99) counts.push_back(row.max_args + 1);
        for (int count : counts) {
            std::string script = std::string("tbl ") + row.name;
            for (int k = 0; k < count; k++) script += " x";
            EXPECT_EQ(Tcl_Eval(interp_, script.c_str()), TCL_ERROR) << script;
            EXPECT_EQ(Tcl_GetStringResult(interp_), usage) << script;
        }
    }
    // Renaming to an empty name deletes the command. The interpreter lives on for the suite, and
    // the next test that needs it creates tbl anew.
    Tcl_Eval(interp_, "rename tbl {}");
}

TEST_F(InterpTest, AnUnknownSubcommandIsAnsweredWithEveryRowInTclsWording) {
    // Tcl's own lookup words the list of the table's names.
    std::string names;
    for (int i = 0; i < TclAstroCat::numSubcmds_; i++)
        names = names + " " + TclAstroCat::subcmds_[i].name;
    // The names go in as one braced list, with the blank before the first name doing no harm. The
    // error is wanted here, since its text holds the choices in Tcl's wording.
    ASSERT_EQ(Tcl_Eval(interp_, ("tcl::prefix match -exact {" + names + "} nosuch").c_str()),
              TCL_ERROR);
    std::string tclMessage = Tcl_GetStringResult(interp_);
    // Keeps "must be " as part of the text. If Tcl's message lacked it, substr would throw and the
    // test would fail.
    std::string choices = tclMessage.substr(tclMessage.find("must be "));

    ASSERT_EQ(Tcl_Eval(interp_, "astrocat tbl"), TCL_OK) << Tcl_GetStringResult(interp_);
    // "clo" begins a real name and "query2" extends one, so both show that a subcommand has to
    // match exactly. The braces around the word let the empty one arrive as an argument.
    for (const char* word : {"nosuch", "clo", "", "query2"}) {
        std::string script = std::string("tbl {") + word + "}";
        EXPECT_EQ(Tcl_Eval(interp_, script.c_str()), TCL_ERROR) << script;
        EXPECT_EQ(Tcl_GetStringResult(interp_),
                  std::string("unknown astrocat subcommand: \"") + word + "\": " + choices);
    }
    Tcl_Eval(interp_, "rename tbl {}");
}

TEST_F(InterpTest, BuilderTextIsTheAppendStyleAndItsListHoldsTheCells) {
    // Covers the characters that Tcl quotes in different ways: a hash in first and in second
    // place, unbalanced braces, a backslash at the end or before a line break, and bytes that are
    // not valid UTF-8. The case {{}} is one row without cells, not a list without rows.
    const Rows cases[] = {
        {{"a", "b c", ""}},
        {{"#hash", "#second"}, {"x"}},
        {{"{open", "close}", "back\\", "quote\"", "$dollar", "[cmd]", ";"}},
        {{"tab\there", "line\nbreak", " lead", "trail ", "back\\\nslash", "a\\"}},
        {{}},
        {{""}, {"", ""}},
        {{"single"}},
        {{"\xe9t\xe9", "{a b}"}},
    };
    for (const Rows& rows : cases) checkBuilder(interp_, rows);
}

TEST_F(InterpTest, BuilderTextsAroundTheShortLength) {
    // Texts copied in one pass and longer ones, plain and with blanks (the
    // blank also last, where the braces close right behind it).
    std::vector<std::string> texts;
    // The lengths lie on both sides of 64, with 1 and 200 as extremes. For n = 1 the middle is
    // index 0 and substr(1) is empty, so three of the five texts are a single blank and the last
    // is "}".
    for (size_t n : {1, 62, 63, 64, 65, 66, 200}) {
        std::string plain(n, 'x');
        texts.push_back(plain);
        std::string blanks = plain;
        blanks[n / 2] = ' ';
        texts.push_back(blanks);
        texts.push_back(std::string(n, ' '));
        texts.push_back(plain.substr(1) + " ");
        texts.push_back(plain.substr(1) + "}");
    }
    Rows rows(2);
    // Pointers are taken once texts is complete, because a later push_back could move the strings
    // and leave the pointers dangling. The second row holds the same texts in reverse, so each one
    // meets its neighbours in both orders.
    for (const std::string& t : texts) {
        rows[0].push_back(t.c_str());
        rows[1].insert(rows[1].begin(), t.c_str());
    }
    checkBuilder(interp_, rows);
}

// Builds one row per text in cells and makes them the result.
Tcl_Obj* buildRows(Tcl_Interp* interp, const std::vector<std::string>& cells) {
    TclListBuilder builder;
    for (const std::string& cell : cells) {
        builder.beginRow();
        builder.add(cell.c_str());
        builder.add("b c");
        builder.endRow();
    }
    EXPECT_EQ(builder.setResult(interp), TCL_OK);
    // The object still belongs to the interpreter's result. A caller that resets or replaces the
    // result must take a reference or a duplicate first.
    return Tcl_GetObjResult(interp);
}

// Takes two rows out of a built list, drops the list, and checks that neither a row nor a
// duplicate of a row depends on the list's memory.
TEST_F(InterpTest, BuilderRowsOutliveTheirList) {
    Tcl_Obj* list = buildRows(interp_, {"one", "two", "three"});
    Tcl_Obj* first = nullptr;
    Tcl_Obj* last = nullptr;
    ASSERT_EQ(Tcl_ListObjIndex(interp_, list, 0, &first), TCL_OK);
    ASSERT_EQ(Tcl_ListObjIndex(interp_, list, 2, &last), TCL_OK);
    // Both rows are borrowed from the list until this point; without these references they could
    // go with it at the reset.
    Tcl_IncrRefCount(first);
    Tcl_IncrRefCount(last);
    Tcl_Obj* copy = Tcl_DuplicateObj(last);
    Tcl_IncrRefCount(copy);
    // The list and its text go; the rows and the copy still read right.
    Tcl_ResetResult(interp_);
    // Builds other rows after the first list is gone, so that memory released with it may be
    // written over and a row still pointing there would read wrong.
    buildRows(interp_, {"other"});
    Tcl_ResetResult(interp_);
    // The duplicate has to stand by itself now that its source row is released.
    Tcl_DecrRefCount(last);
    EXPECT_STREQ(Tcl_GetString(first), "one {b c}");
    int n = 0;
    Tcl_Obj** cells = nullptr;
    // Read as a list before its text is asked for at the end, so both forms of the duplicate are
    // checked.
    ASSERT_EQ(Tcl_ListObjGetElements(interp_, copy, &n, &cells), TCL_OK);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(Tcl_GetString(cells[0]), "three");
    EXPECT_STREQ(Tcl_GetString(cells[1]), "b c");
    EXPECT_STREQ(Tcl_GetString(copy), "three {b c}");
    Tcl_DecrRefCount(copy);
    Tcl_DecrRefCount(first);
}

TEST_F(InterpTest, BuilderListChangedInPlaceKeepsItsRows) {
    // The duplicate is needed for an object that nobody else holds: with the one reference taken
    // below it is unshared, and Tcl panics when a shared list is appended to.
    Tcl_Obj* list = Tcl_DuplicateObj(buildRows(interp_, {"a", "#b"}));
    Tcl_IncrRefCount(list);
    Tcl_ResetResult(interp_);
    // An unshared list changed in place drops the text it was built with.
    ASSERT_EQ(Tcl_ListObjAppendElement(interp_, list, Tcl_NewStringObj("x", -1)), TCL_OK);
    // The text is now written by Tcl's list code, without the leading blank of the append style.
    // "#b" is braced because it stands first in its row.
    EXPECT_STREQ(Tcl_GetString(list), "{a {b c}} {{#b} {b c}} x");
    Tcl_DecrRefCount(list);
}

TEST_F(InterpTest, BuilderQuotesEveryByteAsTcl) {
    // Starts at 1 because cells are C strings and a zero byte would end them.
    for (int b = 1; b < 256; b++) {
        const std::string c(1, (char)b);
        // Puts the byte in each position that can matter. For '#' the cells are "#", "a#b", "#a"
        // and "a#", and the rows below place some of them both first and later, as a hash is
        // quoted by place.
        const std::string alone = c, inside = "a" + c + "b", leading = c + "a", trailing = "a" + c;
        const Rows rows = {{alone.c_str(), alone.c_str()},
                           {inside.c_str(), leading.c_str(), trailing.c_str()},
                           {leading.c_str(), inside.c_str()}};
        checkBuilder(interp_, rows);
    }
}

TEST_F(InterpTest, BuilderWithoutRowsGivesAnEmptyResult) {
    // An old result is put in place so that setResult without rows has to clear it. TCL_STATIC
    // keeps the pointer without a copy, which suits a string literal.
    Tcl_SetResult(interp_, const_cast<char*>("old"), TCL_STATIC);
    TclListBuilder builder;
    ASSERT_EQ(builder.setResult(interp_), TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(interp_), "");
}

// A TclAstroCat instance of the interpreter, deleted with its command.
class GetQueryResultTest : public InterpTest {
protected:
    void SetUp() override { cat_ = new TclAstroCat(interp_, "astrocat", "gqr"); }
    void TearDown() override { Tcl_DeleteCommand(interp_, "gqr"); }

    // The text of cell (row, col) of r.
    static std::string cell(const QueryResult& r, int row, int col) {
        char* value = nullptr;
        return r.get(row, col, value) == 0 && value ? value : "<none>";
    }

    // Belongs to its Tcl command, so the fixture does not delete it and it must not be used after
    // TearDown.
    TclAstroCat* cat_ = nullptr;
};

TEST_F(GetQueryResultTest, PositionsAreStoredInTheResultsEquinox) {
    const char* names[] = {"id", "ra", "dec", "mag"};
    struct Case {
        double entryEquinox;
        const char* rowsEquinox;
        const char* rows;
        std::vector<std::vector<std::string>> want;
    } cases[] = {
        {2000.0, "2000", "{a 00:40:00 20 5} {b 00:40:00 +20:00:00 6}",
         {{"a", "00:40:00.000", "+20:00:00.00", "5"}, {"b", "00:40:00.000", "+20:00:00.00", "6"}}},
        // A plain decimal right ascension is in hours here.
        {2000.0, "2000", "{h 10 -20 1}", {{"h", "10:00:00.000", "-20:00:00.00", "1"}}},
        // Given in J2000, stored in the catalog's B1950 (and the reverse).
        {1950.0, "J2000", "{m31 00:42:44.330 +41:16:07.50 4.4}",
         {{"m31", "00:40:00.092", "+40:59:41.73", "4.4"}}},
        {2000.0, "B1950", "{m31 00:40:00.092 +40:59:41.73 4.4}",
         {{"m31", "00:42:44.330", "+41:16:07.50", "4.4"}}},
        // No equinox given: J2000.
        {2000.0, nullptr, "{a 00:40:00 20 5}", {{"a", "00:40:00.000", "+20:00:00.00", "5"}}},
        // A position that cannot be read leaves its cells empty.
        {2000.0, "2000", "{bad 99:00:00 20 1} {ok 0 0 2}",
         {{"bad", "", "", "1"}, {"ok", "00:00:00.000", "+00:00:00.00", "2"}}},
    };
    // Each case gets a new entry and result, with entry declared first so that it outlives the
    // result that is handed its address. The entry sets just the equinox, yet columns 1 and 2 are
    // treated as the position. In the "bad" row one unreadable right ascension empties both cells,
    // although its declination 20 could be read.
    for (const Case& c : cases) {
        CatalogInfoEntry entry;
        entry.equinox(c.entryEquinox);
        QueryResult result;
        result.entry(&entry);
        ASSERT_EQ(cat_->getQueryResult(4, const_cast<char**>(names), c.rows, c.rowsEquinox, result),
                  TCL_OK)
            << c.rows << ": " << Tcl_GetStringResult(interp_);
        // Asserted because the row number is used as an index into c.want below.
        ASSERT_EQ(result.numRows(), (int)c.want.size()) << c.rows;
        for (int r = 0; r < result.numRows(); r++)
            for (int col = 0; col < 4; col++) EXPECT_EQ(cell(result, r, col), c.want[r][col]) << c.rows;
        EXPECT_STREQ(result.colName(3), "mag");
    }
}

TEST_F(GetQueryResultTest, ImagePositionsAreKeptAsGiven) {
    const char* names[] = {"id", "x", "y"};
    CatalogInfoEntry entry;
    // Setting the image columns is what turns the conversion off: "99:00" and "x" come back
    // unchanged, and the equinox "1950" has no effect on them.
    entry.x_col(1);
    entry.y_col(2);
    QueryResult result;
    result.entry(&entry);
    ASSERT_EQ(cat_->getQueryResult(3, const_cast<char**>(names), "{p 1.5 2} {q 99:00 x}", "1950",
                                   result),
              TCL_OK);
    ASSERT_EQ(result.numRows(), 2);
    EXPECT_EQ(cell(result, 1, 1), "99:00");
    EXPECT_EQ(cell(result, 1, 2), "x");
}

// One bad row refuses the whole text, even after a good one, and the message quotes that row. A
// quote left open inside a row is reported as a wrong number of columns, while an open brace in
// the outer list gives Tcl's own message.
TEST_F(GetQueryResultTest, BadRowsAreRefusedWithTheirText) {
    const char* names[] = {"id", "ra", "dec"};
    struct Case {
        const char* rows;
        const char* message;
    } cases[] = {
        {"{a 10 20} {b 10}", "wrong number of columns: b 10"},
        {"{a 10 20 30}", "wrong number of columns: a 10 20 30"},
        {"{a {10 20}", "unmatched open brace in list"},
        {"{a \"b 10 20}", "wrong number of columns: a \"b 10 20"},
        {"{{a\tb} 10 20}", "row value with a tab or line break: a\tb"},
        {"{{a\nb} 10 20}", "row value with a tab or line break: a\nb"},
    };
    for (const Case& c : cases) {
        QueryResult result;
        // The message may arrive in the interpreter's result or in the error record. Both are
        // cleared first so that neither can hold the text of the previous case.
        Tcl_ResetResult(interp_);
        clear_error();
        int status = cat_->getQueryResult(3, const_cast<char**>(names), c.rows, "2000", result);
        EXPECT_EQ(status, TCL_ERROR) << c.rows;
        std::string message = Tcl_GetStringResult(interp_);
        if (message.empty()) message = last_error();
        EXPECT_EQ(message, c.message) << c.rows;
    }
}

}  // namespace
