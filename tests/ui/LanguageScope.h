#pragma once
// Starts a test from a fresh application (preferences in memory, device language English) and a
// fresh CurrentLanguage, and leaves both fresh for the next test.

#include "engine/platform/Application.h"
#include "ui/CurrentLanguage.h"

namespace decant::test {

class LanguageScope {
public:
    LanguageScope() { Reset(); }
    ~LanguageScope() { Reset(); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

    void SetDevice(Language language) {
        CurrentLanguage::SetDeviceLanguageSource([language] { return language; });
    }
    engine::Prefs& Prefs() { return engine::Application::Current().Preferences(); }

private:
    static void Reset() {
        engine::Application::ResetForTesting();
        CurrentLanguage::ResetForTesting();
    }
};

} // namespace decant::test
