// decant-tilt-bake: reads a bottle's inside outline from its bottle.json and writes the tilt table
// the game looks liquid heights up in. The same outline and options always give the same file.

#include "TiltBaker.h"
#include "engine/platform/FileIO.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Turns command-line arguments into a single bake: options fill a Settings that starts from its
// defaults, and the other arguments become the outline path and the destination. Settings are
// checked before the outline is opened, so usage errors return 2 without touching a file. After
// that, control runs straight through read, parse, bake and format, with a failed read or parse
// returning 1. Output starts only once the whole text is in memory, so a bad outline leaves an
// existing OUT as it was.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr const char* kUsageText =
    "Usage: decant-tilt-bake OUTLINE.json OUT [options]\n"
    "       decant-tilt-bake --help\n"
    "\n"
    "Reads \"outline\" ([[x, y], ...], a closed polygon in the bottle's own units) from OUTLINE.json\n"
    "and writes the tilt table to OUT ('-' for standard output): for every tilt and fill, the height of\n"
    "the liquid surface as a fraction of the tilted outline's height. Tilts count clockwise as positive.\n"
    "\n"
    "Options:\n"
    "  --max-angle DEG   rows from -DEG to +DEG degrees (default 120)\n"
    "  --angle-step DEG  degrees between rows; must divide 2 * DEG (default 2)\n"
    "  --fill-step F     fill between entries; must divide 1 (default 0.02)\n"
    "\n"
    "Exit codes: 0 written, 1 the outline cannot be read or used or OUT cannot be written, 2 usage.\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "decant-tilt-bake: %s\n%s", problem.c_str(), kUsageText);
    return kUsage;
}

// Succeeds only if the number takes up the whole argument: "2.5" passes, while "2.5deg" stops at
// 'd' and is refused, as are an empty string and a leading '+'. Range is not checked here;
// CheckSettings does that later.
bool ReadNumber(std::string_view text, double& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size();
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // Help is looked for before anything is parsed, so it wins even beside an unknown option or a
    // missing file.
    for (const auto arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsageText, stdout);
            return kOk;
        }
    }
    decant::TiltBaker::Settings settings;
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Points at the field the option sets, or is null when the argument is not one of these
        // options. A repeated option overwrites the earlier value.
        double* target = arg == "--max-angle"    ? &settings.maxAngle
                         : arg == "--angle-step" ? &settings.angleStep
                         : arg == "--fill-step"  ? &settings.fillStep
                                                 : nullptr;
        if (target != nullptr) {
            if (i + 1 >= args.size()) return Usage(std::string(arg) + " needs a number");
            // The increment consumes the value, so "-5" after an option is read as a number and
            // never reaches the unknown-option test below.
            if (!ReadNumber(args[++i], *target))
                return Usage(std::string(arg) + ": '" + std::string(args[i]) + "' is not a number");
            continue;
        }
        // The size test lets a lone "-" through as a file argument, which standard output needs.
        if (arg.size() > 1 && arg.front() == '-') return Usage("unknown option " + std::string(arg));
        files.push_back(arg);
    }
    if (files.size() != 2) return Usage("give an outline file and an output file");
    // Waits until all options are in, because they are judged together: an angle step of 7 does
    // not divide the default 240-degree range, but with --max-angle 70 it gives 140 / 7 = 20
    // steps, in either order.
    if (const auto problem = decant::TiltBaker::CheckSettings(settings)) return Usage(*problem);

    const std::filesystem::path outlinePath(files[0]);
    const auto json = engine::ReadFile(outlinePath);
    if (!json) {
        std::fprintf(stderr, "decant-tilt-bake: cannot read %s\n", outlinePath.c_str());
        return kFailed;
    }
    const auto outline = decant::TiltBaker::ReadOutline(*json);
    if (!outline) {
        std::fprintf(stderr, "decant-tilt-bake: %s: %s\n", outlinePath.c_str(),
                     outline.Error().message.c_str());
        return kFailed;
    }
    const auto table = decant::TiltBaker::Bake(*outline, settings);
    // Only the file name is passed on, so the directory the outline was read from does not alter
    // the output.
    const std::string text = decant::TiltBaker::Write(table, settings, outlinePath.filename().string());
    if (files[1] == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? kOk : kFailed;
    }
    const std::filesystem::path outPath(files[1]);
    // A run killed in the middle of its write left a temporary file beside OUT.
    engine::RemoveAbandonedTemporaryFiles(outPath);
    if (!engine::WriteFileAtomically(outPath, text)) {
        std::fprintf(stderr, "decant-tilt-bake: cannot write %s\n", std::string(files[1]).c_str());
        return kFailed;
    }
    return kOk;
}
