// Particles drawn for real with OpenGL ES (offscreen): they appear in their colour, where emitted.

#include "GlSceneTest.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include <vector>

namespace {

using decant::test::ColorNear;
using engine::Color32;

constexpr Color32 kBackground{0, 0, 255, 255};

class ParticleSystemGlTest : public decant::test::GlSceneTest {};

TEST_F(ParticleSystemGlTest, EmittedParticlesAppearInTheirColourWhereEmitted) {
    auto green = std::make_shared<engine::Texture2D>(1, 1, "green");
    green->SetPixel(0, 0, {0, 255, 0, 255});
    green->Apply();
    struct Case {
        const char* name;
        std::shared_ptr<engine::Sprite> sprite;
        engine::Color color;
        Color32 expected;
    };
    // Both cases emit three overlapping quads. Opaque red hides the count, while half-transparent
    // green shows it: 255 / 8 leaves about 32 of blue and 223 of green.
    const std::vector<Case> cases = {
        {"untextured", nullptr, {1, 0, 0, 1}, {255, 0, 0, 255}},
        // Three half-transparent quads over the blue background: 1/8 of the blue is left.
        {"textured, tinted", engine::Sprite::Create(green), {1, 1, 1, 0.5f}, {0, 223, 32, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene per case keeps the previous case's particles out of the picture.
        ResetScene();
        auto& object = scene->CreateGameObject("fx");
        object.transform().SetPosition({300, 600, 0});
        auto& ps = object.AddComponent<engine::ParticleSystem>();
        // World space together with zero speed pins the particles to the place of emission, so the
        // object can be moved away before the frame is drawn.
        ps.settings.simulationSpace = engine::ParticleSimulationSpace::World;
        ps.settings.startSpeed = 0.0f;
        // A quad 200 wide reaches 100 from its centre, from y 500 to 700. The probe at y 760
        // therefore has to show background.
        ps.settings.startSize = 200.0f;
        ps.settings.startLifetime = 10.0f;
        ps.settings.startColor = c.color;
        ps.SetSprite(c.sprite);
        ps.Emit(3);
        object.transform().SetPosition({800, 1500, 0}); // world particles stay behind

        const engine::Image image = Frame();
        EXPECT_TRUE(ColorNear(PixelAt(image, {300, 600}), c.expected));
        EXPECT_TRUE(ColorNear(PixelAt(image, {300, 760}), kBackground));
        // Background here proves that the quads did not follow the object to its new place.
        EXPECT_TRUE(ColorNear(PixelAt(image, {800, 1500}), kBackground));
    }
}

} // namespace
