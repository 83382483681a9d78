// VOTable replies converted to tab-table text: datatypes and serialisations,
// failures of the table, recognition of replies, and saved results read
// back.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "catalogs/QueryResult.h"
#include "catalogs/VOTableReply.h"
#include "catalogs/VOTableWriter.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"

namespace {

// Packs three bytes into a 24-bit number and writes it as four letters of six bits, so {1, 2, 3}
// becomes "AQID". A short last group is filled with zero bits and marked with '=': the single byte
// 0xA0 becomes "oA==". The cast to unsigned char keeps bytes above 0x7F from being sign-extended
// over the bytes already shifted in.
std::string base64(const std::string& bytes) {
    static const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        size_t n = std::min<size_t>(3, bytes.size() - i);
        unsigned v = 0;
        for (size_t k = 0; k < 3; k++)
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0);
        out += letters[(v >> 18) & 63];
        out += letters[(v >> 12) & 63];
        out += n > 1 ? letters[(v >> 6) & 63] : '=';
        out += n > 2 ? letters[v & 63] : '=';
    }
    return out;
}

// A VOTable of the given FIELD elements and DATA content.
std::string votable(const std::string& fields, const std::string& data) {
    return "<?xml version=\"1.0\"?>\n<VOTABLE version=\"1.4\"><RESOURCE><TABLE>" + fields +
           "<DATA>" + data + "</DATA></TABLE></RESOURCE></VOTABLE>\n";
}

// The stream text has no white space here, while binary() puts a line break on both sides of it,
// so between them the two helpers cover both layouts.
std::string binary2(const std::string& bytes) {
    return "<BINARY2><STREAM encoding=\"base64\">" + base64(bytes) + "</STREAM></BINARY2>";
}

std::string binary(const std::string& bytes) {
    return "<BINARY><STREAM encoding=\"base64\">\n" + base64(bytes) + "\n</STREAM></BINARY>";
}

// The conversion's table text, or "error: <message>".
std::string convert(const std::string& xml, VOTableReading how = VOTableReading()) {
    // A fixed source name gives each message the same beginning, "bad VOTable reply from svc: ",
    // which the expected texts rely on. The parameter is a copy, so the caller's settings stay as
    // they were.
    how.source = "svc";
    VOTableConversion out;
    // Clears the error left by an earlier case, so that the message returned below can't be a
    // stale one.
    clear_error();
    if (convertVOTable(xml.data(), xml.size(), how, out) != 0)
        return std::string("error: ") + last_error();
    return out.table;
}

// Takes ints so that values such as 0xFF can be listed without a narrowing error. Appending one
// char at a time keeps zero bytes, which a C string would end at.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// One reply and the whole text that convert() must return for it, either a table or an "error: "
// message; what names the case when it fails.
struct ConversionCase {
    const char* what;
    std::string xml;
    std::string expected;
};

