// AstroImage against the test server: opening image servers, images of
// every type and encoding, failures that leave no file, the fixed file
// name under /tmp, the image template codes read back from the server log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <string>

#include "ImageServerFixture.h"
#include "RootConfig.h"
#include "catalogs/AstroImage.h"
#include "catalogs/WorldOrImageCoords.h"
#include "config/CatalogInfo.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;

// Fetches images from the test server through AstroImage and compares the file named by tmpfile()
// with the bytes the server holds. Each test builds a catalog entry or loads a configuration,
// opens an image on it and calls getImage() with a URL or with a position and size. Failures are
// read from the shared last_error(), so loops over failing cases clear it first. The file name
// depends on the process id alone, so tests in one process use the same name and rely on each
// image removing its file when destroyed.
class AstroImageTest : public ImageServerFixture {};

// The built-in configuration with its server's "http://host" replaced by
// serverUrl.
std::string builtInConfigAt(const std::string& serverUrl) {
    std::string text = CatalogInfo::config_info_;
    const std::string scheme = "http://";
    // The search goes on from at + 1 because the inserted serverUrl may itself start with the
    // scheme; searching from at again would find it forever.
    for (size_t at = text.find(scheme); at != std::string::npos; at = text.find(scheme, at + 1)) {
        size_t pathStart = text.find('/', at + scheme.size());
        text.replace(at, pathStart - at, serverUrl);
    }
    return text;
}

TEST_F(AstroImageTest, OpensImageServersOnly) {
    RootConfig config;
    ASSERT_EQ(config.load(builtInConfigAt(url(""))), 0) << last_error();
    // This name exists in the configuration but is a catalog, so the refusal is about its type;
    // the unknown name below fails earlier, at the lookup.
    EXPECT_EQ(AstroImage::open("gsc@orn"), nullptr);
    EXPECT_STREQ(last_error(), "'gsc@orn' is of type 'catalog', and not 'imagesvr' as required here");
    clear_error();
    EXPECT_EQ(AstroImage::open("no-such-server"), nullptr);
    EXPECT_STRNE(last_error(), "");
    std::unique_ptr<AstroImage> img(AstroImage::open("dss@orn"));
    ASSERT_NE(img, nullptr) << last_error();
    EXPECT_STREQ(img->entry()->shortName(), "dss@orn");
    EXPECT_EQ(img->tmpfile(), "/tmp/img" + std::to_string(getpid()) + ".fits");
    EXPECT_EQ(img->status(), 0);

    // The built-in server is asked for width and height as x and y.
    ASSERT_EQ(img->getImage(WorldOrImageCoords(WorldCoords(10.0, -20.0, 2000.0)), 5, 7), 0)
        << last_error();
    // Right ascension goes out in hours: 10 degrees / 15 = 0.6667 h = 00:40:00. The width 5
    // arrives as x and the height 7 as y.
    EXPECT_THAT(server_->log(), HasSubstr("GET /cgi-bin/dss?ra=00:40:00.000&dec=-20:00:00.00"
                                          "&mime-type=application/x-fits&x=5&y=7\n"));
    EXPECT_EQ(readFile(img->tmpfile()), served("image.fits"));
}

