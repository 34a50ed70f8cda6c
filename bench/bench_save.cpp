// Reading and writing the save, beside the reference runtime doing the same steps on the same
// files, in-process and warm on both sides. Three steps, each a row per file:
//   json   JSON text -> content -> JSON text (the reference: its own JSON facade)
//   codec  save bytes -> content -> save bytes (the reference: the runtime's BinaryFormatter)
//   whole  JSON text -> content -> bytes -> content -> JSON text
// The files are the shared realistic save and a long-played save of 10,000 sessions made here.
// Every step must give back its input exactly, on both sides, before it is timed.
//
// With Mono, mcs and the shared oracle here, the rows run in rounds (--reference_rounds=N, 5 by
// default, 0 for our rows alone): in each round every row is timed by the reference first
// (bench/reference/SaveTiming.cs, built against the oracle into a temporary folder, in a process
// of its own: --reference_seconds=S of warm-up, 1 by default, then as long again timed), then by
// us. A row's x_reference counter is how many times faster ours is than the reference's figure
// just before it; reference_ms is that figure. The summary at the end gives each row's median
// ratio and its range over the rounds. Without them the rows run once, alone.

#include "data/nrbf/SaveCodec.h"
#include "data/nrbf/SaveJson.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <regex.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using decant::nrbf::ReadSave;
using decant::nrbf::SaveContent;
using decant::nrbf::WriteSave;
using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path kShared = std::filesystem::path(DECANT_SHARED_DIR) / "nrbf";
const std::filesystem::path kTimingSource =
    std::filesystem::path(DECANT_SOURCE_DIR) / "bench" / "reference" / "SaveTiming.cs";

std::optional<std::string> ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One save in both of its forms.
struct SaveFile {
    std::string name;
    std::string json;
    Bytes bytes;
};

// The realistic fixture as the reference wrote it; nothing without the shared folder.
std::optional<SaveFile> Realistic() {
    const auto json = ReadText(kShared / "fixtures" / "realistic_save.json");
    const auto bytes = ReadText(kShared / "fixtures" / "realistic_save.bin");
    if (!json || !bytes) return std::nullopt;
    return SaveFile{"realistic", *json, Bytes(bytes->begin(), bytes->end())};
}

// A long-played save: the realistic keys and 10,000 sessions of mixed kinds.
SaveFile TenThousandSessions() {
    SaveContent content;
    std::mt19937_64 random(10000);
    auto sessions = std::make_shared<decant::SessionList>();
    std::int64_t start = 638400000000000000;
    for (int i = 0; i < 10000; ++i) {
        start += static_cast<std::int64_t>(random() % 1000000000000);
        sessions->emplace_back(decant::SessionData{{start, static_cast<decant::DateTimeKind>(i % 3)},
                                                   {static_cast<std::int64_t>(random() % 400000000000)}});
    }
    content.entries = {{"LevelIndex", std::int32_t{4137}},
                       {"SoundOn", true},
                       {"UserPlayedSeconds", std::uint64_t{9876543}},
                       {"Sessions", sessions},
                       {"LastTime", std::string("12/23/2026 04:12:55")},
                       {"MasterVolume", 0.8f},
                       {"TubeColor", decant::SerializedColor{}}};
    return SaveFile{"ten_thousand_sessions", decant::nrbf::DumpSaveJson(content), WriteSave(content)};
}

const std::vector<SaveFile>& Files() {
    static const std::vector<SaveFile> files = [] {
        std::vector<SaveFile> all;
        if (auto realistic = Realistic()) all.push_back(std::move(*realistic));
        all.push_back(TenThousandSessions());
        return all;
    }();
    return files;
}

// The three round trips; each gives back what it was given when all is well, and nothing when a
// read refused its input.
std::optional<std::string> JsonTrip(const std::string& json) {
    const auto content = decant::nrbf::ParseSaveJson(json);
    if (!content) return std::nullopt;
    return decant::nrbf::DumpSaveJson(*content);
}
std::optional<Bytes> CodecTrip(const Bytes& bytes) {
    const auto content = ReadSave(bytes);
    if (!content) return std::nullopt;
    return WriteSave(*content);
}
std::optional<std::string> WholeTrip(const std::string& json) {
    const auto content = decant::nrbf::ParseSaveJson(json);
    if (!content) return std::nullopt;
    const auto back = ReadSave(WriteSave(*content));
    if (!back) return std::nullopt;
    return decant::nrbf::DumpSaveJson(*back);
}

enum class Step { Json, Codec, Whole };

const char* StepName(Step step) {
    switch (step) {
    case Step::Json:
        return "json";
    case Step::Codec:
        return "codec";
    case Step::Whole:
        return "whole";
    }
    return "";
}

// One row: a step on a file, and the reference's figure for it from this round, when there is one.
struct Row {
    std::string name;
    const SaveFile* file;
    Step step;
    std::optional<double> referenceMs;
};

bool GivesBack(const Row& row) {
    switch (row.step) {
    case Step::Json:
        return JsonTrip(row.file->json) == row.file->json;
    case Step::Codec:
        return CodecTrip(row.file->bytes) == row.file->bytes;
    case Step::Whole:
        return WholeTrip(row.file->json) == row.file->json;
    }
    return false;
}

