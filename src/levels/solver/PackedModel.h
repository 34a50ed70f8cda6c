#pragma once
// The search's fast form of boards of at most 64 bottles whose bottles hold at most 8 units (every
// board the game deals). A bottle is one key of SlotBits() bits a unit, unit 0 (the bottom) in the
// highest bits: per unit its colour, then the joined flag on top, 0 for room. So keys order
// bottles like BoardModel's bytes do, and a pour only clears or sets a few low bits of two keys.
// A search meets few distinct bottles, so each one met gets a 16-bit id, in the order first met,
// with its facts, its hash term and what each pour makes of it kept by id. A stored state is its
// bottles' ids (or, in the keys form, their keys) in ascending key order, back to back in 64-bit
// words: 14 bottles fill 4 words where their keys of 20 bits fill 5. Equal bottles have one id, so
// the ids in key order are as canonical as the keys, and the search meets its states in the same
// order either way. Bottles of 16 bits or fewer are stored as keys: an id would save nothing.
//
// Rules callers rely on:
// - The moves, their order and the solved test are BoardModel's.
// - The canonical form is the bottles in key order: two states have one form exactly when they
//   are the same board up to bottle order, the same classes as BoardModel's. Ids belong to one
//   model, so forms are comparable only between states of the same model.
// - Successors are made from the state given to Load() or LoadBytes(): a pour changes two keys,
//   the rest stay sorted, so a successor is a merge of two keys into the parent's order and its
//   hash is the parent's with two terms replaced. No allocation after construction but when a
//   bottle is met for the first time.
// - Once more bottles are met than the id space holds, Overflowed() is true and the states made
//   since are wrong: the caller starts again in the keys form (an id space of 0).
// - Not thread-safe: one model per search.

#include "levels/solver/BoardModel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace decant::solver {

class PackedModel {
public:
    static constexpr int kMaxBottles = 64;
    static constexpr int kMaxSlots = 8;
    // Distinct bottles a search may meet in the ids form.
    static constexpr int kIdSpace = 1 << 16;

    // Whether the model's boards fit this form.
    static bool Fits(const BoardModel& model);
    // model must fit. idSpace: the distinct bottles the ids form may meet (at most kIdSpace), or 0
    // for the keys form.
    explicit PackedModel(const BoardModel& model, int idSpace = kIdSpace);

    // Words of one stored state.
    std::size_t Words() const { return _words; }
    int SlotBits() const { return _slotBits; }
    // Whether more bottles were met than the id space holds (never in the keys form).
    bool Overflowed() const { return _overflowed; }

    // Takes a state in BoardModel's bytes as the state to pour from.
    void LoadBytes(const std::uint8_t* state);
    // Takes a stored state as the state to pour from, with the hash LoadedHash() or
    // SuccessorHash() gave it.
    void Load(const std::uint64_t* packed, std::uint64_t hash);
    // The loaded state's canonical form; with order, order[k] is the loaded bottle that became
    // bottle k.
    void CanonicalizeLoaded(std::uint64_t* out, std::vector<int>* order = nullptr) const;
    // The hash of the loaded state's canonical form, the same whatever order its bottles came in.
    std::uint64_t LoadedHash() const { return _hash; }
    bool LoadedIsSolved() const { return _unsolved == 0; }

    // The loaded state's legal pours, from-major.
    void LegalMoves(std::vector<Move>& moves) const;
    // Whether the legal move only pours a bottle's whole contents, one record, into an empty bottle:
    // its result is the loaded state up to bottle order.
    bool LeadsBack(Move move) const;
    // Plays the legal move on the loaded state and writes the result's canonical form into out;
    // order as for CanonicalizeLoaded. It keeps the result as child 0.
    void Successor(Move move, std::uint64_t* out, std::vector<int>* order = nullptr);
    // Successor in two halves, so that a caller can pour every move of a state first and fetch
    // what their hashes point to while it writes the forms: Pour plays the legal move, keeps the
    // result as child `child` (0 .. MaxChildren() - 1, until the next Load) and returns its hash;
    // WritePoured writes that child's canonical form.
    std::uint64_t Pour(Move move, int child = 0);
    void WritePoured(std::uint64_t* out, int child = 0) const;
    // Children a state may keep at once: one per legal move.
    int MaxChildren() const { return static_cast<int>(_children.size()); }
    // A child's hash, as LoadedHash() would give after loading it.
    std::uint64_t SuccessorHash(int child = 0) const {
        return _children[static_cast<std::size_t>(child)].hash;
    }
    // Whether the child is solved.
    bool SuccessorIsSolved(int child = 0) const;

