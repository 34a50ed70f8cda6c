// The quick JSON reader gives the general parser's events for whatever it takes, and declines
// (so the general parser reads again) at anything the general parser refuses.

#include "data/nrbf/QuickJson.h"

#include "data/nrbf/JsonSyntax.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace decant::nrbf {
namespace {

// Each event as one line of text.
class EventLog final : public JsonEvents {
public:
    // Writes out every field, also those the scalar's type does not use, so both readers must
    // leave the same values there. The text is copied, so the log does not depend on the reader's
    // buffer.
    void Scalar(const JsonScalar& value) override {
        lines.push_back("scalar " + std::to_string(static_cast<int>(value.type)) + " " +
                        std::to_string(value.boolean) + " " + std::to_string(value.integer) + " " +
                        std::to_string(value.unsignedInteger) + " [" + std::string(value.text) + "]");
    }
    void Open(JsonScalar::Type container) override {
        lines.push_back("open " + std::to_string(static_cast<int>(container)));
    }
    void Key(std::string_view name) override { lines.push_back("key [" + std::string(name) + "]"); }
    void Close() override { lines.push_back("close"); }

    // In order of arrival, so comparing two logs also compares the order of events.
    std::vector<std::string> lines;
};

TEST(QuickJson, TakesWhatTheParserTakesWithTheSameEvents) {
    // The cases sit on the limits: the largest unsigned and the lowest signed 64-bit integers, a
    // repeated key, a surrogate pair, an escaped zero character and 64 nested arrays, the deepest
    // that is taken.
    const std::vector<std::string> texts = {
        R"({"root": "DataDict", "count": 1, "entries": [{"key": "k", "type": "System.Int32", "value": -12}]})",
        " [true, false, null, 0, -0, 18446744073709551615, -9223372036854775808, 1.50, -2E+3, 4.9e-324] ",
        "\r\n\t{\"a\" :{\"b\":[[],{}]} , \"a\": \"\"}",
        R"(["\" \\ \/ \b \f \n \r \t", "\u00e9\u4E2D\ud83d\ude00\u2028", "x\u0000y"])",
        "[\"\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x98\x80 \x7f\"]",
        std::string(64, '[') + std::string(64, ']'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EventLog quick;
        EventLog general;
        ASSERT_TRUE(ReadQuickJson(text, quick));
        ASSERT_TRUE(ReadJson(text, general));
        EXPECT_EQ(quick.lines, general.lines);
    }
}

// Both readers must refuse, so a text that the general parser starts to accept fails here as well.
// Only the return values count; the logs are not compared. Among the texts are a raw tab, an
// overlong form of the slash (C0 AF), a surrogate encoded as UTF-8 (ED A0 80), a number too large
// for a double and 65 nested arrays, one level too many.
TEST(QuickJson, DeclinesWhatTheParserRefuses) {
    const std::vector<std::string> texts = {
        "",
        "{} x",
        "[1,]",
        "{\"a\" 1}",
        "[01]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[1e]",
        "[-]",
        "[1e400]",
        "[tru]",
        "[\"\\x\"]",
        "[\"\\u12\"]",
        "[\"\\u+123\"]",
        "[\"\\ud83d\"]",
        "[\"\\ude00\"]",
        "[\"\\ud83d\\u0041\"]",
        "[\"\t\"]",
        "[\"\xff\"]",
        "[\"\xc0\xaf\"]",
        "[\"\xed\xa0\x80\"]",
        "[\"\xf0\x9f\x98\"]",
        "[\"open",
        std::string(65, '[') + std::string(65, ']'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EventLog quick;
        EventLog general;
        EXPECT_FALSE(ReadJson(text, general));
        EXPECT_FALSE(ReadQuickJson(text, quick));
    }
}

} // namespace
} // namespace decant::nrbf
