#include "levels/solver/Solver.h"

#include "engine/core/Log.h"
#include "levels/solver/BoardModel.h"
#include "levels/solver/PackedModel.h"
#include "levels/solver/StateSet.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace decant::solver {

namespace {

int Liquid(const std::vector<Layer>& bottle) {
    int sum = 0;
    for (const Layer& layer : bottle)
        sum += layer.weight;
    return sum;
}

bool OneColor(const std::vector<Layer>& bottle) {
    return std::all_of(bottle.begin(), bottle.end(),
                       [&](const Layer& layer) { return layer.color == bottle.front().color; });
}

// The bottle's own completion: up to the fill line with one colour. Such a bottle ignores taps.
bool Completed(const std::vector<Layer>& bottle, int capacity) {
    return !bottle.empty() && Liquid(bottle) >= capacity && OneColor(bottle);
}

bool IsFull(const std::vector<Layer>& bottle, int capacity) {
    return capacity - Liquid(bottle) < 2;
}

bool IsEmpty(const std::vector<Layer>& bottle) {
    return Liquid(bottle) <= 1;
}

bool IsLegal(const Puzzle& puzzle, Move move) {
    const int count = static_cast<int>(puzzle.bottles.size());
    if (move.from < 0 || move.from >= count || move.to < 0 || move.to >= count || move.from == move.to)
        return false;
    const auto& source = puzzle.bottles[static_cast<std::size_t>(move.from)];
    const auto& target = puzzle.bottles[static_cast<std::size_t>(move.to)];
    // The source must be liftable and the target tappable; then the transfer test.
    if (source.empty() || IsEmpty(source) || Completed(source, puzzle.capacity)) return false;
    if (Completed(target, puzzle.capacity) || IsFull(target, puzzle.capacity)) return false;
    return target.empty() || target.back().color == source.back().color;
}

constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();

// How each state was first reached: from which state, by which move in that state's bottles.
struct Origin {
    std::uint32_t parent = kNoParent;
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    bool solved = false;
};

// A thread's search buffers, handed from one search to the next: a level-set tool runs hundreds
// of searches on each thread, and memory used before is written to without the system faulting each
// page in again. Their contents mean nothing between searches.
struct SearchMemory {
    StateSet::Buffers states;
    std::vector<Origin> origins;
    // The search's edges, and the dead-end walk's reversed ones and queue.
    std::vector<std::uint32_t> offsets, edges, reverseOffsets, reverse, queue;
    std::vector<std::uint8_t> alive;

    std::size_t Bytes() const {
        const auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
        return states.Bytes() + bytes(origins) + bytes(offsets) + bytes(edges) + bytes(reverseOffsets) +
               bytes(reverse) + bytes(queue) + bytes(alive);
    }
};

// A thread keeps this much at most between searches, so that one huge search leaves no huge buffers
// behind; the game's largest boards need about a fifth of it.
constexpr std::size_t kKeptMemory = std::size_t{64} << 20;

SearchMemory& ThreadMemory() {
    thread_local SearchMemory memory;
    return memory;
}

// The share of states from which no solved state can be reached, walking the edges backwards from
// every solved state. edges[offsets[i] .. offsets[i + 1]) are the successors of state i.
double DeadEndShare(const std::vector<Origin>& origins, SearchMemory& memory) {
    const std::size_t count = origins.size();
    // Raw pointers into buffers sized up front: the walk's byte stores may alias anything, and
    // through the vectors each would make the compiler read their pointers again.
    const std::uint32_t* edges = memory.edges.data();
    const std::uint32_t* offsets = memory.offsets.data();
    const std::size_t expanded = memory.offsets.size() - 1;
    // Counted, summed to where each state's predecessors end, then filled from there down, which
    // leaves reverseOffsets[i] where they start.
    memory.reverseOffsets.assign(count + 1, 0);
    std::uint32_t* reverseOffsets = memory.reverseOffsets.data();
    for (std::size_t e = 0; e < memory.edges.size(); ++e)
        ++reverseOffsets[edges[e]];
    for (std::size_t i = 0; i < count; ++i)
        reverseOffsets[i + 1] += reverseOffsets[i];
    memory.reverse.resize(memory.edges.size());
    std::uint32_t* reverse = memory.reverse.data();
    for (std::size_t from = 0; from < expanded; ++from) {
        for (std::uint32_t e = offsets[from]; e < offsets[from + 1]; ++e)
            reverse[--reverseOffsets[edges[e]]] = static_cast<std::uint32_t>(from);
    }
    memory.alive.assign(count, 0);
    std::uint8_t* alive = memory.alive.data();
    // Each state enters the queue once at most.
    memory.queue.resize(count);
    std::uint32_t* queue = memory.queue.data();
    std::size_t queued = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (origins[i].solved) {
            alive[i] = 1;
            queue[queued++] = static_cast<std::uint32_t>(i);
        }
    }
    for (std::size_t head = 0; head < queued; ++head) {
        const std::uint32_t state = queue[head];
        for (std::uint32_t e = reverseOffsets[state]; e < reverseOffsets[state + 1]; ++e) {
            const std::uint32_t before = reverse[e];
            if (!alive[before]) {
                alive[before] = 1;
                queue[queued++] = before;
            }
        }
    }
    return static_cast<double>(count - queued) / static_cast<double>(count);
}

