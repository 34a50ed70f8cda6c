// decant-levels: makes, solves, checks and measures the game's level files (assets/levels/).
//
//   generate  deals the whole set from a seed; the same seed and count give byte-identical files
//             on every machine and with any number of threads.
//   solve     prints one level's bottles, a shortest solution and its measures.
//   check     proves every level file of a folder well formed, solvable and unlike the others.
//   stats     a table of the measures by level, and a plot of difficulty against level.
//
// Difficulty score (LevelDifficulty.h): L * (1 + 2 D) + B, with L the shortest solution's length,
// D the share of reachable positions from which the board can no longer be solved, and B the
// average number of legal pours per reachable position.
//
// Exit codes: 0 all well, 1 a problem with the levels (or a file that cannot be read or written),
// 2 bad arguments.

#include "LevelCanon.h"
#include "LevelDifficulty.h"
#include "LevelPlot.h"
#include "LevelSchedule.h"
#include "LevelSetGenerator.h"
#include "ParallelFor.h"
#include "StoredLevel.h"
#include "engine/platform/FileIO.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace decant;

constexpr int kOk = 0;
constexpr int kProblem = 1;
constexpr int kUsage = 2;

// Indices run from 0, so the largest set ends at level-9999.json.
constexpr int kMaxCount = 10000; // four digits in the file names
// Used both to cut the slot list into bottles and, in FormProblems, as the number of quarters a
// colour must have.
constexpr int kSlotsPerBottle = 4;
// stats averages the levels in runs of this many, in play order.
constexpr std::size_t kStretch = 50;

// The help texts are printed with fputs or as a %s argument, never as a format string, so a
// percent sign in them would need no doubling.
constexpr const char* kToolHelp =
    "Usage: decant-levels COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  generate --seed N --count N --out DIR   deal a level set into DIR/level-0000.json ...\n"
    "  solve FILE                              a level's bottles, shortest solution and measures\n"
    "  check DIR                               prove DIR's level files well formed and distinct\n"
    "  stats DIR [--plot FILE.png]             measures by level; optionally a difficulty plot\n"
    "\n"
    "decant-levels COMMAND --help shows a command's options.\n"
    "Exit codes: 0 all well, 1 a problem with the levels or their files, 2 bad arguments.\n";

// The limit of 10000 is written out here and again in the --count message, so both must change
// with kMaxCount.
constexpr const char* kGenerateHelp =
    "Usage: decant-levels generate --seed N --count N --out DIR [--jobs N] [--verbose]\n"
    "\n"
    "Deals COUNT levels (1 to 10000) from SEED (0 to 2^64-1) and writes DIR/level-0000.json,\n"
    "level-0001.json, ... (DIR is created; files of the same names are replaced, others left).\n"
    "Each level is dealt at random, solved, and kept when it is solvable, new up to colour\n"
    "renaming and bottle order, and inside its index's difficulty window. The same SEED and\n"
    "COUNT give byte-identical files on every machine and for any --jobs.\n"
    "\n"
    "  --jobs N     threads to use (default: the processor count, at most 4)\n"
    "  --verbose    one line per level on stderr as it is settled\n";

// Solve sets the state limit only when the option is given; otherwise the value from
// solver::Options applies, and the default named here has to agree with it.
constexpr const char* kSolveHelp =
    "Usage: decant-levels solve FILE [--max-states N]\n"
    "\n"
    "Prints the level's bottles (bottom to top, colour numbers as in the file, '.' for an empty\n"
    "quarter), a shortest solution as moves 'FROM -> TO' (bottles counted from 0), one per line,\n"
    "and its measures: moves, branching, dead-end share, states and difficulty.\n"
    "Exits 1 when the file cannot be read, the level has no solution or the search gives up.\n"
    "\n"
    "  --max-states N   give up after N states (default 2000000)\n";