void RunRow(benchmark::State& state, const Row& row) {
    if (!GivesBack(row)) {
        state.SkipWithError("the round trip did not give back its input");
        return;
    }
    for (auto _ : state) {
        if (row.step == Step::Codec) {
            std::optional<Bytes> back = CodecTrip(row.file->bytes);
            benchmark::DoNotOptimize(back);
        } else {
            std::optional<std::string> back =
                row.step == Step::Json ? JsonTrip(row.file->json) : WholeTrip(row.file->json);
            benchmark::DoNotOptimize(back);
        }
    }
    state.counters["bytes"] = static_cast<double>(row.file->bytes.size());
    if (!row.referenceMs) return;
    // Seconds per iteration times iterations over our real time: the reference's time over ours.
    state.counters["x_reference"] =
        benchmark::Counter(*row.referenceMs / 1e3, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["reference_ms"] = *row.referenceMs;
}

std::vector<Row>& Rows() {
    static std::vector<Row> rows = [] {
        std::vector<Row> all;
        for (const SaveFile& file : Files())
            for (const Step step : {Step::Json, Step::Codec, Step::Whole})
                all.push_back(Row{"BM_" + file.name + "_" + StepName(step), &file, step, std::nullopt});
        return all;
    }();
    return rows;
}

void RegisterRows() {
    for (Row& row : Rows()) {
        const benchmark::TimeUnit unit =
            row.file->bytes.size() > 100000 ? benchmark::kMillisecond : benchmark::kMicrosecond;
        benchmark::RegisterBenchmark(row.name.c_str(),
                                     [&row](benchmark::State& state) { RunRow(state, row); })
            ->Unit(unit)
            ->UseRealTime()
            ->MinWarmUpTime(0.1);
    }
}

// Prints the machine's context once, however many times the rows are run.
class RoundReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that a saved report reads plainly.
    RoundReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

    bool ReportContext(const Context& context) override {
        if (_contextShown) return true;
        _contextShown = true;
        return ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown = runs;
        for (Run& run : shown) {
            const auto ratio = run.counters.find("x_reference");
            if (ratio == run.counters.end()) continue;
            // The rate was only the way to divide by our time: the finished figure is a plain ratio.
            ratio->second.flags = benchmark::Counter::kDefaults;
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                ratios[run.run_name.function_name].push_back(ratio->second.value);
        }
        ConsoleReporter::ReportRuns(shown);
    }

    std::map<std::string, std::vector<double>> ratios;

private:
    bool _contextShown = false;
};

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What a shell command printed on both streams, and whether it succeeded.
struct Outcome {
    bool ok = false;
    std::string output;
};

Outcome Run(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return {false, "cannot start a shell"};
    Outcome outcome;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        outcome.output += buffer;
    outcome.ok = pclose(pipe) == 0;
    return outcome;
}

// The reference's timing program and the files it reads, in a folder of their own.
class Reference {
public:
    // Why the comparison cannot run here, or nothing when it can.
    static std::optional<std::string> Missing() {
        if (!std::filesystem::exists(kShared / "oracle" / "build.sh"))
            return "the shared oracle is not in " + (kShared / "oracle").string();
        if (!Run("command -v mono").ok) return std::string("mono is not installed (Debian: mono-runtime)");
        if (!Run("command -v mcs").ok) return std::string("mcs is not installed (Debian: mono-mcs)");
        return std::nullopt;
    }

