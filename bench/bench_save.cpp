// Writing and reading the save file: the realistic fixture and a save with 10,000 sessions, the
// codec alone (content -> bytes -> content) and the whole round trip the reference tool times
// (JSON -> content -> bytes -> content -> JSON). When Mono and the shared folder are here, the
// reference tool's round trip of the same files is timed too and the ratios are printed.

#include "data/nrbf/SaveCodec.h"
#include "data/nrbf/SaveJson.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using decant::nrbf::ReadSave;
using decant::nrbf::SaveContent;
using decant::nrbf::WriteSave;

const std::filesystem::path kFixtures = std::filesystem::path(DECANT_SHARED_DIR) / "nrbf" / "fixtures";

std::optional<std::string> ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The realistic fixture's JSON form; nothing without the shared folder.
const std::optional<std::string>& RealisticJson() {
    static const std::optional<std::string> json = ReadText(kFixtures / "realistic_save.json");
    return json;
}

// A long-played save: the realistic keys and 10,000 sessions of mixed kinds.
const std::string& TenThousandSessionsJson() {
    static const std::string json = [] {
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
        return decant::nrbf::DumpSaveJson(content);
    }();
    return json;
}

SaveContent Parse(const std::string& json) {
    return *decant::nrbf::ParseSaveJson(json);
}

void CodecRoundTrip(benchmark::State& state, const std::string* json) {
    if (json == nullptr) {
        state.SkipWithError("the shared fixtures are not here");
        return;
    }
    const SaveContent content = Parse(*json);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> written = WriteSave(content);
        auto read = ReadSave(written);
        benchmark::DoNotOptimize(read);
        bytes = written.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void JsonRoundTrip(benchmark::State& state, const std::string* json) {
    if (json == nullptr) {
        state.SkipWithError("the shared fixtures are not here");
        return;
    }
    for (auto _ : state) {
        const std::vector<std::uint8_t> written = WriteSave(Parse(*json));
        std::string back = decant::nrbf::DumpSaveJson(*ReadSave(written));
        benchmark::DoNotOptimize(back);
    }
}

void BM_Realistic_WriteRead(benchmark::State& state) {
    CodecRoundTrip(state, RealisticJson() ? &*RealisticJson() : nullptr);
}
void BM_Realistic_JsonRoundTrip(benchmark::State& state) {
    JsonRoundTrip(state, RealisticJson() ? &*RealisticJson() : nullptr);
}
void BM_TenThousandSessions_WriteRead(benchmark::State& state) {
    CodecRoundTrip(state, &TenThousandSessionsJson());
}
void BM_TenThousandSessions_JsonRoundTrip(benchmark::State& state) {
    JsonRoundTrip(state, &TenThousandSessionsJson());
}
BENCHMARK(BM_Realistic_WriteRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Realistic_JsonRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenThousandSessions_WriteRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenThousandSessions_JsonRoundTrip)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration, in milliseconds, for the comparison.
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                milliseconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
    }
    std::map<std::string, double> milliseconds;
};

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::optional<std::string> Output(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        out += buffer;
    return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

// The reference tool's milliseconds per round trip of `json`, from its own report.
std::optional<double> ReferenceMilliseconds(const std::filesystem::path& tools,
                                            const std::filesystem::path& json, int iterations) {
    const auto report = Output("mono " + Quoted((tools / "datadict_bench.exe").string()) + " " +
                               Quoted(json.string()) + " " + std::to_string(iterations) + " 2>&1");
    if (!report) return std::nullopt;
    const std::size_t at = report->find("per_iter_ms=");
    if (at == std::string::npos) return std::nullopt;
    std::printf("  reference: %s", report->c_str());
    return std::strtod(report->c_str() + at + 12, nullptr);
}

void CompareWithTheReference(const std::map<std::string, double>& ours) {
    const std::filesystem::path script =
        std::filesystem::path(DECANT_SHARED_DIR) / "nrbf" / "oracle" / "build.sh";
    if (!std::filesystem::exists(script) || !Output("command -v mono && command -v mcs")) {
        std::printf("\nNo comparison: Mono or the shared reference tools are not here.\n");
        return;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("decant-bench-save-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::printf("\nThe reference tool's round trip (JSON -> objects -> bytes -> objects -> JSON):\n");
    if (Output("bash " + Quoted(script.string()) + " " + Quoted((dir / "tools").string()) + " 2>&1")) {
        struct File {
            const char* name;
            const char* ours;
            const std::string* json;
            int iterations;
        };
        const File files[] = {
            {"realistic_save", "BM_Realistic", RealisticJson() ? &*RealisticJson() : nullptr, 400},
            {"ten_thousand_sessions", "BM_TenThousandSessions", &TenThousandSessionsJson(), 40},
        };
        for (const File& file : files) {
            if (file.json == nullptr) continue;
            const std::filesystem::path path = dir / (std::string(file.name) + ".json");
            std::ofstream(path, std::ios::binary) << *file.json;
            const auto reference = ReferenceMilliseconds(dir / "tools", path, file.iterations);
            const auto codec = ours.find(std::string(file.ours) + "_WriteRead");
            const auto whole = ours.find(std::string(file.ours) + "_JsonRoundTrip");
            if (!reference || codec == ours.end() || whole == ours.end()) continue;
            std::printf("  %s: reference %.3f ms; ours %.4f ms write+read (%.0fx faster), %.4f ms with JSON "
                        "(%.0fx faster)\n",
                        file.name, *reference, codec->second, *reference / codec->second, whole->second,
                        *reference / whole->second);
        }
    } else {
        std::printf("  building the reference tools failed\n");
    }
    std::filesystem::remove_all(dir);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    CompareWithTheReference(reporter.milliseconds);
    return 0;
}
