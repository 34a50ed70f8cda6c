/*
 * Runs one routine that switches the game through a list of languages and captures a fixed series
 * of screens in each. Run opens and closes the popups, Settle gives each change time to reach the
 * screen, and Capture writes the file and keeps the tally that onDone finally reports. The first
 * capture that fails ends the loop, but the language is still restored on the way out.
 */
#include "game/ScreenGallery.h"

#include "engine/core/Log.h"
#include "engine/render/ScreenCapture.h"
#include "game/GameInterface.h"
#include "ui/CurrentLanguage.h"
#include "ui/PopupManager.h"
#include "ui/TextLocalizeData.h"
#include "ui/ToastEvent.h"

#include <system_error>

namespace decant {

std::vector<Language> ScreenGallery::DefaultLanguages() {
    return {Language::English,
            Language::Arabic,
            Language::Hebrew,
            Language::Japanese,
            Language::Korean,
            Language::ChineseSimplified,
            Language::ChineseTraditional,
            Language::Thai,
            Language::Russian,
            Language::Vietnamese};
}

// Only starts the routine; the work is spread over the following frames, so the fields must be set
// before Start.
void ScreenGallery::Start() {
    StartRoutine(Run());
}

engine::Routine ScreenGallery::Settle() {
    // The frames let the change play out; the final wait then moves to the end of the last one,
    // where the picture is complete.
    for (int i = 0; i < settleFrames; ++i)
        co_await engine::NextFrame{};
    co_await engine::EndOfFrame{};
}

bool ScreenGallery::Capture(const std::string& screen, Language language) {
    const std::filesystem::path path = folder / (screen + "-" + std::string(LanguageName(language)) + ".png");
    if (backend == nullptr || !engine::ScreenCapture::CaptureToPng(*backend, path)) {
        engine::Log::Error(*this, "Cannot write the screen {0}", path.string());
        _failed = true;
        return false;
    }
    ++_written;
    return true;
}

engine::Routine ScreenGallery::Run() {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        engine::Log::Error(*this, "Cannot make the gallery folder {0}: {1}", folder.string(),
                           error.message());
        if (onDone) onDone(false);
        co_return;
    }
    // Both are read before the loop, which overwrites the selection.
    const bool followedDevice = CurrentLanguage::IsFollowingDevice();
    const Language chosen = CurrentLanguage::SelectedLanguage();
    for (const Language language : languages) {
        CurrentLanguage::SetSelectedLanguage(language);
        co_await Settle();
        if (!Capture("hud", language)) break;

        // A missing interface or popup skips its screens without counting as a failure.
        SettingsPopup* settings =
            ui != nullptr && ui->Popups() != nullptr ? ui->Popups()->GetPopup<SettingsPopup>() : nullptr;
        if (settings != nullptr) {
            settings->Open();
            co_await Settle();
            bool written = Capture("settings", language);
            if (written) {
                ui->OpenLanguages();
                co_await Settle();
                written = Capture("languages", language);
                if (auto* list = ui->Popups()->GetPopup<LanguagePopup>()) list->Close();
            }
            // Closed before the break is decided, so a failed capture does not leave the popup
            // open.
            settings->Close();
            if (!written) break;
        }

        if (ui != nullptr) {
            if (const TextLocalizeData* text = ui->RefusalText(AidResult::NothingToUndo)) {
                ui->Toasts()->InvokeEventShowToastLocalize(*text);
                // One frame instead of Settle, so that the toast is captured while it is still up.
                co_await engine::NextFrame{};
                co_await engine::EndOfFrame{};
                if (!Capture("toast", language)) break;
                // Gone before the next language, so no toast of this one shows in its screens.
                co_await engine::WaitSeconds{toastTime};
            }
        }
    }
    // A player who followed the device gets that back, not the language it happened to resolve to.
    CurrentLanguage::SetSelectedLanguage(followedDevice ? Language::Unknown : chosen);
    engine::Log::Info(*this, "Wrote {0} screens to {1}", _written, folder.string());
    if (onDone) onDone(!_failed);
}

} // namespace decant
