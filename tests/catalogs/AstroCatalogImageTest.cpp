// AstroCatalog previews and images against the test server: every content
// type and encoding, compressed replies, damaged data, error pages, the
// temporary files, image servers opened as catalogs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ImageServerFixture.h"
#include "catalogs/AstroCatalog.h"
#include "catalogs/AstroQuery.h"
#include "catalogs/WorldOrImageCoords.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Adds nothing to the fixture; it only gives the tests below their own suite name.
class AstroCatalogImage : public ImageServerFixture {};

// A preview whose reply is kept: the data, uncompressed, and its type.
struct KeptPreview {
    const char* path;
    const char* type;  // contentType afterwards
    // This is the name of the served file without compression, so for a path ending in
    // image.fits.gz or image.fits.Z it is still image.fits.
    const char* file;  // what the temporary file holds then
};

TEST_F(AstroCatalogImage, PreviewsOfEveryTypeAndEncodingAreKeptUncompressed) {
    // Compression can be announced in the type itself (x-gfits, x-cstarbase) or by an encoding
    // beside it. Either way the reported type is the uncompressed one: x-gfits comes back as
    // image/x-fits and x-gstarbase as text/x-starbase. The two short.bin rows show that a declared
    // type outranks the bytes: the same data is image/x-fits when the server says so, but
    // text/x-starbase when it says only octet-stream.
    const KeptPreview cases[] = {
        {"/type/image/x-fits/image.fits", "image/x-fits", "image.fits"},
        {"/type/image/x-fits/short.bin", "image/x-fits", "short.bin"},
        {"/type/image/x-fits/encoding/x-gzip/image.fits.gz", "image/x-fits", "image.fits"},
        {"/type/image/x-fits/encoding/x-compress/image.fits.Z", "image/x-fits", "image.fits"},
        {"/type/image/x-gfits/image.fits.gz", "image/x-fits", "image.fits"},
        {"/type/image/x-cfits/image.fits.Z", "image/x-fits", "image.fits"},
        {"/type/image/x-fits/gzip/image.fits", "image/x-fits", "image.fits"},
        {"/type/text/x-starbase/table.tab", "text/x-starbase", "table.tab"},
        {"/type/text/plain/table.tab", "text/plain", "table.tab"},
        {"/type/text/tab-separated-values/table.tab", "text/tab-separated-values", "table.tab"},
        {"/type/text/x-gstarbase/table.tab.gz", "text/x-starbase", "table.tab"},
        {"/type/text/x-cstarbase/table.tab.Z", "text/x-starbase", "table.tab"},
        {"/type/text/x-starbase/encoding/x-gzip/table.tab.gz", "text/x-starbase", "table.tab"},
        {"/type/text/plain/encoding/identity/table.tab", "text/plain", "table.tab"},
        // No image or text type: the first bytes decide.
        {"/type/application/octet-stream/image.fits", "image/x-fits", "image.fits"},
        {"/type/none/none/image.fits", "image/x-fits", "image.fits"},
        {"/type/application/octet-stream/short.bin", "text/x-starbase", "short.bin"},
        {"/type/application/octet-stream/table.tab", "text/x-starbase", "table.tab"},
    };
    auto e = imageServerEntry(url("/"));
    AstroCatalog cat(e.get());
    for (const KeptPreview& c : cases) {
        // A new string for each case, so a type left by the case before cannot pass for this one,
        // although the catalog is shared.
        std::string type;
        ASSERT_EQ(cat.getPreview(url(c.path).c_str(), type), 0) << c.path << ": " << last_error();
        EXPECT_EQ(type, c.type) << c.path;
        EXPECT_EQ(readFile(cat.tmpfile()), served(c.file)) << c.path;
    }
}

TEST_F(AstroCatalogImage, FailedPreviewsLeaveNoFile) {
    // A type that claims compression is binding: plain table.tab sent as x-gstarbase, or plain
    // image.fits sent as x-cfits, fails in the decompressor and is not taken as it is. In the last
    // row decompression succeeds and the FITS check comes after it, yet the message names the type
    // as sent, x-gfits. Messages that end in a blank are only the fixed part of a longer text.
    const FailedFetch cases[] = {
        {"/type/image/gif/image.fits", "unknown preview data Content-type: image/gif", false},
        {"/type/image/x-sfits/image.fits", "x-sfits compression (Stark) not supported", false},
        {"/type/image/x-hfits/image.fits", "H-compress decompression is not supported", true},
        {"/page.html", "Image server down try again later", false},
        {"/status/404", "HTTP error 404 (Not Found) for: ", false},
        {"/type/image/x-gfits/damaged.gz", "gzip decompression of ", true},
        {"/type/image/x-gfits/cut.gz", "gzip decompression of ", true},
        {"/type/text/x-gstarbase/table.tab", "gzip decompression of ", true},
        {"/type/image/x-cfits/damaged.Z", "Unix compress decompression of ", true},
        {"/type/image/x-cfits/image.fits", "Unix compress decompression of ", true},
        {"/type/text/plain/encoding/deflate/table.tab", "unsupported Content-Encoding: deflate", false},
        // Replies whose type claims a FITS image that they do not hold.
        {"/type/image/x-fits/table.tab", "the reply of type image/x-fits holds no FITS image", true},
        {"/type/image/x-gfits/table.tab.gz", "the reply of type image/x-gfits holds no FITS image", true},
    };
    auto e = imageServerEntry(url("/"));
    AstroCatalog cat(e.get());
    for (const FailedFetch& c : cases) {
        // The error text outlives a call, so it is emptied before each case to keep an earlier
        // message out of this one.
        clear_error();
        std::string type;
        int status = cat.getPreview(url(c.path).c_str(), type);
        // The file name is asked for only after the fetch, because a preview can change it.
        expectFailedFetch(c, status, url(c.path), cat.tmpfile());
    }
}

