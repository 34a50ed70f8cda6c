#pragma once
// One pooled water stream: a band that falls straight down from the pour point to the target's
// liquid surface while a pour runs. Its front falls in the first 15% of the pour, its tail in the
// last 15%, and it thins from 65% on. Switched off (Stop or Inactive), it is free for reuse.
//
// Rules callers rely on:
// - Play stores both end points, builds the strip once and switches the stream on.
// - While active it rebuilds the strip every frame in LateUpdate, after the pour's routine has
//   moved the bottles and written this frame's progress; until Play has given it both end points
//   it builds nothing.
// - A reused stream keeps its last progress until it is set again.

#include "engine/core/Math.h"
#include "ui/ObjPooler.h"

#include <functional>

namespace decant {

class WaterMeshView;

class WaterParticleView : public ObjPooler {
public:
    using PointSource = std::function<engine::Vec3()>;

    virtual void SetColor(engine::Color color);
    virtual void Play(PointSource pointStart, PointSource pointStop);
    virtual void Stop();
    // Whether the mesh child object is active.
    virtual bool Showing() const;
    virtual void SetShowing(bool showing);
    // 0 at the start of the pour, 1 at its end.
    virtual void SetTransferProgress(float percent);

    float TransferProgress() const { return _transferPercent; }
    // The line update: end points and width from the progress, then the strip.
    void UpdateLineData();

    // The strip mesh, on a child object.
    WaterMeshView* waterMeshView = nullptr;
    // Width of the band at full flow, in the mesh object's local units.
    float lineSize = 0.0f;

protected:
    void LateUpdate() override;

private:
    PointSource _pointStart; // the pour point
    PointSource _pointStop;  // the target's liquid surface
    float _transferPercent = 0.0f;
};

} // namespace decant
