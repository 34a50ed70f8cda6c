// The save dictionary's enumeration order, which the file keeps: insertion order, with a removed
// entry's slot reused by the next insertion, the most recently removed first.

#include "data/DataDictionary.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

namespace decant {
namespace {

// ForEach hands over the entries in enumeration order, so the returned list is that order and can
// be compared whole.
std::vector<std::string> Keys(const DataDictionary& dict) {
    std::vector<std::string> keys;
    dict.ForEach([&keys](const std::string& key, const DataValue&) { keys.push_back(key); });
    return keys;
}

TEST(DataDictionary, EnumeratesAsTheRuntimeDictionaryDoes) {
    struct Case {
        const char* name;
        std::vector<std::string> steps; // "+k" sets k, "-k" removes k, "!" clears
        std::vector<std::string> order;
    };
    // Traced for the fourth row: a, b and c fill slots 0, 1 and 2, then removing a and c frees 0
    // and then 2. The next key d takes 2, freed last, e takes 0, and f is appended as slot 3,
    // which reads e, b, d, f.
    const std::vector<Case> cases = {
        {"insertion order", {"+b", "+a", "+c"}, {"b", "a", "c"}},
        {"replacing keeps the slot", {"+a", "+b", "+a"}, {"a", "b"}},
        {"a removed slot is taken by the next key", {"+a", "+b", "+c", "-a", "+d"}, {"d", "b", "c"}},
        {"the most recently freed slot first",
         {"+a", "+b", "+c", "-a", "-c", "+d", "+e", "+f"},
         {"e", "b", "d", "f"}},
        {"re-adding a removed key", {"+a", "+b", "-a", "+a"}, {"a", "b"}},
        {"removing an absent key changes nothing", {"+a", "-x", "+b"}, {"a", "b"}},
        {"clearing starts afresh", {"+a", "+b", "-a", "!", "+c", "+d"}, {"c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dictionary for each case, so that no freed slot carries over into the next.
        DataDictionary dict;
        for (const std::string& step : c.steps) {
            if (step == "!")
                dict.Clear();
            else if (step[0] == '+')
                dict.Set(step.substr(1), DataValue(std::in_place_type<std::int32_t>, 1));
            else
                dict.Remove(step.substr(1));
        }
        EXPECT_EQ(Keys(dict), c.order);
        // Both sizes must leave out freed slots that nothing has taken again.
        EXPECT_EQ(dict.Count(), c.order.size());
        EXPECT_EQ(dict.Entries().size(), c.order.size());
    }
}

TEST(DataDictionary, FindsReplacesAndRemovesValues) {
    DataDictionary dict;
    // A stored Null is an entry like any other: the key is contained and Find points at the value.
    // Only an absent key makes Find return nullptr, as checked after the removal.
    dict.Set("a", Null{});
    EXPECT_TRUE(dict.Contains("a"));
    EXPECT_EQ(*dict.Find("a"), DataValue(Null{}));
    dict.Set("a", DataValue(std::in_place_type<std::string>, "x"));
    EXPECT_EQ(*dict.Find("a"), DataValue(std::in_place_type<std::string>, "x"));
    EXPECT_TRUE(dict.Remove("a"));
    EXPECT_FALSE(dict.Remove("a"));
    EXPECT_EQ(dict.Find("a"), nullptr);
    EXPECT_EQ(dict.Count(), 0u);
}

} // namespace
} // namespace decant