// The bottle and colour limits are spelled out here and in the messages of FormProblems, while the
// tests there use the constants of LevelSchedule. A change to those constants has to be carried
// into both texts.
constexpr const char* kCheckHelp =
    "Usage: decant-levels check DIR [--shortest] [--jobs N]\n"
    "\n"
    "Checks every level-*.json in DIR: it reads as a level file, its slots are whole numbers\n"
    "making whole bottles, it has 3 to 14 bottles, its colours are 1 to 12 and each fills\n"
    "exactly one bottle, it is solvable (its stored solution replays to a solved board, or the\n"
    "solver finds one), its \"moves\" matches the solution, and no two files are the same puzzle\n"
    "up to colour renaming and bottle order. Prints one line per problem and exits 1 when any.\n"
    "\n"
    "  --shortest   also solve every level and require the stored solution to be a shortest one\n"
    "  --jobs N     threads for --shortest (default: the processor count, at most 4)\n";

// The run length of 50 repeats kStretch, and the formula repeats the score described at the top of
// the file.
constexpr const char* kStatsHelp =
    "Usage: decant-levels stats DIR [--plot FILE.png] [--jobs N]\n"
    "\n"
    "Prints a table of DIR's level-*.json by level: bottles, colours, solution length,\n"
    "branching, dead-end share and difficulty score (from the file's stored measures; a file\n"
    "without them is solved), then averages by bottle count and by runs of 50 levels.\n"
    "difficulty = moves * (1 + 2 * dead-end share) + branching.\n"
    "\n"
    "  --plot FILE.png   also draw difficulty against level index into FILE.png\n"
    "  --jobs N          threads for files that need solving (default: processor count, at most 4)\n";

// Returning the exit code lets a command report the problem and leave in one statement. The text
// goes to stderr, while help that was asked for goes to stdout with code 0.
int Usage(const std::string& problem, const char* help) {
    std::fprintf(stderr, "decant-levels: %s\n\n%s", problem.c_str(), help);
    return kUsage;
}

// hardware_concurrency may return 0 when the count is not known; the lower bound turns that into
// one thread. A machine with 16 processors gets 4.
int DefaultJobs() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// Accepts a number only when it takes up the whole text and lies from low to high, both included.
// With the range 1 to 256, "12" passes, while "12x", " 12", "+12", the empty text and 300 are all
// refused.
template <typename Number> std::optional<Number> ParseNumber(std::string_view text, Number low, Number high) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit and still reports success, so the
    // end pointer has to be compared too. A value too large for the type comes back as an error,
    // not wrapped round.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// The command's arguments: named options (with or without a value) and the rest in order.
struct Arguments {
    // Keyed by the name with its dashes. A flag is stored with an empty value, so callers test for
    // it with contains().
    std::map<std::string, std::string> options;
    // File and folder names in the order given; each command checks how many it wants.
    std::vector<std::string> positional;
    // Set by --help or -h. The commands look at it before they check for missing arguments, so
    // help works without the required options.
    bool help = false;
};

// `valued` and `flags` name the options the command knows; anything else is an error.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args,
                                        const std::vector<std::string>& valued,
                                        const std::vector<std::string>& flags, std::string& problem) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Parsing goes on after this, so an unknown option later in the line is still an error
        // even when help was asked for.
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (std::find(valued.begin(), valued.end(), arg) != valued.end()) {
            if (i + 1 >= args.size()) {
                problem = arg + " needs a value";
                return std::nullopt;
            }
            // A repeated option with a value is refused rather than letting one of the two win
            // silently. A repeated flag just sets the same empty entry again.
            if (parsed.options.contains(arg)) {
                problem = arg + " is given twice";
                return std::nullopt;
            }
            // The next argument is taken as the value whatever it looks like, and the index moves
            // past it. So "--seed -5" reaches the number check as "-5" and is refused there, not
            // reported as an unknown option.
            parsed.options[arg] = args[++i];
        } else if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            // The entry itself is the signal; its value is not read.
            parsed.options[arg] = "";
        } else if (arg.starts_with("-") && arg.size() > 1) {
            problem = "unknown option " + arg;
            return std::nullopt;
        } else {
            // A lone "-" also lands here, since the option test above wants more than one
            // character.
            parsed.positional.push_back(arg);
        }
    }
    return parsed;
}

