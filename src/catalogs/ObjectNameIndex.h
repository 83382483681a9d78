// ObjectNameIndex: the names of a table's rows under the rule of
// ObjectName.h, for a name server that looks names up in that table.
//
// Built once from the table's current rows, it keeps a hash of each row's
// normal form in a hash table; a lookup compares the names of the rows of
// its hash only.
// It holds row numbers, so it stands for the table only as long as the
// table keeps those rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TabTable;

class ObjectNameIndex {
public:
    // Indexes the names in column col (a column of table) of table's rows.
    ObjectNameIndex(const TabTable& table, int col);

    // The logical rows of the table whose name is the same name as name:
    // those written exactly as name first, then the others, each in the
    // table's order.
    std::vector<int> rowsNamed(const char* name) const;

    // For up to count of the table's names, those that come closest to name
    // (fewest letters to insert, delete or replace between the normal
    // forms; ties in the table's order): the first row of each, closest
    // first. Reads every row's name.
    std::vector<int> closestRows(const char* name, size_t count) const;

private:
    // The name of logical row `row`.
    const char* nameOf(int row) const;
    // The first row of the chain of hash, -1 when none.
    int firstOfChain(uint64_t hash) const;
    // True when no row before `row` has its hash.
    bool firstOfHash(int row) const;

    const TabTable& table_;
    int col_;
    // By logical row: the hash of its normal form, and the next row of its
    // chain (-1 at the end). Each chain is in the table's order.
    std::vector<uint64_t> hashes_;
    std::vector<int> next_;
    // The first row of each chain; a hash picks its chain by its low bits.
    std::vector<int> chains_;
};
