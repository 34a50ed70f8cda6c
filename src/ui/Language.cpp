// Language: names, numbers and decimal separators of the interface languages.

#include "ui/Language.h"

#include <array>
#include <charconv>
#include <system_error>

namespace decant {
namespace {

// The languages that write a decimal comma; every other one writes a point. Arabic is shown in
// Western digits here, which go with the point.
constexpr std::array kCommaLanguages{
    Language::Afrikaans,  Language::Basque,        Language::Belarusian, Language::Bulgarian,
    Language::Catalan,    Language::Czech,         Language::Danish,     Language::Dutch,
    Language::Estonian,   Language::Faroese,       Language::Finnish,    Language::French,
    Language::German,     Language::Greek,         Language::Hungarian,  Language::Icelandic,
    Language::Indonesian, Language::Italian,       Language::Latvian,    Language::Lithuanian,
    Language::Norwegian,  Language::Polish,        Language::Portuguese, Language::Romanian,
    Language::Russian,    Language::SerboCroatian, Language::Slovak,     Language::Slovenian,
    Language::Spanish,    Language::Swedish,       Language::Turkish,    Language::Ukrainian,
    Language::Vietnamese,
};

std::optional<Language> ParseLanguageNumber(std::string_view text) {
    int number = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end) return std::nullopt;
    if (number < 0 || number >= kLanguageCount) return std::nullopt;
    return static_cast<Language>(number);
}

} // namespace

std::optional<Language> ParseLanguage(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (const auto named = engine::LanguageFromName(text)) return named;
    return ParseLanguageNumber(text);
}

char DecimalSeparator(Language language) {
    for (const Language comma : kCommaLanguages) {
        if (comma == language) return ',';
    }
    return '.';
}

} // namespace decant
