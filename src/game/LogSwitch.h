#pragma once
// Whether a run writes log lines. A debug build logs; a player's release run does not, unless the
// start-up settings ask for it (enableLog) or the hidden hold gesture has unlocked it for good (the
// stored preference "NeedEnableLog" is 1). The command line's --log turns it on for that run and
// holds it on over every setting the game makes later.

#include "ui/EnableLogTrick.h"

#include <string_view>

namespace engine {
class Application;
} // namespace engine

namespace decant {

struct LogSwitch {
    // The stored preference the hold gesture sets to 1 once logging is unlocked.
    static constexpr std::string_view kUnlockedKey = EnableLogTrick::kNeedEnableLogKey;

    bool debugBuild = false;
    bool enableLog = false;   // authored start-up setting
    bool unlocked = false;    // kUnlockedKey is 1
    bool commandLine = false; // --log

    bool On() const { return commandLine || debugBuild || enableLog || unlocked; }

    // The facts from the application (its build, its stored preferences) and the command line.
    // Before it reads the preferences it sets the log's switch from the rest, so that a release run
    // that was not asked to log writes nothing, not even about the preferences file.
    static LogSwitch Read(engine::Application& app, bool commandLineLog, bool enableLog = false);
    // Sets the log's switch, and holds it on for the run when the command line asked.
    void Apply() const;
};

} // namespace decant
