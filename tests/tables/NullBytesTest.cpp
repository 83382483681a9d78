// NullBytes: null bytes in table texts are refused, naming the line.
#include <gtest/gtest.h>

#include <string>

#include "TableTestUtil.h"
#include "platform/ErrorRecord.h"
#include "tables/NullBytes.h"
#include "tables/TabTable.h"

namespace {

using tabletest::fixture;
using tabletest::readFile;

TEST(NullBytes, WholeTextsNameTheLine) {
    using namespace std::string_literals;
    // The s suffix keeps a literal's full length. Without it the string would end at the first \0
    // and the check would never see the null byte.
    const struct {
        std::string text;
        const char* message;  // null: accepted
    } cases[] = {
        {"T\nid\tv\n--\t-\nA\t1\nB\t2\n", nullptr},
        {"T\nid\tv\n--\t-\nA\t1\nB\t\0\nC\t3\n"s, "null byte in data line 2 of: src"},
        {"T\nid\tv\n--\t-\n\0"s, "null byte in data line 1 of: src"},
        {"T\nid\tv\n--\t-\nA\t1\n[EOD]\nB\t\0\n"s, nullptr},  // behind the rows
        {"T\nid\tv\n--\t-\n[EOD]\0\n"s, nullptr},
        {"T\0\nid\tv\n--\t-\nA\t1\n"s, "null byte in header line 1 of: src"},
        {"T\nid\tv\n--\0\t-\nA\t1\n"s, "null byte in header line 3 of: src"},
        {"[EOD]\nid\tv\n-\0-\t-\n"s, "null byte in header line 3 of: src"},
        {"\0"s, "null byte in header line 1 of: src"},
    };
    for (const auto& c : cases) {
        // Accepted texts are compared with an empty message, so a refusal from the case before
        // must not linger.
        clear_error();
        EXPECT_EQ(checkNoNullBytes(c.text.data(), c.text.size(), "src"), c.message ? 1 : 0)
            << c.text;
        EXPECT_STREQ(last_error(), c.message ? c.message : "") << c.text;
    }
}

// The file search and the check of a whole text agree on the line.
TEST(NullBytes, WholeTextAgreesWithTheFileSearch) {
    std::string path = fixture("nul.tab");
    std::string text = readFile(path);
    ASSERT_EQ(checkNoNullBytes(text.data(), text.size(), path.c_str()), 1);
    // Copied before the search, which sets a message of its own.
    std::string whole = last_error();
    TabTable t;
    ASSERT_EQ(t.search(path.c_str(), 0, nullptr, nullptr, nullptr, 10), 1);
    EXPECT_EQ(whole, last_error());
}

}  // namespace
