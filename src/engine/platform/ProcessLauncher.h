#pragma once
// Starts helper programs (the desktop's link handler) without a shell: each argument reaches the
// program exactly as given, so text from outside can never become a command. Launch() does not
// wait for the program; finished programs are reaped by later calls.

#include <string>
#include <sys/types.h>
#include <vector>

namespace engine {

class ProcessLauncher {
public:
    ProcessLauncher() = default;
    ~ProcessLauncher();
    ProcessLauncher(const ProcessLauncher&) = delete;
    ProcessLauncher& operator=(const ProcessLauncher&) = delete;
    ProcessLauncher(ProcessLauncher&& other) noexcept;
    ProcessLauncher& operator=(ProcessLauncher&& other) noexcept;

    // Runs argv[0] (looked up in PATH) with `argv`. False, with an error line, when it cannot be
    // started (empty argv, program not found).
    bool Launch(const std::vector<std::string>& argv);
    // Programs started and not yet seen to finish.
    std::size_t RunningCount();
    // Blocks until every started program has finished; for tests and for shutdown.
    void WaitForAll();

private:
    void ReapFinished();

    std::vector<pid_t> _children;
};

} // namespace engine
