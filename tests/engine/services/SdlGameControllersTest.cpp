// The desktop's rumble on real SDL game controllers: SDL's virtual controllers stand in for a
// plugged-in pad, so adding, rumbling and removing go through SDL itself.

#include "engine/services/sdl/SdlGameControllers.h"

#include "engine/services/RumbleVibrator.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::SdlGameControllers;

// A virtual pad that counts the rumbles SDL hands it.
class VirtualPad {
public:
    explicit VirtualPad(bool canRumble) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        desc.userdata = this;
        if (canRumble) desc.Rumble = &VirtualPad::OnRumble;
        _index = SDL_JoystickAttachVirtualEx(&desc);
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Plugged() const { return _index >= 0; }
    void Unplug() {
        if (_index < 0) return;
        SDL_JoystickDetachVirtual(_index);
        _index = -1;
    }

    std::vector<Uint16> strengths;

private:
    static int OnRumble(void* self, Uint16 low, Uint16 /*high*/) {
        static_cast<VirtualPad*>(self)->strengths.push_back(low);
        return 0;
    }

    int _index = -1;
};

class SdlGameControllersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
};

TEST_F(SdlGameControllersTest, APadIsHeldWhileItIsPluggedInAndDroppedWhenRemoved) {
    SdlGameControllers controllers;
    engine::RumbleVibrator vibrator(controllers);
    controllers.TakeDeviceEvents();
    EXPECT_TRUE(controllers.HeldControllers().empty());
    EXPECT_FALSE(vibrator.HasVibrator()) << "no controller, no vibrator";
    EXPECT_FALSE(vibrator.Vibrate(std::int64_t{100}).Ok());

    VirtualPad pad(true);
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    EXPECT_TRUE(controllers.HeldControllers().empty()) << "taken in on the main thread's next tick";
    controllers.TakeDeviceEvents();
    ASSERT_EQ(controllers.HeldControllers().size(), 1u);
    EXPECT_TRUE(vibrator.HasVibrator());
    ASSERT_TRUE(vibrator.Vibrate(std::int64_t{100}).Ok());
    vibrator.Cancel();
    EXPECT_EQ(pad.strengths, (std::vector<Uint16>{0xFFFF, 0}));

    pad.Unplug();
    // Between the removal and the next tick the closed pad is still held open by us, so using it
    // is safe; it only no longer rumbles.
    controllers.Rumble(50);
    controllers.TakeDeviceEvents();
    EXPECT_TRUE(controllers.HeldControllers().empty());
    EXPECT_FALSE(vibrator.HasVibrator());
    EXPECT_FALSE(controllers.Rumble(50));
}

TEST_F(SdlGameControllersTest, PadsPluggedInBeforehandAreFoundOnceAndOnlyRumblingOnesCount) {
    VirtualPad silent(false);
    VirtualPad rumbling(true);
    ASSERT_TRUE(silent.Plugged() && rumbling.Plugged()) << SDL_GetError();
    SdlGameControllers controllers;
    SDL_PumpEvents(); // the host's event pump may announce them again
    controllers.TakeDeviceEvents();
    EXPECT_EQ(controllers.HeldControllers().size(), 2u);
    EXPECT_TRUE(controllers.HasRumble());
    EXPECT_TRUE(controllers.Rumble(80));
    EXPECT_EQ(rumbling.strengths, std::vector<Uint16>{0xFFFF});

    rumbling.Unplug();
    controllers.TakeDeviceEvents();
    EXPECT_EQ(controllers.HeldControllers().size(), 1u);
    EXPECT_FALSE(controllers.HasRumble()) << "the pad left cannot rumble";
}

} // namespace
