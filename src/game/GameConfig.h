#pragma once
// The authored tuning of the shared assets that levels need, read once at start from game.json and
// palette.json into plain values and checked once. A value that would hang the game or divide by
// zero is logged as an error naming the file and the member and replaced by the nearest safe value;
// data that cannot be repaired (an unreadable file, no palette, no level template) refuses the load.
// A missing member keeps its default below; a member of the wrong kind is logged and keeps it too;
// an unknown member inside a section is logged as a warning (a typo would otherwise pass unseen).
// Top-level sections other than the ones below belong to other assets and are left alone.
//
//   game.json:
//     {"bottle": {"fullWeight": 100, "fullPercent": 0.8, "heightPickup": 0.6, "heightDrop": 2.8,
//                 "moveSpeed": 16.0, "rotateSpeed": 90.0, "transferSpeed": 2.5, "startAngle": 0.0},
//      "board": {"ruleMustSameColor": true, "effectCompleteLevelTime": 1.5, "allowFastTransfer": true,
//                "onlyOneBottlePickup": false, "defaultCanAddBottle": true, "showHelp": false},
//      "savedKeys": {"levelIndex": "LevelIndex", "enableDiffColor": "EnableDiffColor",
//                    "canAddBottle": "CanAddBottle", "showHelp": "ShowHelp"},
//      "layout": {"designWidth": 1080, "designHeight": 1920, "pixelsPerUnit": 100,
//                 "space": {"x": 1.7, "y": 4.75}, "position": {"x": 0.0, "y": -1.28}, "scale": 0.85,
//                 "hudTop": 210, "hudBottom": 240},
//      "difficulty": [{"bottleCount": 5, "difficult": "Easy"}, ...],
//      "procedural": {"bottleCountManual": [3, 4, ...], "bottleCountLoop": [9, 10, ...]},
//      "levelViews": ["file"]}
//   palette.json: {"colors": [{"name": "Yellow", "color": "#FEED04"}, ...]}
//
// A band's difficult is Easy, Normal, Hard or VeryHard (or 0 to 3). A "file" template plays the
// level files (level index i plays levelFiles[i]); a "procedural" one deals its bottles from the
// two tables.
//
// Checks and what they give: bottle.fullWeight below 4 or not a multiple of 4 is raised to the next
// multiple of 4 (at most kMaxFullWeight); bottle.fullPercent outside (0, 1], or so small that the
// capacity fullWeight / fullPercent would not fit an int, becomes 1; a speed of 0 or below, or a
// design size, pixelsPerUnit or layout scale of 0 or below, keeps its default, and so does a hud band below 0
// or one that leaves no room between the two; a bottle count below 3 in either procedural table is raised to
// 3, one above kMaxBottleCount lowered to it; an empty bottleCountLoop gets the default loop; an empty
// difficulty table gets one Normal band; bands out of ascending order are sorted and a second band for the
// same count is dropped; an empty saved key keeps its default and keys that collide all go back to their
// defaults. A list element, band or template that cannot be read is dropped. An empty or malformed palette
// and a levelViews left empty refuse the load. A "file" template with no level files on disk (Load only)
// plays procedural levels instead. Procedural tables that need more colours than the palette has are a
// warning: colours then repeat.

#include "core/LevelDifficult.h"
#include "engine/core/Math.h"
#include "engine/platform/Json.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace decant {

