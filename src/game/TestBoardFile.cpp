/*
 * Turns the palette text and the board text into one TestBoardFile, or into nothing when either
 * cannot be used. Load reads the two files and hands their text to Parse, which does the rest and
 * can also be called directly on text. The palette is read before the boards, because each quarter
 * is stored as an index into it. Tuning members are lenient and fall back to the defaults in the
 * struct, while one bad palette entry or unknown colour rejects the whole result, so a caller
 * never gets a partly filled board set.
 */
#include "game/TestBoardFile.h"

#include "engine/core/Log.h"
#include "engine/platform/FileIO.h"
#include "engine/platform/Json.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace decant {
namespace {

constexpr const char* kContext = "TestBoard";

// "#RRGGBB" or "#RRGGBBAA".
std::optional<engine::Color> ParseHexColor(const std::string& text) {
    // An entry with no colour arrives here as an empty string and fails on its length.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return std::nullopt;
    // strtol stops quietly at the first character it cannot read, so bad digits have to be refused
    // before the conversion. The cast is needed because isxdigit is undefined for negative char
    // values.
    if (!std::all_of(text.begin() + 1, text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    // Takes the position of the first of two digits: in "#E8505B", channel(1) reads "E8", which is
    // 232, and gives about 0.91.
    const auto channel = [&text](std::size_t at) {
        return static_cast<float>(std::strtol(text.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    return engine::Color{channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
}

// The target is also the fallback: its current value is passed as the default, so it must be
// initialised before the call.
void ReadFloat(const engine::json::Value& object, std::string_view name, float& into) {
    into = static_cast<float>(object.Member(name).NumberOr(into));
}
void ReadInt(const engine::json::Value& object, std::string_view name, int& into) {
    into = object.Member(name).IntOr(into);
}
void ReadBool(const engine::json::Value& object, std::string_view name, bool& into) {
    into = object.Member(name).BoolOr(into);
}

std::optional<std::vector<TestBoardFile::PaletteColor>> ReadPalette(const engine::json::Value& root) {
    std::vector<TestBoardFile::PaletteColor> palette;
    for (const engine::json::Value& entry : root.Member("colors").Children()) {
        const std::string name = entry.Member("name").StringOr("");
        const std::optional<engine::Color> color = ParseHexColor(entry.Member("color").StringOr(""));
        if (name.empty() || !color) {
            // Earlier entries have all been added by now, so the size is the zero-based position
            // of the bad one.
            engine::Log::Warning(kContext, "Palette entry {0} needs a name and a colour like #RRGGBB",
                                 palette.size());
            return std::nullopt;
        }
        palette.push_back({name, *color});
    }
    if (palette.empty()) {
        engine::Log::Warning(kContext, "The palette has no colours");
        return std::nullopt;
    }
    return palette;
}

// The palette index of one quarter: a colour name or a palette number; -1 for an empty slot, nothing
// for a colour the palette does not have.
std::optional<int> ReadSlot(const engine::json::Value& slot,
                            const std::vector<TestBoardFile::PaletteColor>& palette) {
    // Palette numbers count from 1 and stored indices from 0: with three colours, 3 gives index 2,
    // while 4 or -1 gives nothing.
    if (const std::optional<int> number = slot.AsInt()) {
        if (*number == 0)
            return -1;
        if (*number >= 1 && *number <= static_cast<int>(palette.size()))
            return *number - 1;
        return std::nullopt;
    }
    // A slot without a usable name becomes an empty string, which matches nothing because
    // ReadPalette refuses empty names.
    const std::string name = slot.StringOr("");
    // The match is exact, including case, and the first of two equal names wins.
    const auto it =
        std::find_if(palette.begin(), palette.end(), [&name](const auto& c) { return c.name == name; });
    if (it == palette.end())
        return std::nullopt;
    return static_cast<int>(it - palette.begin());
}

std::optional<std::vector<TestBoardFile::Board>>
ReadBoards(const engine::json::Value& root, const std::vector<TestBoardFile::PaletteColor>& palette) {
    std::vector<TestBoardFile::Board> boards;
    for (const engine::json::Value& boardValue : root.Member("boards").Children()) {
        TestBoardFile::Board board;
        for (const engine::json::Value& bottleValue : boardValue.Children()) {
            TestBoardFile::Bottle bottle;
            for (const engine::json::Value& slot : bottleValue.Children()) {
                const std::optional<int> index = ReadSlot(slot, palette);
                // Tests whether there is a result, not its value: -1 is a valid answer here.
                if (!index) {
                    engine::Log::Warning(kContext, "Board {0}, bottle {1}: no colour {2} in the palette",
                                         boards.size(), board.size(), slot.Dump());
                    return std::nullopt;
                }
                // Empty slots leave no gap: with Red and Blue as the palette, ["Red", 0, "Blue"]
                // is stored as 0, 1.
                if (*index >= 0)
                    bottle.push_back(*index);
            }
            // A bottle without quarters is still added, since an empty bottle is part of the
            // layout.
            board.push_back(std::move(bottle));
        }
        boards.push_back(std::move(board));
    }
    if (boards.empty()) {
        engine::Log::Warning(kContext, "The test board file has no boards");
        return std::nullopt;
    }
    return boards;
}

} // namespace

std::optional<TestBoardFile> TestBoardFile::Parse(std::string_view paletteText, std::string_view boardText) {
    // Both texts are parsed before either result is tested, so a failure in the first does not
    // keep the second from being parsed.
    const std::optional<engine::json::Value> paletteRoot = engine::json::Parse(paletteText, kPaletteFile);
    const std::optional<engine::json::Value> boardRoot = engine::json::Parse(boardText, kBoardFile);
    if (!paletteRoot || !boardRoot)
        return std::nullopt;

    TestBoardFile file;
    std::optional<std::vector<PaletteColor>> palette = ReadPalette(*paletteRoot);
    if (!palette)
        return std::nullopt;
    file.palette = std::move(*palette);

    const engine::json::Value bottle = boardRoot->Member("bottle");
    ReadInt(bottle, "fullWeight", file.bottle.fullWeight);
    ReadFloat(bottle, "fullPercent", file.bottle.fullPercent);
    ReadFloat(bottle, "heightPickup", file.bottle.heightPickup);
    ReadFloat(bottle, "heightDrop", file.bottle.heightDrop);
    ReadFloat(bottle, "moveSpeed", file.bottle.moveSpeed);
    ReadFloat(bottle, "rotateSpeed", file.bottle.rotateSpeed);
    ReadFloat(bottle, "transferSpeed", file.bottle.transferSpeed);
    ReadFloat(bottle, "startAngle", file.bottle.startAngle);

    const engine::json::Value board = boardRoot->Member("board");
    ReadBool(board, "ruleMustSameColor", file.board.ruleMustSameColor);
    ReadFloat(board, "effectCompleteLevelTime", file.board.effectCompleteLevelTime);
    ReadBool(board, "allowFastTransfer", file.board.allowFastTransfer);
    ReadBool(board, "onlyOneBottlePickup", file.board.onlyOneBottlePickup);
    ReadBool(board, "defaultCanAddBottle", file.board.defaultCanAddBottle);
    ReadBool(board, "showHelp", file.board.showHelp);

    const engine::json::Value layout = boardRoot->Member("layout");
    ReadInt(layout, "perRow", file.layout.perRow);
    ReadFloat(layout, "spacingX", file.layout.spacingX);
    ReadFloat(layout, "spacingY", file.layout.spacingY);
    ReadFloat(layout, "centerY", file.layout.centerY);
    // Zero or a negative number from the file becomes 1, so users of the layout can rely on at
    // least one bottle per row.
    file.layout.perRow = std::max(1, file.layout.perRow);

    std::optional<std::vector<Board>> boards = ReadBoards(*boardRoot, file.palette);
    if (!boards)
        return std::nullopt;
    file.boards = std::move(*boards);
    return file;
}

std::optional<TestBoardFile> TestBoardFile::Load(const std::filesystem::path& assetsDirectory) {
    const std::optional<std::string> palette = engine::ReadFile(assetsDirectory / kPaletteFile);
    const std::optional<std::string> board = engine::ReadFile(assetsDirectory / kBoardFile);
    if (!palette || !board) {
        // Names both files whichever one failed, since neither is of use alone.
        engine::Log::Warning(kContext, "Cannot read {0} and {1} in {2}", kPaletteFile, kBoardFile,
                             assetsDirectory.string());
        return std::nullopt;
    }
    return Parse(*palette, *board);
}

} // namespace decant
