/*
 * Keeps a set of open controllers in step with the devices SDL reports, and rumbles them together.
 * The event watch only queues what it hears, under a lock; Tick() empties the queue and opens or
 * closes controllers there. The constructor queues the devices already present in the same form,
 * so they take the same path. The controllers themselves have no lock, so ticking and rumbling
 * must happen on one thread.
 */
#include "engine/services/sdl/SdlGameControllers.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr Uint16 kFullStrength = 0xFFFF;

} // namespace

SdlGameControllers::SdlGameControllers() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Error("Vibration", "Game controllers are not available: {0}", SDL_GetError());
        return;
    }
    // Tells the destructor that there is a watch and a subsystem to undo.
    _started = true;
    SDL_AddEventWatch(&SdlGameControllers::Watch, this);
    // Those plugged in already were announced when the subsystem first started, perhaps before
    // this watch; a second announcement of one is ignored.
    const std::lock_guard lock(_eventsLock);
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_IsGameController(index)) _events.push_back({true, index});
    }
}

SdlGameControllers::~SdlGameControllers() {
    if (!_started) return;
    // The order matters: first no new events for this object, then the controllers close while
    // their subsystem still runs.
    SDL_DelEventWatch(&SdlGameControllers::Watch, this);
    _controllers.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlGameControllers::Watch(void* self, SDL_Event* event) {
    if (event->type != SDL_CONTROLLERDEVICEADDED && event->type != SDL_CONTROLLERDEVICEREMOVED) return 0;
    auto* controllers = static_cast<SdlGameControllers*>(self);
    const std::lock_guard lock(controllers->_eventsLock);
    controllers->_events.push_back({event->type == SDL_CONTROLLERDEVICEADDED, event->cdevice.which});
    return 0;
}

void SdlGameControllers::Tick(const Time& /*time*/) {
    TakeDeviceEvents();
}

void SdlGameControllers::TakeDeviceEvents() {
    std::vector<DeviceEvent> events;
    {
        const std::lock_guard lock(_eventsLock);
        // Swapping keeps the lock short, so the watch does not wait while devices are opened.
        events.swap(_events);
    }
    for (const DeviceEvent& event : events) {
        if (event.added) {
            // Events are taken in the order they came, so a controller added and then removed is
            // not left open.
            Open(event.which);
        } else if (_controllers.erase(event.which) > 0) {
            Log::Info("Vibration", "Game controller {0} removed", event.which);
        }
    }
}

void SdlGameControllers::Open(int deviceIndex) {
    // Announced twice (at start and by a later pump), or gone again before this frame.
    const SDL_JoystickID expected = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL gives -1 for an index that no longer names a device.
    if (expected < 0 || _controllers.contains(expected)) return;
    // SDL counts the opens of a device, so closing a duplicate leaves the held one usable.
    Held controller(SDL_GameControllerOpen(deviceIndex));
    if (!controller) {
        Log::Warning("Vibration", "Cannot open game controller {0}: {1}", deviceIndex, SDL_GetError());
        return;
    }
    // Keyed by what was opened: the device index may have moved on since the event.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
    if (_controllers.contains(id)) return; // already held; this second reference closes now
    const char* name = SDL_GameControllerName(controller.get());
    Log::Info("Vibration", "Game controller {0} added ({1}, {2})", id, name != nullptr ? name : "unnamed",
              SDL_GameControllerHasRumble(controller.get()) ? "with rumble" : "without rumble");
    _controllers.emplace(id, std::move(controller));
}

std::vector<SDL_JoystickID> SdlGameControllers::HeldControllers() const {
    std::vector<SDL_JoystickID> ids;
    for (const auto& entry : _controllers)
        ids.push_back(entry.first);
    return ids;
}

bool SdlGameControllers::HasRumble() const {
    for (const auto& entry : _controllers) {
        if (SDL_GameControllerHasRumble(entry.second.get())) return true;
    }
    return false;
}

bool SdlGameControllers::Rumble(std::uint32_t milliseconds) {
    bool taken = false;
    for (const auto& entry : _controllers) {
        SDL_GameController* controller = entry.second.get();
        if (!SDL_GameControllerHasRumble(controller)) continue;
        // A length of 0 goes out with zero strength, which ends a running rumble.
        const Uint16 strength = milliseconds > 0 ? kFullStrength : 0;
        // One success is enough for true, and a controller that fails does not keep the others
        // from their turn.
        if (SDL_GameControllerRumble(controller, strength, strength, milliseconds) == 0) taken = true;
    }
    return taken;
}

} // namespace engine