// Empty only when the option was given with a bad value, and then `problem` holds the message.
// Without the option the result is the default, so callers can treat empty as an argument error.
std::optional<int> JobsOption(const Arguments& args, std::string& problem) {
    const auto found = args.options.find("--jobs");
    if (found == args.options.end()) return DefaultJobs();
    const auto jobs = ParseNumber<int>(found->second, 1, 256);
    if (!jobs) problem = "--jobs wants a whole number from 1 to 256, not '" + found->second + "'";
    return jobs;
}

// Pads to four digits, 7 giving level-0007.json, so that sorting by name is also sorting by
// number. LevelFiles relies on this.
std::string LevelFileName(int index) {
    return fmt::format("level-{0:04}.json", index);
}

// DIR's level-*.json files, sorted by name (that is, in level order).
std::vector<fs::path> LevelFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened yields no entries instead of
    // an exception, and the list comes back empty.
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        // The test is on the two ends of the name only, so what stands between them need not be a
        // number. A folder with a matching name is left out.
        if (entry.is_regular_file(error) && name.starts_with("level-") && name.ends_with(".json"))
            files.push_back(entry.path());
    }
    // Directory order is unspecified. Sorting makes the reports repeatable and lets check name the
    // earliest file of a group of equal puzzles.
    std::sort(files.begin(), files.end());
    return files;
}

// Replaces the file whole, or leaves it as it was; the writer logs why it could not.
bool WriteText(const fs::path& path, const std::string& text) {
    // A run killed in the middle of this write left a temporary file beside it.
    engine::RemoveAbandonedTemporaryFiles(path);
    // False means the text was not written; the caller then prints the path and remembers the
    // failure for its exit code.
    return engine::WriteFileAtomically(path, text);
}

std::string MeasureLine(const solver::Measures& measures) {
    return fmt::format("{0} moves, branching {1:.3f}, dead ends {2:.3f}, {3} states", measures.solutionLength,
                       measures.averageBranching, measures.deadEndShare, measures.states);
}

// ---- generate ----------------------------------------------------------------------------------

