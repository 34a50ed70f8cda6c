#pragma once
// A picture of a level set: difficulty (up) against level index (across), one dot per level
// coloured by its bottle count, with a faint line through the levels in order and labelled ticks.

#include <filesystem>
#include <vector>

namespace decant {

class LevelPlot {
public:
    struct Point {
        int bottles = 0;
        double difficulty = 0;
    };

    // Points in level order. Writes an RGBA PNG; false (after a log line) when it cannot.
    static bool Save(const std::vector<Point>& points, const std::filesystem::path& path);
};

} // namespace decant
