#pragma once
// The reference save tools (a Mono program around the runtime's own formatter), found or built
// once per test program: the test run builds them into the folder DECANT_NRBF_ORACLE names; a test
// program started by hand builds them into a temporary folder on first use.

#include "support/ProgramRun.h"

#include <filesystem>
#include <string>

namespace decant::test {

class Oracle {
public:
    // The tools; nothing, with the reason in `why`, when Mono or the shared folder is missing.
    static const Oracle* Get(std::string& why);

    // datadict_reader.exe --strict FILE: the canonical JSON on stdout.
    ProgramResult Read(const std::filesystem::path& save) const;
    // datadict_writer.exe IN.json OUT.bin
    ProgramResult Write(const std::filesystem::path& json, const std::filesystem::path& save) const;
    std::filesystem::path Tool(const char* name) const { return _dir / name; }

private:
    explicit Oracle(std::filesystem::path dir) : _dir(std::move(dir)) {}

    std::filesystem::path _dir;
};

} // namespace decant::test

// Skips the test, saying why, when the reference tools cannot be had.
#define DECANT_GET_ORACLE_OR_SKIP(oracle)                                                                    \
    std::string oracle##Why;                                                                                 \
    const ::decant::test::Oracle* oracle = ::decant::test::Oracle::Get(oracle##Why);                         \
    if (oracle == nullptr) GTEST_SKIP() << oracle##Why
