// The FITS display's parts, timed: reading a 16-bit image with CFITSIO,
// the limits of each -scale, and colouring a visible part of the canvas at
// a zoom. Also writes the benchmark's image.
//
//   bench_fits make FILE ?SIZE?   writes a SIZE x SIZE (default 4096) 16-bit
//                                 star field with BZERO 32768 to FILE
//   bench_fits time FILE ?RUNS?   the best of RUNS (default 5) of each step
#include <fitsio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "platform/ErrorRecord.h"
#include "quon/FitsDisplay.h"

namespace {

int make(const char* file, long size) {
    std::vector<unsigned short> pixels((size_t)size * size);
    std::mt19937 random(3);
    std::normal_distribution<double> sky(1000, 30);
    for (auto& p : pixels) p = (unsigned short)std::max(0.0, sky(random));
    std::uniform_real_distribution<double> where(10, size - 10), peak(500, 60000);
    for (int s = 0; s < 20000; s++) {
        double x = where(random), y = where(random), h = peak(random);
        for (int j = -6; j <= 6; j++)
            for (int i = -6; i <= 6; i++) {
                size_t k = (size_t)((long)y + j) * size + (size_t)((long)x + i);
                double v = pixels[k] + h * std::exp(-(i * i + j * j) / 4.5);
                pixels[k] = (unsigned short)std::min(65535.0, v);
            }
    }
    fitsfile* f = nullptr;
    int status = 0;
    long axes[2] = {size, size};
    remove(file);
    fits_create_file(&f, file, &status);
    fits_create_img(f, USHORT_IMG, 2, axes, &status);
    fits_write_img(f, TUSHORT, 1, (LONGLONG)pixels.size(), pixels.data(), &status);
    fits_close_file(f, &status);
    if (status) fits_report_error(stderr, status);
    return status ? 1 : 0;
}

// The best time in milliseconds of runs calls of step.
double best(int runs, const std::function<void()>& step) {
    double fastest = 1e300;
    for (int i = 0; i < runs; i++) {
        auto start = std::chrono::steady_clock::now();
        step();
        std::chrono::duration<double, std::milli> t = std::chrono::steady_clock::now() - start;
        fastest = std::min(fastest, t.count());
    }
    return fastest;
}

int timeSteps(const char* file, int runs) {
    std::unique_ptr<FitsImage> image;
    double read = best(runs, [&] { image = FitsImage::read(file); });
    if (!image) {
        fprintf(stderr, "%s\n", last_error());
        return 1;
    }
    printf("%-44s %8.1f ms\n", "read (CFITSIO, to float)", read);
    FitsDisplay display(std::move(image));
    for (const char* name : {"linear", "percentile", "zscale"}) {
        ImageScale scale;
        ImageScale::parse(name, scale);
        double low, high;
        double t = best(runs, [&] { scale.limits(display.image().pixels(), low, high); });
        printf("limits of -scale %-27s %8.1f ms\n", name, t);
    }
    std::vector<uint32_t> rgba(1024 * 1024);
    for (double zoom : {1.0, 0.25, 4.0}) {
        double t = best(runs, [&] { display.render(zoom, 512, 512, 1024, 1024, rgba.data()); });
        printf("colour 1024 x 1024 canvas pixels at zoom %-4g %8.1f ms\n", zoom, t);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && strcmp(argv[1], "make") == 0)
        return make(argv[2], argc > 3 ? atol(argv[3]) : 4096);
    if (argc >= 3 && strcmp(argv[1], "time") == 0)
        return timeSteps(argv[2], argc > 3 ? atoi(argv[3]) : 5);
    fprintf(stderr, "usage: bench_fits make FILE ?SIZE? | time FILE ?RUNS?\n");
    return 2;
}
