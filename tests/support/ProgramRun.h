#pragma once
// Runs a program with arguments (no shell), waits for it and keeps what it printed, for the tests
// of the command-line tools and of interop with the reference tools.

#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace decant::test {

struct ProgramResult {
    int exitCode = -1; // -1 when it could not start or did not exit normally
    std::string out;
    std::string err;
};

ProgramResult RunProgram(const std::vector<std::string>& argv);

// Starts argv[0], looked up on the PATH, with these file actions and this process's environment;
// the new process's id, or -1 when it could not start.
pid_t SpawnProgram(const std::vector<std::string>& argv, const posix_spawn_file_actions_t& actions);

// Whether a program of that name is on the PATH.
bool HasProgram(const std::string& name);

} // namespace decant::test
