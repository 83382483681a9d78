// The replies of the image tests: FITS images and tab tables, plain, gzip
// and Unix compress (made here, at test time), damaged or cut short, and an
// HTML error page, served by one test server for the whole suite. Routes
// such as /type/image/x-gfits/image.fits.gz give each the content type and
// encoding a case needs.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CompressedFiles.h"
#include "FileText.h"
#include "ScratchDir.h"
#include "TestServer.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/HTTP.h"

// A FITS file of blocks 2880-byte blocks: a header card, then bytes that
// vary, so that a decoding fault shows.
inline std::string fitsImage(size_t blocks) {
    std::string s = "SIMPLE  =                    T / test image";
    s.resize(2880, ' ');
    for (size_t i = s.size(); i < blocks * 2880; i++) s += char((i * 7919) >> 5);
    return s;
}

const char* const TABLE = "id\tra\tdec\n--\t--\t--\nA1\t10.5\t-20.25\nA2\t11\t-21\n";

inline bool fileExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A configuration entry of an image server, owned by the test.
inline std::unique_ptr<CatalogInfoEntry> imageServerEntry(const std::string& url,
                                                          const std::string& backup1 = "") {
    auto e = std::make_unique<CatalogInfoEntry>();
    e->servType("imagesvr");
    e->longName("Test Image Server");
    e->shortName("img@test");
    e->url(url.c_str());
    e->backup1(backup1.c_str());
    return e;
}

// A fetch that must fail: its message begins with message and, when
// namesUrl, ends with " for: " and the URL.
struct FailedFetch {
    const char* path;
    const char* message;
    bool namesUrl;
};

// Checks a failed fetch of c.path: status (what the fetch returned), the
// message, and that file is gone.
inline void expectFailedFetch(const FailedFetch& c, int status, const std::string& url,
                              const std::string& file) {
    EXPECT_EQ(status, 1) << c.path;
    std::string message = last_error();
    EXPECT_EQ(message.compare(0, std::strlen(c.message), c.message), 0) << c.path << ": " << message;
    if (c.namesUrl) {
        std::string end = " for: " + url;
        EXPECT_TRUE(message.size() >= end.size() &&
                    message.compare(message.size() - end.size(), end.size(), end) == 0)
            << c.path << ": " << message;
    }
    EXPECT_FALSE(fileExists(file)) << c.path;
}

// Collects what is written to a progress stream.
class Progress {
public:
    Progress() : f_(std::tmpfile()) {}
    ~Progress() { std::fclose(f_); }
    FILE* stream() const { return f_; }
    std::string text() const {
        std::fflush(f_);
        std::rewind(f_);
        std::string s;
        for (int c; (c = std::fgetc(f_)) != EOF;) s += char(c);
        return s;
    }

private:
    FILE* f_;
};

class ImageServerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
        files_ = new ScratchDir("image_test");
        const ScratchDir& d = *files_;
        writeFile(d.file("image.fits"), fitsImage(2));
        mkdir(d.file("cgi-bin").c_str(), 0700);  // the built-in image server's path
        writeFile(d.file("cgi-bin/dss"), fitsImage(2));
        writeGzip(d.file("image.fits.gz"), fitsImage(2));
        writeUnixCompress(d.file("image.fits.Z"), fitsImage(2));
        writeGzip(d.file("big.fits.gz"), fitsImage(40));
        writeFile(d.file("table.tab"), TABLE);
        writeGzip(d.file("table.tab.gz"), TABLE);
        writeUnixCompress(d.file("table.tab.Z"), TABLE);
        writeFile(d.file("short.bin"), "SIMPLE  =                    T\n");
        writeFile(d.file("page.html"),
                  "<html><body><h1>Image server down</h1><p>try again later</p></body></html>\n");
        std::string gz = readFile(d.file("image.fits.gz"));
        writeFile(d.file("cut.gz"), gz.substr(0, gz.size() / 2));
        std::string damaged = gz;
        damaged[damaged.size() / 2] ^= 0x55;
        writeFile(d.file("damaged.gz"), damaged);
        // A .Z stream whose first code (511) is no code the format allows.
        writeFile(d.file("damaged.Z"), std::string("\x1f\x9d\x90\xff\xff\xff\xff", 7));
        server_ = new TestServer(files_->file(""));
    }
    static void TearDownTestSuite() {
        delete server_;
        delete files_;
        server_ = nullptr;
        files_ = nullptr;
    }
    void SetUp() override { clear_error(); }
    void TearDown() override { HTTP::clear_authorization(); }

    static std::string url(const std::string& path) { return server_->url(path); }
    static std::string served(const std::string& name) { return readFile(files_->file(name)); }

    static inline ScratchDir* files_ = nullptr;
    static inline TestServer* server_ = nullptr;
};
