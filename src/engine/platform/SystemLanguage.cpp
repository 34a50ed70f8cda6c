/*
 * Turns a POSIX-style locale into a listed language plus its lower-case code, and converts
 * languages to and from their names. One table, indexed by the enum's number, serves the name,
 * code and reverse lookups. MessagesLocale picks the locale string from the environment;
 * LanguageFromLocale then cuts it into language and territory, and LanguageForCode tries Chinese,
 * the aliases and the table in that order.
 */
#include "engine/platform/SystemLanguage.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

// Both views point at string literals, so they stay valid for the whole run and can be handed to
// callers. Rows must follow the enum's order: a row left out would still compile and shift the
// later languages by one.
struct LanguageEntry {
    std::string_view name;
    std::string_view isoCode;
};

// Indexed by SystemLanguage.
constexpr std::array<LanguageEntry, kSystemLanguageCount> kLanguages{{
    {"Afrikaans", "af"},
    {"Arabic", "ar"},
    {"Basque", "eu"},
    {"Belarusian", "be"},
    {"Bulgarian", "bg"},
    {"Catalan", "ca"},
    {"Chinese", "zh"},
    {"Czech", "cs"},
    {"Danish", "da"},
    {"Dutch", "nl"},
    {"English", "en"},
    {"Estonian", "et"},
    {"Faroese", "fo"},
    {"Finnish", "fi"},
    {"French", "fr"},
    {"German", "de"},
    {"Greek", "el"},
    {"Hebrew", "he"},
    {"Hungarian", "hu"},
    {"Icelandic", "is"},
    {"Indonesian", "id"},
    {"Italian", "it"},
    {"Japanese", "ja"},
    {"Korean", "ko"},
    {"Latvian", "lv"},
    {"Lithuanian", "lt"},
    {"Norwegian", "no"},
    {"Polish", "pl"},
    {"Portuguese", "pt"},
    {"Romanian", "ro"},
    {"Russian", "ru"},
    {"SerboCroatian", "sh"},
    {"Slovak", "sk"},
    {"Slovenian", "sl"},
    {"Spanish", "es"},
    {"Swedish", "sv"},
    {"Thai", "th"},
    {"Turkish", "tr"},
    {"Ukrainian", "uk"},
    {"Vietnamese", "vi"},
    {"ChineseSimplified", "zh"},
    {"ChineseTraditional", "zh"},
    {"Unknown", ""},
}};

// Codes that name a listed language but are not its main code: old codes still found in
// locales, and the Norwegian and Serbo-Croatian variants.
struct Alias {
    std::string_view code;
    SystemLanguage language;
};
// Compared with a code already in lower case, so entries here must be lower case too.
constexpr std::array<Alias, 7> kAliases{{
    {"iw", SystemLanguage::Hebrew},
    {"in", SystemLanguage::Indonesian},
    {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},
    {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian},
}};

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string Lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// False for empty text, so a locale such as "_DE" has no valid language part.
bool IsLetters(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// The script is matched as a prefix because more may follow it: "Hant-HK" becomes "hant-hk" and
// starts with "hant". Territories must match whole; anything else, empty included, gives plain
// Chinese.
SystemLanguage ChineseFor(std::string_view territory) {
    std::string region = Lower(territory);
    // A tag with a script ("zh-Hant-HK", "zh-Hans") says the script outright.
    if (region.starts_with("hans")) return SystemLanguage::ChineseSimplified;
    if (region.starts_with("hant")) return SystemLanguage::ChineseTraditional;
    if (region == "cn" || region == "sg") return SystemLanguage::ChineseSimplified;
    if (region == "tw" || region == "hk" || region == "mo") return SystemLanguage::ChineseTraditional;
    return SystemLanguage::Chinese;
}

// Expects a lower-case code. Chinese goes first because three table rows share "zh", and the scan
// below would stop at the first one whatever the territory.
SystemLanguage LanguageForCode(std::string_view code, std::string_view territory) {
    if (code == "zh") return ChineseFor(territory);
    for (const Alias& alias : kAliases) {
        if (alias.code == code) return alias.language;
    }
    for (int i = 0; i < kSystemLanguageCount; ++i) {
        const auto language = static_cast<SystemLanguage>(i);
        if (language == SystemLanguage::Unknown) continue;
        if (kLanguages[static_cast<std::size_t>(i)].isoCode == code) return language;
    }
    return SystemLanguage::Unknown;
}

} // namespace

std::string_view LanguageName(SystemLanguage language) {
    const auto index = static_cast<std::size_t>(language);
    // A negative value becomes a huge index in the cast, so this one comparison catches both ends
    // of the range.
    if (index >= kLanguages.size()) return kLanguages.back().name;
    return kLanguages[index].name;
}

// "Unknown" is a row like the others, so that name gives a value; nullopt means that no row
// matched.
std::optional<SystemLanguage> LanguageFromName(std::string_view name) {
    for (int i = 0; i < kSystemLanguageCount; ++i) {
        if (kLanguages[static_cast<std::size_t>(i)].name == name) return static_cast<SystemLanguage>(i);
    }
    return std::nullopt;
}

std::string_view LanguageIsoCode(SystemLanguage language) {
    const auto index = static_cast<std::size_t>(language);
    if (index >= kLanguages.size()) return kLanguages.back().isoCode;
    return kLanguages[index].isoCode;
}

LocaleLanguage LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; "en-US" is accepted as well.
    const std::string_view withoutModifier = locale.substr(0, locale.find('@'));
    // With no '@' or '.', find gives npos and substr keeps the whole text. "sr_RS.UTF-8@latin"
    // shrinks to "sr_RS.UTF-8", then "sr_RS".
    const std::string_view name = withoutModifier.substr(0, withoutModifier.find('.'));
    if (name.empty() || name == "C" || name == "POSIX") return {};
    const std::size_t separator = name.find_first_of("_-");
    const std::string_view codePart = name.substr(0, separator);
    // Only the first separator splits, so "zh-Hant-HK" gives "zh" and "Hant-HK", script still in
    // front.
    const std::string_view territory =
        separator == std::string_view::npos ? std::string_view() : name.substr(separator + 1);
    if (!IsLetters(codePart)) return {SystemLanguage::Unknown, ""};
    const std::string code = Lower(codePart);
    return {LanguageForCode(code, territory), code};
}

std::string MessagesLocale(const std::function<const char*(const char*)>& getenv) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        // An empty variable counts as unset, so the search moves on to the next name. Returning a
        // std::string copies the text, so later changes to the environment don't reach the caller.
        if (value != nullptr && *value != '\0') return value;
    }
    return "";
}

std::string MessagesLocale() {
    return MessagesLocale([](const char* name) { return std::getenv(name); });
}

} // namespace engine
