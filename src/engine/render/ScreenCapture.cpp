/*
 * Reads the finished frame back from the backend and can write it out as a PNG, logging each
 * failure where it happens.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/core/Log.h"
#include "engine/image/Image.h"
#include "engine/render/IRenderBackend.h"

namespace engine {

std::optional<Image> ScreenCapture::Capture(IRenderBackend& backend) {
    auto image = backend.ReadPixels();
    // An image without pixels counts as a failure, so callers never receive an empty one.
    if (!image || image->IsEmpty()) {
        Log::Error("ScreenCapture", "Screen capture failed: the frame could not be read back");
        return std::nullopt;
    }
    return image;
}

bool ScreenCapture::CaptureToPng(IRenderBackend& backend, const std::filesystem::path& path) {
    const auto image = Capture(backend);
    // Capture has already logged the reason.
    if (!image) return false;
    if (!image->SavePng(path)) {
        Log::Error("ScreenCapture", "Screen capture failed: cannot write {0}", path.string());
        return false;
    }
    return true;
}

} // namespace engine
