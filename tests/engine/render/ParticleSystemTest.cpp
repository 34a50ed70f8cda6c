// Particle simulation stepped by the headless scene with fixed deltas, and its draw command as the
// recording null backend sees it.

#include "engine/render/ParticleSystem.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/null/NullRenderBackend.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::Color;
using engine::ParticleSimulationSpace;
using engine::ParticleSystem;
using engine::Vec3;

constexpr float kDt = 0.125f; // exact in binary, so frame times add up exactly

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectNear(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

// Runs one particle system on the object "fx" at (2, 3, 0) in a real scene. The scene renderer is
// hooked into the scene's frames, so a Step both simulates the particles and records their draws
// in the null backend, where DrawOf finds them.
class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() {
        scene.SetFrameHooks(&sceneRenderer);
        auto& cameraObject = scene.CreateGameObject("Camera");
        cameraObject.transform().SetPosition({0, 0, -10});
        cameraObject.AddComponent<engine::Camera>();
        auto& object = scene.CreateGameObject("fx");
        object.transform().SetPosition({2, 3, 0});
        ps = &object.AddComponent<ParticleSystem>();
        // A fixed seed makes the tests with random ranges repeat the same values on each run.
        ps->SetRandomSeed(7);
        // A still particle straight up from the origin, living long: each test changes what it needs.
        ps->settings.startLifetime = 100.0f;
        ps->settings.startSpeed = 0.0f;
        ps->settings.shape.kind = engine::ParticleShapeKind::Cone;
        ps->settings.shape.angle = 0.0f;
    }

    void Step(int frames, float dt = kDt) {
        for (int i = 0; i < frames; ++i)
            scene.Step(dt);
    }

    // How many particles each of `frames` frames adds.
    std::vector<int> EmittedPerFrame(int frames) {
        // Counts are differences between frames, so a particle that retires would hide one that is
        // added. Use this only over frames in which nothing reaches its lifetime.
        std::vector<int> added;
        for (int i = 0; i < frames; ++i) {
            const int before = ps->ParticleCount();
            Step(1);
            added.push_back(ps->ParticleCount() - before);
        }
        return added;
    }

    // Finds the draw by the address of the component that issued it and gives null when the system
    // drew nothing. The result points into the backend's record of the last frame, so read it
    // before stepping again.
    const engine::RecordedDraw* DrawOf(const ParticleSystem& system) const {
        for (const auto& draw : backend.LastFrame().draws) {
            if (draw.command.renderer == &system) return &draw;
        }
        return nullptr;
    }

    // Where quad `index` of the last drawn mesh is centred, in world space.
    static Vec3 DrawnCentre(const engine::RecordedDraw& draw, std::size_t index) {
        // A quad takes four consecutive vertices, so index 4 reads vertices 16 to 19. Their mean
        // is the centre whatever the quad's rotation, and the draw's matrix brings it into world
        // space for local and world systems alike.
        const auto& vertices = draw.command.mesh->Vertices();
        Vec3 sum{};
        for (std::size_t corner = 0; corner < 4; ++corner)
            sum += vertices[index * 4 + corner];
        return draw.command.world.MultiplyPoint(sum * 0.25f);
    }

    // The order of these members matters: the renderer is built on the backend, and destruction
    // runs in reverse, so the scene goes first while its frame hooks still exist.
    engine::NullRenderBackend backend;
    engine::SceneRenderer sceneRenderer{backend};
    engine::Scene scene;
    ParticleSystem* ps = nullptr;
};

// The expected place is start + (launch + drift) * t + gravity * t * t / 2. After 0.5 s that gives
// x = 2 + 0.5 and y = 3 + 2 - 1 = 4. A simulation that merely added velocity * dt per frame would
// give a different y for different splits of the same time.
TEST_F(ParticleSystemTest, MovesOnTheExactParabolaWhateverTheDeltas) {
    ps->settings.startSpeed = 4.0f; // straight up the cone's axis
    ps->settings.gravity = {0, -8, 0};
    ps->settings.velocity = {1, 0, 0};
    ps->settings.simulationSpace = ParticleSimulationSpace::World;
    const std::vector<std::vector<float>> runs = {
        {kDt, kDt, kDt, kDt}, {0.3f, 0.05f, 0.15f}, {0.25f, 0.25f}, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}};
    for (const auto& deltas : runs) {
        ps->Clear();
        ps->Emit(1);
        // Summed in double, so that rounding in the test's own clock stays well below the
        // tolerances.
        double t = 0.0;
        for (const float dt : deltas) {
            scene.Step(dt);
            t += dt;
        }
        SCOPED_TRACE(t);
        ASSERT_EQ(ps->ParticleCount(), 1);
        const auto p = ps->Particles()[0];
        const float s = static_cast<float>(t);
        ExpectNear(p.position, {2 + 1 * s, 3 + 4 * s - 4 * s * s, 0});
        // The constant drift from settings.velocity moves the particle but is not part of its
        // reported velocity, hence x is 0 here although the position advances along x.
        ExpectNear(p.velocity, {0, 4 - 8 * s, 0});
        EXPECT_FLOAT_EQ(p.age, s);
    }
}

