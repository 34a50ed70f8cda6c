#pragma once
// The search's fast form of boards of at most 64 bottles whose bottles hold at most 8 units (every
// board the game deals): a bottle is one 64-bit word while the search works on it, byte i its unit
// i bottom first, in BoardModel's byte code; a stored state packs each bottle's units into
// SlotBits() bits a unit (colour, then the joined flag on top), the bottles back to back in 64-bit
// words.
//
// Rules callers rely on:
// - The moves, their order and the solved test are BoardModel's.
// - The canonical form takes the same classes as BoardModel's: colours ranked by the same
//   invariants, ties broken the same way, so the search meets the same states. The stored bytes
//   differ from BoardModel's.
// - Successors are made from the state given to Load(): its colour invariants are kept, and a pour
//   changes only the two bottles it touches. No allocation after construction.
// - Not thread-safe: one model per search.

#include "levels/solver/BoardModel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace decant::solver {

class PackedModel {
public:
    static constexpr int kMaxBottles = 64;
    static constexpr int kMaxSlots = 8;

    // Whether the model's boards fit this form.
    static bool Fits(const BoardModel& model);
    // model must fit.
    explicit PackedModel(const BoardModel& model);

    // Words of one stored state.
    std::size_t Words() const { return _words; }
    int SlotBits() const { return _slotBits; }

    // Takes a state in BoardModel's bytes as the state to pour from.
    void LoadBytes(const std::uint8_t* state);
    // Takes a stored state as the state to pour from.
    void Load(const std::uint64_t* packed);
    // The loaded state's canonical form; with order, order[k] is the loaded bottle that became
    // bottle k.
    void CanonicalizeLoaded(std::uint64_t* out, std::vector<int>* order = nullptr);
    bool LoadedIsSolved() const { return Solved(_parent.data()); }

    // The loaded state's legal pours, from-major.
    void LegalMoves(std::vector<Move>& moves) const;
    // Whether the legal move only pours a bottle's whole contents, one record, into an empty bottle:
    // its result is the loaded state up to bottle order.
    bool LeadsBack(Move move) const;
    // Plays the legal move on the loaded state and writes the result's canonical form into out;
    // order as for CanonicalizeLoaded.
    void Successor(Move move, std::uint64_t* out, std::vector<int>* order = nullptr);
    // Whether the state the last Successor made is solved.
    bool SuccessorIsSolved() const { return Solved(_child.data()); }

    // Back to BoardModel's bytes (StateSize() of the model).
    void Unpack(const std::uint64_t* packed, std::uint8_t* state) const;

private:
    // Per colour (index 0 for room) the first invariant, a sum over its units, and how many of its
    // units share a bottle with another colour.
    struct Invariants {
        std::array<std::uint64_t, BoardModel::kMaxColors + 1> sums{};
        std::array<int, BoardModel::kMaxColors + 1> mixed{};
    };

    template <int Slots> int Count() const { return Slots > 0 ? Slots : _slots; }
    int Length(std::uint64_t bottle) const;
    bool OneColor(std::uint64_t bottle) const;
    bool Completed(std::uint64_t bottle, int length) const;
    bool Solved(const std::uint64_t* bottles) const;
    template <int Slots> std::uint64_t Pattern(std::uint64_t bottle) const;
    template <int Slots> std::uint64_t CachedPattern(std::uint64_t bottle);
    // sign 1 adds the bottle's units to the invariants, -1 takes them out.
    template <int Slots>
    void AddUnits(std::uint64_t bottle, std::uint64_t pattern, Invariants& invariants, int sign) const;
    template <int Slots> void ComputeInvariants();
    template <int Slots> void LoadWith(const std::uint64_t* packed);
    template <int Slots> void SuccessorWith(Move move, std::uint64_t* out, std::vector<int>* order);
    template <int Slots>
    void Canonicalize(const std::uint64_t* bottles, const Invariants& invariants, std::uint64_t* out,
                      std::vector<int>* order);
    template <int Slots> void RankTied(const std::uint64_t* bottles, const std::uint64_t* invariant);

    int _bottles = 0;
    int _slots = 0;
    int _capacity = 0;
    int _threshold = 0;
    int _colors = 0;
    int _slotBits = 0;
    int _bottleBits = 0;
    std::size_t _words = 0;
    std::array<std::uint64_t, kMaxSlots> _positionKeys{};

    // The loaded state: its bottles, their colour-blind patterns and the colour invariants.
    std::array<std::uint64_t, kMaxBottles> _parent{};
    std::array<std::uint64_t, kMaxBottles> _parentPattern{};
    Invariants _parentInvariants;
    // The last successor.
    std::array<std::uint64_t, kMaxBottles> _child{};
    std::array<std::uint64_t, kMaxBottles> _childPattern{};
    Invariants _childInvariants;

    // Bottles seen and their patterns; no fitting board has a bottle of all ones.
    struct PatternEntry {
        std::uint64_t bottle = ~0ull;
        std::uint64_t pattern = 0;
    };
    static constexpr int kPatternCacheBits = 12;
    std::vector<PatternEntry> _patternCache = std::vector<PatternEntry>(std::size_t{1} << kPatternCacheBits);

    // Scratch space of Canonicalize.
    std::array<std::int32_t, BoardModel::kMaxColors + 1> _firstKey{}, _secondKey{};
    std::array<int, BoardModel::kMaxColors + 1> _rank{}, _firstSeen{};
    std::array<std::uint64_t, BoardModel::kMaxColors + 1> _secondInvariant{};
    std::array<std::int32_t, kMaxBottles> _bottleHashKey{};
    std::array<int, kMaxBottles> _byHash{};
};

} // namespace decant::solver
