// The solver's model against the game's own board: seeded random games played on both, the board
// headless (taps on its bottles, frames stepped with a fixed delta), checking after every pour that
// both hold the same records in every bottle, accept the same pours and see the level complete
// together.

#include "board/BottleView.h"
#include "board/LevelView.h"
#include "core/BottleConfig.h"
#include "core/ColorObject.h"
#include "core/LevelConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/SolverPuzzle.h"
#include "levels/solver/PuzzleText.h"
#include "levels/solver/Solver.h"
#include "support/core/QuickBottleConfig.h"
#include "ui/RectTouchHelper.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using decant::solver::Layer;
using decant::solver::Move;
using decant::solver::Puzzle;

// A power of two, so sums of frame times are exact.
constexpr float kFrame = 1.0f / 64.0f;

// One headless board with the same-colour rule on, its bottles in a row, quick moves and pours.
class RealBoard {
public:
    explicit RealBoard(const decant::BottlesData& data) : _data(data) {
        // Quicker moves and pours than the shared tuning: each game plays many pours.
        _config.heightPickup = 0.5f;
        _config.moveSpeed = 32.0f;
        _config.transferSpeed = 16.0f;
        _levelConfig.ruleMustSameColor = true;
        engine::GameObject& object = _scene.CreateGameObject("Board");
        board = &object.AddComponent<decant::LevelView>();
        board->levelConfig = &_levelConfig;
        board->init.AddListener([this, &object] { MakeBottles(object); });
        board->OnBottleStartTransfer().Subscribe(
            [this](decant::IBottleView&, decant::IBottleView&) { ++startedPours; });
        board->Init();
        Step(2);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            _scene.Step(kFrame);
    }
    // Steps until no pour runs and no bottle is lifted or on its way back.
    bool Settle() {
        for (int i = 0; i < 2000; ++i) {
            if (board->IsLevelSafeToDataWork() && !decant::BottleView::HaveAnyBottlePickingUp()) return true;
            Step();
        }
        return false;
    }
    void Tap(int bottle) { bottles.at(static_cast<std::size_t>(bottle))->TriggerOnTap(); }
    void PutDownSelection() {
        for (int b = 0; b < static_cast<int>(bottles.size()); ++b) {
            if (Selected(b)) Tap(b);
        }
    }
    bool Selected(int bottle) const {
        return board->SelectingBottleView() == bottles.at(static_cast<std::size_t>(bottle));
    }

    // The pours the board accepts now: a bottle is a source when a tap lifts it, and then a target
    // when the board's transfer test passes and the target takes taps (it is not completed).
    std::vector<Move> AcceptedPours() {
        std::vector<Move> pours;
        const int count = static_cast<int>(bottles.size());
        for (int from = 0; from < count; ++from) {
            Tap(from);
            if (!Selected(from)) continue;
            for (int to = 0; to < count; ++to) {
                decant::BottleView& target = *bottles[static_cast<std::size_t>(to)];
                if (to != from && !target.Completed() &&
                    board->CheckTransferValid(*bottles[static_cast<std::size_t>(from)], target))
                    pours.push_back({from, to});
            }
            Tap(from); // puts it down again
        }
        return pours;
    }

    // The records of every bottle, with colours numbered as FromBottlesData numbers them.
    std::vector<std::vector<Layer>> Contents() const {
        std::map<const decant::ColorObject*, int> numbers;
        for (const auto& layers : _data) {
            for (const decant::ColorData& layer : layers) {
                if (layer.weight > 0)
                    numbers.emplace(layer.colorObject, static_cast<int>(numbers.size()) + 1);
            }
        }
        std::vector<std::vector<Layer>> contents;
        for (const decant::BottleView* bottle : bottles) {
            auto& layers = contents.emplace_back();
            for (const decant::ColorData& layer : bottle->CurrentColorsData()) {
                if (!layer.IsBlank()) layers.push_back({numbers.at(layer.colorObject), layer.weight});
            }
        }
        return contents;
    }

