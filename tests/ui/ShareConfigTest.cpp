// The share and rate actions: the link's exact form, a share of the text and one with the frame's
// screenshot through the desktop's share sheet, the result handler and its line, the companion made
// again in a new scene, a failed screenshot, and a rate link that cannot be opened.

#include "ui/ShareConfig.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/services/DesktopShareSheet.h"
#include "engine/services/FrameServices.h"
#include "support/TempDir.h"
#include "ui/RateConfig.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using decant::RateConfig;
using decant::ShareConfig;
using Strings = std::vector<std::string>;

// Ends right after "id=", so the application identifier can be appended without a separator.
constexpr const char* kStore = "https://store.example/details?id=";
// The full expected link: kStore, then the identifier the fixture sets, com.decant.test, then the
// fixed referrer part.
constexpr const char* kLink =
    "https://store.example/details?id=com.decant.test&referrer=utm_source=in_app_share";

// Keeps the last text it was given and reports success. The member is public so that a test can
// read what a share put there, and it stays empty if nothing was handed over.
class FakeClipboard : public engine::IClipboard {
public:
    engine::Result<void> SetText(std::string_view value) override {
        text = std::string(value);
        return {};
    }
    std::string Text() const override { return text; }
    std::string text;
};

// Runs an action in its Update, once: a press made during a frame, as a button's would be.
class Press : public engine::Component {
public:
    std::function<void()> action;

protected:
    void Update() override {
        if (!action) return;
        // The action is taken out and the member cleared before the call, so it cannot run again
        // in the next frame, and an action that sets a new one does not have it wiped afterwards.
        // The explicit null is needed because a moved-from std::function may still hold something.
        auto once = std::move(action);
        action = nullptr;
        once();
    }
};

// A test presses in a frame, the scene's step runs the action in Update, and the share sheet,
// driven by the scene's FrameServices, gives its result in the following step. The result comes
// back to config, whose onShared listener writes to events. The clipboard, the folder and the log
// show what happened on the way.
class ShareConfigTest : public ::testing::Test {
protected:
    ShareConfigTest() {
        // The Application object is shared by the whole process, so it is reset here and again in
        // the destructor to keep the identifier and URL opener of one test out of the next.
        engine::Application::ResetForTesting();
        engine::Application::Current().SetIdentifier("com.decant.test");
        Wire(*scene);
        config.subject = "Play Decant";
        config.storeAddress = kStore;
        config.shareSheet = &sheet;
        // Stands in for the real capture. It records the number of the frame it was called in,
        // fails on request, and otherwise returns a 2 by 2 image in one colour that can be
        // recognised after the PNG is read back.
        config.captureScreen = [this]() -> std::optional<engine::Image> {
            capturedInFrame = scene->time().frameCount;
            if (!screenshotWorks) return std::nullopt;
            return engine::Image(2, 2, {200, 100, 50, 255});
        };
        config.onShared.AddListener([this] { events.push_back("onShared"); });
    }
    ~ShareConfigTest() override {
        // The frame driver tells the share sheet that the game ends: the scene goes first.
        scene.reset();
        engine::Application::ResetForTesting();
    }

    // The frame driver and a presser in a scene, and the config's companion made there.
    void Wire(engine::Scene& s) {
        // Each scene needs its own FrameServices with the sheet added, because the one in an
        // earlier scene is destroyed with it and the sheet would no longer be driven.
        s.CreateGameObject(engine::FrameServices::kObjectName)
            .AddComponent<engine::FrameServices>()
            .Add(sheet);
        // The pointer is valid for as long as the scene it was made in, so Wire must run again
        // after the scene is replaced and before the next PressInFrame.
        press = &s.CreateGameObject("Press").AddComponent<Press>();
        config.scene = &s;
    }
    // Runs one frame of a sixtieth of a second. The action has finished when this returns, so a
    // lambda may capture the caller's locals by reference.
    void PressInFrame(std::function<void()> action) {
        press->action = std::move(action);
        scene->Step(1.0f / 60.0f);
    }
    void Step() { scene->Step(1.0f / 60.0f); }

    decant::test::TempDir folder;
    FakeClipboard clipboard;
    // Held in an optional so that a test can replace the scene and the destructor can drop it
    // early. std::in_place builds it right away, which the sheet's initialiser below relies on.
    std::optional<engine::Scene> scene{std::in_place};
    // Must come after clipboard, scene and folder, since it is built from them. The function maps
    // a file name to a path in the temporary folder, so "Image.png" ends up there.
    engine::DesktopShareSheet sheet{clipboard, scene->time(), [this](std::string_view name) {
                                        return std::optional(folder / std::string(name));
                                    }};
    ShareConfig config{"ShareConfig"};
    Press* press = nullptr;
    bool screenshotWorks = true;
    // Stays at -1 until a capture is made, a value that cannot be mistaken for a counted frame.
    std::int64_t capturedInFrame = -1;
    Strings events;
    engine::CapturingLogSink log;
};

TEST_F(ShareConfigTest, BothLinksEndWithTheIdentifierThenTheReferrer) {
    RateConfig rate{"RateConfig"};
    rate.storeAddress = kStore;
    EXPECT_EQ(config.GetLink(), kLink);
    EXPECT_EQ(rate.GetLink(), kLink);
}

