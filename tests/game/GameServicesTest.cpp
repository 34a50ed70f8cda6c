// The game's services as the program makes them: the shipped store address and the link built from
// it, and, in a run without a window, vibration falling back with its error, a share that reports
// not shared (no clipboard) and the frame driver that steps them.

#include "game/GameServices.h"

#include "data/MemoryDataStorage.h"
#include "data/SavedDataBoolObject.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/services/FrameServices.h"
#include "ui/RateConfig.h"
#include "ui/ShareConfig.h"
#include "ui/VibrateManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::GameServices;

const std::filesystem::path kAssets = std::filesystem::path(DECANT_SOURCE_DIR) / "assets";

TEST(GameServicesTest, TheShippedStoreAddressMakesTheLink) {
    const GameServices::Config config = GameServices::ReadConfig(kAssets);
    // The address ends in "id=" because the application's identifier is put straight after it:
    // com.decant.game gives "...details?id=com.decant.game", as the next test checks.
    EXPECT_EQ(config.storeAddress, "https://play.google.com/store/apps/details?id=");
    // Only its presence is checked, so the wording can change freely.
    EXPECT_FALSE(config.shareSubject.empty());
    EXPECT_EQ(config.vibrateOnKey, "VibrateOn");
}

TEST(GameServicesTest, WithoutAWindowVibrationFallsBackAndASharedLinkIsNotShared) {
    // The application is shared by the whole process, so it is reset before and after, and the
    // identifier set here reaches no other test.
    engine::Application::ResetForTesting();
    engine::Application::Current().SetIdentifier("com.decant.game");
    engine::CapturingLogSink log;
    {
        // The inner block destroys the scene, storage and registry before the application is
        // reset, while the log outlives them all.
        engine::AssetRegistry assets;
        decant::test::MemoryDataStorage storage;
        engine::Scene scene;
        GameServices& services = GameServices::Setup(assets, scene, {}, kAssets, storage);
        EXPECT_EQ(GameServices::Find(assets), &services);
        // Fatal on failure, because the next line dereferences the object.
        ASSERT_NE(scene.FindRoot(engine::FrameServices::kObjectName), nullptr);
        EXPECT_TRUE(scene.FindRoot(engine::FrameServices::kObjectName)->SurvivesSceneChange());
        EXPECT_EQ(services.rateConfig->GetLink(),
                  "https://play.google.com/store/apps/details?id=com.decant.game"
                  "&referrer=utm_source=in_app_share");

        ASSERT_TRUE(services.vibrateOn->Value()) << "on until the save says otherwise";
        services.vibrateManager->VibrateLevel100();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                 "Vibration failed: no game controller with rumble is connected"));

        // Filled only by the shared event, so it stays empty unless a share is reported as done.
        std::vector<std::string> shared;
        services.shareConfig->onShared.AddListener([&] { shared.push_back("shared"); });
        services.shareConfig->Share();
        // Stepping gives the frame driver time to deliver an outcome; checked at once, an empty
        // list could just mean that the share was still pending.
        scene.Step(1.0f / 60.0f);
        scene.Step(1.0f / 60.0f);
        EXPECT_TRUE(shared.empty());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                 "Not shared: the clipboard needs a window, and there is none"));
        // Nothing follows the last colon, as no app was chosen.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Share result: NotShared, selected app: "));
    }
    engine::Application::ResetForTesting();
}

} // namespace
