// Reading numbers from cells: the same answers as sscanf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "tables/CellNumber.h"

namespace {

// Expects readCellNumber to agree with sscanf "%lf" on text.
void expectAsSscanf(const std::string& text) {
    // Both outputs start from the same sentinel, so a text that neither reader accepts passes only
    // if readCellNumber leaves its output untouched.
    double expected = -12345, got = -12345;
    // For an empty text sscanf returns EOF rather than 0; the comparison folds both into 0, so
    // readCellNumber has to return exactly 1 or 0.
    int expectedStatus = sscanf(text.c_str(), "%lf", &expected) == 1;
    int status = readCellNumber(text.c_str(), got);
    ASSERT_EQ(status, expectedStatus) << '"' << text << '"';
    // A NaN may differ in sign or payload bits, so only its being NaN counts. Other values are
    // compared byte by byte, which tells -0 from 0 and catches an error in the last bit.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(got)) << text;
    else
        EXPECT_EQ(memcmp(&expected, &got, sizeof got), 0)
            << '"' << text << "\": " << expected << " != " << got;
}

TEST(CellNumber, AgreesWithSscanfOnCases) {
    // "9007199254740993" is 2^53 + 1, which a double can't hold: it has to round to
    // 9007199254740992, just as sscanf rounds it.
    const char* cases[] = {
        "", " ", "1", "-1", "+1", "1.5", "-.5", ".5", ".", "-", "+", "+-1", "- 1", "  7",
        "\t\n8", "1e", "1e+", "1e5", "1E-2", "1ergs", "1e5x", "0x", "0x1p3", "0x1g", "0X1A",
        "nan", "NaN", "nan(12)", "inf", "-inf", "infinity", "Infinity", "infx", "in", "n",
        "12:34:56.7", "-05:06:07", "1,5", "1.2.3", "1_000", "12abc", "00012", "-0", "0.0",
        "0.1", "0.3", "2.675", "9007199254740993", "9007199254740992", "1234567890123456789",
        "12345678901234567890", "0.00000000000000000000001", "0.0000000000000000000001",
        "123456.7890123456789", "1e400", "1e-400", "4.9e-324", "1.7976931348623157e308",
        "S1", "Alpha", "_1", "1 2", "1\t2", "99.", "-99.9999",
        // Around the limits of the exact division: 15, 16, 19 and 20 digits,
        // and mantissas at 2^53 and just above.
        "123456789012345", "-12345.6789012345", "1234567890123456", "0.1234567890123456",
        "900719925474099.2", "900719925474099.3", "-9.007199254740992", "9.007199254740993",
        "1234567890.123456789", "-0.1234567890123456789", "1234567890.1234567890",
        "0.0000000000000000001", "0.00000000000000000001", "1.000000000000000000",
        "1.0000000000000000000",
    };
    for (const char* c : cases) expectAsSscanf(c);
}

TEST(CellNumber, AgreesWithSscanfOnRandomTexts) {
    // Repeating the digits makes 40 of the 62 characters digits, so many texts begin as numbers;
    // the - 1 below keeps the terminating NUL out of the draw.
    const char alphabet[] = "0123456789012345678901234567890123456789..--++eExXpinfaINFA :\t";
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 200000; i++) {
        std::string text;
        int length = random() % 14;
        for (int k = 0; k < length; k++) text += alphabet[random() % (sizeof alphabet - 1)];
        expectAsSscanf(text);
        // A failed ASSERT leaves only expectAsSscanf, so the loop has to stop itself; value
        // mismatches are not fatal and let it go on.
        if (HasFatalFailure()) return;
    }
}

TEST(CellNumber, IntegerReads) {
    struct {
        const char* text;
        int ok;
        int value;
    } cases[] = {{"12", 1, 12},        {"-12", 1, -12},         {" 7x", 1, 7},
                 {"12.9", 1, 12},      {"x", 0, 0},             {"", 0, 0},
                 {"2147483647", 1, INT32_MAX}, {"-2147483648", 1, INT32_MIN},
                 {"2147483648", 0, 0}, {"99999999999999999999", 0, 0}, {"0x10", 1, 0}};
    for (const auto& c : cases) {
        // No case expects -5, so finding it afterwards shows that a failed read left v alone.
        int v = -5;
        EXPECT_EQ(readCellInt(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -5) << c.text;
    }
}

TEST(CellNumber, SortKeysOrder) {
    // Numbers come first by value, then nan, the empty text and other texts by bytes, with "\xff"
    // last because bytes count as unsigned.
    const char* ordered[] = {"-inf", "-1e300", "-2", "-1.5", "0", "1e-300", "1",
                             "2",    "1e300",  "inf", "nan", "",  "A",      "Ab",
                             "Abcde", "Abcdef", "a", "\xff"};
    for (size_t i = 1; i < sizeof ordered / sizeof *ordered; i++)
        EXPECT_LT(cellSortKey(ordered[i - 1]), cellSortKey(ordered[i]))
            << ordered[i - 1] << " < " << ordered[i];
    EXPECT_EQ(cellSortKey("0"), cellSortKey("-0"));
    EXPECT_EQ(cellSortKey("1"), cellSortKey("1.000"));
    EXPECT_EQ(cellSortKey("nan"), cellSortKey("-nan"));
    // Texts of six bytes or more are told apart by their remaining bytes.
    EXPECT_EQ(cellSortKey("abcdefX"), cellSortKey("abcdefY"));
    EXPECT_EQ(cellSortKey("abcdef"), cellSortKey("abcdefY"));
    // Equal keys don't prove equal texts once six bytes are filled; textContinues marks such keys,
    // while five bytes or a number fit whole.
    EXPECT_TRUE(textContinues(cellSortKey("abcdef")));
    EXPECT_FALSE(textContinues(cellSortKey("abcde")));
    EXPECT_FALSE(textContinues(cellSortKey("1")));
}

}  // namespace
