/*
 * Checks parsing and the json::Value objects used to walk the result. Parse gives an optional
 * root, and At, Member and Children lead from it to further values. A miss gives a null value and
 * a read of the wrong kind gives nothing, so lookups can be chained unchecked and closed with an
 * Or call that supplies a default. Text that cannot be parsed is logged with its position.
 */
#include "engine/platform/Json.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace json = engine::json;

TEST(Json, ReadsALevelFileThroughElementZero) {
    struct Case {
        const char* name;
        const char* text;
    };
    // Element 0 of an array, or the first member of an object whatever its name.
    const std::vector<Case> cases = {
        {"array root", R"([[3, 3, 1, 0, 2], "ignored"])"},
        {"object root", R"({"z": [3, 3, 1, 0, 2], "a": []})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto root = json::Parse(c.text);
        ASSERT_TRUE(root.has_value());
        // On the object root, At(0) must give "z", the member written first. Storage that sorts
        // names would give "a" and its empty array instead.
        const auto slots = root->At(0).AsArray();
        ASSERT_TRUE(slots.has_value());
        std::vector<int> numbers;
        // No expected number is -1, so an element that fails to read as an integer shows up in the
        // comparison.
        for (const json::Value& slot : *slots)
            numbers.push_back(slot.IntOr(-1));
        EXPECT_EQ(numbers, (std::vector<int>{3, 3, 1, 0, 2}));
    }
}

TEST(Json, ReadsAFanCodeList) {
    const auto root = json::Parse(R"([{"code": "1234", "level": 50}, {"level": 7}, {"code": "x"}])");
    ASSERT_TRUE(root.has_value());
    std::vector<std::pair<std::string, int>> entries;
    for (const json::Value& child : root->Children()) {
        // A missing member reads as null, so the defaults fill the gaps: the second entry has no
        // code and becomes {"", 7}, the third has no level and becomes {"x", 0}.
        entries.emplace_back(child.Member("code").StringOr(""), child.Member("level").IntOr(0));
    }
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, int>>{{"1234", 50}, {"", 7}, {"x", 0}}));
}

