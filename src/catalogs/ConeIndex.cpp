// ConeIndex: declination zones of a table's kept positions.
#include "catalogs/ConeIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// Rows a zone holds on average: a few binary search steps each, few zones
// per cone.
constexpr int ROWS_PER_ZONE = 512;
constexpr int MAX_ZONES = 1 << 16;
// Widening (degrees) of the right ascension ranges looked up, beyond the
// float test that decides: rounding at the range ends takes no row away.
constexpr float RANGE_SLACK = 1e-3f;

bool isPosition(const float* pair) {
    const float inf = std::numeric_limits<float>::infinity();
    return pair[0] == pair[0] && pair[0] != inf && pair[1] == pair[1];
}

}  // namespace

std::unique_ptr<ConeIndex> ConeIndex::build(const float* mark, int rows,
                                            std::vector<int32_t> others) {
    std::unique_ptr<ConeIndex> made(new (std::nothrow) ConeIndex);
    if (!made) return nullptr;
    ConeIndex& x = *made;
    x.zones_ = std::clamp(rows / ROWS_PER_ZONE, 1, MAX_ZONES);
    x.zoneHeight_ = 180.0 / x.zones_;
    x.others_ = std::move(others);
    try {
        // Each row's zone, read once (-1: no position).
        std::vector<int32_t> zone(size_t(rows) ? size_t(rows) : 1);
        x.zoneStart_.assign(size_t(x.zones_) + 1, 0);
        for (int s = 0; s < rows; s++) {
            const float* pair = mark + 2 * size_t(s);
            zone[size_t(s)] = isPosition(pair) ? x.zoneOf(pair[0]) : -1;
            if (zone[size_t(s)] >= 0) x.zoneStart_[size_t(zone[size_t(s)]) + 1]++;
        }
        for (int z = 0; z < x.zones_; z++) x.zoneStart_[size_t(z) + 1] += x.zoneStart_[size_t(z)];
        x.entries_.resize(x.zoneStart_.back());
        std::vector<uint32_t> next(x.zoneStart_.begin(), x.zoneStart_.end() - 1);
        for (int s = 0; s < rows; s++) {
            const int z = zone[size_t(s)];
            const float* pair = mark + 2 * size_t(s);
            if (z >= 0) x.entries_[next[size_t(z)]++] = {pair[1], pair[0], s};
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    for (int z = 0; z < x.zones_; z++)
        std::sort(x.entries_.begin() + x.zoneStart_[size_t(z)],
                  x.entries_.begin() + x.zoneStart_[size_t(z) + 1],
                  [](const Entry& a, const Entry& b) { return a.ra < b.ra; });
    return made;
}

int ConeIndex::zoneOf(double dec) const {
    return std::clamp(static_cast<int>(std::floor((dec + 90.0) / zoneHeight_)), 0, zones_ - 1);
}

ConeIndex::Range ConeIndex::range(int z, float lo, float hi) const {
    const Entry* begin = entries_.data() + zoneStart_[size_t(z)];
    const Entry* end = entries_.data() + zoneStart_[size_t(z) + 1];
    begin = std::lower_bound(begin, end, lo, [](const Entry& e, float ra) { return e.ra < ra; });
    end = std::upper_bound(begin, end, hi, [](float ra, const Entry& e) { return ra < e.ra; });
    return {begin, end};
}

bool ConeIndex::candidates(double dec0, double band, double ra0, double window, size_t most,
                           std::vector<int32_t>& out) const {
    out.clear();
    const float d0 = static_cast<float>(dec0), b = static_cast<float>(band);
    const float r0 = static_cast<float>(ra0);
    const float w = static_cast<float>(std::min(window, 1e6));
    const float inf = std::numeric_limits<float>::infinity();
    const float lo = r0 - w - RANGE_SLACK, hi = r0 + w + RANGE_SLACK;
    const int first = zoneOf(dec0 - band - RANGE_SLACK), last = zoneOf(dec0 + band + RANGE_SLACK);
    std::vector<Range> ranges;
    for (int z = first; z <= last; z++) {
        if (window >= 180.0) {
            ranges.push_back(range(z, -inf, inf));
            continue;
        }
        ranges.push_back(range(z, lo, hi));
        if (lo < 0.0f) ranges.push_back(range(z, lo + 360.0f, inf));
        if (hi > 360.0f) ranges.push_back(range(z, -inf, hi - 360.0f));
    }
    size_t held = 0;
    for (const Range& r : ranges) held += size_t(r.end - r.begin);
    if (held > most) return false;
    for (const Range& r : ranges)
        for (const Entry* e = r.begin; e != r.end; ++e) {
            // The test of QueryResult's screen, on the same floats.
            if (!(std::fabs(e->dec - d0) <= b)) continue;
            float gap = std::fabs(e->ra - r0);
            gap = std::min(gap, 360.0f - gap);
            if (gap <= w) out.push_back(e->row);
        }
    out.insert(out.end(), others_.begin(), others_.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());  // ranges meeting at the seam
    return true;
}