struct GameConfig {
    struct PaletteColor {
        std::string name;
        engine::Color color;
        bool operator==(const PaletteColor&) const = default;
    };
    // BottleConfig's authored fields.
    struct BottleTuning {
        int fullWeight = 100;
        float fullPercent = 0.8f;
        float heightPickup = 0.6f;
        float heightDrop = 2.8f;
        float moveSpeed = 16.0f;
        float rotateSpeed = 90.0f;
        float transferSpeed = 2.5f;
        float startAngle = 0.0f;
        bool operator==(const BottleTuning&) const = default;
    };
    // LevelConfig's rule switch and the board's authored switches.
    struct BoardTuning {
        bool ruleMustSameColor = true;
        float effectCompleteLevelTime = 1.5f;
        bool allowFastTransfer = true;
        bool onlyOneBottlePickup = false;
        bool defaultCanAddBottle = true;
        bool showHelp = false;
        bool operator==(const BoardTuning&) const = default;
    };
    // Keys of the saved values in the save file.
    struct SavedKeys {
        std::string levelIndex = "LevelIndex";
        std::string enableDiffColor = "EnableDiffColor";
        std::string canAddBottle = "CanAddBottle";
        std::string showHelp = "ShowHelp";
        bool operator==(const SavedKeys&) const = default;
    };
    // The design screen (portrait, in pixels), the pixels per world unit, the distance between
    // neighbouring bottles in a row (x) and between rows (y), and where the rows are centred, all in
    // world units.
    struct Layout {
        float designWidth = 1080.0f;
        float designHeight = 1920.0f;
        float pixelsPerUnit = 100.0f;
        engine::Vec2 space{1.7f, 4.75f};
        // Below the middle: a pour reaches much higher above the bottle it pours into than any bottle
        // reaches below its rest, so the rows sit low enough for the band above.
        engine::Vec2 position{0.0f, -1.28f};
        // The size of the bottles and their spacing (the rows' object is scaled by it), so that three
        // rows and the highest pour fit between the bands below.
        float scale = 0.85f;
        // Bands along the top and the bottom edge of the reference area, in its pixels, that the
        // interface keeps (the level and difficulty bar above, the button bar below): no bottle
        // enters them at rest, lifted or while it pours.
        float hudTop = 210.0f;
        float hudBottom = 240.0f;
        bool operator==(const Layout&) const = default;
    };
    // The largest bottle count that gets this label.
    struct DifficultyBand {
        int bottleCount = 0;
        LevelDifficult difficult = LevelDifficult::Easy;
        bool operator==(const DifficultyBand&) const = default;
    };
    // Where a level template takes its bottles from.
    enum class LevelSource { File, Procedural };

    std::vector<PaletteColor> palette; // levels use colours in this order
    BottleTuning bottle;
    BoardTuning board;
    SavedKeys savedKeys;
    Layout layout;
    std::vector<DifficultyBand> difficulty = DefaultDifficulty(); // ascending bottle counts
    std::vector<int> bottleCountManual = DefaultBottleCountManual();
    std::vector<int> bottleCountLoop = DefaultBottleCountLoop();
    // Level templates by level index; the last serves every later index.
    std::vector<LevelSource> levelViews{LevelSource::File};
    // The level files, level index order (file names sorted); filled by Load only.
    std::vector<std::filesystem::path> levelFiles;
    // game.json as parsed, for the readers of its other sections (the sound's), so that a start
    // parses it once.
    engine::json::Value gameFile;

    // Reads and checks both texts; nothing when the load is refused (the reason is logged).
    static std::optional<GameConfig> Parse(std::string_view gameText, std::string_view paletteText);
    // Reads kGameFile and kPaletteFile in `assetsDirectory` and lists kLevelFolder/level-*.json.
    static std::optional<GameConfig> Load(const std::filesystem::path& assetsDirectory);

    static std::vector<DifficultyBand> DefaultDifficulty();
    static std::vector<int> DefaultBottleCountManual();
    static std::vector<int> DefaultBottleCountLoop();

    static constexpr std::string_view kGameFile = "game.json";
    static constexpr std::string_view kPaletteFile = "palette.json";
    static constexpr std::string_view kLevelFolder = "levels";
    // Fewer bottles make a level without liquid.
    static constexpr int kMinBottleCount = 3;
    // The layout's three rows of six, less a place for the extra bottle: more would leave the screen.
    static constexpr int kMaxBottleCount = 17;
    // Keeps the whole capacity, fullWeight / fullPercent, far inside an int.
    static constexpr int kMaxFullWeight = 1'000'000;
};

} // namespace decant
