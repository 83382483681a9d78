// AstroImage: a client of one image server (an entry of serv_type
// "imagesvr"), which fetches sky images for a position and a size into one
// file on disk and leaves them there uncompressed.
//
// Every AstroImage of a process writes to the same file, "/tmp/img<pid>.fits",
// created for this user only (mode 0600, no symbolic link followed; a file of
// that name that belongs to another user is refused, naming it). The file is
// overwritten by every fetch and removed by the destructor. Replies are
// recognised as ImageReply.h describes; compressed images are decompressed in
// place, at most CAT_MAX_DECODED_BYTES (Limits.h) of them.
//
// Failures are reported once through the error record; the operations return
// 0 on success and 1 after reporting.
#pragma once

#include <cstdio>

#include "platform/HTTP.h"

class CatalogInfoEntry;
class WorldOrImageCoords;

class AstroImage {
public:
    // The image server called name in the catalog directory (owned by the
    // caller), or null after reporting: not found (the lookup's message), or
    // "'<name>' is of type '<serv_type>', and not 'imagesvr' as required here".
    static AstroImage* open(const char* name);

    // Keeps entry (not owned); names the image file. Fetches nothing.
    explicit AstroImage(CatalogInfoEntry* entry);
    AstroImage(const AstroImage&) = delete;
    AstroImage& operator=(const AstroImage&) = delete;
    // Removes the image file from disk.
    virtual ~AstroImage();

    // The image file's name. tmpfile(name) stores a copy of name as the file
    // to write from now on; the file named so far is not removed.
    const char* tmpfile() const { return tmpfile_; }
    void tmpfile(const char* name);

    // Fetches url into the image file and decompresses it there. A reply of
    // a type that is no image type is taken when its data begins with
    // "SIMPLE", else reported as the server's error page. On failure the
    // file is removed (unless it could not be opened).
    int getImage(const char* url);
    // Fetches the image of width x height around pos, expanding the entry's
    // url, then backup1, backup2 (codes: %ra %dec %x %y %w %h %mime-type) until
    // one gives an image; stops at once when the server asked for a password.
    // "must set position, width and height for image request" when pos is
    // null or a size is 0 or less.
    int getImage(const WorldOrImageCoords& pos, double width, double height);

    // Progress of fetches goes to f (null: none).
    void feedback(FILE* f) { http_.feedback(f); }
    FILE* feedback() const { return http_.feedback(); }

    // The HTTP client of the fetches: realm and host of the last reply.
    const HTTP& http() const { return http_; }
    CatalogInfoEntry* entry() const { return entry_; }
    int status() const { return status_; }

    // The entry's values, read at the time of the call.
    const char* copyright() const;
    const char* help() const;
    int isWcs() const;
    int isPix() const;

private:
    HTTP http_;
    char* tmpfile_ = nullptr;
    int status_ = 0;
    CatalogInfoEntry* entry_;
};
