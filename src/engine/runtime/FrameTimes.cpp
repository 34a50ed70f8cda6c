/*
 * Reduces a run's frame times to a median and a 95th percentile, then words them as text; an empty
 * optional carries the "no frame times" case from one step to the other.
 */
#include "engine/runtime/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <vector>

namespace engine {

std::optional<FrameTimeSummary> SummariseFrameTimes(std::span<const double> frameTimesMs) {
    if (frameTimesMs.empty()) return std::nullopt;
    // Sorts a copy, since the span is a read-only view of the caller's times.
    std::vector<double> sorted(frameTimesMs.begin(), frameTimesMs.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t count = sorted.size();
    const std::size_t middle = count / 2;
    // With 4 times, middle is 2, so the median averages sorted[1] and sorted[2]; the early return
    // keeps middle - 1 from wrapping.
    const double median = count % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
    // Rank ceil(0.95 n), counted from 1; done in whole numbers so that 20 frames give rank 19 exactly.
    const std::size_t rank = (count * 95 + 99) / 100;
    // The rank stays within 1 to count: one time gives 194 / 100 = 1, ten give 1049 / 100 = 10,
    // the largest.
    return FrameTimeSummary{count, median, sorted[rank - 1]};
}

std::string DescribeFrameTimes(const std::optional<FrameTimeSummary>& summary) {
    if (!summary) {
        return "frame time median: none (wall time between frame starts needs two frames or more)\n"
               "frame time p95: none (wall time between frame starts needs two frames or more)\n";
    }
    return fmt::format("frame time median: {:.3f} ms (wall time between frame starts, {} frame times)\n"
                       "frame time p95: {:.3f} ms (wall time between frame starts, {} frame times)\n",
                       summary->medianMs, summary->count, summary->p95Ms, summary->count);
}

} // namespace engine