TEST_F(ParticleSystemTest, ParticlesRetireWhenTheirAgeReachesTheirLifetime) {
    ps->settings.startLifetime = 0.5f;
    ps->Emit(3);
    // Three frames make an age of 0.375, still below 0.5. The fourth reaches 0.5 exactly, and
    // equality is enough to retire.
    Step(3);
    EXPECT_EQ(ps->ParticleCount(), 3);
    EXPECT_TRUE(ps->IsAlive());
    Step(1);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());

    // Random lifetimes: at every frame each particle still alive is younger than its own lifetime.
    ps->settings.startLifetime = {0.25f, 1.0f};
    ps->Emit(50);
    int previous = ps->ParticleCount();
    // Eight frames are one second, the longest lifetime in the range, so the system must be empty
    // afterwards.
    for (int frame = 0; frame < 8; ++frame) {
        Step(1);
        for (const auto& p : ps->Particles())
            EXPECT_LT(p.age, p.lifetime);
        EXPECT_LE(ps->ParticleCount(), previous);
        previous = ps->ParticleCount();
    }
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, BurstsFireInTheFrameTheCycleReachesTheirTime) {
    struct Case {
        const char* name;
        bool looping;
        std::vector<engine::ParticleBurst> bursts;
        float dt;
        std::vector<int> expected; // particles added per frame after Play
        bool playingAfter;
    };
    // In "once", frames end at 0.25, 0.5, 0.75 and 1.0, so the bursts land in frames one, two and
    // four, including the one exactly at the end. In "looping", the frame that ends at 1.0 adds
    // nothing and the next one fires the new cycle's burst at 0. A single frame of 2.5 s meets
    // cycle starts at 0, 1 and 2, hence three particles.
    const std::vector<Case> cases = {
        {"once", false, {{0.0f, 5}, {0.5f, 3}, {1.0f, 2}}, 0.25f, {5, 3, 0, 2, 0, 0}, false},
        {"looping", true, {{0.0f, 1}, {0.5f, 2}}, 0.25f, {1, 2, 0, 0, 1, 2, 0, 0}, true},
        {"burst between frames", false, {{0.3f, 4}}, 0.25f, {0, 4, 0, 0, 0}, false},
        {"several cycles in one frame", true, {{0.0f, 1}}, 2.5f, {3}, true},
        {"past the end never", false, {{1.5f, 9}}, 0.25f, {0, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a looping case would still be playing and Play would carry on its old
        // cycle instead of starting at 0.
        ps->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
        ps->settings.duration = 1.0f;
        ps->settings.looping = c.looping;
        ps->settings.bursts = c.bursts;
        ps->Play();
        std::vector<int> added;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const int before = ps->ParticleCount();
            ps->Simulate(c.dt); // directly: the scene would cap a long frame's delta
            added.push_back(ps->ParticleCount() - before);
        }
        EXPECT_EQ(added, c.expected);
        EXPECT_EQ(ps->IsPlaying(), c.playingAfter);
    }
}

TEST_F(ParticleSystemTest, RateEmitsWholeParticlesOverTime) {
    struct Case {
        float rate;
        float dt;
        int frames;
        float duration;
        bool looping;
        int expected;
    };
    // Fractions of a particle must carry over between frames: 10 a second at 60 frames a second is
    // a sixth of a particle per frame. With a duration of 0.5, sixteen frames span 2 s, which
    // gives 10 * 0.5 = 5 when the system stops and 10 * 2 = 20 when it loops.
    const std::vector<Case> cases = {
        {10.0f, 1.0f / 60, 60, 5.0f, false, 10},
        {60.0f, 1.0f / 60, 60, 5.0f, false, 60},
        {50.0f / 3, 0.06f, 10, 5.0f, false, 10}, // one a frame, though rate * dt falls short of 1 in floats
        {30.0f, 0.1f, 10, 5.0f, false, 30},
        {10.0f, kDt, 16, 0.5f, false, 5}, // stops at the end of the cycle
        {10.0f, kDt, 16, 0.5f, true, 20}, // goes on when looping
        {3.0f, 1.0f / 3, 1, 5.0f, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << "/s, dt " << c.dt << ", " << c.frames << " frames");
        // Starts the case with no particles and a new cycle, so the final count is what this case
        // alone emitted. The long lifetime from the fixture keeps any from retiring meanwhile.
        ps->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
        ps->settings.rateOverTime = c.rate;
        ps->settings.duration = c.duration;
        ps->settings.looping = c.looping;
        ps->Play();
        Step(c.frames, c.dt);
        EXPECT_EQ(ps->ParticleCount(), c.expected);
    }
}

TEST_F(ParticleSystemTest, NeverHoldsMoreThanMaxParticles) {
    ps->settings.maxParticles = 20;
    ps->Emit(15);
    // Only five places are left, so this call is cut down to fill them rather than refused as a
    // whole.
    ps->Emit(15);
    EXPECT_EQ(ps->ParticleCount(), 20);
    ps->settings.rateOverTime = 1000.0f;
    ps->settings.bursts = {{0.0f, 100}};
    ps->Play();
    // The burst asks for 100 and the rate for about 375 over these 0.375 s; the limit holds for
    // both ways of emitting.
    Step(3);
    EXPECT_EQ(ps->ParticleCount(), 20);
    // A negative count must neither add nor remove particles.
    ps->Emit(-4);
    EXPECT_EQ(ps->ParticleCount(), 20);
}

TEST_F(ParticleSystemTest, WorldParticlesStayWhereEmittedAndLocalOnesFollowTheObject) {
    struct Case {
        ParticleSimulationSpace space;
        Vec3 drawnAfterMove;
    };
    // The object moves from (2, 3, 0) to (7, -1, 0) after emission. World particles keep the first
    // place, local ones are drawn at the second.
    const std::vector<Case> cases = {{ParticleSimulationSpace::World, {2, 3, 0}},
                                     {ParticleSimulationSpace::Local, {7, -1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space == ParticleSimulationSpace::World ? "world" : "local");
        ps->Clear();
        ps->transform().SetPosition({2, 3, 0});
        ps->settings.simulationSpace = c.space;
        ps->Emit(1);
        Step(1);
        ps->transform().SetPosition({7, -1, 0});
        // The draw is recorded during a step, so the move shows in the mesh and matrix only after
        // this one.
        Step(1);
        const auto* draw = DrawOf(*ps);
        ASSERT_NE(draw, nullptr);
        ExpectNear(DrawnCentre(*draw, 0), c.drawnAfterMove);
    }
}

TEST_F(ParticleSystemTest, LocalShapeFollowsTheObjectsTurnAndPlaceInWorldSpace) {
    ps->settings.simulationSpace = ParticleSimulationSpace::World;
    // With no radius the particle starts exactly at the object's position, leaving just the turn
    // to affect the result.
    ps->settings.shape.radius = 0.0f;
    ps->settings.startSpeed = 2.0f;
    ps->transform().SetRotation(engine::Quat::Euler(0, 0, 90)); // the cone's +y now points to world -x
    ps->Emit(1);
    // Read straight after Emit with no step between, so the object's place and rotation must
    // already be applied at emission.
    ExpectNear(ps->Particles()[0].position, {2, 3, 0});
    ExpectNear(ps->Particles()[0].velocity, {-2, 0, 0});
}

TEST_F(ParticleSystemTest, ColourAndSizeFollowTheAge) {
    ps->settings.startLifetime = 1.0f;
    ps->settings.startColor = Color{1, 0.5f, 1, 1};
    ps->settings.startSize = 2.0f;
    // The values over the lifetime multiply the start values. At three quarters, red is 1 * 0.25,
    // size is 2 * 0.25 = 0.5, and green stays 0 because its keys are 0 whatever the start colour
    // holds.
    ps->settings.colorOverLifetime.SetKeys({{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}}, {{0, 1}, {1, 0}});
    ps->settings.sizeOverLifetime.SetKeys({{0, 1}, {1, 0}});
    ps->Emit(1);
    struct Case {
        int quarters; // of the lifetime, after emission
        Color color;
        float size;
    };
    const std::vector<Case> cases = {
        {0, {1, 0, 0, 1}, 2.0f},
        {2, {0.5f, 0, 0.5f, 0.5f}, 1.0f},
        {3, {0.25f, 0, 0.75f, 0.25f}, 0.5f},
    };
    int stepped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quarters);
        // Steps just the difference from the previous case: 0, then 4, then 2 frames. The first
        // case takes no step, so Emit itself must set the colour and size for age 0.
        Step((c.quarters - stepped) * 2); // kDt is an eighth of the lifetime
        stepped = c.quarters;
        ASSERT_EQ(ps->ParticleCount(), 1);
        ExpectNear(ps->Particles()[0].color, c.color);
        EXPECT_NEAR(ps->Particles()[0].size, c.size, 1e-5f);
    }
    // And the mesh drawn in that frame carries them: vertex colours and a quad that wide.
    const auto* draw = DrawOf(*ps);
    ASSERT_NE(draw, nullptr);
    ExpectNear(draw->command.mesh->Colors()[0], {0.25f, 0, 0.75f, 0.25f});
    const auto& v = draw->command.mesh->Vertices();
    // Corners run round the quad from the lower left, so corner 1 gives the width and corner 3 the
    // height.
    EXPECT_NEAR(v[1].x - v[0].x, 0.5f, 1e-5f);
    EXPECT_NEAR(v[3].y - v[0].y, 0.5f, 1e-5f);
}

