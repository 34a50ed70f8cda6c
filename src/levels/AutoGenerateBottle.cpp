#include "levels/AutoGenerateBottle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "ui/ListUtilities.h"

#include <algorithm>
#include <utility>

namespace decant {
namespace {

// Quarters of a bottle: the small piece of the deal; a big piece is two of them.
constexpr int kPartsPerBottle = 4;
// Level indices below this may use one more big piece.
constexpr int kEasyLevelCount = 5;
// Bottles that stay empty when there are enough bottles for that.
constexpr int kEmptyBottles = 2;

int SumOfWeights(const BottleLayers& bottle) {
    int sum = 0;
    for (const ColorData& layer : bottle)
        sum += layer.weight;
    return sum;
}

} // namespace

void AutoGenerateBottle::Prepare(std::function<void()> ready) {
    ++_preparation;
    _ready = nullptr;
    _deal.reset();
    // Init() says why nothing is built.
    if (bottlesGenerator == nullptr) {
        ready();
        return;
    }
    _deal = FirstDeal(CurrentLevelIndex());
    if (_deal->settled) {
        ready();
        return;
    }
    _ready = std::move(ready);
    CheckOffTheFrame();
}

void AutoGenerateBottle::Init() {
    if (bottlesGenerator == nullptr) {
        engine::Log::Error(gameObject(), "No bottles generator: the level is not built");
        return;
    }
    if (_deal && _deal->settled) {
        Build(*std::exchange(_deal, std::nullopt));
        return;
    }
    // Built by hand, or ahead of a check still running (whose answer is then dropped).
    ++_preparation;
    _ready = nullptr;
    Deal deal = FirstDeal(CurrentLevelIndex());
    while (!deal.settled)
        Settle(deal, acceptLevel(deal.data, {}));
    _deal.reset();
    Build(std::move(deal));
}

AutoGenerateBottle::Deal AutoGenerateBottle::FirstDeal(int index) const {
    Deal deal;
    deal.index = index;
    deal.data = GetBottlesData(index);
    // Nothing to build (the reason is logged), nothing to ask, or a kept level: it was accepted when
    // it was kept.
    deal.settled = deal.data.empty() || !acceptLevel || IsKept(index);
    deal.keep = deal.settled;
    return deal;
}

void AutoGenerateBottle::Settle(Deal& deal, bool accepted) const {
    if (accepted) {
        deal.settled = true;
        deal.keep = true;
        return;
    }
    if (deal.attempt == kMaxDealAttempts) {
        engine::Log::Warning(gameObject(), "Level {0}: all {1} deals were refused; the last one is played",
                             deal.index, kMaxDealAttempts);
        deal.settled = true;
        deal.keep = false;
        return;
    }
    deal.data = GetBottlesData(deal.index);
    ++deal.attempt;
}

void AutoGenerateBottle::Build(Deal deal) {
    if (deal.data.empty()) return; // the reason is logged
    GenerateBottles(deal.keep ? GetSavedBottlesData(deal.index, std::move(deal.data)) : deal.data);
}

void AutoGenerateBottle::CheckOffTheFrame() {
    const std::uint64_t preparation = _preparation;
    // The job gets its own copies: the check and the deal it reads must not change under it.
    scene().Work().Run<bool>(
        *this,
        [accept = acceptLevel, data = _deal->data](std::stop_token stop) {
            return accept(data, std::move(stop));
        },
        [this, preparation](bool&& accepted) { OnChecked(preparation, accepted); });
}

void AutoGenerateBottle::OnChecked(std::uint64_t preparation, bool accepted) {
    if (preparation != _preparation || !_deal || _ready == nullptr) return;
    Settle(*_deal, accepted);
    if (!_deal->settled) {
        CheckOffTheFrame();
        return;
    }
    std::exchange(_ready, nullptr)();
}

BottlesData AutoGenerateBottle::GetBottlesData(int targetLevelIndex) const {
    if (!CanBuild(kPartsPerBottle)) return {};
    targetLevelIndex = NonNegativeLevelIndex(targetLevelIndex);
    const int bottleCount = GetBottleCount(targetLevelIndex);
    if (bottleCount < kMinBottleCount) {
        engine::Log::Error(gameObject(),
                           "Level {0} would have {1} bottles, fewer than {2}: the fallback level is built",
                           targetLevelIndex, bottleCount, kMinBottleCount);
        return Fallback();
    }
    const int colorCount = GetColorCount(targetLevelIndex);
    // One colour alone would fill one bottle, already sorted: it is spread over two.
    const int filled = colorCount == 1 ? 2 : colorCount;
    return PackListColorDataToPart(GetTotalColor(colorCount), GetBigPartCount(bottleCount, targetLevelIndex),
                                   bottleCount, filled);
}

int AutoGenerateBottle::GetBottleCount(int targetLevelIndex) const {
    const auto index = static_cast<std::size_t>(std::max(targetLevelIndex, 0));
    if (index < bottleCountManual.size()) return bottleCountManual[index];
    if (bottleCountLoop.empty()) {
        engine::Log::Error(gameObject(), "bottleCountLoop is empty: no bottle count for level {0}", index);
        return 0;
    }
    return bottleCountLoop[(index - bottleCountManual.size()) % bottleCountLoop.size()];
}

int AutoGenerateBottle::GetColorCount(int targetLevelIndex) const {
    return GetBottleCount(targetLevelIndex) - kEmptyBottles;
}

int AutoGenerateBottle::GetBigPartCount(int bottleCount, int targetLevelIndex) {
    return bottleCount / 3 + (targetLevelIndex < kEasyLevelCount ? 1 : 0);
}

std::vector<ColorData> AutoGenerateBottle::GetTotalColor(int colorCount) const {
    std::vector<ColorData> pools;
    pools.reserve(static_cast<std::size_t>(std::max(colorCount, 0)));
    for (int k = 0; k < colorCount; ++k)
        pools.emplace_back(GetColorObject(k), FullWeight());
    return pools;
}

BottlesData AutoGenerateBottle::PackListColorDataToPart(const std::vector<ColorData>& data, int bigPartCount,
                                                        int bottleCount, int filledBottleCount) const {
    const int full = FullWeight();
    const int part = full / kPartsPerBottle;
    const int bigPart = 2 * part;
    std::vector<ColorData> pools(data.begin(), data.end());
    BottlesData bottles(static_cast<std::size_t>(std::max(bottleCount, 0)));
    const int filled = std::clamp(filledBottleCount, 0, static_cast<int>(bottles.size()));
    int bigPlaced = 0;
    std::size_t first = 0; // pools before this one are used up

    while (first < pools.size()) {
        bool progress = false;
        for (int b = 0; b < filled && first < pools.size(); ++b) {
            BottleLayers& bottle = bottles[static_cast<std::size_t>(b)];
            const int amountInBottle = SumOfWeights(bottle);
            if (full - amountInBottle <= 0) continue;
            ColorData& pool = pools[first];
            int amount = 0;
            if (bigPlaced < bigPartCount && amountInBottle + bigPart <= full && pool.weight >= bigPart) {
                amount = bigPart;
                ++bigPlaced;
            } else {
                amount = std::min({pool.weight, part, full - amountInBottle});
            }
            pool.weight -= amount;
            ColorData piece = pool.Clone();
            piece.weight = amount;
            if (!bottle.empty() && bottle.back().colorObject == pool.colorObject)
                bottle.back().weight += amount;
            else
                bottle.push_back(piece);
            progress = progress || amount > 0;
            if (pool.weight < 1) {
                ++first;
                progress = true;
            }
        }
        // More liquid than room (or pieces of nothing) would go round for ever.
        if (!progress) {
            engine::Log::Error(gameObject(), "The deal has no room for {0} of its colours; they are left out",
                               pools.size() - first);
            break;
        }
    }
    for (BottleLayers& bottle : bottles)
        ListUtilities::Shuffle(bottle);
    return bottles;
}

} // namespace decant
