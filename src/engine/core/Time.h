#pragma once
// The clock of one scene, advanced once per frame by Scene::Step.

#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 0.0f;            // this frame's game seconds (scaled)
    float unscaledDeltaTime = 0.0f;    // this frame's real seconds
    double time = 0.0;                 // game seconds since the start (sum of deltaTime)
    double realtimeSinceStartup = 0.0; // real seconds since the start, unaffected by timeScale
    std::int64_t frameCount = 0;       // frames begun so far; 0 before the first frame
    float timeScale = 1.0f;            // game speed; 0 pauses game time
    float maximumDeltaTime = 1.0f / 3; // a long stall counts as at most this much game time
};

} // namespace engine
