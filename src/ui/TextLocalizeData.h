#pragma once
// A localised text asset: its translations in authored order and the language to fall back on.
// Asked for a language it has no text in, it answers with the fallback language's text, else its
// first text; only an asset without entries answers nothing.

#include "engine/core/Asset.h"
#include "ui/Language.h"
#include "ui/TextInLanguage.h"

#include <optional>
#include <string>
#include <vector>

namespace decant {

class TextLocalizeData : public engine::Asset {
public:
    TextLocalizeData() = default;
    TextLocalizeData(std::vector<TextInLanguage> entries, Language fallback)
        : data(std::move(entries)), defaultLanguage(fallback) {}

    std::optional<std::string> GetText(Language language) const;
    // The text in CurrentLanguage's selected language.
    std::optional<std::string> GetText() const;
    // The languages of `data` in order, repeats kept.
    std::vector<Language> AllLanguages() const;

    std::vector<TextInLanguage> data;
    Language defaultLanguage = Language::English;

private:
    const TextInLanguage* Find(Language language) const;
};

} // namespace decant
