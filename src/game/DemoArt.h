#pragma once
// Pictures for the demo scene, drawn in code: a soft disc and a glass outline, both white so a
// renderer's colour tints them.

#include <memory>

namespace engine {
class Texture2D;
}

namespace decant {

class DemoArt {
public:
    // A disc of the given diameter with an anti-aliased edge.
    static std::shared_ptr<engine::Texture2D> Disc(int diameter);
    // The outline of a rounded, open-topped glass.
    static std::shared_ptr<engine::Texture2D> Glass(int width, int height, int wall);
};

} // namespace decant
