/*
 * Builds the board for the saved level index and moves that index as levels are completed, skipped
 * or chosen. The index operations all lead through GenerateCurrentLevel to GenerateLevel, which
 * removes the old board and makes a new one. StartLevel then runs at once, or when the board's
 * preparer answers. Until then the board is held in _preparingLevel and there is no current one. A
 * completed board leads back to NextLevel unless a handler takes over.
 */
#include "levels/LevelGenerator.h"

#include "board/LevelView.h"
#include "data/SavedDataIntObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "levels/ILevelPreparer.h"

#include <algorithm>

namespace decant {

void LevelGenerator::Start() {
    // Announces the generator before the first board is built, so onInit listeners hear of it
    // ahead of onLevelLoaded.
    Init();
    GenerateCurrentLevel();
}

void LevelGenerator::Init() {
    if (onInit.HasListeners()) onInit.Invoke(*this);
}

bool LevelGenerator::CanBuild(const char* operation) const {
    if (levelIndex == nullptr) {
        engine::Log::Error(gameObject(), "{0}: No Level Index Set, Nothing Built", operation);
        return false;
    }
    if (levelViews.empty()) {
        engine::Log::Error(gameObject(), "{0}: No Level Template In levelViews, Nothing Built", operation);
        return false;
    }
    return true;
}

void LevelGenerator::GenerateCurrentLevel() {
    if (!CanBuild("GenerateCurrentLevel")) return;
    const engine::PrefabOf<LevelView>* levelTemplate = GetLevelTemplate(levelIndex->Value());
    if (levelTemplate == nullptr) {
        engine::Log::Error(gameObject(), "Level Template For Level {0} Is Missing", levelIndex->Value());
        return;
    }
    GenerateLevel(*levelTemplate);
}

const engine::PrefabOf<LevelView>* LevelGenerator::GetLevelTemplate(int targetLevelIndex) const {
    if (levelViews.empty()) return nullptr;
    const int last = static_cast<int>(levelViews.size()) - 1;
    // Indexes past the list reuse the last template: with 3 templates, index 1 uses the second, 7
    // the third and -1 the first.
    return levelViews[static_cast<std::size_t>(std::clamp(targetLevelIndex, 0, last))];
}

void LevelGenerator::GenerateLevel(const engine::PrefabOf<LevelView>& levelView) {
    if (LevelView* old = _currentLevel.Get()) {
        old->CleanLevel();
        scene().Destroy(old->SceneObject());
    }
    _currentLevel.Reset();
    // Its preparer goes with it, and with the preparer its answer.
    if (LevelView* waiting = _preparingLevel.Get()) scene().Destroy(waiting->SceneObject());
    _preparingLevel.Reset();

    LevelView& board = scene().Instantiate(levelView, &transform());
    auto* preparer = board.gameObject().GetComponent<ILevelPreparer>();
    if (preparer == nullptr) {
        StartLevel(board);
        return;
    }
    // Recorded before Prepare, because an answer given inside that call would otherwise not match
    // the waiting board and would be dropped.
    _preparingLevel = engine::Handle<LevelView>(board);
    preparer->Prepare([this, waiting = engine::Handle<LevelView>(board)] {
        // Only the board of the last build is started; an older one is destroyed already.
        LevelView* ready = waiting.Get();
        if (ready == nullptr || ready != _preparingLevel.Get()) return;
        // Cleared before the start, so a second answer from the same preparer finds no match and
        // cannot start the board twice.
        _preparingLevel.Reset();
        StartLevel(*ready);
    });
}

void LevelGenerator::StartLevel(LevelView& board) {
    _currentLevel = engine::Handle<LevelView>(board);
    // Init runs before the completion subscription and the announcement, so onLevelLoaded
    // listeners receive an initialised board.
    board.Init();
    // Owned by the generator: a completion after the generator is gone reaches nobody.
    board.OnLevelCompleted().Subscribe(*this, [this] { OnLevelCompleted(); });
    if (onLevelLoaded.HasListeners()) onLevelLoaded.Invoke(board);
}

void LevelGenerator::OnLevelCompleted() {
    // The handler replaces the automatic advance, so the index stays as it is unless the handler
    // changes it.
    if (levelCompletedHandler) {
        levelCompletedHandler(*this);
        return;
    }
    NextLevel();
}

void LevelGenerator::NextLevel() {
    if (!CanBuild("NextLevel")) return;
    levelIndex->AddInt(1);
    // Read before the build, so listeners get the index this call stored. They are told after the
    // build, though a board with a preparer may still be waiting then.
    const int next = levelIndex->Value();
    GenerateCurrentLevel();
    if (onNextLevel.HasListeners()) onNextLevel.Invoke(next);
}

void LevelGenerator::SetLevel(int level) {
    if (!CanBuild("SetLevel")) return;
    // Never goes back: with 5 saved, SetLevel(3) builds level 5 again and reports 5, while
    // SetLevel(8) moves to 8.
    const int target = std::max(levelIndex->Value(), level);
    levelIndex->SetValue(target);
    GenerateCurrentLevel();
    if (onNextLevel.HasListeners()) onNextLevel.Invoke(target);
}

AidResult LevelGenerator::SkipLevel() {
    // Checked before the listeners are told, so no skip is announced when nothing can be built.
    if (!CanBuild("SkipLevel")) return AidResult::Unavailable;
    // Gets the index being left, as NextLevel has not run yet: from level 4, onSkipLevel gets 4
    // and onNextLevel then gets 5.
    if (onSkipLevel.HasListeners()) onSkipLevel.Invoke(levelIndex->Value());
    NextLevel();
    return AidResult::Applied;
}

AidResult LevelGenerator::PreviousLevel() {
    if (!CanBuild("PreviousLevel")) return AidResult::Unavailable;
    // The index is saved: a -1 would be the starting level of every later run.
    if (levelIndex->Value() <= 0) {
        engine::Log::Info(gameObject(), "PreviousLevel Ignored: Already At The First Level");
        return AidResult::AtFirstLevel;
    }
    levelIndex->SetValue(levelIndex->Value() - 1);
    // Going back does not invoke onNextLevel; the new board is announced through onLevelLoaded
    // alone.
    GenerateCurrentLevel();
    return AidResult::Applied;
}

AidResult LevelGenerator::ReloadLevel() {
    if (!CanBuild("ReloadLevel")) return AidResult::Unavailable;
    // The index is unchanged, so the same template is instantiated again in place of the current
    // board.
    GenerateCurrentLevel();
    return AidResult::Applied;
}

} // namespace decant
