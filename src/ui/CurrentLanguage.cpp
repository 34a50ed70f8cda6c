// CurrentLanguage: the selected language, kept in the stored preferences.

#include "ui/CurrentLanguage.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

#include <optional>
#include <string>

namespace decant {
namespace {

std::function<Language()>& DeviceSource() {
    static std::function<Language()> source;
    return source;
}

} // namespace

engine::Event<Language> CurrentLanguage::OnChangedLanguage;

Language CurrentLanguage::SelectedLanguage() {
    const Language device = DeviceLanguage();
    const Language selected = StoredLanguage().value_or(device);
    engine::Log::Info("CurrentLanguage", "{0}=={1}", LanguageName(device), LanguageName(selected));
    return selected;
}

void CurrentLanguage::SetSelectedLanguage(Language language) {
    engine::Application::Current().Preferences().SetString(kPrefsKey, LanguageName(language));
    OnChangedLanguage.Raise(SelectedLanguage());
}

bool CurrentLanguage::IsFollowingDevice() {
    return !StoredLanguage().has_value();
}

Language CurrentLanguage::DeviceLanguage() {
    if (const auto& source = DeviceSource()) return source();
    return engine::Application::Current().DeviceLanguage();
}

void CurrentLanguage::SetDeviceLanguageSource(std::function<Language()> source) {
    DeviceSource() = std::move(source);
}

void CurrentLanguage::ResetForTesting() {
    OnChangedLanguage.Clear();
    DeviceSource() = nullptr;
}

// The stored real language, or nothing when the key is absent, holds no language, or holds
// Unknown (the choice to follow the device).
std::optional<Language> CurrentLanguage::StoredLanguage() {
    const engine::Prefs& prefs = engine::Application::Current().Preferences();
    if (!prefs.HasKey(kPrefsKey)) return std::nullopt;
    const std::optional<Language> stored = ParseLanguage(prefs.GetString(kPrefsKey));
    if (stored == Language::Unknown) return std::nullopt;
    return stored;
}

} // namespace decant
