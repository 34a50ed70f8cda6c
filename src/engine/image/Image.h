#pragma once
// An RGBA8 picture in memory, straight (not premultiplied) alpha. Rows are stored bottom row first,
// so (x, y) has the same orientation as textures and design screen coordinates; PNG files are
// flipped on the way in and out.

#include "engine/core/Math.h"

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// Rounds each channel of a [0, 1] colour to 8 bits; out-of-range channels are clamped.
Color32 ToColor32(Color color);
Color ToColor(Color32 color);

class Image {
public:
    Image() = default;
    Image(int width, int height, Color32 fill = {0, 0, 0, 0});

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool IsEmpty() const { return _pixels.empty(); }

    // (x, y) must lie inside the image.
    Color32 GetPixel(int x, int y) const { return _pixels[Index(x, y)]; }
    void SetPixel(int x, int y, Color32 color) { _pixels[Index(x, y)] = color; }
    std::span<const Color32> Pixels() const { return _pixels; }
    std::span<Color32> MutablePixels() { return _pixels; }

    // Reads any PNG (palette, grey, 16-bit are converted); logs and returns nothing on failure.
    static std::optional<Image> LoadPng(const std::filesystem::path& path);
    // Writes an 8-bit RGBA PNG; logs and returns false on failure.
    bool SavePng(const std::filesystem::path& path) const;

    bool operator==(const Image&) const = default;

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x);
    }

    int _width = 0;
    int _height = 0;
    std::vector<Color32> _pixels;
};

} // namespace engine
