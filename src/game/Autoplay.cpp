#include "game/Autoplay.h"

#include "board/IBottleView.h"
#include "board/LevelView.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "levels/BottlesData.h"
#include "levels/LevelGenerator.h"
#include "levels/SolverPuzzle.h"

#include <exception>
#include <stop_token>
#include <utility>

namespace decant {
namespace {

BottlesData Contents(const std::vector<IBottleView*>& bottles) {
    BottlesData data;
    data.reserve(bottles.size());
    for (const IBottleView* bottle : bottles) {
        BottleLayers layers;
        for (const ColorData& layer : bottle->CurrentColorsData())
            if (!layer.IsBlank() && layer.weight > 0) layers.push_back(layer);
        data.push_back(std::move(layers));
    }
    return data;
}

bool Still(LevelView& board) {
    if (!board.EnableControl() || board.SelectingBottleView() != nullptr) return false;
    for (const IBottleView* bottle : board.BottleViews())
        if (bottle->Dropping() || bottle->Receiving()) return false;
    return true;
}

} // namespace

void Autoplay::Update() {
    LevelView* board = generator ? generator->CurrentLevel() : nullptr;
    if (board == nullptr) return;
    if (_planning) return;
    if (!Still(*board)) return;
    if (_board.Get() != board) {
        _board = engine::Handle<LevelView>(*board);
        _plan.clear();
        _next = 0;
    }
    _wait -= time().deltaTime;
    if (_wait > 0.0f) return;
    const std::vector<IBottleView*>& bottles = board->BottleViews();
    const auto valid = [&](const solver::Move& move) {
        const auto count = static_cast<int>(bottles.size());
        return move.from >= 0 && move.to >= 0 && move.from < count && move.to < count &&
               board->CheckTransferValid(*bottles[static_cast<std::size_t>(move.from)],
                                         *bottles[static_cast<std::size_t>(move.to)]);
    };
    if (_next >= _plan.size() || !valid(_plan[_next])) {
        // Won already (the board is celebrating): asking again would only say so again.
        if (_won && _next >= _plan.size() && Contents(bottles) == _plannedFrom) return;
        RequestPlan(*board);
        return;
    }
    const solver::Move move = _plan[_next++];
    bottles[static_cast<std::size_t>(move.from)]->OnTap().Raise();
    bottles[static_cast<std::size_t>(move.to)]->OnTap().Raise();
    ++_movesPlayed;
    _wait = secondsBetweenMoves;
}

void Autoplay::RequestPlan(LevelView& board) {
    _plan.clear();
    _next = 0;
    _won = false;
    const std::vector<IBottleView*>& bottles = board.BottleViews();
    if (bottles.empty()) return;
    solver::Options options;
    options.maxStates = maxStates;
    options.measureDeadEnds = false;
    _plannedFrom = Contents(bottles);
    // The job gets its own copy of the board: the scene may change while it runs.
    solver::Puzzle puzzle = solver::FromBottlesData(_plannedFrom, bottles.front()->FullWeight());
    _planning = true;
    // A failure comes back as an answer of its own: a job that throws has no completion, and the
    // autoplayer would wait for it for ever.
    scene().Work().Run<Planned>(
        *this,
        [search = search, puzzle = std::move(puzzle), options](std::stop_token stop) mutable {
            // Destroying the autoplayer or the scene stops the search, so leaving does not wait for it.
            options.stop = std::move(stop);
            try {
                return Planned{search(puzzle, options), {}};
            } catch (const std::exception& failure) {
                return Planned{std::nullopt, failure.what()};
            }
        },
        [this](Planned&& planned) { OnPlanned(std::move(planned)); });
}

void Autoplay::OnPlanned(Planned&& planned) {
    _planning = false;
    LevelView* board = generator ? generator->CurrentLevel() : nullptr;
    // Another level, or moves made meanwhile: this answer is for a board no longer on screen.
    if (board == nullptr || _board.Get() != board || Contents(board->BottleViews()) != _plannedFrom) return;
    if (!planned.result) {
        engine::Log::Warning(*this, "Autoplay: the search for a plan failed ({0}), skipping the level",
                             planned.failure);
        generator->SkipLevel();
        return;
    }
    solver::Result& result = *planned.result;
    if (result.verdict != solver::Verdict::Solvable) {
        engine::Log::Warning(*this, "Autoplay: {0}, skipping the level",
                             result.verdict == solver::Verdict::Unsolvable
                                 ? "this board cannot be won from here"
                                 : "this board is too large to solve");
        generator->SkipLevel();
        return;
    }
    _plan = std::move(result.solution);
    _next = 0;
    _won = _plan.empty();
}

} // namespace decant
