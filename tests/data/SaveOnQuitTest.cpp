// Quitting saves like going to the background: a value assigned in the very last frame is in the save file
// once Runtime::Run returns, however the run ends.

#include "data/BinaryDataStorage.h"
#include "data/DataStorageBridge.h"
#include "data/DataStorageBridgeHelper.h"
#include "data/SavedDataIntObject.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/render/gles/Window.h"
#include "engine/runtime/Runtime.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <csignal>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace decant {
namespace {

// Serves as the frame budget, as the frame in which the other cases quit and as the value expected
// in the file. These agree because frames count from 1: a budget of 4 ends after frameCount 4.
constexpr std::int64_t kLastFrame = 4;

// Assigns the frame number every frame and ends the run its own way in kLastFrame.
class FrameWriter : public engine::Component {
public:
    FrameWriter(SavedDataIntObject& value, std::function<void()> quit)
        : _value(value), _quit(std::move(quit)) {}

protected:
    void Update() override {
        _value.SetValue(static_cast<std::int32_t>(time().frameCount));
        // The value is assigned before the run is told to end, so the quitting frame has something
        // new to save. The budget case passes an empty function, and calling that would throw.
        if (time().frameCount == kLastFrame && _quit) _quit();
    }

private:
    SavedDataIntObject& _value;
    std::function<void()> _quit;
};

// Goes through SDL's event queue like a real close. The event carries the id of the runtime's
// window, so the runtime must not be headless.
void PushWindowClose(engine::Runtime& runtime) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = runtime.GetWindow()->Id();
    SDL_PushEvent(&event);
}

TEST(SaveOnQuit, TheLastFramesValueIsInTheFile) {
    enum class End { FrameBudget, RequestQuit, WindowClose, Terminate, Interrupt };
    struct Case {
        const char* name;
        End end;
    };
    const Case cases[] = {
        {"frame budget spent", End::FrameBudget},
        {"quit requested", End::RequestQuit},
        {"window closed", End::WindowClose},
        {"SIGTERM", End::Terminate},
        {"SIGINT", End::Interrupt},
    };
    engine::Log::SetStderrEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        // The application is shared by the whole process. Each row starts it afresh on its own
        // folder, so no row can read a file left by the one before.
        engine::Application::ResetForTesting();
        engine::Application::Current().SetDataDirectory(engine::DataDirectory(folder.Path()));

        engine::RuntimeOptions options;
        // Closing a window needs a real one, as PushWindowClose asks the runtime for it.
        options.headless = c.end != End::WindowClose;
        // Only the frame budget row ends by the budget; the others end themselves earlier.
        options.frames = c.end == End::FrameBudget ? kLastFrame : 1000;
        options.assetsDirectory = DECANT_SOURCE_DIR "/assets";
        auto created = engine::Runtime::Create(options);
        ASSERT_TRUE(created) << created.Error().message;
        auto runtime = std::move(created).Value();

        BinaryDataStorage storage;
        storage.fileName = "quit.save";
        DataStorageBridge bridge;
        // An assignment travels from the value through the bridge to the storage, each link found
        // through objTarget.
        bridge.target.objTarget = &storage;
        SavedDataIntObject value;
        value.dataKey = "Frame";
        value.sourceData.objTarget = &bridge;
        // The helper keeps static state, so it is cleared before it learns this row's scene and
        // again once that scene is gone.
        DataStorageBridgeHelper::ResetForTests();
        DataStorageBridgeHelper::SetScene(&runtime->GetScene());

        // The lambdas run only inside Run, while runtime still owns the object, so a plain pointer
        // is enough.
        engine::Runtime* host = runtime.get();
        std::function<void()> quit;
        switch (c.end) {
        case End::FrameBudget:
            break;
        case End::RequestQuit:
            quit = [host] { host->RequestQuit(); };
            break;
        case End::WindowClose:
            quit = [host] { PushWindowClose(*host); };
            break;
        case End::Terminate:
            // The signal reaches this very process. That Run returns 0 shows it was turned into an
            // ordinary quit.
            quit = [] { std::raise(SIGTERM); };
            break;
        case End::Interrupt:
            quit = [] { std::raise(SIGINT); };
            break;
        }
        runtime->GetScene().CreateGameObject("Writer").AddComponent<FrameWriter>(value, quit);

        EXPECT_EQ(runtime->Run(), 0);
        // The frame that asks for the end still counts, and no further one starts.
        EXPECT_EQ(runtime->FramesRun(), kLastFrame);
        // The writer in the scene holds a reference to value, which is declared after runtime and
        // would be destroyed before it. Resetting here keeps the scene from outliving what it
        // uses.
        runtime.reset();
        DataStorageBridgeHelper::ResetForTests();

        // A new storage has nothing in memory, so the number must come from the file; -1 cannot be
        // mistaken for a frame.
        BinaryDataStorage reread;
        reread.fileName = "quit.save";
        EXPECT_EQ(reread.GetData<std::int32_t>("Frame", -1), kLastFrame);
    }
    engine::Application::ResetForTesting();
    engine::Log::SetStderrEnabled(true);
}

} // namespace
} // namespace decant
