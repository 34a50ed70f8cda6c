#pragma once
// A scene with a board object carrying a WaterParticleGenerator and a stream template built the way
// the game's is: the stream root (WaterParticleView) with a "Mesh" child holding the renderer and
// the WaterMeshView.

#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "presentation/WaterMeshView.h"
#include "presentation/WaterParticleGenerator.h"
#include "presentation/WaterParticleView.h"

#include <gtest/gtest.h>

namespace presentationtest {

struct StreamTuning {
    float lineSize = 0.2f;
    float minSpacePoint = 0.25f;
};

inline engine::PrefabOf<decant::WaterParticleView> StreamTemplate(StreamTuning tuning = {}) {
    return engine::PrefabOf<decant::WaterParticleView>(
        "WaterStream", [tuning](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
            auto& root = scene.CreateGameObject("WaterStream", parent);
            auto& view = root.AddComponent<decant::WaterParticleView>();
            view.lineSize = tuning.lineSize;
            auto& meshObject = scene.CreateGameObject("Mesh", &root.transform());
            auto& mesh = meshObject.AddComponent<decant::WaterMeshView>();
            mesh.meshRenderer = &meshObject.AddComponent<engine::MeshRenderer>();
            mesh.minSpacePoint = tuning.minSpacePoint;
            view.waterMeshView = &mesh;
            return root;
        });
}

// The centre of sample k: the middle of its vertex pair.
inline engine::Vec3 SampleCentre(const engine::Mesh& mesh, std::size_t k) {
    return (mesh.Vertices()[2 * k] + mesh.Vertices()[2 * k + 1]) * 0.5f;
}

inline float SampleWidth(const engine::Mesh& mesh, std::size_t k) {
    return engine::Vec3::Distance(mesh.Vertices()[2 * k], mesh.Vertices()[2 * k + 1]);
}

inline std::size_t SampleCount(const engine::Mesh& mesh) {
    return mesh.Vertices().size() / 2;
}

inline void ExpectNear(engine::Vec3 actual, engine::Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace presentationtest
