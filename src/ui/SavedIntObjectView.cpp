/*
 * Shows a saved integer plus a delta through a number list and a text list. Enabling and later
 * changes both end in UpdateView(), which reads the target itself.
 */
#include "ui/SavedIntObjectView.h"

#include "data/SavedDataIntObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <limits>

namespace decant {

std::int32_t SavedIntObjectView::ShownValue(std::int32_t value, std::int32_t delta) {
    // One operand is widened before the addition, otherwise the sum would overflow first:
    // 2147483647 + 1 becomes 2147483648 here and is then clamped to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(value) + delta;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void SavedIntObjectView::OnEnable() {
    if (target == nullptr) {
        engine::Log::Error(*this, "SavedIntObjectView has no target: nothing to show");
        return;
    }
    _subscribed = target;
    _token =
        target->OnDataChanged.Subscribe(*this, [this](std::int32_t value) { TargetOnOnDataChanged(value); });
    UpdateView();
}

void SavedIntObjectView::OnDisable() {
    // Null after an enable without a target, when there is no subscription to undo.
    if (_subscribed == nullptr) return;
    _subscribed->OnDataChanged.Unsubscribe(_token);
    _subscribed = nullptr;
    _token = engine::kNoSubscription;
}

void SavedIntObjectView::TargetOnOnDataChanged(std::int32_t /*value*/) {
    UpdateView();
}

void SavedIntObjectView::UpdateView() {
    if (target == nullptr) return;
    updateIntCallBack.Invoke(ShownValue(target->Value(), delta));
    updateStringCallBack.Invoke(std::to_string(ShownValue(target->Value(), delta)));
}

} // namespace decant
