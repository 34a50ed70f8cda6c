#pragma once
// The program's command line. Parse() never exits or prints: it returns the options or an error
// whose message says what is wrong, and main() decides (usage errors exit with code 2).

#include "engine/core/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace decant {

struct CommandLineOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool autoplay = false;
    std::optional<std::string> dataDir;
    std::optional<std::string> assetsDir;
    std::optional<std::int64_t> frames;    // run this many frames, then exit
    std::optional<std::string> screenshot; // PNG written after the last frame
    std::optional<std::uint64_t> seed;
    std::optional<int> level; // 1 is the first level
};

class CommandLine {
public:
    static engine::Result<CommandLineOptions> Parse(const std::vector<std::string_view>& args);
    static engine::Result<CommandLineOptions> Parse(int argc, const char* const* argv);
    static std::string Usage(std::string_view program);
};

} // namespace decant
