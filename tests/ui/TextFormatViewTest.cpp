// TextFormatView: placeholders filled literally, never as a format string, and numbers shown with
// one decimal in the selected language's own separator.

#include "ui/TextFormatView.h"

#include "LanguageScope.h"
#include "engine/core/Scene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using decant::Language;
using decant::TextFormatView;

// Fill takes the inputs by index, lowest first, and replaces the exact text of that placeholder
// throughout the string as it stands by then. With "{0}!" and the inputs "{1} stars" and "3",
// index 0 gives "{1} stars!" and index 1 then gives "3 stars!". An input holding "{0}" at index 1
// stays as written, because the turn of index 0 is over.
TEST(TextFormatView, FillReplacesEachIndexLiterallyInTurn) {
    struct Case {
        const char* name;
        std::string format;
        std::vector<std::string> inputs;
        std::string expected;
    };
    // What counts as a placeholder is the whole text from brace to brace. "{{0}}" holds "{0}"
    // inside an outer pair, so "4" gives "{4}", and "{10}" is not touched at the turn of index 1
    // but waits for the eleventh input, "k". Any other brace, such as one at the very end, must
    // pass through unchanged.
    const std::vector<Case> cases = {
        {"one placeholder", "Level {0}", {"12"}, "Level 12"},
        {"no placeholder: unchanged", "Settings", {"12"}, "Settings"},
        {"no inputs: placeholders stay", "Level {0}", {}, "Level {0}"},
        {"every occurrence", "{0} and {0}", {"x"}, "x and x"},
        {"two indexes in any order", "{1} of {0}", {"3", "7"}, "7 of 3"},
        {"more inputs than placeholders", "Level {0}", {"1", "2", "3"}, "Level 1"},
        {"an index without an input stays", "{0}/{1}", {"1"}, "1/{1}"},
        {"an input holding the next index is filled by it", "{0}!", {"{1} stars", "3"}, "3 stars!"},
        {"an input holding its own index is not read again", "[{0}]", {"{0}"}, "[{0}]"},
        {"an input holding an earlier index stays", "{1}", {"a", "{0}"}, "{0}"},
        {"a stray opening brace", "Level { {0}", {"4"}, "Level { 4"},
        {"a stray closing brace", "} {0} }", {"4"}, "} 4 }"},
        {"a brace at the very end", "{0}{", {"4"}, "4{"},
        {"doubled braces are not escapes", "{{0}}", {"4"}, "{4}"},
        {"an empty pair", "{} {0}", {"4"}, "{} 4"},
        {"a format specifier is text", "{0:d} {0}", {"4"}, "{0:d} 4"},
        {"a spaced index is text", "{ 0} {0}", {"4"}, "{ 0} 4"},
        {"a leading zero is another text", "{00} {0}", {"4"}, "{00} 4"},
        {"two digits", "{10}{1}{0}", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}, "kba"},
        {"right to left text around it", "المستوى {0}", {"12"}, "المستوى 12"},
        {"an empty input", "Level {0}!", {""}, "Level !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextFormatView::Fill(c.format, c.inputs), c.expected);
    }
}

// Rounding follows the decimal the value is written as, not its binary form: 1.45 is stored
// slightly below 1.45, so rounding the stored value would give 1.4 where 1.5 is expected. 2.25 is
// stored exactly and tells halves away from zero (2.3) from halves to even (2.2).
TEST(TextFormatView, FormatOneDecimalRoundsHalvesAwayFromZeroWithoutTrailingZero) {
    struct Case {
        double value;
        char separator;
        std::string expected;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // A result of zero carries no sign, so -0.04 gives "0" while -0.05 gives "-0,1". The trailing
    // zero is judged after rounding: 2.96 becomes 3.0 and shows "3", and 9.95 gains a digit and
    // shows "10". Large values are written out in full, without an exponent.
    const std::vector<Case> cases = {
        {2.25, '.', "2.3"},
        {2.0, '.', "2"},
        {2.25, ',', "2,3"},
        {0.0, '.', "0"},
        {-0.0, '.', "0"},
        {0.04, '.', "0"},
        {0.05, '.', "0.1"},
        {0.15, '.', "0.2"}, // the binary value is a hair below 0.15; the written one is not
        {1.45, '.', "1.5"},
        {2.96, '.', "3"},
        {9.95, '.', "10"},
        {99.99, ',', "100"},
        {-2.25, '.', "-2.3"},
        {-0.04, '.', "0"},
        {-0.05, ',', "-0,1"},
        {1234567.89, '.', "1234567.9"},
        {1e21, '.', "1000000000000000000000"},
        {1e-300, '.', "0"},
        {std::nan(""), '.', "NaN"},
        {infinity, '.', "∞"},
        {-infinity, '.', "-∞"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.value) + " " + c.separator);
        EXPECT_EQ(TextFormatView::FormatOneDecimal(c.value, c.separator), c.expected);
    }
    // The largest double is about 1.8e308, which takes 309 digits with no exponent, separator or
    // decimal. Checking the length shows that the number is neither cut short nor shortened.
    const std::string largest = TextFormatView::FormatOneDecimal(std::numeric_limits<double>::max(), '.');
    EXPECT_EQ(largest.size(), 309u);
}

