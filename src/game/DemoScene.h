#pragma once
// The scene shown until the game screens exist: a row of glasses, coloured drops hopping between
// them and one glass rocking, all moved by routines.

namespace engine {
class Scene;
}

namespace decant {

class DemoScene {
public:
    static constexpr float kPixelsPerUnit = 100.0f;  // 1080x1920 design pixels = 10.8 x 19.2 units

    static void Build(engine::Scene& scene);
};

} // namespace decant
