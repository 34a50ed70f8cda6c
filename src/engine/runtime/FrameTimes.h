#pragma once
// The frame times of a run and their summary, for `--stats`. A frame time is the wall time between
// the starts of two consecutive frames, in milliseconds, so it holds everything the loop does in
// one turn (events, the scene's step, drawing, the swap and any pacing sleep); a run of N frames
// has N - 1 of them.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace engine {

struct FrameTimeSummary {
    std::size_t count = 0;
    // The middle frame time; with an even count, the mean of the two middle ones.
    double medianMs = 0.0;
    // Nearest rank: the smallest frame time that at least 95% of the frame times do not exceed.
    double p95Ms = 0.0;

    bool operator==(const FrameTimeSummary&) const = default;
};

// Nothing for an empty list: there is no frame time to speak of.
std::optional<FrameTimeSummary> SummariseFrameTimes(std::span<const double> frameTimesMs);

// Two lines, the median first, each ending in a newline; with no frame times both say so.
std::string DescribeFrameTimes(const std::optional<FrameTimeSummary>& summary);

} // namespace engine