    Reference()
        : _dir(std::filesystem::temp_directory_path() / ("decant-bench-save-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(_dir);
    }
    ~Reference() {
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    // Builds the oracle and our timing program against it, and writes the files; false (with the
    // builds' output printed) when a build failed.
    bool Prepare() {
        const std::filesystem::path tools = _dir / "tools";
        const Outcome oracle =
            Run("bash " + Quoted((kShared / "oracle" / "build.sh").string()) + " " + Quoted(tools.string()));
        const Outcome timing =
            oracle.ok ? Run("mcs -nologo -target:exe -r:" + Quoted((tools / "Decant.dll").string()) +
                            " -r:" + Quoted((tools / "datadict_bench.exe").string()) +
                            " -out:" + Quoted(Program()) + " " + Quoted(kTimingSource.string()))
                      : Outcome{};
        if (!timing.ok) {
            std::printf("Building the reference's timing program failed:\n%s%s", oracle.output.c_str(),
                        timing.output.c_str());
            return false;
        }
        for (const SaveFile& file : Files()) {
            std::ofstream(Input(file, Step::Json), std::ios::binary) << file.json;
            std::ofstream(Input(file, Step::Codec), std::ios::binary)
                .write(reinterpret_cast<const char*>(file.bytes.data()),
                       static_cast<std::streamsize>(file.bytes.size()));
        }
        return true;
    }

    // The reference's milliseconds per iteration of the row's step, or nothing (said on stdout).
    std::optional<double> Milliseconds(const Row& row, double seconds) const {
        const Outcome outcome = Run("mono " + Quoted(Program()) + " " + StepName(row.step) + " " +
                                    Quoted(Input(*row.file, row.step)) + " " + std::to_string(seconds));
        const std::size_t at = outcome.output.find("per_iter_ms=");
        if (outcome.ok && at != std::string::npos)
            return std::strtod(outcome.output.c_str() + at + 12, nullptr);
        std::printf("%s: the reference could not time it: %s", row.name.c_str(), outcome.output.c_str());
        return std::nullopt;
    }

private:
    std::string Program() const { return (_dir / "tools" / "save_timing.exe").string(); }
    std::string Input(const SaveFile& file, Step step) const {
        return (_dir / (file.name + (step == Step::Codec ? ".bin" : ".json"))).string();
    }

    std::filesystem::path _dir;
};

// The rows --benchmark_filter picks, by Google Benchmark's own rule: a regular expression, "-" in
// front to leave out what it matches, "all" or nothing for every row. Nothing when it is no
// regular expression.
std::optional<std::vector<Row*>> PickedRows() {
    std::string filter = benchmark::GetBenchmarkFilter();
    if (filter.empty() || filter == "all") filter = ".";
    const bool negated = filter.front() == '-';
    if (negated) filter.erase(0, 1);
    // POSIX rather than std::regex: GCC 12 warns falsely inside std::regex at -O1, and the CI
    // build treats warnings as errors.
    regex_t pattern;
    if (regcomp(&pattern, filter.c_str(), REG_EXTENDED | REG_NOSUB) != 0) return std::nullopt;
    std::vector<Row*> picked;
    for (Row& row : Rows())
        if ((regexec(&pattern, row.name.c_str(), 0, nullptr, 0) == 0) != negated) picked.push_back(&row);
    regfree(&pattern);
    return picked;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

void PrintSummary(const std::map<std::string, std::vector<double>>& ratios, int rounds) {
    std::printf("\nOurs against the reference runtime, the same step on the same file, %d rounds in turn "
                "(how many times faster: median, min..max):\n",
                rounds);
    for (const Row& row : Rows()) {
        const auto found = ratios.find(row.name);
        if (found == ratios.end() || found->second.empty()) continue;
        const auto [low, high] = std::minmax_element(found->second.begin(), found->second.end());
        std::printf("  %-34s %7.1fx  (%.1fx .. %.1fx)\n", row.name.c_str(), Median(found->second), *low,
                    *high);
    }
}

void CompareInRounds(const Reference& reference, const std::vector<Row*>& rows, int rounds, double seconds) {
    RoundReporter reporter;
    for (int round = 0; round < rounds; ++round)
        for (Row* row : rows) {
            row->referenceMs = reference.Milliseconds(*row, seconds);
            // Google Benchmark names a row by its options too, after a slash.
            benchmark::RunSpecifiedBenchmarks(&reporter, "^" + row->name + "(/|$)");
        }
    PrintSummary(reporter.ratios, rounds);
}

void RunAlone() {
    RoundReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

// Takes --NAME=VALUE out of the arguments, for the flags Google Benchmark does not know.
std::optional<std::string> TakeFlag(int& argc, char** argv, std::string_view name) {
    const std::string prefix = "--" + std::string(name) + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).substr(0, prefix.size()) != prefix) continue;
        std::string value = argv[i] + prefix.size();
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        return value;
    }
    return std::nullopt;
}

// The whole text as a number, or nothing.
template <typename T> std::optional<T> ParseNumber(const std::string& text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int BadFlag(const char* flag, const std::optional<std::string>& given, const char* wanted) {
    std::fprintf(stderr, "bench_save: %s=%s is not %s\n", flag, given ? given->c_str() : "", wanted);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const auto roundsFlag = TakeFlag(argc, argv, "reference_rounds");
    const auto secondsFlag = TakeFlag(argc, argv, "reference_seconds");
    const auto rounds = roundsFlag ? ParseNumber<int>(*roundsFlag) : std::optional<int>(5);
    const auto seconds = secondsFlag ? ParseNumber<double>(*secondsFlag) : std::optional<double>(1.0);
    if (!rounds || *rounds < 0) return BadFlag("--reference_rounds", roundsFlag, "a whole number, 0 or more");
    if (!seconds || !(*seconds > 0)) return BadFlag("--reference_seconds", secondsFlag, "a number above 0");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterRows();
    const auto rows = PickedRows();
    if (!rows) {
        std::fprintf(stderr, "bench_save: --benchmark_filter is not a regular expression\n");
        return 1;
    }
    if (*rounds == 0) {
        std::printf("No comparison with the reference runtime: --reference_rounds=0.\n");
        RunAlone();
    } else if (const auto missing = Reference::Missing()) {
        std::printf("No comparison with the reference runtime: %s.\n", missing->c_str());
        RunAlone();
    } else if (Reference reference; reference.Prepare()) {
        CompareInRounds(reference, *rows, *rounds, *seconds);
    } else {
        RunAlone();
    }
    benchmark::Shutdown();
    return 0;
}
