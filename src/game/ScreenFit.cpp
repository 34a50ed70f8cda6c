#include "game/ScreenFit.h"

namespace decant {

float MatchForScreen(engine::ScreenSize screen, engine::Vec2 reference) {
    if (screen.width <= 0 || screen.height <= 0) return 1.0f;
    // width / height < reference width / reference height, without dividing.
    const double screenWide = static_cast<double>(screen.width) * static_cast<double>(reference.y);
    const double referenceWide = static_cast<double>(reference.x) * static_cast<double>(screen.height);
    return screenWide < referenceWide ? 0.0f : 1.0f;
}

} // namespace decant
