/*
 * Turns a JSON object into particle settings and copies them onto a particle system.
 * ParticleEffect::Read starts from a default effect and lets a Reader overwrite one field at a
 * time, so a value that is absent or unusable leaves its field as it was. The As... converters
 * return an empty optional on bad input and do not log; Reader::Read turns that into one warning
 * that carries the object's path. Nested objects get a Reader of their own with a longer path.
 */
#include "presentation/ParticleEffect.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <vector>

namespace decant {
namespace {

using engine::json::Value;

constexpr std::string_view kContext = "ParticleEffect";

// "#RRGGBB" or "#RRGGBBAA".
std::optional<engine::Color> ParseHexColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text.front() != '#') return std::nullopt;
    std::array<float, 4> channels{0, 0, 0, 1};
    // Alpha starts at 1 and is only overwritten when there is a fourth pair of digits: 7
    // characters let i run from 0 to 2, 9 characters let it run to 3.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const char* first = text.data() + 1 + i * 2;
        unsigned value = 0;
        const auto [end, error] = std::from_chars(first, first + 2, value, 16);
        // from_chars stops at the first character that is no hex digit and reports success if it
        // has read one before it. "1G" would give 1 with `end` one short, so the end has to be
        // checked as well as the error.
        if (error != std::errc{} || end != first + 2) return std::nullopt;
        // Maps 0..255 to 0..1: "80" is 128 and becomes about 0.502.
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    return engine::Color{channels[0], channels[1], channels[2], channels[3]};
}

// Reads the members of one object, logging those it cannot use.
class Reader {
public:
    Reader(const Value& object, std::string_view where) : _object(object), _where(where) {}

    void Bad(std::string_view name, std::string_view expected) const {
        engine::Log::Warning(kContext, "{0}: '{1}' should be {2}; it is ignored", _where, name, expected);
    }

    // The list must be kept in step with the names the caller reads. A name that is read but not
    // listed would take effect and still be logged as ignored.
    void WarnUnknown(std::initializer_list<std::string_view> known) const {
        for (const std::string& name : _object.MemberNames()) {
            if (std::find(known.begin(), known.end(), name) == known.end())
                engine::Log::Warning(kContext, "{0}: unknown member '{1}' is ignored", _where, name);
        }
    }

    const Value& Object() const { return _object; }
    std::string_view Where() const { return _where; }

    // T is deduced from `out`, so `convert` must return something that becomes an optional of the
    // field's type. A null value returns without a warning, and `out` is assigned only after the
    // whole conversion succeeded, so it is never left half changed.
    template <typename T, typename Convert>
    void Read(std::string_view name, T& out, std::string_view expected, Convert convert) const {
        const Value value = _object.Member(name);
        if (value.IsNull()) return;
        if (std::optional<T> converted = convert(value))
            out = *converted;
        else
            Bad(name, expected);
    }

    void Number(std::string_view name, float& out) const {
        Read(name, out, "a number", [](const Value& v) -> std::optional<float> {
            if (auto n = v.AsNumber()) return static_cast<float>(*n);
            return std::nullopt;
        });
    }
    void Integer(std::string_view name, int& out) const {
        Read(name, out, "a whole number", [](const Value& v) { return v.AsInt(); });
    }
    void Bool(std::string_view name, bool& out) const {
        Read(name, out, "true or false", [](const Value& v) { return v.AsBool(); });
    }
    void Text(std::string_view name, std::string& out) const {
        Read(name, out, "a text", [](const Value& v) { return v.AsString(); });
    }

private:
    // Neither member owns its data. The Value and the characters behind the path must outlive the
    // Reader, which is why ReadShape and ReadGradient keep both in named locals.
    const Value& _object;
    std::string_view _where;
};

// Returns an optional instead of a fallback number, so that callers can tell a written 0 from a
// value that is no number.
std::optional<float> AsFloat(const Value& value) {
    if (auto n = value.AsNumber()) return static_cast<float>(*n);
    return std::nullopt;
}

// Fails both for a value that is not text and for text that ParseHexColor rejects; the caller logs
// the two cases alike.
std::optional<engine::Color> AsColor(const Value& value) {
    if (auto text = value.AsString()) return ParseHexColor(*text);
    return std::nullopt;
}

// A single value, or an array of two to pick between.
template <typename T, typename Convert>
std::optional<engine::ValueRange<T>> AsRange(const Value& value, Convert convert) {
    if (value.IsArray()) {
        // An array must hold exactly two usable ends, and one bad end rejects the whole range.
        // [0.5, 1.5] becomes a range from 0.5 to 1.5, while a plain 0.5 takes the constant path
        // below. The ends are passed on in the order written.
        if (value.Size() != 2) return std::nullopt;
        const auto low = convert(value.At(0));
        const auto high = convert(value.At(1));
        if (!low || !high) return std::nullopt;
        return engine::ValueRange<T>(*low, *high);
    }
    if (auto constant = convert(value)) return engine::ValueRange<T>(*constant);
    return std::nullopt;
}