// Compares complete outputs, so headings, dash lines, tabs and line ends count as much as the cell
// values.
TEST(VOTableReply, DatatypesAndSerialisations) {
    // The FIELD shared by the cases whose point is the DATA part or the table's structure, not the
    // datatype.
    const std::string oneDouble = "<FIELD name=\"d\" datatype=\"double\"/>";
    // A BINARY2 row starts with null flags, high bit first: 0x40 empties the second column
    // although its bytes hold 9. Bits are also read from the high end, so 0xA0 gives "1 0 1"; 3F
    // C0 00 00 is 1.5 and C0 20 00 00 is -2.5. In BINARY a variable array starts with a four-byte
    // count, here 2 for 7 and -7. The five-character text ends at its zero byte, leaving "a b",
    // and the long of eight 0xFF bytes is -1, the declared null.
    const ConversionCase cases[] = {
        {"bits and a complex pair in BINARY2",
         votable("<FIELD name=\"b\" datatype=\"bit\" arraysize=\"3\"/>"
                 "<FIELD name=\"c\" datatype=\"floatComplex\"/>",
                 binary2(bytes({0, 0xA0, 0x3F, 0xC0, 0, 0, 0xC0, 0x20, 0, 0}))),
         "b\tc\n-\t-\n1 0 1\t1.5 -2.5\n"},
        {"a BINARY2 null flag empties the cell whatever its bytes",
         votable(
             "<FIELD name=\"u\" datatype=\"unsignedByte\"/><FIELD name=\"l\" datatype=\"long\"/>",
             binary2(bytes({0x40, 200, 0, 0, 0, 0, 0, 0, 0, 9}))),
         "u\tl\n-\t-\n200\t\n"},
        {"a variable array, a padded text and a null long value in BINARY",
         votable(
             "<FIELD name=\"v\" datatype=\"int\" arraysize=\"*\"/>"
             "<FIELD name=\"t\" datatype=\"char\" arraysize=\"5\"/>"
             "<FIELD name=\"l\" datatype=\"long\"><VALUES null=\"-1\"/></FIELD>",
             binary(bytes({0,   0,   0, 2,   0,    0,    0,    7,    0xFF, 0xFF, 0xFF, 0xF9, 'a',
                           ' ', 'b', 0, 'x', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}))),
         "v\tt\tl\n-\t-\t-\n7 -7\ta b\t\n"},
        {"UCS-2 text as UTF-8, a boolean array with a null element, a variable short array",
         votable("<FIELD name=\"u\" datatype=\"unicodeChar\" arraysize=\"3\"/>"
                 "<FIELD name=\"b\" datatype=\"boolean\" arraysize=\"3\"/>"
                 "<FIELD name=\"s\" datatype=\"short\" arraysize=\"*\"/>",
                 binary(bytes({0, 'A', 0, 0xE9, 0x20, 0xAC, 'T', '?', '0', 0, 0, 0, 2, 0xFF, 0xFE,
                               0, 5}))),
         "u\tb\ts\n-\t-\t-\nA\xC3\xA9\xE2\x82\xAC\tT ? F\t-2 5\n"},
        {"doubles: NaN is null alone, written within an array",
         votable(oneDouble + "<FIELD name=\"a\" datatype=\"double\" arraysize=\"2\"/>",
                 binary(bytes({0x7F, 0xF8, 0, 0, 0,    0,    0, 0, 0x7F, 0xF8, 0, 0,
                               0,    0,    0, 0, 0x3F, 0xF0, 0, 0, 0,    0,    0, 0}))),
         "d\ta\n-\t-\n\tNaN 1\n"},
        {"TABLEDATA: booleans, nulls, folded text, short rows padded",
         votable("<FIELD name=\"ok\" datatype=\"boolean\"/><FIELD name=\"i\" datatype=\"short\">"
                 "<VALUES null=\"0\"/></FIELD><FIELD ID=\"s\" datatype=\"char\" arraysize=\"*\"/>",
                 "<TABLEDATA><TR><TD>true</TD><TD>0</TD><TD> a \t\n b </TD></TR>"
                 "<TR><TD>?</TD></TR><TR/></TABLEDATA>"),
         "ok\ti\ts\n--\t-\t-\nT\t\ta b\n\t\t\n\t\t\n"},
        {"a FIELD without name or ID and a CDATA cell",
         votable("<FIELD datatype=\"char\" arraysize=\"*\"/>",
                 "<TABLEDATA><TR><TD><![CDATA[<x> & y]]></TD></TR></TABLEDATA>"),
         "col1\n----\n<x> & y\n"},
        {"a table without DATA has only its heading", votable(oneDouble, ""), "d\n-\n"},
        {"unknown datatype", votable("<FIELD name=\"d\" datatype=\"real\"/>", ""),
         "error: bad VOTable reply from svc: unknown datatype \"real\" of FIELD \"d\""},
        {"bad arraysize", votable("<FIELD name=\"d\" datatype=\"int\" arraysize=\"3x\"/>", ""),
         "error: bad VOTable reply from svc: bad arraysize \"3x\" of FIELD \"d\""},
        {"more cells than FIELDs",
         votable(oneDouble, "<TABLEDATA><TR><TD>1</TD><TD>2</TD></TR></TABLEDATA>"),
         "error: bad VOTable reply from svc: row 1 of the VOTable has more cells than its 1 "
         "FIELDs"},
        {"a stream cut inside a row", votable(oneDouble, binary(bytes({1, 2, 3}))),
         "error: bad VOTable reply from svc: the VOTable's binary STREAM ends inside a row"},
        {"a bad base64 character",
         votable(oneDouble, "<BINARY><STREAM encoding=\"base64\">AAA*</STREAM></BINARY>"),
         "error: bad VOTable reply from svc: bad base64 character '*' in the VOTable's STREAM"},
        {"data elsewhere is not fetched",
         votable(oneDouble, "<BINARY><STREAM href=\"http://x/data\"/></BINARY>"),
         "error: bad VOTable reply from svc: the VOTable's data is not in the reply (STREAM "
         "href=\"http://x/data\"), and is not fetched"},
        {"FITS data", votable(oneDouble, "<FITS><STREAM href=\"x.fits\"/></FITS>"),
         "error: bad VOTable reply from svc: FITS data in a VOTable is not supported"},
        {"a table without FIELD", votable("", "<TABLEDATA/>"),
         "error: bad VOTable reply from svc: the TABLE of the VOTable has no FIELD"},
        {"tables only outside the first RESOURCE",
         "<VOTABLE><RESOURCE/><RESOURCE><TABLE>" + oneDouble + "</TABLE></RESOURCE></VOTABLE>",
         "error: bad VOTable reply from svc: no TABLE in its first RESOURCE"},
        {"another root", "<TABLE/>",
         "error: bad VOTable reply from svc: the root element is <TABLE>, not VOTABLE"},
        {"broken XML", "<VOTABLE><RESOURCE></VOTABLE>",
         "error: bad VOTable reply from svc: XML error at line 1: mismatched tag"},
    };
    // EXPECT rather than ASSERT, so one wrong case doesn't hide the results of those after it.
    for (const ConversionCase& c : cases) EXPECT_EQ(convert(c.xml), c.expected) << c.what;
}

