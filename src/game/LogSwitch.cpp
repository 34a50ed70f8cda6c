#include "game/LogSwitch.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace decant {

LogSwitch LogSwitch::Read(engine::Application& app, bool commandLineLog, bool enableLog) {
    LogSwitch result;
    result.debugBuild = app.IsDebugBuild();
    result.enableLog = enableLog;
    result.commandLine = commandLineLog;
    // Whatever reading the preferences reports is a line of the log: a release run decides first
    // from what it knows without them, so a player's terminal stays quiet.
    engine::Log::SetEnabled(result.commandLine || result.debugBuild || result.enableLog);
    result.unlocked = app.Preferences().GetInt(kUnlockedKey, 0) == 1;
    return result;
}

void LogSwitch::Apply() const {
    engine::Log::SetHeldOn(commandLine);
    engine::Log::SetEnabled(On());
}

} // namespace decant
