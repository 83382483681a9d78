// ImageReply: the content-type table of image and preview replies, the
// encodings it applies, the FITS check and the fetch into a file.
#include "catalogs/ImageReply.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/ErrorRecord.h"
#include "platform/FileDescriptor.h"
#include "platform/HTTP.h"
#include "platform/PrivateOutputFile.h"
#include "platform/Text.h"

namespace {

struct ReplyWord {
    const char* word;  // after "image/" or "text/"
    bool fits;  // a FITS image, else a tab table (previews only)
    Compress::CompressType compression;
};

const ReplyWord REPLY_WORDS[] = {
    {"x-fits", true, Compress::NO_COMPRESS},
    {"x-starbase", false, Compress::NO_COMPRESS},
    {"plain", false, Compress::NO_COMPRESS},
    {"tab-separated-values", false, Compress::NO_COMPRESS},
    {"x-hfits", true, Compress::H_COMPRESS},
    {"x-gfits", true, Compress::GZIP_COMPRESS},
    {"x-gstarbase", false, Compress::GZIP_COMPRESS},
    {"x-cfits", true, Compress::UNIX_COMPRESS},
    {"x-cstarbase", false, Compress::UNIX_COMPRESS},
};

struct ContentEncoding {
    const char* name;
    Compress::CompressType compression;
};

// "gzip" is decoded by the HTTP client before the data reaches the file.
const ContentEncoding CONTENT_ENCODINGS[] = {
    {"identity", Compress::NO_COMPRESS},
    {"gzip", Compress::NO_COMPRESS},
    {"x-gzip", Compress::GZIP_COMPRESS},
    {"x-compress", Compress::UNIX_COMPRESS},
    {"compress", Compress::UNIX_COMPRESS},
};

const ReplyWord* findWord(const char* word, ReplyUse use) {
    for (const ReplyWord& w : REPLY_WORDS)
        if (std::strcmp(w.word, word) == 0) return use == ReplyUse::Image && !w.fits ? nullptr : &w;
    return nullptr;
}

/*
 * encodingCompression --
 *   Sets compression to what the content encoding (null: none) adds.
 *   Returns 0, or 1 after reporting an encoding not known here.
 */
int encodingCompression(const char* encoding, Compress::CompressType& compression) {
    compression = Compress::NO_COMPRESS;
    if (!encoding || !*encoding) return 0;
    for (const ContentEncoding& e : CONTENT_ENCODINGS) {
        if (sameTextIgnoringCase(e.name, encoding)) {
            compression = e.compression;
            return 0;
        }
    }
    return error("unsupported Content-Encoding: ", encoding);
}

}  // namespace

/*
 * readReplyType --
 *   Looks the word after the slash up in REPLY_WORDS and applies the
 *   encoding to data the word calls uncompressed. Returns 0, or 1 after
 *   reporting.
 */
int readReplyType(ReplyUse use, const char* contentType, const char* encoding, ReplyData& data) {
    const char* slash = std::strchr(contentType, '/');
    const char* word = slash ? slash + 1 : contentType;
    if (std::strcmp(word, "x-sfits") == 0) return error("x-sfits compression (Stark) not supported");
    const ReplyWord* w = findWord(word, use);
    if (!w)
        return error(use == ReplyUse::Preview ? "unknown preview data Content-type: "
                                              : "unknown image Content-type: ",
                     contentType);
    data.fits = w->fits;
    data.compression = w->compression;
    if (w->compression == Compress::NO_COMPRESS) return encodingCompression(encoding, data.compression);
    return 0;
}

FitsStart readFitsStart(const char* file) {
    FitsStart start;
    FileDescriptor fd(::open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return start;
    char block[FITS_BLOCK];
    while (start.bytes < FITS_BLOCK) {
        ssize_t n = ::read(fd.get(), block + start.bytes, FITS_BLOCK - start.bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return start;
        if (n == 0) break;
        start.bytes += size_t(n);
    }
    start.readable = true;
    start.simple = start.bytes >= 6 && std::memcmp(block, "SIMPLE", 6) == 0;
    return start;
}

/*
 * fetchReplyInto --
 *   Opens file privately, fetches url into it and closes it. Returns 0, or
 *   1 after reporting (removing the file when it was opened).
 */
int fetchReplyInto(HTTP& http, const char* url, const char* file) {
    PrivateOutputFile out;
    if (out.open(file) != 0) return 1;
    int status = http.get(url, out.stream());
    if (status == 0) status = out.close();
    if (status != 0) unlink(file);
    return status;
}

int replyPageError(HTTP& http, const char* file) {
    std::ifstream page(file, std::ios::binary);
    unlink(file);
    if (!page) return sys_error("can't read the reply in file: ", file);
    return http.html_error(page);
}

int checkFitsReply(const char* file, const char* contentType, const char* url) {
    if (readFitsStart(file).simple) return 0;
    unlink(file);
    return fmt_error("the reply of type %s holds no FITS image for: %s", contentType,
                     HTTP::shownUrl(url).c_str());
}

int noImageServerUrl(const char* name) { return error("no URL for image server: ", name ? name : ""); }

int decompressReply(HTTP& http, const char* file, Compress::CompressType compression,
                    const char* url, const char* progress) {
    if (FILE* f = http.feedback()) {
        std::fputs(progress, f);
        std::fflush(f);
    }
    if (Compress::decompress(file, compression, 1) == 0) return 0;
    std::string reason = last_error();
    unlink(file);
    return error(reason.c_str(), (" for: " + HTTP::shownUrl(url)).c_str());
}