// memcpy, for sizes that may be 0 with no buffer behind them (a board of no bottles).
void CopyBytes(void* to, const void* from, std::size_t size) {
    if (size > 0) std::memcpy(to, from, size);
}

// The search's view of BoardModel for boards PackedModel cannot hold: its bytes padded to whole
// words for the state set, hashed whole.
class ByteEngine {
public:
    explicit ByteEngine(const BoardModel& model)
        : _model(model), _words((model.StateSize() + 7) / 8), _current(_words * 8, 0), _next(_words * 8, 0),
          _canonical(_words * 8, 0) {
        const int bottles = model.BottleCount();
        _children.resize(static_cast<std::size_t>(std::max(1, bottles * (bottles - 1))));
    }

    std::size_t Words() const { return _words; }
    void LoadBytes(const std::uint8_t* state) { CopyBytes(_current.data(), state, _model.StateSize()); }
    void Load(const std::uint64_t* packed, std::uint64_t) {
        CopyBytes(_current.data(), packed, _model.StateSize());
    }
    void CanonicalizeLoaded(std::uint64_t* out, std::vector<int>* order = nullptr) {
        _model.Canonicalize(_current.data(), _canonical.data(), order);
        CopyBytes(out, _canonical.data(), _words * 8);
        _hash = StateSet::Hash(out, _words);
    }
    // Of the form CanonicalizeLoaded made.
    std::uint64_t LoadedHash() const { return _hash; }
    bool LoadedIsSolved() const { return _model.IsSolved(_current.data()); }
    void LegalMoves(std::vector<Move>& moves) const { _model.LegalMoves(_current.data(), moves); }
    void Successor(Move move, std::uint64_t* out, std::vector<int>* order = nullptr) {
        _model.Apply(_current.data(), move, _next.data());
        _model.Canonicalize(_next.data(), _canonical.data(), order);
        CopyBytes(out, _canonical.data(), _words * 8);
        _hash = StateSet::Hash(out, _words);
    }
    std::uint64_t Pour(Move move, int child) {
        _model.Apply(_current.data(), move, _next.data());
        _model.Canonicalize(_next.data(), _canonical.data());
        Child& made = _children[static_cast<std::size_t>(child)];
        made.words.resize(_words);
        CopyBytes(made.words.data(), _canonical.data(), _words * 8);
        made.solved = _model.IsSolved(_canonical.data());
        made.hash = StateSet::Hash(made.words.data(), _words);
        return made.hash;
    }
    void WritePoured(std::uint64_t* out, int child) const {
        const Child& made = _children[static_cast<std::size_t>(child)];
        std::copy(made.words.begin(), made.words.end(), out);
    }
    std::uint64_t SuccessorHash(int child) const { return _children[static_cast<std::size_t>(child)].hash; }
    bool SuccessorIsSolved(int child) const { return _children[static_cast<std::size_t>(child)].solved; }
    bool LeadsBack(Move) const { return false; }
    bool Overflowed() const { return false; }

private:
    const BoardModel& _model;
    std::size_t _words;
    // Whole words, so that the padding bytes stay zero and copies to words stay in bounds.
    std::vector<std::uint8_t> _current, _next, _canonical;
    // The states Pour made, one per legal move of the loaded state.
    struct Child {
        std::vector<std::uint64_t> words;
        std::uint64_t hash = 0;
        bool solved = false;
    };
    std::vector<Child> _children;
    std::uint64_t _hash = 0;
};

