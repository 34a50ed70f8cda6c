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
// - The check runs off the frame when the level is prepared (Prepare, which LevelGenerator calls
//   before it starts the board): the first deal is made inside the call, each deal goes to the
//   scene's background work, and the answer comes back through its main-thread queue, where a
//   refused deal is dealt again and sent off once more. So the deals, their order and their draws are
//   the ones an in-place check makes, and an index deals the same boards either way; ready follows
//   from the frame that drains the deciding answer, and Init() then builds that deal. Destroying the
//   builder (the board replaced) drops its answer and asks the running check to stop.
// - Init() without a Prepare() first checks in place, inside the call, for callers that build a
//   board by hand.
// - A negative level index is read as 0, with a warning.
// - Authored values that cannot make a level do not hang it: besides LevelBuilder's checks, a
//   bottle count below 3 or an empty bottleCountLoop when it is needed logs an error and builds the
//   FallbackLevel.
// - GenerateBottles() gives the bottles no names and leaves their placement to the layout.

#include "levels/BottlesData.h"
#include "levels/ILevelPreparer.h"
#include "levels/LevelBuilder.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace decant {

class AutoGenerateBottle : public LevelBuilder, public ILevelPreparer {
public:
    AutoGenerateBottle() : LevelBuilder(NewBottles::LeftToTheLayout) {}

    // Deals of one level index before a refused level is played all the same.
    static constexpr int kMaxDealAttempts = 32;
    // Fewer bottles than this make no puzzle.
    static constexpr int kMinBottleCount = 3;

    // Deals the current level and has acceptLevel check it off the frame (see above).
    void Prepare(std::function<void()> ready) override;
    // Builds the bottles of the current level: the deal Prepare() settled, else one dealt and
    // checked now.
    void Init();
    // True from a Prepare() whose deal waits for its check until the answer that settles it.
    bool Checking() const { return _ready != nullptr; }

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
    // Wired by the game (e.g. to the solver); empty accepts every deal. After Prepare() it runs on
    // the background worker, so it reads only its arguments; it should return soon once stop is
    // requested, as its answer is no longer wanted then.
    std::function<bool(const BottlesData&, std::stop_token)> acceptLevel;

private:
    // One level index's deal on its way to being built.
    struct Deal {
        int index = 0;
        int attempt = 1; // counted from 1
        BottlesData data;
        bool settled = false; // nothing more to check: build it
        bool keep = false;    // settled and kept for the index (not when every deal was refused)
    };

    // The first deal of an index; settled at once when there is nothing to check.
    Deal FirstDeal(int index) const;
    // Takes acceptLevel's answer for deal: settles it, or deals the index again.
    void Settle(Deal& deal, bool accepted) const;
    void Build(Deal deal);
    void CheckOffTheFrame();
    void OnChecked(std::uint64_t preparation, bool accepted);

    std::optional<Deal> _deal; // from Prepare() until Init() builds it
    std::function<void()> _ready;
    // Tells the answer of an earlier Prepare() (or one Init() went ahead of) from the current one.
    std::uint64_t _preparation = 0;
};

} // namespace decant
