#pragma once
// Runs work(i) for every i in [0, count) on up to `jobs` threads (the caller's one among them), each
// i exactly once; returns when all are done. The order in which indices run is not fixed, so work
// must write only to its own slot.

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace decant {

template <typename Work> void ParallelFor(int count, int jobs, const Work& work) {
    std::atomic<int> next{0};
    const auto worker = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < std::min(jobs, count); ++t)
        threads.emplace_back(worker);
    worker();
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace decant
