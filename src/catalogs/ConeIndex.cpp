// ConeIndex: declination zones of a table's kept positions.
#include "catalogs/ConeIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "platform/ParallelParts.h"

namespace {

// Rows a zone holds on average: a few binary search steps each, few zones
// per cone.
constexpr int ROWS_PER_ZONE = 512;
constexpr int MAX_ZONES = 1 << 16;
// Widening (degrees) of the right ascension ranges looked up, beyond the
// float test that decides: rounding at the range ends takes no row away.
constexpr float RANGE_SLACK = 1e-3f;
// The least index entries worth a thread of their own (bytes of entries).
constexpr size_t MIN_PART_BYTES = 1 << 20;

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
    // Parts of consecutive rows: each counts its rows per zone, then puts
    // them in its own slots of each zone, after those of the parts before,
    // so that a zone holds its rows in ascending order before the sort.
    const int parts = partsFor(size_t(rows) * sizeof(Entry), MIN_PART_BYTES);
    const size_t zones = size_t(x.zones_);
    try {
        std::vector<int32_t> zone(size_t(rows) ? size_t(rows) : 1);  // -1: no position
        std::vector<uint32_t> slot(zones * size_t(parts), 0);       // [part * zones + z]
        runParts(parts, [&](int part) {
            uint32_t* count = slot.data() + size_t(part) * zones;
            const int end = partStart(rows, part + 1, parts);
            for (int s = partStart(rows, part, parts); s < end; s++) {
                const float* pair = mark + 2 * size_t(s);
                const int z = isPosition(pair) ? x.zoneOf(pair[0]) : -1;
                zone[size_t(s)] = z;
                if (z >= 0) count[z]++;
            }
        });
        x.zoneStart_.assign(zones + 1, 0);
        uint32_t at = 0;
        for (size_t z = 0; z < zones; z++) {
            x.zoneStart_[z] = at;
            for (int part = 0; part < parts; part++) {
                const uint32_t n = slot[size_t(part) * zones + z];
                slot[size_t(part) * zones + z] = at;
                at += n;
            }
        }
        x.zoneStart_[zones] = at;
        x.entries_.resize(at);
        runParts(parts, [&](int part) {
            uint32_t* next = slot.data() + size_t(part) * zones;
            const int end = partStart(rows, part + 1, parts);
            for (int s = partStart(rows, part, parts); s < end; s++) {
                const int z = zone[size_t(s)];
                const float* pair = mark + 2 * size_t(s);
                if (z >= 0) x.entries_[next[z]++] = {pair[1], s};
            }
        });
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    runParts(parts, [&](int part) {
        const int z1 = partStart(x.zones_, part + 1, parts);
        for (int z = partStart(x.zones_, part, parts); z < z1; z++)
            std::sort(x.entries_.begin() + x.zoneStart_[size_t(z)],
                      x.entries_.begin() + x.zoneStart_[size_t(z) + 1],
                      [](const Entry& a, const Entry& b) { return a.ra < b.ra; });
    });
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

bool ConeIndex::candidates(const float* mark, double dec0, double band, double ra0,
                           double window, size_t most, std::vector<int32_t>& out) const {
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
            if (!(std::fabs(mark[2 * size_t(e->row)] - d0) <= b)) continue;
            float gap = std::fabs(e->ra - r0);
            gap = std::min(gap, 360.0f - gap);
            if (gap <= w) out.push_back(e->row);
        }
    out.insert(out.end(), others_.begin(), others_.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());  // ranges meeting at the seam
    return true;
}
