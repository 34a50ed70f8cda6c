#pragma once
// Keeps exactly one level on screen: builds the board of the saved level index below itself,
// replaces it on next, skip, previous, reload and jump, and moves on when a board is completed.
// Main thread only.
//
// Rules callers rely on:
// - The first level is built in Start (the frame after the generator is created, once the
//   composition has wired it): Init() invokes onInit, then GenerateCurrentLevel(). Re-enabling the
//   generator later builds nothing.
// - Every build cleans and destroys the previous board first (its routines, pours and completion
//   delay end with it), instantiates the template below this object, calls the board's Init() (its
//   bottles exist when that returns) and invokes onLevelLoaded with it.
// - A board with an ILevelPreparer (a dealt level checked off the frame) is started (Init() and
//   onLevelLoaded) only when its preparer is ready, which may be a later frame. Until then frames go
//   on with no board on screen: CurrentLevel() is nullptr and the level controller's last board is
//   gone, so no tap or aid reaches a level. A build meanwhile (next, skip, previous, reload, jump)
//   destroys the waiting board, whose answer is then dropped: no board is ever started for a level
//   that is no longer current.
// - The saved index never goes below 0, so a later start always finds a level; past the last
//   template the last one serves.
// - Reload, skip and previous answer whether they built a level (see AidResult).
// - With no levelIndex, or no template to build, an operation logs an error and changes nothing.
// - A board's completion calls levelCompletedHandler (the level-complete flow); without one, the
//   generator goes straight to NextLevel(). Building from inside the board's completion routine is
//   safe: the engine stops a running routine only once it suspends, and frees the old board at the
//   end of the frame.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "levels/ILevelGenerator.h"

#include <functional>
#include <vector>

namespace decant {

class ILevelView;
class LevelView;
class PopupEvent;
class SavedDataIntObject;

class LevelGenerator : public engine::Component, public ILevelGenerator {
public:
    // --- ILevelGenerator ---------------------------------------------------------------------------
    // Builds the current level again from its start; the index is unchanged.
    AidResult ReloadLevel() override;

    // --- Overridable operations, in order ----------------------------------------------------------
    // Index + 1, build it, then onNextLevel with the new index.
    virtual void NextLevel();
    // Index := the larger of the index and `level` (a jump never goes back), build it, then
    // onNextLevel with the resulting index, also when it did not change.
    virtual void SetLevel(int level);
    // onSkipLevel with the current index, then NextLevel(). Unavailable when nothing can be built.
    virtual AidResult SkipLevel();
    // Index - 1, build it; no list is invoked. At index 0 nothing happens (AtFirstLevel): the
    // saved index never goes below 0, and rebuilding the first level would throw away its moves.
    virtual AidResult PreviousLevel();
    virtual void GenerateCurrentLevel();

    // Invokes onInit with this generator.
    void Init();
    // The template for an index, clamped to the array; nullptr when the array is empty.
    const engine::PrefabOf<LevelView>* GetLevelTemplate(int targetLevelIndex) const;
    // Replaces the current board by a new instance of the template.
    void GenerateLevel(const engine::PrefabOf<LevelView>& levelView);
    // The handler on every board's OnLevelCompleted.
    void OnLevelCompleted();

    // The board on screen; nullptr before the first build, while the next one waits for its
    // preparer and once it has been destroyed.
    LevelView* CurrentLevel() const { return _currentLevel.Get(); }
    // The board made by the last build that waits for its preparer; nullptr when none waits.
    LevelView* PreparingLevel() const { return _preparingLevel.Get(); }

    // --- Authored configuration, in declaration order -----------------------------------------------
    // The saved index of the current level, counted from 0.
    SavedDataIntObject* levelIndex = nullptr;
    // Told the new board after each build.
    engine::EventList<ILevelView&> onLevelLoaded;
    // Told this generator when it becomes active (the level controller records it).
    engine::EventList<ILevelGenerator&> onInit;
    // Level templates by index; the last one serves every index beyond the array.
    std::vector<const engine::PrefabOf<LevelView>*> levelViews;
    // Told the new index after NextLevel and SetLevel.
    engine::EventList<int> onNextLevel;
    // Told the index of the level being skipped.
    engine::EventList<int> onSkipLevel;
    // Reaches the popup manager; read only by the level-complete flow, which arrives with the popups.
    PopupEvent* popupEvent = nullptr;
    // The level-complete flow (it opens the popup whose continue action is NextLevel()); set by the
    // game's composition. Empty: a completed level goes straight to NextLevel().
    std::function<void(LevelGenerator&)> levelCompletedHandler;

protected:
    void Start() override;

private:
    // Logs why nothing can be built for `operation` and answers false.
    bool CanBuild(const char* operation) const;
    // Init() and onLevelLoaded for a board made by GenerateLevel.
    void StartLevel(LevelView& board);

    engine::Handle<LevelView> _currentLevel;
    engine::Handle<LevelView> _preparingLevel;
};

} // namespace decant
