#include "game/DemoArt.h"

#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace decant {
namespace {

// Coverage of a pixel by a shape whose signed distance (negative inside) is d, in pixels.
std::uint8_t Coverage(float d) { return static_cast<std::uint8_t>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f); }

// Signed distance to a rounded rectangle centred at the origin.
float RoundedBox(float x, float y, float halfW, float halfH, float radius) {
    const float qx = std::fabs(x) - (halfW - radius);
    const float qy = std::fabs(y) - (halfH - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

} // namespace

std::shared_ptr<engine::Texture2D> DemoArt::Disc(int diameter) {
    auto texture = std::make_shared<engine::Texture2D>(diameter, diameter, "DemoDisc");
    const float r = diameter * 0.5f;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) - (r - 1.0f);
            texture->SetPixel(x, y, {255, 255, 255, Coverage(d)});
        }
    }
    texture->Apply();
    return texture;
}

std::shared_ptr<engine::Texture2D> DemoArt::Glass(int width, int height, int wall) {
    auto texture = std::make_shared<engine::Texture2D>(width, height, "DemoGlass");
    const float halfW = width * 0.5f - 1.0f;
    const float halfH = height * 0.5f - 1.0f;
    const float radius = halfW * 0.6f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float px = x + 0.5f - width * 0.5f;
            const float py = y + 0.5f - height * 0.5f;
            const float outer = RoundedBox(px, py, halfW, halfH, radius);
            const float inner = RoundedBox(px, py, halfW - wall, halfH - wall, radius - wall);
            // The ring between the two boxes, open at the top for the neck.
            float d = std::max(outer, -inner);
            if (py > halfH - wall * 2.0f && std::fabs(px) < halfW - wall) d = std::max(d, 0.5f);
            texture->SetPixel(x, y, {255, 255, 255, Coverage(d)});
        }
    }
    texture->Apply();
    return texture;
}

} // namespace decant