int Generate(const std::vector<std::string>& argv) {
    std::string problem;
    // The names listed here decide what the parser accepts, so a new option must be added to this
    // call as well as to the help text.
    const auto args = ParseArguments(argv, {"--seed", "--count", "--out", "--jobs"}, {"--verbose"}, problem);
    if (!args) return Usage(problem, kGenerateHelp);
    if (args->help) {
        std::fputs(kGenerateHelp, stdout);
        return kOk;
    }
    if (!args->positional.empty())
        return Usage("generate takes no file names: '" + args->positional[0] + "'", kGenerateHelp);
    // Reports the first missing option in this order. The at() calls below depend on this loop
    // having passed, because at() throws for a name that is not there.
    for (const char* required : {"--seed", "--count", "--out"})
        if (!args->options.contains(required))
            return Usage(std::string("generate needs ") + required, kGenerateHelp);
    LevelSetGenerator::Options options;
    // The full 64-bit range is allowed, so the largest seed is 18446744073709551615; one more
    // overflows and is refused.
    const auto seed = ParseNumber<std::uint64_t>(args->options.at("--seed"), 0, UINT64_MAX);
    if (!seed)
        return Usage("--seed wants a whole number from 0 to 2^64-1, not '" + args->options.at("--seed") + "'",
                     kGenerateHelp);
    const auto count = ParseNumber<int>(args->options.at("--count"), 1, kMaxCount);
    if (!count)
        return Usage("--count wants a whole number from 1 to 10000, not '" + args->options.at("--count") +
                         "'",
                     kGenerateHelp);
    const auto jobs = JobsOption(*args, problem);
    if (!jobs) return Usage(problem, kGenerateHelp);
    options.seed = *seed;
    options.count = *count;
    options.jobs = *jobs;

    const fs::path out = args->options.at("--out");
    std::error_code error;
    // The error code is not looked at, because the test that follows settles the matter: a folder
    // that already existed is as good as a new one, and a plain file of that name fails it.
    fs::create_directories(out, error);
    if (!fs::is_directory(out)) {
        std::fprintf(stderr, "decant-levels: cannot make the folder %s\n", out.string().c_str());
        return kProblem;
    }

    const bool verbose = args->options.contains("--verbose");
    bool written = true;
    LevelSetGenerator generator(options);
    // The callback gets each level in index order as soon as it is settled, so files appear during
    // the run and a run that stops early leaves the earlier ones in place. It captures local
    // variables by reference, which holds because it is used only within this call.
    const auto levels = generator.Run([&](int index, const GeneratedLevel& level) {
        const fs::path path = out / LevelFileName(index);
        const std::string text =
            StoredLevel::Write(level.slots, level.result.solution, level.result.measures, level.difficulty);
        // A failed write does not end the run: the later levels are still dealt and written, and
        // the flag turns the exit code into 1 at the end.
        if (!WriteText(path, text)) {
            std::fprintf(stderr, "decant-levels: cannot write %s\n", path.string().c_str());
            written = false;
        }
        // Progress goes to stderr so that stdout carries only the closing summary. The window
        // shown is the one in force when the level was accepted, after any widening.
        if (verbose)
            std::fprintf(stderr, "%s: %s; %s; difficulty %.2f (window %.2f to %.2f), %d deals\n",
                         LevelFileName(index).c_str(), level.target.shape.Name().c_str(),
                         MeasureLine(level.result.measures).c_str(), level.difficulty, level.lowScore,
                         level.highScore, level.attempts);
    });
    // A short result means the run stopped at a level it could not fill. Levels are settled in
    // order from 0, so the size is also that level's index: with 12 levels returned, 0 to 11 exist
    // and level 12 is the one named.
    if (static_cast<int>(levels.size()) < options.count) {
        std::fprintf(stderr, "decant-levels: level %zu (%s) found no new solvable board; stopped\n",
                     levels.size(), LevelSchedule::For(static_cast<int>(levels.size())).shape.Name().c_str());
        return kProblem;
    }
    if (!written) return kProblem;
    // The cast makes the argument match %llu on platforms where the 64-bit type is unsigned long.
    std::printf("wrote %d levels to %s (seed %llu)\n", options.count, out.string().c_str(),
                static_cast<unsigned long long>(options.seed));
    return kOk;
}

// ---- solve -------------------------------------------------------------------------------------

void PrintBottles(const std::vector<int>& slots) {
    std::printf("bottles (bottom to top):\n");
    for (std::size_t start = 0; start < slots.size(); start += kSlotsPerBottle) {
        std::string line;
        // The min keeps the last group inside the list when the slot count is not a multiple of
        // four.
        const std::size_t end = std::min(slots.size(), start + kSlotsPerBottle);
        // A bottle's slots are stored top first, so they are walked backwards to print from the
        // bottom: 0, 0, 2, 1 prints as "1 2 . .". The test compares before it decrements, which
        // lets the unsigned index stop at start, even when start is 0.
        for (std::size_t i = end; i-- > start;)
            line += slots[i] > 0 ? fmt::format(" {0}", slots[i]) : std::string(" .");
        // The number printed is the bottle's index from 0, the same numbering the moves below use.
        std::printf("%3zu:%s\n", start / kSlotsPerBottle, line.c_str());
    }
}

