#pragma once
// Blocks the calling thread until stop is requested, and on nothing else: a stand-in for a search too
// long to wait for. Returns whether stop was requested, for a test to note that it was asked.

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace decant::test {

inline bool WaitUntilStopped(const std::stop_token& stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait(lock, stop, [] { return false; });
    return stop.stop_requested();
}

} // namespace decant::test
