#pragma once
// Gives authored bindings (the language buttons) access to CurrentLanguage; holds nothing itself.

#include "engine/core/Asset.h"
#include "ui/Language.h"

namespace decant {

class CurrentLanguageObject : public engine::Asset {
public:
    void SetLanguage(Language language) const;
    Language GetSelectedLanguage() const;
    void SetEnglish() const;
    void SetVietnamese() const;
};

} // namespace decant
