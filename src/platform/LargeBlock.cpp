// LargeBlock: memory blocks for large arrays.
#include "platform/LargeBlock.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

void adviseHugePages(void* block, size_t bytes) {
    const uintptr_t hugePage = uintptr_t(2) << 20;
    if (!block || bytes < 4 * hugePage) return;
    // Rounds the start up and the end down to 2 MiB: 8 MiB at address 3 MiB gives 4 to 10 MiB. The
    // minimum size above keeps this range from being empty.
    uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + hugePage - 1) & ~(hugePage - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(hugePage - 1);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void* allocateLargeBlock(size_t bytes) {
    void* block = malloc(bytes ? bytes : 1);
    adviseHugePages(block, bytes);
    return block;
}