int Solve(const std::vector<std::string>& argv) {
    std::string problem;
    const auto args = ParseArguments(argv, {"--max-states"}, {}, problem);
    if (!args) return Usage(problem, kSolveHelp);
    if (args->help) {
        std::fputs(kSolveHelp, stdout);
        return kOk;
    }
    // Checked after help, so "solve --help" needs no file.
    if (args->positional.size() != 1) return Usage("solve wants exactly one level file", kSolveHelp);
    solver::Options options;
    // Without the option, maxStates keeps the value solver::Options starts with.
    if (const auto found = args->options.find("--max-states"); found != args->options.end()) {
        const auto states = ParseNumber<std::size_t>(found->second, 1, SIZE_MAX);
        if (!states)
            return Usage("--max-states wants a whole number above 0, not '" + found->second + "'",
                         kSolveHelp);
        options.maxStates = *states;
    }
    const std::string& file = args->positional[0];
    const auto level = StoredLevel::Load(file);
    if (!level) {
        std::fprintf(stderr, "decant-levels: %s: not a level file: %s\n", file.c_str(),
                     level.Error().message.c_str());
        return kProblem;
    }
    std::printf("%s: %d bottles, %d colours\n", file.c_str(), StoredLevel::BottleCount(level->slots),
                StoredLevel::ColorCount(level->slots));
    PrintBottles(level->slots);
    // The board is solved afresh; a solution or measures stored in the file are not used here.
    const solver::Result result = solver::Solve(StoredLevel::ToPuzzle(level->slots), options);
    // This verdict is a proof that no solution exists, unlike the one below, where the search
    // reached its limit and a solution may still exist. Both end with code 1, so only the text
    // tells them apart.
    if (result.verdict == solver::Verdict::Unsolvable) {
        std::printf("no solution (%zu states explored)\n", result.measures.states);
        return kProblem;
    }
    if (result.verdict == solver::Verdict::Unknown) {
        std::printf("gave up after %zu states: no solution found within --max-states\n",
                    result.measures.states);
        return kProblem;
    }
    // The moves go out one per line in the order they are to be played.
    std::printf("shortest solution, %zu moves:\n", result.solution.size());
    for (const solver::Move& move : result.solution)
        std::printf("%d -> %d\n", move.from, move.to);
    std::printf("moves: %d\nbranching: %.3f\ndead ends: %.3f\nstates: %zu\ndifficulty: %.2f\n",
                result.measures.solutionLength, result.measures.averageBranching,
                result.measures.deadEndShare, result.measures.states,
                LevelDifficulty::Score(result.measures));
    return kOk;
}

// ---- check -------------------------------------------------------------------------------------

// The problems of one file that need nothing but the file; empty when it is well formed.
std::vector<std::string> FormProblems(const StoredLevel& level) {
    // Collects every problem instead of stopping at the first, so one run of check shows all that
    // is wrong with the file's form.
    std::vector<std::string> problems;
    // Such elements were read as empty slots, so a colour that lost a quarter this way is reported
    // again further down for its count.
    for (const std::size_t slot : level.nonIntegerSlots)
        problems.push_back(fmt::format("slot {0} is not a whole number", slot));
    if (level.slots.size() % kSlotsPerBottle != 0)
        problems.push_back(fmt::format("{0} slots do not make whole bottles of 4", level.slots.size()));
    const int bottles = StoredLevel::BottleCount(level.slots);
    if (bottles < LevelSchedule::kMinBottles || bottles > LevelSchedule::kMaxBottles)
        problems.push_back(fmt::format("{0} bottles (3 to 14 allowed)", bottles));
    // Only zero means empty. Negative numbers are counted as colours on purpose of the next loop,
    // where -1 falls outside the palette and is reported.
    std::map<int, int> quarters;
    for (const int slot : level.slots)
        if (slot != 0) ++quarters[slot];
    // The map is sorted, so messages come in rising colour order. A colour outside the palette
    // gets that message alone, without a second one about its count; colour 5 with three quarters
    // is reported as not filling one bottle.
    for (const auto& [colour, count] : quarters) {
        if (colour < 1 || colour > LevelSchedule::kPaletteSize)
            problems.push_back(fmt::format("colour {0} is outside the palette (1 to 12)", colour));
        else if (count != kSlotsPerBottle)
            problems.push_back(
                fmt::format("colour {0} fills {1} quarters, not one bottle (4)", colour, count));
    }
    // A board of empty slots gives the loop above nothing to object to, so it needs a test of its
    // own.
    if (quarters.empty()) problems.push_back("no colour at all");
    return problems;
}

