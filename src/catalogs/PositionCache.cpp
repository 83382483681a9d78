// PositionCache: positions kept with a searched table.
#include "catalogs/PositionCache.h"

#include <algorithm>
#include <limits>
#include <new>

#include "catalogs/ColumnCache.h"
#include "config/CatalogInfoEntry.h"
#include "platform/LargeBlock.h"
#include "platform/ParallelParts.h"

namespace {

// The least rows that a thread marks unread.
constexpr size_t kRowsPerPart = 200000;

}  // namespace

// Both caches are addressed by stored row, so they hold only while the table keeps its stored
// rows.
void QueryResult::dropPositions() {
    positions_.reset();
    columns_.reset();
}

ColumnCache* QueryResult::columnCache() const {
    if (!columns_ && numRows_ > 0 && index_ && cells_) {
        int rows = 0;
        // The index may list stored rows in any order or leave some out, so the size comes from
        // the highest one: {7, 2, 5} needs 8 rows.
        for (int i = 0; i < numRows_; i++) rows = std::max(rows, index_[i] + 1);
        columns_.reset(new (std::nothrow) ColumnCache(cells_, numCols_, rows));
    }
    return columns_.get();
}

void QueryResult::keepPositions(const PositionCache& from, const std::vector<int>& foundStored) {
    // Row i of this table is the text of stored row foundStored[i] of the
    // searched table only when every row found became a row here.
    if (numRows_ != static_cast<int>(foundStored.size())) return;
    // Asking with the source's own key keeps the copied values valid for later lookups. This may
    // replace a cache held under another key.
    PositionCache* c = positionsFor(from.kind, from.col1, from.col2, from.equinox);
    if (!c) return;
    for (int i = 0; i < numRows_; i++) {
        const int s = foundStored[size_t(i)];
        const int t = index_[i];
        if (s < 0 || s >= from.rows || t < 0 || t >= c->rows) continue;
        const float* mark = from.mark.get() + 2 * size_t(s);
        const double* pos = from.pos.get() + 2 * size_t(s);
        // Only rows read in full: a valid position and its right ascension.
        if (mark[0] != mark[0] || mark[0] == std::numeric_limits<float>::infinity() ||
            pos[0] != pos[0])
            continue;
        // The two arrays differ in order: mark holds declination then right ascension, as floats
        // for screening, while pos holds right ascension then declination in double.
        c->mark.get()[2 * size_t(t)] = mark[0];
        c->mark.get()[2 * size_t(t) + 1] = mark[1];
        c->pos.get()[2 * size_t(t)] = pos[0];
        c->pos.get()[2 * size_t(t) + 1] = pos[1];
    }
}

// Answers only from what is already kept: returns 1 without reporting when there is no usable
// position, leaving raHours and decDeg untouched.
int QueryResult::keptWorldPosition(int row, double& raHours, double& decDeg) const {
    const PositionCache* c = positions_.get();
    // The key is compared with the entry as it is now, so a changed column or equinox is a miss
    // rather than a stale position.
    if (!c || c->kind != 1 || c->col1 != entry_->ra_col() || c->col2 != entry_->dec_col() ||
        c->equinox != entry_->equinox() || !usesOwnRowAccess())
        return 1;
    if (row < 0 || row >= numRows_ || !index_) return 1;
    const int s = index_[row];
    if (static_cast<unsigned>(s) >= static_cast<unsigned>(c->rows)) return 1;  // s < 0 too
    const float mark = c->mark.get()[2 * size_t(s)];
    const double* pos = c->pos.get() + 2 * size_t(s);
    // The mark is tested before pos: NaN means no valid position and +infinity a row not read yet.
    if (mark != mark || mark == std::numeric_limits<float>::infinity() || pos[0] != pos[0])
        return 1;
    raHours = pos[0];
    decDeg = pos[1];
    return 0;
}

QueryResult::PositionCache* QueryResult::positionsFor(int kind, int col1, int col2,
                                                      double equinox) const {
    if (numRows_ <= 0 || !index_) return nullptr;
    PositionCache* c = positions_.get();
    // A hit does not look at the row count again, so a change of the stored rows calls for
    // dropPositions first.
    if (c && c->kind == kind && c->col1 == col1 && c->col2 == col2 && c->equinox == equinox)
        return c;
    // One key is kept at a time; pointers returned for the previous key end here.
    positions_.reset();
    int rows = 0;
    for (int i = 0; i < numRows_; i++) rows = std::max(rows, index_[i] + 1);
    std::unique_ptr<PositionCache> made(new (std::nothrow) PositionCache);
    if (!made) return nullptr;
    made->kind = kind;
    made->col1 = col1;
    made->col2 = col2;
    made->equinox = equinox;
    made->rows = rows;
    // Two floats and two doubles make 24 bytes for each stored row, so a million rows take 24 MB.
    made->mark.reset(static_cast<float*>(allocateLargeBlock(size_t(rows) * 2 * sizeof(float))));
    made->pos.reset(static_cast<double*>(allocateLargeBlock(size_t(rows) * 2 * sizeof(double))));
    if (kind == 1) {
        // At least one element is requested, because calloc may return null for a size of zero,
        // which would read as a failure.
        made->vecSlot.reset(static_cast<int32_t*>(calloc(size_t(rows) ? size_t(rows) : 1, 4)));
        if (!made->vecSlot) return nullptr;
    }
    // On failure made frees whatever it got and positions_ stays empty, so a later call tries
    // again.
    if (!made->mark || !made->pos) return nullptr;
    // Every row unread; a large block is marked on threads, which share
    // the first writes to its pages.
    float* mark = made->mark.get();
    const int parts = partsFor(size_t(rows), kRowsPerPart);
    // Each part writes its own range of rows, ending where the next begins, so the threads need no
    // lock.
    runParts(parts, [mark, rows, parts](int part) {
        const int end = partStart(rows, part + 1, parts);
        for (int i = partStart(rows, part, parts); i < end; i++) {
            // Only mark is filled in here; pos gets no starting value, so a reader has to check
            // the mark first.
            mark[2 * size_t(i)] = std::numeric_limits<float>::infinity();
            mark[2 * size_t(i) + 1] = std::numeric_limits<float>::quiet_NaN();
        }
    });
    positions_ = std::move(made);
    return positions_.get();
}
