#pragma once
// A coloured drop of the demo scene that hops from glass to glass along an arc, driven by a
// routine: the placeholder that shows sprites, routines and timing working until the game exists.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace decant {

class DemoDrop : public engine::Component {
public:
    // Visits the stops in order, forever; each hop takes hopSeconds, then it rests restSeconds.
    DemoDrop(std::vector<engine::Vec3> stops, float hopSeconds, float restSeconds);

    int HopsDone() const { return _hops; }

protected:
    void Start() override;

private:
    engine::Routine Travel();
    engine::Routine Hop(engine::Vec3 from, engine::Vec3 to);

    std::vector<engine::Vec3> _stops;
    float _hopSeconds;
    float _restSeconds;
    int _hops = 0;
};

} // namespace decant
