#include "engine/image/Image.h"

#include "engine/core/Log.h"
#include "engine/platform/FileIO.h"

#include <cmath>
#include <cstring>
#include <png.h>
#include <string>

namespace engine {

static_assert(sizeof(Color32) == 4, "Color32 must be four packed bytes to be handed to libpng");

namespace {
std::uint8_t ToByte(float channel) {
    const float clamped = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

// The PNG file's bytes, encoded in memory so that the file is written in one go; `path` only names
// the file in the log.
std::optional<std::string> EncodePng(const Image& image, const std::filesystem::path& path) {
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.Width());
    png.height = static_cast<png_uint_32>(image.Height());
    png.format = PNG_FORMAT_RGBA;
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(png));
    // Room for the largest file these pixels can make, so one pass always fits.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.Pixels().data(), stride, nullptr)) {
        Log::Error("Image", "Cannot write PNG {0}: {1}", path.string(), png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}
} // namespace

Color32 ToColor32(Color color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

Color ToColor(Color32 color) {
    return {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
}

Image::Image(int width, int height, Color32 fill)
    : _width(width > 0 ? width : 0), _height(height > 0 ? height : 0),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), fill) {
}

std::optional<Image> Image::LoadPng(const std::filesystem::path& path) {
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    // Through the one file reader, so a folder, a pipe or a huge file is refused before decoding.
    const std::optional<std::string> bytes = ReadFile(path);
    if (!bytes) {
        Log::Error("Image", "Cannot read PNG {0}", path.string());
        return std::nullopt;
    }
    if (!png_image_begin_read_from_memory(&png, bytes->data(), bytes->size())) {
        Log::Error("Image", "Cannot read PNG {0}: {1}", path.string(), png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    // A negative stride hands libpng the last row first, which turns the file's top-down rows into
    // our bottom-up ones.
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(png));
    if (!png_image_finish_read(&png, nullptr, image._pixels.data(), stride, nullptr)) {
        Log::Error("Image", "Cannot decode PNG {0}: {1}", path.string(), png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

bool Image::SavePng(const std::filesystem::path& path) const {
    if (IsEmpty()) {
        Log::Error("Image", "Cannot write PNG {0}: the image is empty", path.string());
        return false;
    }
    const std::optional<std::string> bytes = EncodePng(*this, path);
    if (!bytes) return false;
    // The file writer logs why a write failed; the old file, if any, stays as it was.
    if (!WriteFileAtomically(path, *bytes)) {
        Log::Error("Image", "Cannot write PNG {0}", path.string());
        return false;
    }
    return true;
}

} // namespace engine
