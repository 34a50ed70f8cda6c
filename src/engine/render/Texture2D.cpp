/*
 * Keeps the texel buffer and two change counters that a backend can compare with its own copy.
 * Loading goes from file to Image to texture, and bulk writes are refused unless they match the
 * buffer's exact size. Writing texels does not raise the pixel counter, so Apply() has to follow,
 * while a changed filter or wrap mode raises the sampler counter at once.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"
#include "engine/image/Image.h"

#include <algorithm>
#include <cstring>

namespace engine {

// The buffer is sized from the clamped members, which are declared ahead of it: 0 x 5 becomes 1 x
// 5, five texels.
Texture2D::Texture2D(int width, int height, std::string name)
    : Asset(std::move(name)), _width(std::max(width, 1)), _height(std::max(height, 1)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), Color32{0, 0, 0, 0}) {
}

std::shared_ptr<Texture2D> Texture2D::FromImage(const Image& image, std::string name) {
    auto texture = std::make_shared<Texture2D>(image.Width(), image.Height(), std::move(name));
    // An empty image has no texels to fill the clamped size, so SetPixels32 would refuse it with
    // an error.
    if (!image.IsEmpty()) texture->SetPixels32(image.Pixels());
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::LoadPng(const std::filesystem::path& path) {
    const auto image = Image::LoadPng(path);
    if (!image) return nullptr;
    return FromImage(*image, path.stem().string());
}

void Texture2D::SetFilter(FilterMode filter) {
    if (filter == _filter) return;
    _filter = filter;
    ++_samplerVersion;
}

void Texture2D::SetWrap(WrapMode wrap) {
    if (wrap == _wrap) return;
    _wrap = wrap;
    ++_samplerVersion;
}

bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
    if (pixels.size() != _pixels.size()) {
        Log::Error("Texture2D", "SetPixels32 on '{0}' needs {1} texels for {2}x{3}, got {4}", Name(),
                   _pixels.size(), _width, _height, pixels.size());
        return false;
    }
    std::copy(pixels.begin(), pixels.end(), _pixels.begin());
    return true;
}

bool Texture2D::SetPixelData(std::span<const std::uint8_t> rgba) {
    if (rgba.size() != _pixels.size() * sizeof(Color32)) {
        Log::Error("Texture2D", "SetPixelData on '{0}' needs {1} bytes for {2}x{3}, got {4}", Name(),
                   _pixels.size() * sizeof(Color32), _width, _height, rgba.size());
        return false;
    }
    std::memcpy(_pixels.data(), rgba.data(), rgba.size());
    return true;
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    // Row by row: in a texture 4 wide, (2, 1) is texel 1 * 4 + 2 = 6.
    _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)] =
        color;
}

Color32 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
    return _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                   static_cast<std::size_t>(x)];
}

} // namespace engine