// The moves from the start to state goal in the puzzle's own bottles. Each step is replayed on the
// parent's stored state and carried over through the bottle order its canonical form chose, so
// this does not rely on every equivalent state having one canonical form.
template <typename Engine>
std::vector<Move> Replay(Engine& engine, const StateSet& states, const std::vector<Origin>& origins,
                         std::uint32_t goal, std::vector<int> order) {
    std::vector<std::uint32_t> path;
    for (std::uint32_t s = goal; s != 0; s = origins[s].parent)
        path.push_back(s);
    std::reverse(path.begin(), path.end());
    std::vector<Move> moves;
    std::vector<std::uint64_t> canonical(engine.Words());
    std::vector<int> step, composed;
    for (const std::uint32_t s : path) {
        const Origin& origin = origins[s];
        const Move stored{origin.from, origin.to};
        moves.push_back({order[origin.from], order[origin.to]});
        engine.Load(states.At(origin.parent), states.HashAt(origin.parent));
        engine.Successor(stored, canonical.data(), &step);
        composed.resize(step.size());
        for (std::size_t k = 0; k < step.size(); ++k)
            composed[k] = order[static_cast<std::size_t>(step[k])];
        std::swap(order, composed);
    }
    return moves;
}

// States expanded between two looks at the stop token: often enough to return within a
// millisecond or so, rarely enough to cost nothing.
constexpr std::uint32_t kStopCheckInterval = 4096;

// The state's number, inserting it while the budget allows; kNoParent for a new state past it. A
// plain number rather than an optional, which the compiler passed through memory in the inner loop.
std::uint32_t Meet(StateSet& states, const std::uint64_t* state, std::uint64_t hash, std::size_t maxStates) {
    if (states.Size() >= maxStates) return states.Find(state, hash).value_or(kNoParent);
    return states.Insert(state, hash).first;
}

// Gives the set's buffers back to the thread's memory when the search ends, however it ends.
class BuffersBack {
public:
    BuffersBack(StateSet& states, StateSet::Buffers& to) : _states(states), _to(to) {}
    BuffersBack(const BuffersBack&) = delete;
    BuffersBack& operator=(const BuffersBack&) = delete;
    ~BuffersBack() { _to = _states.TakeBuffers(); }

private:
    StateSet& _states;
    StateSet::Buffers& _to;
};

template <typename Engine>
Result Explore(Engine& engine, const std::vector<std::uint8_t>& start, const Options& options,
               SearchMemory& memory) {
    Result result;
    const std::size_t words = engine.Words();
    const std::size_t maxStates =
        std::clamp<std::size_t>(options.maxStates, 1, std::numeric_limits<std::int32_t>::max());

    std::vector<std::uint64_t> canonical(words);
    std::vector<int> startOrder;
    engine.LoadBytes(start.data());
    engine.CanonicalizeLoaded(canonical.data(), &startOrder);
    StateSet states(words, std::move(memory.states));
    const BuffersBack back(states, memory.states);
    states.Insert(canonical.data(), engine.LoadedHash());
    std::vector<Origin>& origins = memory.origins;
    origins.assign(1, Origin{});
    origins[0].solved = engine.LoadedIsSolved();

    // Successor lists, kept only to walk them backwards for the dead ends.
    const bool keepEdges = options.measureDeadEnds;
    std::vector<std::uint32_t>& offsets = memory.offsets;
    offsets.assign(1, 0);
    std::vector<std::uint32_t>& edges = memory.edges;
    edges.clear();

    std::uint32_t goal = origins[0].solved ? 0 : kNoParent;
    std::size_t expanded = 0;
    std::size_t branches = 0;
    bool stopped = false;
    bool cancelled = false;
    std::vector<Move> moves;
    std::vector<Move> poured;
    // Breadth first: states are numbered in the order of their distance from the start, so the
    // first solved state found is a nearest one. A solved board ends the level: not expanded.
    for (std::uint32_t i = 0; i < states.Size() && !stopped; ++i) {
        if (i % kStopCheckInterval == 0 && options.stop.stop_requested()) {
            stopped = cancelled = true;
            break;
        }
        // States made after the engine ran out of ids are wrong: the caller starts again.
        if (engine.Overflowed()) return result;
        if (!origins[i].solved) {
            engine.Load(states.At(i), states.HashAt(i));
            engine.LegalMoves(moves);
            ++expanded;
            branches += moves.size();
            // Every pour first, each starting to fetch its state's slot, then the look-ups, which
            // find their slots arrived meanwhile. A pour that leads back to this state needs no
            // canonical form and no look-up, and a way back is no edge: it reaches nothing new.
            poured.clear();
            for (const Move move : moves) {
                if (engine.LeadsBack(move)) continue;
                states.PrefetchSlot(engine.Pour(move, static_cast<int>(poured.size())));
                poured.push_back(move);
            }
            for (std::size_t k = 0; k < poured.size(); ++k) {
                const int child = static_cast<int>(k);
                engine.WritePoured(canonical.data(), child);
                const std::uint32_t id =
                    Meet(states, canonical.data(), engine.SuccessorHash(child), maxStates);
                if (id == kNoParent) {
                    // Out of budget: states seen before still count, a new one ends the search.
                    stopped = true;
                    break;
                }
                if (id == origins.size()) {
                    Origin& origin = origins.emplace_back();
                    origin.parent = i;
                    origin.from = static_cast<std::uint8_t>(poured[k].from);
                    origin.to = static_cast<std::uint8_t>(poured[k].to);
                    origin.solved = engine.SuccessorIsSolved(child);
                    if (origin.solved && goal == kNoParent) {
                        goal = id;
                        if (!options.measureDeadEnds) {
                            stopped = true;
                            break;
                        }
                    }
                }
                if (keepEdges && id != i) edges.push_back(id);
            }
        }
        if (keepEdges) offsets.push_back(static_cast<std::uint32_t>(edges.size()));
    }

    if (engine.Overflowed()) return result;
    Measures& measures = result.measures;
    measures.states = states.Size();
    measures.complete = !stopped;
    measures.averageBranching =
        expanded > 0 ? static_cast<double>(branches) / static_cast<double>(expanded) : 0.0;
    if (cancelled) return result;
    if (goal != kNoParent) {
        result.verdict = Verdict::Solvable;
        result.solution = Replay(engine, states, origins, goal, startOrder);
        measures.solutionLength = static_cast<int>(result.solution.size());
        if (measures.complete) measures.deadEndShare = DeadEndShare(origins, memory);
    } else if (measures.complete) {
        result.verdict = Verdict::Unsolvable;
        measures.deadEndShare = 1.0;
    }
    return result;
}

