#include "core/MoveHistory.h"

namespace decant {

std::optional<BoardSnapshot> MoveHistory::StepBack() {
    if (_snapshots.size() < 2) return std::nullopt;
    // Copied before the pop: the caller hands the copy to the bottles, the history keeps its own.
    BoardSnapshot previous = _snapshots[_snapshots.size() - 2];
    _snapshots.pop_back();
    return previous;
}

} // namespace decant
