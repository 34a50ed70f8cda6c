/*
 * Spawns programs and keeps their process ids until waitpid has collected them, since a finished
 * child stays a zombie until then. Launching, counting, move assignment and destruction each sweep
 * the list without blocking; only WaitForAll blocks.
 */
#include "engine/platform/ProcessLauncher.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>

extern char** environ;

namespace engine {

ProcessLauncher::~ProcessLauncher() {
    // Programs still running are left alone; the system reaps them once this process ends.
    ReapFinished();
}

ProcessLauncher::ProcessLauncher(ProcessLauncher&& other) noexcept : _children(std::move(other._children)) {
    // Each id must have one owner, so the source list is emptied explicitly rather than left in an
    // unspecified moved-from state.
    other._children.clear();
}

ProcessLauncher& ProcessLauncher::operator=(ProcessLauncher&& other) noexcept {
    if (this != &other) {
        ReapFinished();
        _children = std::move(other._children);
        other._children.clear();
    }
    return *this;
}

bool ProcessLauncher::Launch(const std::vector<std::string>& argv) {
    ReapFinished();
    if (argv.empty() || argv.front().empty()) {
        Log::Error("ProcessLauncher", "Cannot start a program without a name");
        return false;
    }
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    // The spawn call finds the end of the list by this null. The pointers borrow from argv, which
    // outlives the call.
    arguments.push_back(nullptr);

    pid_t child = 0;
    const int error = ::posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ);
    // The error code is the return value here, not errno.
    if (error != 0) {
        Log::Error("ProcessLauncher", "Cannot start \"{0}\": {1}", argv.front(), std::strerror(error));
        return false;
    }
    _children.push_back(child);
    return true;
}

std::size_t ProcessLauncher::RunningCount() {
    ReapFinished();
    return _children.size();
}

void ProcessLauncher::WaitForAll() {
    for (const pid_t child : _children) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    _children.clear();
}

void ProcessLauncher::ReapFinished() {
    std::erase_if(_children, [](pid_t child) {
        // Zero means still running, so the id stays; an interrupted call also keeps it for the
        // next sweep.
        const pid_t result = ::waitpid(child, nullptr, WNOHANG);
        // A child reaped elsewhere (ECHILD) is finished as far as we are concerned.
        return result == child || (result < 0 && errno != EINTR);
    });
}

} // namespace engine
