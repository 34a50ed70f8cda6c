/*
 * Keeps one child process and the reading end of its output pipe. The constructor starts the
 * child, WaitForOutput and Stop collect its output through ReadSome, and Stop ends with Reap,
 * which clears the process id so that Started turns false and the destructor has nothing left to
 * do.
 */
#include "support/RunningProgram.h"

#include "support/ProgramRun.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace decant::test {

RunningProgram::RunningProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return;
    int pipeFds[2];
    // Close-on-exec keeps the child from holding stray copies of the pipe; the duplicates made for
    // its output streams lose that flag and stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    const pid_t pid = SpawnProgram(argv, actions);
    posix_spawn_file_actions_destroy(&actions);
    // Only the program keeps the writing end open, so the output ends when the program does.
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return;
    }
    _pid = pid;
    _outputFd = pipeFds[0];
}

RunningProgram::~RunningProgram() {
    if (Started()) Stop(SIGKILL);
}

bool RunningProgram::WaitForOutput(std::string_view text) {
    // The whole collected output is searched each time, so text split across two reads is found,
    // and text that arrived earlier succeeds at once.
    while (_output.find(text) == std::string::npos) {
        if (!ReadSome()) return false;
    }
    return true;
}

int RunningProgram::Stop(int signal) {
    if (!Started()) return -1;
    kill(_pid, signal);
    // Drained before the wait: a program blocked on a full pipe could not get to its exit.
    while (ReadSome()) {
    }
    close(_outputFd);
    _outputFd = -1;
    return Reap();
}

bool RunningProgram::ReadSome() {
    if (_outputFd < 0) return false;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = read(_outputFd, buffer.data(), buffer.size());
        if (n > 0) {
            _output.append(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

int RunningProgram::Reap() {
    int status = 0;
    while (waitpid(_pid, &status, 0) < 0) {
        if (errno != EINTR) {
            _pid = -1;
            return -1;
        }
    }
    // The id is cleared once the child is reaped, because the system may give the same number to
    // another process.
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace decant::test
