/*
 * Turns two JSON texts, the game settings and the palette, into one checked GameConfig. Load reads
 * both files and passes their text to Parse, which starts from a config full of defaults and lets
 * one reader per section overwrite and then repair them; Load adds the level files afterwards, so
 * a config from Parse alone has none listed. Failures come in two grades: an unusable setting
 * falls back and loading goes on, while an unreadable file, a broken palette or an empty template
 * list yields nullopt. Order matters inside Parse, because the final colour check compares the
 * palette with tables that must already be clamped.
 */
#include "game/GameConfig.h"

#include "engine/core/Log.h"
#include "engine/platform/FileIO.h"
#include "engine/platform/Json.h"
#include "levels/BottlesGenerator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <tuple>
#include <utility>

namespace decant {
namespace {

// One place of the layout stays free for the extra bottle.
static_assert(GameConfig::kMaxBottleCount == BottlesGenerator::kMaxBottleCount - 1);

using engine::json::Value;

constexpr const char* kContext = "GameConfig";

// The position in this table is also the number a band may use in place of the name, so 2 means
// Hard. Reordering the rows would change what existing numeric bands mean.
constexpr std::array<std::pair<std::string_view, LevelDifficult>, 4> kDifficultNames{{
    {"Easy", LevelDifficult::Easy},
    {"Normal", LevelDifficult::Normal},
    {"Hard", LevelDifficult::Hard},
    {"VeryHard", LevelDifficult::VeryHard},
}};

// The whole capacity must leave room in an int for sums of a few bottles.
constexpr int kMaxCapacity = std::numeric_limits<int>::max() / 4;

// The problem text goes in as an argument, not as part of the format string, so braces that it
// quotes from an asset file are printed as they are.
void LogError(std::string_view file, std::string_view member, std::string_view problem) {
    engine::Log::Error(kContext, "{0}: {1} {2}", file, member, problem);
}

// One section of an asset file: reads members into values that already hold their defaults, and
// logs every member it cannot use, naming the file and the member's path.
class Section {
public:
    // The known list serves only the check for unknown members and is not kept. It must name each
    // member the caller reads, or a member that does take effect would be logged as ignored. A
    // null value passes without a message, since a section may be left out of the file altogether.
    Section(std::string_view file, std::string path, Value value, std::vector<std::string_view> known)
        : _file(file), _path(std::move(path)), _value(std::move(value)) {
        if (!_value.IsNull() && !_value.IsObject()) {
            Error(_path, "must be an object; its members keep their defaults");
            return;
        }
        for (const std::string& name : _value.MemberNames())
            if (std::find(known.begin(), known.end(), name) == known.end())
                engine::Log::Warning(kContext, "{0}: {1} is not a member this game reads; it is ignored",
                                     _file, Path(name));
    }

    // The range test runs on the double, before the cast, because converting a double beyond
    // float's range is undefined. A value of 1e39 is refused, as the largest float is about
    // 3.4e38, and the old value stays. The log line quotes that old value, so the caller must have
    // filled it in first.
    void Read(std::string_view name, float& into) const {
        if (const Value member = Present(name); !member.IsNull()) {
            const std::optional<double> number = member.AsNumber();
            if (number && std::abs(*number) <= std::numeric_limits<float>::max())
                into = static_cast<float>(*number);
            else
                WrongKind(name, "a number", fmt::format("{0}", into));
        }
    }
    void Read(std::string_view name, int& into) const {
        if (const Value member = Present(name); !member.IsNull()) {
            if (const std::optional<int> number = member.AsInt())
                into = *number;
            else
                WrongKind(name, "a whole number", fmt::format("{0}", into));
        }
    }
    void Read(std::string_view name, bool& into) const {
        if (const Value member = Present(name); !member.IsNull()) {
            if (const std::optional<bool> flag = member.AsBool())
                into = *flag;
            else
                WrongKind(name, "true or false", into ? "true" : "false");
        }
    }
    // The text is taken as it stands, and an empty string counts as a valid value here. A caller
    // that needs something in it has to test for that, as ReadSavedKeys does.
    void Read(std::string_view name, std::string& into) const {
        if (const Value member = Present(name); !member.IsNull()) {
            if (std::optional<std::string> text = member.AsString())
                into = std::move(*text);
            else
                WrongKind(name, "a text", fmt::format("\"{0}\"", into));
        }
    }
    // The nested Section extends the path, so a bad x in layout.position is reported as
    // layout.position.x. The two coordinates are read separately: if one is unusable, it alone
    // keeps its default.
    void Read(std::string_view name, engine::Vec2& into) const {
        if (!_value.HasMember(name)) return;
        const Section vector(_file, Path(name), _value.Member(name), {"x", "y"});
        vector.Read("x", into.x);
        vector.Read("y", into.y);
    }

