#pragma once
// The screen area that holds the difficulty labels: whenever the level controller announces a new
// board, and when the area is enabled, it shows the one label element (LevelDifficultTextView below
// it, inactive ones included) that matches the board's difficulty. Main thread only.
//
// Listens to levelController only while enabled; without a controller it logs an error once per
// enabling and shows nothing new.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace decant {

class ILevelView;
class LevelController;

class LevelDifficultView : public engine::Component {
public:
    // UpdateView with the controller's current level, when it has one.
    void TryUpdateView();
    // Shows the label of this board's difficulty and hides the others.
    void UpdateView(ILevelView& levelView);

    LevelController* levelController = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The controller subscribed to (an asset of the run), in case levelController is changed.
    LevelController* _subscribedTo = nullptr;
    engine::SubscriptionToken _subscription = engine::kNoSubscription;
};

} // namespace decant
