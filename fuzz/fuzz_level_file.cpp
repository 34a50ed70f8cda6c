// libFuzzer target: a level file's reader on any text. Reading never crashes; whatever it accepts
// turns into layers that fit their bottles, and writing the slots back reads back the same slots.

#include "levels/LevelFileFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::size_t> nonInteger;
    const auto slots = decant::LevelFileFormat::ReadSlots(text, &nonInteger);
    if (!slots) {
        if (slots.Error().message.empty()) Broken("a refused file without a reason");
        return 0;
    }
    if (slots->empty()) Broken("an accepted file without slots");
    for (const std::size_t at : nonInteger) {
        if (at >= slots->size() || (*slots)[at] != 0) Broken("a non-integer slot that is not an empty slot");
    }
    constexpr int kFullWeight = 100;
    const auto bottles = decant::LevelFileFormat::SlotsToLayers(*slots, kFullWeight);
    if (static_cast<int>(bottles.size()) != decant::LevelFileFormat::BottleCount(slots->size()))
        Broken("bottle count");
    for (const auto& layers : bottles) {
        int total = 0;
        for (const auto& [color, weight] : layers) {
            if (color < 1 || weight <= 0) Broken("a layer without colour or weight");
            total += weight;
        }
        if (total > kFullWeight) Broken("a bottle fuller than four slots");
    }
    const auto reread = decant::LevelFileFormat::ReadSlots(decant::LevelFileFormat::Write(*slots));
    if (!reread || *reread != *slots) Broken("written slots do not read back");
    return 0;
}
