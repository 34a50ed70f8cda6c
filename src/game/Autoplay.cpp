#include "game/Autoplay.h"

#include "board/IBottleView.h"
#include "board/LevelView.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "levels/BottlesData.h"
#include "levels/LevelGenerator.h"
#include "levels/SolverPuzzle.h"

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
    if (board == nullptr || !Still(*board)) return;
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
        if (!Plan(*board)) return;
        if (_next >= _plan.size()) return; // already won; the board is celebrating
    }
    const solver::Move move = _plan[_next++];
    bottles[static_cast<std::size_t>(move.from)]->OnTap().Raise();
    bottles[static_cast<std::size_t>(move.to)]->OnTap().Raise();
    ++_movesPlayed;
    _wait = secondsBetweenMoves;
}

bool Autoplay::Plan(LevelView& board) {
    _plan.clear();
    _next = 0;
    const std::vector<IBottleView*>& bottles = board.BottleViews();
    if (bottles.empty()) return false;
    solver::Options options;
    options.maxStates = maxStates;
    options.measureDeadEnds = false;
    const solver::Result result =
        solver::Solve(solver::FromBottlesData(Contents(bottles), bottles.front()->FullWeight()), options);
    if (result.verdict != solver::Verdict::Solvable) {
        engine::Log::Warning(*this, "Autoplay: {0}, skipping the level",
                             result.verdict == solver::Verdict::Unsolvable
                                 ? "this board cannot be won from here"
                                 : "this board is too large to solve");
        generator->SkipLevel();
        return false;
    }
    _plan = result.solution;
    return true;
}

} // namespace decant
