#pragma once
// The game's bottle as authored in assets/bottle/bottle.json: the inside outline of the glass (where
// liquid can be) and the marker points the bottle template places, all in the bottle's local world
// units with the origin at the centre of the glass picture. The art, the tilt table's baker and the
// template all read this one file, so the liquid, the glass and the markers agree.
//
//   {"size": [w, h], "outline": [[x, y], ...], "drops": [[x, y], [x, y]],
//    "center": [x, y], "orifice": [x, y], "lid": [x, y],
//    "liquid": {"bottom": y, "top": y}, "glass": {"wall": t, "lipHalfWidth": w}}
//
// Refused (logged, nothing returned): text that is not a JSON object, a size that is not positive,
// an outline of fewer than 3 points or not counter-clockwise, fewer than one pour point, a missing
// marker. "liquid" and "glass" are optional hints; a missing one is derived from the outline.

#include "engine/core/Math.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace decant {

struct BottleShape {
    engine::Vec2 size;                 // the glass picture, world units
    std::vector<engine::Vec2> outline; // closed, counter-clockwise
    std::vector<engine::Vec2> drops;   // pour points on the lip, left then right
    engine::Vec2 center;
    engine::Vec2 orifice;
    engine::Vec2 lid;
    float liquidBottom = 0.0f; // lowest and highest y of the inside
    float liquidTop = 0.0f;
    float wall = 0.07f;        // glass thickness around the outline
    float lipHalfWidth = 0.0f; // outer half width of the lip at the mouth

    // Twice the signed area of the outline: positive when counter-clockwise.
    static float SignedArea(const std::vector<engine::Vec2>& points);

    static std::optional<BottleShape> Parse(std::string_view text, std::string_view source);
    // Reads kFile below the assets folder.
    static std::optional<BottleShape> Load(const std::filesystem::path& assetsDirectory);
    // The text of kFile below the assets folder; nothing, logged, when it cannot be read.
    static std::optional<std::string> ReadText(const std::filesystem::path& assetsDirectory);

    static constexpr std::string_view kFile = "bottle/bottle.json";
};

} // namespace decant