std::optional<engine::Vec3> AsVector(const Value& value) {
    // The size check also keeps the loop inside the three slots of xyz. With two elements z stays
    // 0, so [0, -9.8] gives (0, -9.8, 0).
    if (!value.IsArray() || value.Size() < 2 || value.Size() > 3) return std::nullopt;
    std::array<float, 3> xyz{0, 0, 0};
    for (std::size_t i = 0; i < value.Size(); ++i) {
        const auto n = AsFloat(value.At(i));
        if (!n) return std::nullopt;
        xyz[i] = *n;
    }
    return engine::Vec3{xyz[0], xyz[1], xyz[2]};
}

// An array of objects, each turned into T by `convert`; nothing if any element is unusable.
template <typename T, typename Convert>
std::optional<std::vector<T>> AsList(const Value& value, Convert convert) {
    const auto elements = value.AsArray();
    // Only a value that is no array fails here. An empty array gives an empty list, so "bursts":
    // [] is accepted and replaces the field's list.
    if (!elements) return std::nullopt;
    std::vector<T> out;
    out.reserve(elements->size());
    for (const Value& element : *elements) {
        auto item = convert(element);
        // One bad element drops the whole list, so the warning names the member and not the
        // element.
        if (!item) return std::nullopt;
        out.push_back(*item);
    }
    return out;
}

// Time and count must both convert, or AsList rejects the whole list. No Reader is made for an
// element, so extra members inside it are not reported. The key converters below work the same
// way.
std::optional<engine::ParticleBurst> AsBurst(const Value& value) {
    const auto time = AsFloat(value.Member("time"));
    const auto count = value.Member("count").AsInt();
    if (!time || !count) return std::nullopt;
    return engine::ParticleBurst{*time, *count};
}

// The time is taken as written: its range is not checked here, and the keys reach SetKeys in the
// order of the file.
std::optional<engine::CurveKey> AsCurveKey(const Value& value) {
    const auto time = AsFloat(value.Member("time"));
    const auto key = AsFloat(value.Member("value"));
    if (!time || !key) return std::nullopt;
    return engine::CurveKey{*time, *key};
}

std::optional<engine::GradientColorKey> AsColorKey(const Value& value) {
    const auto time = AsFloat(value.Member("time"));
    const auto color = AsColor(value.Member("color"));
    if (!time || !color) return std::nullopt;
    return engine::GradientColorKey{*time, *color};
}

std::optional<engine::GradientAlphaKey> AsAlphaKey(const Value& value) {
    const auto time = AsFloat(value.Member("time"));
    const auto alpha = AsFloat(value.Member("alpha"));
    if (!time || !alpha) return std::nullopt;
    return engine::GradientAlphaKey{*time, *alpha};
}

// The comparison is exact, so "World" with a capital is rejected. Text that matches neither name
// is logged and the field keeps its value.
std::optional<engine::ParticleSimulationSpace> AsSpace(const Value& value) {
    const std::string text = value.StringOr("");
    if (text == "world") return engine::ParticleSimulationSpace::World;
    if (text == "local") return engine::ParticleSimulationSpace::Local;
    return std::nullopt;
}

// A new kind needs a line here and a mention in the expected text that ReadShape passes to the
// Reader.
std::optional<engine::ParticleShapeKind> AsShapeKind(const Value& value) {
    const std::string text = value.StringOr("");
    if (text == "point") return engine::ParticleShapeKind::Point;
    if (text == "circle") return engine::ParticleShapeKind::Circle;
    if (text == "cone") return engine::ParticleShapeKind::Cone;
    if (text == "box") return engine::ParticleShapeKind::Box;
    return std::nullopt;
}

void ReadShape(const Reader& parent, engine::ParticleShape& shape) {
    const Value object = parent.Object().Member("shape");
    if (object.IsNull()) return;
    if (!object.IsObject()) {
        // Logged through the parent, because the wrong value is a member of the parent's object
        // and no Reader exists for it yet.
        parent.Bad("shape", "an object");
        return;
    }
    // Must be a named string, since the Reader keeps only a view of it. "celebration.json:
    // shuffle" becomes "celebration.json: shuffle.shape".
    const std::string where = std::string(parent.Where()) + ".shape";
    const Reader reader(object, where);
    reader.WarnUnknown({"kind", "radius", "angle", "boxSize"});
    // Each field is read on its own, so a bad radius still leaves a good kind in effect.
    reader.Read("kind", shape.kind, "\"point\", \"circle\", \"cone\" or \"box\"", AsShapeKind);
    reader.Number("radius", shape.radius);
    reader.Number("angle", shape.angle);
    reader.Read("boxSize", shape.boxSize, "[x, y] or [x, y, z]", AsVector);
}

