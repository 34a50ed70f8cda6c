#pragma once
// A component that writes "<tag>.<Hook>" into a shared log for every lifecycle hook it receives,
// and runs an optional action inside any hook, so tests can act from the middle of a frame.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace enginetest {

using Lines = std::vector<std::string>;

// Returns the lines written so far and starts a fresh log.
inline Lines Take(Lines& log) {
    return std::exchange(log, {});
}

class Probe : public engine::Component {
public:
    Probe(Lines& log, std::string tag) : _log(&log), _tag(std::move(tag)) {}

    // Hook name ("Awake", "Update", ...) -> what to do after logging it.
    std::map<std::string, std::function<void()>> actions;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }

private:
    void Note(const std::string& hook) {
        _log->push_back(_tag + "." + hook);
        if (auto it = actions.find(hook); it != actions.end() && it->second) it->second();
    }

    Lines* _log;
    std::string _tag;
};

// Counts live instances through a destructor, to see when memory is really freed.
class Counted : public engine::Component {
public:
    explicit Counted(int& alive) : _alive(&alive) { ++*_alive; }
    ~Counted() override { --*_alive; }

private:
    int* _alive;
};

} // namespace enginetest
