#pragma once
// The board's snapshots, oldest first, with no size limit. The board decides when to record
// (never while a pour runs, never a copy of the last one); this only keeps them.

#include "core/BoardSnapshot.h"

#include <optional>
#include <vector>

namespace decant {

class MoveHistory {
public:
    int Count() const { return static_cast<int>(_snapshots.size()); }
    bool Empty() const { return _snapshots.empty(); }
    // The newest snapshot; nullptr when there is none.
    const BoardSnapshot* Last() const { return _snapshots.empty() ? nullptr : &_snapshots.back(); }
    void Add(BoardSnapshot snapshot) { _snapshots.push_back(std::move(snapshot)); }
    // Drops the newest snapshot and returns a copy of the one before it, which is now the newest.
    // Nothing changes, and nothing is returned, with fewer than two snapshots.
    std::optional<BoardSnapshot> StepBack();
    const std::vector<BoardSnapshot>& Snapshots() const { return _snapshots; }

private:
    std::vector<BoardSnapshot> _snapshots;
};

} // namespace decant