TEST_F(ParticleSystemTest, EqualSeedsGiveEqualParticles) {
    const auto randomize = [](ParticleSystem& system, std::uint64_t seed) {
        system.settings.startLifetime = {1.0f, 3.0f};
        system.settings.startSpeed = {1.0f, 5.0f};
        system.settings.startSize = {0.1f, 0.4f};
        system.settings.startColor = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
        system.settings.shape.kind = engine::ParticleShapeKind::Circle;
        system.settings.shape.radius = 1.0f;
        system.settings.gravity = {0, -9, 0};
        // Seeding comes right before Emit and restarts the random sequence, so the seed the
        // fixture gave to ps has no influence.
        system.SetRandomSeed(seed);
        system.Emit(20);
    };
    auto& twin = scene.CreateGameObject("twin").AddComponent<ParticleSystem>();
    auto& other = scene.CreateGameObject("other").AddComponent<ParticleSystem>();
    // Both extra systems stand where ps stands, so a difference in position can come only from the
    // random values.
    twin.transform().SetPosition({2, 3, 0});
    other.transform().SetPosition({2, 3, 0});
    randomize(*ps, 11);
    randomize(twin, 11);
    randomize(other, 12);
    // Five frames are 0.625 s, less than the shortest lifetime of 1 s. All 20 particles of the
    // three systems are still there, which keeps the shared index below in range.
    Step(5);
    ASSERT_EQ(ps->ParticleCount(), twin.ParticleCount());
    bool anyDifferent = false;
    for (int i = 0; i < ps->ParticleCount(); ++i) {
        // Compared exactly, not within a tolerance: equal seeds and equal steps must run through
        // the same arithmetic.
        EXPECT_EQ(ps->Particles()[i].position, twin.Particles()[i].position);
        EXPECT_EQ(ps->Particles()[i].color, twin.Particles()[i].color);
        anyDifferent = anyDifferent || !(ps->Particles()[i].position == other.Particles()[i].position);
    }
    EXPECT_TRUE(anyDifferent);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimParticlesWhereTheySay) {
    using engine::ParticleShapeKind;
    struct Case {
        const char* name;
        engine::ParticleShape shape;
    };
    const std::vector<Case> cases = {
        {"point", {ParticleShapeKind::Point, 0.0f, 0.0f, {}}},
        {"circle", {ParticleShapeKind::Circle, 1.5f, 0.0f, {}}},
        {"cone", {ParticleShapeKind::Cone, 0.5f, 30.0f, {}}},
        {"box", {ParticleShapeKind::Box, 0.0f, 0.0f, {2.0f, 1.0f, 0.5f}}},
    };
    // Speed 1 makes the velocity a unit direction, and local space measures positions from the
    // object's own origin rather than from (2, 3, 0).
    ps->settings.startSpeed = 1.0f;
    ps->settings.simulationSpace = ParticleSimulationSpace::Local;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ps->Clear();
        ps->settings.shape = c.shape;
        // Many particles are drawn so that the bounds are tried across the shape. No step follows,
        // so the positions are those of emission.
        ps->Emit(200);
        for (const auto& p : ps->Particles()) {
            const Vec3 at = p.position;
            const Vec3 dir = p.velocity;
            EXPECT_NEAR(dir.Length(), 1.0f, 1e-4f);
            switch (c.shape.kind) {
            case ParticleShapeKind::Point:
                EXPECT_EQ(at, Vec3{});
                break;
            case ParticleShapeKind::Circle:
                // For a unit direction, the dot product with the position equals the position's
                // length only when both point the same way. At the very centre both sides are 0.
                EXPECT_LE(at.Length(), 1.5f + 1e-5f);
                // Outward: the direction points the way the particle lies from the centre.
                EXPECT_NEAR(Vec3::Dot(at, dir), at.Length(), 1e-4f);
                break;
            case ParticleShapeKind::Cone:
                // The cone's base is flat at y = 0 and the radius limits x. Directions may lean at
                // most 30 degrees from +y, so their y is at least cos 30, about 0.866.
                EXPECT_LE(std::abs(at.x), 0.5f);
                EXPECT_EQ(at.y, 0.0f);
                EXPECT_GE(dir.y, std::cos(30.0f * engine::kDegToRad) - 1e-5f);
                break;
            case ParticleShapeKind::Box:
                // The box is given by its full sizes, so a width of 2 allows x from -1 to 1. Its
                // particles fly straight along +y.
                EXPECT_LE(std::abs(at.x), 1.0f);
                EXPECT_LE(std::abs(at.y), 0.5f);
                EXPECT_LE(std::abs(at.z), 0.25f);
                ExpectNear(dir, {0, 1, 0});
                break;
            }
        }
    }
}

