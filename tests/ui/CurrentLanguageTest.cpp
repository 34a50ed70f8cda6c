// CurrentLanguage: the selected language read from the stored preferences, the device fallback,
// the log line of each read and the change event.

#include "ui/CurrentLanguage.h"

#include "LanguageScope.h"
#include "engine/core/Log.h"
#include "ui/CurrentLanguageObject.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using decant::CurrentLanguage;
using decant::Language;
using engine::LogLevel;

// Each row stores a raw preference string, or none, sets a device language, then checks what is
// read back, whether it counts as following the device, the logged line, and that the store is
// unchanged.
TEST(CurrentLanguage, ReadsTheStoredChoiceElseTheDeviceLanguageAndLeavesTheStoreAlone) {
    struct Case {
        const char* name;
        std::optional<std::string> stored; // nothing: the key is absent
        Language device;
        Language expected;
        // True also when the stored text can't be used, not just when no key exists: "Klingon"
        // gives the device's French and still counts as following.
        bool followsDevice;
    };
    // Names match by exact case, so "german" falls back while "15" resolves to German. The rows
    // for "42" and "99" expect the same kind of result, the device language, so they can't tell a
    // valid System number from one out of range.
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, Language::French, Language::French, true},
        {"a name", "Vietnamese", Language::French, Language::Vietnamese, false},
        {"a number", "15", Language::French, Language::German, false},
        {"not a language", "Klingon", Language::French, Language::French, true},
        {"a name in another case", "german", Language::French, Language::French, true},
        {"a number above the list", "99", Language::French, Language::French, true},
        {"a negative number", "-1", Language::French, Language::French, true},
        {"empty", "", Language::Korean, Language::Korean, true},
        {"System (Unknown) follows the device", "Unknown", Language::Thai, Language::Thai, true},
        {"System as a number", "42", Language::Thai, Language::Thai, true},
        {"a device outside the list", std::nullopt, Language::Unknown, Language::Unknown, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        decant::test::LanguageScope scope;
        scope.SetDevice(c.device);
        // The key is written only when the row has a value, which keeps an absent key distinct
        // from a stored empty string.
        if (c.stored) scope.Prefs().SetString(CurrentLanguage::kPrefsKey, *c.stored);
        // The sink has to exist before the reads below, since those reads produce the line it is
        // searched for.
        engine::CapturingLogSink log;

        EXPECT_EQ(CurrentLanguage::SelectedLanguage(), c.expected);
        EXPECT_EQ(CurrentLanguage::IsFollowingDevice(), c.followsDevice);

        // Device language first, then the selected one: the row storing "15" on a French device
        // expects "French==German".
        const std::string line = std::string(decant::LanguageName(c.device)) +
                                 "==" + std::string(decant::LanguageName(c.expected));
        EXPECT_TRUE(log.Contains(LogLevel::Info, line)) << line;
        // A bad stored value is not rewritten, and nothing is stored until a language is chosen.
        EXPECT_EQ(scope.Prefs().HasKey(CurrentLanguage::kPrefsKey), c.stored.has_value());
        // An empty optional must not be dereferenced; for that row the key's absence is the whole
        // check.
        if (c.stored) {
            EXPECT_EQ(scope.Prefs().GetString(CurrentLanguage::kPrefsKey), *c.stored);
        }
    }
}

TEST(CurrentLanguage, WritingStoresTheNameAndRaisesTheChangeEvenForTheSameLanguage) {
    decant::test::LanguageScope scope;
    scope.SetDevice(Language::French);
    std::vector<Language> raised;
    // The event passes the language by value, and the list keeps the order of the calls, repeats
    // included.
    CurrentLanguage::OnChangedLanguage.Subscribe([&](Language language) { raised.push_back(language); });

    CurrentLanguage::SetSelectedLanguage(Language::Vietnamese);
    EXPECT_EQ(scope.Prefs().GetString(CurrentLanguage::kPrefsKey), "Vietnamese");
    CurrentLanguage::SetSelectedLanguage(Language::Vietnamese);
    // System: stored as Unknown, the event carries the language the interface now shows.
    CurrentLanguage::SetSelectedLanguage(Language::Unknown);
    EXPECT_EQ(scope.Prefs().GetString(CurrentLanguage::kPrefsKey), "Unknown");

    // Three writes give three events. The last wrote Unknown but carries French, the device
    // language set above.
    EXPECT_EQ(raised, (std::vector<Language>{Language::Vietnamese, Language::Vietnamese, Language::French}));
    EXPECT_TRUE(CurrentLanguage::IsFollowingDevice());
}

// Nothing is stored here, so the selected language shows which device source is in force: Japanese
// from the application, Thai once the scope sets a device, Japanese again after the source is
// cleared with null.
TEST(CurrentLanguage, TheDeviceLanguageComesFromTheApplicationUnlessASourceIsGiven) {
    decant::test::LanguageScope scope;
    engine::Application::Current().SetDeviceLanguage(Language::Japanese);
    EXPECT_EQ(CurrentLanguage::DeviceLanguage(), Language::Japanese);
    scope.SetDevice(Language::Thai);
    EXPECT_EQ(CurrentLanguage::SelectedLanguage(), Language::Thai);
    CurrentLanguage::SetDeviceLanguageSource(nullptr);
    EXPECT_EQ(CurrentLanguage::SelectedLanguage(), Language::Japanese);
}

TEST(CurrentLanguageObject, ForwardsEveryCallToCurrentLanguage) {
    decant::test::LanguageScope scope;
    const decant::CurrentLanguageObject object;
    int changes = 0;
    CurrentLanguage::OnChangedLanguage.Subscribe([&](Language) { ++changes; });

    object.SetEnglish();
    EXPECT_EQ(scope.Prefs().GetString(CurrentLanguage::kPrefsKey), "English");
    object.SetVietnamese();
    EXPECT_EQ(object.GetSelectedLanguage(), Language::Vietnamese);
    object.SetLanguage(Language::Hebrew);
    EXPECT_EQ(object.GetSelectedLanguage(), Language::Hebrew);
    // One event per setter call; the two reads in between raise none.
    EXPECT_EQ(changes, 3);
}

} // namespace
