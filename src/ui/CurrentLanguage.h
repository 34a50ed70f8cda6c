#pragma once
// The language the interface is shown in: one class-wide choice kept in the stored preferences
// under "CurrentLanguage" as the language's name, defaulting to the device language. It is read
// anew at every use (nothing caches it), so a change of the preferences shows at the next read.
//
// Unknown is the "System" choice: stored as "Unknown", it reads as the device language, so the
// interface follows the device again. A stored text that is not a language reads as the device
// language too and is left as it is. Main thread only.

#include "engine/core/Event.h"
#include "ui/Language.h"

#include <functional>
#include <string_view>

namespace decant {

class CurrentLanguage {
public:
    static constexpr std::string_view kPrefsKey = "CurrentLanguage";

    CurrentLanguage() = delete;

    // The stored choice, else the device language; logs "<device>==<selected>" at every read.
    static Language SelectedLanguage();
    // Stores the name and raises OnChangedLanguage with what SelectedLanguage now reads, even when
    // nothing changed.
    static void SetSelectedLanguage(Language language);
    // True when no real language is chosen: nothing stored, "Unknown", or a text that is not a
    // language. The settings' "System" entry shows this.
    static bool IsFollowingDevice();

    static Language DeviceLanguage();
    // Where the device language comes from; an empty function goes back to the application's
    // (the messages locale).
    static void SetDeviceLanguageSource(std::function<Language()> source);

    static engine::Event<Language> OnChangedLanguage;

    // Forgets the listeners and the device language source, for a test that starts afresh. The
    // stored preferences belong to the application and are reset with it.
    static void ResetForTesting();

private:
    static std::optional<Language> StoredLanguage();
};

} // namespace decant
