#pragma once
// A 2D RGBA8 texture: texels kept in memory, uploaded to the graphics device by the backend on the
// next draw after Apply(). Texel (0, 0) is the bottom-left one; rows are stored bottom row first.
// Shared by std::shared_ptr; the GPU copy is freed with the texture.

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/GpuResource.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Image;

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture2D : public Asset {
public:
    // Starts transparent black. Sizes below 1 become 1.
    Texture2D(int width, int height, std::string name = {});

    static std::shared_ptr<Texture2D> FromImage(const Image& image, std::string name = {});
    // Logs and returns nullptr when the file cannot be read.
    static std::shared_ptr<Texture2D> LoadPng(const std::filesystem::path& path);

    int Width() const { return _width; }
    int Height() const { return _height; }

    FilterMode Filter() const { return _filter; }
    void SetFilter(FilterMode filter);
    WrapMode Wrap() const { return _wrap; }
    void SetWrap(WrapMode wrap);

    // Writes take effect on screen after Apply(). A buffer of the wrong size is refused with an
    // error and the texels stay as they were.
    bool SetPixels32(std::span<const Color32> pixels);
    // Raw RGBA8 bytes, four per texel, bottom row first.
    bool SetPixelData(std::span<const std::uint8_t> rgba);
    // Out-of-range coordinates are ignored (GetPixel answers transparent black).
    void SetPixel(int x, int y, Color32 color);
    Color32 GetPixel(int x, int y) const;
    std::span<const Color32> Pixels() const { return _pixels; }
    // The texel buffer itself, for writing in place before Apply().
    std::span<Color32> RawPixels() { return _pixels; }

    // Marks the texels for upload on the next draw.
    void Apply() { ++_pixelVersion; }

    // For backends: what changed since the copy they hold.
    std::uint64_t PixelVersion() const { return _pixelVersion; }
    std::uint64_t SamplerVersion() const { return _samplerVersion; }
    const GpuResourceSlot& Gpu() const { return _gpu; }

private:
    int _width;
    int _height;
    std::vector<Color32> _pixels;
    FilterMode _filter = FilterMode::Bilinear;
    WrapMode _wrap = WrapMode::Clamp;
    std::uint64_t _pixelVersion = 1;
    std::uint64_t _samplerVersion = 1;
    GpuResourceSlot _gpu;
};

} // namespace engine
