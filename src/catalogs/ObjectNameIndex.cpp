// ObjectNameIndex: a table's object names by their normal form.
#include "catalogs/ObjectNameIndex.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "catalogs/ObjectName.h"
#include "tables/TabTable.h"

namespace {

// The 64-bit FNV-1a hash of s.
uint64_t hashOf(const std::string& s) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The edit distance between a and b, or a value above limit once it is
// sure to exceed limit. row is scratch space.
size_t editDistance(const std::string& a, const std::string& b, size_t limit,
                    std::vector<size_t>& row) {
    // Each insertion or deletion changes the length by one, so the gap in length is a lower bound
    // of the distance and can rule a name out before any table work.
    size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (gap > limit) return limit + 1;
    row.resize(b.size() + 1);
    for (size_t j = 0; j <= b.size(); j++) row[j] = j;
    for (size_t i = 1; i <= a.size(); i++) {
        // One row of the table is kept: diagonal saves the previous row's cell j - 1, which row[j
        // - 1] no longer holds once it is overwritten.
        size_t diagonal = row[0];
        row[0] = i;
        size_t best = row[0];
        for (size_t j = 1; j <= b.size(); j++) {
            size_t replaced = diagonal + (a[i - 1] != b[j - 1]);
            diagonal = row[j];
            row[j] = std::min({replaced, row[j] + 1, row[j - 1] + 1});
            best = std::min(best, row[j]);
        }
        // Cells of later rows are never below the smallest of this one, so the result is already
        // sure to exceed limit.
        if (best > limit) return limit + 1;
    }
    return row[b.size()];
}

}  // namespace

ObjectNameIndex::ObjectNameIndex(const TabTable& table, int col)
    : table_(table), col_(col), hashes_(static_cast<size_t>(table.numRows())),
      next_(hashes_.size()) {
    // A power of two, so that size - 1 serves as the mask that picks a chain: 3 rows give 8
    // chains. An empty table still gets one chain, which holds -1, so lookups need no special
    // case.
    size_t chains = 1;
    while (chains < 2 * hashes_.size()) chains *= 2;
    chains_.assign(chains, -1);
    std::string key;
    for (int row = table.numRows() - 1; row >= 0; row--) {  // each chain in table order
        normalizeObjectName(nameOf(row), key);
        hashes_[row] = hashOf(key);
        int& first = chains_[hashes_[row] & (chains_.size() - 1)];
        next_[row] = first;
        first = row;
    }
}

const char* ObjectNameIndex::nameOf(int row) const { return table_.rowCells(row)[col_]; }

int ObjectNameIndex::firstOfChain(uint64_t hash) const {
    return chains_[hash & (chains_.size() - 1)];
}

bool ObjectNameIndex::firstOfHash(int row) const {
    // Needs no test for -1: row is itself in this chain, and chains ascend, so the walk meets only
    // earlier rows before it.
    for (int r = firstOfChain(hashes_[row]); r != row; r = next_[r])
        if (hashes_[r] == hashes_[row]) return false;
    return true;
}

std::vector<int> ObjectNameIndex::rowsNamed(const char* name) const {
    std::string key = normalizedObjectName(name), other;
    uint64_t hash = hashOf(key);
    std::vector<int> exact, others;
    for (int row = firstOfChain(hash); row >= 0; row = next_[row]) {
        // A chain also holds rows whose hashes agree in the low bits only.
        if (hashes_[row] != hash) continue;
        normalizeObjectName(nameOf(row), other);
        if (other != key) continue;  // another name of the same hash
        (strcmp(nameOf(row), name) == 0 ? exact : others).push_back(row);
    }
    exact.insert(exact.end(), others.begin(), others.end());
    return exact;
}

std::vector<int> ObjectNameIndex::closestRows(const char* name, size_t count) const {
    if (count == 0) return {};
    std::string key = normalizedObjectName(name), other;
    std::vector<std::pair<size_t, int>> closest;  // (distance, row), closest first
    std::vector<size_t> scratch;
    // One below the maximum, so that limit + 1 in editDistance cannot wrap to 0.
    size_t limit = SIZE_MAX - 1;  // the farthest of closest, once it holds count
    for (int row = 0; row < static_cast<int>(hashes_.size()); row++) {
        if (!firstOfHash(row)) continue;  // the first row stands for its normal form
        normalizeObjectName(nameOf(row), other);
        size_t d = editDistance(key, other, limit, scratch);
        if (d > limit) continue;
        std::pair<size_t, int> found(d, row);
        // Pairs order by distance, then row, so ties stay in table order. With count 2 and (1,4),
        // (2,7) held, row 9 at distance 2 goes in last and is popped again.
        closest.insert(std::upper_bound(closest.begin(), closest.end(), found), found);
        if (closest.size() > count) closest.pop_back();
        if (closest.size() == count) limit = closest.back().first;
    }
    std::vector<int> rows;
    for (const auto& c : closest) rows.push_back(c.second);
    return rows;
}
