#pragma once
// Saves the frame as drawn. Call after the scene renderer has finished the frame and before the
// host swaps buffers: after Scene::Step returns, or from a routine waiting for EndOfFrame.

#include <filesystem>
#include <optional>

namespace engine {

class IRenderBackend;
class Image;

class ScreenCapture {
public:
    // The game area (the whole window) at device resolution; logs why on failure.
    static std::optional<Image> Capture(IRenderBackend& backend);
    // Writes it as a PNG; logs why and returns false on failure.
    static bool CaptureToPng(IRenderBackend& backend, const std::filesystem::path& path);
};

} // namespace engine
