#pragma once
// A program started without a shell and left running, for a test that acts on it while it runs: it
// waits until the program has printed something, then signals it and collects how it ended. What it
// prints, standard output and error together, comes through one pipe. A program still running when
// this goes away is killed and reaped, so a failed test leaves no process behind.

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace decant::test {

class RunningProgram {
public:
    explicit RunningProgram(const std::vector<std::string>& argv);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // False when the program could not be started; then nothing else does anything.
    bool Started() const { return _pid > 0; }
    // Reads what the program prints until `text` has appeared or its output ends (it exited or
    // closed both streams); true when the text appeared.
    bool WaitForOutput(std::string_view text);
    // Sends the signal, reads the rest of the output and waits for the exit: the exit code, or -1
    // when the program did not exit normally (a signal ended it) or never started.
    int Stop(int signal);
    // Everything read so far.
    const std::string& Output() const { return _output; }

private:
    // Appends one read's worth; false at the end of the output or on an error.
    bool ReadSome();
    // Waits for the program to end: the exit code as Stop() answers it.
    int Reap();

    pid_t _pid = -1;
    int _outputFd = -1;
    std::string _output;
};

} // namespace decant::test
