/*
 * Leaves both reuse and copying to the pooler, so it keeps no list of streams itself.
 */
#include "presentation/WaterParticleGenerator.h"

#include "presentation/WaterParticleView.h"

namespace decant {

WaterParticleView* WaterParticleGenerator::Generate() {
    return _pooler.GetObj<WaterParticleView>(scene(), waterParticleViewTemplate, &transform());
}

} // namespace decant