TEST(VOTableReply, RowLimitAndColumnsByUcd) {
    // The columns stand in the order dec, ra, id, so an index taken from the usual order would be
    // wrong. The ra UCD is in capitals and the id UCD has its words reversed; both must still be
    // recognised.
    std::string fields =
        "<FIELD name=\"dec\" datatype=\"double\" ucd=\"pos.eq.dec;meta.main\"/>"
        "<FIELD name=\"ra\" datatype=\"double\" ucd=\"POS.EQ.RA;META.MAIN\"/>"
        "<FIELD name=\"id\" datatype=\"int\" ucd=\"meta.main;meta.id\"/>";
    // Two rows against a limit of one: the second must be dropped and reported through overflow.
    std::string rows =
        "<TABLEDATA><TR><TD>1</TD><TD>2</TD><TD>3</TD></TR>"
        "<TR><TD>4</TD><TD>5</TD><TD>6</TD></TR></TABLEDATA>";
    VOTableReading how;
    how.rowLimit = 1;
    how.findIdCol = true;
    how.findPositionCols = true;
    VOTableConversion out;
    std::string xml = votable(fields, rows);
    ASSERT_EQ(convertVOTable(xml.data(), xml.size(), how, out), 0);
    // The column numbers count from 0 in the table as sent: id is 2, ra is 1 and dec is 0. These
    // lines come before the heading.
    EXPECT_EQ(out.table, "id_col: 2\nra_col: 1\ndec_col: 0\ndec\tra\tid\n---\t--\t--\n1\t2\t3\n");
    EXPECT_TRUE(out.overflow);

    // Without a declination by UCD the right ascension is not taken alone.
    how = VOTableReading();
    // The fresh settings have no row limit and don't look for an id, so a "ra_col" line could come
    // only from the position search.
    how.findPositionCols = true;
    xml = votable("<FIELD name=\"ra\" datatype=\"double\" ucd=\"pos.eq.ra;meta.main\"/>",
                  "<TABLEDATA><TR><TD>1</TD></TR></TABLEDATA>");
    EXPECT_EQ(convert(xml, how), "ra\n--\n1\n");
}

