/*
 * Turns the arguments into a CommandLineOptions in one pass from left to right, then checks the
 * combinations. The argv overload drops the program name and hands over to the vector one. There
 * each argument is split at its equals sign, matched by name, and either sets a switch or fetches
 * a value, which may consume the argument after it. The first problem found ends the parse with
 * its message, so a caller gets complete options or none. When an option is repeated with valid
 * values, the last one wins.
 */
#include "game/CommandLine.h"

#include "engine/runtime/Runtime.h"

#include <charconv>
#include <fmt/format.h>

namespace decant {
namespace {

// The whole text must be the number. from_chars stops at the first character it cannot use, so
// "10x" leaves ptr short of end and is refused. It skips no leading space and takes no plus sign,
// and a value too large for T comes back as an error code, not wrapped.
template <typename T> std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// "1080x1920": two whole numbers joined by an x, each side from 1 to the largest a window may have.
engine::Result<engine::ScreenSize> ParseWindowSize(std::string_view text) {
    const auto refuse = [&] {
        return engine::Error{
            fmt::format("--window needs WIDTHxHEIGHT, each a whole number from 1 to {}, not \"{}\"",
                        CommandLine::kMaxWindowSide, text)};
    };
    // Splits at the first x alone: "10x20x30" gives "10" and "20x30", and the second fails as a
    // number. "x20" fails on its empty width.
    const auto x = text.find('x');
    if (x == std::string_view::npos) return refuse();
    const auto width = ParseNumber<int>(text.substr(0, x));
    const auto height = ParseNumber<int>(text.substr(x + 1));
    if (!width || !height) return refuse();
    const auto fits = [](int side) { return side >= 1 && side <= CommandLine::kMaxWindowSide; };
    if (!fits(*width) || !fits(*height)) return refuse();
    return engine::ScreenSize{*width, *height};
}

} // namespace

engine::Result<CommandLineOptions> CommandLine::Parse(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    // The views point into argv, so its strings must live until Parse returns. The options do not
    // refer to them afterwards, because text values are copied into std::string.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return Parse(args);
}

engine::Result<CommandLineOptions> CommandLine::Parse(const std::vector<std::string_view>& args) {
    CommandLineOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inlineValue;
        // Accept both "--frames 10" and "--frames=10".
        if (arg.starts_with("--")) {
            // The first equals sign splits, so "--data-dir=a=b" has the value "a=b". "--frames="
            // gives an empty value, which is not the same as none. "-h=1" has a single dash, so it
            // stays whole and ends as unknown.
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        // An inline value wins; otherwise the next argument is consumed, whatever it looks like:
        // in "--frames --log" the text "--log" is taken as the count and then refused. i is
        // captured by reference, so the increment also makes the loop step over the value. Call
        // this at most once per option.
        auto takeValue = [&](std::string_view what) -> engine::Result<std::string_view> {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) return engine::Error{fmt::format("{} needs {}", arg, what)};
            return args[++i];
        };
        // A switch given a value is an error, so "--headless=0" cannot turn headless on by
        // mistake.
        auto flag = [&](bool& target) -> engine::Result<void> {
            if (inlineValue) return engine::Error{fmt::format("{} takes no value", arg)};
            target = true;
            return {};
        };

        // Starts as success. Branches that take a value return their own errors; the switches
        // report through this, checked once after the chain.
        engine::Result<void> flagged;
        if (arg == "--help" || arg == "-h") {
            flagged = flag(options.help);
        } else if (arg == "--version") {
            flagged = flag(options.version);
        } else if (arg == "--headless") {
            flagged = flag(options.headless);
        } else if (arg == "--autoplay") {
            flagged = flag(options.autoplay);
        } else if (arg == "--stats") {
            flagged = flag(options.stats);
        } else if (arg == "--log") {
            flagged = flag(options.log);
        } else if (arg == "--window") {
            auto value = takeValue("a size, WIDTHxHEIGHT");
            if (!value) return value.Error();
            auto size = ParseWindowSize(*value);
            if (!size) return size.Error();
            options.window = *size;
        } else if (arg == "--frame-rate") {
            auto value = takeValue("a number of frames a second");
            if (!value) return value.Error();
            const std::string_view text = *value;
            const auto rate = ParseNumber<int>(text);
            // Zero is a real setting here; the optional keeps it apart from an option that was not
            // given.
            if (!rate || *rate < 0 || *rate > engine::Runtime::kMaxFrameRate) {
                return engine::Error{
                    fmt::format("--frame-rate needs a whole number from 0 (unpaced) to {}, not \"{}\"",
                                engine::Runtime::kMaxFrameRate, text)};
            }
            options.frameRate = *rate;
        } else if (arg == "--data-dir" || arg == "--assets" || arg == "--screenshot" || arg == "--screens") {
            auto value = takeValue(arg == "--screenshot" ? "a file name" : "a folder");
            if (!value) return value.Error();
            const std::string_view text = *value;
            // takeValue refuses a missing value but lets an empty one through, as in "--assets=".
            if (text.empty()) return engine::Error{fmt::format("{} needs a non-empty value", arg)};
            // The four arms are members of one type, so target refers to the chosen member itself,
            // not a copy. The last arm can only mean --screenshot, given the names this branch
            // admits.
            auto& target = arg == "--data-dir"  ? options.dataDir
                           : arg == "--assets"  ? options.assetsDir
                           : arg == "--screens" ? options.screens
                                                : options.screenshot;
            target = std::string(text);
        } else if (arg == "--frames") {
            auto value = takeValue("a number of frames");
            if (!value) return value.Error();
            const std::string_view text = *value;
            const auto frames = ParseNumber<std::int64_t>(text);
            if (!frames || *frames < 1) {
                return engine::Error{
                    fmt::format("--frames needs a whole number of at least 1, not \"{}\"", text)};
            }
            options.frames = *frames;
        } else if (arg == "--seed") {
            auto value = takeValue("a number");
            if (!value) return value.Error();
            const std::string_view text = *value;
            // Read as unsigned, so from_chars refuses "-1" and the full 64-bit range is accepted.
            const auto seed = ParseNumber<std::uint64_t>(text);
            if (!seed)
                return engine::Error{fmt::format("--seed needs a whole number from 0 up, not \"{}\"", text)};
            options.seed = *seed;
        } else if (arg == "--level") {
            auto value = takeValue("a level number");
            if (!value) return value.Error();
            const std::string_view text = *value;
            const auto level = ParseNumber<int>(text);
            if (!level || *level < 1) {
                return engine::Error{
                    fmt::format("--level needs a whole number of at least 1, not \"{}\"", text)};
            }
            options.level = *level;
        } else {
            // Quotes args[i] because arg may have lost its "=value". This branch takes no value,
            // so i still points at the argument.
            return engine::Error{fmt::format("unknown argument \"{}\"", args[i])};
        }
        if (!flagged) return flagged.Error();
    }
    // Combinations are checked after the loop, so the order of the options does not matter.
    if (options.screens && (options.frames || options.screenshot || options.autoplay)) {
        return engine::Error{"--screens runs the game itself until its gallery is written: it takes no "
                             "--frames, --screenshot or --autoplay"};
    }
    if (options.screenshot && !options.frames) {
        return engine::Error{"--screenshot needs --frames N (the picture is taken after the last frame)"};
    }
    return options;
}

