#pragma once
// Plays the levels by itself with the solver's moves: whenever the board on screen is still (control
// on, no pour running, nothing lifted) it taps the next pour of a shortest solution, found once per
// board from its present contents. For demos and soak runs (--autoplay).
//
// The search runs on the scene's background work, never inside a frame: the frame that asks for a
// plan returns at once, the board waits meanwhile, and the plan is played from the frame that
// drains it. A plan that comes back for a board that is gone or has changed since is dropped and
// asked for again. Destroying the autoplayer (or the scene) stops a running search.
//
// Rules callers rely on:
// - A move is tapped only when the board's move rules accept it now; otherwise (someone else played,
//   undo, shuffle) the solution is searched again from the present contents.
// - A board the solver proves cannot be won from here is skipped (the generator's SkipLevel), with a
//   warning; one too large to settle within maxStates, or whose search failed, is skipped likewise.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "levels/BottlesData.h"
#include "levels/solver/Solver.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace decant {

class LevelGenerator;
class LevelView;

class Autoplay : public engine::Component {
public:
    // The generator whose current board is played; it outlives this component or is left unplayed.
    LevelGenerator* generator = nullptr;
    // Seconds of game time between the end of one pour and the next tap.
    float secondsBetweenMoves = 0.25f;
    // The solver's state budget for one board.
    std::size_t maxStates = 2'000'000;
    // The search a plan comes from; runs on the worker. Tests put a failing one here.
    std::function<solver::Result(const solver::Puzzle&, const solver::Options&)> search = solver::Solve;

    // Pours tapped since the start.
    int MovesPlayed() const { return _movesPlayed; }
    // True while a search for the board on screen is running off the frame.
    bool Planning() const { return _planning; }

protected:
    void Update() override;

private:
    void RequestPlan(LevelView& board);
    // What the worker hands back: the search's result, or why it failed.
    struct Planned {
        std::optional<solver::Result> result;
        std::string failure;
    };

    void OnPlanned(Planned&& planned);

    engine::Handle<LevelView> _board;
    // The contents the running (or last) search started from, to tell a stale answer.
    BottlesData _plannedFrom;
    bool _planning = false;
    bool _won = false; // the last search found the board already won
    std::vector<solver::Move> _plan;
    std::size_t _next = 0;
    float _wait = 0.0f;
    int _movesPlayed = 0;
};

} // namespace decant