    // Back to BoardModel's bytes (StateSize() of the model).
    void Unpack(const std::uint64_t* packed, std::uint8_t* state) const;

private:
    int Length(std::uint64_t key) const;
    // The source's and the target's keys after the legal move.
    std::pair<std::uint64_t, std::uint64_t> Poured(Move move) const;
    bool OneColor(std::uint64_t key, int length) const;
    // Counts against the solved test: more than one colour, or neither empty nor full.
    int Unsolved(std::uint64_t key) const;
    // The state's terms in the order-free hash.
    static std::uint64_t Term(std::uint64_t key);
    // One bottle's facts: length (bits 0-3), top record's units (4-7), top colour, and whether it
    // may pour, may take, and keeps the board from being solved.
    static constexpr int kTopShift = 8;
    static constexpr int kSourceBit = 16;
    static constexpr int kTargetBit = 17;
    static constexpr int kUnsolvedBit = 18;
    std::uint32_t Facts(std::uint64_t key) const;
    int LengthOf(int bottle) const { return static_cast<int>(_facts[static_cast<std::size_t>(bottle)] & 15); }
    int RunOf(int bottle) const {
        return static_cast<int>((_facts[static_cast<std::size_t>(bottle)] >> 4) & 15);
    }
    std::uint64_t TopOf(int bottle) const {
        return (_facts[static_cast<std::size_t>(bottle)] >> kTopShift) & 255;
    }
    // Fills the per-bottle facts of _key and the masks of the bottles that pour and take.
    void Describe();
    // What describing a state gathers over its bottles, kept in locals while it runs: the bottles
    // that may pour, that may take, and that keep the state from being solved.
    struct FactMasks {
        std::uint64_t sources = 0, targets = 0, unsolved = 0;
    };
    // Clears the last state's tops; gives empty masks.
    FactMasks StartFacts();
    // Keeps bottle b's facts and adds it to its top's bottles and to the masks.
    void TakeFacts(int b, std::uint32_t facts, FactMasks& masks);
    void KeepFacts(const FactMasks& masks);
    // Load() of a stored state of ids, reading and describing each bottle in one pass.
    void LoadIds(const std::uint64_t* packed);
    // A stored state's bottles: ids, or keys in the keys form.
    std::uint64_t Lane(std::uint64_t key, int id) const {
        return _idSpace > 0 ? static_cast<std::uint64_t>(id) : key;
    }
    // The bottle's id, given it one if it is new.
    int Intern(std::uint64_t key);
    void GrowIdIndex();
    void Pack(const std::uint64_t* lanes, std::uint64_t* out) const;
    // Where WritePoured's merge takes the two old keys out (their places in the parent) and puts
    // the two new ones in (their places in the child).
    struct Merge {
        int skipA = 0, skipB = 0;
        int atLow = 0, atHigh = 0;
        std::uint64_t low = 0, high = 0;
        // What the stored state holds for low and high.
        std::uint64_t lowLane = 0, highLane = 0;
    };
    // The merge place by place, for any bottle size.
    void MergeByPlace(const Merge& merge, std::uint64_t* out) const;
    // The merge word by word, for stored bottles of kBits bits (two bottles shorter than a word): runs of
    // bottles move by one or two places with a few shifts and masks a word.
    // kWords, when not 0, is the state's words known at compile time, so the loop unrolls.
    template <int kBits, std::size_t kWords = 0>
    void MergeByWord(const Merge& merge, std::uint64_t* out) const;
    // The words of the mask of a stored state's lowest `places` bottles.
    const std::uint64_t* LowPlaces(int places) const {
        return _lowPlaces.data() + static_cast<std::size_t>(places) * _words;
    }
    void SortedWithOrder(const std::uint64_t* keys, const std::uint16_t* ids, std::uint64_t* out,
                         std::vector<int>* order) const;

