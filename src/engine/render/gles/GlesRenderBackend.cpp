/*
 * Turns a frame's draw commands into GLES 3 calls on one window. Between BeginFrame() and
 * EndFrame(), Draw() walks the commands in order, merging neighbouring sprites that share state
 * into one staged batch and drawing meshes singly. Staged sprites wait until a differing command,
 * a full batch, a clear, a new hidden area or the end of the call flushes them. A clear waits too,
 * and is dropped if the next draw covers the game area. Drawing and clearing repeat over up to
 * four scissor bands that leave out the hidden rectangle.
 */
#include "engine/render/gles/GlesRenderBackend.h"

#include "engine/core/Log.h"
#include "engine/render/DrawCommand.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gles/GlesMeshBuffer.h"
#include "engine/render/gles/GlesProgram.h"
#include "engine/render/gles/GlesTexture.h"
#include "engine/render/gles/Window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Looked up with the same function that fills the uniform table, so Use() can compare plain
// integers.
const int kMainTexId = Shader::PropertyToID("_MainTex");
const int kColorId = Shader::PropertyToID("_Color");
const int kTimeId = Shader::PropertyToID("_Time");

// Widens the value to four floats, then hands over as many as the uniform's type takes: a float
// 0.5 fills a vec3 as (0.5, 0.5, 0.5). A missing value other than the tint, or a texture given for
// a non-sampler, becomes zero.
void SetUniform(const GlesProgram::Uniform& uniform, const PropertyValue* value) {
    Vec4 v{};
    if (!value) {
        // Tints default to white so a material that never sets one draws its texture as is.
        if (uniform.propertyId == kColorId) v = {1, 1, 1, 1};
    } else if (const float* f = std::get_if<float>(value)) {
        v = {*f, *f, *f, *f};
    } else if (const Vec4* vector = std::get_if<Vec4>(value)) {
        v = *vector;
    } else if (const Color* c = std::get_if<Color>(value)) {
        v = {c->r, c->g, c->b, c->a};
    }
    switch (uniform.type) {
    case GL_FLOAT:
        glUniform1f(uniform.location, v.x);
        break;
    case GL_FLOAT_VEC2:
        glUniform2f(uniform.location, v.x, v.y);
        break;
    case GL_FLOAT_VEC3:
        glUniform3f(uniform.location, v.x, v.y, v.z);
        break;
    case GL_FLOAT_VEC4:
        glUniform4f(uniform.location, v.x, v.y, v.z, v.w);
        break;
    case GL_INT:
    case GL_BOOL:
        glUniform1i(uniform.location, static_cast<GLint>(v.x));
        break;
    default:
        break;
    }
}

const Texture2D* TextureOf(const PropertyValue* value) {
    if (!value) return nullptr;
    if (const auto* texture = std::get_if<std::shared_ptr<Texture2D>>(value)) return texture->get();
    return nullptr;
}

// A sprite's corners in normalised device coordinates, in order around it; all at the origin when
// one falls outside the depth range or behind the eye, so that the quad covers nothing.
std::array<Vec2, 4> ClipQuad(Vec2 lo, Vec2 hi, const Mat4& modelViewProjection) {
    const float* m = modelViewProjection.m;
    std::array<Vec2, 4> quad{{{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}}};
    for (Vec2& corner : quad) {
        const float x = m[0] * corner.x + m[4] * corner.y + m[12];
        const float y = m[1] * corner.x + m[5] * corner.y + m[13];
        const float z = m[2] * corner.x + m[6] * corner.y + m[14];
        const float w = m[3] * corner.x + m[7] * corner.y + m[15];
        // Written as a negation so that a NaN w is rejected too; it also keeps the division below
        // from dividing by zero.
        if (!(w > 0.0f) || z < -w || z > w) return {};
        corner = {x / w, y / w};
    }
    return quad;
}

