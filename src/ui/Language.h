#pragma once
// The languages of the interface: the device language list, numbered from 0 in its order, with
// the two ways a language is written down (its name, or its number) and the number format each
// language reads. Unknown (42) is the device language outside the list; it has no texts of its own.

#include "engine/platform/SystemLanguage.h"

#include <optional>
#include <string_view>

namespace decant {

using Language = engine::SystemLanguage;

inline constexpr int kLanguageCount = engine::kSystemLanguageCount;

// "German"; a value outside the list gives "Unknown".
using engine::LanguageName;

// A language written as its exact name ("German") or as its whole decimal number ("15"). Nothing
// for anything else: another case ("german"), a sign, spaces, a fraction, or a number outside
// 0..42, so a stored "99" or "-1" never becomes a language.
std::optional<Language> ParseLanguage(std::string_view text);

// The character a language writes between the whole part and the fraction of a number: ',' for
// German, '.' for English. Unknown follows English.
char DecimalSeparator(Language language);

} // namespace decant
