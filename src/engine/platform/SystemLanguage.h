#pragma once
// The languages a device can report, numbered from 0 in this order (the number and the name are
// both used as stored forms), and how a POSIX locale such as "de_DE.UTF-8" maps onto them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

inline constexpr int kSystemLanguageCount = static_cast<int>(SystemLanguage::Unknown) + 1;

// "German"; a value outside the list gives "Unknown".
std::string_view LanguageName(SystemLanguage language);
// The exact name ("German", case-sensitive) or nothing.
std::optional<SystemLanguage> LanguageFromName(std::string_view name);
// ISO 639-1 code ("de"); both Chinese scripts give "zh", SerboCroatian "sh", Unknown "".
std::string_view LanguageIsoCode(SystemLanguage language);

struct LocaleLanguage {
    SystemLanguage language = SystemLanguage::English;
    std::string isoCode = "en"; // the locale's own language code, lower case
};

// "de_DE.UTF-8" -> German, "de". "C", "POSIX" and "" are English. A language outside the list
// is Unknown with its own code ("xx_YY" -> Unknown, "xx"). zh_CN/zh_SG are ChineseSimplified,
// zh_TW/zh_HK/zh_MO ChineseTraditional (a script tag, "zh-Hant", wins over the territory), plain
// zh Chinese. nb and nn are Norwegian; sr, hr and bs SerboCroatian, in whichever script.
LocaleLanguage LanguageFromLocale(std::string_view locale);

// The locale that decides the language of messages: the first set and non-empty of LC_ALL,
// LC_MESSAGES and LANG; "" when none is. `getenv` is replaceable for tests.
std::string MessagesLocale(const std::function<const char*(const char*)>& getenv);
std::string MessagesLocale();

} // namespace engine
