#pragma once
// The interface's pictures, drawn in code into one atlas so that the whole HUD can batch into one
// draw: white masks (tinted by their images) for the icons, a rounded panel for 9-slice frames, a
// disc for round buttons, and a pill with its knob for switches. Each piece sits in its own square
// cell with a margin, anti-aliased by the distance of each pixel centre to the shape's edge, so a
// tinted icon stays crisp at the sizes the HUD uses (half to one cell).

#include "engine/image/Image.h"
#include "engine/render/Rect.h"

#include <array>
#include <string_view>

namespace decant {

enum class InterfacePiece {
    Undo,
    Restart,
    Shuffle,
    AddBottle,
    AnyColour,
    Settings,
    Skip,
    Previous,
    Sound,
    SoundOff,
    Music,
    MusicOff,
    Vibration,
    Rate,
    Share,
    Close,
    Globe,
    Check,
    Panel, // rounded rectangle; 9-slice with InterfaceAtlas::panelBorder on every side
    Round, // a full disc
    Pill,  // a switch's track: a rounded bar as wide as its cell, half as tall
    Knob,  // a switch's knob: a disc with a soft rim
    Count,
};

inline constexpr int kInterfacePieceCount = static_cast<int>(InterfacePiece::Count);

// "undo", "panel": the names the authored HUD refers to pieces by.
std::string_view InterfacePieceName(InterfacePiece piece);

struct InterfaceAtlas {
    engine::Image image;
    int cellSize = 0;
    // Pixels of the panel's corners that a 9-slice keeps unstretched.
    int panelBorder = 0;
    // Pixels in from each side of the panel's cell beyond which its edges, between the corners, are
    // plain opaque white, as its centre is.
    int panelPlainFrom = 0;
    // Each piece's rectangle in the atlas, in pixels (bottom-left origin, as the image's rows).
    std::array<engine::PixelRect, kInterfacePieceCount> cells{};

    engine::PixelRect Cell(InterfacePiece piece) const { return cells[static_cast<std::size_t>(piece)]; }
};

class InterfaceArt {
public:
    static constexpr int kDefaultCellSize = 128;
    // cellSize in pixels (at least 16): every piece is drawn in a cell of that size.
    static InterfaceAtlas Atlas(int cellSize = kDefaultCellSize);
    // The same atlas around a picture drawn before (kept between runs): only its layout is worked
    // out. A picture of another size than the atlas's is drawn again.
    static InterfaceAtlas Atlas(engine::Image drawn, int cellSize = kDefaultCellSize);
};

} // namespace decant
