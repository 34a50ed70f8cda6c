/*
 * Builds two part-filled bottles and an empty one; a fullWeight of 5 gives halves of 2.
 */
#include "levels/FallbackLevel.h"

namespace decant {

BottlesData FallbackLevel::Build(const std::vector<const ColorObject*>& palette, int fullWeight) {
    if (palette.empty()) return {};
    const ColorData half(palette.front(), fullWeight / 2);
    return {{half}, {half}, {}};
}

} // namespace decant
