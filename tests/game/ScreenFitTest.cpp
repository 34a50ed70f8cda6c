// The game's view fills the window at any shape: the camera keeps the whole reference area in view
// (the reference width on a tall phone, its height on a landscape window), the background covers
// the whole view, a resize refits it, a window of no size is skipped, and a tap lands on the bottle
// under it in a landscape window.

#include "game/ScreenFit.h"

#include "board/BottleView.h"
#include "board/LevelView.h"
#include "data/MemoryDataStorage.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/image/Image.h"
#include "engine/input/Input.h"
#include "engine/input/SdlEventTranslator.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/ScreenMapping.h"
#include "engine/render/gles/Window.h"
#include "engine/runtime/Runtime.h"
#include "game/Game.h"
#include "levels/AutoGenerateBottle.h"
#include "levels/GenerateBottleFromFile.h"
#include "support/input/InputHooks.h"
#include "ui/CameraFit.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using decant::Game;

constexpr float kFrame = 1.0f / 60.0f;
const std::filesystem::path kAssets = std::filesystem::path(DECANT_SOURCE_DIR) / "assets";
// The shipped reference area in world units: 1080 x 1920 pixels at 100 a unit.
constexpr engine::Vec2 kReference{10.8f, 19.2f};

struct View {
    float width;
    float height;
};

View ViewOf(const engine::Camera& camera) {
    const float height = 2.0f * camera.OrthographicSize();
    return {height * camera.Aspect(), height};
}

void ResetProcessState() {
    decant::GenerateBottleFromFile::ResetMemorySavedDictForTests();
    decant::AutoGenerateBottle::ResetMemorySavedDictForTests();
    decant::BottleView::ResetPickupState();
}

// The shipped game on a headless scene, as the program builds it.
class HeadlessGame : public ::testing::Test {
protected:
    HeadlessGame() {
        ResetProcessState();
        scene.SetFrameHooks(&hooks);
        game = Game::Build(scene, registry, &input, kAssets, storage, decant::Pictures::Skip);
    }
    ~HeadlessGame() override {
        scene.SetFrameHooks(nullptr);
        ResetProcessState();
    }
    engine::Camera& Camera() const { return *game->GetParts().camera; }

    decant::test::MemoryDataStorage storage;
    engine::AssetRegistry registry;
    engine::Input input;
    decant::test::InputHooks hooks{input};
    engine::Scene scene;
    Game* game = nullptr;
};

TEST_F(HeadlessGame, EveryWindowShapeShowsTheWholeReferenceAreaAndTheBackgroundCoversTheView) {
    struct Case {
        const char* name;
        engine::ScreenSize screen;
        float match;
    };
    const std::vector<Case> cases = {
        {"9:21, a tall phone", {900, 2100}, 0.0f},
        {"9:16, the reference", {1080, 1920}, 1.0f},
        {"3:4, a tablet", {1200, 1600}, 1.0f},
        {"16:9, a desktop", {1920, 1080}, 1.0f},
        {"21:9, a wide monitor", {2520, 1080}, 1.0f},
        {"hi-DPI 9:21", {1800, 4200}, 0.0f},
        {"a sliver narrower than 9:16", {1079, 1920}, 0.0f},
    };
    ASSERT_NE(game, nullptr);
    engine::GameObject* background = scene.FindRoot("Background");
    ASSERT_NE(background, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(game->FitToScreen(c.screen));
        EXPECT_EQ(game->GetParts().cameraFit->match, c.match);
        EXPECT_FLOAT_EQ(Camera().Aspect(),
                        static_cast<float>(c.screen.width) / static_cast<float>(c.screen.height));
        const View view = ViewOf(Camera());
        // The whole reference in view, and tight on one side: nothing is shown smaller than it must.
        EXPECT_GE(view.width, kReference.x - 1e-3f);
        EXPECT_GE(view.height, kReference.y - 1e-3f);
        EXPECT_NEAR(std::min(view.width / kReference.x, view.height / kReference.y), 1.0f, 1e-4f);
        // The background, drawn at the reference size, is stretched over exactly the whole view.
        const engine::Vec3 scale = background->transform().LocalScale();
        EXPECT_NEAR(kReference.x * scale.x, view.width, 1e-3f);
        EXPECT_NEAR(kReference.y * scale.y, view.height, 1e-3f);
    }
}

TEST_F(HeadlessGame, AWindowOfNoWidthOrHeightIsSkipped) {
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->FitToScreen({1920, 1080}));
    const float size = Camera().OrthographicSize();
    int fits = 0;
    game->GetParts().cameraFit->SubscribeOnFit([&fits] { ++fits; });
    for (const engine::ScreenSize empty :
         {engine::ScreenSize{0, 0}, engine::ScreenSize{0, 1080}, engine::ScreenSize{1920, 0}}) {
        EXPECT_FALSE(game->FitToScreen(empty));
    }
    EXPECT_EQ(fits, 0);
    EXPECT_EQ(Camera().OrthographicSize(), size);
    EXPECT_EQ(Camera().PixelSize(), (engine::ScreenSize{1920, 1080}));
    EXPECT_EQ(game->GetParts().cameraFit->match, 1.0f);
}