// Twice the signed area of triangle a, b, c, positive when counter-clockwise: (0, 0), (1, 0), (0,
// 1) gives 1.
float Cross(Vec2 a, Vec2 b, Vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Strictly inside a convex quad of either winding; a degenerate quad holds nothing.
bool InsideConvex(const std::array<Vec2, 4>& quad, Vec2 point) {
    // Twice the quad's signed area. A point inside gives the same sign at each edge, so the
    // product below is positive for mirrored quads as well; a point on an edge gives 0 and counts
    // as outside.
    const float winding = Cross(quad[0], quad[1], quad[2]) + Cross(quad[0], quad[2], quad[3]);
    if (winding == 0.0f) return false;
    for (std::size_t i = 0; i < quad.size(); ++i) {
        const float side = Cross(quad[i], quad[(i + 1) % quad.size()], point);
        if (side * winding <= 0.0f) return false;
    }
    return true;
}

bool SameProperties(const PropertyBlock* a, const PropertyBlock* b) {
    if (a == b) return true;
    // A missing block and an empty one count as different, which costs a batch but draws the same.
    if (!a || !b) return false;
    return *a == *b;
}

} // namespace

GlesRenderBackend::GlesRenderBackend(Window& window, ShaderLibrary& shaders)
    : _window(window), _device(std::make_shared<GlesDevice>()),
      _spriteMaterial(shaders.CreateMaterial("sprite")), _meshMaterial(shaders.CreateMaterial("color")) {
    _window.MakeCurrent();

    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    const Color32 white{255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // The default minifying filter expects mipmaps; with this single level the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    _device->Track(GlesObjectKind::Texture, _whiteTexture);

    glGenVertexArrays(1, &_spriteArray);
    glGenBuffers(1, &_spriteVertices);
    glGenBuffers(1, &_spriteIndices);
    _device->Track(GlesObjectKind::VertexArray, _spriteArray);
    _device->Track(GlesObjectKind::Buffer, _spriteVertices);
    _device->Track(GlesObjectKind::Buffer, _spriteIndices);
    glBindVertexArray(_spriteArray);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteVertices);
    SetGlesVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _spriteIndices);
    glBindVertexArray(0);
    _staging.reserve(static_cast<std::size_t>(kMaxSpritesPerBatch) * 4);
    _stagingIndices.reserve(static_cast<std::size_t>(kMaxSpritesPerBatch) * 6);
}

GlesRenderBackend::~GlesRenderBackend() {
    _window.MakeCurrent();
    // Assets that outlive the backend keep a GPU copy that now frees nothing: it is deleted here.
    _device->DeleteAll();
}

void GlesRenderBackend::BeginFrame() {
    _window.MakeCurrent();
    _device->DeleteReleased();
    _stats = {};
    // No blend mode has this value, so the frame's first SetBlend() is certain to set the GL
    // state.
    _blend = -1;
    // The game area is the whole window, so there is nothing outside it to fill.
    const PixelRect area = _window.Viewport();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(area.x, area.y, area.width, area.height);
    // glClear() ignores the viewport and obeys the scissor, so the scissor is what bounds a clear.
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x, area.y, area.width, area.height);
    _bands[0] = area;
    _bandCount = 1;
    // Black until a camera says otherwise; made, if at all, before the first draw.
    _pendingClear = Color::Black();
}

