// LargeBlock: memory blocks for large arrays.
#pragma once

#include <cstddef>

// Returns a block of bytes from malloc (released with free; not null for 0
// bytes), or null when memory ran out. The huge-page-aligned part of a
// large block is advised to use huge pages, which saves most page faults
// when the array is first written.
void* allocateLargeBlock(size_t bytes);

// Advises the huge-page-aligned part of the bytes at block (memory of this
// process, such as a string's reserved room) to use huge pages, when they
// are large; changes nothing else.
void adviseHugePages(void* block, size_t bytes);