    // A whole-number list; an element that is not one is logged and dropped.
    void Read(std::string_view name, std::vector<int>& into) const {
        const Value member = Present(name);
        if (member.IsNull()) return;
        const std::optional<std::vector<Value>> elements = member.AsArray();
        if (!elements) {
            WrongKind(name, "a list of whole numbers", "the default list");
            return;
        }
        // The default list is cleared only once the member is known to be a list. From here on the
        // file's list replaces it whole, so an empty list leaves the vector empty, and [3, "x", 5]
        // gives {3, 5} with the later elements moved up.
        into.clear();
        for (std::size_t i = 0; i < elements->size(); ++i) {
            if (const std::optional<int> number = (*elements)[i].AsInt())
                into.push_back(*number);
            else
                Error(fmt::format("{0}[{1}]", Path(name), i),
                      fmt::format("is {0}, not a whole number; it is dropped", (*elements)[i].Dump()));
        }
    }

    std::string Path(std::string_view name) const {
        return _path.empty() ? std::string(name) : fmt::format("{0}.{1}", _path, name);
    }
    // Expects the full path, as Path builds it, and not the bare member name that Read takes.
    void Error(std::string_view member, std::string_view problem) const { LogError(_file, member, problem); }

    // Values that the game divides by, or that would make a move last for ever.
    void RequirePositive(std::string_view name, float& value, float fallback) const {
        if (value > 0.0f) return;
        Error(Path(name), fmt::format("is {0}, not above 0; using {1}", value, fallback));
        value = fallback;
    }

private:
    // The member, or null when there is nothing to read: absent (the default stays without a
    // message) or written as null (logged).
    Value Present(std::string_view name) const {
        if (!_value.HasMember(name)) return {};
        Value member = _value.Member(name);
        if (member.IsNull()) {
            Error(Path(name), "is null; it keeps its default");
            return {};
        }
        return member;
    }
    void WrongKind(std::string_view name, std::string_view kind, std::string_view kept) const {
        Error(Path(name), fmt::format("must be {0}; it keeps {1}", kind, kept));
    }

