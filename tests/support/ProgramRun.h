#pragma once
// Runs a program with arguments (no shell), waits for it and keeps what it printed, for the tests
// of the command-line tools and of interop with the reference tools.

#include <string>
#include <vector>

namespace decant::test {

struct ProgramResult {
    int exitCode = -1; // -1 when it could not start or did not exit normally
    std::string out;
    std::string err;
};

ProgramResult RunProgram(const std::vector<std::string>& argv);

// Whether a program of that name is on the PATH.
bool HasProgram(const std::string& name);

} // namespace decant::test
