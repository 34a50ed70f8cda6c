// CurrentLanguageObject: the shared asset in front of CurrentLanguage.

#include "ui/CurrentLanguageObject.h"

#include "ui/CurrentLanguage.h"

namespace decant {

// The choice is class-wide, so every asset of this type sets and reads the same one.
void CurrentLanguageObject::SetLanguage(Language language) const {
    CurrentLanguage::SetSelectedLanguage(language);
}

Language CurrentLanguageObject::GetSelectedLanguage() const {
    return CurrentLanguage::SelectedLanguage();
}

// Takes no parameter, so a button can be bound to it with no value to author.
void CurrentLanguageObject::SetEnglish() const {
    SetLanguage(Language::English);
}

void CurrentLanguageObject::SetVietnamese() const {
    SetLanguage(Language::Vietnamese);
}

} // namespace decant