    // A view, not a copy: the file name must outlive the Section. The callers here pass constants
    // of GameConfig.
    std::string_view _file;
    std::string _path;
    Value _value;
};

// "#RRGGBB" or "#RRGGBBAA".
std::optional<engine::Color> ParseHexColor(const std::string& text) {
    // The length is tested first, so text[0] is read only from a string that has characters.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Checking each digit beforehand matters because strtol would also accept a sign or leading
    // space, so "+1" would pass as a channel. The cast to unsigned char is needed since isxdigit
    // is undefined for negative char values.
    if (!std::all_of(text.begin() + 1, text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        return std::nullopt;
    // Takes two hex digits from the given position and scales them from 0..255 to 0..1. For
    // "#FF8000" the positions 1, 3 and 5 give 1.0, 128 / 255 or about 0.502, and 0.0; with no
    // fourth pair alpha is 1.0.
    const auto channel = [&text](std::size_t at) {
        return static_cast<float>(std::strtol(text.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    return engine::Color{channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
}

// Levels refer to colours by position, so a single bad entry rejects the entire palette instead of
// being skipped. For the same reason a repeated name only causes a warning, and the entry stays in
// its place.
std::optional<std::vector<GameConfig::PaletteColor>> ReadPalette(const Value& root) {
    const std::string_view file = GameConfig::kPaletteFile;
    const Section members(file, "", root, {"colors"}); // warns about unknown members
    const Value colors = root.Member("colors");
    if (!colors.IsArray() || colors.Size() == 0) {
        engine::Log::Error(kContext, "{0}: colors must list at least one colour; the game cannot start",
                           file);
        return std::nullopt;
    }
    std::vector<GameConfig::PaletteColor> palette;
    for (const Value& entry : colors.Children()) {
        const std::string name = entry.Member("name").StringOr("");
        const std::optional<engine::Color> color = ParseHexColor(entry.Member("color").StringOr(""));
        // Each earlier entry was either added or ended the function, so palette.size() is also the
        // index of the current entry in the messages below.
        if (name.empty() || !color) {
            // Dropping it would renumber every later colour of every level.
            engine::Log::Error(
                kContext, "{0}: colors[{1}] needs a name and a colour like #RRGGBB; the game cannot start",
                file, palette.size());
            return std::nullopt;
        }
        const bool taken = std::any_of(palette.begin(), palette.end(),
                                       [&name](const GameConfig::PaletteColor& c) { return c.name == name; });
        if (taken)
            engine::Log::Warning(kContext,
                                 "{0}: colors[{1}] repeats the name \"{2}\"; a lookup finds the first", file,
                                 palette.size(), name);
        palette.push_back({name, *color});
    }
    return palette;
}

// Works in two passes: first each member is read over its default, then the ranges are repaired.
// The weight has to be settled before the percentage is judged, because the capacity is computed
// from both.
void ReadBottle(const Value& root, GameConfig::BottleTuning& bottle) {
    const Section section(GameConfig::kGameFile, "bottle", root.Member("bottle"),
                          {"fullWeight", "fullPercent", "heightPickup", "heightDrop", "moveSpeed",
                           "rotateSpeed", "transferSpeed", "startAngle"});
    section.Read("fullWeight", bottle.fullWeight);
    section.Read("fullPercent", bottle.fullPercent);
    section.Read("heightPickup", bottle.heightPickup);
    section.Read("heightDrop", bottle.heightDrop);
    section.Read("moveSpeed", bottle.moveSpeed);
    section.Read("rotateSpeed", bottle.rotateSpeed);
    section.Read("transferSpeed", bottle.transferSpeed);
    section.Read("startAngle", bottle.startAngle);

    // Four slots of fullWeight / 4 must fill a bottle exactly, and a slot must weigh something.
    const int weight = bottle.fullWeight;
    if (weight < 4 || weight % 4 != 0 || weight > GameConfig::kMaxFullWeight) {
        // Rounds up to the next multiple of 4, then clamps: 10 becomes 13 / 4 * 4 = 12, while 0
        // and -5 both come out as 0 and are raised to 4. The sum is done in 64 bits because adding
        // 3 to a weight near the top of int would overflow.
        const std::int64_t up = (static_cast<std::int64_t>(weight) + 3) / 4 * 4;
        const int fixed = static_cast<int>(std::clamp<std::int64_t>(up, 4, GameConfig::kMaxFullWeight));
        section.Error("bottle.fullWeight", fmt::format("is {0}, not a multiple of 4 from 4 to {1}; using {2}",
                                                       weight, GameConfig::kMaxFullWeight, fixed));
        bottle.fullWeight = fixed;
    }
    // The capacity is fullWeight / fullPercent.
    if (!(bottle.fullPercent > 0.0f && bottle.fullPercent <= 1.0f)) {
        section.Error("bottle.fullPercent",
                      fmt::format("is {0}, outside (0, 1]; using 1", bottle.fullPercent));
        bottle.fullPercent = 1.0f;
    } else if (static_cast<double>(bottle.fullWeight) / bottle.fullPercent > kMaxCapacity) {
        section.Error("bottle.fullPercent",
                      fmt::format("is {0}, which makes a capacity of more than {1}; using 1",
                                  bottle.fullPercent, kMaxCapacity));
        bottle.fullPercent = 1.0f;
    }
    const GameConfig::BottleTuning defaults;
    section.RequirePositive("moveSpeed", bottle.moveSpeed, defaults.moveSpeed);
    section.RequirePositive("rotateSpeed", bottle.rotateSpeed, defaults.rotateSpeed);
    section.RequirePositive("transferSpeed", bottle.transferSpeed, defaults.transferSpeed);
}

void ReadBoard(const Value& root, GameConfig::BoardTuning& board) {
    const Section section(GameConfig::kGameFile, "board", root.Member("board"),
                          {"ruleMustSameColor", "effectCompleteLevelTime", "allowFastTransfer",
                           "onlyOneBottlePickup", "defaultCanAddBottle", "showHelp"});
    section.Read("ruleMustSameColor", board.ruleMustSameColor);
    section.Read("effectCompleteLevelTime", board.effectCompleteLevelTime);
    section.Read("allowFastTransfer", board.allowFastTransfer);
    section.Read("onlyOneBottlePickup", board.onlyOneBottlePickup);
    section.Read("defaultCanAddBottle", board.defaultCanAddBottle);
    section.Read("showHelp", board.showHelp);
}

void ReadSavedKeys(const Value& root, GameConfig::SavedKeys& keys) {
    const Section section(GameConfig::kGameFile, "savedKeys", root.Member("savedKeys"),
                          {"levelIndex", "enableDiffColor", "canAddBottle", "showHelp"});
    const GameConfig::SavedKeys defaults;
    // Pairs each name with a pointer to the live key and one to its default, so the loops below
    // can read, repair and compare all of them alike. The pointers lead into keys and defaults,
    // which both have to stay in place while the table is used.
    const std::array<std::tuple<std::string_view, std::string*, const std::string*>, 4> members{{
        {"levelIndex", &keys.levelIndex, &defaults.levelIndex},
        {"enableDiffColor", &keys.enableDiffColor, &defaults.enableDiffColor},
        {"canAddBottle", &keys.canAddBottle, &defaults.canAddBottle},
        {"showHelp", &keys.showHelp, &defaults.showHelp},
    }};
    for (const auto& [name, key, fallback] : members) {
        section.Read(name, *key);
        // Catches a key the file wrote as "", which Read accepts. It comes before the comparison
        // of keys, so a default put in here is also checked against the others.
        if (key->empty()) {
            section.Error(section.Path(name), fmt::format("is empty; using \"{0}\"", *fallback));
            *key = *fallback;
        }
    }
    // Two saved values under one key would overwrite each other in the save file.
    for (std::size_t i = 0; i < members.size(); ++i)
        for (std::size_t j = i + 1; j < members.size(); ++j) {
            // Compares each pair once, j starting after i. The message is built before the reset
            // because these pointers lead into keys, whose texts the assignment replaces.
            if (*std::get<1>(members[i]) != *std::get<1>(members[j])) continue;
            section.Error(
                section.Path(std::get<0>(members[j])),
                fmt::format("repeats the key \"{0}\" of {1}; every saved key goes back to its default",
                            *std::get<1>(members[j]), section.Path(std::get<0>(members[i]))));
            // Resetting only the repeated key would not be enough: its default might equal a key
            // the file chose for another member. Once all are reset there is nothing left to
            // compare, hence the return.
            keys = defaults;
            return;
        }
}

void ReadLayout(const Value& root, GameConfig::Layout& layout) {
    const Section section(GameConfig::kGameFile, "layout", root.Member("layout"),
                          {"designWidth", "designHeight", "pixelsPerUnit", "space", "position", "scale",
                           "hudTop", "hudBottom"});
    section.Read("designWidth", layout.designWidth);
    section.Read("designHeight", layout.designHeight);
    section.Read("pixelsPerUnit", layout.pixelsPerUnit);
    section.Read("space", layout.space);
    section.Read("position", layout.position);
    section.Read("scale", layout.scale);
    section.Read("hudTop", layout.hudTop);
    section.Read("hudBottom", layout.hudBottom);
    // The checks run from single values to combined ones: the height must be positive and neither
    // band negative before their sum is compared with it.
    const GameConfig::Layout defaults;
    section.RequirePositive("designWidth", layout.designWidth, defaults.designWidth);
    section.RequirePositive("designHeight", layout.designHeight, defaults.designHeight);
    section.RequirePositive("pixelsPerUnit", layout.pixelsPerUnit, defaults.pixelsPerUnit);
    section.RequirePositive("scale", layout.scale, defaults.scale);
    // The tuples carry pointers to the bands, so a correction reaches layout itself. Zero is
    // allowed here, unlike for the sizes above, and means a band that takes no height.
    for (const auto& [name, band, fallback] :
         {std::tuple{"hudTop", &layout.hudTop, defaults.hudTop},
          std::tuple{"hudBottom", &layout.hudBottom, defaults.hudBottom}}) {
        if (*band >= 0.0f) continue;
        section.Error(section.Path(name), fmt::format("is {0}, below 0; using {1}", *band, fallback));
        *band = fallback;
    }
    // A sum equal to the height is refused too: with a height of 1000, bands of 600 and 400 leave
    // 0 pixels. Both bands are reset together, since neither one alone is at fault.
    if (layout.hudTop + layout.hudBottom >= layout.designHeight) {
        section.Error(
            section.Path("hudTop"),
            fmt::format("and hudBottom ({0} and {1}) leave no room in the {2} pixels of the height; "
                        "using {3} and {4}",
                        layout.hudTop, layout.hudBottom, layout.designHeight, defaults.hudTop,
                        defaults.hudBottom));
        layout.hudTop = defaults.hudTop;
        layout.hudBottom = defaults.hudBottom;
    }
}

// Accepts a number from 0 to 3 or an exact, case-sensitive name, so "hard" is not Hard. A number
// outside the range gives nullopt at once and is not tried as a name.
std::optional<LevelDifficult> ReadDifficult(const Value& value) {
    if (const std::optional<int> number = value.AsInt()) {
        if (*number >= 0 && *number < static_cast<int>(kDifficultNames.size()))
            return kDifficultNames[static_cast<std::size_t>(*number)].second;
        return std::nullopt;
    }
    const std::string name = value.StringOr("");
    for (const auto& [known, difficult] : kDifficultNames)
        if (name == known) return difficult;
    return std::nullopt;
}

// An absent member or one that is not a list leaves the incoming table as it was. Otherwise the
// file's bands replace it, and the steps below make them ascending, free of repeated counts and
// never empty.
void ReadDifficulty(const Value& root, std::vector<GameConfig::DifficultyBand>& bands) {
    const std::string_view file = GameConfig::kGameFile;
    if (!root.HasMember("difficulty")) return;
    const std::optional<std::vector<Value>> entries = root.Member("difficulty").AsArray();
    if (!entries) {
        LogError(file, "difficulty", "must be a list of bands; it keeps the default table");
        return;
    }
    bands.clear();
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const std::string path = fmt::format("difficulty[{0}]", i);
        const Value& entry = (*entries)[i];
        // The Section is built for its checks: it logs an entry that is not an object and warns
        // about unknown members. The two values are read from the entry directly, because a band
        // has no default to keep.
        const Section band(file, path, entry, {"bottleCount", "difficult"});
        const std::optional<int> count = entry.Member("bottleCount").AsInt();
        const std::optional<LevelDifficult> difficult = ReadDifficult(entry.Member("difficult"));
        if (!count || !difficult) {
            LogError(file, path,
                     "needs a whole bottleCount and a difficult of Easy, Normal, Hard or VeryHard "
                     "(or 0 to 3); the band is dropped");
            continue;
        }
        bands.push_back({*count, *difficult});
    }
    // A label is looked up by the first band at or above the count, so the order decides.
    if (!std::is_sorted(bands.begin(), bands.end(),
                        [](const auto& a, const auto& b) { return a.bottleCount < b.bottleCount; })) {
        LogError(file, "difficulty", "is not in ascending order of bottleCount; the bands are sorted");
        // The sort is stable so that bands with equal counts stay in file order, which decides
        // which one survives below. The bands 8 Hard, 5 Easy, 8 Normal become 5 Easy, 8 Hard, 8
        // Normal, and then 8 Normal is dropped.
        std::stable_sort(bands.begin(), bands.end(),
                         [](const auto& a, const auto& b) { return a.bottleCount < b.bottleCount; });
    }
    // The index moves on only when nothing was erased. After an erase the next band slides into
    // place i and must be compared with the same predecessor, so three equal counts shrink to one.
    for (std::size_t i = 1; i < bands.size();) {
        if (bands[i].bottleCount != bands[i - 1].bottleCount) {
            ++i;
            continue;
        }
        LogError(file, "difficulty",
                 fmt::format("has a second band for {0} bottles, which no level reaches; it is "
                             "dropped",
                             bands[i].bottleCount));
        bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (bands.empty()) {
        LogError(file, "difficulty", "holds no band; every level is Normal");
        bands = {{GameConfig::kMinBottleCount, LevelDifficult::Normal}};
    }
}

// A procedural bottle count that the rules can fill and the layout can show.
void ClampBottleCount(const Section& section, const std::string& path, int& count) {
    if (count < GameConfig::kMinBottleCount) {
        section.Error(path,
                      fmt::format("is {0}, below {1} bottles, which makes a level without liquid; using {1}",
                                  count, GameConfig::kMinBottleCount));
        count = GameConfig::kMinBottleCount;
        return;
    }
    if (count <= GameConfig::kMaxBottleCount) return;
    // Past the screen, and a level of a million bottles would never finish building.
    section.Error(path, fmt::format("is {0}, more than the {1} bottles the layout fits beside the extra "
                                    "bottle; using {1}",
                                    count, GameConfig::kMaxBottleCount));
    count = GameConfig::kMaxBottleCount;
}

void ReadProcedural(const Value& root, std::vector<int>& manual, std::vector<int>& loop) {
    const Section section(GameConfig::kGameFile, "procedural", root.Member("procedural"),
                          {"bottleCountManual", "bottleCountLoop"});
    section.Read("bottleCountManual", manual);
    section.Read("bottleCountLoop", loop);
    // True for a list written as [] and also for one whose elements were all dropped by Read. The
    // manual table gets no such replacement and may stay empty.
    if (loop.empty()) {
        // Every level past the manual table is looked up in it, modulo its length.
        loop = GameConfig::DefaultBottleCountLoop();
        section.Error(section.Path("bottleCountLoop"), "is empty; using the default loop");
    }
    // Clamping comes last, so it covers whichever list ended up in use, including the default
    // loop.
    for (auto* table : {&manual, &loop}) {
        const std::string_view name = table == &manual ? "bottleCountManual" : "bottleCountLoop";
        for (std::size_t i = 0; i < table->size(); ++i)
            ClampBottleCount(section, fmt::format("{0}[{1}]", section.Path(name), i), (*table)[i]);
    }
}

// Nothing when no template is left.
std::optional<std::vector<GameConfig::LevelSource>> ReadLevelViews(const Value& root) {
    const std::string_view file = GameConfig::kGameFile;
    // A missing or malformed member falls back to the single file template, but a list with no
    // usable entry is fatal at the end. One bad entry among good ones is only dropped: ["file",
    // "abc", "procedural"] gives two templates.
    if (!root.HasMember("levelViews"))
        return std::vector<GameConfig::LevelSource>{GameConfig::LevelSource::File};
    const std::optional<std::vector<Value>> entries = root.Member("levelViews").AsArray();
    if (!entries) {
        LogError(file, "levelViews", "must be a list of \"file\" or \"procedural\"; it keeps [\"file\"]");
        return std::vector<GameConfig::LevelSource>{GameConfig::LevelSource::File};
    }
    std::vector<GameConfig::LevelSource> views;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const std::string source = (*entries)[i].StringOr("");
        if (source == "file")
            views.push_back(GameConfig::LevelSource::File);
        else if (source == "procedural")
            views.push_back(GameConfig::LevelSource::Procedural);
        else
            engine::Log::Error(kContext,
                               "{0}: levelViews[{1}] is {2}, neither \"file\" nor \"procedural\"; it is "
                               "dropped",
                               file, i, (*entries)[i].Dump());
    }
    if (views.empty()) {
        engine::Log::Error(kContext, "{0}: levelViews holds no level template; the game cannot start", file);
        return std::nullopt;
    }
    return views;
}

// Procedural levels deal colours in palette order; past its end they wrap and two colours look alike.
void WarnAboutRepeatedColours(const GameConfig& config) {
    const std::size_t colors = config.palette.size();
    for (const auto& [name, table] : {std::pair{"bottleCountManual", &config.bottleCountManual},
                                      std::pair{"bottleCountLoop", &config.bottleCountLoop}}) {
        const auto largest = std::max_element(table->begin(), table->end());
        // The end test has to come first, as an empty manual table has no largest element to read.
        // Two bottles of a level hold no colour of their own, so 14 bottles need 12 colours, and a
        // palette of exactly 12 gives no warning. The cast relies on the counts being clamped
        // already, because a negative difference would turn into a huge unsigned number.
        if (largest == table->end() || static_cast<std::size_t>(*largest - 2) <= colors) continue;
        engine::Log::Warning(kContext,
                             "{0}: procedural.{1} has levels of {2} bottles, which need {3} colours, and "
                             "{4} has {5}; colours repeat",
                             GameConfig::kGameFile, name, *largest, *largest - 2, GameConfig::kPaletteFile,
                             colors);
    }
}

std::vector<std::filesystem::path> ListLevelFiles(const std::filesystem::path& folder) {
    // Sorted by name, each name taken once: a thousand files are listed at every start.
    std::vector<std::pair<std::string, std::filesystem::path>> named;
    std::error_code error;
    // A folder that is missing or cannot be opened gives an empty list and no exception. The
    // increment resets the error code, so a failed is_regular_file query leaves out that one entry
    // without ending the scan.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.starts_with("level-") && name.ends_with(".json") && it->is_regular_file(error))
            named.emplace_back(std::move(name), it->path());
    }
    // The order is by characters, not by number: level-10.json comes before level-2.json unless
    // the numbers are padded with zeros. Directory iteration has no specified order, so without
    // the sort the level sequence could differ between machines.
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::filesystem::path> files;
    files.reserve(named.size());
    for (auto& [name, path] : named)
        files.push_back(std::move(path));
    return files;
}

} // namespace

// Each count is the upper end of its band: 5 bottles are Easy, 6 to 8 Normal, 9 to 11 Hard.
// ReadDifficulty returns before sorting when it keeps the existing table, so these rows have to be
// ascending and distinct as written.
std::vector<GameConfig::DifficultyBand> GameConfig::DefaultDifficulty() {
    return {{5, LevelDifficult::Easy},
            {8, LevelDifficult::Normal},
            {11, LevelDifficult::Hard},
            {14, LevelDifficult::VeryHard}};
}

std::vector<int> GameConfig::DefaultBottleCountManual() {
    return {3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9};
}

// Must not be empty: ReadProcedural puts this list in place of an empty loop and does not test it
// again.
std::vector<int> GameConfig::DefaultBottleCountLoop() {
    return {9, 10, 11, 12, 10, 13, 11, 14, 12, 14};
}

std::optional<GameConfig> GameConfig::Parse(std::string_view gameText, std::string_view paletteText) {
    const std::optional<Value> gameRoot = engine::json::Parse(gameText, kGameFile);
    const std::optional<Value> paletteRoot = engine::json::Parse(paletteText, kPaletteFile);
    // The pairs hold pointers to the optionals, so the parsed documents are not copied. Past this
    // loop both roots are known to be objects, and the readers below dereference them without
    // another test.
    for (const auto& [root, file] :
         {std::pair{&gameRoot, kGameFile}, std::pair{&paletteRoot, kPaletteFile}}) {
        if (!*root || !(*root)->IsObject()) {
            engine::Log::Error(kContext, "{0} must hold one JSON object; the game cannot start", file);
            return std::nullopt;
        }
    }

    GameConfig config;
    // The two readers that can fail run first, so a config that has to be rejected is not filled
    // in any further. The remaining readers return nothing and always leave Parse able to finish.
    std::optional<std::vector<PaletteColor>> palette = ReadPalette(*paletteRoot);
    if (!palette) return std::nullopt;
    config.palette = std::move(*palette);
    std::optional<std::vector<LevelSource>> views = ReadLevelViews(*gameRoot);
    if (!views) return std::nullopt;
    config.levelViews = std::move(*views);

    ReadBottle(*gameRoot, config.bottle);
    ReadBoard(*gameRoot, config.board);
    ReadSavedKeys(*gameRoot, config.savedKeys);
    ReadLayout(*gameRoot, config.layout);
    ReadDifficulty(*gameRoot, config.difficulty);
    ReadProcedural(*gameRoot, config.bottleCountManual, config.bottleCountLoop);
    // Looks at the tables even if no template is procedural, since Load may still turn file
    // templates into procedural ones after Parse returns.
    WarnAboutRepeatedColours(config);
    config.gameFile = *gameRoot;
    return config;
}

std::optional<GameConfig> GameConfig::Load(const std::filesystem::path& assetsDirectory) {
    const std::optional<std::string> game = engine::ReadFile(assetsDirectory / kGameFile);
    const std::optional<std::string> palette = engine::ReadFile(assetsDirectory / kPaletteFile);
    // Both reads are tried before either result is judged, but only the first failure is logged,
    // with the game file checked before the palette.
    for (const auto& [text, file] : {std::pair{&game, kGameFile}, std::pair{&palette, kPaletteFile}}) {
        if (!*text) {
            engine::Log::Error(kContext, "Cannot read {0}; the game cannot start",
                               (assetsDirectory / file).string());
            return std::nullopt;
        }
    }
    std::optional<GameConfig> config = Parse(*game, *palette);
    if (!config) return std::nullopt;

    const std::filesystem::path folder = assetsDirectory / kLevelFolder;
    // The files are listed whether or not a template needs them; only the check that follows
    // depends on the templates.
    config->levelFiles = ListLevelFiles(folder);
    const bool needsFiles = std::find(config->levelViews.begin(), config->levelViews.end(),
                                      LevelSource::File) != config->levelViews.end();
    if (needsFiles && config->levelFiles.empty()) {
        // A level index is taken modulo the number of files.
        engine::Log::Error(kContext,
                           "{0}: levelViews has a \"file\" template and {1} holds no level-*.json; "
                           "those levels are procedural",
                           kGameFile, folder.string());
        // Replacing in place keeps the number and order of the templates: ["file", "procedural"]
        // becomes two procedural entries, not one.
        std::replace(config->levelViews.begin(), config->levelViews.end(), LevelSource::File,
                     LevelSource::Procedural);
    }
    return config;
}

} // namespace decant
