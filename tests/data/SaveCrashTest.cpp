// Crash safety of the save file: a program saving in a loop is killed with SIGKILL at random points; after
// every kill the file must read as its last or its next-to-last complete save.

#include "data/nrbf/SaveCodec.h"
#include "helpers/SaveLoopPadding.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

extern char** environ;

namespace decant {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 50; // each child starts far more slowly under the address checker
#else
constexpr int kKills = 200;
#endif
constexpr int kMostSavesBeforeKill = 3;
// A save cycle takes about a millisecond; the kill lands anywhere in the next few.
constexpr std::chrono::microseconds kLongestDelayBeforeKill{3000};

// Waits by spinning, which keeps the moment of the kill precise to microseconds.
void Spin(std::chrono::microseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < until) {
    }
}

// Reads the counters the child prints, one per line.
class CounterReader {
public:
    explicit CounterReader(int fd) : _fd(fd) {}

    // The next counter, or nothing at the end of the output.
    std::optional<std::int64_t> Next() {
        for (;;) {
            const std::size_t end = _pending.find('\n');
            if (end != std::string::npos) {
                const std::int64_t counter = std::stoll(_pending.substr(0, end));
                _pending.erase(0, end + 1);
                return counter;
            }
            char buffer[256];
            const ssize_t n = ::read(_fd, buffer, sizeof buffer);
            if (n <= 0) return std::nullopt;
            _pending.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int _fd;
    std::string _pending;
};

struct SavedState {
    std::int64_t counter = 0; // 0: nothing saved yet
    bool consistent = true;   // the padding belongs to the counter
};

// What the save file holds; a failure to read it fails the test.
std::optional<SavedState> ReadSavedState(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (bytes.empty()) return SavedState{}; // killed before the first save completed
    const auto result = nrbf::ReadSave(bytes);
    if (!result) {
        ADD_FAILURE() << "unreadable save: " << result.Error().message;
        return std::nullopt;
    }
    SavedState state;
    std::optional<std::string> padding;
    for (const auto& [key, value] : result->entries) {
        if (key == "Counter") state.counter = std::get<std::int64_t>(value);
        if (key == "Padding") padding = std::get<std::string>(value);
    }
    state.consistent = padding == test::SaveLoopPadding(state.counter);
    return state;
}

TEST(SaveCrash, AKilledSaveLoopLeavesItsLastOrNextToLastCompleteSave) {
    test::TempDir folder;
    const std::filesystem::path save = folder / test::kSaveLoopFileName;
    std::mt19937 random(20240117);
    std::uniform_int_distribution<int> savesBeforeKill(0, kMostSavesBeforeKill);
    std::uniform_int_distribution<long> delayBeforeKill(0, kLongestDelayBeforeKill.count());
    std::int64_t lastComplete = 0;
    int killedAfterAnUnreportedSave = 0;
    int killedDuringAWrite = 0;

    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE(round);
        int output[2];
        ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        const std::string folderText = folder.Path().string();
        char* const arguments[] = {const_cast<char*>(DECANT_SAVE_LOOP), const_cast<char*>(folderText.c_str()),
                                   nullptr};
        pid_t child = 0;
        const int spawned = posix_spawn(&child, DECANT_SAVE_LOOP, &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        ASSERT_EQ(spawned, 0);

        // Let it finish a random number of saves, then kill it at a random moment after that.
        CounterReader reader(output[0]);
        const int wanted = savesBeforeKill(random);
        for (int i = 0; i < wanted; ++i) {
            const auto counter = reader.Next();
            if (!counter) break;
            lastComplete = *counter;
        }
        Spin(std::chrono::microseconds(delayBeforeKill(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        while (const auto counter = reader.Next())
            lastComplete = *counter;
        ::close(output[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the loop ended by itself: " << status;

        const auto state = ReadSavedState(save);
        ASSERT_TRUE(state.has_value());
        EXPECT_TRUE(state->consistent) << "counter " << state->counter;
        // A save may have completed just before the kill without being reported.
        ASSERT_TRUE(state->counter == lastComplete || state->counter == lastComplete + 1)
            << "file holds " << state->counter << ", last reported save " << lastComplete;
        killedAfterAnUnreportedSave += state->counter == lastComplete + 1 ? 1 : 0;
        // The next child goes on from what the file holds.
        lastComplete = state->counter;

        // At most the temporary file of the write this kill interrupted is left over.
        int leftovers = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            leftovers += entry.path().filename().string().starts_with(".loop.save.tmp-") ? 1 : 0;
        EXPECT_LE(leftovers, 1);
        killedDuringAWrite += leftovers;
    }
    EXPECT_GT(lastComplete, kKills / 2);
    RecordProperty("killedAfterAnUnreportedSave", killedAfterAnUnreportedSave);
    RecordProperty("killedDuringAWrite", killedDuringAWrite);
}

} // namespace
} // namespace decant
