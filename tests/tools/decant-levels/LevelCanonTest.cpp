// The canonical form that tells whether two levels are one puzzle.

#include "LevelCanon.h"

#include "LevelRandom.h"
#include "LevelSetGenerator.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace decant {
namespace {

// The level with its colours renamed by `names` (colour c becomes names[c - 1]) and its bottles
// put in `order` (new bottle i is old bottle order[i]).
std::vector<int> Relabel(const std::vector<int>& slots, const std::vector<int>& names,
                         const std::vector<int>& order) {
    std::vector<int> out;
    for (const int bottle : order)
        for (int s = 0; s < 4; ++s) {
            const int colour = slots[static_cast<std::size_t>(bottle * 4 + s)];
            out.push_back(colour == 0 ? 0 : names[static_cast<std::size_t>(colour - 1)]);
        }
    return out;
}

TEST(LevelCanonTest, RenamingAndReorderingKeepTheForm) {
    LevelRandom random(42);
    for (const LevelShape shape :
         {LevelShape{5, 3, LevelFill::Packed}, LevelShape{9, 7, LevelFill::Packed},
          LevelShape{14, 12, LevelFill::Packed}, LevelShape{6, 4, LevelFill::Spread}}) {
        SCOPED_TRACE(shape.Name());
        for (int round = 0; round < 20; ++round) {
            std::optional<std::vector<int>> slots;
            while (!slots)
                slots = LevelSetGenerator::Deal(shape, random);
            std::vector<int> names;
            for (int c = 1; c <= 12; ++c)
                names.push_back(c);
            random.Shuffle(names);
            std::vector<int> order;
            for (int b = 0; b < shape.bottles; ++b)
                order.push_back(b);
            random.Shuffle(order);
            EXPECT_EQ(LevelCanon::Of(Relabel(*slots, names, order)), LevelCanon::Of(*slots));
        }
    }
}

TEST(LevelCanonTest, DifferentPuzzlesHaveDifferentForms) {
    struct Case {
        std::string what;
        std::vector<int> a;
        std::vector<int> b;
    };
    const std::vector<Case> cases = {
        {"two quarters swapped inside a bottle",
         {1, 2, 1, 2, 2, 1, 2, 1, 0, 0, 0, 0},
         {2, 1, 1, 2, 2, 1, 2, 1, 0, 0, 0, 0}},
        // Every bottle holds two different colours and every colour sits in two bottles, in both:
        // only how the bottles link up (one ring of four, or two pairs) differs.
        {"one ring against two pairs",
         {0, 0, 1, 2, 0, 0, 2, 3, 0, 0, 3, 4, 0, 0, 4, 1},
         {0, 0, 1, 2, 0, 0, 2, 1, 0, 0, 3, 4, 0, 0, 4, 3}},
        {"the same bottles at another height",
         {0, 1, 2, 1, 0, 2, 1, 2, 0, 0, 0, 0},
         {1, 2, 1, 0, 0, 2, 1, 2, 0, 0, 0, 0}},
        {"one bottle more",
         {1, 1, 2, 2, 2, 2, 1, 1, 0, 0, 0, 0},
         {1, 1, 2, 2, 2, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(LevelCanon::Of(c.a), LevelCanon::Of(c.b));
    }
}

TEST(LevelCanonTest, TheFormIsALevelOfTheSamePuzzle) {
    // Colours 1, 2, ... by first appearance, empty bottles first (they give the smallest block).
    const std::vector<int> slots = {5, 9, 5, 9, 0, 0, 0, 0, 9, 5, 9, 5};
    const std::string form = LevelCanon::Of(slots);
    EXPECT_EQ(form, std::string({0, 0, 0, 0, 1, 2, 1, 2, 2, 1, 2, 1}));
}

} // namespace
} // namespace decant
