/*
 * Checks a seeded random generator from outside: repeatable sequences, integer and float ranges at
 * their limits, and sources seeded from one process-wide seed. Sequences are compared as raw
 * 64-bit draws, so a single extra or missing draw shows up as a mismatch. Fixed seeds make a
 * failure repeat on the next run.
 */
#include "engine/core/Random.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

std::vector<std::uint64_t> Draw(engine::Random& random, int count) {
    std::vector<std::uint64_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(random.NextU64());
    return out;
}

TEST(Random, EqualSeedsGiveEqualSequences) {
    engine::Random a(42);
    engine::Random b(42);
    engine::Random c(43);
    const auto first = Draw(a, 100);
    EXPECT_EQ(first, Draw(b, 100));
    EXPECT_NE(first, Draw(c, 100));
    a.Seed(42);
    EXPECT_EQ(Draw(a, 100), first);
}

TEST(Random, IntRangeStaysInsideItsBoundsAndReachesBoth) {
    struct Case {
        int min;
        int max; // exclusive
    };
    const Case cases[] = {{0, 2}, {-3, 4}, {5, 6}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}};
    engine::Random random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max);
        std::set<int> seen;
        for (int i = 0; i < 500; ++i) {
            const int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // Seeing as many distinct values as the range holds proves that both ends were drawn:
        // -3..4 holds 7 values, -3 to 3.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(static_cast<long long>(c.max) - c.min));
    }
    // This width, 2^32 - 1, does not fit an int. The lower bound needs no check, as no int is
    // below INT_MIN.
    for (int i = 0; i < 100; ++i) {
        const int v = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(Random, EmptyIntRangeGivesItsMinimumAndDrawsNothing) {
    const std::pair<int, int> empty[] = {{3, 3}, {5, 2}, {0, INT_MIN}};
    for (const auto& [min, max] : empty) {
        engine::Random random(9);
        engine::Random untouched(9);
        EXPECT_EQ(random.Range(min, max), min);
        // Had Range taken a draw, this would compare the second value of the sequence with the
        // first.
        EXPECT_EQ(random.NextU64(), untouched.NextU64());
    }
}

TEST(Random, FloatRangeAndValueStayInsideTheirBounds) {
    engine::Random random(11);
    for (int i = 0; i < 1000; ++i) {
        const float v = random.Range(-2.5f, 0.5f);
        ASSERT_GE(v, -2.5f);
        ASSERT_LE(v, 0.5f);
        const float u = random.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        const double d = random.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    EXPECT_EQ(random.Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, EqualProcessSeedsGiveEqualSourcesWithinOneProcess) {
    engine::Random::SetProcessSeed(5);
    const auto shared = Draw(engine::Random::Shared(), 10);
    // Built without a seed after SetProcessSeed; the second pass repeats the same order of calls.
    engine::Random made;
    const auto madeDraws = Draw(made, 10);
    engine::Random::SetProcessSeed(5);
    EXPECT_EQ(Draw(engine::Random::Shared(), 10), shared);
    engine::Random again;
    EXPECT_EQ(Draw(again, 10), madeDraws);
}

} // namespace
