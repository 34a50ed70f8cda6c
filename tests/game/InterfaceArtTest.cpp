// The interface atlas: every piece has ink of its own inside its cell and none outside it (so no
// image bleeds into its neighbour), and the panel is a true 9-slice: its centre is solid and its
// edges are the same along their length, so stretching the middle changes nothing but its size; what
// the interface draws plain (the centre, and the edges from panelPlainFrom in) is plain opaque white.

#include "game/InterfaceArt.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using decant::InterfaceArt;
using decant::InterfaceAtlas;
using decant::InterfacePiece;

bool Inside(const engine::PixelRect& rect, int x, int y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

TEST(InterfaceArt, EveryPieceKeepsItsInkInsideItsOwnCell) {
    const InterfaceAtlas atlas = InterfaceArt::Atlas(64);
    std::set<std::string> names;
    for (int index = 0; index < decant::kInterfacePieceCount; ++index) {
        const auto piece = static_cast<InterfacePiece>(index);
        const engine::PixelRect cell = atlas.Cell(piece);
        names.insert(std::string(decant::InterfacePieceName(piece)));
        int ink = 0;
        for (int y = cell.y; y < cell.y + cell.height; ++y)
            for (int x = cell.x; x < cell.x + cell.width; ++x)
                ink += atlas.image.GetPixel(x, y).a > 128 ? 1 : 0;
        EXPECT_GT(ink, cell.width * cell.height / 20) << decant::InterfacePieceName(piece);
        // Nothing touches the cell's outermost pixels, so filtering never pulls in a neighbour.
        for (int x = cell.x; x < cell.x + cell.width; ++x) {
            EXPECT_EQ(atlas.image.GetPixel(x, cell.y).a, 0) << decant::InterfacePieceName(piece);
            EXPECT_EQ(atlas.image.GetPixel(x, cell.y + cell.height - 1).a, 0)
                << decant::InterfacePieceName(piece);
        }
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(decant::kInterfacePieceCount))
        << "names must be distinct";
    // Pixels outside every cell are empty.
    for (int y = 0; y < atlas.image.Height(); ++y)
        for (int x = 0; x < atlas.image.Width(); ++x) {
            bool inCell = false;
            for (const engine::PixelRect& cell : atlas.cells)
                inCell = inCell || Inside(cell, x, y);
            if (!inCell) {
                ASSERT_EQ(atlas.image.GetPixel(x, y).a, 0) << x << "," << y;
            }
        }
}

TEST(InterfaceArt, ThePanelStretchesOnlyBetweenItsBorders) {
    for (const int cellSize : {64, 128}) {
        const InterfaceAtlas atlas = InterfaceArt::Atlas(cellSize);
        const engine::PixelRect cell = atlas.Cell(InterfacePiece::Panel);
        const int border = atlas.panelBorder;
        ASSERT_LT(2 * border, cell.width);
        const int firstMiddle = cell.x + border;
        const int lastMiddle = cell.x + cell.width - border - 1;
        for (int y = cell.y; y < cell.y + cell.height; ++y) {
            const auto reference = atlas.image.GetPixel(firstMiddle, y).a;
            for (int x = firstMiddle; x <= lastMiddle; ++x)
                ASSERT_EQ(atlas.image.GetPixel(x, y).a, reference)
                    << "size " << cellSize << " at " << x << "," << y;
        }
        for (int y = cell.y + border; y < cell.y + cell.height - border; ++y)
            for (int x = firstMiddle; x <= lastMiddle; ++x)
                ASSERT_EQ(atlas.image.GetPixel(x, y).a, 255) << "size " << cellSize;
    }
}

TEST(InterfaceArt, ThePanelIsPlainWhiteWhereItIsDrawnWithoutItsTexture) {
    for (const int cellSize : {64, 128}) {
        const InterfaceAtlas atlas = InterfaceArt::Atlas(cellSize);
        const engine::PixelRect cell = atlas.Cell(InterfacePiece::Panel);
        const int border = atlas.panelBorder;
        const int plain = atlas.panelPlainFrom;
        ASSERT_GT(plain, 0);
        ASSERT_LT(plain, border);
        // The centre, with the side strips from `plain` in, and the bottom and top strips likewise.
        const auto isPlain = [&](int x, int y) {
            const int dx = std::min(x - cell.x, cell.x + cell.width - 1 - x);
            const int dy = std::min(y - cell.y, cell.y + cell.height - 1 - y);
            return (dx >= plain && dy >= border) || (dx >= border && dy >= plain);
        };
        int plainPixels = 0;
        for (int y = cell.y; y < cell.y + cell.height; ++y) {
            for (int x = cell.x; x < cell.x + cell.width; ++x) {
                if (!isPlain(x, y)) continue;
                ++plainPixels;
                ASSERT_EQ(atlas.image.GetPixel(x, y), (engine::Color32{255, 255, 255, 255}))
                    << "size " << cellSize << " at " << x - cell.x << "," << y - cell.y;
            }
        }
        EXPECT_GT(plainPixels, (cell.width - 2 * border) * (cell.height - 2 * border));
    }
}

} // namespace
