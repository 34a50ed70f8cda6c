#pragma once
// A renderer that simulates and draws many small quads: particles emitted over time and in timed
// bursts while playing, or on demand with Emit(); each lives for its lifetime, moves with its start
// velocity under gravity, turns, and changes colour and size with its age.
//
// Rules callers rely on:
// - The simulation steps once per frame in LateUpdate by the scene's deltaTime, so after every Update
//   and routine: particles emitted there are drawn the same frame. Equal seeds, settings, calls and
//   deltas give equal particles.
// - Simulate(dt) first ages every live particle by dt and retires those whose age has reached their
//   lifetime, then emits what falls due during the step (rate and bursts) at age 0. Motion is exact
//   for constant gravity: p(t) = p0 + (v0 + velocity) t + gravity t^2 / 2 whatever the deltas.
// - A burst at time b of the cycle fires in the step during which the cycle's time reaches b; a burst
//   at 0 fires in the first step after Play() and the first step of every loop.
// - In world space particles stay where they were emitted when the object moves; in local space they
//   move, turn and scale with it. A change of simulationSpace applies once the system is empty.
// - Emit() works whether playing or not. Nothing is emitted beyond maxParticles.
// - Drawn as one mesh of square quads, `size` world units wide, older particles below newer ones,
//   showing the sprite's rectangle of its texture (untextured squares without a sprite).

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Curve.h"
#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"
#include "engine/render/ValueRange.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Mesh;
class Sprite;

enum class ParticleSimulationSpace { Local, World };

// Where particles start and which way they fly, in the object's local xy plane.
enum class ParticleShapeKind {
    Point,  // at the origin, in any direction around it
    Circle, // anywhere inside the disc of `radius`, outward from the centre
    Cone,   // along local x within +-radius, within +-angle degrees of local +y
    Box,    // anywhere inside the box of boxSize centred on the origin, along local +y
};

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleShape {
    ParticleShapeKind kind = ParticleShapeKind::Point;
    float radius = 0.0f;
    float angle = 25.0f; // degrees either side of the cone's axis
    Vec3 boxSize{1.0f, 1.0f, 0.0f};
};

struct ParticleBurst {
    float time = 0.0f; // seconds into the cycle
    int count = 0;
};

struct ParticleSettings {
    float duration = 1.0f; // seconds of one emission cycle
    bool looping = false;
    ValueRange<float> startLifetime = 1.0f;   // seconds
    ValueRange<float> startSpeed = 1.0f;      // world (or local) units per second along the shape's direction
    ValueRange<float> startSize = 0.1f;       // units
    ValueRange<float> startRotation = 0.0f;   // degrees, counter-clockwise
    ValueRange<float> angularVelocity = 0.0f; // degrees per second
    ValueRange<Color> startColor = Color::White();
    Vec3 gravity{};  // world units per second squared, along world axes
    Vec3 velocity{}; // added to every particle's own velocity, in the simulation space
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;

    float rateOverTime = 0.0f; // particles per second while playing
    std::vector<ParticleBurst> bursts;
    ParticleShape shape;

    Gradient colorOverLifetime; // multiplies startColor, by age / lifetime
    Curve sizeOverLifetime;     // multiplies startSize, by age / lifetime
};

struct Particle {
    Vec3 position; // in the simulation space
    Vec3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 0.0f;
    float size = 0.0f;     // at the current age
    float rotation = 0.0f; // degrees
    float angularVelocity = 0.0f;
    Color startColor;
    Color color; // at the current age
};

class ParticleSystem : public Renderer {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    ParticleSettings settings;

    // Starts emitting from the beginning of the cycle; does nothing while already playing.
    void Play();
    // Stops emitting; the live particles play out unless asked to go too.
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Removes every live particle; playing goes on.
    void Clear();
    // Emits `count` particles now, from the shape at the object's current place.
    void Emit(int count);
    // One step of `deltaSeconds`; LateUpdate calls it with the frame's deltaTime. No-op for dt <= 0.
    void Simulate(float deltaSeconds);

    bool IsPlaying() const { return _playing; }
    // Playing, or particles still alive.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    // Seconds into the current cycle.
    float CycleTime() const { return static_cast<float>(_cycleTime); }
    // Oldest first.
    std::span<const Particle> Particles() const { return _particles; }

    // Sources start from the process seed sequence (see Random); this makes one reproducible.
    void SetRandomSeed(std::uint64_t seed) { _random.Seed(seed); }

    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);

protected:
    void LateUpdate() override;
    bool FillGeometry(DrawCommand& out) const override;

private:
    struct EmitterFrame {
        Mat4 toSimulation; // shape space to simulation space
        Quat rotation;     // turns shape directions into the simulation space
    };

    void Reserve();
    void Age(float dt);
    void EmitDue(double dt);
    void EmitBursts(double from, double to);
    void EmitCount(int count);
    EmitterFrame CurrentFrame() const;
    void Spawn(const EmitterFrame& frame);
    void Refresh(Particle& particle) const;
    void RebuildMesh() const;

    std::vector<Particle> _particles; // oldest first; reserved to maxParticles, never grown per frame
    ParticleSimulationSpace _space = ParticleSimulationSpace::Local; // of the live particles
    Random _random;
    std::shared_ptr<Sprite> _sprite;
    double _cycleTime = 0.0;
    double _rateCarry = 0.0; // fraction of a particle owed by the rate
    bool _playing = false;
    bool _cycleStart = false; // the next step is the first of a cycle
    // The mesh is rebuilt lazily when drawn: Emit may be called many times in one frame.
    std::shared_ptr<Mesh> _mesh;
    mutable bool _meshDirty = true;
};

} // namespace engine