// A view writing into a text element on another object, as the interface wires it.
class TextFormatViewTest : public ::testing::Test {
protected:
    // The view reaches the text only through textView, so the pointer is set here, before a test
    // hands over any input.
    TextFormatViewTest() {
        text = &scene.CreateGameObject("text").AddComponent<engine::Text>();
        view = &scene.CreateGameObject("view").AddComponent<TextFormatView>();
        view->textView = text;
    }

    // Declared before the scene, so it is built first and destroyed last: the language state it
    // looks after outlives the components.
    decant::test::LanguageScope scope;
    engine::Scene scene;
    engine::Text* text = nullptr;
    TextFormatView* view = nullptr;
};

// SetFormat redraws from the inputs kept by the last SetAString or SetString, and SetString
// replaces the whole list. After {"3", "4"}, the format "{1}/{0}" therefore gives "4/3", with
// nothing left of "12".
TEST_F(TextFormatViewTest, SetFormatRefillsTheLastInputs) {
    view->format = "Level {0}";
    view->SetAString("12");
    EXPECT_EQ(text->GetText(), "Level 12");
    view->SetFormat("Lv {0}");
    EXPECT_EQ(text->GetText(), "Lv 12");
    view->SetString({"3", "4"});
    view->SetFormat("{1}/{0}");
    EXPECT_EQ(text->GetText(), "4/3");
}

// LastInputs is an optional, so no input yet differs from an empty list of inputs. Without that
// difference SetFormat would write the bare "Level {0}" over the text already there.
TEST_F(TextFormatViewTest, SetFormatBeforeAnyInputShowsNothingNew) {
    text->SetText("before");
    view->SetFormat("Level {0}");
    EXPECT_EQ(text->GetText(), "before");
    EXPECT_FALSE(view->LastInputs().has_value());
}

// The inputs must be kept even when there is nowhere to write them. A text element attached later
// then gets "Lv 7" from the next SetFormat, without the value being sent again.
TEST_F(TextFormatViewTest, WithoutATextElementTheInputsAreStillKept) {
    view->textView = nullptr;
    view->format = "Level {0}";
    view->SetAString("7");
    // An assertion that ends the test, because the next line dereferences the optional.
    ASSERT_TRUE(view->LastInputs().has_value());
    EXPECT_EQ(*view->LastInputs(), std::vector<std::string>{"7"});
    view->textView = text;
    view->SetFormat("Lv {0}");
    EXPECT_EQ(text->GetText(), "Lv 7");
}

TEST_F(TextFormatViewTest, SetDoubleUsesTheSelectedLanguagesSeparator) {
    struct Case {
        Language language;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {Language::English, "x2.3"}, {Language::German, "x2,3"},  {Language::Japanese, "x2.3"},
        {Language::French, "x2,3"},  {Language::Unknown, "x2.3"},
    };
    view->format = "x{0}";
    // One view serves every language, so the separator has to be looked up at each SetDouble and
    // not remembered from the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(decant::LanguageName(c.language)));
        decant::CurrentLanguage::SetSelectedLanguage(c.language);
        view->SetDouble(2.25);
        EXPECT_EQ(text->GetText(), c.expected);
    }
    // A whole value has neither separator nor decimal, so the language left by the last row makes
    // no difference.
    view->SetDouble(2.0);
    EXPECT_EQ(text->GetText(), "x2");
}

} // namespace
