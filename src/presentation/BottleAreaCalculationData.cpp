/*
 * Turns the text of a tilt table into rows of heights and answers lookups on them by blending
 * twice, first inside a row by fill fraction and then between two rows by angle. Parsing runs in
 * one pass: Parser cuts the text into lines, LineReader cuts a line into words, and the first bad
 * line ends the run with its number in the error. ParseTable keeps just the table, while Load also
 * keeps the lines about how it was made and fills an asset only when its name was not yet
 * registered. Lookups only read the asset, so its fields must be set before anyone asks for a
 * height.
 */
#include "presentation/BottleAreaCalculationData.h"

#include "engine/core/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/FileIO.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>

namespace decant {
namespace {

constexpr std::string_view kContext = "BottleAreaCalculationData";

float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

// The table together with the lines that say how it was made.
struct ParsedFile {
    AreaTable table;
    std::string source;
    bool reverseUpDown = false;
    float deltaAngle = 0;
    float deltaPercent = 0;
};

// Holds only a view, so the text it was built on must outlive both the reader and the words it
// hands out.
class LineReader {
public:
    explicit LineReader(std::string_view line) : _rest(line) {}

    // The next blank-separated word, or empty at the end of the line.
    std::string_view Word() {
        const auto begin = _rest.find_first_not_of(" \t");
        if (begin == std::string_view::npos) {
            _rest = {};
            return {};
        }
        _rest.remove_prefix(begin);
        // With no blank after the word, find_first_of gives npos, and the min turns that into the
        // length of what is left.
        const auto end = std::min(_rest.find_first_of(" \t"), _rest.size());
        const std::string_view word = _rest.substr(0, end);
        _rest.remove_prefix(end);
        return word;
    }

