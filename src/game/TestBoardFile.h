#pragma once
// The authored data of the test board the program opens until level files and screens exist: the
// palette (assets/palette.json) and the bottle tuning, board switches, row layout and layouts
// (assets/levels/test_board.json). Read once at start; a file that cannot be used is logged and
// gives nothing.
//
//   palette.json:    {"colors": [{"name": "Red", "color": "#E8505B"}, ...]}
//   test_board.json: {"bottle": {"fullWeight": 100, "fullPercent": 0.8, "heightPickup": ..., "heightDrop":
//   ...,
//                                "moveSpeed": ..., "rotateSpeed": ..., "transferSpeed": ..., "startAngle":
//                                ...},
//                     "board": {"ruleMustSameColor": true, "effectCompleteLevelTime": 1.5,
//                               "allowFastTransfer": true, "onlyOneBottlePickup": false,
//                               "defaultCanAddBottle": true, "showHelp": false},
//                     "layout": {"perRow": 4, "spacingX": 2.4, "spacingY": 5.4, "centerY": -0.6},
//                     "boards": [[["Red", "Blue", "Red", "Green"], [], ...], ...]}
// Each board is a list of bottles; each bottle lists its quarters bottom first, by colour name or
// by palette number (1 for the first colour; 0 is an empty slot and is skipped). A missing tuning
// member keeps its default below.

#include "engine/core/Math.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace decant {

struct TestBoardFile {
    struct PaletteColor {
        std::string name;
        engine::Color color;
    };
    struct BottleTuning {
        int fullWeight = 100;
        float fullPercent = 0.8f;
        float heightPickup = 0.6f;
        float heightDrop = 2.6f;
        float moveSpeed = 14.0f;
        float rotateSpeed = 90.0f;
        float transferSpeed = 2.5f;
        float startAngle = 0.0f;
    };
    struct BoardTuning {
        bool ruleMustSameColor = true;
        float effectCompleteLevelTime = 1.5f;
        bool allowFastTransfer = true;
        bool onlyOneBottlePickup = false;
        bool defaultCanAddBottle = true;
        bool showHelp = false;
    };
    struct RowLayout {
        int perRow = 4;
        float spacingX = 2.4f;
        float spacingY = 5.4f;
        float centerY = -0.6f;
    };
    // Palette indices of one bottle's quarters, bottom first.
    using Bottle = std::vector<int>;
    using Board = std::vector<Bottle>;

    std::vector<PaletteColor> palette;
    BottleTuning bottle;
    BoardTuning board;
    RowLayout layout;
    std::vector<Board> boards;

    static std::optional<TestBoardFile> Parse(std::string_view paletteText, std::string_view boardText);
    static std::optional<TestBoardFile> Load(const std::filesystem::path& assetsDirectory);

    static constexpr std::string_view kPaletteFile = "palette.json";
    static constexpr std::string_view kBoardFile = "levels/test_board.json";
};

} // namespace decant
