#include "game/BottleArt.h"

#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace decant {
namespace {

// Coverage of a pixel by a shape whose signed distance (negative inside) is d, in pixels.
std::uint8_t Coverage(float d) {
    return static_cast<std::uint8_t>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f);
}

// Signed distance to a rounded rectangle centred at the origin.
float RoundedBox(float x, float y, float halfW, float halfH, float radius) {
    const float qx = std::fabs(x) - (halfW - radius);
    const float qy = std::fabs(y) - (halfH - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

} // namespace

std::shared_ptr<engine::Texture2D> BottleArt::Glass(int width, int height, int wall) {
    auto texture = std::make_shared<engine::Texture2D>(width, height, "BottleGlass");
    const float halfW = static_cast<float>(width) * 0.5f - 1.0f;
    const float halfH = static_cast<float>(height) * 0.5f - 1.0f;
    const float radius = halfW * 0.5f;
    const float w = static_cast<float>(wall);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float px = static_cast<float>(x) + 0.5f - static_cast<float>(width) * 0.5f;
            const float py = static_cast<float>(y) + 0.5f - static_cast<float>(height) * 0.5f;
            const float outer = RoundedBox(px, py, halfW, halfH, radius);
            const float inner = RoundedBox(px, py, halfW - w, halfH - w, radius - w);
            // The ring between the two boxes, open at the top for the mouth.
            float d = std::max(outer, -inner);
            if (py > halfH - w * 2.0f && std::fabs(px) < halfW - w)
                d = std::max(d, 0.5f);
            texture->SetPixel(x, y, {255, 255, 255, Coverage(d)});
        }
    }
    texture->Apply();
    return texture;
}

std::shared_ptr<engine::Texture2D> BottleArt::Lid(int width, int height) {
    auto texture = std::make_shared<engine::Texture2D>(width, height, "BottleLid");
    const float halfW = static_cast<float>(width) * 0.5f - 1.0f;
    const float halfH = static_cast<float>(height) * 0.5f - 1.0f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float px = static_cast<float>(x) + 0.5f - static_cast<float>(width) * 0.5f;
            const float py = static_cast<float>(y) + 0.5f - static_cast<float>(height) * 0.5f;
            texture->SetPixel(x, y,
                              {255, 255, 255, Coverage(RoundedBox(px, py, halfW, halfH, halfH * 0.6f))});
        }
    }
    texture->Apply();
    return texture;
}

std::shared_ptr<engine::Texture2D> BottleArt::Square() {
    auto texture = std::make_shared<engine::Texture2D>(4, 4, "LayerSquare");
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(x, y, {255, 255, 255, 255});
    }
    texture->Apply();
    return texture;
}

} // namespace decant