TEST(VOTableReply, CellsThatWouldEndTheTableAreKept) {
    // The first column's name begins with a dash, one first cell begins with "[EOD]" and another
    // is a lone dash. Read carelessly, these could pass for the dash line under the heading or for
    // the end of the table.
    std::string xml = votable(
        "<FIELD name=\"-x\" datatype=\"char\" arraysize=\"*\"/>"
        "<FIELD name=\"n\" datatype=\"int\"/>",
        "<TABLEDATA><TR><TD>[EOD] a</TD><TD>1</TD></TR>"
        "<TR><TD>-</TD><TD>2</TD></TR></TABLEDATA>");
    QueryResult r;
    ASSERT_EQ(r.init(convert(xml).c_str()), 0) << last_error();
    // Both rows must survive the trip through the tab-table reader; a count of 0 or 1 would mean
    // that a cell had ended the table early.
    ASSERT_EQ(r.numRows(), 2);
    char* cell = nullptr;
    ASSERT_EQ(r.get(0, 0, cell), 0);
    // The conversion writes a blank before such a cell, as the expected text in StreamRows shows,
    // and the reader gives the cell back without it.
    EXPECT_STREQ(cell, "[EOD] a");
    EXPECT_STREQ(r.colName(0), "-x");
}

// Rows of a binary stream and the text they give: every fifth row has a
// null double (flagged, and NaN for BINARY), the texts vary in length, and
// now and then the first cell would end the table.
struct StreamRows {
    // The first and last columns vary in length, so where a row starts is known only by walking
    // through the counts of the rows before it. That makes division into parts worth testing.
    std::string fields =
        "<FIELD name=\"id\" datatype=\"char\" arraysize=\"*\"/>"
        "<FIELD name=\"d\" datatype=\"double\"/><FIELD name=\"f\" datatype=\"float\"/>"
        "<FIELD name=\"n\" datatype=\"short\"/>"
        "<FIELD name=\"s\" datatype=\"char\" arraysize=\"*\"/>";
    // Both streams hold the same cells; binary2 adds one flag byte per row, enough for five
    // columns. text is the one expected table for both.
    std::string binary2, binary, text;

    explicit StreamRows(int rows) {
        text = "id\td\tf\tn\ts\n--\t-\t-\t-\t-\n";
        for (int i = 0; i < rows; i++) {
            // Rows 0, 997, 1994 and so on get an id such as "[EOD]997"; the others get "r1", "r2"
            // and so on.
            std::string id = i % 997 == 0 ? "[EOD]" + std::to_string(i) : "r" + std::to_string(i);
            // Lengths run 0, 1, 2, 3 and start again, so empty texts are included.
            std::string s = std::string("abc").substr(0, size_t(i % 4));
            bool null = i % 5 == 0;
            // Integer division plus a half for odd rows: row 7 gives 3.5 and row 8 gives 4. Halves
            // are exact in binary, so the expected text can be built from integers further down.
            double d = i / 2 + (i % 2 ? 0.5 : 0.0);
            // Cells in the order of the FIELDs, high byte first. The short keeps the low 15 bits
            // of the row number, so it is never negative: row 70000 gives 4464, the same as i &
            // 0x7FFF in the text.
            std::string cells = text4(id) + id + doubleBytes(null ? NAN : d) +
                                floatBytes(float(i % 100) + 0.25f) +
                                bytes({(i >> 8) & 0x7F, i & 0xFF}) + text4(s) + s;
            // 0x40 is the second flag from the top and so marks the double column. The BINARY
            // stream has no flags and relies on the NaN in the same cell.
            binary2 += bytes({null ? 0x40 : 0}) + cells;
            binary += cells;
            text += (i % 997 == 0 ? " " : "") + id + "\t" +
                    (null ? "" : std::to_string(i / 2) + (i % 2 ? ".5" : "")) + "\t" +
                    std::to_string(i % 100) + ".25\t" + std::to_string(i & 0x7FFF) + "\t" + s +
                    "\n";
        }
    }
    // Writes the length in the last of the four count bytes, so it holds only for texts shorter
    // than 256 bytes; the ids and notes made here are far below that.
    static std::string text4(const std::string& s) {
        return bytes({0, 0, 0, static_cast<int>(s.size())});
    }
    // Copies the bits into an integer and shifts them out from the top, which gives big-endian
    // bytes whatever the byte order of the machine.
    static std::string doubleBytes(double d) {
        uint64_t v;
        std::memcpy(&v, &d, 8);
        std::string out;
        for (int k = 7; k >= 0; k--) out += static_cast<char>(v >> (8 * k));
        return out;
    }
    static std::string floatBytes(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        std::string out;
        for (int k = 3; k >= 0; k--) out += static_cast<char>(v >> (8 * k));
        return out;
    }
};

