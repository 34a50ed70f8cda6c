#pragma once
// Runs a program with arguments (no shell), waits for it and keeps what it printed.

#include <string>
#include <vector>

namespace decant::test {

struct ProgramResult {
    int exitCode = -1; // -1 when it could not start or did not exit normally
    std::string out;
    std::string err;
};

ProgramResult RunProgram(const std::vector<std::string>& argv);

} // namespace decant::test
