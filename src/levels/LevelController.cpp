/*
 * Passes requests to whichever board or generator was announced last. The two announcement methods
 * fill the tracked pointers, and every operation looks its target up again instead of holding on
 * to it. Undo, shuffle, the colour permission and the extra bottle go to the board; a reset goes
 * to the generator, which can build the level again.
 */
#include "levels/LevelController.h"

#include "board/ILevelView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "levels/ILevelGenerator.h"

namespace decant {

ILevelView* LevelController::CurrentLevel() const {
    return _targetLevel.Get();
}

ILevelGenerator* LevelController::CurrentLevelGenerator() const {
    return _targetLevelGenerator.Get();
}

void LevelController::OnLevelLoaded(ILevelView& levelView) {
    // The board component itself when it is one, else its scene object: either goes with the level.
    const engine::Object* lifetime = dynamic_cast<const engine::Object*>(&levelView);
    // The pointer form of dynamic_cast gives null for a board that is no engine object, and its
    // scene object is watched instead.
    if (lifetime == nullptr) lifetime = &levelView.SceneObject();
    _targetLevel.Set(levelView, lifetime);
    // Raised after the board is recorded, so a listener that calls CurrentLevel() gets this board
    // and not the previous one.
    OnLevelInitialized.Raise(levelView);
}

void LevelController::OnLevelGeneratorInitialized(ILevelGenerator& levelGenerator) {
    // A generator that is no engine object gives null here, so it stays current until another one
    // is announced.
    _targetLevelGenerator.Set(levelGenerator, dynamic_cast<const engine::Object*>(&levelGenerator));
}

ILevelView* LevelController::LiveLevel(const char* operation) const {
    ILevelView* level = _targetLevel.Get();
    if (level == nullptr) engine::Log::Warning(*this, "{0} Ignored: No Current Level", operation);
    return level;
}

AidResult LevelController::Undo() {
    ILevelView* level = LiveLevel("Undo");
    if (level == nullptr) return AidResult::NoLevel;
    const AidResult result = level->Undo();
    onUseUndo.Invoke();
    return result;
}

AidResult LevelController::ResetLevel() {
    ILevelGenerator* generator = _targetLevelGenerator.Get();
    if (generator == nullptr) {
        engine::Log::Warning(*this, "ResetLevel Ignored: No Current Level Generator");
        return AidResult::NoLevel;
    }
    return generator->ReloadLevel();
}

AidResult LevelController::ShuffleColor() {
    ILevelView* level = LiveLevel("ShuffleColor");
    if (level == nullptr) return AidResult::NoLevel;
    const AidResult result = level->ShuffleColor();
    onUseShuffle.Invoke();
    return result;
}

AidResult LevelController::EnableAddDiffColor() {
    ILevelView* level = LiveLevel("EnableAddDiffColor");
    if (level == nullptr) return AidResult::NoLevel;
    const AidResult result = level->EnableAddDiffColor();
    if (onUseAddDiffColor.HasListeners()) onUseAddDiffColor.Invoke();
    return result;
}

AidResult LevelController::AddBottle() {
    ILevelView* level = LiveLevel("AddBottle");
    if (level == nullptr) return AidResult::NoLevel;
    // No list is invoked for this operation; the caller learns the outcome from the answer alone.
    return level->AddBottle();
}

} // namespace decant
