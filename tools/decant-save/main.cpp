// decant-save: prints a save file in its canonical JSON form, writes a save from that form, or
// says whether a file is a readable save. Exit codes follow the format's reference tools.

#include "data/nrbf/SaveCodec.h"
#include "data/nrbf/SaveJson.h"
#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/platform/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Reading: 0 a readable save, 2 not one, 3 a stream whose root is no DataDict, 4 a value of a kind
// the JSON form does not cover. Writing: 2 bad JSON, 3 the file could not be written.
constexpr int kOk = 0;
constexpr int kUsage = 1;
constexpr int kUnreadable = 2;
constexpr int kBadJson = 2;
constexpr int kWriteFailed = 3;

constexpr const char* kUsageText =
    "Usage: decant-save dump FILE          print the save's canonical JSON form\n"
    "       decant-save write IN.json OUT  write a save from that form (replaces OUT atomically)\n"
    "       decant-save check FILE         say in one line whether FILE is a readable save\n"
    "       decant-save --help             show this text\n"
    "\n"
    "Exit codes: 0 ok, 1 usage; reading: 2 not a readable stream, 3 the root is not a DataDict,\n"
    "4 a value of a kind the JSON form does not cover; writing: 2 bad JSON, 3 cannot write OUT.\n";

int Usage(const char* problem) {
    std::fprintf(stderr, "decant-save: %s\n%s", problem, kUsageText);
    return kUsage;
}

// Keeps the reason the file reader logs, so that the tool's own message can give it.
class ReasonSink : public engine::ILogSink {
public:
    void Write(const engine::LogLine& line) override {
        if (line.level == engine::LogLevel::Error) reason = line.message;
    }

    std::string reason;
};

// The whole file, read by the game's one file reader: a folder, a device or a file far larger than
// any save is refused without reading it.
engine::Result<std::string> ReadInput(const char* path) {
    ReasonSink sink;
    engine::Log::AddSink(&sink);
    engine::Log::SetStderrEnabled(false);
    std::optional<std::string> bytes = engine::ReadFile(path);
    engine::Log::SetStderrEnabled(true);
    engine::Log::RemoveSink(&sink);
    if (bytes) return std::move(*bytes);
    // A missing file is the one failure the reader does not log.
    return engine::Error{sink.reason.empty() ? std::strerror(ENOENT) : sink.reason};
}

// The save in `path`, or why not, with the exit status as the error's code.
engine::Result<decant::nrbf::SaveContent> ReadSaveFile(const char* path) {
    const auto bytes = ReadInput(path);
    if (!bytes) return engine::Error{"cannot open it: " + bytes.Error().message, kUnreadable};
    return decant::nrbf::ReadSave(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

const char* KindText(int code) {
    switch (code) {
    case 3:
        return "a readable stream whose root is not a DataDict";
    case 4:
        return "a save with a value of a kind the JSON form does not cover";
    default:
        return "not a readable save";
    }
}

int Dump(const char* path) {
    const auto content = ReadSaveFile(path);
    if (!content) {
        const engine::Error& error = content.Error();
        std::fprintf(stderr, "decant-save: %s: %s: %s\n", path, KindText(error.code), error.message.c_str());
        return error.code;
    }
    const std::string json = decant::nrbf::DumpSaveJson(*content);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return std::fflush(stdout) == 0 ? kOk : kWriteFailed;
}

int Check(const char* path) {
    const auto content = ReadSaveFile(path);
    if (!content) {
        const engine::Error& error = content.Error();
        std::printf("%s: %s: %s\n", path, KindText(error.code), error.message.c_str());
        return error.code;
    }
    if (content->dictIsNull)
        std::printf("%s: a readable save with a null dictionary\n", path);
    else
        std::printf("%s: a readable save with %zu %s\n", path, content->entries.size(),
                    content->entries.size() == 1 ? "entry" : "entries");
    return kOk;
}

int Write(const char* input, const char* output) {
    const auto json = ReadInput(input);
    if (!json) {
        std::fprintf(stderr, "decant-save: cannot read %s: %s\n", input, json.Error().message.c_str());
        return kBadJson;
    }
    const auto parsed = decant::nrbf::ParseSaveJson(*json);
    if (!parsed) {
        std::fprintf(stderr, "decant-save: %s: %s\n", input, parsed.Error().message.c_str());
        return kBadJson;
    }
    const std::vector<std::uint8_t> bytes = decant::nrbf::WriteSave(*parsed);
    // A run killed in the middle of its write left a temporary file beside OUT. A failure is
    // logged with its reason; the old file stays as it was.
    engine::RemoveAbandonedTemporaryFiles(output);
    if (!engine::WriteFileAtomically(
            output, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        std::fprintf(stderr, "decant-save: cannot write %s\n", output);
        return kWriteFailed;
    }
    return kOk;
}

int Run(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsageText, stdout);
        return kOk;
    }
    if (args.empty()) return Usage("no command given");
    const std::string_view command = args[0];
    if (command == "dump" || command == "check") {
        if (args.size() != 2) return Usage("dump and check take one FILE");
        return command == "dump" ? Dump(argv[2]) : Check(argv[2]);
    }
    if (command == "write") {
        if (args.size() != 3) return Usage("write takes IN.json and OUT");
        return Write(argv[2], argv[3]);
    }
    return Usage(("unknown command \"" + std::string(command) + "\"").c_str());
}

} // namespace

int main(int argc, char** argv) {
    engine::Log::SetEnabled(true);
    // Nothing below throws but running out of memory; that is reported as a failure, not an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "decant-save: %s\n", error.what());
    } catch (...) {
        std::fputs("decant-save: an unknown failure\n", stderr);
    }
    return kUnreadable;
}
