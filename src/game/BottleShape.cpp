/*
 * Turns the bottle's JSON description into a BottleShape, or into nothing plus a logged error.
 * Load reads the text through ReadText and hands it to Parse, which checks the members in turn and
 * stops at the first bad one. Size, outline, drops and the three named points are required, while
 * the liquid levels and glass measures fall back to values worked out from the outline or already
 * in the shape. A caller therefore gets a shape with every required member filled, or none at all.
 */
#include "game/BottleShape.h"

#include "engine/core/Log.h"
#include "engine/platform/FileIO.h"
#include "engine/platform/Json.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace decant {
namespace {

using engine::json::Value;

constexpr const char* kContext = "BottleShape";

// Accepts exactly two finite numbers. The finite test matters to callers: a NaN would pass Parse's
// "<= 0" checks, since every comparison with NaN is false.
std::optional<engine::Vec2> ReadPoint(const Value& value) {
    if (!value.IsArray() || value.Size() != 2) return std::nullopt;
    const std::optional<double> x = value.At(0).AsNumber();
    const std::optional<double> y = value.At(1).AsNumber();
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return std::nullopt;
    return engine::Vec2{static_cast<float>(*x), static_cast<float>(*y)};
}

// One bad element rejects the whole list, so no point is silently dropped from an outline. An
// empty array succeeds with an empty list, which is why callers check the count themselves.
std::optional<std::vector<engine::Vec2>> ReadPoints(const Value& value) {
    if (!value.IsArray()) return std::nullopt;
    std::vector<engine::Vec2> points;
    for (const Value& element : value.Children()) {
        const std::optional<engine::Vec2> point = ReadPoint(element);
        if (!point) return std::nullopt;
        points.push_back(*point);
    }
    return points;
}

} // namespace

// Shoelace sum without the final halving, so the result is twice the enclosed area: the unit
// square (0,0), (1,0), (1,1), (0,1) gives 2. It is positive for counter-clockwise order, and the
// modulo closes the loop from the last point to the first.
float BottleShape::SignedArea(const std::vector<engine::Vec2>& points) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const engine::Vec2 a = points[i];
        const engine::Vec2 b = points[(i + 1) % points.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

std::optional<BottleShape> BottleShape::Parse(std::string_view text, std::string_view source) {
    const std::optional<Value> root = engine::json::Parse(text, source);
    if (!root || !root->IsObject()) {
        engine::Log::Error(kContext, "{0} must hold one JSON object", source);
        return std::nullopt;
    }
    const auto refuse = [source](std::string_view member, std::string_view why) {
        engine::Log::Error(kContext, "{0}: \"{1}\" {2}; the bottle cannot be drawn", source, member, why);
        return std::nullopt;
    };

    BottleShape shape;
    const std::optional<engine::Vec2> size = ReadPoint(root->Member("size"));
    if (!size || size->x <= 0.0f || size->y <= 0.0f) return refuse("size", "must be two positive numbers");
    shape.size = *size;

    std::optional<std::vector<engine::Vec2>> outline = ReadPoints(root->Member("outline"));
    if (!outline || outline->size() < 3) return refuse("outline", "must list at least 3 points [x, y]");
    // Zero is refused too, which catches outlines whose points all lie on one line.
    if (SignedArea(*outline) <= 0.0f) return refuse("outline", "must run counter-clockwise");
    shape.outline = std::move(*outline);

    std::optional<std::vector<engine::Vec2>> drops = ReadPoints(root->Member("drops"));
    if (!drops || drops->empty()) return refuse("drops", "must list the pour points [x, y]");
    shape.drops = std::move(*drops);

    for (const auto& [name, target] : {std::pair{"center", &shape.center},
                                       std::pair{"orifice", &shape.orifice}, std::pair{"lid", &shape.lid}}) {
        const std::optional<engine::Vec2> point = ReadPoint(root->Member(name));
        if (!point) return refuse(name, "must be a point [x, y]");
        *target = *point;
    }

    // Dereferencing both iterators is fine because the outline has at least 3 points by now.
    const auto [low, high] = std::minmax_element(shape.outline.begin(), shape.outline.end(),
                                                 [](engine::Vec2 a, engine::Vec2 b) { return a.y < b.y; });
    const Value liquid = root->Member("liquid");
    shape.liquidBottom = static_cast<float>(liquid.Member("bottom").NumberOr(low->y));
    shape.liquidTop = static_cast<float>(liquid.Member("top").NumberOr(high->y));

    const Value glass = root->Member("glass");
    shape.wall = std::max(0.0f, static_cast<float>(glass.Member("wall").NumberOr(shape.wall)));
    // Widest reach from x = 0 among the points within 1e-4 of the top. With top points at x = -0.3
    // and 0.3 and a wall of 0.05, the default lip half-width is 0.35, so the wall must be read
    // first.
    float mouth = 0.0f;
    for (const engine::Vec2 point : shape.outline) {
        if (point.y >= high->y - 1e-4f) mouth = std::max(mouth, std::fabs(point.x));
    }
    shape.lipHalfWidth = static_cast<float>(glass.Member("lipHalfWidth").NumberOr(mouth + shape.wall));
    return shape;
}

std::optional<std::string> BottleShape::ReadText(const std::filesystem::path& assetsDirectory) {
    const std::filesystem::path path = assetsDirectory / kFile;
    std::optional<std::string> text = engine::ReadFile(path);
    if (!text) engine::Log::Error(kContext, "Cannot read {0}; the bottle cannot be drawn", path.string());
    return text;
}

std::optional<BottleShape> BottleShape::Load(const std::filesystem::path& assetsDirectory) {
    const std::optional<std::string> text = ReadText(assetsDirectory);
    if (!text) return std::nullopt;
    return Parse(*text, (assetsDirectory / kFile).string());
}

} // namespace decant
