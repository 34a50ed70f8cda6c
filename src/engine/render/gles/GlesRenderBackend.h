#pragma once
// Draws with OpenGL ES 3.0 into a Window's game area. Consecutive sprites that share material,
// texture, blend mode and property values go out as one draw call, quads and sprite polygons alike;
// meshes draw one call each.
//
// The game area is the whole window: every drawable pixel, whatever the window's shape. Each pixel
// is filled once a frame where it can be: a clear of the game area waits for the first draw after
// it. A later clear replaces it, and an opaque sprite (or a mesh that fills its bounds) that covers
// every pixel of the game area drops it, since it would overwrite it all.
// While a rectangle is hidden (SetHidden), every clear and draw call is made once for each band of
// the game area around it, scissored to the band: up to four calls, none when it hides everything.
// Colours are straight alpha: the Alpha blend mode composites src * a + dst * (1 - a), and the
// frame's alpha channel accumulates coverage, so read-back pixels are straight alpha too.
//
// Renderers without a material use the "sprite" (textured) or "color" (untextured) shader of the
// library; a mesh that comes with a main texture draws with "sprite". Create, use and destroy the backend on
// the main thread, before the window goes.

#include "engine/render/IRenderBackend.h"
#include "engine/render/gles/GlesDevice.h"
#include "engine/render/gles/GlesVertex.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class GlesProgram;
class Material;
class PropertyBlock;
class ShaderLibrary;
class Sprite;
struct SpritePolygon;
class Texture2D;
class Window;
enum class BlendMode;

class GlesRenderBackend : public IRenderBackend {
public:
    GlesRenderBackend(Window& window, ShaderLibrary& shaders);
    ~GlesRenderBackend() override;
    GlesRenderBackend(const GlesRenderBackend&) = delete;
    GlesRenderBackend& operator=(const GlesRenderBackend&) = delete;

    void BeginFrame() override;
    void Clear(Color color) override;
    void Draw(std::span<const DrawCommand> commands, const Mat4& viewProjection) override;
    void EndFrame() override;
    void SetHidden(PixelRect rect) override;
    void SetShaderTime(float seconds) override { _shaderTime = seconds; }

    ScreenSize GameAreaSize() const override;
    std::optional<Image> ReadPixels() override;
    const RenderStats& Stats() const override { return _stats; }

    // Most sprites one draw call carries; longer runs are split.
    static constexpr int kMaxSpritesPerBatch = 4096;
    // A sprite polygon is drawn only for a sprite whose quad covers at least this many pixels of the
    // game area: below it, the polygon's extra triangles cost the rasteriser more than the
    // transparent pixels they leave out (the 14-bottle board gains at 1080x1920 and loses at 540x960).
    static constexpr float kMinPolygonPixels = 20000.0f;
    // Most points one draw call carries: its indices are 16 bits.
    static constexpr std::size_t kMaxBatchPoints = 65536;

private:
    struct BatchState {
        GlesProgram* program = nullptr;
        const Material* material = nullptr;
        const Texture2D* texture = nullptr;
        const PropertyBlock* properties = nullptr;
    };

    const Material* MaterialFor(const DrawCommand& command) const;
    GlesProgram* ProgramFor(const Material& material);
    bool Batches(const BatchState& state, const DrawCommand& command, const Material& material) const;
    bool CoversGameArea(const DrawCommand& command, const Material& material) const;
    void BeforeDrawing(const DrawCommand& command, const Material& material);
    void FlushClear();
    const SpritePolygon* PolygonToDraw(const DrawCommand& command) const;
    bool Fits(const SpritePolygon* polygon) const;
    void AppendSprite(const DrawCommand& command, const SpritePolygon* polygon);
    void FlushSprites();
    void DrawMesh(const DrawCommand& command, const Material& material, GlesProgram& program);
    void Use(GlesProgram& program, const Material& material, const PropertyBlock* properties,
             const Texture2D* mainTexture, const Mat4& model);
    void SetBlend(BlendMode mode);
    GLuint TextureName(const Texture2D* texture);
    // Scissors to each part of the game area left to draw in turn and calls `draw` there.
    template <typename DrawCall> void InVisibleBands(DrawCall&& draw);

    Window& _window;
    std::shared_ptr<GlesDevice> _device;
    std::shared_ptr<Material> _spriteMaterial;
    std::shared_ptr<Material> _meshMaterial;
    GLuint _whiteTexture = 0;
    GLuint _spriteArray = 0;
    GLuint _spriteVertices = 0;
    GLuint _spriteIndices = 0;
    std::vector<GlesVertex> _staging;
    std::vector<std::uint16_t> _stagingIndices;
    int _batchSprites = 0;
    BatchState _batch;
    Mat4 _viewProjection;
    std::optional<Color> _pendingClear; // the game area's fill, not made yet
    int _blend = -1;                    // the BlendMode last set, -1 before any
    std::array<PixelRect, 4> _bands{};  // the game area around the hidden rectangle
    std::size_t _bandCount = 0;
    float _shaderTime = 0;
    RenderStats _stats;
};

} // namespace engine
