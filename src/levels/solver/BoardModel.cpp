/*
 * Turns a puzzle into flat byte states of equal-sized bottles and plays the pouring rules on them.
 * ForPuzzle validates the input and fixes the unit, colour table, slot count and threshold that
 * the other methods read, so a state only has meaning with the model that encoded it. Encode gives
 * a start state, LegalMoves lists its pours, Apply writes the board after one, and Canonicalize
 * removes the bottle order. Bottles stay filled from the bottom with zeros above, which lets
 * Length find the top.
 */
#include "levels/solver/BoardModel.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <string>

namespace decant::solver {

engine::Result<BoardModel> BoardModel::ForPuzzle(const Puzzle& puzzle) {
    if (puzzle.capacity <= 0) return engine::Error{"capacity must be positive"};
    if (puzzle.bottles.size() > static_cast<std::size_t>(kMaxBottles))
        return engine::Error{"more than " + std::to_string(kMaxBottles) + " bottles"};
    BoardModel model;
    // Starting the divisor at the capacity makes the fill line a whole number of units as well:
    // capacity 100 with layers of 50 and 75 goes 100, 50, 25, so the line is at 4 units.
    int unit = puzzle.capacity;
    long long largest = 0;
    for (const auto& bottle : puzzle.bottles) {
        long long liquid = 0;
        for (const Layer& layer : bottle) {
            if (layer.color < 1 || layer.weight <= 0)
                return engine::Error{"a layer needs a colour >= 1 and a positive weight"};
            unit = std::gcd(unit, layer.weight);
            liquid += layer.weight;
            if (std::find(model._colors.begin(), model._colors.end(), layer.color) == model._colors.end())
                model._colors.push_back(layer.color);
        }
        largest = std::max(largest, liquid);
    }
    // The colour shares its byte with kJoined, which leaves seven bits, and 0 is taken by room.
    if (model._colors.size() > static_cast<std::size_t>(kMaxColors))
        return engine::Error{"more than " + std::to_string(kMaxColors) + " colours"};
    // A bottle may start above the fill line and still needs a slot for each unit: capacity 4 with
    // 6 units of liquid gives 6 slots. Both divisions are exact because unit divides the capacity
    // and every weight.
    const long long slots = std::max<long long>(puzzle.capacity / unit, largest / unit);
    if (slots > 255 || static_cast<std::size_t>(slots) * puzzle.bottles.size() > kMaxStateSize)
        return engine::Error{"too many units of liquid for the compact form"};
    model._bottles = static_cast<int>(puzzle.bottles.size());
    model._slots = static_cast<int>(slots);
    model._unit = unit;
    model._capacity = puzzle.capacity / unit;
    // The board's thresholds are 1 weight (empty) and less than 2 of room (full); in units of 2 or
    // more that is "none at all".
    model._threshold = unit == 1 ? 1 : 0;
    model._keys.resize(puzzle.bottles.size());
    model._bottleKeys.resize(puzzle.bottles.size());
    model._topMasks.resize(model._colors.size() + 1);
    model._bottleOrder.resize(puzzle.bottles.size());
    model._lengths.resize(puzzle.bottles.size());
    return model;
}

int BoardModel::Length(const std::uint8_t* bottle) const {
    int length = 0;
    // A bottle filled to its last slot has no closing 0, so the bound ends the loop.
    while (length < _slots && bottle[length] != 0)
        ++length;
    return length;
}

std::vector<std::uint8_t> BoardModel::Encode(const Puzzle& puzzle) const {
    std::vector<std::uint8_t> state(StateSize(), 0);
    for (int b = 0; b < _bottles && b < static_cast<int>(puzzle.bottles.size()); ++b) {
        std::uint8_t* bottle = state.data() + static_cast<std::size_t>(b) * _slots;
        int at = 0;
        for (const Layer& layer : puzzle.bottles[static_cast<std::size_t>(b)]) {
            const auto found = std::find(_colors.begin(), _colors.end(), layer.color);
            const auto color = static_cast<std::uint8_t>(found - _colors.begin() + 1);
            // Only the first unit of a layer lacks kJoined: with unit 25, weight 75 in encoded
            // colour 2 becomes 0x02, 0x82, 0x82. A following layer of the same colour starts again
            // at 0x02, which keeps the two records apart.
            for (int u = 0; u < layer.weight / _unit && at < _slots; ++u, ++at)
                bottle[at] = static_cast<std::uint8_t>(color | (u > 0 ? kJoined : 0));
        }
    }
    return state;
}

Puzzle BoardModel::Decode(const std::uint8_t* state) const {
    Puzzle puzzle;
    puzzle.capacity = _capacity * _unit;
    puzzle.bottles.resize(static_cast<std::size_t>(_bottles));
    for (int b = 0; b < _bottles; ++b) {
        const std::uint8_t* bottle = state + static_cast<std::size_t>(b) * _slots;
        auto& layers = puzzle.bottles[static_cast<std::size_t>(b)];
        for (int i = 0; i < _slots && bottle[i] != 0; ++i) {
            // A joined unit extends the layer begun below it; at the very bottom there is none, so
            // the unit opens a layer whatever its bit says.
            if ((bottle[i] & kJoined) != 0 && !layers.empty()) {
                layers.back().weight += _unit;
                continue;
            }
            const int color = bottle[i] & kColorMask;
            const bool known = color >= 1 && color <= ColorCount();
            layers.push_back({known ? _colors[static_cast<std::size_t>(color - 1)] : color, _unit});
        }
    }
    return puzzle;
}

void BoardModel::LegalMoves(const std::uint8_t* state, std::vector<Move>& moves) const {
    moves.clear();
    // Per bottle: may it pour, may it receive, and what it shows on top. Bit b of a mask is bottle b.
    std::uint64_t sources = 0;
    std::uint64_t targets = 0;
    std::uint64_t empties = 0;
    std::uint64_t* tops = _topMasks.data();
    std::fill(tops, tops + ColorCount() + 1, 0);
    // Borrowed scratch: here _lengths holds each bottle's top colour, not its length.
    int* topColor = _lengths.data();
    for (int b = 0; b < _bottles; ++b) {
        const std::uint8_t* bottle = state + static_cast<std::size_t>(b) * _slots;
        const int length = Length(bottle);
        topColor[b] = 0;
        if (length == 0) {
            // Masking the index keeps the shift defined past 64 bottles, where bottles 0 and 64
            // share a bit; those boards take the pair loop below.
            empties |= 1ull << (b & 63);
            if (_threshold < _capacity) targets |= 1ull << (b & 63);
            continue;
        }
        const int color = bottle[length - 1] & kColorMask;
        bool oneColor = true;
        for (int i = 0; i < length - 1; ++i)
            oneColor &= (bottle[i] & kColorMask) == color;
        // A completed bottle ignores taps; an empty one cannot be lifted, a full one takes nothing.
        const bool completed = oneColor && length >= _capacity;
        topColor[b] = color;
        tops[color] |= 1ull << (b & 63);
        if (!completed && length > _threshold) sources |= 1ull << (b & 63);
        if (!completed && _capacity - length > _threshold) targets |= 1ull << (b & 63);
    }
    if (_bottles <= 64) {
        // Clearing the lowest set bit each round visits bottles in ascending order: sources 0b0110
        // gives 1, then 2. The pair loop below lists its moves in the same order.
        for (std::uint64_t from = sources; from != 0; from &= from - 1) {
            const int source = std::countr_zero(from);
            // An empty target takes any colour, the others must show the source's top colour, and
            // the source's own bit is removed because it would match itself.
            std::uint64_t to = targets & (empties | tops[topColor[source]]) & ~(1ull << source);
            for (; to != 0; to &= to - 1)
                moves.push_back({source, std::countr_zero(to)});
        }
        return;
    }
    // Past 64 bottles the masks above are not exact; test every pair instead.
    for (int from = 0; from < _bottles; ++from) {
        const std::uint8_t* source = state + static_cast<std::size_t>(from) * _slots;
        const int sourceLength = Length(source);
        if (sourceLength <= _threshold || IsCompleted(source, sourceLength)) continue;
        for (int to = 0; to < _bottles; ++to) {
            const std::uint8_t* target = state + static_cast<std::size_t>(to) * _slots;
            const int targetLength = Length(target);
            if (to == from || _capacity - targetLength <= _threshold || IsCompleted(target, targetLength))
                continue;
            if (targetLength == 0 || (target[targetLength - 1] & kColorMask) == topColor[from])
                moves.push_back({from, to});
        }
    }
}

bool BoardModel::IsCompleted(const std::uint8_t* bottle, int length) const {
    // An over-full bottle of one colour counts as completed too, and separate records of that
    // colour do not matter, as kJoined is masked off below.
    if (length == 0 || length < _capacity) return false;
    for (int i = 1; i < length; ++i) {
        if ((bottle[i] & kColorMask) != (bottle[0] & kColorMask)) return false;
    }
    return true;
}

void BoardModel::Apply(const std::uint8_t* state, Move move, std::uint8_t* out) const {
    std::memcpy(out, state, StateSize());
    std::uint8_t* source = out + static_cast<std::size_t>(move.from) * _slots;
    std::uint8_t* target = out + static_cast<std::size_t>(move.to) * _slots;
    const int sourceLength = Length(source);
    const int targetLength = Length(target);
    // The run is the top record alone: in 0x01, 0x02, 0x82 the top unit is joined and the one
    // below is not, so the run is 2. A separate record of the same colour underneath stays behind.
    int run = 1;
    while (run < sourceLength && (source[sourceLength - run] & kJoined) != 0)
        ++run;
    // What does not fit stays in the source: a run of 3 into a bottle with 2 of 4 units filled
    // moves 2 and leaves 1.
    const int amount = std::min(_capacity - targetLength, run);
    const auto color = static_cast<std::uint8_t>(source[sourceLength - 1] & kColorMask);
    for (int i = 0; i < amount; ++i) {
        source[sourceLength - 1 - i] = 0;
        // The first unit joins the target's top record when there is one (the rules made it this
        // colour); the rest join the first.
        const bool joined = i > 0 || targetLength > 0;
        target[targetLength + i] = static_cast<std::uint8_t>(color | (joined ? kJoined : 0));
    }
}

bool BoardModel::IsSolved(const std::uint8_t* state) const {
    for (int b = 0; b < _bottles; ++b) {
        const std::uint8_t* bottle = state + static_cast<std::size_t>(b) * _slots;
        const int length = Length(bottle);
        for (int i = 1; i < length; ++i) {
            if ((bottle[i] & kColorMask) != (bottle[0] & kColorMask)) return false;
        }
        // Each bottle must count as empty or as full. With capacity 4 and units of weight 1,
        // lengths 0, 1, 3 and 4 pass and 2 fails. One colour spread over several such bottles is
        // still accepted.
        if (length > _threshold && _capacity - length > _threshold) return false;
    }
    return true;
}

void BoardModel::Canonicalize(const std::uint8_t* state, std::uint8_t* out, std::vector<int>* order) const {
    // The game's bottles hold 4 units; fixed small sizes let the compiler unroll the bottle loops.
    switch (_slots) {
    case 1:
        return CanonicalizeWith<1>(state, out, order);
    case 2:
        return CanonicalizeWith<2>(state, out, order);
    case 3:
        return CanonicalizeWith<3>(state, out, order);
    case 4:
        return CanonicalizeWith<4>(state, out, order);
    case 5:
        return CanonicalizeWith<5>(state, out, order);
    case 6:
        return CanonicalizeWith<6>(state, out, order);
    case 7:
        return CanonicalizeWith<7>(state, out, order);
    case 8:
        return CanonicalizeWith<8>(state, out, order);
    // From 9 slots on, a bottle no longer fits a 64-bit key and is compared with memcmp instead.
    default:
        return CanonicalizeWith<0>(state, out, order);
    }
}

template <int FixedSlots>
void BoardModel::CanonicalizeWith(const std::uint8_t* state, std::uint8_t* out,
                                  std::vector<int>* order) const {
    const int bottles = _bottles;
    int* bottleRank = _bottleOrder.data();
    const auto at = [&](int b) {
        return state +
               static_cast<std::size_t>(b) * static_cast<std::size_t>(FixedSlots > 0 ? FixedSlots : _slots);
    };
    // The bottles ordered by their bytes, equal bottles by index: counting rather than sorting,
    // with bitwise rather than logical operators, so there are no branches to mispredict.
    if constexpr (FixedSlots > 0 && FixedSlots <= 4) {
        // A bottle's bytes fit one 32-bit key.
        std::int32_t* bottleKey = _bottleKeys.data();
        for (int b = 0; b < bottles; ++b) {
            const std::uint8_t* bottle = at(b);
            std::uint32_t key = 0;
            // The bottom unit ends up in the highest byte used, so comparing keys agrees with
            // comparing the bytes from the bottom up.
            for (int i = 0; i < FixedSlots; ++i)
                key = (key << 8) | bottle[i];
            // The cast keeps that order: the bottom unit never carries kJoined in a state built by
            // Encode and Apply, so the sign bit of a four-byte key is clear.
            bottleKey[b] = static_cast<std::int32_t>(key);
        }
        for (int b = 0; b < bottles; ++b) {
            // The rank counts smaller bottles plus equal ones with a lower index, so no two
            // bottles share a place: keys 5, 3, 5 get ranks 1, 0, 2.
            int rank = 0;
            for (int a = 0; a < bottles; ++a)
                rank += (bottleKey[a] < bottleKey[b]) | ((bottleKey[a] == bottleKey[b]) & (a < b));
            // Indexed by rank and holding the bottle, which is the direction that order reports.
            bottleRank[rank] = b;
            std::memcpy(out + static_cast<std::size_t>(rank) * FixedSlots, at(b), FixedSlots);
        }
    } else if constexpr (FixedSlots > 0) {
        std::uint64_t* keys = _keys.data();
        for (int b = 0; b < bottles; ++b) {
            const std::uint8_t* bottle = at(b);
            std::uint64_t key = 0;
            for (int i = 0; i < FixedSlots; ++i)
                key = (key << 8) | bottle[i];
            keys[b] = key;
        }
        for (int b = 0; b < bottles; ++b) {
            int rank = 0;
            for (int a = 0; a < bottles; ++a)
                rank += (keys[a] < keys[b]) | ((keys[a] == keys[b]) & (a < b));
            bottleRank[rank] = b;
            std::memcpy(out + static_cast<std::size_t>(rank) * FixedSlots, at(b), FixedSlots);
        }
    } else {
        const auto size = static_cast<std::size_t>(_slots);
        for (int b = 0; b < bottles; ++b) {
            int rank = 0;
            for (int a = 0; a < bottles; ++a) {
                // memcmp compares unsigned bytes from the bottom up, the same order the keys give
                // above.
                const int compare = std::memcmp(at(a), at(b), size);
                rank += compare < 0 || (compare == 0 && a < b) ? 1 : 0;
            }
            bottleRank[rank] = b;
            std::memcpy(out + static_cast<std::size_t>(rank) * size, at(b), size);
        }
    }
    if (order != nullptr) order->assign(bottleRank, bottleRank + bottles);
}

} // namespace decant::solver
