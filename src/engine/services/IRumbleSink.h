#pragma once
// A motor that can be switched on for a time: the desktop's game-controller rumble, or a fake in
// tests. The vibrator plays its patterns through one.

#include <cstdint>

namespace engine {

class IRumbleSink {
public:
    virtual ~IRumbleSink() = default;

    // Whether a device that can rumble is there now.
    virtual bool HasRumble() const = 0;
    // Rumbles at full strength for that long (the device stops by itself after it); 0 stops it at
    // once. False when no device took it.
    virtual bool Rumble(std::uint32_t milliseconds) = 0;
};

} // namespace engine