// Replays the stored solution; empty when it solves the board.
std::optional<std::string> ReplayProblem(const std::vector<int>& slots,
                                         const std::vector<solver::Move>& moves) {
    // A working copy that ApplyMove changes in place, so each move is judged on the position the
    // earlier ones left. Moves are numbered from 1 in the message, bottles from 0.
    solver::Puzzle puzzle = StoredLevel::ToPuzzle(slots);
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (!solver::ApplyMove(puzzle, moves[i]))
            return fmt::format("the stored solution's move {0} ({1} -> {2}) is not allowed", i + 1,
                               moves[i].from, moves[i].to);
    // Legal moves alone are not enough. An empty solution passes only when the board is solved
    // from the start.
    if (!solver::IsSolved(puzzle)) return std::string("the stored solution does not end solved");
    return std::nullopt;
}

int Check(const std::vector<std::string>& argv) {
    std::string problem;
    const auto args = ParseArguments(argv, {"--jobs"}, {"--shortest"}, problem);
    if (!args) return Usage(problem, kCheckHelp);
    if (args->help) {
        std::fputs(kCheckHelp, stdout);
        return kOk;
    }
    if (args->positional.size() != 1) return Usage("check wants exactly one folder", kCheckHelp);
    const auto jobs = JobsOption(*args, problem);
    if (!jobs) return Usage(problem, kCheckHelp);
    const fs::path dir = args->positional[0];
    // A path that is not a folder counts as a bad argument, code 2, while a folder without level
    // files is a problem with the levels, code 1.
    if (!fs::is_directory(dir)) return Usage("'" + dir.string() + "' is not a folder", kCheckHelp);
    const std::vector<fs::path> files = LevelFiles(dir);
    if (files.empty()) {
        std::printf("%s: no level files (level-*.json)\n", dir.string().c_str());
        return kProblem;
    }
    const bool shortest = args->options.contains("--shortest");

    // What one worker finds out about one file. Printing waits until all workers are done.
    struct Report {
        std::vector<std::string> problems;
        std::string canon; // empty unless well formed
    };
    // Sized before the threads start and not resized while they run. Each call writes only to the
    // element with its own index, so no lock is needed.
    std::vector<Report> reports(files.size());
    ParallelFor(static_cast<int>(files.size()), *jobs, [&](int i) {
        Report& report = reports[static_cast<std::size_t>(i)];
        const auto level = StoredLevel::Load(files[static_cast<std::size_t>(i)]);
        if (!level) {
            report.problems.push_back("not a level file: " + level.Error().message);
            return;
        }
        report.problems = FormProblems(*level);
        // The replay, the solver and the comparison of puzzles are kept for well formed boards.
        // Leaving here keeps canon empty, which also takes the file out of the search for
        // duplicates.
        if (!report.problems.empty()) return;
        // Set before the solution is checked, so a level with a bad solution is still compared
        // with the others.
        report.canon = LevelCanon::Of(level->slots);
        if (level->solution) {
            if (auto replay = ReplayProblem(level->slots, *level->solution))
                report.problems.push_back(*replay);
            // Compared with the stored solution, not with the solver's. A file that has a solution
            // but no "moves" is not faulted for it.
            if (level->moves && *level->moves != static_cast<int>(level->solution->size()))
                report.problems.push_back(fmt::format("\"moves\" says {0}, the stored solution has {1}",
                                                      *level->moves, level->solution->size()));
        }
        // A stored solution that replays to the end already proves the level solvable, so the
        // search is skipped. It runs when there is no solution, when --shortest asks for it, or
        // when the checks above found a problem, since a bad stored solution says nothing about
        // the board itself.
        if (!level->solution || shortest || !report.problems.empty()) {
            solver::Options options;
            // Only the verdict and the length of the solution are used below, not the dead-end
            // share.
            options.measureDeadEnds = false;
            const solver::Result result = solver::Solve(StoredLevel::ToPuzzle(level->slots), options);
            if (result.verdict == solver::Verdict::Unsolvable)
                report.problems.push_back("cannot be solved");
            else if (result.verdict == solver::Verdict::Unknown)
                report.problems.push_back(
                    fmt::format("the solver gave up after {0} states", result.measures.states));
            else if (shortest && level->solution && level->solution->size() != result.solution.size())
                report.problems.push_back(fmt::format("the stored solution takes {0} moves, a shortest {1}",
                                                      level->solution->size(), result.solution.size()));
        }
    });

    // From here on one thread goes through the reports in file order, so the output is the same
    // for any number of jobs.
    int problems = 0;
    // Maps a puzzle's canonical text to the index of the first file that has it.
    std::map<std::string, std::size_t> firstWithCanon;
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (const std::string& text : reports[i].problems) {
            std::printf("%s: %s\n", files[i].string().c_str(), text.c_str());
            ++problems;
        }
        // Without this, all files that were not well formed would share the empty key and be
        // reported as the same puzzle.
        if (reports[i].canon.empty()) continue;
        // emplace leaves an existing entry alone, so later copies are all matched with the first.
        // If files 3, 7 and 9 are equal, 7 and 9 are each reported against 3, which makes two
        // problems.
        const auto [first, inserted] = firstWithCanon.emplace(reports[i].canon, i);
        if (!inserted) {
            std::printf("%s: the same puzzle as %s\n", files[i].string().c_str(),
                        files[first->second].filename().string().c_str());
            ++problems;
        }
    }
    if (problems > 0) {
        std::printf("%zu files, %d problems\n", files.size(), problems);
        return kProblem;
    }
    std::printf("%zu files, no problems\n", files.size());
    return kOk;
}

