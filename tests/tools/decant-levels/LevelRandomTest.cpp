// The level tool's random numbers: the same on every machine, in range, and apart per stream.

#include "LevelRandom.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace decant {
namespace {

TEST(LevelRandomTest, OneSeedGivesTheSameNumbersEverywhere) {
    // Pinned: a change here changes every level a seed deals.
    LevelRandom random(1, 0);
    // A braced list evaluates its items from left to right, so these are the first, second and
    // third draws in that order.
    const std::vector<std::uint64_t> first = {random.Next(), random.Next(), random.Next()};
    EXPECT_EQ(first, (std::vector<std::uint64_t>{6193504476506343843ull, 14276552411905122328ull,
                                                 15690729133433398514ull}));
}

TEST(LevelRandomTest, StreamsAndSeedsDiffer) {
    std::set<std::uint64_t> firsts;
    for (std::uint64_t seed = 0; seed < 4; ++seed)
        for (std::uint64_t stream = 0; stream < 4; ++stream)
            firsts.insert(LevelRandom(seed, stream).Next());
    // The set drops duplicates, so 4 seeds times 4 streams leave 16 numbers only if no two pairs
    // start alike.
    EXPECT_EQ(firsts.size(), 16u);
}

TEST(LevelRandomTest, BelowCoversItsRangeAndNothingElse) {
    LevelRandom random(7);
    for (const int bound : {1, 2, 3, 7, 12}) {
        SCOPED_TRACE(bound);
        std::vector<int> hits(static_cast<std::size_t>(bound), 0);
        // Scaling the draws by the bound keeps the expected count per value at 200: 200 draws for
        // bound 1, 2400 for bound 12.
        for (int i = 0; i < 200 * bound; ++i) {
            const int value = random.Below(bound);
            // The assertions stop the test before a value out of range could index outside `hits`.
            ASSERT_GE(value, 0);
            ASSERT_LT(value, bound);
            ++hits[static_cast<std::size_t>(value)];
        }
        for (const int count : hits)
            EXPECT_GT(count, 100); // each value about 200 times
    }
}

TEST(LevelRandomTest, ShuffleKeepsTheItems) {
    LevelRandom random(3);
    std::vector<int> items = {1, 2, 3, 4, 5, 6, 7, 8};
    random.Shuffle(items);
    // A shuffle may by chance return the order it was given, so this check relies on the fixed
    // seed 3.
    EXPECT_NE(items, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

} // namespace
} // namespace decant