void GlesRenderBackend::SetHidden(PixelRect rect) {
    // What is staged was meant for the old rectangle.
    FlushSprites();
    const PixelRect area = _window.Viewport();
    // To the window's pixels, and inside the game area.
    const int left = std::max(area.x, area.x + rect.x);
    const int bottom = std::max(area.y, area.y + rect.y);
    const int right = std::min(area.x + area.width, area.x + rect.x + rect.width);
    const int top = std::min(area.y + area.height, area.y + rect.y + rect.height);
    _bandCount = 0;
    if (rect.IsEmpty() || right <= left || top <= bottom) {
        _bands[_bandCount++] = area;
        return;
    }
    // In an 800 x 600 area at the origin, hiding 400 x 300 at (200, 100) leaves 800 x 100 below,
    // 800 x 200 above and 200 x 300 on either side. The bands do not overlap, so blended pixels
    // are not drawn twice. Hiding the entire area leaves no band, and nothing is drawn.
    const std::array<PixelRect, 4> bands{{
        {area.x, area.y, area.width, bottom - area.y},              // below
        {area.x, top, area.width, area.y + area.height - top},      // above
        {area.x, bottom, left - area.x, top - bottom},              // left
        {right, bottom, area.x + area.width - right, top - bottom}, // right
    }};
    for (const PixelRect& band : bands) {
        if (!band.IsEmpty()) _bands[_bandCount++] = band;
    }
}

// Runs the call once per band: the geometry is submitted whole and the scissor cuts it. The state
// the caller set up must still hold on the repeats.
template <typename DrawCall> void GlesRenderBackend::InVisibleBands(DrawCall&& draw) {
    for (std::size_t i = 0; i < _bandCount; ++i) {
        const PixelRect& band = _bands[i];
        glScissor(band.x, band.y, band.width, band.height);
        draw();
    }
}

void GlesRenderBackend::Clear(Color color) {
    FlushSprites();
    // Whatever an earlier clear would have filled, this one fills again.
    _pendingClear = color;
}

void GlesRenderBackend::FlushClear() {
    if (!_pendingClear) return;
    const Color color = *_pendingClear;
    _pendingClear.reset();
    glClearColor(color.r, color.g, color.b, color.a);
    InVisibleBands([] { glClear(GL_COLOR_BUFFER_BIT); });
    ++_stats.clears;
}

// A doubtful case answers false, which costs just a clear; a wrong true would leave stale pixels
// in the frame.
bool GlesRenderBackend::CoversGameArea(const DrawCommand& command, const Material& material) const {
    if (material.Blend() != BlendMode::Opaque) return false;
    Vec2 lo, hi;
    if (command.mesh) {
        const Bounds bounds = command.mesh->GetBounds();
        // Flat in its own plane z = 0, as the quad below is taken to be.
        if (!command.mesh->FillsBounds() || bounds.min.z != 0.0f || bounds.max.z != 0.0f) return false;
        lo = {bounds.min.x, bounds.min.y};
        hi = {bounds.max.x, bounds.max.y};
    } else if (command.sprite) {
        // A polygon is drawn for the parts of the picture that show; it is not known to fill its quad.
        if (command.sprite->Polygon()) return false;
        lo = command.sprite->LocalMin();
        hi = command.sprite->LocalMax();
    } else {
        return false;
    }
    const PixelRect area = _window.Viewport();
    if (area.IsEmpty()) return false;
    const std::array<Vec2, 4> quad = ClipQuad(lo, hi, _viewProjection * command.world);
    // A pixel is drawn when its centre is inside; the outermost centres span all the others.
    const float x = 1.0f - 1.0f / static_cast<float>(area.width);
    // At width 800 a pixel spans 2 / 800, so the outermost centres lie at plus and minus 0.99875.
    // With all four corner centres inside a convex quad, the centres between them are inside too.
    const float y = 1.0f - 1.0f / static_cast<float>(area.height);
    return std::ranges::all_of(std::array<Vec2, 4>{{{-x, -y}, {x, -y}, {x, y}, {-x, y}}},
                               [&](Vec2 centre) { return InsideConvex(quad, centre); });
}

// Settles the pending clear ahead of the first draw after it: dropped when the command covers the
// game area, otherwise carried out.
void GlesRenderBackend::BeforeDrawing(const DrawCommand& command, const Material& material) {
    if (!_pendingClear) return;
    if (CoversGameArea(command, material)) {
        _pendingClear.reset();
        return;
    }
    FlushSprites();
    FlushClear();
}

