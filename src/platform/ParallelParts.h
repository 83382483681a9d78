// ParallelParts: work cut into parts that run on threads of their own.
//
// The number of threads is the setting CAT_THREADS (a number from 1 to 64;
// 1 keeps all work on the calling thread), else the number of processors,
// at most 8.
#pragma once

#include <cstddef>
#include <functional>

// The most parts that work is cut into (see above); a bad setting counts
// as unset.
int parallelParts();
// How many parts `bytes` of work make when each should hold at least
// minBytes: from 1 to parallelParts().
int partsFor(size_t bytes, size_t minBytes);
// The first of count items that part (0 to parts - 1) of parts equal
// parts takes; partStart(count, parts, parts) is count.
int partStart(int count, int part, int parts);
// Runs work(part) for every part from 0 to parts - 1, part 0 on the
// calling thread and each other on a thread of its own (on the calling
// thread when no thread can be started); returns when all have ended.
void runParts(int parts, const std::function<void(int)>& work);
// Runs make(item) for every item from 0 to count - 1 on `threads` threads
// (the calling one among them), and take(item) on the calling thread for
// the items in order, each once its make has ended, while later items are
// made. Returns when every item is taken. Neither may throw.
void runInOrder(int count, int threads, const std::function<void(int)>& make,
                const std::function<void(int)>& take);
