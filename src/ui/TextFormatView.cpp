// TextFormatView: placeholders filled by literal replacement, and one-decimal numbers.

#include "ui/TextFormatView.h"

#include "ui/CurrentLanguage.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace decant {
namespace {

void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view input) {
    std::size_t at = text.find(placeholder);
    while (at != std::string::npos) {
        text.replace(at, placeholder.size(), input);
        at = text.find(placeholder, at + input.size());
    }
}

// Adds one to the last digit of `digits` (only '0'..'9' and at most one '.'), carrying leftwards;
// "9.9" becomes "10.0".
void IncrementDigits(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '.') continue;
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The shortest decimal text that reads back as `magnitude` (>= 0, finite), rounded to one
// decimal with halves away from zero, as "whole.d" or "whole". Rounding the shortest text rather
// than the binary value makes 0.15 give 0.2, as a reader of "0.15" expects.
std::string OneDecimalDigits(double magnitude) {
    // Fixed notation of the largest double has 309 digits before the point.
    std::array<char, 400> buffer{};
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed);
    std::string digits(buffer.data(), written.ptr);
    std::size_t point = digits.find('.');
    if (point == std::string::npos) return digits;
    const bool roundUp = digits.size() > point + 2 && digits[point + 2] >= '5';
    digits.resize(point + 2);
    if (roundUp) IncrementDigits(digits);
    point = digits.find('.');
    if (digits.back() == '0') digits.resize(point);
    return digits;
}

} // namespace

void TextFormatView::SetString(std::vector<std::string> inputs) {
    std::string text = Fill(format, inputs);
    _lastInputs = std::move(inputs);
    if (textView != nullptr) textView->SetText(std::move(text));
}

void TextFormatView::SetAString(std::string input) {
    SetString({std::move(input)});
}

void TextFormatView::SetDouble(double input) {
    SetAString(FormatOneDecimal(input, DecimalSeparator(CurrentLanguage::SelectedLanguage())));
}

void TextFormatView::SetFormat(std::string newFormat) {
    format = std::move(newFormat);
    if (_lastInputs) SetString(*_lastInputs);
}

std::string TextFormatView::Fill(std::string format, const std::vector<std::string>& inputs) {
    for (std::size_t i = 0; i < inputs.size(); ++i)
        ReplaceAll(format, "{" + std::to_string(i) + "}", inputs[i]);
    return format;
}

std::string TextFormatView::FormatOneDecimal(double value, char decimalSeparator) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "∞" : "-∞";
    std::string digits = OneDecimalDigits(std::fabs(value));
    const std::size_t point = digits.find('.');
    if (point != std::string::npos) digits[point] = decimalSeparator;
    // A value that rounds to zero is shown without a sign.
    if (std::signbit(value) && digits != "0") digits.insert(digits.begin(), '-');
    return digits;
}

} // namespace decant
