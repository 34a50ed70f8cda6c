/*
 * Runs a program as a child process whose output goes to two files in a temporary directory, waits
 * for it to end and reads both files back. Files, unlike pipes, cannot fill up and stall a child
 * that prints a lot while the parent only waits. A program that does not start leaves the result
 * at its defaults.
 */
#include "ProgramRun.h"

#include "support/TempDir.h"

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace decant::test {
namespace {

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv) {
    ProgramResult result;
    TempDir dir;
    const std::string out = (dir / "out").string();
    const std::string err = (dir / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // posix_spawn finds the end of the argument array by its null pointer.
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    // A signal can interrupt waitpid, which then returns -1, so the wait is repeated.
    while (waitpid(pid, &status, 0) < 0) {
    }
    // A child killed by a signal keeps exitCode at -1, but its output is still read.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = ReadText(out);
    result.err = ReadText(err);
    return result;
}

} // namespace decant::test