TEST_F(AstroImageTest, ImagesOfEveryTypeAndEncodingAreKeptUncompressed) {
    const struct {
        const char* path;
        const char* file;
    } cases[] = {
        {"/type/image/x-fits/image.fits", "image.fits"},
        {"/type/image/x-fits/encoding/x-gzip/image.fits.gz", "image.fits"},
        {"/type/image/x-fits/encoding/x-compress/image.fits.Z", "image.fits"},
        {"/type/image/x-gfits/image.fits.gz", "image.fits"},
        {"/type/image/x-cfits/image.fits.Z", "image.fits"},
        {"/type/image/x-fits/gzip/image.fits", "image.fits"},
        // Not an image type, but FITS data.
        {"/type/text/plain/image.fits", "image.fits"},
        {"/type/none/none/short.bin", "short.bin"},
    };
    // One image object serves all the rows, so each fetch also has to replace the file left by the
    // row before.
    auto e = imageServerEntry(url("/"));
    AstroImage img(e.get());
    for (const auto& c : cases) {
        ASSERT_EQ(img.getImage(url(c.path).c_str()), 0) << c.path << ": " << last_error();
        EXPECT_EQ(readFile(img.tmpfile()), served(c.file)) << c.path;
        struct stat st;
        // lstat looks at the name itself and does not follow a link; the mask 07777 then drops the
        // file type bits and leaves the permissions to compare.
        ASSERT_EQ(lstat(img.tmpfile(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

TEST_F(AstroImageTest, FailedImagesLeaveNoFile) {
    // The rows fail at different stages: Content-type, HTTP status, Content-Encoding,
    // decompression, and finally the data itself. A text/plain reply is judged by its content:
    // FITS data passes in the test above, while the table here is refused with its own text as the
    // message.
    const FailedFetch cases[] = {
        {"/type/image/gif/image.fits", "unknown image Content-type: image/gif", false},
        {"/type/image/x-starbase/table.tab", "unknown image Content-type: image/x-starbase", false},
        {"/type/image/x-sfits/image.fits", "x-sfits compression (Stark) not supported", false},
        {"/page.html", "Image server down try again later", false},
        {"/type/text/plain/table.tab", "id ra dec", false},
        {"/status/503", "HTTP error 503 (Service Unavailable) for: ", false},
        {"/type/image/x-gfits/damaged.gz", "gzip decompression of ", true},
        {"/type/image/x-gfits/cut.gz", "gzip decompression of ", true},
        {"/type/image/x-cfits/damaged.Z", "Unix compress decompression of ", true},
        {"/type/image/x-fits/encoding/br/image.fits", "unsupported Content-Encoding: br", false},
        {"/type/image/x-fits/page.html", "the reply of type image/x-fits holds no FITS image", true},
        {"/type/image/x-cfits/table.tab.Z", "the reply of type image/x-cfits holds no FITS image", true},
    };
    auto e = imageServerEntry(url("/"));
    AstroImage img(e.get());
    for (const FailedFetch& c : cases) {
        // Without this, a message left by the previous row could pass for the one expected now.
        clear_error();
        int status = img.getImage(url(c.path).c_str());
        expectFailedFetch(c, status, url(c.path), img.tmpfile());
    }
}

TEST_F(AstroImageTest, DecompressionIsBoundedAndReportsProgress) {
    auto e = imageServerEntry(url("/"));
    AstroImage img(e.get());
    Progress progress;
    img.feedback(progress.stream());
    // The unlimited fetch shows that the image is good and leaves a file behind, so the check for
    // no file at the end also proves that the failed fetch removed the earlier one.
    ASSERT_EQ(img.getImage(url("/type/image/x-gfits/big.fits.gz").c_str()), 0) << last_error();
    EXPECT_THAT(progress.text(), HasSubstr("decompressing image...\n"));
    // The limit is set after the image object was built and used, so it has to be read anew for a
    // fetch.
    setenv("CAT_MAX_DECODED_BYTES", "100000", 1);
    std::string u = url("/type/image/x-gfits/big.fits.gz");
    int status = img.getImage(u.c_str());
    // Unset before the checks, so that the limit cannot reach later tests in this process.
    unsetenv("CAT_MAX_DECODED_BYTES");
    EXPECT_EQ(status, 1);
    EXPECT_THAT(last_error(), HasSubstr("larger than the limit of 100000 bytes (CAT_MAX_DECODED_BYTES)"));
    EXPECT_THAT(last_error(), EndsWith(" for: " + u));
    EXPECT_FALSE(fileExists(img.tmpfile()));
}

// What the fixed name holds before the fetch; the fetch must not write
// through a link or into another user's file.
TEST_F(AstroImageTest, FixedFileNameIsOpenedSafely) {
    ScratchDir dir("image_test");
    const std::string victim = dir.file("victim");
    writeFile(victim, "victim\n");
    auto e = imageServerEntry(url("/"));
    AstroImage img(e.get());
    const std::string name = img.tmpfile();
    const std::string image = url("/type/image/x-fits/image.fits");

    // symlink() fails if the name exists, so this also needs earlier tests to have left nothing
    // under it.
    ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0);
    EXPECT_EQ(img.getImage(image.c_str()), 1);
    EXPECT_EQ(std::string(last_error()),
              "could not open file for writing: " + name + ": it is a symbolic link");
    EXPECT_EQ(readFile(victim), "victim\n");
    // Removes the link and not its target, which frees the name for the next case.
    unlink(name.c_str());

    // Only root can give a file away with chown, so other users skip this case.
    if (geteuid() == 0) {
        writeFile(name, "another user's\n");
        ASSERT_EQ(chown(name.c_str(), 65534, 65534), 0);
        EXPECT_EQ(img.getImage(image.c_str()), 1);
        EXPECT_EQ(std::string(last_error()),
                  "could not open file for writing: " + name + ": the file belongs to another user");
        EXPECT_EQ(readFile(name), "another user's\n");
        unlink(name.c_str());
    }

    // With 20000 bytes in place, a fetch that did not truncate the file would leave a tail of x
    // behind the image and fail the comparison.
    writeFile(name, std::string(20000, 'x'));  // left by this user, longer than the image
    // Starts from wider permissions, so the final 0600 must come from the fetch and not from the
    // file as it was.
    chmod(name.c_str(), 0644);
    ASSERT_EQ(img.getImage(image.c_str()), 0) << last_error();
    EXPECT_EQ(readFile(name), served("image.fits"));
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(AstroImageTest, FileIsRemovedByTheDestructorNotByRenaming) {
    ScratchDir dir("image_test");
    auto e = imageServerEntry(url("/"));
    std::string first, mine = dir.file("mine.fits");
    {
        AstroImage img(e.get());
        first = img.tmpfile();
        ASSERT_EQ(img.getImage(url("/type/image/x-fits/image.fits").c_str()), 0) << last_error();
        // Changes only the name used from now on. The file already written stays under the old
        // name, and the test must unlink it itself, because the destructor removes just the
        // current one.
        img.tmpfile(mine.c_str());
        EXPECT_TRUE(fileExists(first));
        unlink(first.c_str());
        ASSERT_EQ(img.getImage(url("/type/image/x-fits/image.fits").c_str()), 0) << last_error();
        EXPECT_EQ(readFile(mine), served("image.fits"));
    }
    EXPECT_FALSE(fileExists(mine));
}

const char* const IMAGE_QUERY =
    "?ra=%ra&dec=%dec&x=%x&y=%y&w=%w&h=%h&t=%mime-type&n=%n&r=%r1&p=%%w&id=%id";

TEST_F(AstroImageTest, ImageByPositionExpandsTheImageCodesOnly) {
    // The first URL answers with status 500, which makes getImage() go on to the second. Both must
    // show up in the log with the same expansion.
    auto e = imageServerEntry(url(std::string("/status/500") + IMAGE_QUERY),
                              url(std::string("/type/image/x-gfits/image.fits.gz") + IMAGE_QUERY));
    AstroImage img(e.get());
    WorldOrImageCoords pos(WorldCoords(10.0, -20.0, 2000.0));
    ASSERT_EQ(img.getImage(pos, 2.5, 10), 0) << last_error();
    EXPECT_EQ(readFile(img.tmpfile()), served("image.fits"));
    // A world position leaves %x and %y empty. Codes unknown here lose only their percent sign: %n
    // gives n, %r1 gives r1, %id gives id. In %%w the first sign is dropped the same way and %w
    // still expands, giving 2.5.
    const std::string expanded =
        "?ra=00:40:00.000&dec=-20:00:00.00&x=&y=&w=2.5&h=10&t=application/x-fits&n=n&r=r1&p=2.5&id=id";
    EXPECT_THAT(server_->log(), HasSubstr("GET /status/500" + expanded + "\n"));
    EXPECT_THAT(server_->log(), HasSubstr("GET /type/image/x-gfits/image.fits.gz" + expanded + "\n"));

    WorldOrImageCoords pixel(ImageCoords(12.5, 30));
    auto pe = imageServerEntry(url("/type/image/x-fits/image.fits?x=%x&y=%y&w=%w&h=%h&pixel=1"));
    AstroImage pimg(pe.get());
    ASSERT_EQ(pimg.getImage(pixel, 100, 200), 0) << last_error();
    EXPECT_THAT(server_->log(), HasSubstr("GET /type/image/x-fits/image.fits?x=12.5&y=30&w=100&h=200&pixel=1\n"));
}

TEST_F(AstroImageTest, ImageByPositionNeedsPositionAndSize) {
    auto e = imageServerEntry(url("/type/image/x-fits/image.fits?never=%ra%dec"));
    AstroImage img(e.get());
    WorldOrImageCoords pos(WorldCoords(10.0, -20.0, 2000.0));
    // NaN compares false with any number, so a test such as width <= 0 would let it through; it
    // needs a check of its own or a negated one.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        WorldOrImageCoords pos;
        double width, height;
    } cases[] = {{WorldOrImageCoords(), 1, 1}, {pos, 0, 1}, {pos, 1, -2}, {pos, nan, 1}};
    for (const auto& c : cases) {
        clear_error();
        EXPECT_EQ(img.getImage(c.pos, c.width, c.height), 1);
        EXPECT_STREQ(last_error(), "must set position, width and height for image request");
    }
    // The word "never" in the URL marks a request that must not be sent: the refusal comes before
    // any contact with the server.
    EXPECT_THAT(server_->log(), testing::Not(HasSubstr("never=")));
}

TEST_F(AstroImageTest, PasswordRequestStopsTheBackupsUntilAuthorized) {
    // The main URL asks for a login, and the second carries the marker imgbackup=1 so that its use
    // would show in the log.
    auto e = imageServerEntry(url("/type/image/x-cfits/auth/imgrealm/image.fits.Z?ra=%ra"),
                              url("/type/image/x-fits/image.fits?imgbackup=1"));
    AstroImage img(e.get());
    WorldOrImageCoords pos(WorldCoords(10.0, -20.0, 2000.0));
    EXPECT_EQ(img.getImage(pos, 5, 5), 1);
    EXPECT_THAT(last_error(), HasSubstr("(realm \"imgrealm\")"));
    EXPECT_STREQ(img.http().www_auth_realm(), "imgrealm");
    EXPECT_FALSE(fileExists(img.tmpfile()));
    // The realm and host come from the failed request, so this has to follow it; the same call
    // then succeeds on the main URL.
    HTTP::authorize("test", "secret", img.http().www_auth_realm(), img.http().hostname());
    ASSERT_EQ(img.getImage(pos, 5, 5), 0) << last_error();
    EXPECT_EQ(readFile(img.tmpfile()), served("image.fits"));
    // The log covers both calls, so the backup was used neither after the refusal nor after the
    // login.
    EXPECT_THAT(server_->log(), testing::Not(HasSubstr("imgbackup=")));
}

}  // namespace
