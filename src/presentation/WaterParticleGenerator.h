#pragma once
// The board's source of water streams: hands out pooled copies of one stream template, placed below
// its own transform. A stream that was switched off is reused before a new copy is made.

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "ui/Pooler.h"

namespace decant {

class WaterParticleView;

class WaterParticleGenerator : public engine::Component {
public:
    // A free stream (or a new copy of the template) below this object; nullptr without a template.
    // The caller switches it on with Play.
    WaterParticleView* Generate();

    const engine::PrefabOf<WaterParticleView>* waterParticleViewTemplate = nullptr;

private:
    Pooler _pooler;
};

} // namespace decant
