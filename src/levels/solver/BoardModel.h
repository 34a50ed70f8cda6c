#pragma once
// The search's byte form of one puzzle's boards, for any board the solver takes, with the move
// rules and the canonical form on it (PackedModel packs the game's boards tighter; its tests take
// this form as the reference). A state is SlotCount() bytes per bottle, bottom first: one byte per
// unit of liquid (a unit is the greatest common divisor of the capacity and every weight), 0 for
// room. A byte holds the colour (1..kMaxColors) and kJoined when the unit belongs to the same
// record as the unit below, so records of one colour that were never merged stay apart.
//
// Rules callers rely on:
// - The move rules are the board's with the same-colour rule on, in units; LegalMoves lists pours in
//   from-major order and Apply expects one of them.
// - Canonicalize maps a state to its bottles sorted by their bytes: two states have one canonical
//   form exactly when they are the same board up to bottle order. Colours keep their numbers: a
//   board and its copy with two colours' names swapped are two states (folding those too would
//   cost a ranking of every colour on every state, for about 15% fewer states on the game's
//   levels).
// - Not thread-safe: LegalMoves and Canonicalize use scratch space of their own. One model per
//   search.

#include "engine/core/Result.h"
#include "levels/solver/Solver.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace decant::solver {

class BoardModel {
public:
    static constexpr std::uint8_t kJoined = 0x80;
    static constexpr std::uint8_t kColorMask = 0x7F;
    static constexpr int kMaxColors = 127;
    static constexpr int kMaxBottles = 255;
    static constexpr std::size_t kMaxStateSize = 4096;

    // An error giving the reason when the puzzle is malformed or out of the model's range.
    static engine::Result<BoardModel> ForPuzzle(const Puzzle& puzzle);

    int BottleCount() const { return _bottles; }
    int SlotCount() const { return _slots; }
    std::size_t StateSize() const { return static_cast<std::size_t>(_bottles) * _slots; }
    // The weight of one unit.
    int Unit() const { return _unit; }
    // The fill line in units.
    int Capacity() const { return _capacity; }
    int ColorCount() const { return static_cast<int>(_colors.size()); }

    // The puzzle this model was made for, colours numbered 1, 2, ... by first appearance.
    std::vector<std::uint8_t> Encode(const Puzzle& puzzle) const;
    // Back to layers, with the puzzle's own colour numbers when the state uses the encoding's.
    Puzzle Decode(const std::uint8_t* state) const;

    void LegalMoves(const std::uint8_t* state, std::vector<Move>& moves) const;
    // Writes the state after the legal move into out (StateSize() bytes, not state itself).
    void Apply(const std::uint8_t* state, Move move, std::uint8_t* out) const;
    bool IsSolved(const std::uint8_t* state) const;

    // Writes the canonical form into out (not state itself). With order, order[k] is the bottle of
    // state that became bottle k of out.
    void Canonicalize(const std::uint8_t* state, std::uint8_t* out, std::vector<int>* order = nullptr) const;

private:
    BoardModel() = default;
    int Length(const std::uint8_t* bottle) const;
    bool IsCompleted(const std::uint8_t* bottle, int length) const;
    // 0: any number of slots.
    template <int FixedSlots>
    void CanonicalizeWith(const std::uint8_t* state, std::uint8_t* out, std::vector<int>* order) const;

    int _bottles = 0;
    int _slots = 0;
    int _unit = 1;
    int _capacity = 0;
    // Room or liquid of at most this many units counts as none: 1 when a unit weighs 1, else 0.
    int _threshold = 0;
    // The puzzle's colour number of each encoded colour (index = encoded colour - 1).
    std::vector<int> _colors;

    // Scratch space of LegalMoves and Canonicalize, sized once for this puzzle.
    mutable std::vector<std::uint64_t> _keys, _topMasks;
    mutable std::vector<std::int32_t> _bottleKeys;
    mutable std::vector<int> _bottleOrder, _lengths;
};

} // namespace decant::solver
