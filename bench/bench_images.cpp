// Image replies, side by side with the usual programs in one run:
//   - a gzip FITS reply decompressed in place (Compress) against `gzip -dc`
//     writing the same file;
//   - the same image as Unix compress (.Z) against `gzip -dc` of that file;
//   - an image fetched from the loopback test server into the image file
//     (AstroImage::getImage) against `curl` fetching the same URL.
// The data is made at run time in a folder under /tmp, removed at the end.
//
// usage: bench_images HTTPD_TCL TCLSH [DECOMPRESS_MB [FETCH_MB [RUNS]]]
//   defaults: 100 MB to decompress, 200 MB to fetch, best of 3 runs.
#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "catalogs/AstroImage.h"
#include "config/CatalogInfoEntry.h"
#include "platform/Compress.h"
#include "platform/ErrorRecord.h"

namespace {

constexpr size_t MB = size_t(1) << 20;

// The folder of the run's data, removed at the end, also after a failure.
std::string dataFolder;

void removeDataFolder() {
    if (!dataFolder.empty() && std::system(("rm -rf '" + dataFolder + "'").c_str()) == 0)
        dataFolder.clear();
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench_images: %s\n", what.c_str());
    removeDataFolder();
    std::exit(1);
}

// A FITS image of about bytes bytes: one header block, then 16-bit pixels
// of a smooth sky with noise in the low bits, as a camera gives them.
std::string fitsImage(size_t bytes) {
    std::string s = "SIMPLE  =                    T / benchmark image";
    s.resize(2880, ' ');
    s.reserve(bytes);
    unsigned x = 12345;
    for (size_t i = 0; s.size() + 2 <= bytes; i++) {
        x = x * 1103515245u + 12345u;
        unsigned v = 1000 + unsigned((i / 4096) % 512) + unsigned((i % 4096) / 64) + ((x >> 16) & 0x3f);
        s += char(v >> 8);
        s += char(v & 0xff);
    }
    return s;
}

void writeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
    if (!out) fail("can't write " + path);
}

void writeUnixCompress(const std::string& path, const std::string& data) {
    struct archive* a = archive_write_new();
    archive_write_add_filter_compress(a);
    archive_write_set_format_raw(a);
    archive_write_set_bytes_in_last_block(a, 1);
    if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) fail(archive_error_string(a));
    struct archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, "data");
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_size(e, la_int64_t(data.size()));
    if (archive_write_header(a, e) != ARCHIVE_OK ||
        archive_write_data(a, data.data(), data.size()) != la_ssize_t(data.size()))
        fail(archive_error_string(a));
    archive_entry_free(e);
    archive_write_close(a);
    archive_write_free(a);
}

// Runs a shell command; fails the benchmark when it does not succeed.
void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) fail("failed: " + command);
}

