#include "core/ColorData.h"

#include "core/ColorObject.h"

#include <algorithm>
#include <cstdint>

namespace decant {

namespace {

// Float arithmetic on purpose, so a channel lands on the same side of a half as it does in the
// palette tools. A NaN channel reads as 0.
std::uint8_t ToByte(float channel) {
    const float clamped = channel > 0.0f ? std::min(channel, 1.0f) : 0.0f;
    const float scaled = clamped * 255.0f;
    return static_cast<std::uint8_t>(engine::RoundHalfEven(scaled));
}

} // namespace

engine::Color32 ColorData::Color() const {
    if (IsBlank()) return {0, 0, 0, 0};
    const engine::Color c = colorObject->Color();
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

std::string ColorData::ToString() const {
    const std::string name = IsBlank() ? std::string("Null") : colorObject->Name();
    return name + "=>" + std::to_string(weight);
}

} // namespace decant
