/*
 * Builds the one Application on first use and keeps the state that the host and the game share
 * through it. Setters copy the settings, alter one value and hand the copy to ChangeSettings,
 * which drops equal values before it counts and announces a change. The data folder and the
 * preferences are made lazily, preferences from the folder, so a new folder also discards the
 * loaded preferences. A forced reachability or a custom link opener takes the place of the
 * system's.
 */
#include "engine/platform/Application.h"

#include "engine/core/Log.h"

#include <cctype>
#include <sys/utsname.h>

#ifndef DECANT_VERSION
#define DECANT_VERSION "0.0.0"
#endif

namespace engine {
namespace {

constexpr const char* kLogContext = "Application";
constexpr const char* kUrlHandler = "xdg-open";

std::string DescribeOperatingSystem() {
    utsname names{};
    if (::uname(&names) != 0) return "Linux";
    return fmt::format("{} {} {} {}", names.sysname, names.release, names.version, names.machine);
}

// "scheme:rest", with a scheme as URLs define it; also keeps a link from reading as an option
// of the handler ("-x").
bool HasScheme(std::string_view url) {
    // The colon must follow a letter-led name and have something after it: "mailto:" has its colon
    // at 6 and size 7, so 7 < 7 fails and it is refused.
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (const char c : url.substr(0, colon)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return colon + 1 < url.size();
}

bool HasControlCharacters(std::string_view url) {
    for (const char c : url) {
        // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative and so as
        // control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    }
    return false;
}

} // namespace

std::unique_ptr<Application>& Application::Slot() {
    static std::unique_ptr<Application> application;
    return application;
}

Application& Application::Current() {
    std::unique_ptr<Application>& slot = Slot();
    // The constructor is private, so std::make_unique could not call it.
    if (!slot) slot.reset(new Application());
    return *slot;
}

void Application::ResetForTesting() {
    Application fresh;
    fresh._language = LocaleLanguage{SystemLanguage::English, "en"};
    fresh._forcedReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    fresh._urlOpener = [](std::string_view) { return true; };
    // An engaged but empty folder, not nullopt: DataFolder() would resolve nullopt to the user's
    // real folder.
    fresh._dataFolder = DataDirectory();
    // Assigns into the existing object instead of replacing the pointer, which is what keeps
    // references to Current() valid.
    Current() = std::move(fresh);
}

Application::Application()
    : _identifier(kDefaultIdentifier), _version(DECANT_VERSION),
      _language(LanguageFromLocale(MessagesLocale())), _operatingSystem(DescribeOperatingSystem()) {
#ifdef NDEBUG
    _debugBuild = false;
#else
    _debugBuild = true;
#endif
}

void Application::ChangeSettings(const ApplicationSettings& settings) {
    if (settings == _settings) return;
    _settings = settings;
    // Value and version are both updated before the event, so a handler that reads them back sees
    // the new state.
    ++_settingsVersion;
    OnSettingsChanged.Raise(_settings);
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    ApplicationSettings settings = _settings;
    settings.targetFrameRate = framesPerSecond;
    ChangeSettings(settings);
}

void Application::SetVSyncCount(int count) {
    ApplicationSettings settings = _settings;
    settings.vSyncCount = count;
    ChangeSettings(settings);
}

void Application::SetRunInBackground(bool run) {
    ApplicationSettings settings = _settings;
    settings.runInBackground = run;
    ChangeSettings(settings);
}

void Application::SetSleepTimeout(int seconds) {
    ApplicationSettings settings = _settings;
    settings.sleepTimeout = seconds;
    ChangeSettings(settings);
}

void Application::SetDeviceLanguage(SystemLanguage language) {
    _language = LocaleLanguage{language, std::string(LanguageIsoCode(language))};
}

NetworkReachability Application::InternetReachability() const {
    if (_forcedReachability) return *_forcedReachability;
    const auto now = std::chrono::steady_clock::now();
    // The age counts from the start of the last probe: after a probe at 0 ms, a read at 999 ms
    // reuses its answer and one at 1000 ms probes again.
    if (!_lastProbe || now - *_lastProbe >= kReachabilityRefresh) {
        _probedReachability = ProbeNetworkReachability();
        _lastProbe = now;
    }
    return _probedReachability;
}

void Application::SetInternetReachability(std::optional<NetworkReachability> forced) {
    _forcedReachability = forced;
}

bool Application::OpenURL(std::string_view url) {
    // Checked ahead of the custom opener too, so a replacement receives only links that passed.
    if (!HasScheme(url) || HasControlCharacters(url)) {
        Log::Warning(kLogContext, "Not opening \"{0}\": not a link", url);
        return false;
    }
    if (_urlOpener) return _urlOpener(url);
    return _launcher.Launch({kUrlHandler, std::string(url)});
}

void Application::SetUrlOpener(std::function<bool(std::string_view url)> opener) {
    _urlOpener = std::move(opener);
}

void Application::ReportFocus(bool hasFocus) {
    const bool paused = !hasFocus;
    // _paused starts false, so a first report of having focus raises nothing.
    if (paused == _paused) return;
    _paused = paused;
    OnApplicationPause.Raise(paused);
}

DataDirectory& Application::DataFolder() {
    if (!_dataFolder) {
        _dataFolder =
            DataDirectory(DataDirectory::Resolve(std::nullopt, DataDirectory::ProcessEnvironment()));
    }
    return *_dataFolder;
}

Prefs& Application::Preferences() {
    if (!_prefs) _prefs = std::make_unique<Prefs>(DataFolder());
    return *_prefs;
}

void Application::SetDataDirectory(DataDirectory directory) {
    // A change that failed to reach the old file gets one more try before it is dropped.
    if (_prefs) _prefs->Save();
    // Dropped so that the next Preferences() call loads from the new folder; references handed out
    // earlier dangle from here on.
    _prefs.reset();
    _dataFolder = std::move(directory);
}

} // namespace engine
