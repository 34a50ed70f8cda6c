/*
 * Runs one pooled toast from text to switch-off; the copy is activated before its hiding routine
 * starts.
 */
#include "ui/ToastMessageView.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace decant {

void ToastMessageView::Setup(const std::string& message) {
    if (textView != nullptr) {
        textView->SetText(message);
    } else {
        engine::Log::Warning(*this, "Toast has no text element: \"{0}\" is not shown", message);
    }
    Active();
    StartRoutine(Hide(showTime));
}

void ToastMessageView::OnDisable() {
    // Skips a copy already marked inactive, so one switch-off is not handled twice.
    if (PoolerStatus() != ObjPoolerStatus::Inactive) Inactive();
}

engine::Routine ToastMessageView::Hide(float seconds) {
    co_await engine::WaitSeconds{seconds};
    Inactive();
}

} // namespace decant
