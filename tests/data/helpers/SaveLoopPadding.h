#pragma once
// What the save loop stores beside its counter: a text whose length and letter follow from the counter, so a
// file that mixed two saves would show it. Shared by the loop and its test.

#include <cstdint>
#include <string>

namespace decant::test {

inline constexpr const char* kSaveLoopFileName = "loop.save";

inline std::string SaveLoopPadding(std::int64_t counter) {
    // Lengths spread over 0..19999 bytes, so saves of very different sizes follow each other.
    const auto length = static_cast<std::size_t>((counter * 7919) % 20000);
    return std::string(length, static_cast<char>('a' + counter % 26));
}

} // namespace decant::test
