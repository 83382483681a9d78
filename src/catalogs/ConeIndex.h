// ConeIndex: the stored rows of a table in declination zones, ordered by
// right ascension within each zone, for radius searches (see
// QueryResult.h). Kept with the positions of the table it indexes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class ConeIndex {
public:
    // Indexes the stored rows s in [0, rows) whose pair mark[2s],
    // mark[2s + 1] (declination and right ascension in degrees, as floats)
    // is a position: neither is NaN nor +infinity. `others` (ascending
    // stored rows) are taken by every search. Returns null when memory ran
    // out.
    static std::unique_ptr<ConeIndex> build(const float* mark, int rows,
                                            std::vector<int32_t> others);

    // Replaces out with the ascending stored rows whose position lies
    // within `band` degrees of dec0 in declination and within `window`
    // degrees of ra0 in right ascension (window 180 or more: any right
    // ascension), compared in float as QueryResult's screen of rows does,
    // merged with the others. mark is the array the index was built from
    // (declinations are read there). Returns false, out left empty, when
    // the ranges looked up hold more than `most` rows.
    bool candidates(const float* mark, double dec0, double band, double ra0, double window,
                    size_t most, std::vector<int32_t>& out) const;

    // Bytes held per indexed row (the zone table aside).
    static constexpr size_t BYTES_PER_ROW = 8;

private:
    struct Entry {
        float ra;
        int32_t row;
    };
    static_assert(sizeof(Entry) == BYTES_PER_ROW, "8 bytes a row");

    // The entries of zone z whose right ascension lies in [lo, hi].
    struct Range {
        const Entry* begin;
        const Entry* end;
    };
    Range range(int z, float lo, float hi) const;
    int zoneOf(double dec) const;

    int zones_ = 1;
    double zoneHeight_ = 180.0;
    std::vector<uint32_t> zoneStart_;  // zones_ + 1: the entries of zone z
    std::vector<Entry> entries_;
    std::vector<int32_t> others_;
};
