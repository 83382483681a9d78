// VOTableReply: a catalog server's VOTable reply turned into the tab-table
// text that the rest of the library reads.
//
// The reply is parsed as a stream (libexpat), so that memory grows with the
// rows kept, not with the reply. The table used is the first TABLE of the
// first RESOURCE; its FIELDs (name, else ID) become the columns, its rows
// the rows, from TABLEDATA, BINARY or BINARY2 (base64 streams), each cell
// written as VOTableField.h describes. The rows of a stream are made text
// in parts on several threads. Above the heading, the text may hold
// "id_col", "ra_col" and "dec_col" lines for the columns found by UCD
// (meta.id;meta.main, pos.eq.ra;meta.main, pos.eq.dec;meta.main, or ID_MAIN,
// POS_EQ_RA_MAIN, POS_EQ_DEC_MAIN), for the header-update rules to apply
// to the catalog's entry.
//
// Errors: an INFO QUERY_STATUS "ERROR", or an INFO or PARAM named "Error"
// (any case), is reported with the service's message (the value, else the
// element's text). XML is read safely: no external entity or DTD is ever
// loaded (a DOCTYPE naming one is read past), entity declarations are
// refused (no expansion bombs), and the nesting depth and the size of one
// tag (its attributes), comment or declaration are limited.
#pragma once

#include <cstddef>
#include <string>

// What the conversion is asked to do.
struct VOTableReading {
    const char* source = "catalog";  // the server, as messages name it
    int rowLimit = 0;                // rows to keep (0: all)
    bool findIdCol = false;          // write an id_col line when a UCD says
    bool findPositionCols = false;   // the same for ra_col and dec_col
    // Decoded bytes of binary rows made text on one thread at least, the
    // rest on others (see ParallelParts.h); the text is the same for any.
    size_t partBytes = size_t(1) << 16;
};

// What it gave.
struct VOTableConversion {
    std::string table;      // the tab-table text
    bool overflow = false;  // QUERY_STATUS OVERFLOW, or rows beyond the limit
    std::string notice;     // "" or a message on the tables left out
};

// The limits of the XML read.
constexpr int VOTABLE_MAX_DEPTH = 256;
constexpr size_t VOTABLE_MAX_TAG_BYTES = size_t(1) << 20;

// True when contentType is that of XML or VOTables (text/xml,
// application/xml, application/x-votable+xml, application/votable+xml) and
// the first element of body (n bytes) is VOTABLE (any namespace prefix).
bool isVOTableReply(const char* contentType, const char* body, size_t n);

// Converts the n bytes of body into out. Returns 0, or 1 after reporting
// (the service's error, or what is wrong with the XML or the table).
int convertVOTable(const char* body, size_t n, const VOTableReading& how, VOTableConversion& out);
