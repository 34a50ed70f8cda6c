#pragma once
// The strip mesh of a water stream: a band from a start to an end world point, sampled every
// minSpacePoint along its length, its width between minSize and maxSize by the `size` curve.
//
// Rules callers rely on:
// - SetPoints rebuilds the whole mesh in this object's local space; the mesh object itself is made
//   once and reused. UpdateView rebuilds with the last points.
// - The last sample is always the end point, at width minSize. Points that coincide give one sample
//   pair and no triangles.
// - The mesh goes when the view is destroyed.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Curve.h"
#include "engine/render/PropertyBlock.h"

#include <memory>
#include <vector>

namespace engine {
class Mesh;
class MeshRenderer;
} // namespace engine

namespace decant {

class WaterMeshView : public engine::Component {
public:
    // Sets "_Color" on this renderer's property block; the shared material is left alone.
    virtual void SetColor(engine::Color color);
    virtual void SetSize(float newMinSize, float newMaxSize, bool forceUpdate);
    virtual void SetPoints(engine::Vec3 startWorldPoint, engine::Vec3 endWorldPoint);
    void UpdateView();

    // Null until the first build.
    const std::shared_ptr<engine::Mesh>& GetMesh() const { return _mesh; }

    // Draws the strip and holds its mesh, with a material that has a "_Color" property.
    engine::MeshRenderer* meshRenderer = nullptr;
    // Distance between samples along the strip, in local units; must be greater than 0 (otherwise
    // the strip has only its two ends).
    float minSpacePoint = 0.0f;
    // Widths at the curve's value 1 and 0; minSize is also the width of the last sample.
    float maxSize = 0.0f;
    float minSize = 0.0f;
    // Width profile over the length, read at 0 (start) .. 1 (end) and clamped to [0, 1].
    engine::Curve size;

protected:
    void OnDestroy() override;

private:
    struct Sample {
        engine::Vec3 position;
        float u = 0.0f;
        float width = 0.0f;
    };

    engine::Mesh& MeshForBuild();

    std::shared_ptr<engine::Mesh> _mesh;
    engine::PropertyBlock _mpb;
    engine::Vec3 _lastStartWorldPoint;
    engine::Vec3 _lastEndWorldPoint;
    std::vector<Sample> _samples; // kept between builds so a rebuild each frame does not allocate
};

} // namespace decant
