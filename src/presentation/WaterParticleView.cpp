#include "presentation/WaterParticleView.h"

#include "engine/core/GameObject.h"
#include "presentation/WaterMeshView.h"

#include <algorithm>

namespace decant {
namespace {

// The stream's front falls during the first 15% of the pour and its tail during the last 15%.
constexpr float kFrontFallEnd = 0.15f;
constexpr float kTailFallStart = 0.85f;
constexpr float kFallSpan = 0.15f;
// Full width until 65% of the pour, then thinner in a straight line down to nothing at the end.
constexpr float kThinningStart = 0.65f;
constexpr float kThinningSpan = 0.35f;

} // namespace

void WaterParticleView::SetColor(engine::Color color) {
    if (waterMeshView != nullptr) waterMeshView->SetColor(color);
}

void WaterParticleView::Play(PointSource pointStart, PointSource pointStop) {
    _pointStart = std::move(pointStart);
    _pointStop = std::move(pointStop);
    UpdateLineData();
    Active();
}

void WaterParticleView::Stop() {
    Inactive();
}

bool WaterParticleView::Showing() const {
    return waterMeshView != nullptr && waterMeshView->gameObject().ActiveSelf();
}

void WaterParticleView::SetShowing(bool showing) {
    if (waterMeshView != nullptr) waterMeshView->gameObject().SetActive(showing);
}

void WaterParticleView::SetTransferProgress(float percent) {
    _transferPercent = percent;
}

void WaterParticleView::LateUpdate() {
    UpdateLineData();
}

void WaterParticleView::UpdateLineData() {
    // A pooled copy can be stepped before any pour has played it.
    if (!_pointStart || !_pointStop || waterMeshView == nullptr) return;
    const float p = _transferPercent;
    engine::Vec3 start = _pointStart();
    engine::Vec3 end = _pointStop();
    // Always straight down from the pour point, whatever the surface's x.
    end.x = start.x;
    if (p <= kFrontFallEnd) {
        end = start + (end - start) * std::clamp(p / kFrontFallEnd, 0.0f, 1.0f);
    } else if (p >= kTailFallStart) {
        start = start + (end - start) * std::clamp((p - kTailFallStart) / kFallSpan, 0.0f, 1.0f);
    }
    const float width = lineSize * (p < kThinningStart ? 1.0f : (1.0f - p) / kThinningSpan);
    waterMeshView->maxSize = width;
    waterMeshView->minSize = width;
    waterMeshView->SetPoints(start, end);
}

} // namespace decant
