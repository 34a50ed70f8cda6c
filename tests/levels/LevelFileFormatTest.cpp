// Reading the slot array of a level file and turning slots into layers, without a scene.

#include "levels/LevelFileFormat.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using decant::LevelFileFormat;
using Layers = LevelFileFormat::Layers;

TEST(LevelFileFormatTest, ReadsOnlyTheFirstElementOfTheRoot) {
    struct Case {
        std::string what;
        std::string text;
        std::vector<int> slots;
    };
    // Members count in the order they are written, not by name. Sorted by name, the second case
    // would begin with colors, which is a number, and the third with slots, giving 1 in place of
    // 4.
    const std::vector<Case> cases = {
        {"an array root", "[[1, 1, 0, 2], [9, 9]]", {1, 1, 0, 2}},
        {"an object root: its first member", R"({"slots": [3, 0], "colors": 7, "other": [5]})", {3, 0}},
        {"the first member whatever its name", R"({"zzz": [4], "slots": [1]})", {4}},
        {"a byte order mark before the text", "\xEF\xBB\xBF[[2, 2]]", {2, 2}},
        {"whole numbers written with a fraction", "[[1.0, -2, 0]]", {1, -2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto slots = LevelFileFormat::ReadSlots(c.text);
        // The slots may be read only after this check passes; on a failure the reader's own
        // message is printed.
        ASSERT_TRUE(slots.Ok()) << slots.Error().message;
        EXPECT_EQ(*slots, c.slots);
    }
}

TEST(LevelFileFormatTest, RefusesFilesWithoutASlotArrayAndSaysWhy) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // The reasons follow the reader's steps: the whole text must parse, so trailing words spoil a
    // good array; the root must be a container, which 17 is not; it must have a first element;
    // that element must be an array; and the array must not be empty. So [] and [[]] are refused
    // for different reasons.
    const std::vector<Case> cases = {
        {"", "not valid JSON"},
        {"[[1, 2]", "not valid JSON"},
        {"[[1, 2]] trailing", "not valid JSON"},
        {"17", "neither an array nor an object"},
        {"\"slots\"", "neither an array nor an object"},
        {"[]", "holds no element"},
        {"{}", "holds no element"},
        {"[1, 2, 3]", "first element of the root is not an array"},
        {R"({"slots": {"a": 1}})", "first element of the root is not an array"},
        {"[[]]", "holds no bottle"},
        {R"({"slots": []})", "holds no bottle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto slots = LevelFileFormat::ReadSlots(c.text);
        ASSERT_FALSE(slots.Ok());
        // Looks for the reason anywhere in the message, so the wording around it may change.
        EXPECT_NE(slots.Error().message.find(c.reason), std::string::npos) << slots.Error().message;
    }
}

TEST(LevelFileFormatTest, ElementsThatAreNotWholeNumbersReadAsEmptySlotsAndAreReported) {
    std::vector<std::size_t> odd;
    // An odd element becomes 0 and is not left out, since a slot's position decides its bottle and
    // height: the 4 at the end stays at index 8. 3000000000 is a whole number but does not fit a
    // 32-bit int, so it counts as odd too.
    const auto slots =
        LevelFileFormat::ReadSlots(R"([[1, "2", 1.5, null, true, [3], {"a": 1}, 3000000000, 4]])", &odd);
    ASSERT_TRUE(slots.Ok());
    EXPECT_EQ(*slots, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 4}));
    // The positions are counted from 0 within the slot array. The valid 1 and 4 at its ends,
    // indexes 0 and 8, are not reported.
    EXPECT_EQ(odd, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(LevelFileFormatTest, SlotsBecomeMergedLayersBottomFirst) {
    struct Case {
        std::string what;
        std::vector<int> group; // top first, as in the file
        Layers layers;          // bottom first
    };
    // A group is walked from its last slot to its first. For {3, 3, 1, 0} the 0 adds nothing, the
    // 1 starts a layer of 25, and the two 3s merge into one of 50. In {1, 0, 1, 2} the 0 adds no
    // layer either, but it ends the one before it, so the two 1s stay separate.
    const std::vector<Case> cases = {
        {"one colour in all four slots is one full layer", {2, 2, 2, 2}, {{2, 100}}},
        {"an empty slot keeps one colour apart", {1, 0, 1, 2}, {{2, 25}, {1, 25}, {1, 25}}},
        {"the example bottle", {3, 3, 1, 0}, {{1, 25}, {3, 50}}},
        {"an empty bottle", {0, 0, 0, 0}, {}},
        {"empty slots below the liquid are dropped too", {5, 0, 0, 0}, {{5, 25}}},
        {"numbers below 0 add nothing and separate like empty slots", {4, -1, -1, 4}, {{4, 25}, {4, 25}}},
        {"a short last group", {6, 6}, {{6, 50}}},
        {"every slot its own layer", {1, 2, 3, 4}, {{4, 25}, {3, 25}, {2, 25}, {1, 25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LevelFileFormat::GroupToLayers(c.group, 100), c.layers);
    }
}

TEST(LevelFileFormatTest, SlotWeightIsAQuarterOfTheFullWeightTruncated) {
    // A quarter of 4 is 1, so three merged slots weigh 3.
    EXPECT_EQ(LevelFileFormat::GroupToLayers(std::vector<int>{1, 1, 1}, 4), (Layers{{1, 3}}));
    // The rounding down happens per slot: a quarter of 10 is 2.5, which becomes 2 for both layers,
    // so the weights of a full bottle may add up to less than the full weight.
    EXPECT_EQ(LevelFileFormat::GroupToLayers(std::vector<int>{1, 2}, 10), (Layers{{2, 2}, {1, 2}}));
    // With a full weight below 4 a slot weighs 0, yet its layer is still made.
    EXPECT_EQ(LevelFileFormat::GroupToLayers(std::vector<int>{1}, 3), (Layers{{1, 0}}));
}

TEST(LevelFileFormatTest, GroupsOfFourMakeTheBottlesAndAShortLastGroupStillCounts) {
    // Cut into fours this gives {1, 1, 2, 2}, {2, 2, 1, 1} and the short {3, 0}. The first two
    // hold the same colours in opposite order, so a mix-up of top and bottom would show.
    const std::vector<int> slots = {1, 1, 2, 2, 2, 2, 1, 1, 3, 0};
    const auto bottles = LevelFileFormat::SlotsToLayers(slots, 100);
    ASSERT_EQ(bottles.size(), 3u);
    EXPECT_EQ(bottles[0], (Layers{{2, 50}, {1, 50}}));
    EXPECT_EQ(bottles[1], (Layers{{1, 50}, {2, 50}}));
    EXPECT_EQ(bottles[2], (Layers{{3, 25}}));

    struct Case {
        std::size_t slots;
        int bottles;
    };
    // The count is rounded up: 8 slots make 2 bottles, and 10 make 3, the last with two slots.
    for (const Case c : std::vector<Case>{{0, 0}, {1, 1}, {4, 1}, {5, 2}, {8, 2}, {10, 3}, {12, 3}}) {
        SCOPED_TRACE(c.slots);
        EXPECT_EQ(LevelFileFormat::BottleCount(c.slots), c.bottles);
        // SlotsToLayers has to agree with BottleCount for the same number of slots, or code that
        // sizes by one and fills from the other would go wrong.
        EXPECT_EQ(LevelFileFormat::SlotsToLayers(std::vector<int>(c.slots, 1), 100).size(),
                  static_cast<std::size_t>(c.bottles));
    }
}

TEST(LevelFileFormatTest, WrittenFilesPutTheSlotsFirstAndReadBack) {
    const std::vector<int> slots = {1, 1, 2, 2, 2, 2, 1, 1, 0, 0, 0, 0};
    // The ordered type keeps members as they were added, which the exact text below depends on.
    nlohmann::ordered_json extra;
    extra["bottles"] = 3;
    // The slots passed as the first argument win over a member of the same name. Writing both
    // would put the key in the file twice.
    extra["slots"] = "ignored";
    extra["solution"] = {{0, 1}, {1, 2}};
    const std::string text = LevelFileFormat::Write(slots, extra);

    // The slots must come first because ReadSlots takes the first member whatever its name; behind
    // bottles they would not be found.
    EXPECT_EQ(text, "{\n"
                    "    \"slots\": [1, 1, 2, 2, 2, 2, 1, 1, 0, 0, 0, 0],\n"
                    "    \"bottles\": 3,\n"
                    "    \"solution\": [[0,1],[1,2]]\n"
                    "}\n");
    // A failed read falls back to an empty list, which differs from the slots, so the check fails
    // without a separate test for success.
    EXPECT_EQ(LevelFileFormat::ReadSlots(text).ValueOr(std::vector<int>{}), slots);
    EXPECT_EQ(LevelFileFormat::ReadSlots(LevelFileFormat::Write(slots)).ValueOr(std::vector<int>{}), slots);

    const auto parsed = nlohmann::ordered_json::parse(text);
    // Slots, bottles and solution: the ignored member adds no fourth.
    EXPECT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed["bottles"], 3);
}

} // namespace
