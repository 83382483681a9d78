// AstroImage: the client of one image server, fetching images into one file.
#include "catalogs/AstroImage.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "catalogs/AstroCatalog.h"
#include "catalogs/AstroQuery.h"
#include "catalogs/ImageReply.h"
#include "catalogs/UrlTemplate.h"
#include "catalogs/WorldOrImageCoords.h"
#include "config/CatalogInfo.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/TempFiles.h"

AstroImage* AstroImage::open(const char* name) {
    CatalogInfoEntry* e = CatalogInfo::lookup(name);
    if (!e) return nullptr;
    if (!AstroCatalog::isImageServer(e)) {
        fmt_error("'%s' is of type '%s', and not 'imagesvr' as required here", name,
                  e->servType() ? e->servType() : "");
        return nullptr;
    }
    return new AstroImage(e);
}

AstroImage::AstroImage(CatalogInfoEntry* entry) : entry_(entry) {
    tmpfile(("/tmp/img" + std::to_string(getpid()) + ".fits").c_str());
    keepTempFile(tmpfile_);
}

AstroImage::~AstroImage() {
    removeTempFile(tmpfile_);
    free(tmpfile_);
}

void AstroImage::tmpfile(const char* name) {
    char* copy = strdup(name ? name : "");
    free(tmpfile_);
    tmpfile_ = copy;
}

/*
 * AstroImage::getImage --
 *   Fetches url into the image file. A reply whose type is not an image
 *   type is a FITS image when it begins with "SIMPLE", else the server's
 *   error page. Compressed images are decompressed in place; what an image
 *   type announces must be FITS data. Returns 0, or
 *   1 after reporting; the file is then removed (unless it could not be
 *   opened), so that no part of a failed fetch is taken for an image.
 */
int AstroImage::getImage(const char* url) {
    const char* file = tmpfile_;
    if (fetchReplyInto(http_, url, file) != 0) return 1;
    const char* type = http_.content_type() ? http_.content_type() : "";
    if (std::strncmp(type, "image/", 6) != 0)
        return readFitsStart(file).simple ? 0 : replyPageError(http_, file);
    ReplyData data;
    if (readReplyType(ReplyUse::Image, type, http_.content_encoding(), data) != 0) {
        unlink(file);
        return 1;
    }
    if (data.compression != Compress::NO_COMPRESS &&
        decompressReply(http_, file, data.compression, url, "decompressing image...\n") != 0)
        return 1;
    return checkFitsReply(file, type, url);
}

/*
 * AstroImage::getImage --
 *   Expands the entry's url, backup1, backup2 with the image server codes
 *   (UrlTemplate.h) for pos, width and height, and fetches each until one
 *   gives an image; stops when the server asked for a password. Returns 0,
 *   or 1 after reporting.
 */
int AstroImage::getImage(const WorldOrImageCoords& pos, double width, double height) {
    if (pos.isNull() || !(width > 0.0) || !(height > 0.0))
        return error("must set position, width and height for image request");
    AstroQuery q;
    if (q.pos(pos) != 0 || q.dim(width, height) != 0) return 1;
    const char* templates[] = {entry_->url(), entry_->backup1(), entry_->backup2()};
    if (!templates[0]) return noImageServerUrl(entry_->longName());
    for (const char* urlTemplate : templates) {
        if (!urlTemplate) break;
        UrlExpansion e = expandUrlTemplate(urlTemplate, q, TemplateLanguage::Image);
        if (getImage(e.url.c_str()) == 0) return 0;
        if (http_.www_auth_realm()) return 1;
    }
    return 1;
}

const char* AstroImage::copyright() const { return entry_->copyright(); }
const char* AstroImage::help() const { return entry_->help(); }
int AstroImage::isWcs() const { return entry_->isWcs(); }
int AstroImage::isPix() const { return entry_->isPix(); }
