#pragma once
// The platform services of one run and the interface's assets over them, made once at start:
// the vibrator on the game controllers' rumble (controllers only with a window, whose event pump
// announces them), the share sheet on the clipboard and the data folder, links opened through
// SDL, the frame driver that steps them, and VibrateManager (with its saved switch), ShareConfig
// and RateConfig from game.json's "services" section. Everything lives in the asset registry for
// the run, so the services outlive the scene that drives them; Find() gives it back.
//
//   "services": {"storeAddress": "https://play.google.com/store/apps/details?id=",
//                "shareSubject": "Come and play Decant with me",
//                "savedKeys": {"vibrateOn": "VibrateOn"}}
//
// The link shared and rated is storeAddress, the application identifier, then the in-app-share tag.
// A missing member keeps the default above; one of the wrong kind is logged and keeps it too.

#include "engine/core/Asset.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class AssetRegistry;
class IRenderBackend;
class Object;
class RumbleVibrator;
class Scene;
class DesktopShareSheet;
class IClipboard;
class IRumbleSink;
} // namespace engine

namespace decant {

class RateConfig;
class SavedDataBoolObject;
class ShareConfig;
class VibrateManager;

class GameServices : public engine::Asset {
public:
    struct Config {
        std::string storeAddress = "https://play.google.com/store/apps/details?id=";
        std::string shareSubject = "Come and play Decant with me";
        std::string vibrateOnKey = "VibrateOn";
    };
    // What the run offers the services.
    struct Host {
        // The frames are read back from it for the screenshot share; nullptr: none can be taken.
        engine::IRenderBackend* backend = nullptr;
        // A window is open: its event pump announces the controllers and SDL opens links.
        bool window = false;
    };

    using Asset::Asset;
    ~GameServices() override;

    // The "services" section of game.json.
    static Config ReadConfig(const std::filesystem::path& assetsDirectory);
    // Makes everything in `assets`, and the frame driver in `scene` (surviving scene changes);
    // `storage` keeps the vibration switch (an IDataStorage object alive for the run).
    static GameServices& Setup(engine::AssetRegistry& assets, engine::Scene& scene, Host host,
                               const std::filesystem::path& assetsDirectory, engine::Object& storage);
    // The one Setup made, or nullptr.
    static GameServices* Find(const engine::AssetRegistry& assets);

    VibrateManager* vibrateManager = nullptr;
    ShareConfig* shareConfig = nullptr;
    RateConfig* rateConfig = nullptr;
    // On until the save says otherwise.
    SavedDataBoolObject* vibrateOn = nullptr;

private:
    std::unique_ptr<engine::IRumbleSink> _rumble;
    std::unique_ptr<engine::RumbleVibrator> _vibrator;
    std::unique_ptr<engine::IClipboard> _clipboard;
    std::unique_ptr<engine::DesktopShareSheet> _shareSheet;
};

} // namespace decant