TEST_F(AstroCatalogImage, DecompressionWritesAProgressLine) {
    auto e = imageServerEntry(url("/"));
    AstroCatalog cat(e.get());
    Progress progress;
    cat.feedback(progress.stream());
    std::string type;
    // The reply must be a compressed one, since the expected line belongs to the decompression
    // step.
    ASSERT_EQ(cat.getPreview(url("/type/image/x-gfits/image.fits.gz").c_str(), type), 0) << last_error();
    EXPECT_THAT(progress.text(), HasSubstr("decompressing data...\n"));
}

// A few kilobytes of gzip data that decode beyond the limit stop there,
// with a message that names the URL, and leave no file.
TEST_F(AstroCatalogImage, DecompressionStopsAtTheDecodedSizeLimit) {
    auto e = imageServerEntry(url("/"));
    AstroCatalog cat(e.get());
    // Set after the catalog exists, so the limit has to be looked up later than construction for
    // this test to pass.
    setenv("CAT_MAX_DECODED_BYTES", "100000", 1);
    std::string type;
    std::string u = url("/type/image/x-gfits/big.fits.gz");
    int status = cat.getPreview(u.c_str(), type);
    // The environment belongs to the whole process; left in place, the small limit would also
    // apply to tests that run later in it.
    unsetenv("CAT_MAX_DECODED_BYTES");
    EXPECT_EQ(status, 1);
    EXPECT_THAT(last_error(), HasSubstr("larger than the limit of 100000 bytes (CAT_MAX_DECODED_BYTES)"));
    EXPECT_THAT(last_error(), testing::EndsWith(" for: " + u));
    EXPECT_FALSE(fileExists(cat.tmpfile()));
}

