/*
 * Maps a Key to fixed display text through a table indexed by the enumerator's value.
 */
#include "engine/input/Key.h"

#include <array>

namespace engine {

std::string_view KeyName(Key key) {
    // Must keep the order of Key: Key::A is 8, so "A" is the ninth entry. A name left out still
    // compiles, shifting later names and leaving the last one empty.
    static constexpr std::array<std::string_view, kKeyCount> kNames{
        "Escape", "Space",  "Enter",  "Backspace", "Left",       "Right",  "Up",     "Down",   "A",
        "B",      "C",      "D",      "E",         "F",          "G",      "H",      "I",      "J",
        "K",      "L",      "M",      "N",         "O",          "P",      "Q",      "R",      "S",
        "T",      "U",      "V",      "W",         "X",          "Y",      "Z",      "Digit0", "Digit1",
        "Digit2", "Digit3", "Digit4", "Digit5",    "Digit6",     "Digit7", "Digit8", "Digit9", "F1",
        "F2",     "F3",     "F4",     "F5",        "F6",         "F7",     "F8",     "F9",     "F10",
        "F11",    "F12",    "Tab",    "LeftShift", "RightShift",
    };
    // A negative value turns huge here, so the one upper-bound test catches it too.
    const auto index = static_cast<std::size_t>(key);
    return index < kNames.size() ? kNames[index] : std::string_view("Unknown");
}

} // namespace engine
