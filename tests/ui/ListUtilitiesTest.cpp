/*
 * Checks an in-place shuffle that walks from the last element to the second and swaps each with a
 * drawn index no higher than its own. Scripted draws fix the exact swaps and the counts asked for,
 * while seeded runs check that elements are kept, that runs repeat, and that orders are evenly
 * spread. The draw source and the generator are shared static state of ListUtilities, so a test
 * installs its own before shuffling and the fixture resets them at its end.
 */
#include "ui/ListUtilities.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

using decant::ListUtilities;

class ListUtilitiesTest : public ::testing::Test {
protected:
    // The scripted source captures this fixture, so it must not stay installed once the fixture is
    // gone.
    ~ListUtilitiesTest() override { ListUtilities::ResetForTests(); }

    // Every draw answers the next scripted index and records the count it was asked for.
    void Script(std::vector<int> answers) {
        // Replaces what is left of an earlier script but leaves asked alone; a test that compares
        // asked has to clear it first.
        _answers = std::deque<int>(answers.begin(), answers.end());
        ListUtilities::SetDrawSourceForTests([this](int count) {
            asked.push_back(count);
            if (_answers.empty()) {
                // Running out of answers fails the test but still returns 0, a valid index for a
                // count of at least 1, so the shuffle can finish.
                ADD_FAILURE() << "more draws than scripted";
                return 0;
            }
            const int k = _answers.front();
            _answers.pop_front();
            return k;
        });
    }

    std::vector<int> asked;

private:
    std::deque<int> _answers;
};

TEST_F(ListUtilitiesTest, SwapsFromTheEndWithTheDrawnIndex) {
    struct Case {
        std::string what;
        std::string list;
        std::vector<int> draws;
        std::string expected;
        std::vector<int> asked;
    };
    // For the mixed draws on "abcd": of 4, draw 1 swaps positions 3 and 1 to give "adcb"; of 3,
    // draw 0 swaps positions 2 and 0 to give "cdab"; of 2, draw 1 swaps position 1 with itself.
    const std::vector<Case> cases = {
        {"empty list draws nothing", "", {}, "", {}},
        {"one element draws nothing", "a", {}, "a", {}},
        {"two elements, 0 swaps them", "ab", {0}, "ba", {2}},
        {"two elements, 1 keeps them", "ab", {1}, "ab", {2}},
        {"always 0 rotates left", "abcd", {0, 0, 0}, "bcda", {4, 3, 2}},
        {"always the last index keeps the order", "abcd", {3, 2, 1}, "abcd", {4, 3, 2}},
        {"mixed draws", "abcd", {1, 0, 1}, "cdab", {4, 3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        Script(c.draws);
        std::vector<char> list(c.list.begin(), c.list.end());

        ListUtilities::Shuffle(list);

        EXPECT_EQ(std::string(list.begin(), list.end()), c.expected);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(ListUtilitiesTest, KeepsExactlyTheSameElements) {
    ListUtilities::ResetForTests(11);
    std::vector<std::string> words;
    // Only 17 different words fill the 60 places, so the sorted comparison also catches a
    // duplicate that is lost or doubled.
    for (int i = 0; i < 60; ++i)
        words.push_back("w" + std::to_string(i % 17));
    const std::vector<std::string> before = words;

    ListUtilities::Shuffle(words);

    EXPECT_NE(words, before);
    auto sortedBefore = before;
    std::ranges::sort(sortedBefore);
    std::ranges::sort(words);
    EXPECT_EQ(words, sortedBefore);
}

TEST_F(ListUtilitiesTest, ShufflesOtherRandomAccessContainersInPlace) {
    // Swapping positions 2 and 0 gives 3, 2, 1, then positions 1 and 0 give 2, 3, 1.
    Script({0, 0});
    std::array<int, 3> fixed = {1, 2, 3};
    ListUtilities::Shuffle(fixed);
    EXPECT_EQ(fixed, (std::array<int, 3>{2, 3, 1}));

    Script({0});
    int raw[] = {5, 6, 7, 8};
    // The span is a temporary view of the first two elements: the swap reaches the array behind
    // it, and 7 and 8 stay put.
    ListUtilities::Shuffle(std::span<int>(raw).first(2));
    EXPECT_EQ(std::vector<int>(std::begin(raw), std::end(raw)), (std::vector<int>{6, 5, 7, 8}));
}

TEST_F(ListUtilitiesTest, FreshGeneratorFollowsTheProcessSeed) {
    const auto shuffledUnder = [](std::uint64_t processSeed) {
        // The seed is set before the reset, so that the generator started afterwards is the one
        // that takes it.
        engine::Random::SetProcessSeed(processSeed);
        ListUtilities::ResetForTests();
        std::vector<int> list(20);
        for (int i = 0; i < 20; ++i)
            list[i] = i;
        ListUtilities::Shuffle(list);
        ListUtilities::Shuffle(list); // the second shuffle continues the same generator
        return list;
    };
    EXPECT_EQ(shuffledUnder(2024), shuffledUnder(2024));
    EXPECT_NE(shuffledUnder(2024), shuffledUnder(2025));
}

// Every order of three elements comes out about equally often; a swap with any index, or one that
// never keeps an element in place, would skew these counts far beyond the tolerance.
TEST_F(ListUtilitiesTest, AllOrdersAreEquallyLikely) {
    ListUtilities::ResetForTests(5);
    constexpr int kRounds = 60000;
    std::map<std::string, int> counts;
    for (int i = 0; i < kRounds; ++i) {
        std::string list = "abc";
        ListUtilities::Shuffle(list);
        ++counts[list];
    }
    // An order that never came up has no entry in the map and the loop below would miss it, hence
    // the check on the size.
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [order, count] : counts) {
        SCOPED_TRACE(order);
        // Each order is expected 10000 times with a deviation of about 91. Swapping with any of
        // the three indices would give orders 4 or 5 of 27 chances, about 8889 or 11111, well
        // outside 500.
        EXPECT_NEAR(count, kRounds / 6, 500); // about five standard deviations
    }
}

} // namespace
