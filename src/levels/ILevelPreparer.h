#pragma once
// A part of a level template whose bottles can be made only after work off the frame, such as the
// check of a dealt level. LevelGenerator looks for one on each new board and starts the board (its
// Init() and onLevelLoaded) only once Prepare has called ready. Main thread only.

#include <functional>

namespace decant {

class ILevelPreparer {
public:
    virtual ~ILevelPreparer() = default;

    // Calls ready once, on the main thread: inside the call when nothing needs to wait, else from a
    // later frame. Never called when the preparer is destroyed first.
    virtual void Prepare(std::function<void()> ready) = 0;
};

} // namespace decant
