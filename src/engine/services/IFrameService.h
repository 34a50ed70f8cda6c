#pragma once
// A platform service that does its work on the main thread once a frame (stepping a vibration
// pattern, delivering a share's outcome) and must stop what it does when the game goes to the
// background or quits. FrameServices drives them.

#include "engine/core/Time.h"

namespace engine {

class IFrameService {
public:
    virtual ~IFrameService() = default;

    // Once a frame, in Update.
    virtual void Tick(const Time& time) = 0;
    // The game went to the background (true) or came back (false).
    virtual void OnPause(bool /*paused*/) {}
    // The game is ending (or the driver goes away); nothing may keep running after it.
    virtual void OnQuit() {}
};

} // namespace engine
