// The water stream on screen: its colour down the middle of the band, fading out at the edges.

#include "GlSceneTest.h"
#include "WaterStreamScene.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "presentation/WaterMeshView.h"
#include "presentation/WaterParticleGenerator.h"
#include "presentation/WaterParticleView.h"

#include <gtest/gtest.h>

namespace {

using decant::test::ColorNear;

class WaterStreamDrawTest : public decant::test::GlSceneTest {};

// The fixture's camera shows one design pixel per world unit, so the stream below falls from
// (540, 1500) to (540, 300) as a band 200 pixels wide.
TEST_F(WaterStreamDrawTest, TheBandIsSolidInTheMiddleAndFadesTowardsItsEdges) {
    // Created before the material and the stream, so messages logged while those are set up count
    // too.
    engine::CapturingLogSink log;
    const auto material = shaders.CreateMaterial("stream", "stream");
    ASSERT_NE(material, nullptr);
    // Line size 200 and sample spacing 50, in world units: the band covers x 440 to 640 and its
    // 1200 unit fall is sampled every 50.
    const auto streamTemplate = presentationtest::StreamTemplate({200.0f, 50.0f});
    auto& board = scene->CreateGameObject("Board");
    auto& generator = board.AddComponent<decant::WaterParticleGenerator>();
    generator.waterParticleViewTemplate = &streamTemplate;

    decant::WaterParticleView* stream = generator.Generate();
    ASSERT_NE(stream, nullptr);
    // The template's renderer comes without a material, so the copy needs one before the frame is
    // drawn.
    stream->waterMeshView->meshRenderer->SetSharedMaterial(material);
    stream->SetColor({1, 0, 0, 1});
    stream->SetTransferProgress(0.5f);
    stream->Play([] { return engine::Vec3{540, 1500, 0}; }, [] { return engine::Vec3{900, 300, 0}; });

    const engine::Image image = Frame();
    const engine::Color32 red{255, 0, 0, 255};
    const engine::Color32 background{0, 0, 255, 255};
    EXPECT_TRUE(ColorNear(PixelAt(image, {540, 900}), red)) << "the middle of the band";
    EXPECT_TRUE(ColorNear(PixelAt(image, {540, 1450}), red)) << "just below the pour point";
    // This is 60 pixels to the right of the band's edge at 640.
    EXPECT_TRUE(ColorNear(PixelAt(image, {700, 900}), background)) << "beside the band";
    EXPECT_TRUE(ColorNear(PixelAt(image, {540, 1600}), background)) << "above the pour point";
    // The surface callback answers x 900, but only its height is used, so this spot keeps the
    // background.
    EXPECT_TRUE(ColorNear(PixelAt(image, {900, 350}), background)) << "it falls straight down";
    // Ten pixels inside the left edge at 440: the blue shows the background coming through, the
    // red shows the band still covering it.
    const engine::Color32 nearEdge = PixelAt(image, {450, 900});
    EXPECT_GT(nearEdge.b, 100) << "mostly see-through near the edge";
    EXPECT_GT(nearEdge.r, 5) << "but not cut off";
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.Lines().empty()) << log.Messages().front();
}

} // namespace
