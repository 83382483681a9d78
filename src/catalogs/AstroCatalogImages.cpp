// AstroCatalog: previews that rows point to, and images of image servers
// opened as catalogs, fetched into the catalog's temporary file.
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "catalogs/AstroCatalog.h"
#include "catalogs/ImageReply.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"

namespace {

bool beginsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

/*
 * AstroCatalog::getPreview --
 *   Fetches url into a new temporary file and recognises the data (see
 *   ImageReply.h); a reply whose type is neither an image nor a text type
 *   is a FITS image when it holds a whole FITS block beginning with
 *   "SIMPLE", else a table. Compressed data is decompressed in place and
 *   contentType becomes "image/x-fits" or "text/x-starbase"; otherwise it is
 *   the type as received. Data that its type calls FITS must be FITS.
 *   Returns 0, or 1 after reporting; the file is then removed (unless it
 *   could not be opened).
 */
int AstroCatalog::getPreview(const char* url, std::string& contentType) {
    if (newTempFile() != 0) return 1;
    const char* file = tmpfile_;
    if (fetchReplyInto(http_, url, file) != 0) return 1;
    contentType = http_.content_type() ? http_.content_type() : "";
    if (contentType == "text/html") return replyPageError(http_, file);
    bool image = beginsWith(contentType, "image/");
    if (!image && !beginsWith(contentType, "text/")) {
        contentType = readFitsStart(file).isFits() ? "image/x-fits" : "text/x-starbase";
        return 0;
    }
    ReplyData data;
    if (readReplyType(ReplyUse::Preview, contentType.c_str(), http_.content_encoding(), data) != 0) {
        unlink(file);
        return 1;
    }
    bool compressed = data.compression != Compress::NO_COMPRESS;
    if (compressed && decompressReply(http_, file, data.compression, url, "decompressing data...\n") != 0)
        return 1;
    if (data.fits && checkFitsReply(file, contentType.c_str(), url) != 0) return 1;
    if (compressed) contentType = image ? "image/x-fits" : "text/x-starbase";
    return 0;
}

int AstroCatalog::getImage(const char* url) {
    std::string contentType;
    return getPreview(url, contentType) == 0 && contentType == "image/x-fits" ? 0 : 1;
}

/*
 * AstroCatalog::getImage --
 *   Expands the entry's url, backup1 and backup2 for q in turn and fetches
 *   each until one gives a FITS image; stops when a template cannot be
 *   expanded or the server asked for a password. A reply that is a table
 *   counts as a failure of that template: "the reply is not a FITS image
 *   (<type>) for: <url>". Returns 0, or 1 after reporting.
 */
int AstroCatalog::getImage(AstroQuery& q) {
    if (!isImageServer(entry_)) return wrongServType(entry_);
    const char* templates[] = {entry_->url(), entry_->backup1(), entry_->backup2()};
    if (!templates[0]) return noImageServerUrl(longName());
    std::unique_ptr<char[]> url(new char[URL_BUFFER_SIZE]);
    for (const char* urlTemplate : templates) {
        if (!urlTemplate) break;
        if (genHttpQuery(url.get(), URL_BUFFER_SIZE, q, urlTemplate) != 0) return 1;
        std::string contentType;
        if (getPreview(url.get(), contentType) == 0) {
            if (contentType == "image/x-fits") return 0;
            fmt_error("the reply is not a FITS image (%s) for: %s", contentType.c_str(),
                      HTTP::shownUrl(url.get()).c_str());
        }
        if (http_.www_auth_realm()) return 1;
    }
    return 1;
}
