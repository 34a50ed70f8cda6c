#include "levels/solver/PackedModel.h"

#include "levels/solver/Hashing.h"

#include <algorithm>
#include <bit>

namespace decant::solver {

namespace {

using hashing::kPositionStep;
using hashing::kPrime;
using hashing::kSeed;
using hashing::Mix;

constexpr std::uint64_t kJoined = BoardModel::kJoined;
constexpr std::uint64_t kColorMask = BoardModel::kColorMask;
constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

// The low `units` bytes of a word.
std::uint64_t LowBytes(int units) {
    return units >= 8 ? ~0ull : (1ull << (8 * units)) - 1;
}

int UnitAt(std::uint64_t bottle, int i) {
    return static_cast<int>((bottle >> (8 * i)) & 0xff);
}

} // namespace

bool PackedModel::Fits(const BoardModel& model) {
    const int slotBits = std::bit_width(static_cast<unsigned>(model.ColorCount())) + 1;
    // The sort key keeps the bottle's index in its low 6 bits.
    return model.BottleCount() >= 1 && model.BottleCount() <= kMaxBottles && model.SlotCount() <= kMaxSlots &&
           model.SlotCount() * slotBits <= 58;
}

PackedModel::PackedModel(const BoardModel& model)
    : _bottles(model.BottleCount()), _slots(model.SlotCount()), _capacity(model.Capacity()),
      _threshold(model.Unit() == 1 ? 1 : 0), _colors(model.ColorCount()) {
    _slotBits = std::bit_width(static_cast<unsigned>(_colors)) + 1;
    _bottleBits = _slots * _slotBits;
    _words = (static_cast<std::size_t>(_bottles) * static_cast<std::size_t>(_bottleBits) + 63) / 64;
    // The same position keys as BoardModel's, so the invariants are its own.
    for (int i = 0; i < _slots; ++i)
        _positionKeys[static_cast<std::size_t>(i)] =
            Mix(static_cast<std::uint64_t>(i + 1) * kPositionStep) | 1;
}

int PackedModel::Length(std::uint64_t bottle) const {
    // Units fill a bottle from the bottom, so the highest non-zero byte is the top.
    return (std::bit_width(bottle) + 7) / 8;
}

bool PackedModel::Completed(std::uint64_t bottle, int length) const {
    if (length == 0 || length < _capacity) return false;
    const std::uint64_t color = (bottle & kColorMask) * kEveryByte;
    return ((bottle ^ color) & (kColorMask * kEveryByte) & LowBytes(length)) == 0;
}

bool PackedModel::Solved(const std::uint64_t* bottles) const {
    for (int b = 0; b < _bottles; ++b) {
        const std::uint64_t bottle = bottles[b];
        const int length = Length(bottle);
        const std::uint64_t color = (bottle & kColorMask) * kEveryByte;
        if (((bottle ^ color) & (kColorMask * kEveryByte) & LowBytes(length)) != 0) return false;
        if (length > _threshold && _capacity - length > _threshold) return false;
    }
    return true;
}

// BoardModel's colour-blind view of a bottle: per unit the first unit of its colour and whether
// it is joined.
template <int Slots> std::uint64_t PackedModel::Pattern(std::uint64_t bottle) const {
    std::uint64_t h = kSeed;
    for (int i = 0; i < Count<Slots>(); ++i) {
        const int unit = UnitAt(bottle, i);
        int first = i;
        for (int j = i - 1; j >= 0; --j)
            first =
                (UnitAt(bottle, j) & static_cast<int>(kColorMask)) == (unit & static_cast<int>(kColorMask))
                    ? j
                    : first;
        const int code = unit == 0 ? 0 : first * 2 + (unit >> 7) + 1;
        h = (h ^ static_cast<std::uint64_t>(code)) * kPrime;
    }
    return Mix(h);
}

bool PackedModel::OneColor(std::uint64_t bottle) const {
    const std::uint64_t color = (bottle & kColorMask) * kEveryByte;
    return ((bottle ^ color) & (kColorMask * kEveryByte) & LowBytes(Length(bottle))) == 0;
}

// A search meets few distinct bottles, again and again: their patterns are kept in a small
// direct-mapped table.
template <int Slots> std::uint64_t PackedModel::CachedPattern(std::uint64_t bottle) {
    const std::size_t at = (bottle * 0x9e3779b97f4a7c15ull) >> (64 - kPatternCacheBits);
    PatternEntry& entry = _patternCache[at];
    if (entry.bottle != bottle) entry = {bottle, Pattern<Slots>(bottle)};
    return entry.pattern;
}

template <int Slots>
void PackedModel::AddUnits(std::uint64_t bottle, std::uint64_t pattern, Invariants& invariants,
                           int sign) const {
    const bool mixed = !OneColor(bottle);
    for (int i = 0; i < Count<Slots>(); ++i) {
        const auto color = static_cast<std::size_t>(UnitAt(bottle, i) & static_cast<int>(kColorMask));
        const std::uint64_t value = pattern * _positionKeys[static_cast<std::size_t>(i)];
        invariants.sums[color] += sign > 0 ? value : 0 - value;
        invariants.mixed[color] += mixed ? sign : 0;
    }
}

template <int Slots> void PackedModel::ComputeInvariants() {
    const auto colors = static_cast<std::ptrdiff_t>(_colors) + 1;
    std::fill(_parentInvariants.sums.begin(), _parentInvariants.sums.begin() + colors, 0);
    std::fill(_parentInvariants.mixed.begin(), _parentInvariants.mixed.begin() + colors, 0);
    for (int b = 0; b < _bottles; ++b) {
        const auto at = static_cast<std::size_t>(b);
        _parentPattern[at] = CachedPattern<Slots>(_parent[at]);
        AddUnits<Slots>(_parent[at], _parentPattern[at], _parentInvariants, 1);
    }
}

void PackedModel::LoadBytes(const std::uint8_t* state) {
    for (int b = 0; b < _bottles; ++b) {
        std::uint64_t bottle = 0;
        for (int i = 0; i < _slots; ++i)
            bottle |= static_cast<std::uint64_t>(state[b * _slots + i]) << (8 * i);
        _parent[static_cast<std::size_t>(b)] = bottle;
    }
    switch (_slots) {
    case 4:
        return ComputeInvariants<4>();
    default:
        return ComputeInvariants<0>();
    }
}

template <int Slots> void PackedModel::LoadWith(const std::uint64_t* packed) {
    const std::uint64_t unitMask = (1ull << _slotBits) - 1;
    const std::uint64_t colorBits = unitMask >> 1;
    const std::uint64_t bottleMask = (1ull << _bottleBits) - 1;
    for (int b = 0; b < _bottles; ++b) {
        const auto bit = static_cast<std::size_t>(b) * static_cast<std::size_t>(_bottleBits);
        const std::size_t word = bit / 64;
        const std::size_t offset = bit % 64;
        std::uint64_t key = packed[word] >> offset;
        if (offset + static_cast<std::size_t>(_bottleBits) > 64) key |= packed[word + 1] << (64 - offset);
        key &= bottleMask;
        // The key holds unit 0 in its highest bits, so that keys sort like BoardModel's bytes.
        std::uint64_t bottle = 0;
        for (int i = 0; i < Count<Slots>(); ++i) {
            const std::uint64_t unit = (key >> ((Count<Slots>() - 1 - i) * _slotBits)) & unitMask;
            const std::uint64_t byte = (unit & colorBits) | ((unit >> (_slotBits - 1)) != 0 ? kJoined : 0);
            bottle |= byte << (8 * i);
        }
        _parent[static_cast<std::size_t>(b)] = bottle;
    }
    ComputeInvariants<Slots>();
}

void PackedModel::Unpack(const std::uint64_t* packed, std::uint8_t* state) const {
    PackedModel copy = *this;
    copy.Load(packed);
    for (int b = 0; b < _bottles; ++b) {
        for (int i = 0; i < _slots; ++i)
            state[b * _slots + i] =
                static_cast<std::uint8_t>(UnitAt(copy._parent[static_cast<std::size_t>(b)], i));
    }
}

void PackedModel::LegalMoves(std::vector<Move>& moves) const {
    moves.clear();
    // Bit b of a mask is bottle b.
    std::uint64_t sources = 0;
    std::uint64_t targets = 0;
    std::uint64_t empties = 0;
    // Sized to the board: clearing the whole arrays would cost more than the rest.
    std::array<std::uint64_t, BoardModel::kMaxColors + 1> tops;
    std::array<int, kMaxBottles> topColor;
    std::fill(tops.begin(), tops.begin() + _colors + 1, 0);
    std::fill(topColor.begin(), topColor.begin() + _bottles, 0);
    for (int b = 0; b < _bottles; ++b) {
        const std::uint64_t bottle = _parent[static_cast<std::size_t>(b)];
        const int length = Length(bottle);
        if (length == 0) {
            empties |= 1ull << b;
            if (_threshold < _capacity) targets |= 1ull << b;
            continue;
        }
        const int color = UnitAt(bottle, length - 1) & static_cast<int>(kColorMask);
        // A completed bottle ignores taps; an empty one cannot be lifted, a full one takes nothing.
        const bool completed = Completed(bottle, length);
        topColor[static_cast<std::size_t>(b)] = color;
        tops[static_cast<std::size_t>(color)] |= 1ull << b;
        if (!completed && length > _threshold) sources |= 1ull << b;
        if (!completed && _capacity - length > _threshold) targets |= 1ull << b;
    }
    for (std::uint64_t from = sources; from != 0; from &= from - 1) {
        const int source = std::countr_zero(from);
        std::uint64_t to =
            targets & (empties | tops[static_cast<std::size_t>(topColor[static_cast<std::size_t>(source)])]) &
            ~(1ull << source);
        for (; to != 0; to &= to - 1)
            moves.push_back({source, std::countr_zero(to)});
    }
}

bool PackedModel::LeadsBack(Move move) const {
    const std::uint64_t source = _parent[static_cast<std::size_t>(move.from)];
    if (_parent[static_cast<std::size_t>(move.to)] != 0) return false;
    // One record: every unit above the first joined to the one below.
    const std::uint64_t joined = source & (kJoined * kEveryByte) & ~0xffull;
    const int length = Length(source);
    return length <= _capacity && std::popcount(joined) == length - 1;
}

template <int Slots> void PackedModel::SuccessorWith(Move move, std::uint64_t* out, std::vector<int>* order) {
    const auto from = static_cast<std::size_t>(move.from);
    const auto to = static_cast<std::size_t>(move.to);
    std::copy(_parent.begin(), _parent.begin() + _bottles, _child.begin());
    std::copy(_parentPattern.begin(), _parentPattern.begin() + _bottles, _childPattern.begin());
    const auto colors = static_cast<std::ptrdiff_t>(_colors) + 1;
    std::copy(_parentInvariants.sums.begin(), _parentInvariants.sums.begin() + colors,
              _childInvariants.sums.begin());
    std::copy(_parentInvariants.mixed.begin(), _parentInvariants.mixed.begin() + colors,
              _childInvariants.mixed.begin());

    std::uint64_t source = _parent[from];
    std::uint64_t target = _parent[to];
    const int sourceLength = Length(source);
    const int targetLength = Length(target);
    int run = 1;
    while (run < sourceLength && (UnitAt(source, sourceLength - run) & static_cast<int>(kJoined)) != 0)
        ++run;
    const int amount = std::min(_capacity - targetLength, run);
    const auto color = static_cast<std::uint64_t>(UnitAt(source, sourceLength - 1)) & kColorMask;
    source &= LowBytes(sourceLength - amount);
    for (int i = 0; i < amount; ++i) {
        // The first unit joins the target's top record when there is one (the rules made it this
        // colour); the rest join the first.
        const bool joined = i > 0 || targetLength > 0;
        target |= (color | (joined ? kJoined : 0)) << (8 * (targetLength + i));
    }
    // Only the two bottles changed: take their old units out of the invariants, put the new in.
    AddUnits<Slots>(_parent[from], _parentPattern[from], _childInvariants, -1);
    AddUnits<Slots>(_parent[to], _parentPattern[to], _childInvariants, -1);
    _child[from] = source;
    _child[to] = target;
    _childPattern[from] = CachedPattern<Slots>(source);
    _childPattern[to] = CachedPattern<Slots>(target);
    AddUnits<Slots>(source, _childPattern[from], _childInvariants, 1);
    AddUnits<Slots>(target, _childPattern[to], _childInvariants, 1);
    Canonicalize<Slots>(_child.data(), _childInvariants, out, order);
}

void PackedModel::CanonicalizeLoaded(std::uint64_t* out, std::vector<int>* order) {
    switch (_slots) {
    case 4:
        return Canonicalize<4>(_parent.data(), _parentInvariants, out, order);
    default:
        return Canonicalize<0>(_parent.data(), _parentInvariants, out, order);
    }
}

// The game's bottles hold 4 units: a fixed count lets the compiler unroll the unit loops.
void PackedModel::Load(const std::uint64_t* packed) {
    switch (_slots) {
    case 4:
        return LoadWith<4>(packed);
    default:
        return LoadWith<0>(packed);
    }
}

void PackedModel::Successor(Move move, std::uint64_t* out, std::vector<int>* order) {
    switch (_slots) {
    case 4:
        return SuccessorWith<4>(move, out, order);
    default:
        return SuccessorWith<0>(move, out, order);
    }
}

// BoardModel's second round and tie break: colours by the bottles seen through the first
// invariants, then by first appearance in the bottles ranked by their hashes (then by index).
template <int Slots>
void PackedModel::RankTied(const std::uint64_t* bottles, const std::uint64_t* invariant) {
    const int slots = Count<Slots>();
    std::uint64_t* second = _secondInvariant.data();
    for (int c = 0; c <= _colors; ++c)
        second[c] = Mix(invariant[c]);
    std::int32_t* bottleKey = _bottleHashKey.data();
    for (int b = 0; b < _bottles; ++b) {
        std::uint64_t h = kSeed;
        for (int i = 0; i < slots; ++i) {
            const int unit = UnitAt(bottles[b], i);
            const std::uint64_t joined = static_cast<std::uint64_t>(unit) & kJoined;
            h = (h ^ (invariant[static_cast<std::uint64_t>(unit) & kColorMask] + joined)) * kPrime;
        }
        const std::uint64_t hash = Mix(h);
        bottleKey[b] = static_cast<std::int32_t>(hash >> 32);
        for (int i = 0; i < slots; ++i)
            second[UnitAt(bottles[b], i) & static_cast<int>(kColorMask)] +=
                hash * _positionKeys[static_cast<std::size_t>(i)];
    }
    const std::int32_t* first = _firstKey.data();
    std::int32_t* secondKey = _secondKey.data();
    for (int c = 1; c <= _colors; ++c)
        secondKey[c] = static_cast<std::int32_t>(second[c] >> 32);
    int equal = 0;
    for (int c = 1; c <= _colors; ++c) {
        int rank = 0;
        for (int d = 1; d <= _colors; ++d) {
            const int sameFirst = first[d] == first[c];
            rank += (first[d] < first[c]) | (sameFirst & (secondKey[d] < secondKey[c]));
            equal += sameFirst & (secondKey[d] == secondKey[c]);
        }
        _rank[static_cast<std::size_t>(c)] = rank;
    }
    if (equal == _colors) return;
    // Still tied: by first appearance in the bottles ranked by their hashes (then by index).
    for (int b = 0; b < _bottles; ++b) {
        int rank = 0;
        for (int a = 0; a < _bottles; ++a)
            rank += (bottleKey[a] < bottleKey[b]) | ((bottleKey[a] == bottleKey[b]) & (a < b));
        _byHash[static_cast<std::size_t>(rank)] = b;
    }
    int* firstSeen = _firstSeen.data();
    std::fill(firstSeen, firstSeen + _colors + 1, -1);
    int seen = 0;
    for (int k = 0; k < _bottles; ++k) {
        const std::uint64_t bottle = bottles[_byHash[static_cast<std::size_t>(k)]];
        for (int i = 0; i < slots && UnitAt(bottle, i) != 0; ++i) {
            int& at = firstSeen[UnitAt(bottle, i) & static_cast<int>(kColorMask)];
            if (at < 0) at = seen++;
        }
    }
    for (int c = 1; c <= _colors; ++c) {
        int rank = 0;
        for (int d = 1; d <= _colors; ++d) {
            const int sameFirst = first[d] == first[c];
            const int sameSecond = secondKey[d] == secondKey[c];
            rank += (first[d] < first[c]) | (sameFirst & (secondKey[d] < secondKey[c])) |
                    (sameFirst & sameSecond & (firstSeen[d] < firstSeen[c]));
        }
        _rank[static_cast<std::size_t>(c)] = rank;
    }
}

template <int Slots>
void PackedModel::Canonicalize(const std::uint64_t* bottles, const Invariants& invariants, std::uint64_t* out,
                               std::vector<int>* order) {
    // Members copied to locals and scratch on the stack: stores into member arrays could alias
    // the members themselves, which would keep the compiler from vectorising the loops.
    const int colors = _colors;
    const int count = _bottles;
    const int slotBits = _slotBits;
    const int bottleBits = _bottleBits;

    // Colours ranked by their first invariants alone when those differ, as they mostly do; ties by
    // colour number for now. Counting rather than sorting, on signed 32-bit keys with bitwise
    // rather than logical operators, each pass adding into every colour at once: no branches to
    // mispredict, and the loops vectorise.
    const std::uint64_t* sums = invariants.sums.data();
    std::array<std::int32_t, BoardModel::kMaxColors + 1> first;
    std::array<std::int32_t, BoardModel::kMaxColors + 1> rank;
    std::array<std::int32_t, BoardModel::kMaxColors + 1> ties;
    for (int c = 0; c <= colors; ++c) {
        first[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(sums[c] >> 32);
        rank[static_cast<std::size_t>(c)] = 0;
        ties[static_cast<std::size_t>(c)] = 0;
    }
    for (int d = 1; d <= colors; ++d) {
        const std::int32_t key = first[static_cast<std::size_t>(d)];
        for (int c = 1; c <= colors; ++c) {
            const std::int32_t other = first[static_cast<std::size_t>(c)];
            rank[static_cast<std::size_t>(c)] += (key < other) | ((key == other) & (d < c));
            ties[static_cast<std::size_t>(c)] += key == other;
        }
    }
    // Colours that tie and never share a bottle with another colour (a completed bottle's, say)
    // are interchangeable: swapping their names swaps whole bottles, which the sort below undoes,
    // so any order between them gives the same form.
    int mixedTies = 0;
    for (int c = 1; c <= colors; ++c)
        mixedTies += static_cast<int>(ties[static_cast<std::size_t>(c)] > 1) &
                     static_cast<int>(invariants.mixed[static_cast<std::size_t>(c)] != 0);
    std::array<std::uint64_t, 256> code;
    if (mixedTies > 0) {
        std::copy(first.begin(), first.begin() + colors + 1, _firstKey.begin());
        RankTied<Slots>(bottles, sums);
        std::copy(_rank.begin(), _rank.begin() + colors + 1, rank.begin());
    }
    const auto joinedBit = 1ull << (slotBits - 1);
    code[0] = 0;
    for (int c = 1; c <= colors; ++c) {
        const auto label = static_cast<std::uint64_t>(rank[static_cast<std::size_t>(c)]) + 1;
        code[static_cast<std::size_t>(c)] = label;
        code[static_cast<std::size_t>(c) | kJoined] = label | joinedBit;
    }

    // Order the relabelled bottles by their keys, unit 0 highest; equal bottles by index. Keys
    // hold the index too, so they all differ and each one's rank is the count of smaller keys.
    std::array<std::uint64_t, kMaxBottles> keys;
    for (int b = 0; b < count; ++b) {
        std::uint64_t key = 0;
        for (int i = 0; i < Count<Slots>(); ++i)
            key = (key << slotBits) | code[static_cast<std::size_t>(UnitAt(bottles[b], i))];
        keys[static_cast<std::size_t>(b)] = (key << 6) | static_cast<std::uint64_t>(b);
    }
    std::array<std::uint64_t, kMaxBottles> sorted;
    if (bottleBits + 6 < 32) {
        // 32-bit keys, so that the counting loop vectorises.
        std::array<std::int32_t, kMaxBottles> small;
        std::array<std::int32_t, kMaxBottles> ranks;
        for (int b = 0; b < count; ++b) {
            small[static_cast<std::size_t>(b)] = static_cast<std::int32_t>(keys[static_cast<std::size_t>(b)]);
            ranks[static_cast<std::size_t>(b)] = 0;
        }
        for (int a = 0; a < count; ++a) {
            const std::int32_t key = small[static_cast<std::size_t>(a)];
            for (int b = 0; b < count; ++b)
                ranks[static_cast<std::size_t>(b)] += key < small[static_cast<std::size_t>(b)];
        }
        for (int b = 0; b < count; ++b)
            sorted[static_cast<std::size_t>(ranks[static_cast<std::size_t>(b)])] =
                keys[static_cast<std::size_t>(b)];
    } else {
        for (int b = 0; b < count; ++b) {
            const std::uint64_t key = keys[static_cast<std::size_t>(b)];
            int at = 0;
            for (int a = 0; a < count; ++a)
                at += keys[static_cast<std::size_t>(a)] < key;
            sorted[static_cast<std::size_t>(at)] = key;
        }
    }
    // Packed in a register, each word stored once when full.
    std::uint64_t word = 0;
    int used = 0;
    std::size_t at = 0;
    for (int k = 0; k < count; ++k) {
        const std::uint64_t key = sorted[static_cast<std::size_t>(k)] >> 6;
        word |= key << used;
        used += bottleBits;
        if (used < 64) continue;
        out[at++] = word;
        used -= 64;
        // The bits of this key that did not fit start the next word.
        word = used > 0 ? key >> (bottleBits - used) : 0;
    }
    if (used > 0) out[at++] = word;
    std::fill(out + at, out + _words, 0);
    if (order == nullptr) return;
    order->resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        (*order)[static_cast<std::size_t>(k)] = static_cast<int>(sorted[static_cast<std::size_t>(k)] & 63);
}

} // namespace decant::solver
