#pragma once
// Exact search over a board's pours, for the offline level tools: proves a board solvable or not,
// finds a shortest solution and measures how hard the board is. It models the board's rules with
// the same-colour rule on and no different-colour permission: a pour moves as much of the source's
// top record as fits below the target's fill line, onto an empty bottle or one whose top record is
// the same colour; records of one colour that were never merged stay separate.
//
// The board's other rules it follows: a completed bottle (filled to the line with one colour)
// takes no taps, so it is neither source nor target; a bottle holding 1 unit of liquid or less
// counts as empty and cannot be lifted; one with less than 2 units of room counts as full.
//
// Rules callers rely on:
// - Colour numbers are >= 1 and weights > 0; a bottle's layers are listed bottom first. Solve()
//   refuses anything else (Verdict::Unknown, a warning logged).
// - Solve() searches breadth first over states taken up to bottle order only, so the solution is
//   a shortest one in pours; Verdict::Unknown only when Options::maxStates runs out first or
//   Options::stop is requested. Colours keep their names: a state and its copy with colours
//   renamed count as two. That changes neither a verdict nor a shortest length (renaming maps
//   pours to pours), only the state count and the dead-end share, which therefore measure the
//   board as played. No pour is pruned: a pour that only moves a bottle's whole contents into an
//   empty bottle leads back to the same state and costs nothing but its look-up.
// - A solved board ends the level: the search does not pour on from it.
// - Move indices are bottle indices of the puzzle as given.
// - Solve() keeps no state between calls, only the buffers of a thread's last search (up to 64 MB)
//   for its next one to write to; calls on different threads share nothing.

#include <cstddef>
#include <stop_token>
#include <vector>

namespace decant::solver {

struct Layer {
    int color = 0;  // >= 1
    int weight = 0; // > 0

    bool operator==(const Layer&) const = default;
};

struct Puzzle {
    // Room below the fill line (the bottle config's fullWeight), the same for every bottle.
    int capacity = 0;
    // Per bottle its layers, bottom first.
    std::vector<std::vector<Layer>> bottles;

    bool operator==(const Puzzle&) const = default;
};

struct Move {
    int from = 0;
    int to = 0;

    bool operator==(const Move&) const = default;
};

enum class Verdict { Solvable, Unsolvable, Unknown };

struct Measures {
    // Pours in a shortest solution; 0 for a board solved already, -1 when there is none (or it is
    // not known).
    int solutionLength = -1;
    // Legal pours per state, averaged over the unsolved states the search poured from (a solved
    // board takes no more pours); over every reachable one when complete.
    double averageBranching = 0;
    // Share of the reachable states (solved ones included) from which no solved state can be
    // reached: 1 for an unsolvable board; 0 unless complete.
    double deadEndShare = 0;
    // Distinct states met, up to bottle order, the start included; at most Options::maxStates.
    // Exact: both state forms count the same states.
    std::size_t states = 0;
    // The whole reachable set was explored, so the measures above cover all of it.
    bool complete = false;
};

// How the search stores its states. Both give the same answers and measures; the general form only
// serves the boards the compact one cannot hold, and tests that compare the two.
enum class StateForm {
    // Bit-packed units, for boards of at most 64 bottles of at most 8 units (the game's); others
    // fall back to the general form.
    Compact,
    // A byte a unit, any board.
    Bytes,
};

struct Options {
    // The search stops when a new state would be one more than this: Verdict::Unknown when no
    // solution was found by then. About 100 bytes a state on the game's largest boards.
    std::size_t maxStates = 2'000'000;
    // Explore every reachable state, for the dead-end share and the branching over the whole set;
    // without it the search stops at the first solved state (often among the last ones anyway).
    bool measureDeadEnds = true;
    StateForm stateForm = StateForm::Compact;
    // The compact form names each distinct bottle the search meets by a small id, up to this many
    // (at most 65,536); a search that meets more starts again storing whole bottles, and so does
    // one given 0. The answers are the same either way; tests set it low to take that path.
    int bottleIds = 65536;
    // A caller that no longer wants the answer (a level being left, a tool shutting down) asks
    // this to stop: the search looks at it every few thousand states and then returns
    // Verdict::Unknown with the measures incomplete.
    std::stop_token stop;
};

struct Result {
    Verdict verdict = Verdict::Unknown;
    std::vector<Move> solution;
    Measures measures;
};

Result Solve(const Puzzle& puzzle, const Options& options = {});

// The pours the board accepts, from-major order.
std::vector<Move> LegalMoves(const Puzzle& puzzle);
// Plays one pour; false, with the puzzle unchanged, when the rules refuse it.
bool ApplyMove(Puzzle& puzzle, Move move);
// The board's completion test: every bottle holds one colour only (records of one colour may be
// split) and is empty (1 unit of liquid or less) or full (less than 2 units of room).
bool IsSolved(const Puzzle& puzzle);

} // namespace decant::solver