TEST_F(ParticleSystemTest, PlayStopClearAndAlive) {
    ps->settings.startLifetime = 0.5f;
    ps->settings.bursts = {{0.0f, 4}};
    ps->settings.duration = 1.0f;
    ps->settings.looping = true;
    EXPECT_FALSE(ps->IsAlive());

    ps->Play();
    // Playing alone counts as alive, before the first particle exists; later, after Stop,
    // remaining particles alone do too.
    EXPECT_TRUE(ps->IsAlive());
    // The burst at 0 fires in the first frame after Play, not in Play itself.
    EXPECT_EQ(EmittedPerFrame(2), (std::vector<int>{4, 0}));
    ps->Play(); // already playing: the cycle goes on, the burst at 0 does not fire again
    EXPECT_EQ(EmittedPerFrame(1), (std::vector<int>{0}));
    EXPECT_FLOAT_EQ(ps->CycleTime(), 3 * kDt);

    ps->Stop(); // the live particles, a quarter of a second old, play out
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    Step(2);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());

    ps->Play(); // after a stop the cycle starts again
    // The burst at 0 firing again shows that the cycle was rewound, unlike the second Play above,
    // which found the system still playing.
    Step(1);
    EXPECT_EQ(ps->ParticleCount(), 4);
    ps->Clear(); // particles go, playing goes on
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsPlaying());
    ps->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, LiveSystemDrawsOneBatchedMeshWithItsSpriteAndSorting) {
    auto texture = std::make_shared<engine::Texture2D>(8, 8, "spark");
    // Texels 4 to 8 of a texture 8 wide, so u runs from 0.5 to 1 while v covers the full height.
    auto sprite = engine::Sprite::Create(texture, engine::Rect{4, 0, 4, 8});
    ASSERT_NE(sprite, nullptr);
    ps->SetSprite(sprite);
    ps->SetSortingLayer(3);
    ps->SetSortingOrder(-2);
    ps->settings.startRotation = 90.0f;
    ps->settings.startSize = 2.0f;

    Step(1);
    EXPECT_EQ(DrawOf(*ps), nullptr); // nothing alive, nothing drawn

    ps->Emit(5);
    Step(1);
    const auto* draw = DrawOf(*ps);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(backend.LastFrame().draws.size(), 1u);
    const auto& command = draw->command;
    ASSERT_NE(command.mesh, nullptr);
    // Five quads share one mesh: 5 * 4 corners and 5 * 2 triangles of three indices.
    EXPECT_EQ(command.mesh->Vertices().size(), 20u);
    EXPECT_EQ(command.mesh->Triangles().size(), 30u);
    EXPECT_TRUE(command.mesh->Problem().empty());
    EXPECT_EQ(command.texture, texture.get());
    EXPECT_EQ(command.sortingLayer, 3);
    EXPECT_EQ(command.sortingOrder, -2);
    // The right half of the texture, on a quad turned a quarter: its first corner is at (+1, -1).
    EXPECT_EQ(command.mesh->UVs()[0], (engine::Vec2{0.5f, 0.0f}));
    EXPECT_EQ(command.mesh->UVs()[2], (engine::Vec2{1.0f, 1.0f}));
    // Size 2 puts the first corner at (-1, -1) before the turn; 90 degrees takes (x, y) to (-y,
    // x), giving (1, -1). The vertices are local here, and the draw's matrix adds the object's
    // place, as the check on the fifth quad's centre shows.
    ExpectNear(command.mesh->Vertices()[0], {1, -1, 0});
    ExpectNear(DrawnCentre(*draw, 4), {2, 3, 0});

    ps->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
    Step(1);
    EXPECT_EQ(DrawOf(*ps), nullptr);
}

} // namespace
