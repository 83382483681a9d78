// ImageScale: the display limits of an image's pixel values.
#include "quon/ImageScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/ErrorRecord.h"

namespace {

const char* const scaleChoices = "must be linear, percentile ?P? (0 < P <= 100), or zscale";

// At most n values of pixels that are not NaN, taken at a regular stride.
std::vector<float> sample(const std::vector<float>& pixels, size_t n) {
    std::vector<float> values;
    size_t stride = std::max<size_t>(1, pixels.size() / n);
    values.reserve(std::min(n, pixels.size()) + 1);
    for (size_t i = 0; i < pixels.size(); i += stride)
        if (!std::isnan(pixels[i])) values.push_back(pixels[i]);
    return values;
}

// The value of rank fraction q (0..1) of values (reordered).
double quantile(std::vector<float>& values, double q) {
    size_t k = (size_t)std::llround(q * (values.size() - 1));
    std::nth_element(values.begin(), values.begin() + k, values.end());
    return values[k];
}

/*
 * zscaleLimits --
 *   IRAF's zscale: a line fitted to the sorted sample, with points beyond
 *   2.5 sigma rejected (and their neighbours) for at most 5 rounds; the
 *   limits are the median -/+ the slope divided by the contrast 0.25 over
 *   half the sample, within the sample's range.
 */
void zscaleLimits(std::vector<float> values, double& low, double& high) {
    std::sort(values.begin(), values.end());
    const int n = (int)values.size();
    low = values.front();
    high = values.back();
    const int minPixels = std::max(5, (int)(n * 0.5)), grow = std::max(1, (int)(n * 0.01));
    std::vector<char> good(n, 1);
    int nGood = n;
    double intercept = 0, slope = 0;
    for (int round = 0; round < 5 && nGood >= minPixels; round++) {
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (int i = 0; i < n; i++)
            if (good[i]) {
                sx += i;
                sy += values[i];
                sxx += (double)i * i;
                sxy += i * (double)values[i];
            }
        double det = nGood * sxx - sx * sx;
        slope = det != 0 ? (nGood * sxy - sx * sy) / det : 0.0;
        intercept = (sy - slope * sx) / nGood;
        double sum2 = 0;
        for (int i = 0; i < n; i++)
            if (good[i]) {
                double r = values[i] - (intercept + slope * i);
                sum2 += r * r;
            }
        double threshold = 2.5 * std::sqrt(sum2 / nGood);
        std::vector<char> next(n, 1);
        for (int i = 0; i < n; i++)
            if (std::fabs(values[i] - (intercept + slope * i)) > threshold)
                for (int j = std::max(0, i - grow); j <= std::min(n - 1, i + grow); j++)
                    next[j] = 0;
        int count = (int)std::count(next.begin(), next.end(), 1);
        if (count == nGood) break;
        good.swap(next);
        nGood = count;
    }
    if (nGood < minPixels) return;
    slope /= 0.25;
    int centre = (n - 1) / 2;
    double median = n % 2 ? values[centre] : (values[centre] + values[centre + 1]) / 2.0;
    low = std::max(low, median - (centre - 1) * slope);
    high = std::min(high, median + (n - centre) * slope);
}

}  // namespace

int ImageScale::parse(const char* text, ImageScale& scale) {
    std::istringstream in(text);
    std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
    ImageScale s;
    if (words.size() == 1 && words[0] == "linear") {
        s.kind = linear;
    } else if (words.size() == 1 && words[0] == "zscale") {
        s.kind = zscale;
    } else if (!words.empty() && words.size() <= 2 && words[0] == "percentile") {
        s.kind = percentile;
        if (words.size() == 2) {
            char* end = nullptr;
            s.percent = strtod(words[1].c_str(), &end);
            if (*end || !(s.percent > 0 && s.percent <= 100))
                return fmt_error("bad -scale value \"%s\": %s", text, scaleChoices);
        }
    } else {
        return fmt_error("bad -scale value \"%s\": %s", text, scaleChoices);
    }
    scale = s;
    return 0;
}

void ImageScale::limits(const std::vector<float>& pixels, double& low, double& high) const {
    if (kind == linear) {
        // A comparison with NaN is false: blank pixels change nothing.
        float least = INFINITY, most = -INFINITY;
        for (float v : pixels) {
            least = v < least ? v : least;
            most = v > most ? v : most;
        }
        low = least;
        high = most;
        return;
    }
    if (kind == zscale) return zscaleLimits(sample(pixels, 1000), low, high);
    std::vector<float> values = sample(pixels, size_t(1) << 20);
    double tail = (100.0 - percent) / 200.0;
    low = quantile(values, tail);
    high = quantile(values, 1.0 - tail);
}
