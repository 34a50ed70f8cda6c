#pragma once
// The game's pictures, drawn in code from the bottle's outline and a few shape rules, anti-aliased
// by each pixel's exact distance to the shape's edge (coverage of a one-pixel ramp). All are straight
// alpha RGBA with rows bottom first; a picture of the bottle is size x pixelsPerUnit pixels with the
// bottle's origin at its centre, so a centred sprite at that pixels-per-unit lines up with the
// outline's local units. The body and the border read one distance field of the outline, measured
// once by GlassPictures (or given, to compare ways of measuring it).
//
// - Body: white, alpha = the inside of the outline. The liquid shader reads the alpha as the mask of
//   where liquid may be drawn.
// - Border: the glass around the inside (wall, lip at the mouth, highlights and a faint tint of the
//   inside), drawn one order above the body; coloured, so its renderer is left untinted.
// - Lid: a cork for the mouth, centred on the shape's lid point; coloured.
// - Background: a soft vertical gradient with a glow, faint glints and a vignette, for the whole
//   design screen. The game draws it as a coarse mesh coloured at its corners (BackgroundMesh): a
//   software rasteriser fills per-vertex colour for a fraction of what a stretched picture costs. The
//   picture (Background) is the same colours at every pixel, the look the mesh is held to.
// - Spark and Star: white particle pictures (tinted by the particle colour), square.
// - Dot: a white disc (tinted by its renderer), square.

#include "engine/core/Math.h"
#include "engine/image/Image.h"
#include "game/OutlineDistanceField.h"
#include "presentation/TightMesh.h"

#include <memory>
#include <vector>

namespace engine {
class Mesh;
}

namespace decant {

struct BottleShape;

class BottleArt {
public:
    struct Glass {
        engine::Image body;
        engine::Image border;
    };
    // The body and the border from one measure of the outline.
    static Glass GlassPictures(const BottleShape& shape, float pixelsPerUnit);
    static engine::Image Body(const BottleShape& shape, float pixelsPerUnit);
    static engine::Image Border(const BottleShape& shape, float pixelsPerUnit);
    static engine::Image Body(const OutlineDistanceField& field, float pixelsPerUnit);
    static engine::Image Border(const BottleShape& shape, const OutlineDistanceField& field,
                                float pixelsPerUnit);
    // The pixel centres of a bottle picture of that size, and the field the body and border read:
    // exact within FieldBand of the outline, which is as far as either picture looks.
    static PixelCentres Centres(engine::Vec2 size, float pixelsPerUnit);
    static float FieldBand(const BottleShape& shape, float pixelsPerUnit);
    static OutlineDistanceField Field(const BottleShape& shape, float pixelsPerUnit);
    static engine::Image Lid(const BottleShape& shape, float pixelsPerUnit);
    // The lid picture's size in world units (its renderer's sprite is that at pixelsPerUnit).
    static engine::Vec2 LidSize(const BottleShape& shape);
    // The background's colour at (u, v) across the screen (0..1 each, v up) of height / width `aspect`.
    static engine::Color BackgroundColour(float u, float v, float aspect);
    // Its picture: those colours at each pixel's centre, with half a step of noise against banding.
    static engine::Image Background(int width, int height);
    // Its mesh: a grid of columns x rows cells filling a rectangle of `size` centred on the origin,
    // opaque, each corner coloured as BackgroundColour there. The default grid keeps the largest
    // channel within about three steps of the picture at the design size (the glints, a 2% mix at
    // most, are what a coarser grid smears first); each triangle has a setup cost of its own.
    static constexpr int kBackgroundColumns = 8;
    static constexpr int kBackgroundRows = 12;
    static std::shared_ptr<engine::Mesh> BackgroundMesh(engine::Vec2 size, int columns = kBackgroundColumns,
                                                        int rows = kBackgroundRows);
    static engine::Image Spark(int size);
    // A white disc filling the square, for small markers (the difficulty pips).
    static engine::Image Dot(int size);
    static engine::Image Star(int size);

    // Where each bottle picture can be other than transparent, in its local units (before the
    // texture's filtering between texels): the game draws each as a mesh of no more than this.
    static RowProfile BodyReach(const BottleShape& shape, float pixelsPerUnit);
    static RowProfile BorderReach(const BottleShape& shape, float pixelsPerUnit);
    static RowProfile LidReach(const BottleShape& shape, float pixelsPerUnit);

    // Signed distance from a point to the outline, negative inside (the outline is closed).
    static float SignedDistance(const std::vector<engine::Vec2>& outline, engine::Vec2 point);
};

} // namespace decant
