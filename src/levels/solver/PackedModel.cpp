#include "levels/solver/PackedModel.h"

#include "levels/solver/Hashing.h"

#include <algorithm>
#include <bit>

namespace decant::solver {

namespace {

// The low `bits` bits of a word, for any count up to 64.
std::uint64_t LowMask(int bits) {
    return bits >= 64 ? ~0ull : (1ull << bits) - 1;
}

// How many of the ascending keys[0 .. count) are at most key (count >= 1): a binary search whose
// steps depend on count alone, so it does not mispredict.
int AtMost(const std::uint64_t* keys, int count, std::uint64_t key) {
    const std::uint64_t* base = keys;
    for (int length = count; length > 1;) {
        const int half = length / 2;
        base = base[half] <= key ? base + half : base;
        length -= half;
    }
    return static_cast<int>(base - keys) + static_cast<int>(*base <= key);
}

// Entries of a new search's id index: a small board meets a few hundred bottles.
constexpr std::size_t kFirstIdIndex = 1024;

std::uint64_t IdHome(std::uint64_t key) {
    return key * 0x9e3779b97f4a7c15ull;
}

} // namespace

bool PackedModel::Fits(const BoardModel& model) {
    const int slotBits = std::bit_width(static_cast<unsigned>(model.ColorCount())) + 1;
    return model.BottleCount() >= 1 && model.BottleCount() <= kMaxBottles && model.SlotCount() <= kMaxSlots &&
           model.SlotCount() * slotBits <= 64;
}

PackedModel::PackedModel(const BoardModel& model, int idSpace)
    : _bottles(model.BottleCount()), _slots(model.SlotCount()), _capacity(model.Capacity()),
      _threshold(model.Unit() == 1 ? 1 : 0), _colors(model.ColorCount()) {
    _slotBits = std::bit_width(static_cast<unsigned>(model.ColorCount())) + 1;
    _bottleBits = _slots * _slotBits;
    _idSpace = std::clamp(idSpace, 0, kIdSpace);
    // An id is no help where it would be as wide as the key.
    if (_bottleBits <= 16) _idSpace = 0;
    _laneBits = _idSpace > 0 ? 16 : _bottleBits;
    _words = (static_cast<std::size_t>(_bottles) * static_cast<std::size_t>(_laneBits) + 63) / 64;
    if (_idSpace > 0) {
        _emptyFilled.assign((static_cast<std::size_t>(_colors) + 1) * (static_cast<std::size_t>(_slots) + 1),
                            kNoId);
        _idIndex.resize(kFirstIdIndex);
        _idShift = 64 - std::countr_zero(kFirstIdIndex);
    } else {
        _factsCache.resize(std::size_t{1} << kFactsCacheBits);
    }
    _joinedBit = 1ull << (_slotBits - 1);
    _colorMask = _joinedBit - 1;
    for (int a = 1; a <= _slots; ++a)
        _repeat[static_cast<std::size_t>(a)] = (_repeat[static_cast<std::size_t>(a) - 1] << _slotBits) | 1;
    // The lowest set bit lies in the top unit; whole units of zeros below it are room.
    for (int zeros = 0; zeros < 64; ++zeros)
        _lengthByZeros[static_cast<std::size_t>(zeros)] =
            static_cast<std::uint8_t>(std::max(0, _slots - zeros / _slotBits));
    _lengthByZeros[64] = 0;
    for (int bits = 0; bits <= 64; ++bits)
        _unitsByBits[static_cast<std::size_t>(bits)] = static_cast<std::uint8_t>(bits / _slotBits);
    _children.resize(static_cast<std::size_t>(std::max(1, _bottles * (_bottles - 1))));
    _lowPlaces.resize(static_cast<std::size_t>(_bottles + 1) * _words);
    for (int places = 0; places <= _bottles; ++places) {
        for (std::size_t word = 0; word < _words; ++word) {
            const int bits = std::clamp(places * _laneBits - static_cast<int>(word) * 64, 0, 64);
            _lowPlaces[static_cast<std::size_t>(places) * _words + word] = LowMask(bits);
        }
    }
}

int PackedModel::Length(std::uint64_t key) const {
    return _lengthByZeros[static_cast<std::size_t>(std::countr_zero(key))];
}

bool PackedModel::OneColor(std::uint64_t key, int length) const {
    const int below = (_slots - 1) * _slotBits;
    const std::uint64_t bottom = (key >> below) & _colorMask;
    const std::uint64_t units = LowMask(_bottleBits) & ~LowMask((_slots - length) * _slotBits);
    return ((key ^ (bottom * _repeat[static_cast<std::size_t>(_slots)])) &
            (_colorMask * _repeat[static_cast<std::size_t>(_slots)]) & units) == 0;
}

int PackedModel::Unsolved(std::uint64_t key) const {
    const int length = Length(key);
    const bool settled = length <= _threshold || _capacity - length <= _threshold;
    return settled && OneColor(key, length) ? 0 : 1;
}

std::uint64_t PackedModel::Term(std::uint64_t key) {
    return hashing::Mix(key ^ hashing::kSeed);
}

std::uint32_t PackedModel::Facts(std::uint64_t key) const {
    const int length = Length(key);
    const int room = (_slots - length) * _slotBits;
    const std::uint64_t ones = _repeat[static_cast<std::size_t>(_slots)];
    // The top unit moved to the lowest bits (an empty bottle's key is 0 however far it moves).
    const std::uint64_t fromTop = key >> std::min(room, 63);
    const std::uint64_t top = fromTop & _colorMask;
    // Units from the top down while each is joined to the one below; the bottom one never is.
    const int run =
        _unitsByBits[static_cast<std::size_t>(std::countr_zero(~fromTop & (_joinedBit * ones)))] + 1;
    const bool oneColor = OneColor(key, length);
    // A completed bottle ignores taps; an empty one cannot be lifted, a full one takes nothing.
    const bool completed = length >= _capacity && oneColor;
    const bool settled = length <= _threshold || _capacity - length <= _threshold;
    return static_cast<std::uint32_t>(length) | static_cast<std::uint32_t>(run) << 4 |
           static_cast<std::uint32_t>(top) << kTopShift |
           static_cast<std::uint32_t>(!completed && length > _threshold) << kSourceBit |
           static_cast<std::uint32_t>(!completed && _capacity - length > _threshold) << kTargetBit |
           static_cast<std::uint32_t>(!(oneColor && settled)) << kUnsolvedBit;
}

PackedModel::FactMasks PackedModel::StartFacts() {
    // The last state's tops are cleared bottle by bottle, fewer than the colours.
    for (int b = 0; b < _bottles; ++b)
        _tops[TopOf(b)] = 0;
    return {};
}

void PackedModel::TakeFacts(int b, std::uint32_t facts, FactMasks& masks) {
    _facts[static_cast<std::size_t>(b)] = facts;
    _tops[(facts >> kTopShift) & 255] |= 1ull << b;
    masks.sources |= static_cast<std::uint64_t>((facts >> kSourceBit) & 1) << b;
    masks.targets |= static_cast<std::uint64_t>((facts >> kTargetBit) & 1) << b;
    masks.unsolved |= static_cast<std::uint64_t>((facts >> kUnsolvedBit) & 1) << b;
}

void PackedModel::KeepFacts(const FactMasks& masks) {
    _sources = masks.sources;
    _targets = masks.targets;
    _unsolved = masks.unsolved;
}

void PackedModel::Describe() {
    // Written in place, no copies: a state is described once for all its pours.
    const int count = _bottles;
    FactMasks masks = StartFacts();
    FactsEntry* cache = _factsCache.data();
    const bool ids = _idSpace > 0;
    for (int b = 0; b < count; ++b) {
        const auto at = static_cast<std::size_t>(b);
        std::uint32_t facts = 0;
        if (ids) {
            const IdInfo& info = _ids[_id[at]];
            _term[at] = info.term;
            facts = info.facts;
        } else {
            const std::uint64_t key = _key[at];
            // A search meets few distinct bottles, again and again.
            FactsEntry& entry = cache[(key * 0x9e3779b97f4a7c15ull) >> (64 - kFactsCacheBits)];
            if (entry.key != key) entry = {key, Term(key), Facts(key)};
            _term[at] = entry.term;
            facts = entry.facts;
        }
        TakeFacts(b, facts, masks);
    }
    KeepFacts(masks);
}

int PackedModel::Intern(std::uint64_t key) {
    const std::size_t mask = _idIndex.size() - 1;
    for (std::size_t slot = IdHome(key) >> _idShift;; slot = (slot + 1) & mask) {
        IdEntry& entry = _idIndex[slot];
        if (entry.key == key) return static_cast<int>(entry.id);
        if (entry.key != ~0ull) continue;
        const auto id = static_cast<int>(_ids.size());
        if (id >= _idSpace) {
            // The states from here on are wrong; the caller sees it and starts again.
            _overflowed = true;
            return 0;
        }
        entry = {key, static_cast<std::uint32_t>(id)};
        _ids.push_back({key, Term(key), Facts(key)});
        _idPoured.resize(_idPoured.size() + (static_cast<std::size_t>(_slots) + 1), kNoId);
        _idFilled.resize(_idFilled.size() + (static_cast<std::size_t>(_slots) + 1), kNoId);
        if (_ids.size() * 2 > _idIndex.size()) GrowIdIndex();
        return id;
    }
}

void PackedModel::GrowIdIndex() {
    std::vector<IdEntry> index(_idIndex.size() * 2);
    _idShift = 64 - std::countr_zero(index.size());
    const std::size_t mask = index.size() - 1;
    for (const IdEntry& entry : _idIndex) {
        if (entry.key == ~0ull) continue;
        std::size_t slot = IdHome(entry.key) >> _idShift;
        while (index[slot].key != ~0ull)
            slot = (slot + 1) & mask;
        index[slot] = entry;
    }
    _idIndex = std::move(index);
}

void PackedModel::LoadBytes(const std::uint8_t* state) {
    for (int b = 0; b < _bottles; ++b) {
        std::uint64_t key = 0;
        for (int i = 0; i < _slots; ++i) {
            const std::uint8_t byte = state[b * _slots + i];
            const std::uint64_t unit =
                (byte & BoardModel::kColorMask) | ((byte & BoardModel::kJoined) != 0 ? _joinedBit : 0);
            key = (key << _slotBits) | unit;
        }
        _key[static_cast<std::size_t>(b)] = key;
        if (_idSpace > 0) _id[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(Intern(key));
    }
    _hash = 0;
    for (int b = 0; b < _bottles; ++b)
        _hash += Term(_key[static_cast<std::size_t>(b)]);
    Describe();
    // Bottles in any order: rank them, equal keys by index.
    for (int b = 0; b < _bottles; ++b) {
        int rank = 0;
        for (int a = 0; a < _bottles; ++a)
            rank += static_cast<int>(_key[static_cast<std::size_t>(a)] < _key[static_cast<std::size_t>(b)]) |
                    static_cast<int>(_key[static_cast<std::size_t>(a)] == _key[static_cast<std::size_t>(b)] &&
                                     a < b);
        _rank[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(rank);
        _sorted[static_cast<std::size_t>(rank)] = _key[static_cast<std::size_t>(b)];
        _sortedLanes[static_cast<std::size_t>(rank)] =
            Lane(_key[static_cast<std::size_t>(b)], _id[static_cast<std::size_t>(b)]);
    }
    Pack(_sortedLanes.data(), _packed.data());
    _keyOrder = false;
}

void PackedModel::LoadIds(const std::uint64_t* packed) {
    const int count = _bottles;
    FactMasks masks = StartFacts();
    const IdInfo* ids = _ids.data();
    // Four ids a word, at fixed places; each word copied as it is read.
    std::uint64_t word = 0;
    for (int b = 0; b < count; ++b) {
        const auto at = static_cast<std::size_t>(b);
        if (at % 4 == 0) {
            word = packed[at / 4];
            _packed[at / 4] = word;
        }
        const auto id = static_cast<std::uint16_t>(word >> (16 * (at % 4)));
        const IdInfo& info = ids[id];
        const std::uint32_t facts = info.facts;
        _id[at] = id;
        _key[at] = info.key;
        _term[at] = info.term;
        TakeFacts(b, facts, masks);
    }
    KeepFacts(masks);
    _keyOrder = true;
}

void PackedModel::Load(const std::uint64_t* packed, std::uint64_t hash) {
    _hash = hash;
    if (_idSpace > 0) return LoadIds(packed);
    std::copy_n(packed, _words, _packed.data());
    _keyOrder = false;
    const std::uint64_t mask = LowMask(_laneBits);
    for (int b = 0; b < _bottles; ++b) {
        const auto bit = static_cast<std::size_t>(b) * static_cast<std::size_t>(_laneBits);
        const std::size_t word = bit / 64;
        const std::size_t offset = bit % 64;
        std::uint64_t lane = packed[word] >> offset;
        if (offset + static_cast<std::size_t>(_laneBits) > 64) lane |= packed[word + 1] << (64 - offset);
        lane &= mask;
        const auto at = static_cast<std::size_t>(b);
        _key[at] = lane;
        // A stored state is in key order already.
        _sorted[at] = lane;
        _sortedLanes[at] = lane;
        _rank[at] = static_cast<std::uint8_t>(b);
    }
    Describe();
}

void PackedModel::Pack(const std::uint64_t* lanes, std::uint64_t* out) const {
    // Built in a register, each word stored once when full.
    std::uint64_t word = 0;
    int used = 0;
    std::size_t at = 0;
    for (int k = 0; k < _bottles; ++k) {
        const std::uint64_t lane = lanes[k];
        word |= lane << used;
        used += _laneBits;
        if (used < 64) continue;
        out[at++] = word;
        used -= 64;
        // The bits of this lane that did not fit start the next word.
        word = used > 0 ? lane >> (_laneBits - used) : 0;
    }
    if (used > 0) out[at++] = word;
    std::fill(out + at, out + _words, 0);
}

void PackedModel::SortedWithOrder(const std::uint64_t* keys, const std::uint16_t* ids, std::uint64_t* out,
                                  std::vector<int>* order) const {
    order->resize(static_cast<std::size_t>(_bottles));
    for (int b = 0; b < _bottles; ++b)
        (*order)[static_cast<std::size_t>(b)] = b;
    std::stable_sort(order->begin(), order->end(), [&](int a, int b) { return keys[a] < keys[b]; });
    std::array<std::uint64_t, kMaxBottles> sorted{};
    for (int k = 0; k < _bottles; ++k) {
        const int b = (*order)[static_cast<std::size_t>(k)];
        sorted[static_cast<std::size_t>(k)] = Lane(keys[b], ids[b]);
    }
    Pack(sorted.data(), out);
}

void PackedModel::CanonicalizeLoaded(std::uint64_t* out, std::vector<int>* order) const {
    if (order != nullptr) return SortedWithOrder(_key.data(), _id.data(), out, order);
    if (_keyOrder) {
        std::copy_n(_packed.data(), _words, out);
        return;
    }
    Pack(_sortedLanes.data(), out);
}

void PackedModel::LegalMoves(std::vector<Move>& moves) const {
    moves.clear();
    // Onto an empty bottle (top colour 0) or one of the source's top colour. Most sources have no
    // target: the ones that do are gathered first, without a branch on each.
    std::array<std::uint64_t, kMaxBottles> targets;
    std::array<int, kMaxBottles> sources;
    int count = 0;
    for (std::uint64_t from = _sources; from != 0; from &= from - 1) {
        const int source = std::countr_zero(from);
        const std::uint64_t to = _targets & (_tops[0] | _tops[TopOf(source)]) & ~(1ull << source);
        sources[static_cast<std::size_t>(count)] = source;
        targets[static_cast<std::size_t>(count)] = to;
        count += static_cast<int>(to != 0);
    }
    for (int k = 0; k < count; ++k) {
        for (std::uint64_t to = targets[static_cast<std::size_t>(k)]; to != 0; to &= to - 1)
            moves.push_back({sources[static_cast<std::size_t>(k)], std::countr_zero(to)});
    }
}

bool PackedModel::LeadsBack(Move move) const {
    if (_key[static_cast<std::size_t>(move.to)] != 0) return false;
    return LengthOf(move.from) <= _capacity && RunOf(move.from) == LengthOf(move.from);
}

std::pair<std::uint64_t, std::uint64_t> PackedModel::Poured(Move move) const {
    const auto from = static_cast<std::size_t>(move.from);
    const auto to = static_cast<std::size_t>(move.to);
    const int sourceLength = LengthOf(move.from);
    const int targetLength = LengthOf(move.to);
    const int amount = std::min(_capacity - targetLength, RunOf(move.from));
    // The top `amount` units leave the source: the lowest of its filled bits.
    const std::uint64_t poured =
        _key[from] & ~(LowMask(amount * _slotBits) << ((_slots - sourceLength) * _slotBits));
    // They land on the target's top; the first joins the target's top record when there is one
    // (the rules made it this colour), the rest join the first.
    std::uint64_t block = (TopOf(move.from) | _joinedBit) * _repeat[static_cast<std::size_t>(amount)];
    if (targetLength == 0) block -= _joinedBit << ((amount - 1) * _slotBits);
    return {poured, _key[to] | (block << ((_slots - targetLength - amount) * _slotBits))};
}

std::uint64_t PackedModel::Pour(Move move, int child) {
    Child& made = _children[static_cast<std::size_t>(child)];
    made.from = move.from;
    made.to = move.to;
    const auto from = static_cast<std::size_t>(move.from);
    const auto to = static_cast<std::size_t>(move.to);
    const std::uint64_t kept = _hash - _term[from] - _term[to];
    if (_idSpace == 0) {
        const auto [poured, filled] = Poured(move);
        made.source = poured;
        made.target = filled;
        made.hash = kept + Term(poured) + Term(filled);
        return made.hash;
    }
    // What a pour makes of a bottle depends on the bottle and the amount alone (and, for an empty
    // target, the colour), so each result's id is found once and kept.
    const auto stride = (static_cast<std::size_t>(_slots) + 1);
    const auto amount = static_cast<std::size_t>(std::min(_capacity - LengthOf(move.to), RunOf(move.from)));
    const std::size_t sourceAt = _id[from] * stride + amount;
    const bool empty = LengthOf(move.to) == 0;
    const std::size_t targetAt = (empty ? TopOf(move.from) : _id[to]) * stride + amount;
    std::uint32_t sourceId = _idPoured[sourceAt];
    std::uint32_t targetId = empty ? _emptyFilled[targetAt] : _idFilled[targetAt];
    if (sourceId == kNoId || targetId == kNoId) {
        const auto [poured, filled] = Poured(move);
        sourceId = static_cast<std::uint32_t>(Intern(poured));
        targetId = static_cast<std::uint32_t>(Intern(filled));
        if (!_overflowed) {
            _idPoured[sourceAt] = sourceId;
            (empty ? _emptyFilled : _idFilled)[targetAt] = targetId;
        }
    }
    made.sourceId = sourceId;
    made.targetId = targetId;
    const IdInfo& source = _ids[sourceId];
    const IdInfo& target = _ids[targetId];
    made.source = source.key;
    made.target = target.key;
    made.hash = kept + source.term + target.term;
    return made.hash;
}

void PackedModel::WritePoured(std::uint64_t* out, int child) const {
    // The other keys stay in order, so the child is a merge: first where the two new keys land
    // (each after the kept keys at most its own), then the parent's keys moved past the two taken
    // out and the two put in. Searching and selecting without branches on the keys, so nothing
    // mispredicts.
    const int count = _bottles;
    const Child& made = _children[static_cast<std::size_t>(child)];
    const int rankA = _keyOrder ? made.from : _rank[static_cast<std::size_t>(made.from)];
    const int rankB = _keyOrder ? made.to : _rank[static_cast<std::size_t>(made.to)];
    Merge merge;
    merge.skipA = std::min(rankA, rankB);
    merge.skipB = std::max(rankA, rankB);
    const bool sourceLow = made.source <= made.target;
    merge.low = sourceLow ? made.source : made.target;
    merge.high = sourceLow ? made.target : made.source;
    const std::uint64_t sourceLane = Lane(made.source, static_cast<int>(made.sourceId));
    const std::uint64_t targetLane = Lane(made.target, static_cast<int>(made.targetId));
    merge.lowLane = sourceLow ? sourceLane : targetLane;
    merge.highLane = sourceLow ? targetLane : sourceLane;
    const std::uint64_t* sorted = _keyOrder ? _key.data() : _sorted.data();
    const auto below = [&](std::uint64_t key) {
        return AtMost(sorted, count, key) - static_cast<int>(sorted[merge.skipA] <= key) -
               static_cast<int>(sorted[merge.skipB] <= key);
    };
    merge.atLow = below(merge.low);
    merge.atHigh = below(merge.high) + 1;
    // The game's bottles hold four units of at most 31 colours; ids are 16 bits.
    switch (_laneBits) {
    case 12:
        return MergeByWord<12>(merge, out);
    case 16:
        // Ids: the game's boards of 13 to 16 bottles fill 4 words.
        return _words == 4 ? MergeByWord<16, 4>(merge, out) : MergeByWord<16>(merge, out);
    case 20:
        return MergeByWord<20>(merge, out);
    case 24:
        return MergeByWord<24>(merge, out);
    default:
        return MergeByPlace(merge, out);
    }
}

template <int kBits, std::size_t kWords>
void PackedModel::MergeByWord(const Merge& merge, std::uint64_t* out) const {
    static_assert(2 * kBits < 64, "a word holds two bottles and more");
    const std::uint64_t* outStay = LowPlaces(merge.skipA);
    const std::uint64_t* outOne = LowPlaces(merge.skipB - 1);
    const std::uint64_t* inStay = LowPlaces(merge.atLow);
    const std::uint64_t* inOneFrom = LowPlaces(merge.atLow + 1);
    const std::uint64_t* inOneTo = LowPlaces(merge.atHigh);
    const std::uint64_t* inTwo = LowPlaces(merge.atHigh + 1);
    const std::uint64_t* parent = _packed.data();
    const std::size_t words = kWords > 0 ? kWords : _words;
    std::uint64_t keptBelow = 0;
    for (std::size_t i = 0; i < words; ++i) {
        // Taken out: places below skipA stay, those up to skipB move down one, the rest down two
        // (the word past the end is zeros).
        const std::uint64_t here = parent[i];
        const std::uint64_t above = parent[i + 1];
        const std::uint64_t downOne = (here >> kBits) | (above << (64 - kBits));
        const std::uint64_t downTwo = (here >> (2 * kBits)) | (above << (64 - 2 * kBits));
        const std::uint64_t stay = outStay[i];
        const std::uint64_t one = outOne[i];
        const std::uint64_t kept = (here & stay) | (downOne & one & ~stay) | (downTwo & ~one);
        // Put in: places below atLow stay, those between the two new keys move up one, the rest
        // up two, which leaves the new keys' places empty.
        const std::uint64_t upOne = (kept << kBits) | (keptBelow >> (64 - kBits));
        const std::uint64_t upTwo = (kept << (2 * kBits)) | (keptBelow >> (64 - 2 * kBits));
        out[i] = (kept & inStay[i]) | (upOne & inOneTo[i] & ~inOneFrom[i]) | (upTwo & ~inTwo[i]);
        keptBelow = kept;
    }
    // A key that runs past its word's end goes on in the next; one in the last word never does, so
    // its second part is empty and may go into that same word.
    const std::size_t last = words - 1;
    for (const auto& [key, place] :
         {std::pair{merge.lowLane, merge.atLow}, std::pair{merge.highLane, merge.atHigh}}) {
        const int bit = place * kBits;
        const auto word = static_cast<std::size_t>(bit / 64);
        const int offset = bit % 64;
        out[word] |= key << offset;
        out[std::min(word + 1, last)] |= (key >> (63 - offset)) >> 1;
    }
}

void PackedModel::MergeByPlace(const Merge& merge, std::uint64_t* out) const {
    const int count = _bottles;
    const int skipA = merge.skipA;
    const int skipB = merge.skipB;
    const int atLow = merge.atLow;
    const int atHigh = merge.atHigh;
    const std::uint64_t low = merge.lowLane;
    const std::uint64_t high = merge.highLane;
    const std::uint64_t* sorted = _sortedLanes.data();
    const int bits = _laneBits;
    std::uint64_t word = 0;
    int used = 0;
    std::size_t at = 0;
    for (int k = 0; k < count; ++k) {
        // The kept key of this place, then its place in the parent past the two left out (the
        // new keys' own places read a key they do not use, at most one past the last).
        const int kept = k - static_cast<int>(k > atLow) - static_cast<int>(k > atHigh);
        int r = kept + static_cast<int>(kept >= skipA);
        r += static_cast<int>(r >= skipB);
        std::uint64_t key = sorted[r];
        key = k == atLow ? low : key;
        key = k == atHigh ? high : key;
        word |= key << used;
        used += bits;
        if (used < 64) continue;
        out[at++] = word;
        used -= 64;
        // The bits of this key that did not fit start the next word.
        word = used > 0 ? key >> (bits - used) : 0;
    }
    if (used > 0) out[at++] = word;
    std::fill(out + at, out + _words, 0);
}

void PackedModel::Successor(Move move, std::uint64_t* out, std::vector<int>* order) {
    Pour(move);
    if (order == nullptr) return WritePoured(out);
    const Child& made = _children[0];
    std::array<std::uint64_t, kMaxBottles> keys = _key;
    keys[static_cast<std::size_t>(move.from)] = made.source;
    keys[static_cast<std::size_t>(move.to)] = made.target;
    std::array<std::uint16_t, kMaxBottles> ids = _id;
    ids[static_cast<std::size_t>(move.from)] = static_cast<std::uint16_t>(made.sourceId);
    ids[static_cast<std::size_t>(move.to)] = static_cast<std::uint16_t>(made.targetId);
    SortedWithOrder(keys.data(), ids.data(), out, order);
}

bool PackedModel::SuccessorIsSolved(int child) const {
    const Child& made = _children[static_cast<std::size_t>(child)];
    const std::uint64_t others = _unsolved & ~(1ull << made.from) & ~(1ull << made.to);
    return others == 0 && Unsolved(made.source) == 0 && Unsolved(made.target) == 0;
}

void PackedModel::Unpack(const std::uint64_t* packed, std::uint8_t* state) const {
    PackedModel copy = *this;
    copy.Load(packed, 0);
    for (int b = 0; b < _bottles; ++b) {
        const std::uint64_t key = copy._key[static_cast<std::size_t>(b)];
        for (int i = 0; i < _slots; ++i) {
            const std::uint64_t unit = (key >> ((_slots - 1 - i) * _slotBits)) & LowMask(_slotBits);
            state[b * _slots + i] = static_cast<std::uint8_t>(
                (unit & _colorMask) | ((unit & _joinedBit) != 0 ? BoardModel::kJoined : 0));
        }
    }
}

} // namespace decant::solver