const Material* GlesRenderBackend::MaterialFor(const DrawCommand& command) const {
    if (command.material) return command.material;
    // A mesh with a main texture (particles with a sprite) needs the textured shader.
    return command.mesh && !command.texture ? _meshMaterial.get() : _spriteMaterial.get();
}

GlesProgram* GlesRenderBackend::ProgramFor(const Material& material) {
    const Shader* shader = material.GetShader().get();
    if (!shader) return nullptr;
    return GlesProgram::Prepare(*shader, _device);
}

// World matrix, tint and mirroring are not compared because AppendSprite() writes them into the
// vertices. Materials and textures are compared by address, property blocks by content.
bool GlesRenderBackend::Batches(const BatchState& state, const DrawCommand& command,
                                const Material& material) const {
    return state.material == &material && state.texture == command.texture &&
           SameProperties(state.properties, command.properties);
}

void GlesRenderBackend::Draw(std::span<const DrawCommand> commands, const Mat4& viewProjection) {
    _viewProjection = viewProjection;
    _stats.commands += static_cast<int>(commands.size());
    for (const DrawCommand& command : commands) {
        const Material* material = MaterialFor(command);
        GlesProgram* program = material ? ProgramFor(*material) : nullptr;
        // Tested ahead of BeforeDrawing(): a command without a program or a shape must not cancel
        // the pending clear.
        if (!program || (!command.sprite && !command.mesh)) {
            ++_stats.skipped;
            continue;
        }
        BeforeDrawing(command, *material);
        if (command.mesh) {
            FlushSprites();
            DrawMesh(command, *material, *program);
            continue;
        }
        const SpritePolygon* polygon = PolygonToDraw(command);
        // Order is kept, so just neighbours merge: textures A, A, B, A make three batches, not
        // two.
        if (!_staging.empty() && (!Batches(_batch, command, *material) || !Fits(polygon))) FlushSprites();
        if (_staging.empty()) _batch = {program, material, command.texture, command.properties};
        AppendSprite(command, polygon);
        if (++_batchSprites >= kMaxSpritesPerBatch) FlushSprites();
    }
    // The batch points into this call's commands and relies on its view-projection, so it must not
    // outlast the call.
    FlushSprites();
}

// Small sprites are drawn as their quad even when they have a polygon. A sprite that crosses the
// depth range counts as zero pixels, because ClipQuad() collapses it.
const SpritePolygon* GlesRenderBackend::PolygonToDraw(const DrawCommand& command) const {
    const SpritePolygon* polygon = command.sprite->Polygon();
    if (!polygon) return nullptr;
    const std::array<Vec2, 4> quad =
        ClipQuad(command.sprite->LocalMin(), command.sprite->LocalMax(), _viewProjection * command.world);
    // Twice the quad's area in normalised device coordinates (2 x 2 across the game area).
    const float twice = std::fabs(Cross(quad[0], quad[1], quad[2]) + Cross(quad[0], quad[2], quad[3]));
    const PixelRect area = _window.Viewport();
    // A quad over the entire area has an NDC area of 4, so twice is 8, and 8 * 0.125 = 1 gives
    // width * height pixels.
    const float pixels = twice * 0.125f * static_cast<float>(area.width) * static_cast<float>(area.height);
    return pixels >= kMinPolygonPixels ? polygon : nullptr;
}

// Batch indices are 16 bits wide, so the number of points in a batch has to stay bounded.
bool GlesRenderBackend::Fits(const SpritePolygon* polygon) const {
    const std::size_t points = polygon ? polygon->positions.size() : 4;
    return _staging.size() + points <= kMaxBatchPoints;
}