// Mouse events of a hi-DPI landscape window (two drawable pixels a window unit) go through the
// window's mapping as the runtime's do; the point is worked out by hand from the fit: on a
// landscape screen the reference height fills the screen's height.
TEST_F(HeadlessGame, ATapOnABottlesCentreInALandscapeWindowLiftsThatBottle) {
    ASSERT_NE(game, nullptr);
    const engine::ScreenSize window{960, 540};
    const engine::ScreenSize drawable{1920, 1080};
    ASSERT_TRUE(game->FitToScreen(drawable));
    for (int i = 0; i < 4 && game->Board() == nullptr; ++i)
        scene.Step(kFrame);
    scene.Step(kFrame);
    scene.Step(kFrame);
    ASSERT_NE(game->Board(), nullptr);
    const auto bottles = game->Board()->gameObject().GetComponentsInChildren<decant::BottleView>();
    ASSERT_GE(bottles.size(), 3u);
    decant::BottleView& tapped = *bottles.back(); // right of the centre
    const engine::Vec3 rest = tapped.transform().Position();
    ASSERT_GT(rest.x, 0.5f);

    const float pixelsPerUnit = static_cast<float>(drawable.height) / kReference.y;
    const engine::Vec2 screen{static_cast<float>(drawable.width) * 0.5f + rest.x * pixelsPerUnit,
                              static_cast<float>(drawable.height) * 0.5f + rest.y * pixelsPerUnit};
    engine::ScreenMapping mapping;
    mapping.Update(window, drawable);
    engine::SdlEventTranslator translator(
        window.width, window.height, [&mapping](engine::Vec2 p) { return mapping.WindowToScreenPoint(p); });
    const engine::Vec2 at = mapping.ScreenToWindowPoint(screen);
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.button.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<Sint32>(at.x);
        event.button.y = static_cast<Sint32>(at.y);
        const auto translated = translator.Translate(event);
        ASSERT_TRUE(translated.has_value());
        input.Enqueue(*translated);
    }
    for (int i = 0; i < 30; ++i)
        scene.Step(kFrame);
    EXPECT_TRUE(decant::BottleView::HaveAnyBottlePickingUp());
    EXPECT_GT(tapped.transform().Position().y, rest.y + 0.1f);
    for (const decant::BottleView* other : bottles) {
        if (other == &tapped) continue;
        EXPECT_EQ(other->transform().Position().y, other->DefaultPosition().y);
    }
}

// The program's way: a runtime with a window, the game following it.
class WindowedGame : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::Application::ResetForTesting();
        ResetProcessState();
    }
    void TearDown() override {
        runtime.reset();
        ResetProcessState();
        engine::Application::ResetForTesting();
    }
    // Nothing when the window cannot be made (the failure is reported).
    Game* Start(engine::ScreenSize window, std::int64_t frames) {
        engine::RuntimeOptions options;
        options.frames = frames;
        options.windowSize = window;
        options.assetsDirectory = kAssets;
        auto created = engine::Runtime::Create(options);
        if (!created) {
            ADD_FAILURE() << created.Error().message;
            return nullptr;
        }
        runtime = std::move(created).Value();
        Game* game = Game::Build(runtime->GetScene(), runtime->Assets(), &runtime->GetInput(), kAssets,
                                 storage, decant::Pictures::Make, std::nullopt, &runtime->Shaders());
        if (game) game->FollowScreen(*runtime);
        return game;
    }

    decant::test::MemoryDataStorage storage;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(WindowedGame, AResizeOfTheWindowRefitsTheView) {
    Game* game = Start({270, 480}, 1);
    ASSERT_NE(game, nullptr);
    int fits = 0;
    game->GetParts().cameraFit->SubscribeOnFit([&fits] { ++fits; });
    runtime->GetWindow()->SetSize({480, 270});
    EXPECT_EQ(runtime->Run(), 0);
    EXPECT_EQ(fits, 1);
    const engine::Camera& camera = *game->GetParts().camera;
    EXPECT_FLOAT_EQ(camera.Aspect(), 480.0f / 270.0f);
    EXPECT_EQ(game->GetParts().cameraFit->match, 1.0f);
    EXPECT_NEAR(camera.OrthographicSize(), kReference.y * 0.5f, 1e-4f);
}

// Drawn for real, offscreen: the columns at both sides of a landscape window show the background's
// picture, with no black bar. The camera clears magenta here, so a pixel the picture leaves out shows.
TEST_F(WindowedGame, ALandscapeWindowShowsTheBackgroundToBothEdges) {
    constexpr engine::ScreenSize kWindow{640, 360};
    Game* game = Start(kWindow, 2);
    ASSERT_NE(game, nullptr);
    game->GetParts().camera->SetBackgroundColor({1.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(runtime->Run(), 0);
    const std::optional<engine::Image> frame = engine::ScreenCapture::Capture(runtime->Backend());
    ASSERT_TRUE(frame.has_value());
    ASSERT_EQ(frame->Width(), kWindow.width);
    ASSERT_EQ(frame->Height(), kWindow.height);
    // The picture's darkest corner is a deep blue, some (11, 14, 27): nowhere black, never magenta.
    int bare = 0;
    for (int y = 0; y < frame->Height(); ++y) {
        for (const int x : {0, 1, kWindow.width - 2, kWindow.width - 1}) {
            const engine::Color32 p = frame->GetPixel(x, y);
            const bool black = p.r + p.g + p.b < 12;
            const bool magenta = p.r > 128 && p.b > 128 && p.g < 64;
            if (black || magenta) ++bare;
        }
    }
    EXPECT_EQ(bare, 0);
}

} // namespace
