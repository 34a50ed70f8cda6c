// WaterMeshView: the strip built from two world points, sampled along its length.

#include "presentation/WaterMeshView.h"

#include "WaterStreamScene.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using decant::WaterMeshView;
using engine::Vec3;
using presentationtest::ExpectNear;
using presentationtest::SampleCentre;
using presentationtest::SampleCount;
using presentationtest::SampleWidth;

class WaterMeshViewTest : public ::testing::Test {
protected:
    WaterMeshViewTest() {
        auto& object = scene.CreateGameObject("Mesh");
        renderer = &object.AddComponent<engine::MeshRenderer>();
        view = &object.AddComponent<WaterMeshView>();
        view->meshRenderer = renderer;
        view->minSpacePoint = 0.25f;
        // Equal least and greatest widths make the strip 0.1 wide throughout, whatever the size
        // curve says. No rebuild is forced, as there are no points yet.
        view->SetSize(0.1f, 0.1f, false);
    }

    // Valid only after SetPoints: until then the view has no mesh and this would dereference null.
    const engine::Mesh& Mesh() const { return *view->GetMesh(); }

    engine::Scene scene;
    engine::MeshRenderer* renderer = nullptr;
    WaterMeshView* view = nullptr;
};

TEST_F(WaterMeshViewTest, SamplesFallEveryMinSpacePointAndTheEndIsAlwaysTheLastSample) {
    struct Case {
        std::string what;
        Vec3 start, end;
        // The expected samples, as fractions of the span from start to end.
        std::vector<float> us;
    };
    // A span of 0.6 takes samples at 0, 0.25 and 0.5 and then the end, which as fractions are 0,
    // 0.4167, 0.8333 and 1.
    const std::vector<Case> cases = {
        {"a span of 1 with spacing 0.25", {0, 1, 0}, {0, 0, 0}, {0, 0.25f, 0.5f, 0.75f, 1}},
        {"a sample landing on the end is not doubled", {0, 0, 0}, {0, 0.5f, 0}, {0, 0.5f, 1}},
        {"a span shorter than the spacing", {0, 0, 0}, {0.2f, 0, 0}, {0, 1}},
        {"a span between multiples", {0, 0, 0}, {0, -0.6f, 0}, {0, 0.25f / 0.6f, 0.5f / 0.6f, 1}},
        {"coinciding points: one sample pair", {1, 2, 0}, {1, 2, 0}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->SetPoints(c.start, c.end);
        const engine::Mesh& mesh = Mesh();
        ASSERT_EQ(SampleCount(mesh), c.us.size());
        ASSERT_EQ(mesh.UVs().size(), mesh.Vertices().size());
        // Each pair of neighbouring samples is joined by two triangles, six indices: five samples
        // give 24, and a lone sample gives none.
        EXPECT_EQ(mesh.Triangles().size(), (c.us.size() - 1) * 6);
        for (std::size_t k = 0; k < c.us.size(); ++k) {
            SCOPED_TRACE(k);
            // Sample k owns vertices 2k and 2k + 1. Their v is the fraction along the span, and u
            // runs from 0 to 1 across the strip.
            EXPECT_NEAR(mesh.UVs()[2 * k].y, c.us[k], 1e-5f);
            EXPECT_EQ(mesh.UVs()[2 * k].x, 0.0f);
            EXPECT_EQ(mesh.UVs()[2 * k + 1], (engine::Vec2{1.0f, mesh.UVs()[2 * k].y}));
            ExpectNear(SampleCentre(mesh, k), Vec3::Lerp(c.start, c.end, c.us[k]));
        }
        EXPECT_TRUE(mesh.Problem().empty()) << mesh.Problem();
    }
}

TEST_F(WaterMeshViewTest, TheUnitSpanMakesTenVerticesAndEightTrianglesWoundAlongTheStrip) {
    view->SetPoints({0, 1, 0}, {0, 0, 0});
    const engine::Mesh& mesh = Mesh();
    EXPECT_EQ(mesh.Vertices().size(), 10u);
    EXPECT_EQ(mesh.Triangles().size(), 8u * 3);
    const std::vector<std::uint32_t> firstTwo(mesh.Triangles().begin(), mesh.Triangles().begin() + 6);
    EXPECT_EQ(firstTwo, (std::vector<std::uint32_t>{0, 2, 1, 2, 3, 1}));
    // The same pattern as the first quad with 6 added to each index, as the last quad starts at
    // sample 3.
    const std::vector<std::uint32_t> lastTwo(mesh.Triangles().end() - 6, mesh.Triangles().end());
    EXPECT_EQ(lastTwo, (std::vector<std::uint32_t>{6, 8, 7, 8, 9, 7}));
    // Falling straight down, the left normal points to +x: each sample's first vertex is on the right.
    ExpectNear(mesh.Vertices()[0], {0.05f, 1, 0});
    ExpectNear(mesh.Vertices()[1], {-0.05f, 1, 0});
    EXPECT_EQ(mesh.GetBounds().min, (Vec3{-0.05f, 0, 0}));
    EXPECT_EQ(mesh.GetBounds().max, (Vec3{0.05f, 1, 0}));
}

TEST_F(WaterMeshViewTest, WidthFollowsTheClampedCurveBetweenMinAndMaxAndEndsAtMin) {
    // The width is min + (max - min) * curve, with the curve's value held to [0, 1]. The keys go
    // beyond that range at both ends: 2 at the start is cut to 1 and gives 0.5, and 0.5 in the
    // middle gives 0.3.
    view->size = engine::Curve({{0, 2}, {0.5f, 0.5f}, {0.75f, -1}});
    view->SetSize(0.1f, 0.5f, false);
    view->SetPoints({0, 0, 0}, {1, 0, 0});
    const engine::Mesh& mesh = Mesh();
    const std::vector<float> widths = {0.5f, 0.1f + 0.4f * 1.0f, 0.3f, 0.1f, 0.1f};
    // u = 0.25 reads 1.25 between the first keys, clamped to 1; u = 0.75 reads -1, clamped to 0.
    ASSERT_EQ(SampleCount(mesh), widths.size());
    for (std::size_t k = 0; k < widths.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(SampleWidth(mesh, k), widths[k], 1e-5f);
    }
}

TEST_F(WaterMeshViewTest, PointsAreTakenIntoTheMeshObjectsLocalSpace) {
    view->transform().SetPosition({1, 2, 0});
    // The end lies 2 below the object in the world; halved by the scale it becomes -1 in local
    // space.
    view->transform().SetLocalScale({2, 2, 1});
    view->SetPoints({1, 2, 0}, {1, 0, 0});
    const engine::Mesh& mesh = Mesh();
    ExpectNear(SampleCentre(mesh, 0), {0, 0, 0});
    ExpectNear(SampleCentre(mesh, SampleCount(mesh) - 1), {0, -1, 0});
    // The local length of 1 at spacing 0.25 gives five samples; the world length of 2 would give
    // nine.
    EXPECT_EQ(SampleCount(mesh), 5u) << "the spacing is in local units";
}

TEST_F(WaterMeshViewTest, ACollapsedDirectionGivesAZeroWidthStripNotNaN) {
    // The points differ only in depth and by very little, so there is no usable direction in the
    // plane to set the width across. They are still distinct, hence two samples and not one.
    view->SetPoints({0, 0, 0}, {0, 0, 5e-6f});
    const engine::Mesh& mesh = Mesh();
    ASSERT_EQ(SampleCount(mesh), 2u);
    // Comparing with zero also catches NaN, which equals nothing.
    for (const Vec3& v : mesh.Vertices())
        EXPECT_EQ(v.x, 0.0f);
}

TEST_F(WaterMeshViewTest, SetSizeRebuildsWithTheLastPointsOnlyWhenForced) {
    view->SetPoints({0, 1, 0}, {0, 0, 0});
    // The version stands for a rebuild: an unchanged number means the mesh was left as it was.
    const std::uint64_t built = Mesh().Version();
    view->SetSize(0.4f, 0.4f, false);
    EXPECT_EQ(Mesh().Version(), built);
    EXPECT_NEAR(SampleWidth(Mesh(), 0), 0.1f, 1e-6f);
    view->SetSize(0.4f, 0.4f, true);
    EXPECT_NEAR(SampleWidth(Mesh(), 0), 0.4f, 1e-6f);
    ExpectNear(SampleCentre(Mesh(), 0), {0, 1, 0});
    // No points are passed, so the five samples show that the last ones were remembered.
    view->UpdateView();
    EXPECT_EQ(SampleCount(Mesh()), 5u);
}

TEST_F(WaterMeshViewTest, OneMeshIsMadeGivenToTheRendererAndReused) {
    EXPECT_EQ(view->GetMesh(), nullptr);
    view->SetPoints({0, 1, 0}, {0, 0, 0});
    const std::shared_ptr<engine::Mesh> mesh = view->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(renderer->GetMesh(), mesh);
    EXPECT_TRUE(mesh->IsDynamic());
    view->SetPoints({0, 3, 0}, {0, 0, 0});
    EXPECT_EQ(view->GetMesh(), mesh);
    // A span of 3 at spacing 0.25 has 12 steps and so 13 samples, written into the same mesh that
    // held five.
    EXPECT_EQ(SampleCount(*mesh), 13u);
}

TEST_F(WaterMeshViewTest, ColourGoesIntoTheRenderersBlockAndLeavesTheSharedMaterialAlone) {
    auto material = std::make_shared<engine::Material>(nullptr, "stream");
    material->SetColor("_Color", engine::Color::White());
    renderer->SetSharedMaterial(material);
    view->SetColor({1, 0, 0, 1});
    EXPECT_EQ(renderer->Properties().GetColor("_Color"), (engine::Color{1, 0, 0, 1}));
    // The same pointer as before: setting a colour must not give the renderer a material copy of
    // its own.
    EXPECT_EQ(renderer->SharedMaterial(), material);
    EXPECT_EQ(material->GetColor("_Color"), engine::Color::White());
}

TEST_F(WaterMeshViewTest, TheMeshGoesWithTheView) {
    view->SetPoints({0, 1, 0}, {0, 0, 0});
    // A weak pointer watches the mesh without keeping it alive.
    std::weak_ptr<engine::Mesh> mesh = view->GetMesh();
    // Only the view is destroyed. Its object and the renderer stay, so the mesh can expire only if
    // the renderer's reference is dropped too.
    scene.Destroy(*view);
    scene.Step(0.1f);
    EXPECT_TRUE(mesh.expired());
    EXPECT_EQ(renderer->GetMesh(), nullptr);
}

} // namespace