// ---- stats -------------------------------------------------------------------------------------

int Stats(const std::vector<std::string>& argv) {
    std::string problem;
    const auto args = ParseArguments(argv, {"--plot", "--jobs"}, {}, problem);
    if (!args) return Usage(problem, kStatsHelp);
    if (args->help) {
        std::fputs(kStatsHelp, stdout);
        return kOk;
    }
    if (args->positional.size() != 1) return Usage("stats wants exactly one folder", kStatsHelp);
    const auto jobs = JobsOption(*args, problem);
    if (!jobs) return Usage(problem, kStatsHelp);
    const fs::path dir = args->positional[0];
    if (!fs::is_directory(dir)) return Usage("'" + dir.string() + "' is not a folder", kStatsHelp);
    const std::vector<fs::path> files = LevelFiles(dir);

    // One file's line in the table. `error` is filled only when `read` is false; `read` without
    // `solved` means that the solver found no solution or gave up.
    struct Row {
        bool read = false;
        bool solved = false;
        std::string error;
        int bottles = 0;
        int colours = 0;
        solver::Measures measures;
        double difficulty = 0;
    };
    std::vector<Row> rows(files.size());
    ParallelFor(static_cast<int>(files.size()), *jobs, [&](int i) {
        Row& row = rows[static_cast<std::size_t>(i)];
        const auto level = StoredLevel::Load(files[static_cast<std::size_t>(i)]);
        if (!level) {
            row.error = level.Error().message;
            return;
        }
        row.read = true;
        row.bottles = StoredLevel::BottleCount(level->slots);
        row.colours = StoredLevel::ColorCount(level->slots);
        // The stored measures are used only when all four are there. If one is missing the level
        // is solved again, so a row never mixes stored and fresh values.
        if (level->moves && level->branching && level->deadEnds && level->difficulty) {
            row.solved = true;
            row.measures.solutionLength = *level->moves;
            row.measures.averageBranching = *level->branching;
            row.measures.deadEndShare = *level->deadEnds;
            row.difficulty = *level->difficulty;
            return;
        }
        const solver::Result result = solver::Solve(StoredLevel::ToPuzzle(level->slots));
        // Unsolvable and Unknown both count as not solved here, and the table shows a dash for
        // either.
        row.solved = result.verdict == solver::Verdict::Solvable;
        row.measures = result.measures;
        row.difficulty = row.solved ? LevelDifficulty::Score(result.measures) : 0;
    });

    int status = kOk;
    std::printf("%-16s %7s %7s %5s %9s %9s %10s\n", "level", "bottles", "colours", "moves", "branching",
                "dead-ends", "difficulty");
    // Holds sums while the rows are read; the averages are worked out when they are printed.
    struct Band {
        int levels = 0;
        double moves = 0;
        double difficulty = 0;
    };
    // Solved levels grouped by bottle count.
    std::map<int, Band> bands;
    // The same averages by runs of kStretch levels in play order, where a rise or a stall shows.
    std::map<std::size_t, Band> stretches;
    std::vector<LevelPlot::Point> points;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Row& row = rows[i];
        const std::string name = files[i].filename().string();
        // A file that could not be read gets no row in the table; the run goes on with the rest
        // and ends with code 1.
        if (!row.read) {
            std::fprintf(stderr, "decant-levels: %s: not a level file: %s\n", files[i].string().c_str(),
                         row.error.c_str());
            status = kProblem;
            continue;
        }
        if (!row.solved) {
            std::printf("%-16s %7d %7d %5s\n", name.c_str(), row.bottles, row.colours, "-");
            status = kProblem;
            // An unsolved level is plotted at difficulty 0 but enters neither set of averages,
            // which would otherwise be pulled down.
            points.push_back({row.bottles, 0});
            continue;
        }
        std::printf("%-16s %7d %7d %5d %9.3f %9.3f %10.2f\n", name.c_str(), row.bottles, row.colours,
                    row.measures.solutionLength, row.measures.averageBranching, row.measures.deadEndShare,
                    row.difficulty);
        // Each solved level counts once in both groupings. The division rounds down, so positions
        // 0 to 49 in the sorted list fall in run 0 and position 120 in run 2. Indexing a map
        // creates a missing band with zero sums.
        for (Band* band : {&bands[row.bottles], &stretches[i / kStretch]}) {
            ++band->levels;
            band->moves += row.measures.solutionLength;
            band->difficulty += row.difficulty;
        }
        points.push_back({row.bottles, row.difficulty});
    }
    std::printf("\n%-7s %6s %9s %10s\n", "bottles", "levels", "avg moves", "avg diff.");
    // A band exists only if a solved level was added to it, so the divisor is at least 1.
    for (const auto& [bottles, band] : bands)
        std::printf("%7d %6d %9.2f %10.2f\n", bottles, band.levels, band.moves / band.levels,
                    band.difficulty / band.levels);
    std::printf("\n%-11s %6s %9s %10s\n", "levels", "solved", "avg moves", "avg diff.");
    for (const auto& [stretch, band] : stretches) {
        // Run 2 is labelled 100-149. The label shows the full span even when fewer levels were
        // solved in it; the next column gives the actual number.
        const std::string range = fmt::format("{0}-{1}", stretch * kStretch, (stretch + 1) * kStretch - 1);
        std::printf("%-11s %6d %9.2f %10.2f\n", range.c_str(), band.levels, band.moves / band.levels,
                    band.difficulty / band.levels);
    }
    if (const auto plot = args->options.find("--plot"); plot != args->options.end()) {
        engine::RemoveAbandonedTemporaryFiles(plot->second);
        // The table is already printed by now, so a plot that cannot be saved costs only the exit
        // code.
        if (!LevelPlot::Save(points, plot->second)) {
            std::fprintf(stderr, "decant-levels: cannot write the plot %s\n", plot->second.c_str());
            status = kProblem;
        }
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // Skips the program's own name.
    const std::vector<std::string> all(argv + 1, argv + argc);
    // Must come before all[0] is read.
    if (all.empty()) return Usage("no command given", kToolHelp);
    const std::string& command = all[0];
    const std::vector<std::string> rest(all.begin() + 1, all.end());
    // Only a help request in place of the command is answered here. After a command name, --help
    // is passed on and prints that command's own text.
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kToolHelp, stdout);
        return kOk;
    }
    if (command == "generate") return Generate(rest);
    if (command == "solve") return Solve(rest);
    if (command == "check") return Check(rest);
    if (command == "stats") return Stats(rest);
    // Names are matched exactly, so a shortened or capitalised command ends here with code 2.
    return Usage("unknown command '" + command + "'", kToolHelp);
}
