#include "levels/AutoGenerateBottle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "ui/ListUtilities.h"

#include <algorithm>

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

void AutoGenerateBottle::Init() {
    if (bottlesGenerator == nullptr) {
        engine::Log::Error(gameObject(), "No bottles generator: the level is not built");
        return;
    }
    const int index = CurrentLevelIndex();
    BottlesData data = GetBottlesData(index);
    if (data.empty()) return; // the reason is logged
    // A kept level was accepted when it was kept.
    if (acceptLevel && !IsKept(index)) {
        for (int attempt = 1; !acceptLevel(data); ++attempt) {
            if (attempt == kMaxDealAttempts) {
                engine::Log::Warning(gameObject(),
                                     "Level {0}: all {1} deals were refused; the last one is played", index,
                                     kMaxDealAttempts);
                GenerateBottles(data);
                return;
            }
            data = GetBottlesData(index);
        }
    }
    GenerateBottles(GetSavedBottlesData(index, std::move(data)));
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