void GlesRenderBackend::AppendSprite(const DrawCommand& command, const SpritePolygon* polygon) {
    const Sprite& sprite = *command.sprite;
    const Vec2 lo = sprite.LocalMin();
    const Vec2 hi = sprite.LocalMax();
    Vec2 uvLo = sprite.UvMin();
    Vec2 uvHi = sprite.UvMax();
    const Color32 c = ToColor32(command.color);
    const float* m = command.world.m;
    const auto first = static_cast<std::uint16_t>(_staging.size());
    // Sprites are flat: z = 0 in local space, so only the x, y and translation columns matter.
    const auto point = [&](float x, float y, float u, float v) {
        // The world matrix is applied here on the CPU, which lets sprites with different
        // transforms share one draw.
        _staging.push_back({m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13],
                            m[2] * x + m[6] * y + m[14], u, v, c.r, c.g, c.b, c.a});
    };
    if (polygon) {
        ++_stats.spritePolygons;
        // A mirror maps each coordinate to the other end of the rectangle's range.
        const float uSum = uvLo.x + uvHi.x;
        const float vSum = uvLo.y + uvHi.y;
        for (std::size_t i = 0; i < polygon->positions.size(); ++i) {
            const Vec2 p = polygon->positions[i];
            const Vec2 uv = polygon->uvs[i];
            // With u running from 0.25 to 0.5 the sum is 0.75, so a point at 0.3 reads from 0.45
            // when mirrored.
            point(p.x, p.y, command.flipX ? uSum - uv.x : uv.x, command.flipY ? vSum - uv.y : uv.y);
        }
        for (const std::uint16_t index : polygon->indices)
            _stagingIndices.push_back(static_cast<std::uint16_t>(first + index));
        return;
    }
    // Swapping the ends of the range mirrors the picture while the corners stay where they are.
    if (command.flipX) std::swap(uvLo.x, uvHi.x);
    if (command.flipY) std::swap(uvLo.y, uvHi.y);
    point(lo.x, lo.y, uvLo.x, uvLo.y);
    point(hi.x, lo.y, uvHi.x, uvLo.y);
    point(hi.x, hi.y, uvHi.x, uvHi.y);
    point(lo.x, hi.y, uvLo.x, uvHi.y);
    // Two triangles sharing a diagonal. With 8 points already staged the indices are 8, 9, 10 and
    // 10, 11, 8.
    for (const int corner : {0, 1, 2, 2, 3, 0})
        _stagingIndices.push_back(static_cast<std::uint16_t>(first + corner));
}

void GlesRenderBackend::FlushSprites() {
    if (_staging.empty()) return;
    // The vertices are in world space already, so the model matrix is the identity.
    Use(*_batch.program, *_batch.material, _batch.properties, _batch.texture, Mat4::Identity());
    glBindVertexArray(_spriteArray);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteVertices);
    // A fresh allocation each batch lets the driver keep drawing from the previous one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_staging.size() * sizeof(GlesVertex)),
                 _staging.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(_stagingIndices.size() * sizeof(std::uint16_t)),
                 _stagingIndices.data(), GL_STREAM_DRAW);
    const auto count = static_cast<GLsizei>(_stagingIndices.size());
    InVisibleBands([&] {
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
        ++_stats.drawCalls;
    });
    _staging.clear();
    _stagingIndices.clear();
    _batchSprites = 0;
    _batch = {};
}

void GlesRenderBackend::DrawMesh(const DrawCommand& command, const Material& material, GlesProgram& program) {
    Use(program, material, command.properties, command.texture, command.world);
    // Prepare() leaves the mesh's vertex array bound for the draw below, so nothing may bind
    // another in between.
    GlesMeshBuffer* buffer = GlesMeshBuffer::Prepare(*command.mesh, _device, _stats);
    if (!buffer) {
        ++_stats.skipped;
        return;
    }
    InVisibleBands([&] {
        glDrawElements(GL_TRIANGLES, buffer->IndexCount(), GL_UNSIGNED_INT, nullptr);
        ++_stats.drawCalls;
    });
}

// White stands in for a missing texture or one whose Prepare() answers 0, so a shader that
// multiplies by the texture shows the plain tint.
GLuint GlesRenderBackend::TextureName(const Texture2D* texture) {
    if (!texture) return _whiteTexture;
    const GLuint name = GlesTexture::Prepare(*texture, _device, _stats);
    return name != 0 ? name : _whiteTexture;
}

