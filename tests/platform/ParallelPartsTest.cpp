// Work run on threads and taken in order: every item made once, each taken
// after its making ended, in order, on the calling thread, however the
// makings interleave.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/ParallelParts.h"

namespace {

TEST(ParallelParts, ItemsAreTakenInOrderOnceMade) {
    const struct {
        int count, threads;
    } cases[] = {{0, 4}, {1, 1}, {1, 8}, {5, 1}, {40, 3}, {200, 8}};
    for (const auto& c : cases) {
        std::vector<std::atomic<int>> made(static_cast<size_t>(c.count));
        std::vector<int> taken;
        std::vector<int> takenBeforeMade;
        const std::thread::id caller = std::this_thread::get_id();
        bool takenElsewhere = false;
        runInOrder(
            c.count, c.threads,
            [&](int item) {
                // Early items take longest, so that later ones end first.
                std::this_thread::sleep_for(std::chrono::microseconds((c.count - item) % 7 * 50));
                made[size_t(item)]++;
            },
            [&](int item) {
                if (made[size_t(item)] != 1) takenBeforeMade.push_back(item);
                if (std::this_thread::get_id() != caller) takenElsewhere = true;
                taken.push_back(item);
            });
        std::vector<int> order(static_cast<size_t>(c.count));
        for (int i = 0; i < c.count; i++) order[size_t(i)] = i;
        EXPECT_EQ(taken, order) << c.count << " items on " << c.threads << " threads";
        EXPECT_TRUE(takenBeforeMade.empty()) << c.count << " items";
        EXPECT_FALSE(takenElsewhere);
        for (auto& m : made) EXPECT_EQ(m.load(), 1);
    }
}

}  // namespace
