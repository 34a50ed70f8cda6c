/*
 * Turns a request for a toast into one event for its listeners: localized text is resolved first
 * and then joins the plain path, so listeners receive finished strings.
 */
#include "ui/ToastEvent.h"

#include "engine/core/Log.h"
#include "ui/TextLocalizeData.h"

namespace decant {

void ToastEvent::InvokeEventShowToast(const std::string& message) {
    EventShowToast.Raise(message);
}

void ToastEvent::InvokeEventShowToastLocalize(const TextLocalizeData& text) {
    const std::optional<std::string> localized = text.GetText();
    if (!localized) {
        engine::Log::Warning(*this, "Toast text \"{0}\" has no entries: nothing shown", text.Name());
        return;
    }
    InvokeEventShowToast(*localized);
}

} // namespace decant