    decant::LevelView* board = nullptr;
    std::vector<decant::BottleView*> bottles;
    int startedPours = 0;

private:
    void MakeBottles(engine::GameObject& boardObject) {
        for (const auto& layers : _data) {
            const std::string name = "B" + std::to_string(bottles.size());
            engine::GameObject& object = _scene.CreateGameObject(name, &boardObject.transform());
            object.transform().SetPosition({2.0f * static_cast<float>(bottles.size()), 0.0f, 0.0f});
            auto& bottle = object.AddComponent<decant::BottleView>(_config);
            bottle.spriteRenderer = &object.AddComponent<engine::SpriteRenderer>();
            bottle.lidView = &_scene.CreateGameObject(name + ".Lid", &object.transform());
            bottle.touchCollider = &object.AddComponent<decant::RectTouchHelper>();
            bottle.touchCollider->size = {1.0f, 2.0f};
            bottle.ConnectTouchArea();
            bottle.SetDefaultColors(layers);
            bottles.push_back(&bottle);
        }
    }

    decant::BottlesData _data;
    decant::test::QuickBottleConfig _config;
    decant::LevelConfig _levelConfig{"LevelConfig"};
    engine::Scene _scene;
};

class BoardAgreementTest : public ::testing::Test {
protected:
    BoardAgreementTest() {
        for (int c = 0; c < 6; ++c)
            _palette.push_back(std::make_unique<decant::ColorObject>("C" + std::to_string(c)));
    }

    // Random bottles: records of random colours and weights in steps of `step`, neighbours of one
    // colour often left as separate records, a few bottles empty; now and then a bottle whose
    // layers weigh more than the fill line, which the bottle scales down.
    decant::BottlesData RandomData(std::mt19937& random, int bottles, int colors, int step) {
        decant::BottlesData data;
        for (int b = 0; b < bottles; ++b) {
            auto& layers = data.emplace_back();
            const bool overfull = random() % 10 == 0;
            int room = random() % 4 == 0 ? 0 : (overfull ? 160 : 100);
            while (room >= step && (overfull || random() % 6 != 0)) {
                const int weight =
                    step * (1 + static_cast<int>(random() % static_cast<unsigned>(room / step)));
                layers.emplace_back(Color(static_cast<int>(random() % static_cast<unsigned>(colors))),
                                    weight);
                room -= weight;
            }
        }
        return data;
    }
    // A level as the game deals them: full bottles of four quarters, two empty.
    decant::BottlesData DealtData(int colors, std::uint32_t seed) {
        const Puzzle puzzle = solvertest::Deal(colors, 2, seed, 0.25);
        decant::BottlesData data;
        for (const auto& bottle : puzzle.bottles) {
            auto& layers = data.emplace_back();
            for (const Layer& layer : bottle)
                layers.emplace_back(Color(layer.color - 1), layer.weight);
        }
        return data;
    }