std::string CommandLine::Usage(std::string_view program) {
    // The limits come from the same constants the parser checks, so the help and the checks stay
    // in step. A literal brace added to this text must be doubled for fmt.
    return fmt::format(
        "Usage: {0} [options]\n"
        "Decant: sort the coloured liquids until every bottle holds one colour.\n"
        "\n"
        "Options:\n"
        "  -h, --help           show this help and exit\n"
        "      --version        print the version and exit\n"
        "      --data-dir DIR   keep the save file and preferences in DIR\n"
        "                       (default: $XDG_DATA_HOME/decant, or ~/.local/share/decant)\n"
        "      --assets DIR     read the game's assets from DIR (default: the built-in folder)\n"
        "      --headless       run without a window or sound, at full speed\n"
        "      --frames N       run N frames, then exit\n"
        "      --screenshot F   after the last frame, save the picture to the PNG file F\n"
        "                       (needs --frames)\n"
        "      --seed N         seed every random source, so the run can be repeated\n"
        "      --level N        play level N (1 is the first); it becomes the saved level\n"
        "      --autoplay       let the game play itself with the solver's moves\n"
        "      --window WxH     open the window at W by H window units (1 to {1} each), exactly,\n"
        "                       even if the display is smaller (with --headless: the screenshot's size)\n"
        "      --frame-rate N   aim for N frames a second (0 to {2}), with vertical sync off;\n"
        "                       0 runs unpaced, each frame starting as soon as the last one ends\n"
        "      --stats          at exit, print the median and 95th-percentile frame time, one line\n"
        "                       each (a frame time: the wall time between two frame starts, in ms)\n"
        "      --log            write the log to the terminal for this run; without it only a debug\n"
        "                       build logs, or a release build where logging was unlocked\n"
        "      --screens DIR    write the interface's screens (the HUD, the settings and a toast) in\n"
        "                       ten languages as PNGs into DIR, drawn offscreen, then exit\n"
        "\n"
        "--window, --frame-rate and --log win over the game's own settings for the whole run.\n"
        "\n"
        "Exit status: 0 on success, 1 when the game could not start, 2 for a bad command line.\n",
        program, kMaxWindowSide, engine::Runtime::kMaxFrameRate);
}

} // namespace decant
