/*
 * Moves an object round a closed loop of stops. Start launches Travel, which waits for each Hop to
 * finish, counts it, rests, and goes on from the stop just reached.
 */
#include "game/DemoDrop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <cmath>

namespace decant {
namespace {
constexpr float kArcHeight = 2.5f;  // world units above the straight line at mid-hop
}

DemoDrop::DemoDrop(std::vector<engine::Vec3> stops, float hopSeconds, float restSeconds)
    : _stops(std::move(stops)), _hopSeconds(hopSeconds), _restSeconds(restSeconds) {}

void DemoDrop::Start() {
    // One stop would only hop onto itself, and none would make the modulo in Travel divide by
    // zero.
    if (_stops.size() < 2) return;
    transform().SetPosition(_stops.front());
    StartRoutine(Travel());
}

engine::Routine DemoDrop::Travel() {
    std::size_t at = 0;
    while (true) {
        const std::size_t next = (at + 1) % _stops.size();
        co_await Hop(_stops[at], _stops[next]);
        ++_hops;
        at = next;
        co_await engine::WaitSeconds{_restSeconds};
    }
}

engine::Routine DemoDrop::Hop(engine::Vec3 from, engine::Vec3 to) {
    float elapsed = 0.0f;
    while (elapsed < _hopSeconds) {
        co_await engine::NextFrame{};
        elapsed += time().deltaTime;
        const float t = std::min(elapsed / _hopSeconds, 1.0f);
        const float eased = t * t * (3.0f - 2.0f * t);
        engine::Vec3 p = engine::Vec3::Lerp(from, to, eased);
        // The factor 4e(1-e) is 0 at both ends and 1 at e = 0.5, so the peak is exactly
        // kArcHeight.
        p.y += kArcHeight * 4.0f * eased * (1.0f - eased);
        transform().SetPosition(p);
    }
}

} // namespace decant
