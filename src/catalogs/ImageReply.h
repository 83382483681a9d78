// ImageReply: replies of image servers and previews, fetched into a file
// and recognised there, for AstroCatalog (previews, images) and AstroImage.
//
// Content types, by the word after "image/" or "text/" (a FITS image or a
// tab table, and the compression to undo in place):
//   x-fits  FITS                 x-starbase  table
//   plain, tab-separated-values  table (previews only)
//   x-hfits  FITS, H-compress (refused by Compress)
//   x-gfits  FITS, gzip          x-gstarbase  table, gzip (previews only)
//   x-cfits  FITS, Unix compress x-cstarbase  table, Unix compress (previews only)
//   x-sfits  refused: "x-sfits compression (Stark) not supported"
// Images accept the FITS words only; data of a FITS word must be FITS data
// (checkFitsReply). The content encoding of data that the
// type calls uncompressed adds a compression: "x-gzip" gzip, "x-compress"
// (or "compress") Unix compress; none, "identity" and "gzip" (which the
// HTTP client decodes itself) add nothing, any other encoding is refused
// ("unsupported Content-Encoding: <encoding>") rather than passed on as data.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/Compress.h"

class HTTP;

// Size of a FITS block: a FITS file holds at least one.
constexpr size_t FITS_BLOCK = 2880;

// Who reads the reply: previews accept tables too, images FITS only.
enum class ReplyUse { Preview, Image };

// What the content type and encoding say of the data.
struct ReplyData {
    bool fits = false;  // a FITS image, else a tab table
    Compress::CompressType compression = Compress::NO_COMPRESS;
};

// Reads contentType (beginning with "image/" or "text/") and encoding (null
// when none) for use into data. Returns 0, or 1 after reporting: x-sfits,
// an unknown word ("unknown preview data Content-type: <type>" or "unknown
// image Content-type: <type>"), an unsupported encoding.
int readReplyType(ReplyUse use, const char* contentType, const char* encoding, ReplyData& data);

// How a file begins: whether it could be read, how many of its first
// FITS_BLOCK bytes it has and whether they begin with "SIMPLE".
struct FitsStart {
    bool readable = false;
    size_t bytes = 0;
    bool simple = false;
    // A FITS file: a whole first block that begins with "SIMPLE".
    bool isFits() const { return simple && bytes >= FITS_BLOCK; }
};
// Reads at most the first FITS_BLOCK bytes of file; reports nothing.
FitsStart readFitsStart(const char* file);

// Fetches url with http into file, opened as PrivateOutputFile.h says.
// Returns 0, or 1 after reporting; a file that was opened is then removed.
int fetchReplyInto(HTTP& http, const char* url, const char* file);

// Reports the HTML error page (or other text) that file holds through
// http.html_error and removes the file. Returns 1.
int replyPageError(HTTP& http, const char* file);

// Checks that file, whose reply's content type calls it a FITS image, holds
// FITS data: it begins with "SIMPLE" (a shorter file than one block is
// taken, as from servers that send small test images). Returns 0, or 1 after
// reporting "the reply of type <type> holds no FITS image for: <url>" and
// removing the file.
int checkFitsReply(const char* file, const char* contentType, const char* url);

// Reports "no URL for image server: <name>" (name null reads as ""); returns 1.
int noImageServerUrl(const char* name);

// Writes progress (such as "decompressing data...\n") to http's progress
// stream, when it has one, and undoes compression in file. Returns 0, or 1
// after reporting Compress's reason followed by " for: <url>" (passwords
// hidden) and removing the file.
int decompressReply(HTTP& http, const char* file, Compress::CompressType compression,
                    const char* url, const char* progress);
