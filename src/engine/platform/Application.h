#pragma once
// The running application: its run-time settings (frame rate, vertical sync, background running,
// screen sleep) and the facts the platform reports (identifier, version, device language,
// operating system, network reachability, focus), plus opening links. It also holds the data
// folder and the stored preferences, since class-wide game services reach them from anywhere.
//
// There is one per process: Application::Current(). Tests start from a fresh one with
// ResetForTesting(). Main thread only.
//
// Whoever runs the frame loop reads Settings() every frame (or watches SettingsVersion() or
// OnSettingsChanged) and applies them; the setters only record the wish.

#include "engine/core/Event.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ProcessLauncher.h"
#include "engine/platform/SystemLanguage.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct ApplicationSettings {
    static constexpr int kPlatformDefaultFrameRate = -1;
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleepSetting = -2;

    // Frames per second the loop aims for; kPlatformDefaultFrameRate lets vertical sync or the
    // platform decide.
    int targetFrameRate = kPlatformDefaultFrameRate;
    // Vertical blanks per frame; 0 turns vertical sync off so that targetFrameRate applies.
    int vSyncCount = 1;
    // False: the game pauses while it is not in front.
    bool runInBackground = false;
    // Seconds without input before the screen may sleep; kNeverSleep keeps it on,
    // kSystemSleepSetting follows the desktop's own setting.
    int sleepTimeout = kSystemSleepSetting;

    bool operator==(const ApplicationSettings&) const = default;
};

class Application {
public:
    static constexpr std::string_view kDefaultIdentifier = "com.decant.game";
    // The real reachability check runs at most this often; in between the last answer is used.
    static constexpr std::chrono::milliseconds kReachabilityRefresh{1000};

    // The process's application, created on first use from the real system.
    static Application& Current();
    // Makes Current() a fresh application for tests, deterministic and harmless: no data folder
    // (preferences stay in memory until SetDataDirectory), links are not opened, the network
    // counts as reachable over the local network and the device language is English.
    // References to Current() stay valid; those to its Preferences() and DataFolder() do not.
    static void ResetForTesting();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Settings.
    const ApplicationSettings& Settings() const { return _settings; }
    // Starts at 0 and grows by one with every change of Settings().
    std::uint64_t SettingsVersion() const { return _settingsVersion; }
    // Raised after a setter changed a value (not when it set the same value again).
    Event<const ApplicationSettings&> OnSettingsChanged;
    int TargetFrameRate() const { return _settings.targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond);
    int VSyncCount() const { return _settings.vSyncCount; }
    void SetVSyncCount(int count);
    bool RunInBackground() const { return _settings.runInBackground; }
    void SetRunInBackground(bool run);
    int SleepTimeout() const { return _settings.sleepTimeout; }
    void SetSleepTimeout(int seconds);
    // True in builds without NDEBUG; tests may pretend otherwise.
    bool IsDebugBuild() const { return _debugBuild; }
    void SetDebugBuild(bool debugBuild) { _debugBuild = debugBuild; }

    // Facts. The setters let the host (and tests) replace what the system reported.
    const std::string& Identifier() const { return _identifier; }
    void SetIdentifier(std::string identifier) { _identifier = std::move(identifier); }
    const std::string& Version() const { return _version; }
    void SetVersion(std::string version) { _version = std::move(version); }
    SystemLanguage DeviceLanguage() const { return _language.language; }
    std::string_view DeviceLanguageName() const { return LanguageName(_language.language); }
    // ISO 639 code of the device's language ("de").
    const std::string& DeviceLanguageCode() const { return _language.isoCode; }
    void SetDeviceLanguage(SystemLanguage language);
    // "Linux 6.1.0-18-amd64 #1 SMP ... x86_64".
    const std::string& OperatingSystem() const { return _operatingSystem; }
    void SetOperatingSystem(std::string description) { _operatingSystem = std::move(description); }

    // The forced value if one is set, else the desktop check (refreshed at most every
    // kReachabilityRefresh, so reading it every frame is cheap).
    NetworkReachability InternetReachability() const;
    bool IsNetworkReachable() const { return InternetReachability() != NetworkReachability::NotReachable; }
    // Forces a value (a "play offline" switch, tests); nothing goes back to the real check.
    void SetInternetReachability(std::optional<NetworkReachability> forced);

    // Opens a link with the desktop's handler (xdg-open), without waiting for it. Only links with
    // a scheme ("https:", "market:") are opened; false, logged, otherwise or when the handler
    // cannot be started.
    bool OpenURL(std::string_view url);
    // Replaces how links are opened (tests, hosts without a desktop); an empty function goes back
    // to the desktop's handler.
    void SetUrlOpener(std::function<bool(std::string_view url)> opener);

    // Focus, reported by the host. OnApplicationPause(true) when the game loses focus,
    // (false) when it gets it back; repeated reports of the same state raise nothing.
    Event<bool> OnApplicationPause;
    void ReportFocus(bool hasFocus);
    bool IsPaused() const { return _paused; }

    // The data folder; the default one (no command line) until SetDataDirectory.
    DataDirectory& DataFolder();
    // The stored preferences in the data folder, read on first use.
    Prefs& Preferences();
    // Moves the data folder (and so the preferences) elsewhere, e.g. from "--data-dir".
    void SetDataDirectory(DataDirectory directory);
    // Where the GL backend keeps linked shader programs between runs, in the driver's own binary
    // form, so that a start loads them instead of compiling; none (the default) keeps nothing.
    const std::optional<std::filesystem::path>& ShaderProgramFolder() const { return _shaderProgramFolder; }
    void SetShaderProgramFolder(std::optional<std::filesystem::path> folder) {
        _shaderProgramFolder = std::move(folder);
    }

private:
    Application();
    Application(Application&&) = default;
    Application& operator=(Application&&) = default;
    static std::unique_ptr<Application>& Slot();
    void ChangeSettings(const ApplicationSettings& settings);

    ApplicationSettings _settings;
    std::uint64_t _settingsVersion = 0;
    bool _debugBuild = true;
    std::string _identifier;
    std::string _version;
    LocaleLanguage _language;
    std::string _operatingSystem;
    std::optional<NetworkReachability> _forcedReachability;
    mutable NetworkReachability _probedReachability = NetworkReachability::NotReachable;
    mutable std::optional<std::chrono::steady_clock::time_point> _lastProbe;
    std::function<bool(std::string_view)> _urlOpener;
    ProcessLauncher _launcher;
    bool _paused = false;
    std::optional<DataDirectory> _dataFolder;
    std::optional<std::filesystem::path> _shaderProgramFolder;
    std::unique_ptr<Prefs> _prefs;
};

} // namespace engine