TEST(Json, ObjectsKeepTheirMemberOrder) {
    const auto root = json::Parse(R"({"zeta": 1, "alpha": 2, "mid": 3})");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->MemberNames(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    // Index 1 follows the order in the text. Sorted by name it would be "mid", with the value 3.
    EXPECT_EQ(root->At(1).AsInt(), 2);
    EXPECT_EQ(root->Member("mid").AsInt(), 3);
    EXPECT_TRUE(root->HasMember("alpha"));
    EXPECT_FALSE(root->HasMember("beta"));
    EXPECT_EQ(root->Size(), 3u);
}

TEST(Json, ScalarReadsGiveNothingForTheWrongKind) {
    const auto root = json::Parse(
        R"({"int": 42, "whole": 3.0, "frac": 3.5, "big": 3000000000, "neg": -7, "text": "12",
            "yes": true, "null": null, "arr": [1], "obj": {}})");
    ASSERT_TRUE(root.has_value());
    struct Case {
        const char* member;
        std::optional<int> asInt;
        std::optional<std::int64_t> asInt64;
        std::optional<double> asNumber;
        std::optional<std::string> asString;
        std::optional<bool> asBool;
    };
    // The value decides, not the spelling: 3.0 reads as the integer 3, while 3.5 is not rounded.
    // 3000000000 is above the int maximum of 2147483647, so AsInt gives nothing but AsInt64
    // succeeds. Nothing converts between kinds: the text "12" is no number and true is not 1.
    const std::vector<Case> cases = {
        {"int", 42, 42, 42.0, std::nullopt, std::nullopt},
        {"whole", 3, 3, 3.0, std::nullopt, std::nullopt},
        {"frac", std::nullopt, std::nullopt, 3.5, std::nullopt, std::nullopt},
        {"big", std::nullopt, 3000000000LL, 3e9, std::nullopt, std::nullopt},
        {"neg", -7, -7, -7.0, std::nullopt, std::nullopt},
        {"text", std::nullopt, std::nullopt, std::nullopt, "12", std::nullopt},
        {"yes", std::nullopt, std::nullopt, std::nullopt, std::nullopt, true},
        {"null", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"arr", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"obj", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"absent", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const json::Value value = root->Member(c.member);
        EXPECT_EQ(value.AsInt(), c.asInt);
        EXPECT_EQ(value.AsInt64(), c.asInt64);
        EXPECT_EQ(value.AsNumber(), c.asNumber);
        EXPECT_EQ(value.AsString(), c.asString);
        EXPECT_EQ(value.AsBool(), c.asBool);
    }
    // The default also replaces a value that is present but of the wrong kind, not just a missing
    // one.
    EXPECT_EQ(root->Member("frac").IntOr(-1), -1);
    EXPECT_EQ(root->Member("text").NumberOr(0.5), 0.5);
    EXPECT_EQ(root->Member("int").StringOr("none"), "none");
    EXPECT_TRUE(root->Member("yes").BoolOr(false));
}

TEST(Json, WalkingOffTheTreeGivesNullNotACrash) {
    const auto root = json::Parse(R"([1, {"a": [true]}])");
    ASSERT_TRUE(root.has_value());
    EXPECT_TRUE(root->At(5).IsNull());
    EXPECT_TRUE(root->Member("a").IsNull());             // name on an array
    EXPECT_TRUE(root->At(0).At(0).IsNull());             // index on a number
    EXPECT_TRUE(root->At(9).Member("x").At(3).IsNull()); // chains of misses stay null
    EXPECT_EQ(root->At(0).Size(), 0u);
    EXPECT_TRUE(root->At(0).Children().empty());
    EXPECT_TRUE(root->At(0).MemberNames().empty());
    // AsArray gives nothing for an object rather than an empty list, so a caller can tell a wrong
    // kind from an empty array.
    EXPECT_EQ(root->At(1).AsArray(), std::nullopt);
    EXPECT_EQ(root->At(1).Member("a").At(0).AsBool(), true);
    EXPECT_TRUE(json::Value().IsNull());
}

TEST(Json, AValueKeepsItsDocumentAlive) {
    json::Value inner;
    {
        const auto root = json::Parse(R"({"list": [10, 20]})");
        ASSERT_TRUE(root.has_value());
        // root is destroyed at the end of this block, so inner must share ownership of the
        // document. A value that merely pointed into root would dangle in the reads below.
        inner = root->Member("list");
    }
    EXPECT_EQ(inner.At(1).AsInt(), 20);
    EXPECT_EQ(inner.Dump(), "[10,20]");
}

TEST(Json, BadTextIsLoggedWithItsPositionAndGivesNothing) {
    struct Case {
        const char* name;
        std::string text;
        const char* position;
    };
    // Positions count from 1 and name where parsing stopped. "not json" fails at the "o", column
    // 2, because "n" could still begin null. In the truncated text, the space and the 3 fill
    // columns 1 and 2 of the second line, so its end is column 3.
    const std::vector<Case> cases = {
        {"garbage", "not json", "line 1, column 2"},         {"truncated", "[1, 2,\n 3", "line 2, column 3"},
        {"trailing text", "[1] [2]", "line 1, column 5"},    {"empty", "", "line 1, column 1"},
        {"invalid UTF-8", "[\"\xff\"]", "line 1, column 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::CapturingLogSink log;
        // The second argument names the text in the log message, hence "Cannot parse level 3"
        // below.
        EXPECT_EQ(json::Parse(c.text, "level 3").has_value(), false);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
        EXPECT_TRUE(log.ContainsText("Cannot parse level 3")) << log.Lines()[0].message;
        EXPECT_TRUE(log.ContainsText(c.position)) << log.Lines()[0].message;
    }
}

TEST(Json, AByteOrderMarkIsAccepted) {
    // EF BB BF is the UTF-8 byte order mark. The bracket also ends the last hex escape; a hex
    // digit there would be taken as part of it.
    const auto root = json::Parse("\xEF\xBB\xBF[7]");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->At(0).AsInt(), 7);
}

} // namespace
