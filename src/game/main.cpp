// decant: the game's program. Reads the command line, sets up the run, and plays.

#include "data/DataStorageBridge.h"
#include "data/SavedDataIntObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/WorkerTask.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/FileIO.h"
#include "engine/runtime/FrameTimes.h"
#include "engine/runtime/Runtime.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/CanvasOverlay.h"
#include "game/Autoplay.h"
#include "game/CommandLine.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/GameServices.h"
#include "game/GameSound.h"
#include "game/LogSwitch.h"
#include "game/ScreenGallery.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#ifndef DECANT_DEFAULT_ASSETS_DIR
#define DECANT_DEFAULT_ASSETS_DIR "assets"
#endif
#ifndef DECANT_VERSION
#define DECANT_VERSION "0.0.0"
#endif

namespace {

// The run-time settings the game always plays with: 60 frames per second paced by the loop
// rather than by vertical sync, paused in the background, and a screen that never sleeps.
// --frame-rate and --window win over them (the runtime holds that for the whole run).
void ApplyStartupSettings(engine::Application& app) {
    app.SetTargetFrameRate(60);
    app.SetVSyncCount(0);
    app.SetRunInBackground(false);
    app.SetSleepTimeout(engine::ApplicationSettings::kNeverSleep);
}

// The files a start reads before its first frame, read on a worker: the game's (game.json parsed
// once, for the game and its sounds), with the pictures drawn in code, kept in the data folder so a
// later start reads them.
struct StartFiles {
    std::optional<decant::Game::Sources> game;
    decant::GameSound::Loaded sound;
};

StartFiles ReadStartFiles(const std::filesystem::path& assets, decant::Pictures pictures,
                          const std::filesystem::path& pictureFolder) {
    StartFiles files;
    files.game = decant::Game::Read(assets, pictures, pictureFolder);
    if (files.game) files.sound = decant::GameSound::Load(files.game->config.gameFile, assets);
    engine::AudioClip::ReleaseWorkerThreadState();
    return files;
}

} // namespace

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "decant";
    auto parsed = decant::CommandLine::Parse(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "decant: %s\nTry '%s --help' for more information.\n",
                     parsed.Error().message.c_str(), program);
        return 2;
    }
    const decant::CommandLineOptions options = std::move(parsed).Value();
    if (options.help) {
        std::fputs(decant::CommandLine::Usage("decant").c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("decant %s\n", DECANT_VERSION);
        return 0;
    }

    if (options.seed) engine::Random::SetProcessSeed(*options.seed);

    engine::Application& app = engine::Application::Current();
    app.SetDataDirectory(engine::DataDirectory(engine::DataDirectory::Resolve(
        options.dataDir ? std::optional<std::filesystem::path>(*options.dataDir) : std::nullopt,
        engine::DataDirectory::ProcessEnvironment())));
    if (!app.DataFolder().Ensure()) {
        std::fprintf(stderr, "decant: cannot use the data folder %s\n", app.DataFolder().Path().c_str());
        return 1;
    }
    // A player's release run is quiet unless logging was unlocked; --log wins over every setting.
    decant::LogSwitch::Read(app, options.log).Apply();
    ApplyStartupSettings(app);
    // Linked shaders are kept in the data folder too, so a later start skips the compiler.
    app.SetShaderProgramFolder(app.DataFolder().Path() / "programs");

    engine::RuntimeOptions runtimeOptions;
    runtimeOptions.headless = options.headless;
    runtimeOptions.frames = options.frames;
    runtimeOptions.frameRate = options.frameRate;
    runtimeOptions.windowSize = options.window;
    runtimeOptions.stats = options.stats;
    if (options.screens) {
        // The gallery draws offscreen at the window's size, 1080x1920 unless --window says otherwise.
        runtimeOptions.headless = true;
        runtimeOptions.drawHeadless = true;
        runtimeOptions.frameRate = 0;
    }
    if (options.screenshot) {
        runtimeOptions.screenshot = *options.screenshot;
        // A run killed while writing its picture left a temporary file beside it.
        engine::RemoveAbandonedTemporaryFiles(*runtimeOptions.screenshot);
    }
    runtimeOptions.assetsDirectory = options.assetsDir ? *options.assetsDir : DECANT_DEFAULT_ASSETS_DIR;

    // What needs no window is made on workers while the window and its context are made (the sound
    // device opens on one inside the runtime): the fonts, and the game's files with its pictures and
    // sounds. Each is taken, waiting if it must, before the first frame.
    // Nothing draws a plain headless run, so it makes no pictures and reads no fonts.
    const decant::Pictures pictures =
        engine::Runtime::DrawsPictures(runtimeOptions) ? decant::Pictures::Make : decant::Pictures::Skip;
    std::optional<engine::TextEngine::Preload> fonts;
    if (pictures == decant::Pictures::Make) fonts.emplace(runtimeOptions.assetsDirectory / "fonts.json");
    engine::WorkerResult<StartFiles> startFiles([assets = runtimeOptions.assetsDirectory, pictures,
                                                 pictureFolder = app.DataFolder().Path() / "pictures"] {
        return ReadStartFiles(assets, pictures, pictureFolder);
    });

    auto created = engine::Runtime::Create(runtimeOptions);
    if (!created) {
        std::fprintf(stderr, "decant: %s\n", created.Error().message.c_str());
        return 1;
    }
    const std::unique_ptr<engine::Runtime> runtime = std::move(created).Value();
    // The interface draws over the world every frame; it leaves the renderer before the runtime goes.
    engine::CanvasOverlay canvasOverlay(runtime->Renderer());
    const decant::GameData gameData = decant::GameData::Setup(runtime->Assets(), runtime->GetScene());
    std::optional<StartFiles> files = startFiles.Take();
    if (!files || !files->game) {
        std::fprintf(stderr, "decant: cannot start the game from the assets in %s\n",
                     runtimeOptions.assetsDirectory.c_str());
        return 1;
    }
    // The sounds, their switches and the sound service's event, before the game that plays them.
    const decant::GameSound& sound =
        decant::GameSound::Setup(runtime->Assets(), runtime->GetScene(), runtime->Audio(),
                                 std::move(files->sound), gameData.Storage());
    // Vibration, share and rate over the platform's services, which a frame driver steps.
    decant::GameServices::Setup(runtime->Assets(), runtime->GetScene(),
                                {&runtime->Backend(), runtime->GetWindow() != nullptr},
                                runtimeOptions.assetsDirectory, gameData.Storage());
    // The game shares the renderer's shaders, so none is compiled twice.
    files->game->shaders = &runtime->Shaders();
    decant::Game* game = decant::Game::Build(runtime->GetScene(), runtime->Assets(), &runtime->GetInput(),
                                             std::move(*files->game), gameData.Storage());
    if (game == nullptr) {
        std::fprintf(stderr, "decant: cannot start the game from the assets in %s\n",
                     runtimeOptions.assetsDirectory.c_str());
        return 1;
    }
    // The view fills the window at any shape, and follows it when it is resized.
    game->FollowScreen(*runtime);
    // The first level is built in the first frame, from the saved index.
    if (options.level) game->GetParts().levelIndex->SetValue(*options.level - 1);
    if (options.autoplay) game->gameObject().AddComponent<decant::Autoplay>().generator = &game->Generator();
    bool galleryWritten = true;
    if (options.screens) {
        auto& gallery = game->gameObject().AddComponent<decant::ScreenGallery>();
        gallery.folder = *options.screens;
        gallery.ui = &game->Interface();
        gallery.backend = &runtime->Backend();
        gallery.onDone = [&runtime, &galleryWritten](bool allWritten) {
            galleryWritten = allWritten;
            runtime->RequestQuit();
        };
    }
    sound.PlayMusic();
    int exitCode = runtime->Run();
    if (!galleryWritten && exitCode == 0) exitCode = 1;
    if (options.stats) {
        std::fputs(engine::DescribeFrameTimes(engine::SummariseFrameTimes(runtime->FrameTimes())).c_str(),
                   stdout);
        std::fflush(stdout);
    }
    return exitCode;
}
