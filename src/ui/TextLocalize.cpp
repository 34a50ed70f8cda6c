// TextLocalize: a text element that follows the selected language.

#include "ui/TextLocalize.h"

#include "engine/core/Log.h"
#include "ui/CurrentLanguage.h"

namespace decant {

void TextLocalize::OnEnable() {
    _languageSubscription =
        CurrentLanguage::OnChangedLanguage.Subscribe(*this, [this](Language) { UpdateView(); });
    // Changes of language made while disabled were not heard, so the text is brought up to date
    // here.
    UpdateView();
}

void TextLocalize::OnDisable() {
    CurrentLanguage::OnChangedLanguage.Unsubscribe(_languageSubscription);
    _languageSubscription = engine::kNoSubscription;
}

void TextLocalize::UpdateView() {
    if (data == nullptr) {
        engine::Log::Warning(*this, "No text asset: showing the empty text");
        actionSetText.Invoke(std::string());
        return;
    }
    std::optional<std::string> text = data->GetText(CurrentLanguage::SelectedLanguage());
    // GetText already tries the fallback language and then the first entry, so no value means the
    // asset has no entries. A translation that is present but empty is passed on below without a
    // warning.
    if (!text) {
        engine::Log::Warning(*this, "Text asset \"{0}\" has no entries: showing the empty text",
                             data->Name());
        actionSetText.Invoke(std::string());
        return;
    }
    actionSetText.Invoke(std::move(*text));
}

} // namespace decant