    int _bottles = 0;
    int _slots = 0;
    int _capacity = 0;
    int _threshold = 0;
    int _colors = 0;
    int _slotBits = 0;
    int _bottleBits = 0;
    // Bits of a stored bottle: 16 for an id, else a key's.
    int _laneBits = 0;
    int _idSpace = 0;
    bool _overflowed = false;
    std::size_t _words = 0;
    std::uint64_t _colorMask = 0; // of one unit
    std::uint64_t _joinedBit = 0; // of one unit
    // Per unit count a, a 1 at the low bit of each of a units.
    std::array<std::uint64_t, kMaxSlots + 1> _repeat{};
    // Units in a bottle by the trailing zero bits of its key (64 for an empty one).
    std::array<std::uint8_t, 65> _lengthByZeros{};
    // Whole units in a count of bits.
    std::array<std::uint8_t, 65> _unitsByBits{};

    // The loaded state, in its own bottle order: the keys, per bottle its facts and where it
    // stands in key order.
    std::array<std::uint64_t, kMaxBottles> _key{};
    std::array<std::uint16_t, kMaxBottles> _id{};
    std::array<std::uint32_t, kMaxBottles> _facts{};
    std::array<std::uint8_t, kMaxBottles> _rank{};
    // Each bottle's term in the state's hash.
    std::array<std::uint64_t, kMaxBottles> _term{};
    // The keys in ascending order, and room for the merge to read one past the last.
    std::array<std::uint64_t, kMaxBottles + 2> _sorted{};
    // What the stored state holds, in the same order.
    std::array<std::uint64_t, kMaxBottles> _sortedLanes{};
    std::uint64_t _hash = 0;
    // Whether the loaded bottles stand in key order with their ranks their own (a stored state of
    // ids): then _key is the sorted keys, and _rank, _sorted and _sortedLanes are not kept.
    bool _keyOrder = false;
    // The loaded state as stored, and a word of zeros past its end.
    std::array<std::uint64_t, kMaxBottles + 1> _packed{};
    // Per count of places 0 .. bottles, the words of its LowPlaces() mask.
    std::vector<std::uint64_t> _lowPlaces;
    // Bottles that may pour, that may take, and per top colour (0 for empty) the bottles showing it.
    std::uint64_t _sources = 0, _targets = 0;
    std::array<std::uint64_t, BoardModel::kMaxColors + 1> _tops{};
    // Bottles that keep the state from being solved.
    std::uint64_t _unsolved = 0;

    // The ids form: per id its key, hash term and facts, and an index from key to id (open
    // addressing, at most half full; a free entry has the key of all ones, which no bottle has: its
    // bottom unit would be joined).
    struct IdInfo {
        std::uint64_t key = 0, term = 0;
        std::uint32_t facts = 0;
    };
    std::vector<IdInfo> _ids;
    struct IdEntry {
        std::uint64_t key = ~0ull;
        std::uint32_t id = 0;
    };
    std::vector<IdEntry> _idIndex;
    // Per id and amount poured (0 .. slots), the id the bottle becomes when it pours that much and
    // when it takes that much; per colour and amount, the id an empty bottle becomes. kNoId until
    // first made.
    static constexpr std::uint32_t kNoId = ~0u;
    std::vector<std::uint32_t> _idPoured, _idFilled, _emptyFilled;
    int _idShift = 0;

    // The keys form: bottles seen, their terms in the state hash and their facts.
    struct FactsEntry {
        std::uint64_t key = ~0ull;
        std::uint64_t term = 0;
        std::uint32_t facts = 0;
    };
    static constexpr int kFactsCacheBits = 12;
    std::vector<FactsEntry> _factsCache;

    // A poured state: its two new keys (and ids), the bottles they replace and its hash.
    struct Child {
        std::uint64_t source = 0, target = 0;
        std::uint32_t sourceId = 0, targetId = 0;
        int from = 0, to = 0;
        std::uint64_t hash = 0;
    };
    // One per legal move of a state.
    std::vector<Child> _children;
};

} // namespace decant::solver
