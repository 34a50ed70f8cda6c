#pragma once
// Shows a localised text: while enabled it follows the selected language, handing the text of
// `data` to `actionSetText` when enabled and at every change of language. An asset without a
// text (none set, or no entries) hands on the empty text, with a warning, so a text of the
// previous language never stays on screen.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "ui/TextLocalizeData.h"

#include <string>

namespace decant {

class TextLocalize : public engine::Component {
public:
    void UpdateView();

    engine::EventList<std::string> actionSetText;
    // A shared asset, alive for the whole run; only read.
    const TextLocalizeData* data = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::SubscriptionToken _languageSubscription = engine::kNoSubscription;
};

} // namespace decant
