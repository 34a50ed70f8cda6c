#pragma once
// The program's command line. Parse() never exits or prints: it returns the options or an error
// whose message says what is wrong, and main() decides (usage errors exit with code 2).

#include "engine/core/Result.h"
#include "engine/render/ScreenSize.h"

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
    std::optional<int> level;                 // 1 is the first level
    std::optional<engine::ScreenSize> window; // window units, both sides from 1 to kMaxWindowSide
    std::optional<int> frameRate;             // 0: unpaced, vertical sync off
    bool stats = false;                       // print the frame times at exit
    bool log = false;                         // write the log this run, whatever the settings say
    std::optional<std::string> screens;       // folder for the gallery of interface screens
};

class CommandLine {
public:
    // Larger than any display, small enough that a window's buffers still fit in memory.
    static constexpr int kMaxWindowSide = 16384;

    static engine::Result<CommandLineOptions> Parse(const std::vector<std::string_view>& args);
    static engine::Result<CommandLineOptions> Parse(int argc, const char* const* argv);
    static std::string Usage(std::string_view program);
};

} // namespace decant
