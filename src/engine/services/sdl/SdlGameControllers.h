#pragma once
// The desktop's rumble: the game controllers SDL reports, opened when one is added and held by
// its joystick instance id, closed and dropped when it is removed, so no closed controller is ever
// used. SDL tells of controllers while the host pumps its events (those there at the start
// included); they are taken in on the main thread at the next Tick. A rumble goes to every held
// controller that can rumble.
//
// Without the game-controller subsystem (it failed to start) there is never a controller, and
// the error is logged once.

#include "engine/services/IFrameService.h"
#include "engine/services/IRumbleSink.h"

#include <SDL.h>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class SdlGameControllers : public IRumbleSink, public IFrameService {
public:
    SdlGameControllers();
    ~SdlGameControllers() override;
    SdlGameControllers(const SdlGameControllers&) = delete;
    SdlGameControllers& operator=(const SdlGameControllers&) = delete;

    // --- IRumbleSink ------------------------------------------------------------------------------
    bool HasRumble() const override;
    bool Rumble(std::uint32_t milliseconds) override;

    // --- IFrameService ----------------------------------------------------------------------------
    // Opens the controllers added and drops those removed since the last one.
    void Tick(const Time& time) override;

    // Takes in what SDL told of so far; Tick does it every frame.
    void TakeDeviceEvents();
    // The instance ids of the controllers held now, in order.
    std::vector<SDL_JoystickID> HeldControllers() const;

private:
    struct DeviceEvent {
        bool added = false;
        int which = 0; // the device index when added, the instance id when removed
    };
    struct Closer {
        void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
    };
    using Held = std::unique_ptr<SDL_GameController, Closer>;

    static int Watch(void* self, SDL_Event* event);
    void Open(int deviceIndex);

    bool _started = false;
    // Filled by SDL's event watch, which may run on whichever thread pushes the event.
    std::mutex _eventsLock;
    std::vector<DeviceEvent> _events;
    std::map<SDL_JoystickID, Held> _controllers;
};

} // namespace engine
