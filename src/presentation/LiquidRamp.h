#pragma once
// The liquid of one bottle as its shader sees it: a 1 x 128 colour ramp (texel 0 at the bottom, point
// filtering) and the block of shader values "_ColorTex", "_MinY", "_MaxY", "_FillPercent",
// "_WavePercent" and "_Rand100", with "_ColorTexTexels" (the ramp's texel count, given beside the ramp so
// the shader need not ask the texture for it, 0 once the ramp is dropped). Drawn from plain numbers (the
// layers, the bottle's turn and its tilt table), so it needs no scene and knows nothing of the rules. Main
// thread only.
//
// Rules callers rely on:
// - The ramp holds no renderer: after changing a value the owner hands Properties() to its renderer
//   (which keeps a copy). Texels reach the screen through the texture, which the block shares.
// - A layer's drawn top sits halfway between the tilt table's height and its upright fraction.
// - Texel i takes the colour of the first layer whose top is at or above i / 128 (the last layer's
//   when none is). The liquid's top is the first texel with alpha below 6, at i / 127 of the height
//   range, or the range's top when every texel is coloured.
// - After Clean() the ramp is gone for good: no texture is made again and no texel is drawn.

#include "engine/core/Math.h"
#include "engine/render/PropertyBlock.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Random;
class Texture2D;
} // namespace engine

namespace decant {

class BottleAreaCalculationData;

class LiquidRamp {
public:
    // Texels of the ramp, bottom first.
    static constexpr int kTextureDataLength = 128;

    // The liquid shader's property ids, made once for the class.
    static const int ColorTex;
    static const int ShaderFillPercentNameID;
    static const int MinYNameID;
    static const int MaxYNameID;
    static const int WavePercentNameID;
    static const int Rand100NameID;
    static const int ColorTexTexels;

    // One layer as drawn: its colour (transparent for the empty room above the liquid) and weight.
    struct Layer {
        engine::Color32 color;
        int weight = 0;
    };

    // What the ramp is drawn from.
    struct Contents {
        std::vector<Layer> layers; // bottom first
        int liquidWeight = 0;      // the coloured layers' weight
        int capacity = 0;          // the whole bottle's weight
    };

    // One layer's colour and the height fraction of its top boundary in the height range.
    struct PercentHeight {
        engine::Color32 color;
        float percent = 0.0f;
    };

    // --- The ramp and the block ----------------------------------------------------------------
    // The ramp texture, made on first use as "<ownerName>.Ramp"; nullptr after Clean().
    std::shared_ptr<engine::Texture2D> Texture(const std::string& ownerName);
    // The block starts again from `current` (the renderer's own values) and gains the ramp.
    void SetupBlock(engine::PropertyBlock current, const std::string& ownerName);
    // "_Rand100" := uniform in [0, 10], the shader's per-bottle seed.
    void SetupRandom(engine::Random& random);
    // Drops the ramp, from the block too, and draws nothing more. True when the block changed and
    // must reach the renderer again.
    bool Clean();
    bool Cleaned() const { return _cleaned; }
    // What the renderer should be given.
    const engine::PropertyBlock& Properties() const { return _block; }

    // --- Values --------------------------------------------------------------------------------
    // The liquid's world height range: "_MinY" and "_MaxY".
    void SetHeightRange(float bottomY, float topY);
    float BottomY() const { return _bottomY; }
    float TopY() const { return _topY; }
    // World y of the liquid's top, as last drawn.
    float PositionYOfTopColor() const { return _positionYOfTopColor; }
    void SetFillPercent(float percent);
    void SetWavePercent(float percent);
    float WaveAmount() const;

    // --- Drawing -------------------------------------------------------------------------------
    // Fills the ramp from the layers for a bottle turned by `angle` (its local Euler angle about
    // the view axis, in [0, 360), counter-clockwise positive) and finds the liquid's top. Without
    // `table` the boundaries stay upright. Nothing before the texture is made or after Clean().
    void UpdateTextureColors(const std::vector<Layer>& layers, float angle,
                             const BottleAreaCalculationData* table);
    // Each layer's colour with the drawn height of its top boundary, bottom first; `rotatedAngle` is
    // in the table's convention.
    static std::vector<PercentHeight> GetPercentHeightData(const std::vector<Layer>& layers,
                                                           float rotatedAngle,
                                                           const BottleAreaCalculationData* table);
    // The colour of texel i for such a list; transparent for an empty one.
    static engine::Color32 GetColorInListPercent(int i, const std::vector<PercentHeight>& percentData);
    // The coloured layers' weight over the capacity; 0 without a capacity.
    static float GetFilledPercent(const Contents& contents);
    // The drawn boundary: halfway between the table's height h and the upright fraction,
    // h + (percentInData - h) * 0.5 (h = the fraction itself without a table).
    static float GetHeightPercent(float percentInData, float rotatedAngle,
                                  const BottleAreaCalculationData* table);
    // A bottle's angle in the tilt table's convention (clockwise positive, within +/-180):
    // 360 - angle above 180, else -angle.
    static float GetRotatedAngleInTexture(float angle);

private:
    engine::PropertyBlock _block;
    std::shared_ptr<engine::Texture2D> _texture;
    bool _cleaned = false;
    float _bottomY = 0.0f;
    float _topY = 0.0f;
    float _positionYOfTopColor = 0.0f;
};

} // namespace decant
