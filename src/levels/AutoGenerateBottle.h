#pragma once
// The level builder that computes levels instead of reading them: the bottle count comes from the
// level index through two tables, there are two colours fewer than bottles (one colour over two
// bottles when there are three), and each colour, one full bottle of it, is dealt out in quarter- and
// half-bottle pieces over the filled bottles, whose pieces are then shuffled. Its Init() goes into
// the board's `init` list; it leaves the placement to the layout generator's next frame.
//
// Rules callers rely on:
// - The deal itself is fixed by the index; only the shuffle of the pieces inside each bottle draws
//   from ListUtilities, so a run with a fixed seed deals the same levels.
// - The first level built for an index in this process is kept (MemorySavedDict, see LevelBuilder)
//   and built every later time; the draws of a deal are still made on every build.
// - acceptLevel (empty: every deal is accepted) may refuse a deal, say an unsolvable one: the level
//   is dealt again, drawing on from the same generator, up to kMaxDealAttempts deals. When all are
//   refused a warning is logged and the last deal is played but not kept. Only an accepted deal is
//   kept, and a kept level is not offered to acceptLevel again.
// - A negative level index is read as 0, with a warning.
// - Authored values that cannot make a level do not hang it: besides LevelBuilder's checks, a
//   bottle count below 3 or an empty bottleCountLoop when it is needed logs an error and builds the
//   FallbackLevel.
// - GenerateBottles() gives the bottles no names and leaves their placement to the layout.

#include "levels/BottlesData.h"
#include "levels/LevelBuilder.h"

#include <functional>
#include <vector>

namespace decant {

class AutoGenerateBottle : public LevelBuilder {
public:
    AutoGenerateBottle() : LevelBuilder(NewBottles::LeftToTheLayout) {}

    // Deals of one level index before a refused level is played all the same.
    static constexpr int kMaxDealAttempts = 32;
    // Fewer bottles than this make no puzzle.
    static constexpr int kMinBottleCount = 3;

    // Builds the bottles of the current level.
    void Init();

    // Deals the level of an index once (nothing, or the fallback, when the authored values cannot
    // make it; see above).
    BottlesData GetBottlesData(int targetLevelIndex) const;

    // 0 when neither table gives a count (logged).
    int GetBottleCount(int targetLevelIndex) const;
    int GetColorCount(int targetLevelIndex) const;
    static int GetBigPartCount(int bottleCount, int targetLevelIndex);
    // One record of fullWeight per colour, the palette's first colours in order.
    std::vector<ColorData> GetTotalColor(int colorCount) const;
    // Deals the pools over the first filledBottleCount of bottleCount bottles, then shuffles each.
    BottlesData PackListColorDataToPart(const std::vector<ColorData>& data, int bigPartCount, int bottleCount,
                                        int filledBottleCount) const;

    // Authored, besides LevelBuilder's.
    // Bottle count of level index i, for i below its length.
    std::vector<int> bottleCountManual;
    // Bottle counts cycled through for every later level.
    std::vector<int> bottleCountLoop;
    // Wired by the game (e.g. to the solver); empty accepts every deal.
    std::function<bool(const BottlesData&)> acceptLevel;
};

} // namespace decant
