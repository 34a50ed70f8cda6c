/*
 * Builds the platform services of a run and wires the interface's assets to them. Setup reads the
 * settings first, then makes the service objects from the bottom up, since the vibrator holds the
 * rumble sink and the share sheet holds the clipboard. Next it hands the objects that need
 * stepping to a frame driver, and last it fills the assets that the interface uses. The
 * GameServices asset owns the service objects, while the driver and the other assets only borrow
 * them. Find looks up the same registry name that Setup created.
 */
#include "game/GameServices.h"

#include "data/SavedDataBoolObject.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/image/Image.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileIO.h"
#include "engine/platform/Json.h"
#include "engine/render/ScreenCapture.h"
#include "engine/services/DesktopShareSheet.h"
#include "engine/services/FrameServices.h"
#include "engine/services/RumbleVibrator.h"
#include "engine/services/sdl/SdlClipboard.h"
#include "engine/services/sdl/SdlGameControllers.h"
#include "engine/services/sdl/SdlUrlOpener.h"
#include "ui/RateConfig.h"
#include "ui/ShareConfig.h"
#include "ui/VibrateManager.h"

#include <optional>

namespace decant {
namespace {

constexpr const char* kGameFile = "game.json";
constexpr const char* kAssetName = "GameServices";

// No window, so no event pump to announce a controller: nothing can rumble.
class NoRumble : public engine::IRumbleSink {
public:
    bool HasRumble() const override { return false; }
    bool Rumble(std::uint32_t /*milliseconds*/) override { return false; }
};

// Expects the default already in `value`. An absent member leaves it without a word, while an
// empty text counts as a wrong kind: "storeAddress": "" is logged and the default address stays.
void ReadText(const engine::json::Value& section, const char* name, std::string& value) {
    const engine::json::Value member = section.Member(name);
    if (member.IsNull()) return;
    if (const auto text = member.AsString(); text && !text->empty()) {
        value = *text;
        return;
    }
    engine::Log::Error(kGameFile, "services member \"{0}\" is not a text; it stays \"{1}\"", name, value);
}

} // namespace

// Defined here because the header only forward-declares the services, and destroying their
// unique_ptrs needs the complete types.
GameServices::~GameServices() = default;

GameServices::Config GameServices::ReadConfig(const std::filesystem::path& assetsDirectory) {
    Config config;
    const std::optional<std::string> text = engine::ReadFile(assetsDirectory / kGameFile);
    // A file that can't be read or parsed gives the defaults, so Setup always has a usable
    // configuration.
    if (!text) return config;
    const std::optional<engine::json::Value> root = engine::json::Parse(*text, kGameFile);
    if (!root) return config;
    const engine::json::Value services = root->Member("services");
    ReadText(services, "storeAddress", config.storeAddress);
    ReadText(services, "shareSubject", config.shareSubject);
    ReadText(services.Member("savedKeys"), "vibrateOn", config.vibrateOnKey);
    return config;
}

GameServices& GameServices::Setup(engine::AssetRegistry& assets, engine::Scene& scene, Host host,
                                  const std::filesystem::path& assetsDirectory, engine::Object& storage) {
    const Config config = ReadConfig(assetsDirectory);
    GameServices& services = *assets.Create<GameServices>(kAssetName);
    engine::IFrameService* controllers = nullptr;
    if (host.window) {
        auto sdl = std::make_unique<engine::SdlGameControllers>();
        // The pointer is taken before the move because `_rumble` keeps only the sink interface,
        // while the driver needs the same object as a frame service. It stays null without a
        // window, and the driver then skips it.
        controllers = sdl.get();
        services._rumble = std::move(sdl);
        engine::Application::Current().SetUrlOpener(&engine::OpenUrlWithSdl);
    } else {
        services._rumble = std::make_unique<NoRumble>();
    }
    services._vibrator = std::make_unique<engine::RumbleVibrator>(*services._rumble);
    services._clipboard = std::make_unique<engine::SdlClipboard>();
    // Holds a reference to the clipboard, so the clipboard must be made first. The members are
    // declared in the same order, so destruction runs in reverse and the sheet goes before it.
    services._shareSheet = std::make_unique<engine::DesktopShareSheet>(*services._clipboard, scene.time());

    // Controllers first: a pad plugged in this frame can rumble in it.
    engine::GameObject& driver = scene.CreateGameObject(engine::FrameServices::kObjectName);
    driver.SetSurvivesSceneChange(true);
    auto& frames = driver.AddComponent<engine::FrameServices>();
    if (controllers != nullptr) frames.Add(*controllers);
    frames.Add(*services._vibrator);
    frames.Add(*services._shareSheet);

    auto* vibrateOn = assets.Create<SavedDataBoolObject>(config.vibrateOnKey, true);
    vibrateOn->dataKey = config.vibrateOnKey;
    vibrateOn->sourceData.objTarget = &storage;
    services.vibrateOn = vibrateOn;

    auto* vibrate = assets.Create<VibrateManager>("VibrateManager");
    vibrate->vibrateOn = vibrateOn;
    vibrate->vibrator = services._vibrator.get();
    services.vibrateManager = vibrate;

    auto* share = assets.Create<ShareConfig>("ShareConfig");
    share->subject = config.shareSubject;
    share->storeAddress = config.storeAddress;
    share->shareSheet = services._shareSheet.get();
    share->scene = &scene;
    if (engine::IRenderBackend* backend = host.backend) {
        // Captures the backend pointer by value, so the backend must live as long as a capture can
        // be asked for. Without a backend the function stays unset.
        share->captureScreen = [backend] { return engine::ScreenCapture::Capture(*backend); };
    }
    services.shareConfig = share;

    auto* rate = assets.Create<RateConfig>("RateConfig");
    rate->storeAddress = config.storeAddress;
    services.rateConfig = rate;
    return services;
}

GameServices* GameServices::Find(const engine::AssetRegistry& assets) {
    return assets.Find<GameServices>(kAssetName);
}

} // namespace decant