void GlesRenderBackend::Use(GlesProgram& program, const Material& material, const PropertyBlock* properties,
                            const Texture2D* mainTexture, const Mat4& model) {
    glUseProgram(program.Name());
    SetBlend(material.Blend());
    if (program.ViewProjectionLocation() >= 0) {
        glUniformMatrix4fv(program.ViewProjectionLocation(), 1, GL_FALSE, _viewProjection.m);
    }
    if (program.ModelLocation() >= 0) glUniformMatrix4fv(program.ModelLocation(), 1, GL_FALSE, model.m);
    // Block first, then (for the main texture) the sprite's, then the material, then the defaults.
    for (const GlesProgram::Uniform& uniform : program.Uniforms()) {
        const PropertyValue* value = properties ? properties->Find(uniform.propertyId) : nullptr;
        if (uniform.type == GL_SAMPLER_2D) {
            // A value that is not a texture counts as missing here, and the search goes on to the
            // next source.
            const Texture2D* texture = TextureOf(value);
            if (!texture && uniform.propertyId == kMainTexId) texture = mainTexture;
            if (!texture) texture = TextureOf(material.Values().Find(uniform.propertyId));
            // The unit first: an upload binds the texture on the active unit, which must be its own.
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(uniform.textureUnit));
            // TextureName() may upload and bind along the way; it runs before this bind, which
            // then settles what the unit holds.
            glBindTexture(GL_TEXTURE_2D, TextureName(texture));
            continue;
        }
        if (!value) value = material.Values().Find(uniform.propertyId);
        // The backend's time fills in when neither the block nor the material sets the property,
        // so a material can supply its own.
        if (!value && uniform.propertyId == kTimeId) {
            const PropertyValue time = _shaderTime;
            SetUniform(uniform, &time);
            continue;
        }
        SetUniform(uniform, value);
    }
    glActiveTexture(GL_TEXTURE0);
}

void GlesRenderBackend::SetBlend(BlendMode mode) {
    // The cached mode holds because blending is changed nowhere else in this class; BeginFrame()
    // resets it.
    if (_blend == static_cast<int>(mode)) return;
    _blend = static_cast<int>(mode);
    switch (mode) {
    case BlendMode::Alpha:
        // For example, alpha 0.5 drawn over a stored 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
        glEnable(GL_BLEND);
        // Straight alpha for colour; alpha itself accumulates coverage.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        // The stored alpha is left as it was: added light does not add coverage.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        break;
    }
}

void GlesRenderBackend::EndFrame() {
    FlushSprites();
    // Opens the entire area again, so that a clear nothing was drawn after also fills the part
    // that was hidden.
    SetHidden({});
    FlushClear();
    glBindVertexArray(0);
}

ScreenSize GlesRenderBackend::GameAreaSize() const {
    const PixelRect area = _window.Viewport();
    return {area.width, area.height};
}

// Reads the pixels as they stand. A pending clear is not carried out here, so a finished picture
// needs EndFrame() first.
std::optional<Image> GlesRenderBackend::ReadPixels() {
    const PixelRect area = _window.Viewport();
    if (area.IsEmpty()) {
        Log::Error("GlesRenderBackend", "Cannot read pixels: the window has no drawable area");
        return std::nullopt;
    }
    _window.MakeCurrent();
    // Errors left by earlier calls are drained, so the check after glReadPixels() reports on this
    // read.
    while (glGetError() != GL_NO_ERROR) {
    }
    Image image(area.width, area.height);
    // Rows are padded to a multiple of 4 bytes, which RGBA rows already are (3 pixels take 12), so
    // the image gets no gaps.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.MutablePixels().data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        Log::Error("GlesRenderBackend", "Cannot read pixels: GL error 0x{0:x}", error);
        return std::nullopt;
    }
    return image;
}

} // namespace engine
