#pragma once
// The one shuffle the game mixes layers with: in place, Fisher-Yates from the end of the list,
// drawing from one class-wide generator that is made on the first Shuffle() of the run from the
// process seed (so `--seed` makes every shuffle of a run reproducible). Main thread only.
//
// Shuffle() takes any sized random-access range: std::vector, std::array, std::span, ...
// A list of zero or one element draws nothing.

#include <cstdint>
#include <functional>
#include <iterator>
#include <ranges>

namespace decant {

class ListUtilities {
public:
    ListUtilities() = delete;

    template <typename List>
    requires std::ranges::random_access_range<List> && std::ranges::sized_range<List>
    static void Shuffle(List&& list) {
        const auto first = std::ranges::begin(list);
        auto n = static_cast<int>(std::ranges::size(list));
        PrepareGenerator();
        while (n > 1) {
            const int k = DrawIndex(n);
            n = n - 1;
            std::ranges::iter_swap(first + k, first + n);
        }
    }

    // Answers "an index in 0 .. count - 1" in place of the generator, for tests that script draws.
    using DrawSource = std::function<int(int count)>;

    // Back to the state of a fresh process: no generator yet (the next Shuffle() makes one from the
    // process seed) and no scripted draws.
    static void ResetForTests();
    // A fresh generator with this seed, for tests that need a fixed sequence.
    static void ResetForTests(std::uint64_t seed);
    // Every later draw asks `source` instead of the generator until ResetForTests().
    static void SetDrawSourceForTests(DrawSource source);

private:
    static void PrepareGenerator();
    static int DrawIndex(int count);
};

} // namespace decant
