/*
 * Restarts a particle system or emits from it, after moving the view when a position is given.
 * Access goes through System(), which turns a handle without a target into a warning and a null
 * pointer, so its callers just return.
 */
#include "presentation/ParticleView.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace decant {

engine::ParticleSystem* ParticleView::System(std::string_view operation) const {
    engine::ParticleSystem* system = ps.Get();
    if (!system) engine::Log::Warning(this, "No particle system to {0}", operation);
    return system;
}

void ParticleView::Play() {
    engine::ParticleSystem* system = System("play");
    if (!system) return;
    // Play() alone carries on a cycle already under way; a stop first makes it start over.
    system->Stop();
    system->Play();
    onPlay.Invoke();
}

void ParticleView::Play(engine::Vec3 worldPosition) {
    transform().SetPosition(worldPosition);
    Play();
}

void ParticleView::Emit(int count, engine::Vec3 worldPosition) {
    // The move comes before the lookup, so the view changes place even when there is no particle
    // system to emit from.
    transform().SetPosition(worldPosition);
    engine::ParticleSystem* system = System("emit");
    if (!system) return;
    if (system->settings.simulationSpace != engine::ParticleSimulationSpace::World && !_warnedLocalSpace) {
        engine::Log::Warning(this, "The particle system simulates in local space: emitted particles will "
                                   "follow the view when it moves");
        _warnedLocalSpace = true;
    }
    system->Emit(count);
}

} // namespace decant
