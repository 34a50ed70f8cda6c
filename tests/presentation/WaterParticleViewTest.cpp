// WaterParticleView and WaterParticleGenerator: the stream's shape over a pour, and pooled reuse.

#include "presentation/WaterParticleView.h"

#include "WaterStreamScene.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "presentation/WaterMeshView.h"
#include "presentation/WaterParticleGenerator.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::ObjPoolerStatus;
using decant::WaterParticleGenerator;
using decant::WaterParticleView;
using engine::Vec3;
using presentationtest::ExpectNear;
using presentationtest::SampleCentre;
using presentationtest::SampleCount;
using presentationtest::SampleWidth;

// A board at the origin with a generator; the pour point is at (0, 3) and the target's liquid
// surface at (2, -1), off to the side, so the stream falls 4 units.
class WaterParticleViewTest : public ::testing::Test {
protected:
    // The generator keeps only the template's address, so the template is a fixture member and
    // lasts as long as the test.
    WaterParticleViewTest() {
        auto& board = scene.CreateGameObject("Board");
        generator = &board.AddComponent<WaterParticleGenerator>();
        generator->waterParticleViewTemplate = &streamTemplate;
    }

    WaterParticleView& Take() {
        WaterParticleView* stream = generator->Generate();
        EXPECT_NE(stream, nullptr);
        return *stream;
    }
    // Both callbacks read the fixture's own points, so changing pourPoint or surface later moves
    // the stream at its next build without another Play.
    void Play(WaterParticleView& stream) {
        stream.Play([this] { return pourPoint; }, [this] { return surface; });
    }
    static const engine::Mesh& MeshOf(const WaterParticleView& stream) {
        return *stream.waterMeshView->GetMesh();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Step(1.0f / 60.0f);
    }

    engine::Scene scene;
    engine::PrefabOf<WaterParticleView> streamTemplate = presentationtest::StreamTemplate();
    WaterParticleGenerator* generator = nullptr;
    Vec3 pourPoint{0, 3, 0};
    Vec3 surface{2, -1, 0};
};

TEST_F(WaterParticleViewTest, TheStreamFallsInGrowsThinAndFallsOffOverThePour) {
    struct Case {
        float progress;
        Vec3 start, end;
        float width;
    };
    // Matches the template's default lineSize; the expected widths are shares of it.
    const float lineSize = 0.2f;
    // The rows pin three movements along one progress value. The front lands at 0.15, so at 0.075
    // it has covered 2 of the 4 units, from y 3 to y 1. The width shrinks from 0.65 to 1, so at
    // 0.825 the share left is 0.175 / 0.35 = 0.5. The tail is halfway at 0.925, while the width is
    // down to 0.075 / 0.35 of 0.2, about 0.043.
    const std::vector<Case> cases = {
        {0.0f, {0, 3, 0}, {0, 3, 0}, lineSize},                     // nothing visible yet
        {0.075f, {0, 3, 0}, {0, 1, 0}, lineSize},                   // the front halfway down
        {0.15f, {0, 3, 0}, {0, -1, 0}, lineSize},                   // the front on the surface
        {0.5f, {0, 3, 0}, {0, -1, 0}, lineSize},                    // the full span
        {0.6f, {0, 3, 0}, {0, -1, 0}, lineSize},                    // still full width
        {0.65f, {0, 3, 0}, {0, -1, 0}, lineSize},                   // thinning starts just after
        {0.825f, {0, 3, 0}, {0, -1, 0}, lineSize * 0.5f},           // half way through the thinning
        {0.925f, {0, 1, 0}, {0, -1, 0}, lineSize * 0.075f / 0.35f}, // the tail halfway down
        {1.0f, {0, -1, 0}, {0, -1, 0}, 0.0f},                       // the tail has landed, no width left
    };
    WaterParticleView& stream = Take();
    Play(stream);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        stream.SetTransferProgress(c.progress);
        // The new progress shows in the mesh once a frame has rebuilt it, so a frame runs before
        // the vertices are read.
        Step();
        const engine::Mesh& mesh = MeshOf(stream);
        ExpectNear(SampleCentre(mesh, 0), c.start);
        ExpectNear(SampleCentre(mesh, SampleCount(mesh) - 1), c.end);
        EXPECT_NEAR(stream.waterMeshView->maxSize, c.width, 1e-6f);
        EXPECT_NEAR(stream.waterMeshView->minSize, c.width, 1e-6f);
        // At progress 0 the stream has no length and its vertex pair collapses to a point,
        // although maxSize is still 0.2.
        EXPECT_NEAR(SampleWidth(mesh, 0), c.start == c.end ? 0.0f : c.width, 1e-5f);
        // A vertex may stray from x 0 by half the width at most, so a stream leaning towards the
        // surface at x 2 would fail here.
        for (const Vec3& v : mesh.Vertices())
            EXPECT_NEAR(v.x, 0.0f, c.width / 2 + 1e-6f) << "straight down below the pour point";
    }
}