    // The rest of the line without its surrounding blanks.
    std::string_view Rest() {
        const auto begin = _rest.find_first_not_of(" \t");
        if (begin == std::string_view::npos) return {};
        const auto end = _rest.find_last_not_of(" \t");
        // Blanks inside the text survive: from "  a b.txt " this gives "a b.txt".
        return _rest.substr(begin, end - begin + 1);
    }

private:
    std::string_view _rest;
};

// The whole word must be a number: "12x" stops early and is refused, and so is a value too large
// for a float.
std::optional<float> ToFloat(std::string_view word) {
    float value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars accepts "inf" and "nan" as numbers, so the finite check is needed to keep them
    // out of the table.
    if (error != std::errc{} || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

class Parser {
public:
    // Good for one run per Parser: the seen flags and the collected file are never reset, and the
    // result is moved out at the end.
    engine::Result<ParsedFile> Run(std::string_view text) {
        std::size_t lineNumber = 0;
        // The lineNumber test lets an empty text through once as a blank line; it then ends with
        // the missing 'angles' error.
        while (!text.empty() || lineNumber == 0) {
            ++lineNumber;
            const auto newline = text.find('\n');
            std::string_view line = text.substr(0, newline);
            text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
            // The comment goes first, taking a trailing carriage return with it; the next step
            // strips the return from lines without a comment, so files with Windows line ends
            // parse too.
            if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            _line = lineNumber;
            if (!ReadLine(line)) return engine::Error{fmt::format("line {0}: {1}", _line, _error)};
        }
        if (!_sawAngles) return engine::Error{"no 'angles' line"};
        // _file is a member, so without the move the whole table would be copied into the result.
        return std::move(_file);
    }

private:
    // Returns false so that a caller can record the message and give up in one statement; Run adds
    // the line number.
    bool Fail(std::string message) {
        _error = std::move(message);
        return false;
    }

    // Reads to the end of the line, so a surplus word is an error rather than being ignored. The
    // words are checked before the count.
    bool Numbers(LineReader& reader, std::string_view keyword, std::size_t atLeast, std::size_t atMost,
                 std::vector<float>& out) {
        for (std::string_view word = reader.Word(); !word.empty(); word = reader.Word()) {
            const auto value = ToFloat(word);
            if (!value) return Fail(fmt::format("'{0}' is not a finite number", word));
            out.push_back(*value);
        }
        if (out.size() < atLeast || out.size() > atMost) {
            if (atLeast == atMost) return Fail(fmt::format("'{0}' takes {1} number(s)", keyword, atLeast));
            return Fail(fmt::format("'{0}' takes at least {1} numbers", keyword, atLeast));
        }
        return true;
    }

    // The flag lives in the Parser, so a repeat is caught however far apart the two lines are.
    bool Once(bool& seen, std::string_view keyword) {
        if (seen) return Fail(fmt::format("a second '{0}' line", keyword));
        seen = true;
        return true;
    }

    bool ReadLine(std::string_view line) {
        LineReader reader(line);
        const std::string_view keyword = reader.Word();
        // Blank lines and lines holding only a comment end up here and still count in the line
        // numbers.
        if (keyword.empty()) return true;
        std::vector<float> values;
        if (keyword == "angles") {
            if (!Once(_sawAngles, keyword) || !Numbers(reader, keyword, 2, 2, values)) return false;
            _file.table.startRotateAngle = values[0];
            _file.table.deltaRotateAngle = values[1];
            return true;
        }
        if (keyword == "row") {
            if (!_sawAngles) return Fail("'row' before the 'angles' line");
            if (!Numbers(reader, keyword, 2, SIZE_MAX, values)) return false;
            // The first two numbers place the entries and the others are the heights: "row 0 0.5 0
            // 0.4 1" holds 0, 0.4 and 1 at fills 0, 0.5 and 1. Two numbers alone make an empty
            // row, which is accepted.
            ResultData row{values[0], values[1], {}};
            row.data.reserve(values.size() - 2);
            for (std::size_t i = 2; i < values.size(); ++i)
                row.data.push_back({values[i]});
            // A row carries no angle of its own; its position in the file sets it. After "angles
            // -90 10" the third row stands for -70 degrees.
            _file.table.data.push_back(std::move(row));
            return true;
        }
        if (keyword == "source") {
            if (!Once(_sawSource, keyword)) return false;
            _file.source = std::string(reader.Rest());
            return true;
        }
        if (keyword == "reverseUpDown") {
            if (!Once(_sawReverse, keyword) || !Numbers(reader, keyword, 1, 1, values)) return false;
            if (values[0] != 0 && values[0] != 1) return Fail("'reverseUpDown' is 0 or 1");
            _file.reverseUpDown = values[0] == 1;
            return true;
        }
        if (keyword == "deltaAngle") {
            if (!Once(_sawDeltaAngle, keyword) || !Numbers(reader, keyword, 1, 1, values)) return false;
            _file.deltaAngle = values[0];
            return true;
        }
        if (keyword == "deltaPercent") {
            if (!Once(_sawDeltaPercent, keyword) || !Numbers(reader, keyword, 1, 1, values)) return false;
            _file.deltaPercent = values[0];
            return true;
        }
        return Fail(fmt::format("unknown keyword '{0}'", keyword));
    }

    ParsedFile _file;
    std::size_t _line = 0;
    std::string _error;
    bool _sawAngles = false;
    bool _sawSource = false;
    bool _sawReverse = false;
    bool _sawDeltaAngle = false;
    bool _sawDeltaPercent = false;
};

} // namespace

// The angle picks two rows, each row gives its own height for the same fill, and the two are
// blended. With rows 10 degrees apart from 0, angle 15 lies halfway between rows 1 and 2, so
// heights 0.4 and 0.6 give 0.5.
float BottleAreaCalculationData::GetHeightPercent(float percentInData, float rotatedAngle) const {
    const auto rows = GetNodeData(rotatedAngle, data.data, data.startRotateAngle, data.deltaRotateAngle);
    if (!rows.found) {
        engine::Log::Warning(this, "Cannot Find Any Data For: PercentInData:{0}; RotateAngle:{1}",
                             percentInData, rotatedAngle);
        return percentInData;
    }
    const float a = GetPercentInTexture(percentInData, *rows.low);
    const float b = GetPercentInTexture(percentInData, *rows.high);
    return a + Clamp01(rows.t) * (b - a);
}

float BottleAreaCalculationData::GetPercentInTexture(float percentInData, const ResultData& row) const {
    const auto entries = GetNodeData(percentInData, row.data, row.startPercentInData, row.deltaPercentInData);
    if (!entries.found) return percentInData;
    const float low = entries.low->percentInTexture;
    const float high = entries.high->percentInTexture;
    return low + Clamp01(entries.t) * (high - low);
}

engine::Result<AreaTable> BottleAreaCalculationData::ParseTable(std::string_view text) {
    auto file = Parser().Run(text);
    if (!file) return file.Error();
    return std::move(file->table);
}

BottleAreaCalculationData* BottleAreaCalculationData::Load(engine::AssetRegistry& registry,
                                                           const std::filesystem::path& path) {
    const auto text = engine::ReadFile(path);
    if (!text) {
        engine::Log::Error(kContext, "Cannot read the tilt table {0}", path.string());
        return nullptr;
    }
    // Parsing finishes before the registry is touched, so a malformed file registers nothing.
    auto file = Parser().Run(*text);
    if (!file) {
        engine::Log::Error(kContext, "{0}: {1}", path.string(), file.Error().message);
        return nullptr;
    }
    const std::string name = path.stem().string();
    // A second load of the same name is reported by the registry and leaves the first table as it was.
    const bool loadedBefore = registry.Find(name) != nullptr;
    // The lookup has to come before this call, because afterwards the name would be found on a
    // first load as well.
    auto* asset = registry.Create<BottleAreaCalculationData>(name);
    if (asset == nullptr || loadedBefore) return asset;
    asset->data = std::move(file->table);
    asset->bottleMap = std::move(file->source);
    asset->reverseUpDown = file->reverseUpDown;
    asset->deltaAngle = file->deltaAngle;
    asset->deltaPercent = file->deltaPercent;
    return asset;
}

} // namespace decant
