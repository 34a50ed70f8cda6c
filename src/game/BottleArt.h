#pragma once
// Pictures for the test board's bottles, drawn in code and white so that a renderer's colour tints
// them: the glass outline, the lid and a plain square for the liquid layers.

#include <memory>

namespace engine {
class Texture2D;
}

namespace decant {

class BottleArt {
public:
    // The outline of a rounded glass open at the top, `wall` pixels thick.
    static std::shared_ptr<engine::Texture2D> Glass(int width, int height, int wall);
    // A rounded cap.
    static std::shared_ptr<engine::Texture2D> Lid(int width, int height);
    // A small opaque square.
    static std::shared_ptr<engine::Texture2D> Square();
};

} // namespace decant