TEST_F(WaterParticleViewTest, EachFrameFollowsTheBottlesAfterThePourHasMovedThem) {
    WaterParticleView& stream = Take();
    Play(stream);
    stream.SetTransferProgress(0.5f);
    // As the pour routine would, between Update and LateUpdate: a helper that moves the source.
    struct Mover : engine::Component {
        Vec3* point = nullptr;
        void Update() override { point->x += 1.0f; }
    };
    // The point moves during Update, so the checks hold only if the stream asks for its points
    // after that, within the same frame.
    scene.CreateGameObject("mover").AddComponent<Mover>().point = &pourPoint;
    Step(1);
    const engine::Mesh& mesh = MeshOf(stream);
    ExpectNear(SampleCentre(mesh, 0), {1, 3, 0});
    // The end takes its x from the moved pour point and only its height from the surface, whose
    // own x is 2.
    ExpectNear(SampleCentre(mesh, SampleCount(mesh) - 1), {1, -1, 0});
}

TEST_F(WaterParticleViewTest, PlayBuildsAtOnceAndSwitchesTheStreamOn) {
    WaterParticleView& stream = Take();
    EXPECT_EQ(stream.PoolerStatus(), ObjPoolerStatus::DontKnow);
    // Set before Play, so the build inside Play already spans the full 4 units; no frame is
    // stepped in this test.
    stream.SetTransferProgress(0.5f);
    Play(stream);
    EXPECT_EQ(stream.PoolerStatus(), ObjPoolerStatus::Active);
    EXPECT_TRUE(stream.gameObject().ActiveInHierarchy());
    ASSERT_NE(stream.waterMeshView->GetMesh(), nullptr);
    EXPECT_EQ(SampleCount(MeshOf(stream)), 17u); // 4 units every 0.25, and the end
    EXPECT_EQ(stream.transform().Parent(), &generator->transform());
}

// Before Play the stream has been given no callbacks for its two points, so neither stepped frames
// nor a direct UpdateLineData may create a mesh.
TEST_F(WaterParticleViewTest, AStreamSteppedBeforeAnyPlayBuildsNothing) {
    WaterParticleView& stream = Take(); // the template is active, so the copy is stepped at once
    Step(3);
    stream.UpdateLineData();
    EXPECT_EQ(stream.waterMeshView->GetMesh(), nullptr);
}

TEST_F(WaterParticleViewTest, AStoppedStreamIsHandedOutAgainWithItsLastProgress) {
    WaterParticleView& first = Take();
    Play(first);
    // The first stream is still active, so the generator has to hand out a different one.
    WaterParticleView& second = Take();
    EXPECT_NE(&first, &second);

    first.SetTransferProgress(0.9f);
    first.Stop();
    EXPECT_EQ(first.PoolerStatus(), ObjPoolerStatus::Inactive);
    EXPECT_FALSE(first.gameObject().ActiveSelf());
    WaterParticleView& again = Take();
    EXPECT_EQ(&again, &first);
    // Reuse does not reset the progress, so a caller has to set it anew or the next build starts
    // from the old shape.
    EXPECT_FLOAT_EQ(again.TransferProgress(), 0.9f);
}

TEST_F(WaterParticleViewTest, ShowingIsTheMeshChildsActivity) {
    WaterParticleView& stream = Take();
    Play(stream);
    EXPECT_TRUE(stream.Showing());
    stream.SetShowing(false);
    EXPECT_FALSE(stream.Showing());
    EXPECT_FALSE(stream.waterMeshView->gameObject().ActiveSelf());
    EXPECT_TRUE(stream.gameObject().ActiveSelf()) << "the stream itself stays on";
    // Only the child was switched off, so showing it again needs no second Play.
    stream.SetShowing(true);
    EXPECT_TRUE(stream.waterMeshView->gameObject().ActiveInHierarchy());
}

TEST_F(WaterParticleViewTest, ColourReachesTheMeshRenderer) {
    WaterParticleView& stream = Take();
    // The colour lands in the renderer's properties under _Color, and needs no Play first.
    stream.SetColor({0.2f, 0.4f, 0.6f, 1});
    EXPECT_EQ(stream.waterMeshView->meshRenderer->Properties().GetColor("_Color"),
              (engine::Color{0.2f, 0.4f, 0.6f, 1}));
}

TEST_F(WaterParticleViewTest, WithoutATemplateTheGeneratorGivesNothing) {
    // A missing template is answered with a null pointer, which callers have to check for.
    generator->waterParticleViewTemplate = nullptr;
    EXPECT_EQ(generator->Generate(), nullptr);
}

} // namespace
