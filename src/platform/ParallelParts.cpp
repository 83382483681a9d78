// ParallelParts: running parts of work on threads.
#include "platform/ParallelParts.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Cuts work into parts and runs them on threads that are started and joined within one call.
// partsFor picks the number of parts, partStart gives their bounds and runParts runs them.
// runInOrder builds on runParts: its threads claim items from a shared counter and mark finished
// ones in a table under a lock, while the calling thread consumes them in item order.
constexpr int kMostThreads = 64;
constexpr int kDefaultMostThreads = 8;

int partsSetting() {
    const char* v = getenv("CAT_THREADS");
    if (v && *v) {
        char* end = nullptr;
        long n = strtol(v, &end, 10);
        // The number must end the text: "8x" is turned down, as are 0 and 65, and the processor
        // count decides instead.
        if (*end == '\0' && n >= 1 && n <= kMostThreads) return static_cast<int>(n);
    }
    unsigned cpus = std::thread::hardware_concurrency();
    return cpus == 0 ? 1 : static_cast<int>(cpus < kDefaultMostThreads ? cpus : kDefaultMostThreads);
}

}  // namespace

int parallelParts() {
    static const int parts = partsSetting();
    return parts;
}

int partsFor(size_t bytes, size_t minBytes) {
    size_t parts = minBytes ? bytes / minBytes : bytes;
    const size_t most = static_cast<size_t>(parallelParts());
    return parts < 1 ? 1 : static_cast<int>(parts < most ? parts : most);
}

int partStart(int count, int part, int parts) {
    // The product is taken in 64 bits so that a large count can't overflow. 10 items in 3 parts
    // start at 0, 3 and 6.
    return static_cast<int>(int64_t(count) * part / parts);
}

void runParts(int parts, const std::function<void(int)>& work) {
    std::vector<std::thread> threads;
    int inline_from = parts;  // parts that found no thread run here
    for (int part = 1; part < parts; part++) {
        try {
            threads.emplace_back(work, part);
        } catch (const std::system_error&) {
            // The first failed start ends the loop, so this part and the later ones run on the
            // calling thread after part 0.
            inline_from = part;
            break;
        }
    }
    if (parts > 0) work(0);
    for (int part = inline_from; part < parts; part++) work(part);
    for (std::thread& t : threads) t.join();
}

/*
 * runInOrder --
 *   Items are claimed one at a time by every thread; the calling thread
 *   takes the next item when it is made, else makes one itself, else waits
 *   for it.
 */
void runInOrder(int count, int threads, const std::function<void(int)>& make,
                const std::function<void(int)>& take) {
    std::atomic<int> next{0};
    std::vector<char> made(static_cast<size_t>(count > 0 ? count : 0), 0);  // under lock
    std::mutex lock;
    std::condition_variable madeOne;
    auto makeNext = [&] {
        int item = next.fetch_add(1);
        if (item >= count) return false;
        make(item);
        {
            std::lock_guard<std::mutex> hold(lock);
            made[size_t(item)] = 1;
        }
        madeOne.notify_one();
        return true;
    };
    auto isMade = [&](int item) {
        std::lock_guard<std::mutex> hold(lock);
        return made[size_t(item)] != 0;
    };
    runParts(threads, [&](int part) {
        if (part != 0) {
            while (makeNext()) {
            }
            return;
        }
        for (int taken = 0; taken < count;) {
            if (isMade(taken)) {
                take(taken++);
            } else if (!makeNext()) {
                // No item is left to claim, so another thread has this one. The test runs under
                // the lock, so a mark set just before the wait isn't missed.
                std::unique_lock<std::mutex> hold(lock);
                madeOne.wait(hold, [&] { return made[size_t(taken)] != 0; });
            }
        }
    });
}
