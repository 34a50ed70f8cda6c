#pragma once
// One translation of a localised text: the language and its text.

#include "ui/Language.h"

#include <string>

namespace decant {

struct TextInLanguage {
    Language language = Language::English;
    std::string text;

    bool operator==(const TextInLanguage&) const = default;
};

} // namespace decant
