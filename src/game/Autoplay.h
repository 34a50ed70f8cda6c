#pragma once
// Plays the levels by itself with the solver's moves: whenever the board on screen is still (control
// on, no pour running, nothing lifted) it taps the next pour of a shortest solution, found once per
// board from its present contents. For demos and soak runs (--autoplay).
//
// Rules callers rely on:
// - A move is tapped only when the board's move rules accept it now; otherwise (someone else played,
//   undo, shuffle) the solution is searched again from the present contents.
// - A board the solver proves cannot be won from here is skipped (the generator's SkipLevel), with a
//   warning; one too large to settle within maxStates is skipped likewise.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "levels/solver/Solver.h"

#include <cstddef>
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

    // Pours tapped since the start.
    int MovesPlayed() const { return _movesPlayed; }

protected:
    void Update() override;

private:
    bool Plan(LevelView& board);

    engine::Handle<LevelView> _board;
    std::vector<solver::Move> _plan;
    std::size_t _next = 0;
    float _wait = 0.0f;
    int _movesPlayed = 0;
};

} // namespace decant
