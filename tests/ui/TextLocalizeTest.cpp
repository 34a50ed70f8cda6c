// TextLocalize: a text component follows the selected language while it is enabled.

#include "ui/TextLocalize.h"

#include "LanguageScope.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::CurrentLanguage;
using decant::Language;
using decant::TextLocalize;
using decant::TextLocalizeData;
using engine::LogLevel;

// Two text components on the same asset; each writes what it is given into its own list.
class TextLocalizeTest : public ::testing::Test {
protected:
    // The device language is set before either component is made, because Make ends with an
    // UpdateView. Both lists therefore start with exactly one text, "Niveau {0}", which the tests
    // count from.
    TextLocalizeTest() {
        scope.SetDevice(Language::French);
        first = &Make("first", shown[0]);
        second = &Make("second", shown[1]);
    }

    // The asset and the listener must both be in place before UpdateView, or the first text would
    // be missing from the list. The listener holds a reference to out, so the caller has to pass a
    // list that stays where it is.
    TextLocalize& Make(const std::string& name, std::vector<std::string>& out) {
        auto& text = scene.CreateGameObject(name).AddComponent<TextLocalize>();
        text.data = &level;
        // Listeners added after the first enable; the first UpdateView is run by hand below.
        text.actionSetText.AddListener([&out](const std::string& value) { out.push_back(value); });
        text.UpdateView();
        return text;
    }

    // The language scope and the asset are declared before the scene, so they are still there when
    // the scene and the components using them are destroyed.
    decant::test::LanguageScope scope;
    TextLocalizeData level{{{Language::English, "Level {0}"},
                            {Language::French, "Niveau {0}"},
                            {Language::Vietnamese, "Cấp {0}"}},
                           Language::English};
    engine::Scene scene;
    std::vector<std::string> shown[2];
    TextLocalize* first = nullptr;
    TextLocalize* second = nullptr;
};

// No frame is stepped and no UpdateView is called after the change: the refresh happens inside
// SetSelectedLanguage. Comparing whole lists also shows that each component writes once for each
// change.
TEST_F(TextLocalizeTest, WritingALanguageRefreshesEveryEnabledTextAtOnce) {
    EXPECT_EQ(shown[0], (std::vector<std::string>{"Niveau {0}"}));
    CurrentLanguage::SetSelectedLanguage(Language::Vietnamese);
    EXPECT_EQ(shown[0], (std::vector<std::string>{"Niveau {0}", "Cấp {0}"}));
    EXPECT_EQ(shown[1], (std::vector<std::string>{"Niveau {0}", "Cấp {0}"}));
}

// While inactive, the second component adds nothing to its list. Switching it on again reads the
// current language by itself, and the later change to Vietnamese shows that it is listening again
// and not only caught up once.
TEST_F(TextLocalizeTest, ADisabledTextIgnoresChangesAndCatchesUpWhenEnabledAgain) {
    second->gameObject().SetActive(false);
    CurrentLanguage::SetSelectedLanguage(Language::German); // no German text: the English default
    EXPECT_EQ(shown[0].back(), "Level {0}");
    EXPECT_EQ(shown[1], (std::vector<std::string>{"Niveau {0}"}));

    second->gameObject().SetActive(true);
    EXPECT_EQ(shown[1], (std::vector<std::string>{"Niveau {0}", "Level {0}"}));
    CurrentLanguage::SetSelectedLanguage(Language::Vietnamese);
    EXPECT_EQ(shown[1].back(), "Cấp {0}");
}

// An empty asset and a null asset end the same way: the listeners get an empty string and one
// warning is logged. Only the first case has an asset name to put in that warning.
TEST_F(TextLocalizeTest, AnAssetWithoutEntriesSetsTheEmptyTextWithOneWarning) {
    struct Case {
        const char* name;
        bool hasAsset;
    };
    TextLocalizeData empty;
    empty.SetName("hud_empty");
    for (const Case c : {Case{"no entries", true}, Case{"no asset", false}}) {
        SCOPED_TRACE(c.name);
        first->data = c.hasAsset ? &empty : nullptr;
        // A new sink for each case, so the count below covers this one UpdateView.
        engine::CapturingLogSink log;
        first->UpdateView();
        // The French text shown before does not stay on screen.
        EXPECT_EQ(shown[0].back(), "");
        int warnings = 0;
        for (const engine::LogLine& line : log.Lines())
            warnings += line.level == LogLevel::Warning ? 1 : 0;
        EXPECT_EQ(warnings, 1);
        if (c.hasAsset) {
            EXPECT_TRUE(log.ContainsText("hud_empty"));
        }
    }
}

// A frame is stepped after Destroy so that the removal has taken effect before the language
// changes. The second component still receives the English text, which shows that the change was
// announced and only the destroyed one missed it.
TEST_F(TextLocalizeTest, ADestroyedTextIsNoLongerCalled) {
    scene.Destroy(first->gameObject());
    scene.Step(1.0f / 60.0f);
    CurrentLanguage::SetSelectedLanguage(Language::English);
    EXPECT_EQ(shown[0], (std::vector<std::string>{"Niveau {0}"}));
    EXPECT_EQ(shown[1].back(), "Level {0}");
}

} // namespace
