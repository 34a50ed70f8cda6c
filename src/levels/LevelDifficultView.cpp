/*
 * Keeps the labels in step with the current board by subscribing on enable and unsubscribing on
 * disable. Both the event and the first look on enable end in UpdateView.
 */
#include "levels/LevelDifficultView.h"

#include "board/ILevelView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "levels/LevelController.h"
#include "levels/LevelDifficultTextView.h"

namespace decant {

void LevelDifficultView::OnEnable() {
    if (levelController == nullptr) {
        engine::Log::Error(gameObject(), "No Level Controller, Difficulty Not Shown");
        return;
    }
    _subscribedTo = levelController;
    _subscription = levelController->OnLevelInitialized.Subscribe(
        *this, [this](ILevelView& levelView) { UpdateView(levelView); });
    // A board announced before this area was enabled raised its event unheard, so the current one
    // is fetched here.
    TryUpdateView();
}

void LevelDifficultView::OnDisable() {
    if (_subscribedTo != nullptr) _subscribedTo->OnLevelInitialized.Unsubscribe(_subscription);
    _subscribedTo = nullptr;
    _subscription = engine::kNoSubscription;
}

void LevelDifficultView::TryUpdateView() {
    if (levelController == nullptr) return;
    if (ILevelView* level = levelController->CurrentLevel()) UpdateView(*level);
}

void LevelDifficultView::UpdateView(ILevelView& levelView) {
    const LevelDifficult difficult = levelView.GetDifficult();
    // The true is needed because labels deactivate their own objects; without it a hidden label
    // would not be found again.
    for (LevelDifficultTextView* label : gameObject().GetComponentsInChildren<LevelDifficultTextView>(true))
        label->UpdateCurrentView(difficult);
}

} // namespace decant
