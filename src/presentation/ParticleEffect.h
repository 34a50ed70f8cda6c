#pragma once
// One authored particle effect: the particle system's settings and where it draws, read from a JSON
// object of the game's assets. Every member is optional and defaults to the particle system's own
// default. A member of the wrong kind is logged and ignored; so is an unknown member, so that a
// misspelt name does not pass unnoticed.
//
//   "duration": 1, "looping": false, "maxParticles": 200,
//   "startLifetime" / "startSpeed" / "startSize" / "startRotation" / "angularVelocity": n or [min, max],
//   "startColor": "#RRGGBB" or "#RRGGBBAA", or two of them to pick between,
//   "gravity" / "velocity": [x, y] or [x, y, z],
//   "simulationSpace": "world" or "local",
//   "rateOverTime": n, "bursts": [{"time": s, "count": n}, ...],
//   "shape": {"kind": "point" | "circle" | "cone" | "box", "radius": r, "angle": degrees, "boxSize": [x, y,
//   z]}, "colorOverLifetime": {"colors": [{"time": t, "color": "#RRGGBB"}, ...],
//                         "alphas": [{"time": t, "alpha": a}, ...]},
//   "sizeOverLifetime": [{"time": t, "value": v}, ...],
//   "sprite": "file below assets/", "sortingLayer": "name", "sortingOrder": n

#include "engine/platform/Json.h"
#include "engine/render/ParticleSystem.h"

#include <string>
#include <string_view>

namespace decant {

struct ParticleEffect {
    engine::ParticleSettings settings;
    std::string sprite;       // texture file below assets/; empty: plain squares
    std::string sortingLayer; // a sorting layer's name; empty: the default layer
    int sortingOrder = 0;

    // `where` names the object in log lines ("celebration.json: shuffle").
    static ParticleEffect Read(const engine::json::Value& object, std::string_view where);

    // Copies the settings and the order in layer. The sprite and the layer name need the game's asset
    // folder and layer table, so the caller resolves those.
    void ApplyTo(engine::ParticleSystem& system) const;
};

} // namespace decant
