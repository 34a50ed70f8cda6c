/*
 * Copies the template once per bottle, keeps handles in creation order, and turns the bottle count
 * into row lengths and then local positions. Generate only marks the layout stale; Update, or a
 * direct UpdateBottlesPosition, clears the mark and places the whole set again, so adding one
 * bottle can move the earlier ones. LayoutFor and GetOffset are plain arithmetic and need no
 * scene.
 */
#include "levels/BottlesGenerator.h"

#include "board/BottleView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <cmath>

namespace decant {
namespace {

// Up to this many bottles stand in one row whatever the row rule says.
constexpr int kSingleRowMax = 3;
constexpr auto kRowLengthTarget = static_cast<float>(BottlesGenerator::kMaxRowLength);

} // namespace

BottleView* BottlesGenerator::Generate() {
    if (bottleViewTemplate == nullptr) {
        engine::Log::Error(gameObject(), "No bottle template to generate a bottle from");
        return nullptr;
    }
    BottleView& bottle = scene().Instantiate(*bottleViewTemplate, &transform());
    bottle.gameObject().SetActive(true);
    _bottles.emplace_back(bottle);
    _needUpdatePositions = true;
    return &bottle;
}

BottleView* BottlesGenerator::GenerateAndUpdatePosition() {
    BottleView* bottle = Generate();
    UpdateBottlesPosition();
    return bottle;
}

void BottlesGenerator::UpdateBottlesPosition() {
    _needUpdatePositions = false;
    const std::vector<int> rows = GetLayoutData();
    engine::Log::Info(gameObject(), "===BottleCount:{0}===", _bottles.size());
    for (const int length : rows)
        engine::Log::Info(gameObject(), "{0}", length);
    engine::Log::Info(gameObject(), "===");

    const int rowCount = static_cast<int>(rows.size());
    std::size_t next = 0;
    for (int row = 0; row < rowCount; ++row) {
        const int columnCount = rows[static_cast<std::size_t>(row)];
        // The place counter runs on across rows, and a destroyed bottle still uses up its place,
        // so the bottles after it do not shift.
        for (int column = 0; column < columnCount && next < _bottles.size(); ++column, ++next) {
            if (BottleView* bottle = _bottles[next].Get())
                bottle->transform().SetLocalPosition(GetLocalPosition(row, rowCount, column, columnCount));
        }
    }
}

std::vector<int> BottlesGenerator::GetLayoutData() const {
    return LayoutFor(BottleCount());
}

std::vector<int> BottlesGenerator::LayoutFor(int count) {
    // Also catches a count of 0, which would otherwise give zero rows and a division by zero
    // below.
    if (count <= kSingleRowMax) return {count};
    // Single precision on purpose: the row lengths are defined by these float divisions.
    const auto rows = static_cast<int>(std::ceil(static_cast<float>(count) / kRowLengthTarget));
    const auto perRow = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(rows)));
    std::vector<int> lengths(static_cast<std::size_t>(rows), perRow);
    // Thirteen bottles need ceil(13 / 6) = 3 rows of ceil(13 / 3) = 5, and the last row takes 13 -
    // 10 = 3.
    lengths.back() = count - perRow * (rows - 1);
    return lengths;
}

engine::Vec3 BottlesGenerator::GetLocalPosition(int rowIndex, int rowCount, int columnIndex,
                                                int columnCount) const {
    // Y is negated so that row 0 lands on top.
    return {GetOffset(columnIndex, columnCount, space.x), -GetOffset(rowIndex, rowCount, space.y), 0.0f};
}

float BottlesGenerator::GetOffset(int index, int count, float elementSpace) {
    // Four places 2 apart start at 3 * 2 * -0.5 = -3 and so stand at -3, -1, 1 and 3.
    return static_cast<float>(index) * elementSpace + static_cast<float>(count - 1) * elementSpace * -0.5f;
}

std::vector<BottleView*> BottlesGenerator::Bottles() const {
    std::vector<BottleView*> bottles;
    bottles.reserve(_bottles.size());
    for (const auto& bottle : _bottles)
        bottles.push_back(bottle.Get());
    return bottles;
}

void BottlesGenerator::Update() {
    if (_needUpdatePositions) UpdateBottlesPosition();
}

} // namespace decant
