#pragma once
// How the game fits its view to the window's shape. No single camera match keeps the whole
// reference area in view at every shape: keeping the reference width (match 0) shows only part of
// its height on a landscape window, keeping the height (match 1) only part of its width on a tall
// phone. So the match follows the shape: 0 when the screen is narrower than the reference, 1 when it
// is as wide or wider. Either way the whole reference area is in view, tight on one axis, and the
// rest of the screen shows more of the background.

#include "engine/core/Math.h"
#include "engine/render/ScreenSize.h"

namespace decant {

// The match for a screen of that size against the reference shape; a screen without area counts as
// the reference (nothing fits it).
float MatchForScreen(engine::ScreenSize screen, engine::Vec2 reference);

} // namespace decant
