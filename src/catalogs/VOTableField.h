// VOTableField: one FIELD of a VOTable table (name, UCD, datatype, array
// size, null value) and the tab-table text of its cells, as they come in
// TABLEDATA (text) or in BINARY/BINARY2 streams (big-endian bytes).
//
// Cells become one line of text each: tabs, newlines and runs of white
// space become one blank; arrays of numbers are their elements separated
// by blanks; booleans are "T" or "F"; nulls (an empty cell, the field's
// null value, NaN for a single float, "?" for a boolean) are empty.
#pragma once

#include <cstddef>
#include <string>

class VOTableField {
public:
    enum Type {
        Boolean,
        Bit,
        UnsignedByte,
        Short,
        Int,
        Long,
        Char,
        UnicodeChar,
        Float,
        Double,
        FloatComplex,
        DoubleComplex
    };

    // Reads the datatype and arraysize attributes (arraysize null: one
    // element). Returns "" or the message naming the bad value.
    std::string describe(const char* datatype, const char* arraysize);

    std::string name;  // the column name (FIELD name, else ID)
    std::string ucd;
    // Sets the null value of VALUES null="...".
    void nullValue(const char* text);

    // Appends the text of a TABLEDATA cell (n bytes) to out.
    void appendTextCell(const char* text, size_t n, std::string& out) const;
    // The bytes of the binary cell at p, of which avail are at hand: 0 when
    // more are needed to know or to hold it.
    size_t binaryCellBytes(const unsigned char* p, size_t avail) const {
        size_t bytes = bytesOf(count_);
        if (variable_) {
            if (avail < 4) return 0;
            bytes = 4 + bytesOf(elementCount(p));
        }
        return bytes <= avail ? bytes : 0;
    }
    // The bytes of every binary cell, or 0 when each gives its own count.
    size_t fixedCellBytes() const { return variable_ ? 0 : bytesOf(count_); }
    // The text of a binary cell is at most this many bytes per byte of the
    // cell (bits: "1 " for each).
    static constexpr size_t MAX_TEXT_PER_BYTE = 16;
    static constexpr size_t CELL_ROOM_EXTRA = 32;
    // Writes the text of the binary cell at p (binaryCellBytes long) at out,
    // which has room for MAX_TEXT_PER_BYTE bytes per byte of the cell and
    // for CELL_ROOM_EXTRA more. Returns the end of the text.
    char* writeBinaryCell(const unsigned char* p, char* out) const;

private:
    char* writeElements(const unsigned char* p, size_t count, char* out) const;
    // The bytes of count elements.
    size_t bytesOf(size_t count) const {
        return type_ == Bit ? (count + 7) / 8 : count * elementBytes_;
    }
    // The element count (4 bytes, big-endian) that a variable cell at p
    // begins with.
    static size_t elementCount(const unsigned char* p) {
        return size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3];
    }
    char* writeSingleNumber(const unsigned char* p, char* out) const;

    Type type_ = Char;
    size_t elementBytes_ = 1;  // bytes of one element (0 for bits)
    size_t count_ = 1;         // elements of a fixed-size cell
    bool variable_ = false;    // a 4-byte element count comes first
    std::string null_;         // VALUES null, as written
    bool hasNull_ = false;
    long long nullInt_ = 0;  // null_ read as an integer
    bool nullIsInt_ = false;
};