// Base64 text in lines of 76 characters, with `every` lines followed by
// between (a comment, a character reference...).
std::string base64Lines(const std::string& bytes, size_t every = 0, const char* between = "") {
    // Lines count from 1, and every = 0 adds nothing; it is tested first, so there is no division
    // by zero. As 76 is a multiple of four, breaks and insertions fall between groups of four
    // letters.
    std::string text = base64(bytes), out;
    for (size_t at = 0, line = 1; at < text.size(); at += 76, line++) {
        out += text.substr(at, 76) + "\n";
        if (every && line % every == 0) out += between;
    }
    return out;
}

// Adds no line break before the closing tag, because text from base64Lines already ends with one.
std::string stream(const char* element, const std::string& text) {
    return std::string("<") + element + "><STREAM encoding=\"base64\">\n" + text + "</STREAM></" +
           element + ">";
}

// The document as UTF-16 (little-endian, with its mark): the parser hands
// the stream's text over itself.
std::string utf16(const std::string& ascii) {
    // Right for ASCII input only: each character becomes the low byte of a two-byte unit with a
    // zero high byte, so '<' is written as 3C 00.
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string(1, c) + '\0';
    return out;
}

TEST(VOTableReply, StreamsGiveTheSameTextInAnyPartsAndPieces) {
    // More than the base64 text decoded at a time, so that rows straddle
    // its pieces too.
    StreamRows rows(120000);
    const std::string plain = votable(rows.fields, stream("BINARY2", base64Lines(rows.binary2)));
    // The two extremes of the part size: SIZE_MAX leaves the stream undivided, and 1 asks for as
    // many parts as the conversion will make.
    VOTableReading onePart, manyParts;
    onePart.partBytes = SIZE_MAX;
    manyParts.partBytes = 1;
    const struct {
        const char* what;
        std::string xml;
        VOTableReading how;
    } cases[] = {
        {"BINARY2", plain, VOTableReading()},
        {"BINARY2 on one thread", plain, onePart},
        {"BINARY2 in the most parts", plain, manyParts},
        {"BINARY", votable(rows.fields, stream("BINARY", base64Lines(rows.binary))), manyParts},
        {"BINARY2 text handed over by the parser", utf16(plain), manyParts},
        {"BINARY2 text among comments and references",
         votable(rows.fields,
                 stream("BINARY2", base64Lines(rows.binary2, 1000, "<!-- x -->&#10;&#x20;"))),
         manyParts},
    };
    // Compares with == inside EXPECT_TRUE, since EXPECT_EQ would print both texts of 120000 rows
    // when they differ.
    for (const auto& c : cases) EXPECT_TRUE(convert(c.xml, c.how) == rows.text) << c.what;

    // A limit inside the rows of a part.
    VOTableReading limited = manyParts;
    limited.rowLimit = 70001;
    VOTableConversion out;
    ASSERT_EQ(convertVOTable(plain.data(), plain.size(), limited, out), 0);
    size_t end = 0;
    // Moves past the two heading lines and 70001 rows, 70003 line ends in all, to find where the
    // limited table must stop.
    for (int line = 0; line < 2 + limited.rowLimit; line++) end = rows.text.find('\n', end) + 1;
    EXPECT_TRUE(out.table == rows.text.substr(0, end));
    EXPECT_TRUE(out.overflow);
}

