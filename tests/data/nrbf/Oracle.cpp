/*
 * Locates or builds the reference tools once per process, then runs them as Mono programs. Get
 * settles the outcome on its first call and hands every caller the same tools, or the same reason
 * for their absence. Read and Write return the program's result unjudged, so the caller checks the
 * exit code.
 */
#include "Oracle.h"

#include "support/TempDir.h"

#include <cstdlib>
#include <memory>
#include <optional>

namespace decant::test {
namespace {

// Either oracle is set and why is empty, or oracle is null and why tells the reason.
struct Found {
    std::unique_ptr<Oracle> oracle;
    std::string why;
};

bool HasTools(const std::filesystem::path& dir) {
    std::error_code error;
    return std::filesystem::exists(dir / "datadict_reader.exe", error) &&
           std::filesystem::exists(dir / "datadict_writer.exe", error) &&
           std::filesystem::exists(dir / "Decant.dll", error);
}

} // namespace

const Oracle* Oracle::Get(std::string& why) {
    // A static initialiser runs once, so a failed build is remembered too and not tried again by
    // every test.
    static const Found found = [] {
        Found result;
        const std::filesystem::path script =
            std::filesystem::path(DECANT_SHARED_DIR) / "nrbf" / "oracle" / "build.sh";
        // Once the variable is set it decides alone: a folder without the tools is an error and
        // does not lead to a local build.
        if (const char* built = std::getenv("DECANT_NRBF_ORACLE")) {
            if (HasTools(built))
                result.oracle.reset(new Oracle(built));
            else
                result.why = std::string("the reference tools were not built into ") + built +
                             " (no Mono or no shared folder; see the decant_nrbf_oracle test)";
            return result;
        }
        std::error_code error;
        if (!std::filesystem::exists(script, error)) {
            result.why = "the reference tools are not here: " + script.string();
            return result;
        }
        if (!HasProgram("mono") || !HasProgram("mcs")) {
            result.why = "Mono (Debian packages mono-mcs and mono-runtime) is not installed";
            return result;
        }
        // Static because the Oracle keeps only a path, and later calls run the tools from this
        // folder.
        static TempDir dir;
        const ProgramResult build = RunProgram({"bash", script.string(), (dir / "oracle").string()});
        if (build.exitCode != 0 || !HasTools(dir / "oracle")) {
            result.why = "building the reference tools failed: " + build.err;
            return result;
        }
        result.oracle.reset(new Oracle(dir / "oracle"));
        return result;
    }();
    why = found.why;
    // The static result keeps ownership; callers must not delete the pointer.
    return found.oracle.get();
}

ProgramResult Oracle::Read(const std::filesystem::path& save) const {
    return RunProgram({"mono", Tool("datadict_reader.exe").string(), "--strict", save.string()});
}

ProgramResult Oracle::Write(const std::filesystem::path& json, const std::filesystem::path& save) const {
    return RunProgram({"mono", Tool("datadict_writer.exe").string(), json.string(), save.string()});
}

} // namespace decant::test
