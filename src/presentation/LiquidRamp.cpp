#include "presentation/LiquidRamp.h"

#include "engine/core/Random.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "presentation/BottleAreaCalculationData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace decant {
namespace {

// A ramp texel this transparent or more is above the liquid.
constexpr std::uint8_t kTopAlphaLimit = 6;
constexpr float kRand100Max = 10.0f;
constexpr engine::Color32 kClear{0, 0, 0, 0};

float TexelFraction(int i) {
    return static_cast<float>(i) / static_cast<float>(LiquidRamp::kTextureDataLength);
}

} // namespace

const int LiquidRamp::ColorTex = engine::Shader::PropertyToID("_ColorTex");
const int LiquidRamp::ShaderFillPercentNameID = engine::Shader::PropertyToID("_FillPercent");
const int LiquidRamp::MinYNameID = engine::Shader::PropertyToID("_MinY");
const int LiquidRamp::MaxYNameID = engine::Shader::PropertyToID("_MaxY");
const int LiquidRamp::WavePercentNameID = engine::Shader::PropertyToID("_WavePercent");
const int LiquidRamp::Rand100NameID = engine::Shader::PropertyToID("_Rand100");
const int LiquidRamp::ColorTexTexels = engine::Shader::PropertyToID("_ColorTexTexels");

// --- The ramp and the block ----------------------------------------------------------------------

std::shared_ptr<engine::Texture2D> LiquidRamp::Texture(const std::string& ownerName) {
    if (_cleaned) return nullptr;
    if (!_texture) {
        _texture = std::make_shared<engine::Texture2D>(1, kTextureDataLength, ownerName + ".Ramp");
        _texture->SetFilter(engine::FilterMode::Point);
    }
    return _texture;
}

void LiquidRamp::SetupBlock(engine::PropertyBlock current, const std::string& ownerName) {
    _block = std::move(current);
    _block.SetTexture(ColorTex, Texture(ownerName));
    _block.SetFloat(ColorTexTexels, static_cast<float>(kTextureDataLength));
}

void LiquidRamp::SetupRandom(engine::Random& random) {
    _block.SetFloat(Rand100NameID, random.Range(0.0f, kRand100Max));
}

bool LiquidRamp::Clean() {
    _cleaned = true;
    if (!_texture) return false;
    // The block shares the ramp; drop it there too so the ramp is freed once the renderer has the block.
    _block.SetTexture(ColorTex, nullptr);
    _block.SetFloat(ColorTexTexels, 0.0f);
    _texture.reset();
    return true;
}

// --- Values --------------------------------------------------------------------------------------

void LiquidRamp::SetHeightRange(float bottomY, float topY) {
    _bottomY = bottomY;
    _topY = topY;
    _block.SetFloat(MinYNameID, bottomY);
    _block.SetFloat(MaxYNameID, topY);
}

void LiquidRamp::SetFillPercent(float percent) {
    _block.SetFloat(ShaderFillPercentNameID, percent);
}

void LiquidRamp::SetWavePercent(float percent) {
    _block.SetFloat(WavePercentNameID, percent);
}

float LiquidRamp::WaveAmount() const {
    return _block.GetFloat(WavePercentNameID);
}

// --- Drawing -------------------------------------------------------------------------------------

void LiquidRamp::UpdateTextureColors(const std::vector<Layer>& layers, float angle,
                                     const BottleAreaCalculationData* table) {
    if (!_texture) return;
    const std::vector<PercentHeight> heights =
        GetPercentHeightData(layers, GetRotatedAngleInTexture(angle), table);
    const std::span<engine::Color32> texels = _texture->RawPixels();
    // The same answer as GetColorInListPercent for every texel, in one pass: as the fraction grows,
    // the first entry that reaches it can only move up the list.
    // Held in locals: a texel is bytes, and a store through bytes could change any vector, so the
    // compiler would read the list's bounds again for every texel.
    const PercentHeight* const list = heights.data();
    const std::size_t count = heights.size();
    const engine::Color32 past = count > 0 ? list[count - 1].color : kClear;
    engine::Color32* const out = texels.data();
    std::size_t entry = 0;
    for (int i = 0; i < kTextureDataLength; ++i) {
        const float fraction = TexelFraction(i);
        while (entry < count && list[entry].percent < fraction)
            ++entry;
        out[i] = entry < count ? list[entry].color : past;
    }

    // Every texel coloured means a bottle filled to the brim: the top is the range's top.
    float top = 1.0f;
    for (int i = 0; i < kTextureDataLength; ++i) {
        if (texels[static_cast<std::size_t>(i)].a < kTopAlphaLimit) {
            top = static_cast<float>(i) / static_cast<float>(kTextureDataLength - 1);
            break;
        }
    }
    _positionYOfTopColor = _bottomY + std::clamp(top, 0.0f, 1.0f) * (_topY - _bottomY);
    _texture->Apply();
}

std::vector<LiquidRamp::PercentHeight>
LiquidRamp::GetPercentHeightData(const std::vector<Layer>& layers, float rotatedAngle,
                                 const BottleAreaCalculationData* table) {
    int total = 0;
    for (const Layer& layer : layers)
        total += layer.weight;
    std::vector<PercentHeight> heights;
    heights.reserve(layers.size());
    int boundary = 0;
    for (const Layer& layer : layers) {
        boundary += layer.weight;
        const float fraction = total > 0 ? static_cast<float>(boundary) / static_cast<float>(total) : 0.0f;
        heights.push_back({layer.color, GetHeightPercent(fraction, rotatedAngle, table)});
    }
    return heights;
}

engine::Color32 LiquidRamp::GetColorInListPercent(int i, const std::vector<PercentHeight>& percentData) {
    if (percentData.empty()) return kClear;
    for (const PercentHeight& entry : percentData) {
        if (entry.percent >= TexelFraction(i)) return entry.color;
    }
    return percentData.back().color;
}

float LiquidRamp::GetFilledPercent(const Contents& contents) {
    if (contents.capacity <= 0) return 0.0f;
    return static_cast<float>(contents.liquidWeight) / static_cast<float>(contents.capacity);
}

float LiquidRamp::GetHeightPercent(float percentInData, float rotatedAngle,
                                   const BottleAreaCalculationData* table) {
    const float h = table != nullptr ? table->GetHeightPercent(percentInData, rotatedAngle) : percentInData;
    return h + (percentInData - h) * 0.5f;
}

float LiquidRamp::GetRotatedAngleInTexture(float angle) {
    return angle > 180.0f ? 360.0f - angle : -angle;
}

} // namespace decant
