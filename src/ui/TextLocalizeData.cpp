// TextLocalizeData: picking the translation of a localised text.

#include "ui/TextLocalizeData.h"

#include "ui/CurrentLanguage.h"

namespace decant {

std::optional<std::string> TextLocalizeData::GetText(Language language) const {
    if (const TextInLanguage* exact = Find(language)) return exact->text;
    // A device that says only "Chinese" reads the Simplified texts before the fallback language:
    // most readers of unmarked Chinese use the Simplified script.
    if (language == Language::Chinese) {
        if (const TextInLanguage* simplified = Find(Language::ChineseSimplified)) return simplified->text;
    }
    if (const TextInLanguage* fallback = Find(defaultLanguage)) return fallback->text;
    if (data.empty()) return std::nullopt;
    return data.front().text;
}

std::optional<std::string> TextLocalizeData::GetText() const {
    return GetText(CurrentLanguage::SelectedLanguage());
}

std::vector<Language> TextLocalizeData::AllLanguages() const {
    std::vector<Language> languages;
    languages.reserve(data.size());
    for (const TextInLanguage& entry : data)
        languages.push_back(entry.language);
    return languages;
}

const TextInLanguage* TextLocalizeData::Find(Language language) const {
    for (const TextInLanguage& entry : data) {
        if (entry.language == language) return &entry;
    }
    return nullptr;
}

} // namespace decant