template <typename Engine>
Result Search(Engine& engine, const std::vector<std::uint8_t>& start, const Options& options) {
    SearchMemory memory = std::exchange(ThreadMemory(), {});
    Result result = Explore(engine, start, options, memory);
    if (memory.Bytes() <= kKeptMemory) ThreadMemory() = std::move(memory);
    return result;
}

} // namespace

Result Solve(const Puzzle& puzzle, const Options& options) {
    const engine::Result<BoardModel> made = BoardModel::ForPuzzle(puzzle);
    if (!made) {
        engine::Log::Warning("Solver", "Cannot solve this puzzle: {0}", made.Error().message);
        return {};
    }
    const BoardModel& model = *made;
    const std::vector<std::uint8_t> start = model.Encode(puzzle);
    if (options.stateForm == StateForm::Compact && PackedModel::Fits(model)) {
        PackedModel ids(model, options.bottleIds);
        Result result = Search(ids, start, options);
        if (!ids.Overflowed()) return result;
        // More distinct bottles than ids (not seen on the game's boards): the keys form holds any.
        PackedModel keys(model, 0);
        return Search(keys, start, options);
    }
    ByteEngine bytes(model);
    return Search(bytes, start, options);
}

std::vector<Move> LegalMoves(const Puzzle& puzzle) {
    std::vector<Move> moves;
    const int count = static_cast<int>(puzzle.bottles.size());
    for (int from = 0; from < count; ++from) {
        for (int to = 0; to < count; ++to) {
            if (IsLegal(puzzle, {from, to})) moves.push_back({from, to});
        }
    }
    return moves;
}

bool ApplyMove(Puzzle& puzzle, Move move) {
    if (!IsLegal(puzzle, move)) return false;
    auto& source = puzzle.bottles[static_cast<std::size_t>(move.from)];
    auto& target = puzzle.bottles[static_cast<std::size_t>(move.to)];
    Layer& top = source.back();
    const int color = top.color;
    const int amount = std::min(puzzle.capacity - Liquid(target), top.weight);
    top.weight -= amount;
    if (top.weight <= 0) source.pop_back();
    if (!target.empty() && target.back().color == color)
        target.back().weight += amount;
    else
        target.push_back({color, amount});
    return true;
}

bool IsSolved(const Puzzle& puzzle) {
    return std::all_of(puzzle.bottles.begin(), puzzle.bottles.end(), [&](const auto& bottle) {
        return OneColor(bottle) && (IsEmpty(bottle) || IsFull(bottle, puzzle.capacity));
    });
}

} // namespace decant::solver