void ReadGradient(const Reader& parent, engine::Gradient& gradient) {
    const Value object = parent.Object().Member("colorOverLifetime");
    if (object.IsNull()) return;
    if (!object.IsObject()) {
        parent.Bad("colorOverLifetime", "an object");
        return;
    }
    const std::string where = std::string(parent.Where()) + ".colorOverLifetime";
    const Reader reader(object, where);
    reader.WarnUnknown({"colors", "alphas"});
    // Both lists start empty, not from the gradient's present keys. Once the object is there,
    // SetKeys receives exactly what was read: with only "alphas" given, the colour list it gets is
    // empty.
    std::vector<engine::GradientColorKey> colors;
    std::vector<engine::GradientAlphaKey> alphas;
    reader.Read("colors", colors, "a list of {\"time\", \"color\"}",
                [](const Value& v) { return AsList<engine::GradientColorKey>(v, AsColorKey); });
    reader.Read("alphas", alphas, "a list of {\"time\", \"alpha\"}",
                [](const Value& v) { return AsList<engine::GradientAlphaKey>(v, AsAlphaKey); });
    gradient.SetKeys(std::move(colors), std::move(alphas));
}

} // namespace

ParticleEffect ParticleEffect::Read(const engine::json::Value& object, std::string_view where) {
    ParticleEffect effect;
    if (!object.IsObject()) {
        engine::Log::Warning(kContext, "{0}: an effect should be an object; the defaults are used", where);
        return effect;
    }
    const Reader reader(object, where);
    // These names must match the reads below, including "shape" and "colorOverLifetime", which are
    // read by helper functions.
    reader.WarnUnknown({"duration",         "looping",   "maxParticles",  "startLifetime",
                        "startSpeed",       "startSize", "startRotation", "angularVelocity",
                        "startColor",       "gravity",   "velocity",      "simulationSpace",
                        "rateOverTime",     "bursts",    "shape",         "colorOverLifetime",
                        "sizeOverLifetime", "sprite",    "sortingLayer",  "sortingOrder"});
    // A reference into the effect being built, so each read below fills the result in place.
    engine::ParticleSettings& s = effect.settings;
    reader.Number("duration", s.duration);
    reader.Bool("looping", s.looping);
    reader.Integer("maxParticles", s.maxParticles);
    const auto numberRange = [](const Value& v) { return AsRange<float>(v, AsFloat); };
    constexpr std::string_view kRange = "a number or [min, max]";
    reader.Read("startLifetime", s.startLifetime, kRange, numberRange);
    reader.Read("startSpeed", s.startSpeed, kRange, numberRange);
    reader.Read("startSize", s.startSize, kRange, numberRange);
    reader.Read("startRotation", s.startRotation, kRange, numberRange);
    reader.Read("angularVelocity", s.angularVelocity, kRange, numberRange);
    reader.Read("startColor", s.startColor, "\"#RRGGBB[AA]\" or two of them",
                [](const Value& v) { return AsRange<engine::Color>(v, AsColor); });
    reader.Read("gravity", s.gravity, "[x, y] or [x, y, z]", AsVector);
    reader.Read("velocity", s.velocity, "[x, y] or [x, y, z]", AsVector);
    reader.Read("simulationSpace", s.simulationSpace, "\"world\" or \"local\"", AsSpace);
    reader.Number("rateOverTime", s.rateOverTime);
    reader.Read("bursts", s.bursts, "a list of {\"time\", \"count\"}",
                [](const Value& v) { return AsList<engine::ParticleBurst>(v, AsBurst); });
    ReadShape(reader, s.shape);
    ReadGradient(reader, s.colorOverLifetime);
    // Starts from the present keys because SetKeys runs whether or not the member was read. If it
    // is absent or rejected, the same keys are written back; an empty vector here would hand
    // SetKeys an empty list instead.
    std::vector<engine::CurveKey> sizeKeys = s.sizeOverLifetime.Keys();
    reader.Read("sizeOverLifetime", sizeKeys, "a list of {\"time\", \"value\"}",
                [](const Value& v) { return AsList<engine::CurveKey>(v, AsCurveKey); });
    s.sizeOverLifetime.SetKeys(std::move(sizeKeys));
    reader.Text("sprite", effect.sprite);
    reader.Text("sortingLayer", effect.sortingLayer);
    reader.Integer("sortingOrder", effect.sortingOrder);
    return effect;
}

void ParticleEffect::ApplyTo(engine::ParticleSystem& system) const {
    // Replaces the settings as a whole, so changes made to the system's settings before this call
    // are lost.
    system.settings = settings;
    system.SetSortingOrder(sortingOrder);
}

} // namespace decant