    // Plays a seeded random game of at most `pours` pours on both and checks them after each.
    void PlayBoth(const decant::BottlesData& data, std::mt19937& random, int pours) {
        Puzzle puzzle = decant::solver::FromBottlesData(data, 100);
        SCOPED_TRACE(solvertest::Text(puzzle));
        RealBoard real(data);
        ASSERT_EQ(real.Contents(), puzzle.bottles) << "before any pour";
        for (int pour = 0; pour < pours; ++pour) {
            SCOPED_TRACE("pour " + std::to_string(pour) + " on " + solvertest::Text(puzzle));
            ASSERT_EQ(real.board->IsLevelCompleted(), decant::solver::IsSolved(puzzle));
            if (real.board->CompletionStarted()) break;
            const std::vector<Move> legal = decant::solver::LegalMoves(puzzle);
            ASSERT_EQ(real.AcceptedPours(), legal);
            ASSERT_TRUE(real.Settle());

            // A refused pour, through the taps: nothing starts and nothing changes.
            const int count = static_cast<int>(puzzle.bottles.size());
            const Move tried{static_cast<int>(random() % count), static_cast<int>(random() % count)};
            if (tried.from != tried.to && std::find(legal.begin(), legal.end(), tried) == legal.end()) {
                const int started = real.startedPours;
                real.Tap(tried.from);
                real.Tap(tried.to);
                real.PutDownSelection(); // a source that could not be lifted made the second tap a lift
                ASSERT_TRUE(real.Settle());
                ASSERT_EQ(real.startedPours, started) << "refused " << tried.from << "->" << tried.to;
                ASSERT_EQ(real.Contents(), puzzle.bottles);
                ++refusedTried;
            }
            if (legal.empty()) break;

            const Move move = legal[random() % legal.size()];
            const int started = real.startedPours;
            real.Tap(move.from);
            real.Tap(move.to);
            ASSERT_EQ(real.startedPours, started + 1) << move.from << "->" << move.to;
            ASSERT_TRUE(real.Settle());
            ASSERT_TRUE(decant::solver::ApplyMove(puzzle, move));
            ASSERT_EQ(real.Contents(), puzzle.bottles) << "after " << move.from << "->" << move.to;
            ++poursPlayed;
        }
        ASSERT_EQ(real.board->IsLevelCompleted(), decant::solver::IsSolved(puzzle));
        if (decant::solver::IsSolved(puzzle)) ++solvedGames;
    }

    const decant::ColorObject* Color(int index) const {
        return _palette[static_cast<std::size_t>(index)].get();
    }

    int poursPlayed = 0;
    int refusedTried = 0;
    int solvedGames = 0;
    engine::CapturingLogSink log; // the board logs every tap

private:
    std::vector<std::unique_ptr<decant::ColorObject>> _palette;
};

TEST_F(BoardAgreementTest, RandomGamesOnQuarters) {
    std::mt19937 random(2024);
    for (int game = 0; game < 40; ++game) {
        const int bottles = 3 + game % 5;
        PlayBoth(RandomData(random, bottles, 1 + game % 4, 25), random, 25);
        log.Clear();
    }
    EXPECT_GT(poursPlayed, 200);
    EXPECT_GT(refusedTried, 100);
}

TEST_F(BoardAgreementTest, RandomGamesOnAnyWeights) {
    // Weights of single units bring in the board's thresholds: one unit of liquid counts as empty,
    // one unit of room as full.
    std::mt19937 random(77);
    for (int game = 0; game < 30; ++game) {
        const int step = game % 2 == 0 ? 1 : 7;
        PlayBoth(RandomData(random, 3 + game % 4, 2 + game % 3, step), random, 25);
        log.Clear();
    }
    EXPECT_GT(poursPlayed, 150);
}

TEST_F(BoardAgreementTest, DealtLevelsPlayedToTheEnd) {
    // Small dealt levels, played along their solutions so that the games end completed.
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        const decant::BottlesData data = DealtData(3, seed);
        const Puzzle puzzle = decant::solver::FromBottlesData(data, 100);
        const decant::solver::Result result = decant::solver::Solve(puzzle);
        if (result.verdict != decant::solver::Verdict::Solvable) continue;
        RealBoard real(data);
        Puzzle played = puzzle;
        for (const Move move : result.solution) {
            real.Tap(move.from);
            real.Tap(move.to);
            ASSERT_TRUE(real.Settle());
            ASSERT_TRUE(decant::solver::ApplyMove(played, move));
            ASSERT_EQ(real.Contents(), played.bottles);
        }
        EXPECT_TRUE(real.board->IsLevelCompleted());
        EXPECT_TRUE(real.board->CompletionStarted());
        ++solvedGames;
        log.Clear();
    }
    EXPECT_GT(solvedGames, 0);
}

} // namespace