TEST_F(AstroCatalogImage, EveryPreviewGetsANewFileAndTheLastIsRemoved) {
    auto e = imageServerEntry(url("/"));
    // Declared outside the block so that the names can still be checked once the catalog is
    // destroyed.
    std::string first, second;
    {
        AstroCatalog cat(e.get());
        std::string type;
        ASSERT_EQ(cat.getPreview(url("/type/image/x-fits/image.fits").c_str(), type), 0) << last_error();
        first = cat.tmpfile();
        EXPECT_THAT(first, StartsWith("/tmp/cat"));
        ASSERT_EQ(cat.getPreview(url("/type/text/x-starbase/table.tab").c_str(), type), 0) << last_error();
        second = cat.tmpfile();
        EXPECT_NE(first, second);
        // The catalog is still alive here, so it is the second preview that removed the first
        // file, not the destructor.
        EXPECT_FALSE(fileExists(first));
        struct stat st;
        ASSERT_EQ(stat(second.c_str(), &st), 0);
        // The mask drops the file type bits: a regular file with mode 0100600 gives 0600, readable
        // and writable by its owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(fileExists(second));
}

TEST_F(AstroCatalogImage, UserChosenFileIsKeptForEveryPreview) {
    // Outlives the catalog in the inner block, so the last check sees the catalog's own removal of
    // the file and not that of the directory.
    ScratchDir dir("image_test");
    std::string mine = dir.file("preview.fits");
    auto e = imageServerEntry(url("/"));
    {
        AstroCatalog cat(e.get());
        cat.tmpfile(mine.c_str());
        std::string type;
        for (const char* path : {"/type/image/x-fits/image.fits", "/type/image/x-gfits/image.fits.gz"}) {
            ASSERT_EQ(cat.getPreview(url(path).c_str(), type), 0) << path << ": " << last_error();
            EXPECT_EQ(cat.tmpfile(), mine);
            EXPECT_EQ(readFile(mine), served("image.fits")) << path;
        }
    }
    // A name chosen by the caller does not protect the file from the destructor; whoever needs the
    // data longer must copy it while the catalog exists.
    EXPECT_FALSE(fileExists(mine));
}

TEST_F(AstroCatalogImage, ImageByUrlIsAFitsPreviewOnly) {
    auto e = imageServerEntry(url("/"));
    AstroCatalog cat(e.get());
    EXPECT_EQ(cat.getImage(url("/type/image/x-cfits/image.fits.Z").c_str()), 0) << last_error();
    EXPECT_EQ(readFile(cat.tmpfile()), served("image.fits"));
    clear_error();
    EXPECT_EQ(cat.getImage(url("/type/text/x-starbase/table.tab").c_str()), 1);
    // The fetch itself succeeds and only the type is refused, so status 1 comes without a message.
    // The query form of getImage does set one for the same kind of reply.
    EXPECT_STREQ(last_error(), "");
}

// The image server's templates, with the catalog codes, for a query at
// ra 10 deg, dec -20 deg, 3 x 4 arcminutes.
AstroQuery imageQuery() {
    AstroQuery q;
    // Right ascension is given in degrees and sent in hours: 10 / 15 h is 40 minutes, hence
    // 00:40:00.000 in the expanded URL.
    q.pos(WorldOrImageCoords(WorldCoords(10.0, -20.0, 2000.0)));
    q.dim(3, 4);
    return q;
}

const char* const QUERY_PART = "?ra=%ra&dec=%dec&w=%w&h=%h&t=%mime-type";
const char* const EXPANDED_PART = "?ra=00:40:00.000&dec=-20:00:00.00&w=3&h=4&t=application/x-fits";

TEST_F(AstroCatalogImage, ImageServerTemplatesAreTriedInTurn) {
    auto e = imageServerEntry(url(std::string("/status/500") + QUERY_PART),
                              url(std::string("/type/image/x-gfits/image.fits.gz") + QUERY_PART));
    AstroCatalog cat(e.get());
    AstroQuery q = imageQuery();
    ASSERT_EQ(cat.getImage(q), 0) << last_error();
    EXPECT_EQ(readFile(cat.tmpfile()), served("image.fits"));
    // The newline ends the logged request, so the match also proves that nothing follows the
    // expanded part.
    EXPECT_THAT(server_->log(), HasSubstr(std::string("GET /status/500") + EXPANDED_PART + "\n"));
    EXPECT_THAT(server_->log(),
                HasSubstr(std::string("GET /type/image/x-gfits/image.fits.gz") + EXPANDED_PART + "\n"));
}

TEST_F(AstroCatalogImage, ImageServerReplyThatIsATableFails) {
    auto e = imageServerEntry(url(std::string("/type/text/x-starbase/table.tab") + QUERY_PART));
    AstroCatalog cat(e.get());
    AstroQuery q = imageQuery();
    EXPECT_EQ(cat.getImage(q), 1);
    EXPECT_THAT(last_error(), StartsWith("the reply is not a FITS image (text/x-starbase) for: "));
}

TEST_F(AstroCatalogImage, PasswordRequestStopsTheBackupsUntilAuthorized) {
    // The backup would answer with a good image, so getImage would return 0 if it were tried; its
    // "backup=" marker makes such a request visible in the log.
    auto e = imageServerEntry(url("/type/image/x-fits/auth/catrealm/image.fits?ra=%ra%dec"),
                              url("/type/image/x-fits/image.fits?backup=%ra%dec"));
    AstroCatalog cat(e.get());
    AstroQuery q = imageQuery();
    EXPECT_EQ(cat.getImage(q), 1);
    EXPECT_THAT(last_error(), HasSubstr("401"));
    EXPECT_STREQ(cat.http().www_auth_realm(), "catrealm");
    EXPECT_THAT(server_->log(), testing::Not(HasSubstr("backup=")));
    // Registered by realm through the class, not through this catalog's connection, so the same
    // catalog and query can simply be tried again.
    HTTP::authorize("test", "secret", "catrealm");
    ASSERT_EQ(cat.getImage(q), 0) << last_error();
    EXPECT_EQ(readFile(cat.tmpfile()), served("image.fits"));
    EXPECT_THAT(server_->log(), testing::Not(HasSubstr("backup=")));
}

// Image queries that fail before any fetch.
TEST_F(AstroCatalogImage, ImageQueriesThatCannotBeMade) {
    // The first row is refused for its server type although its URL would work. In the second, the
    // main URL has only %x, and the %ra in the backup does not make up for it.
    const struct {
        const char* type;
        const char* url;
        const char* backup1;
        const char* message;
    } cases[] = {
        {"catalog", "/type/image/x-fits/image.fits?never=%ra", "",
         "This operation is not allowed for catalogs of type catalog"},
        {"imagesvr", "/type/image/x-fits/image.fits?x=%x", "/type/image/x-fits/image.fits?never=%ra",
         "Test Image Server does not suppport search by World Coordinates"},
    };
    for (const auto& c : cases) {
        auto e = imageServerEntry(url(c.url), *c.backup1 ? url(c.backup1) : "");
        // Replaces the type set by the helper, and must come before the catalog is made from the
        // entry.
        e->servType(c.type);
        AstroCatalog cat(e.get());
        AstroQuery q = imageQuery();
        EXPECT_EQ(cat.getImage(q), 1) << c.message;
        EXPECT_STREQ(last_error(), c.message);
    }
    // One look after the loop covers both rows, as each has its marker in the URL that would have
    // delivered an image.
    EXPECT_THAT(server_->log(), testing::Not(HasSubstr("never=")));
}

}  // namespace