double seconds(const std::function<void()>& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A contender: work to prepare (not timed), then the work timed.
struct Contender {
    std::function<void()> prepare;
    std::function<void()> timed;
};

// The best times of a and b over runs runs, taken in turn, so that both
// meet the same load of the machine.
std::pair<double, double> sideBySide(int runs, const Contender& a, const Contender& b) {
    double ta = 1e300, tb = 1e300;
    for (int i = 0; i < runs; i++) {
        a.prepare();
        ta = std::min(ta, seconds(a.timed));
        b.prepare();
        tb = std::min(tb, seconds(b.timed));
    }
    return {ta, tb};
}

void compareDecompression(const char* what, const std::string& dir, const std::string& packed,
                          int kind, size_t bytes, int runs) {
    const std::string inPlace = dir + "/in_place.fits", out = dir + "/gzip_dc.fits";
    auto [ours, theirs] = sideBySide(
        runs,
        {[&] { run("cp '" + packed + "' '" + inPlace + "'"); },
         [&] {
             if (Compress::decompress(inPlace.c_str(), kind, 1) != 0) fail(last_error());
         }},
        {[&] { std::remove(out.c_str()); },
         [&] { run("gzip -dc < '" + packed + "' > '" + out + "'"); }});
    run("cmp -s '" + inPlace + "' '" + out + "'");
    std::printf("%-34s %8.3f s %8.3f s %8.2f   (goal <= 1.3; %zu MB)\n", what, ours, theirs,
                ours / theirs, bytes / MB);
}

// The test server in its own process, serving dir: it tells its port in
// the file dir/port and ends when its input, held here, closes.
class Server {
public:
    Server(const std::string& httpd, const std::string& tclsh, const std::string& dir) {
        const std::string portFile = dir + "/port";
        input_ = popen(("exec '" + tclsh + "' '" + httpd + "' -root '" + dir + "' > '" + portFile + "'").c_str(), "w");
        if (!input_) fail("the test server did not start");
        for (int tries = 0; tries < 500 && port_ < 0; tries++) {
            usleep(10000);
            std::ifstream in(portFile);
            std::string word;
            if (!(in >> word >> port_) || word != "port") port_ = -1;
        }
        if (port_ < 0) fail("the test server did not tell its port");
    }
    ~Server() { pclose(input_); }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    FILE* input_ = nullptr;
    int port_ = -1;
};

void compareFetch(const std::string& httpd, const std::string& tclsh, const std::string& dir,
                  size_t bytes, int runs) {
    Server server(httpd, tclsh, dir);
    const std::string url = server.url("/fetch.fits"), ours = dir + "/fetched.fits",
                      theirs = dir + "/curl.fits";
    CatalogInfoEntry entry;
    entry.servType("imagesvr");
    entry.longName("Loopback Images");
    entry.shortName("loopback");
    entry.url(url.c_str());
    AstroImage image(&entry);
    image.tmpfile(ours.c_str());
    auto [t, c] = sideBySide(
        runs,
        {[] {},
         [&] {
             if (image.getImage(url.c_str()) != 0) fail(last_error());
         }},
        {[&] { std::remove(theirs.c_str()); },
         [&] { run("curl -s -S --noproxy '*' -o '" + theirs + "' '" + url + "'"); }});
    run("cmp -s '" + ours + "' '" + theirs + "'");
    double mbOurs = double(bytes) / MB / t, mbCurl = double(bytes) / MB / c;
    std::printf("%-34s %8.1f MB/s %6.1f MB/s %6.0f %%  (goal >= 80 %%; %zu MB)\n",
                "fetch into the image file", mbOurs, mbCurl, 100.0 * mbOurs / mbCurl, bytes / MB);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) fail("usage: bench_images HTTPD_TCL TCLSH [DECOMPRESS_MB [FETCH_MB [RUNS]]]");
    size_t packMb = argc > 3 ? size_t(std::atol(argv[3])) : 100;
    size_t fetchMb = argc > 4 ? size_t(std::atol(argv[4])) : 200;
    int runs = argc > 5 ? std::atoi(argv[5]) : 3;
    for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);

    char templ[] = "/tmp/cat_bench_images_XXXXXX";
    if (!mkdtemp(templ)) fail("can't make a folder under /tmp");
    dataFolder = templ;
    const std::string dir = dataFolder;
    {
        std::string image = fitsImage(packMb * MB);
        writeFile(dir + "/image.fits", image);
        run("gzip -c -6 '" + dir + "/image.fits' > '" + dir + "/image.fits.gz'");
        writeUnixCompress(dir + "/image.fits.Z", image);
        writeFile(dir + "/fetch.fits", fitsImage(fetchMb * MB));
    }
    std::printf("%-34s %10s %10s %8s\n", "", "this", "outside", "ratio");
    compareDecompression("gzip in place vs gzip -dc", dir, dir + "/image.fits.gz",
                         Compress::GZIP_COMPRESS, packMb * MB, runs);
    compareDecompression("Unix compress in place vs gzip -dc", dir, dir + "/image.fits.Z",
                         Compress::UNIX_COMPRESS, packMb * MB, runs);
    compareFetch(argv[1], argv[2], dir, fetchMb * MB, runs);
    removeDataFolder();
    return 0;
}