template <class Real>
std::string shortestText(Real v) {
    char buf[64];
    // to_chars writes no terminating zero, so the string is built up to the returned end. 64
    // characters are ample, as the shortest form of a double takes at most 24.
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Doubles and floats of every kind (few or many decimals, whole, near
// powers of ten and the digit limits, either sign) in big-endian cells are
// written as their shortest text, std::to_chars's: the text that faster
// number writing must keep.
TEST(VOTableReply, BinaryRealsAreWrittenAsTheirShortestText) {
    // The fixed seed repeats the same values in each run, so a failure can be reproduced.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::string rows, expected = "d\tf\n-\t-\n";
    // Adds one row to the stream and the line expected for it. The float has a shortest text of
    // its own, worked out from the float and not from the double.
    auto add = [&](double d, float f) {
        rows += StreamRows::doubleBytes(d) + StreamRows::floatBytes(f);
        expected += shortestText(d) + "\t" + shortestText(f) + "\n";
    };
    // Values at the borders of digit counts and precision. 1.0000000000000002 is the next double
    // above 1 and needs 17 digits; 4503599627370495.5 lies just below 2^52, from where doubles
    // have no fraction left.
    const double edges[] = {1.0, 1.5, 9.999999, 99.5, 0.5, 0.1, 1e-3, 123456.789, 999999.5,
                            1e14 + 0.5, 1e15 - 0.5, 1e15 + 0.5, 123456789012.34567, 4503599627370495.5,
                            1e22, 1.0000000000000002, 2.675, 0.30000000000000004};
    for (double e : edges)
        for (double sign : {1.0, -1.0}) add(sign * e, float(sign * e));
    for (int i = 0; i < 100000; i++) {
        // Exponents run from -3 to 14.
        double magnitude = std::pow(10.0, int(random() % 18) - 3);
        double x = unit(random) * magnitude * (random() % 2 ? 1 : -1);
        int decimals = int(random() % 11);
        double p = std::pow(10.0, decimals);
        // Rounds to 0 to 10 decimals: 12.3456 with two decimals becomes round(1234.56) / 100, or
        // 12.35.
        double rounded = std::round(x * p) / p;
        // The conditions on 3 and 2 are independent, so over six rows each mix of rounded and
        // unrounded occurs: row 1 rounds both, row 2 only the double, row 3 only the float, row 6
        // neither.
        add(i % 3 ? rounded : x, float(i % 2 ? rounded : x));
    }
    std::string xml = votable("<FIELD name=\"d\" datatype=\"double\"/>"
                              "<FIELD name=\"f\" datatype=\"float\"/>",
                              stream("BINARY", base64Lines(rows)));
    std::string text = convert(xml);
    std::istringstream got(text), wanted(expected);
    std::string a, b;
    for (int line = 1; std::getline(wanted, b); line++) {
        ASSERT_TRUE(std::getline(got, a)) << "line " << line;
        ASSERT_EQ(a, b) << "line " << line;
    }
    // The loop ends with the expected lines; this catches surplus rows after them.
    EXPECT_FALSE(std::getline(got, a));
}

TEST(VOTableReply, FaultsAfterAStreamAreFoundWhereTheyAre) {
    StreamRows rows(2000);
    const std::string data = stream("BINARY2", base64Lines(rows.binary2));
    // fault has three forms: a text beginning with "error:" is the whole expected message, another
    // text marks the place in the XML where parsing must stop, and an empty one stands for the end
    // of the reply.
    const struct {
        const char* what;
        std::string xml;
        std::string fault;  // where the parser stops, or the message
    } cases[] = {
        {"a mismatched tag behind the stream",
         votable(rows.fields, data + "\n<x></y>"), "</y>"},
        {"a stray character among the base64", votable(rows.fields, data.substr(0, 900) + "*" +
                                                                        data.substr(900)),
         "error: bad VOTable reply from svc: bad base64 character '*' in the VOTable's STREAM"},
        {"a control character among the base64",
         votable(rows.fields, data.substr(0, 900) + "\x01" + data.substr(900)), "\x01"},
        {"a reply cut inside the stream", votable(rows.fields, data).substr(0, 5000), ""},
    };
    for (const auto& c : cases) {
        std::string expected = c.fault;
        if (c.fault.empty() || c.fault.compare(0, 6, "error:") != 0) {
            size_t at = c.fault.empty() ? c.xml.size() : c.xml.find(c.fault);
            // The parser's line number is one more than the count of line breaks before the fault.
            // Breaks within the stream count too, even if its text was not read through the
            // parser.
            long line = std::count(c.xml.begin(), c.xml.begin() + long(at), '\n') + 1;
            std::string says = convert(c.xml);
            // 48 is the length of the prefix compared; what follows it is the parser's position
            // and wording.
            EXPECT_EQ(says.compare(0, 48, "error: bad VOTable reply from svc: XML error at "), 0)
                << c.what << ": " << says;
            expected = "line " + std::to_string(line) + ":";
            EXPECT_NE(says.find(expected), std::string::npos) << c.what << ": " << says;
        } else {
            EXPECT_EQ(convert(c.xml), expected) << c.what;
        }
    }
}

TEST(VOTableReply, RecognisedByTypeAndRoot) {
    // A reply counts only when both tests pass: an XML content type, and a root element named
    // exactly VOTABLE, with or without a prefix. A byte order mark, declaration, comment or
    // DOCTYPE may come before the root. A missing type or an empty body gives false.
    struct Case {
        const char* type;
        const char* body;
        bool expected;
    } cases[] = {
        {"text/xml", "<VOTABLE/>", true},
        {"application/xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c -->\n<VOTABLE>", true},
        {"application/x-votable+xml", "<!DOCTYPE VOTABLE [<!ELEMENT x ANY>]><VOTABLE>", true},
        {"application/votable+xml", "<v:VOTABLE xmlns:v=\"x\">", true},
        {"text/xml", "<VOTABLEX>", false},
        {"text/xml", "<html><VOTABLE>", false},
        {"text/plain", "<VOTABLE>", false},
        {"text/html", "<VOTABLE>", false},
        {nullptr, "<VOTABLE>", false},
        {"text/xml", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isVOTableReply(c.type, c.body, std::strlen(c.body)), c.expected)
            << (c.type ? c.type : "(none)") << " " << c.body;
}

TEST(VOTableWriter, SavedResultReadsBack) {
    CatalogInfoEntry e;
    // Columns count from 0, so 1 is "name"; the table starts with "mag" so that the id isn't the
    // first column.
    e.id_col(1);
    e.ra_col(2);
    e.dec_col(3);
    // The cells include characters XML must escape, empty cells, a lone Latin-1 byte (E9) and the
    // same letter already in UTF-8 (C3 A9).
    const char* text =
        "mag\tname\tra\tdec\tnote\n---\t----\t--\t---\t----\n"
        "1\ta&b\t10.5\t-20\tx<y \"q\"\n2.5\tc\xE9\t11\t21.25\t\n\tutf8 \xC3\xA9\t12\t22\tz\n";
    QueryResult r;
    r.entry(&e);
    ASSERT_EQ(r.init(text), 0);
    std::ostringstream saved;
    ASSERT_EQ(writeVOTable(r, saved), 0);
    std::string xml = saved.str();
    // "mag" is still a double although its last cell is empty. The UCDs come from the entry's
    // column numbers and let the conversion below find the columns again.
    for (const char* field :
         {"<FIELD name=\"mag\" datatype=\"double\"/>",
          "<FIELD name=\"name\" datatype=\"char\" arraysize=\"*\" ucd=\"meta.id;meta.main\"/>",
          "<FIELD name=\"ra\" datatype=\"double\" ucd=\"pos.eq.ra;meta.main\" unit=\"deg\"/>",
          "<FIELD name=\"dec\" datatype=\"double\" ucd=\"pos.eq.dec;meta.main\" unit=\"deg\"/>"})
        EXPECT_NE(xml.find(field), std::string::npos) << field;

    VOTableReading how;
    how.findIdCol = how.findPositionCols = true;
    // The lone E9 comes back as C3 A9, while the letter that was UTF-8 already is not encoded a
    // second time. Empty cells stay empty.
    EXPECT_EQ(
        convert(xml, how),
        "id_col: 1\nra_col: 2\ndec_col: 3\nmag\tname\tra\tdec\tnote\n---\t----\t--\t---\t----\n"
        "1\ta&b\t10.5\t-20\tx<y \"q\"\n2.5\tc\xC3\xA9\t11\t21.25\t\n\tutf8 \xC3\xA9\t12\t22\tz\n");

    // A result that was never filled is refused with status 1 and a message.
    QueryResult empty;
    EXPECT_EQ(writeVOTable(empty, saved), 1);
    EXPECT_STREQ(last_error(), "no data to save");
}

TEST(VOTableWriter, FileNames) {
    // The ending is compared without regard to case, and a folder before the name is allowed.
    for (const char* name : {"a.xml", "/x/b.VOT", "c.Xml"})
        EXPECT_TRUE(isVOTableFileName(name)) << name;
    // The ending must be the last one and must have a name before it, so "a.xml.gz" and ".xml" are
    // refused.
    for (const char* name : {"a.tab", ".xml", "xml", "a.xml.gz", ""})
        EXPECT_FALSE(isVOTableFileName(name)) << name;
    EXPECT_FALSE(isVOTableFileName(nullptr));
}

}  // namespace
