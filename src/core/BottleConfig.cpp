#include "core/BottleConfig.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace decant {

int BottleConfig::TotalWeightInBottle() const {
    if (_totalWeightInBottle != -1) return _totalWeightInBottle;
    float percent = FullPercent();
    if (!(percent > 0.0f)) {
        engine::Log::Error(*this, "fullPercent {0} is not above 0; the bottle gets no head space", percent);
        percent = 1.0f;
    }
    // Float division, as the capacity was authored: 14 / 0.8f is exactly 17.5 and rounds to 18.
    const float total = static_cast<float>(FullWeight()) / percent;
    _totalWeightInBottle = static_cast<int>(engine::RoundHalfEven(total));
    return _totalWeightInBottle;
}

} // namespace decant
