#pragma once
// A text with numbered placeholders ("Level {0}") filled from inputs and shown in a text element.
//
// Placeholders are replaced literally, one index after the other on the growing result, so a
// translation is never read as a format string: a stray "{" or "}" in any language is shown as it
// is and never fails. An input that itself holds "{1}" is filled by the next index; one that holds
// its own index ("{0}" as input 0) is not read again. Inputs above the placeholders are ignored.

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace decant {

class TextFormatView : public engine::Component {
public:
    // Remembers the inputs, fills `format` and gives the text to `textView` if there is one.
    void SetString(std::vector<std::string> inputs);
    void SetAString(std::string input);
    // One number as "0.#": at most one decimal, no trailing zero, halves away from zero, with the
    // decimal separator of the selected language (never the process locale).
    void SetDouble(double input);
    // Fills the new format with the last inputs, if there were any.
    void SetFormat(std::string newFormat);

    const std::optional<std::vector<std::string>>& LastInputs() const { return _lastInputs; }
    // What SetString shows, without a component.
    static std::string Fill(std::string format, const std::vector<std::string>& inputs);
    // What SetDouble gives as its input, without a component.
    static std::string FormatOneDecimal(double value, char decimalSeparator);

    std::string format;
    // The text element to write; in the same hierarchy, may be unset.
    engine::Text* textView = nullptr;

private:
    std::optional<std::vector<std::string>> _lastInputs;
};

} // namespace decant