TEST_F(ShareConfigTest, ATextShareIsToldInTheNextFrameAndRunsOnSharedOnce) {
    // The first frame puts the subject, a line break and the link on the clipboard but reports
    // nothing. The second frame brings the result, and the third shows that it is not delivered
    // twice.
    PressInFrame([this] { config.Share(); });
    EXPECT_TRUE(events.empty()) << "not in the frame of the request";
    EXPECT_EQ(clipboard.text, std::string("Play Decant\n") + kLink);
    Step();
    EXPECT_EQ(events, Strings{"onShared"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Share result: Shared, selected app: Clipboard"));
    Step();
    EXPECT_EQ(events, Strings{"onShared"});
    EXPECT_FALSE(std::filesystem::exists(folder / "Image.png"));
}

TEST_F(ShareConfigTest, AScreenshotShareCapturesTheFrameOfTheRequestAndWritesImagePng) {
    std::int64_t requestFrame = -1;
    PressInFrame([&] {
        // Read inside the action, so it is the number of the frame the request is made in. Read
        // after PressInFrame, the counter could already have moved on.
        requestFrame = scene->time().frameCount;
        config.ShareWithScreenShoot();
    });
    EXPECT_EQ(capturedInFrame, requestFrame) << "at the end of the frame of the request, as drawn";
    // The companion object has to exist as soon as the frame of the request is over, before the
    // result arrives.
    ASSERT_NE(scene->FindRoot("ShareConfigHelper"), nullptr);
    Step();
    EXPECT_EQ(events, Strings{"onShared"});
    // Reads the file back through the PNG loader, so a file that exists but holds broken or
    // different image data fails too.
    const std::optional<engine::Image> written = engine::Image::LoadPng(folder / "Image.png");
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->GetPixel(1, 1), (engine::Color32{200, 100, 50, 255}));
    EXPECT_EQ(clipboard.text, std::string("Play Decant\n") + kLink);
}

TEST_F(ShareConfigTest, AFailedScreenshotIsNotSharedAndSaysSo) {
    screenshotWorks = false;
    PressInFrame([this] { config.ShareWithScreenShoot(); });
    // The extra frame gives a wrongly started share the time to deliver its result, so the empty
    // events list means something.
    Step();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Share failed: the screenshot could not be taken"));
    // No app was chosen, so the name is empty and the expected text ends after the colon and the
    // space.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Share result: NotShared, selected app: "));
    EXPECT_TRUE(clipboard.text.empty()) << "nothing was handed to the share sheet";
    EXPECT_FALSE(std::filesystem::exists(folder / "Image.png"));
}

// The companion lives in the scene it was made in; the asset outlives it and makes another.
TEST_F(ShareConfigTest, TheCompanionIsMadeAgainInANewScene) {
    PressInFrame([this] { config.ShareWithScreenShoot(); });
    Step();
    ASSERT_EQ(events.size(), 1u);

    scene.emplace(); // the old scene and its companion are gone
    // The new scene starts empty and press still points into the old one, so both the frame driver
    // and the presser have to be made again before a press.
    Wire(*scene);
    EXPECT_EQ(scene->FindRoot("ShareConfigHelper"), nullptr);
    PressInFrame([this] { config.ShareWithScreenShoot(); });
    EXPECT_NE(scene->FindRoot("ShareConfigHelper"), nullptr);
    Step();
    // events is not cleared in between: the second share adds one entry to the first.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ShareConfigTest, AnOutcomeOtherThanSharedOnlyLogs) {
    struct Case {
        engine::ShareOutcome outcome;
        std::string line;
    };
    const std::vector<Case> cases = {
        {engine::ShareOutcome::NotShared, "Share result: NotShared, selected app: "},
        {engine::ShareOutcome::Unknown, "Share result: Unknown, selected app: Mail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Calls the result handler directly, without the sheet, because these outcomes do not come
        // up in the clipboard shares above.
        config.OnShareResult(c.outcome, c.outcome == engine::ShareOutcome::Unknown ? "Mail" : "");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, c.line));
    }
    EXPECT_TRUE(events.empty());

    // With no sheet, Share must log the reason and return without running onShared.
    config.shareSheet = nullptr;
    config.Share();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Share failed: there is no share sheet"));
    EXPECT_TRUE(events.empty());
}

TEST_F(ShareConfigTest, RatingRunsItsListWhetherOrNotTheLinkOpened) {
    RateConfig rate{"RateConfig"};
    rate.storeAddress = kStore;
    rate.onOpenRateLink.AddListener([this] { events.push_back("onOpenRateLink"); });
    Strings opened;
    // events and log are cleared in each pass, so the second cannot pass on what the first left
    // behind. opened keeps growing, which is why its last entry is the one compared.
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        log.Clear();
        events.clear();
        // Replaces the opener of the earlier pass. Its return value tells the caller whether the
        // link opened, and the error line must appear exactly when that is false, while the list
        // runs in both cases.
        engine::Application::Current().SetUrlOpener([&](std::string_view url) {
            opened.emplace_back(url);
            return opens;
        });
        rate.OpenRateLink();
        EXPECT_EQ(events, Strings{"onOpenRateLink"});
        EXPECT_EQ(opened.back(), kLink);
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, std::string("Cannot open the rate link ") + kLink),
                  !opens);
    }
}

} // namespace
