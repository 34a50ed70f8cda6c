#pragma once
// Rocks a glass of the demo scene about its centre and back, over and over, with a routine.

#include "engine/core/Component.h"

namespace decant {

class DemoTilt : public engine::Component {
public:
    DemoTilt(float degrees, float seconds) : _degrees(degrees), _seconds(seconds) {}

protected:
    void Start() override { StartRoutine(Rock()); }

private:
    engine::Routine Rock();
    engine::Routine Turn(float fromDegrees, float toDegrees);

    float _degrees;
    float _seconds;
};

} // namespace decant
