/*
 * Ages, moves and emits particles once per frame and turns the live ones into a single quad mesh
 * when a draw asks for it. LateUpdate() feeds Simulate(), which runs Age() and then EmitDue(); the
 * rate, bursts and manual Emit() calls all meet in EmitCount(), which applies the limit before
 * Spawn(). Changes to the particles only set a dirty flag, and FillGeometry() rebuilds the mesh
 * from it. The space of the live particles is kept in _space, apart from the setting, so motion,
 * spawning and drawing agree with each other.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawCommand.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Frame deltas are floats summed in doubles: a time within this of a target counts as there.
constexpr double kTimeEpsilon = 1e-6;
// The rate owes whole particles; this much short of one still counts as one (60 * (1/60.f) < 1).
constexpr double kRateEpsilon = 1e-4;
// A looping cycle shorter than this would spin; it is treated as this long.
constexpr double kShortestCycle = 1e-3;

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Unit vector in the xy plane, counter-clockwise from +x: 0 gives +x and 90 gives +y, hence the 90
// added for the cone.
Vec3 Direction(float degrees) {
    const float radians = degrees * kDegToRad;
    return {std::cos(radians), std::sin(radians), 0.0f};
}

} // namespace

ParticleSystem::ParticleSystem() : _mesh(std::make_shared<Mesh>("particles")) {
    _mesh->MarkDynamic();
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::SetSprite(std::shared_ptr<Sprite> sprite) {
    _sprite = std::move(sprite);
    _meshDirty = true;
}

void ParticleSystem::Play() {
    if (_playing) return;
    _playing = true;
    _cycleTime = 0.0;
    _rateCarry = 0.0;
    _cycleStart = true;
}

void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    _playing = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) Clear();
}

void ParticleSystem::Clear() {
    _particles.clear();
    _meshDirty = true;
}

void ParticleSystem::Emit(int count) {
    EmitCount(count);
}

void ParticleSystem::LateUpdate() {
    Simulate(time().deltaTime);
}

void ParticleSystem::Simulate(float deltaSeconds) {
    // Written as a negated comparison so that a NaN delta is turned away too.
    if (!(deltaSeconds > 0.0f)) return;
    Reserve();
    // Ageing comes before emission, so particles born in this step stay at age 0 and at their
    // start position until the next one.
    Age(deltaSeconds);
    if (_playing) EmitDue(deltaSeconds);
    _meshDirty = true;
}

void ParticleSystem::Reserve() {
    // A negative limit counts as zero; cast directly to an unsigned size it would ask for a huge
    // reservation.
    const auto most = static_cast<std::size_t>(std::max(settings.maxParticles, 0));
    if (_particles.capacity() < most) _particles.reserve(most);
}

void ParticleSystem::Age(float dt) {
    if (_particles.empty()) return;
    // Gravity pulls along world axes; in local space that is the world vector seen from the object.
    const Vec3 gravity = _space == ParticleSimulationSpace::World
                             ? settings.gravity
                             : transform().WorldToLocalMatrix().MultiplyVector(settings.gravity);
    // The drift is never added to a particle's own velocity, so changing settings.velocity affects
    // live particles from the next step.
    const Vec3 drift = settings.velocity * dt;
    const Vec3 fall = gravity * (0.5f * dt * dt);
    const Vec3 gain = gravity * dt;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime - static_cast<float>(kTimeEpsilon)) continue;
        // Position uses the velocity from before this step's gain, which keeps the fall exact.
        // From rest with gravity -10, two steps of 0.5 s give -1.25 and then -5, the same as one
        // step of 1 s.
        p.position += p.velocity * dt + drift + fall;
        p.velocity += gain;
        p.rotation += p.angularVelocity * dt;
        Refresh(p);
        // Compacting in order keeps the oldest first, which is also the drawing order.
        if (kept != i) _particles[kept] = p;
        ++kept;
    }
    _particles.resize(kept);
}

void ParticleSystem::EmitDue(double dt) {
    const double duration = std::max(static_cast<double>(settings.duration), kShortestCycle);
    double remaining = dt;
    // Splits a step at cycle ends. With a looping 1 s cycle at 0.9, a step of 0.25 covers 0.9 to
    // 1.0, wraps, then covers 0 to 0.15.
    while (_playing && remaining > kTimeEpsilon) {
        const double from = _cycleTime;
        const double to = std::min(duration, from + remaining);
        remaining -= to - from;
        EmitBursts(from, to);
        _rateCarry += static_cast<double>(settings.rateOverTime) * (to - from);
        // Whole particles are emitted and the fraction is carried on: a rate of 25 with steps of
        // 0.1 s owes 2.5, emits 2, then owes 3.0 and emits 3.
        const double owed = std::floor(_rateCarry + kRateEpsilon);
        if (owed >= 1.0) {
            _rateCarry -= owed;
            // Capped while still a double, so a huge rate cannot overflow the int. Particles over
            // the limit are dropped, not owed later.
            EmitCount(static_cast<int>(std::min(owed, static_cast<double>(settings.maxParticles))));
        }
        _cycleTime = to;
        _cycleStart = false;
        if (to < duration - kTimeEpsilon) continue;
        if (settings.looping) {
            _cycleTime = 0.0;
            _cycleStart = true;
        } else {
            _playing = false;
        }
    }
}

void ParticleSystem::EmitBursts(double from, double to) {
    // Steps tile the cycle as (from, to], so every burst fires in exactly one of them; the first step
    // of a cycle also takes its start.
    for (const ParticleBurst& burst : settings.bursts) {
        const double at = burst.time;
        // A burst at 0.25 fires in the step ending at 0.25 and not in the one starting there. A
        // negative time fires at the cycle's start; one past the duration never fires.
        const bool started = _cycleStart && at <= from + kTimeEpsilon;
        const bool inside = at > from + kTimeEpsilon && at <= to + kTimeEpsilon;
        if (started || inside) EmitCount(burst.count);
    }
}

void ParticleSystem::EmitCount(int count) {
    Reserve();
    // The only place where a new simulationSpace is taken over: live particles hold coordinates of
    // the old space and would jump if it changed under them.
    if (_particles.empty()) _space = settings.simulationSpace;
    // Negative when maxParticles was lowered below the live count; nothing is emitted then, and
    // the surplus particles live out their time.
    const int room = std::max(settings.maxParticles, 0) - ParticleCount();
    count = std::min(count, room);
    if (count <= 0) return;
    const EmitterFrame frame = CurrentFrame();
    for (int i = 0; i < count; ++i)
        Spawn(frame);
    _meshDirty = true;
}

ParticleSystem::EmitterFrame ParticleSystem::CurrentFrame() const {
    if (_space == ParticleSimulationSpace::Local) return {Mat4::Identity(), Quat::Identity()};
    return {transform().LocalToWorldMatrix(), transform().Rotation()};
}

void ParticleSystem::Spawn(const EmitterFrame& frame) {
    Particle& p = _particles.emplace_back();
    // The picks share one random source, so reordering them can change the particles that a given
    // seed produces.
    p.lifetime = std::max(settings.startLifetime.Pick(_random), 0.0f);
    const float speed = settings.startSpeed.Pick(_random);
    p.startSize = settings.startSize.Pick(_random);
    p.rotation = settings.startRotation.Pick(_random);
    p.angularVelocity = settings.angularVelocity.Pick(_random);
    p.startColor = settings.startColor.Pick(_random);

    const ParticleShape& shape = settings.shape;
    Vec3 position{};
    Vec3 direction{0.0f, 1.0f, 0.0f};
    switch (shape.kind) {
    case ParticleShapeKind::Point:
        direction = Direction(_random.Range(0.0f, 360.0f));
        break;
    case ParticleShapeKind::Circle: {
        direction = Direction(_random.Range(0.0f, 360.0f));
        // The square root spreads them evenly over the area instead of crowding the centre.
        position = direction * (shape.radius * std::sqrt(_random.Value()));
        break;
    }
    case ParticleShapeKind::Cone:
        direction = Direction(90.0f + _random.Range(-shape.angle, shape.angle));
        position = {_random.Range(-shape.radius, shape.radius), 0.0f, 0.0f};
        break;
    case ParticleShapeKind::Box:
        position = {(_random.Value() - 0.5f) * shape.boxSize.x, (_random.Value() - 0.5f) * shape.boxSize.y,
                    (_random.Value() - 0.5f) * shape.boxSize.z};
        break;
    }
    p.position = frame.toSimulation.MultiplyPoint(position);
    // Only the rotation is applied to the direction, so the object's scale moves the start
    // position but does not alter the speed.
    p.velocity = (frame.rotation * direction) * speed;
    Refresh(p);
}

void ParticleSystem::Refresh(Particle& p) const {
    // A zero lifetime counts as fully aged, which avoids dividing by zero.
    const float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
    p.size = p.startSize * settings.sizeOverLifetime.Evaluate(t);
    p.color = settings.colorOverLifetime.IsWhite()
                  ? p.startColor
                  : Multiply(p.startColor, settings.colorOverLifetime.Evaluate(t));
}

bool ParticleSystem::FillGeometry(DrawCommand& out) const {
    if (_particles.empty()) return false;
    // Rebuilding here means that many Emit() calls between draws cost one rebuild.
    if (_meshDirty) {
        RebuildMesh();
        _meshDirty = false;
    }
    out.mesh = _mesh.get();
    out.texture = _sprite ? _sprite->Texture().get() : nullptr;
    // World-space particles are already where they are drawn.
    if (_space == ParticleSimulationSpace::World) out.world = Mat4::Identity();
    return true;
}

void ParticleSystem::RebuildMesh() const {
    const std::size_t count = _particles.size();
    auto& vertices = _mesh->MutableVertices();
    auto& uvs = _mesh->MutableUVs();
    auto& colors = _mesh->MutableColors();
    auto& indices = _mesh->MutableTriangles();
    const std::size_t most = static_cast<std::size_t>(std::max(settings.maxParticles, 0));
    if (vertices.capacity() < most * 4) {
        vertices.reserve(most * 4);
        uvs.reserve(most * 4);
        colors.reserve(most * 4);
        indices.reserve(most * 6);
    }
    vertices.resize(count * 4);
    uvs.resize(count * 4);
    colors.resize(count * 4);
    // The index pattern only depends on the count: extend it when it grows, cut it when it shrinks.
    const std::size_t quadsIndexed = indices.size() / 6;
    indices.resize(count * 6);
    for (std::size_t quad = quadsIndexed; quad < count; ++quad) {
        const auto first = static_cast<std::uint32_t>(quad * 4);
        std::uint32_t* at = &indices[quad * 6];
        for (const std::uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u})
            *at++ = first + corner;
    }

    const Vec2 uvLo = _sprite ? _sprite->UvMin() : Vec2{0.0f, 0.0f};
    const Vec2 uvHi = _sprite ? _sprite->UvMax() : Vec2{1.0f, 1.0f};
    for (std::size_t i = 0; i < count; ++i) {
        const Particle& p = _particles[i];
        const float half = p.size * 0.5f;
        float c = half;
        float s = 0.0f;
        if (p.rotation != 0.0f) {
            const float radians = p.rotation * kDegToRad;
            c = std::cos(radians) * half;
            s = std::sin(radians) * half;
        }
        // Corners (-1,-1), (1,-1), (1,1), (-1,1) turned by the rotation and scaled by half the size.
        Vec3* v = &vertices[i * 4];
        // At 90 degrees c is 0 and s is half, so the lower left corner lands at (half, -half), a
        // counter-clockwise turn.
        v[0] = p.position + Vec3{-c + s, -s - c, 0.0f};
        v[1] = p.position + Vec3{c + s, s - c, 0.0f};
        v[2] = p.position + Vec3{c - s, s + c, 0.0f};
        v[3] = p.position + Vec3{-c - s, -s + c, 0.0f};
        Vec2* uv = &uvs[i * 4];
        uv[0] = uvLo;
        uv[1] = {uvHi.x, uvLo.y};
        uv[2] = uvHi;
        uv[3] = {uvLo.x, uvHi.y};
        Color* color = &colors[i * 4];
        color[0] = color[1] = color[2] = color[3] = p.color;
    }
    _mesh->MarkChanged();
}

} // namespace engine
