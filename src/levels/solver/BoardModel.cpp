#include "levels/solver/BoardModel.h"

#include "levels/solver/Hashing.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <string>

namespace decant::solver {

namespace {

using hashing::kPositionStep;
using hashing::kPrime;
using hashing::kSeed;
using hashing::Mix;

} // namespace

engine::Result<BoardModel> BoardModel::ForPuzzle(const Puzzle& puzzle) {
    if (puzzle.capacity <= 0) return engine::Error{"capacity must be positive"};
    if (puzzle.bottles.size() > static_cast<std::size_t>(kMaxBottles))
        return engine::Error{"more than " + std::to_string(kMaxBottles) + " bottles"};
    BoardModel model;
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
    if (model._colors.size() > static_cast<std::size_t>(kMaxColors))
        return engine::Error{"more than " + std::to_string(kMaxColors) + " colours"};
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
    const std::size_t colors = model._colors.size() + 1;
    model._colorHash.resize(colors);
    model._colorHash2.resize(colors);
    model._colorOrder.resize(colors);
    model._firstSeen.resize(colors);
    // Byte to byte: room stays room, each colour (joined or not) gets its new number.
    model._label.assign(256, 0);
    model._bottleHash.resize(puzzle.bottles.size());
    model._keys.resize(puzzle.bottles.size());
    model._keyOrder.resize(puzzle.bottles.size());
    model._bottleKeys.resize(puzzle.bottles.size());
    model._colorKeys.resize(colors);
    model._topMasks.resize(colors);
    model._bottleOrder.resize(puzzle.bottles.size());
    model._lengths.resize(puzzle.bottles.size());
    model._relabelled.resize(model.StateSize());
    for (int i = 0; i < model._slots; ++i)
        model._positionKeys.push_back(Mix(static_cast<std::uint64_t>(i + 1) * kPositionStep) | 1);
    return model;
}

int BoardModel::Length(const std::uint8_t* bottle) const {
    int length = 0;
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
    int* topColor = _lengths.data();
    for (int b = 0; b < _bottles; ++b) {
        const std::uint8_t* bottle = state + static_cast<std::size_t>(b) * _slots;
        const int length = Length(bottle);
        topColor[b] = 0;
        if (length == 0) {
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
        for (std::uint64_t from = sources; from != 0; from &= from - 1) {
            const int source = std::countr_zero(from);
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
    int run = 1;
    while (run < sourceLength && (source[sourceLength - run] & kJoined) != 0)
        ++run;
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
    default:
        return CanonicalizeWith<0>(state, out, order);
    }
}

template <int FixedSlots>
void BoardModel::CanonicalizeWith(const std::uint8_t* state, std::uint8_t* out,
                                  std::vector<int>* order) const {
    const int slots = FixedSlots > 0 ? FixedSlots : _slots;
    const int bottles = _bottles;
    const int colorCount = ColorCount();
    const std::uint64_t* positionKeys = _positionKeys.data();
    std::uint64_t* colorHash = _colorHash.data();
    std::uint64_t* colorHash2 = _colorHash2.data();
    std::uint64_t* bottleHash = _bottleHash.data();
    int* colorRank = _colorOrder.data();
    int* bottleRank = _bottleOrder.data();
    std::fill(colorHash, colorHash + colorCount + 1, 0);
    const auto at = [&](int b) {
        return state + static_cast<std::size_t>(b) * static_cast<std::size_t>(slots);
    };

    // Colour invariants, refined once: first each colour by where it sits in bottles seen without
    // colours (which units share a colour, which are joined), then by the bottles seen through
    // those first invariants. Sums, so that the order of bottles does not matter. Room adds to
    // entry 0, itself an invariant. Written without data-dependent branches: they mispredict.
    for (int b = 0; b < bottles; ++b) {
        const std::uint8_t* bottle = at(b);
        std::uint64_t h = kSeed;
        for (int i = 0; i < slots; ++i) {
            const int unit = bottle[i];
            const int color = unit & kColorMask;
            int first = i;
            for (int j = i - 1; j >= 0; --j)
                first = (bottle[j] & kColorMask) == color ? j : first;
            const int code = unit == 0 ? 0 : first * 2 + (unit >> 7) + 1;
            h = (h ^ static_cast<std::uint64_t>(code)) * kPrime;
        }
        const std::uint64_t pattern = Mix(h);
        for (int i = 0; i < slots; ++i)
            colorHash[bottle[i] & kColorMask] += pattern * positionKeys[i];
    }
    // Rank colours by invariant, counting rather than sorting, on 32-bit keys with bitwise rather
    // than logical operators: no branches to mispredict, and the loops vectorise.
    std::int32_t* colorKey = _colorKeys.data();
    std::int32_t* bottleKey = _bottleKeys.data();
    for (int b = 0; b < bottles; ++b) {
        const std::uint8_t* bottle = at(b);
        std::uint64_t h = kSeed;
        for (int i = 0; i < slots; ++i)
            h = (h ^ (colorHash[bottle[i] & kColorMask] + (bottle[i] & kJoined))) * kPrime;
        bottleHash[b] = Mix(h);
    }
    for (int c = 0; c <= colorCount; ++c)
        colorHash2[c] = Mix(colorHash[c]);
    for (int b = 0; b < bottles; ++b) {
        const std::uint8_t* bottle = at(b);
        for (int i = 0; i < slots; ++i)
            colorHash2[bottle[i] & kColorMask] += bottleHash[b] * positionKeys[i];
    }
    for (int c = 1; c <= colorCount; ++c)
        colorKey[c] = static_cast<std::int32_t>(colorHash2[c] >> 32);
    int equal = 0;
    for (int c = 1; c <= colorCount; ++c) {
        int rank = 0;
        for (int d = 1; d <= colorCount; ++d) {
            rank += colorKey[d] < colorKey[c];
            equal += colorKey[d] == colorKey[c];
        }
        colorRank[c] = rank;
    }
    const bool tied = equal > colorCount;
    // Still tied: by first appearance in the bottles ranked by their hashes (then by index).
    if (tied) {
        int* byHash = _keyOrder.data();
        for (int b = 0; b < bottles; ++b)
            bottleKey[b] = static_cast<std::int32_t>(bottleHash[b] >> 32);
        for (int b = 0; b < bottles; ++b) {
            int rank = 0;
            for (int a = 0; a < bottles; ++a)
                rank += (bottleKey[a] < bottleKey[b]) | ((bottleKey[a] == bottleKey[b]) & (a < b));
            byHash[rank] = b;
        }
        int* firstSeen = _firstSeen.data();
        std::fill(firstSeen, firstSeen + colorCount + 1, -1);
        int seen = 0;
        for (int k = 0; k < bottles; ++k) {
            const std::uint8_t* bottle = at(byHash[k]);
            for (int i = 0; i < slots && bottle[i] != 0; ++i) {
                int& first = firstSeen[bottle[i] & kColorMask];
                if (first < 0) first = seen++;
            }
        }
        for (int c = 1; c <= colorCount; ++c) {
            int rank = 0;
            for (int d = 1; d <= colorCount; ++d)
                rank += (colorKey[d] < colorKey[c]) |
                        ((colorKey[d] == colorKey[c]) & (firstSeen[d] < firstSeen[c]));
            colorRank[c] = rank;
        }
    }
    std::uint8_t* relabel = _label.data();
    for (int c = 1; c <= colorCount; ++c) {
        relabel[c] = static_cast<std::uint8_t>(colorRank[c] + 1);
        relabel[c | kJoined] = static_cast<std::uint8_t>((colorRank[c] + 1) | kJoined);
    }

    // Relabel, then order the bottles by their bytes.
    if constexpr (FixedSlots > 0 && FixedSlots <= 4) {
        // A bottle's bytes fit one 32-bit key; equal bottles rank by index.
        for (int b = 0; b < bottles; ++b) {
            const std::uint8_t* bottle = at(b);
            std::uint32_t key = 0;
            for (int i = 0; i < FixedSlots; ++i)
                key = (key << 8) | relabel[bottle[i]];
            bottleKey[b] = static_cast<std::int32_t>(key);
        }
        for (int b = 0; b < bottles; ++b) {
            int rank = 0;
            for (int a = 0; a < bottles; ++a)
                rank += (bottleKey[a] < bottleKey[b]) | ((bottleKey[a] == bottleKey[b]) & (a < b));
            bottleRank[rank] = b;
            auto key = static_cast<std::uint32_t>(bottleKey[b]);
            std::uint8_t* target = out + static_cast<std::size_t>(rank) * FixedSlots;
            for (int i = FixedSlots - 1; i >= 0; --i, key >>= 8)
                target[i] = static_cast<std::uint8_t>(key);
        }
    } else if constexpr (FixedSlots > 0) {
        std::uint64_t* keys = _keys.data();
        for (int b = 0; b < bottles; ++b) {
            const std::uint8_t* bottle = at(b);
            std::uint64_t key = 0;
            for (int i = 0; i < FixedSlots; ++i)
                key = (key << 8) | relabel[bottle[i]];
            keys[b] = key;
        }
        for (int b = 0; b < bottles; ++b) {
            int rank = 0;
            for (int a = 0; a < bottles; ++a)
                rank += (keys[a] < keys[b]) | ((keys[a] == keys[b]) & (a < b));
            bottleRank[rank] = b;
            std::uint64_t key = keys[b];
            std::uint8_t* target = out + static_cast<std::size_t>(rank) * FixedSlots;
            for (int i = FixedSlots - 1; i >= 0; --i, key >>= 8)
                target[i] = static_cast<std::uint8_t>(key);
        }
    } else {
        std::uint8_t* relabelled = _relabelled.data();
        const auto size = static_cast<std::size_t>(slots);
        for (std::size_t i = 0; i < StateSize(); ++i)
            relabelled[i] = relabel[state[i]];
        for (int b = 0; b < bottles; ++b) {
            const std::uint8_t* bottle = relabelled + static_cast<std::size_t>(b) * size;
            int rank = 0;
            for (int a = 0; a < bottles; ++a) {
                const int compare =
                    std::memcmp(relabelled + static_cast<std::size_t>(a) * size, bottle, size);
                rank += compare < 0 || (compare == 0 && a < b) ? 1 : 0;
            }
            bottleRank[rank] = b;
            std::memcpy(out + static_cast<std::size_t>(rank) * size, bottle, size);
        }
    }
    if (order != nullptr) order->assign(bottleRank, bottleRank + bottles);
}

} // namespace decant::solver
