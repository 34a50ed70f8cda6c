/*
 * Drives the process-wide Application object through its public calls and checks the state, events
 * and log lines that result. The tests share the one object that Application::Current() returns,
 * so the fixture resets it around each of them. Observers are lambdas that record into locals of
 * the test body: a test subscribes first, calls the setters, then compares the record with the
 * final state.
 */
#include "engine/platform/Application.h"

#include "engine/core/Log.h"
#include "engine/platform/FileIO.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Application;
using engine::ApplicationSettings;
using engine::NetworkReachability;
using engine::SystemLanguage;

class ApplicationFixture : public ::testing::Test {
protected:
    // Resets on both sides: this one clears what earlier code in the process left behind, and the
    // one in TearDown drops subscribers whose captured references dangle once the test body has
    // returned.
    void SetUp() override { Application::ResetForTesting(); }
    void TearDown() override { Application::ResetForTesting(); }
    // Bound when the fixture is constructed, before SetUp runs, and used after the reset. A reset
    // therefore has to restore the same object in place rather than create another.
    Application& app = Application::Current();
};

TEST_F(ApplicationFixture, FreshStateIsDeterministic) {
    EXPECT_EQ(&Application::Current(), &app);
    EXPECT_EQ(app.Settings(), ApplicationSettings{});
    EXPECT_EQ(app.TargetFrameRate(), -1);
    EXPECT_EQ(app.SettingsVersion(), 0u);
    EXPECT_EQ(app.Identifier(), "com.decant.game");
    EXPECT_EQ(app.Version(), DECANT_EXPECTED_VERSION);
    EXPECT_EQ(app.DeviceLanguage(), SystemLanguage::English);
    EXPECT_EQ(app.DeviceLanguageName(), "English");
    EXPECT_EQ(app.DeviceLanguageCode(), "en");
    EXPECT_EQ(app.InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_FALSE(app.IsPaused());
    // rfind with position 0 can match only at the start, so this is a starts-with check; the rest
    // of the text depends on the machine.
    EXPECT_EQ(app.OperatingSystem().rfind("Linux ", 0), 0u) << app.OperatingSystem();
#ifdef NDEBUG
    EXPECT_FALSE(app.IsDebugBuild());
#else
    EXPECT_TRUE(app.IsDebugBuild());
#endif
}

TEST_F(ApplicationFixture, StartupSettingsAreObservableByTheFrameLoop) {
    std::vector<ApplicationSettings> seen;
    app.OnSettingsChanged.Subscribe([&](const ApplicationSettings& s) { seen.push_back(s); });

    app.SetTargetFrameRate(60);
    app.SetVSyncCount(0);
    app.SetRunInBackground(false); // already false: not a change
    app.SetSleepTimeout(ApplicationSettings::kNeverSleep);
    app.SetTargetFrameRate(60); // same again: not a change

    // Five calls but three changes: each real change raises the event and adds one to the version,
    // and the two repeated values do neither. ASSERT is used because the lines below index seen[0]
    // to seen[2].
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(app.SettingsVersion(), 3u);
    EXPECT_EQ(seen[0].targetFrameRate, 60);
    // The first copy still has the default count of 1, so each event carries the settings as they
    // stood at that call.
    EXPECT_EQ(seen[0].vSyncCount, 1);
    EXPECT_EQ(seen[1].vSyncCount, 0);
    EXPECT_EQ(seen[2].sleepTimeout, -1);
    EXPECT_EQ(app.Settings(), (ApplicationSettings{60, 0, false, -1}));
}

TEST_F(ApplicationFixture, ResetStartsOverWithoutOldSubscribers) {
    int raised = 0;
    app.OnSettingsChanged.Subscribe([&](const ApplicationSettings&) { ++raised; });
    app.SetTargetFrameRate(30);
    app.SetDeviceLanguage(SystemLanguage::French);
    app.Preferences().SetInt("IsNewUser", 0);

    // Resetting in mid-test leaves app valid. The change to 45 must not reach the old subscriber,
    // so raised stays at 1, and the version counts from zero again.
    Application::ResetForTesting();
    app.SetTargetFrameRate(45);

    EXPECT_EQ(raised, 1);
    EXPECT_EQ(app.SettingsVersion(), 1u);
    EXPECT_EQ(app.DeviceLanguage(), SystemLanguage::English);
    EXPECT_FALSE(app.Preferences().HasKey("IsNewUser"));
}

TEST_F(ApplicationFixture, DeviceLanguageCanBeReplaced) {
    app.SetDeviceLanguage(SystemLanguage::German);
    EXPECT_EQ(app.DeviceLanguageName(), "German");
    EXPECT_EQ(app.DeviceLanguageCode(), "de");
}

TEST_F(ApplicationFixture, ReachabilityCanBeForced) {
    app.SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_FALSE(app.IsNetworkReachable());
    app.SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(app.IsNetworkReachable());
    // Back to the real check: whatever this machine has, it answers without blocking.
    app.SetInternetReachability(std::nullopt);
    const NetworkReachability real = app.InternetReachability();
    EXPECT_EQ(app.InternetReachability(), real) << "repeated reads within a second reuse the answer";
}

TEST_F(ApplicationFixture, OnlyLinksAreHandedToTheOpener) {
    std::vector<std::string> opened;
    // Records each link handed over and fails those containing "fail". OpenURL returns false both
    // for a refused link and for a failed opener; the record tells the two apart.
    app.SetUrlOpener([&](std::string_view url) {
        opened.emplace_back(url);
        return url.find("fail") == std::string_view::npos;
    });
    engine::CapturingLogSink log;

    EXPECT_TRUE(app.OpenURL("market://details?id=com.decant.game&referrer=utm_source=in_app_share"));
    // The space and the $(d) must arrive unchanged, without escaping or expansion.
    EXPECT_TRUE(app.OpenURL("https://example.com/a b?c=$(d)"));
    EXPECT_FALSE(app.OpenURL("https://example.com/fail"));
    // These break the link form in different ways: no colon, a scheme that is empty or starts with
    // a dash or digit, nothing after the colon, or a line break. None may reach the opener.
    for (const char* bad :
         {"", "no scheme", "-x https://a", ":nothing", "https:", "1http://a", "https://a\nb"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(app.OpenURL(bad));
    }

    EXPECT_EQ(opened, (std::vector<std::string>{
                          "market://details?id=com.decant.game&referrer=utm_source=in_app_share",
                          "https://example.com/a b?c=$(d)", "https://example.com/fail"}));
    EXPECT_TRUE(log.ContainsText("Not opening \"no scheme\": not a link"));
}

TEST_F(ApplicationFixture, FocusChangesRaisePauseAndResumeOnce) {
    std::vector<bool> pauses;
    app.OnApplicationPause.Subscribe([&](bool paused) { pauses.push_back(paused); });

    // After a reset the application counts as being in front, so four reports give two events:
    // true for the pause and false for the resume.
    app.ReportFocus(true); // already in front
    app.ReportFocus(false);
    app.ReportFocus(false);
    EXPECT_TRUE(app.IsPaused());
    app.ReportFocus(true);

    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(app.IsPaused());
}

TEST_F(ApplicationFixture, PreferencesLiveInTheDataFolderGiven) {
    decant::test::TempDir dir;
    app.Preferences().SetInt("before", 1); // in memory: tests never touch the real data folder

    app.SetDataDirectory(engine::DataDirectory(dir / "data"));
    app.Preferences().SetString("CurrentLanguage", "French");

    EXPECT_FALSE(app.Preferences().HasKey("before"));
    EXPECT_EQ(app.DataFolder().Path(), dir / "data");
    // Read without calling Save(), so the change must already be on disk. The text searched for
    // includes the space after the colon and so depends on how the file is laid out.
    const auto text = engine::ReadFile(dir / "data" / "prefs.json");
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("\"CurrentLanguage\": \"French\""), std::string::npos) << *text;
}

} // namespace
