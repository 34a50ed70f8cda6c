#pragma once
// The shared way for interface buttons to reach the level of the moment: the generator's lists tell
// it which generator and which board are current, and its operations forward undo, reset, shuffle,
// the different-colour permission and the extra bottle, telling authored listeners of each use.
// Lives for the whole run; main thread only.
//
// Rules callers rely on:
// - The current board and generator are the last ones announced that still exist: a board or
//   generator destroyed since (the level replaced, the scene unloaded) reads as none.
// - With a live board, onUseUndo and onUseShuffle are invoked after every call, also when the board
//   ignored it (nothing to undo, a pour running); onUseAddDiffColor likewise.
// - With no live board (or, for ResetLevel, no live generator) an operation logs a warning and
//   does nothing: its list is not invoked either, as no aid was used on any level.
// - Every operation answers what became of the aid: the board's (or generator's) own answer, or
//   NoLevel. The answer comes after the lists, which run whatever it is.

#include "core/AidResult.h"
#include "engine/core/Asset.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace decant {

class ILevelGenerator;
class ILevelView;

class LevelController : public engine::Asset {
public:
    using Asset::Asset;

    // The current board, or nullptr.
    ILevelView* CurrentLevel() const;
    // The current generator, or nullptr.
    ILevelGenerator* CurrentLevelGenerator() const;

    // For the generator's onLevelLoaded: records the board, then raises OnLevelInitialized with it.
    void OnLevelLoaded(ILevelView& levelView);
    // For the generator's onInit.
    void OnLevelGeneratorInitialized(ILevelGenerator& levelGenerator);

    AidResult Undo();
    // Builds the current level again from its start (the generator's ReloadLevel).
    AidResult ResetLevel();
    AidResult ShuffleColor();
    AidResult EnableAddDiffColor();
    AidResult AddBottle();

    engine::EventList<> onUseUndo;
    engine::EventList<> onUseShuffle;
    engine::EventList<> onUseAddDiffColor;
    // Raised with each new board, right after its Init (the bottles exist, not yet wired).
    engine::Event<ILevelView&> OnLevelInitialized;

private:
    // A contract pointer with the lifetime of the engine object behind it. A target that is no
    // engine object cannot be watched and counts as alive while set.
    template <typename T> class Tracked {
    public:
        void Set(T& target, const engine::Object* lifetime) {
            _target = &target;
            _watched = lifetime != nullptr;
            _lifetime = engine::Handle<const engine::Object>(lifetime);
        }
        T* Get() const { return (!_watched || _lifetime) ? _target : nullptr; }

    private:
        T* _target = nullptr;
        bool _watched = false;
        engine::Handle<const engine::Object> _lifetime;
    };

    // The board on screen, for the help buttons.
    ILevelView* LiveLevel(const char* operation) const;

    Tracked<ILevelView> _targetLevel;
    Tracked<ILevelGenerator> _targetLevelGenerator;
};

} // namespace decant
