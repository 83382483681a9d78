// LargeBlock: memory blocks for large arrays.
#pragma once

#include <cstddef>

// Returns a block of bytes from malloc (released with free; not null for 0
// bytes), or null when memory ran out. The huge-page-aligned part of a
// large block is advised to use huge pages, which saves most page faults
// when the array is first written.
void* allocateLargeBlock(size_t bytes);
