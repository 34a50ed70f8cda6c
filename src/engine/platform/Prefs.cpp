/*
 * Keeps typed preferences in a sorted in-memory map mirrored to a JSON file with one section per
 * kind. Construction loads the file; reads then touch only the map. Setters check their input and
 * go through Store, and each real change, deletions included, reaches Changed, which marks the map
 * dirty and saves at once. The dirty flag survives a failed write so that a later save tries
 * again. A file that fails any check during loading is set aside as a whole, and if that is
 * impossible, saving stays off for this object's lifetime.
 */
#include "engine/platform/Prefs.h"

#include "engine/core/Log.h"
#include "engine/platform/FileIO.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kLogContext = "Prefs";
constexpr const char* kInts = "ints";
constexpr const char* kFloats = "floats";
constexpr const char* kStrings = "strings";
// Names for damaged copies: ".corrupt", then ".corrupt.1" up to ".corrupt.999".
constexpr int kMaxAsideNames = 1000;
// Doubles from here on round to infinity when narrowed to float (FLT_MAX plus half a step).
constexpr double kFloatOverflow = 0x1.ffffffp127;

// Lets the library judge: dump with its default strict handler throws on malformed UTF-8. Checking
// before a text enters the map matters because Serialize would silently replace bad bytes, and the
// file would then differ from memory.
bool IsValidUtf8(std::string_view text) {
    try {
        (void)Json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// The shortest decimal that reads back as exactly this float, so the file shows 0.1, not
// 0.100000001490116; falls back to the float's exact double value.
double FloatForFile(float value) {
    const std::string text = fmt::format("{}", value);
    double parsed = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec == std::errc() && static_cast<float>(parsed) == value) return parsed;
    return static_cast<double>(value);
}

// Floats are compared by bits because == calls 0.0 and -0.0 equal, and a change of sign would then
// never reach the file.
bool SameStored(const std::variant<int, float, std::string>& a,
                const std::variant<int, float, std::string>& b) {
    // The kind counts too: int 1 and float 1.0 differ, so switching kinds is a change.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

std::optional<int> IntFromJson(const Json& node) {
    if (!node.is_number_integer()) return std::nullopt; // also true for unsigned numbers
    // Unsigned is split off so that a value above the int64 range is compared as it stands instead
    // of wrapping to a negative one.
    if (node.is_number_unsigned()) {
        const auto value = node.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(value);
    }
    const auto value = node.get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> FloatFromJson(const Json& node) {
    if (!node.is_number()) return std::nullopt;
    const double value = node.get<double>();
    // The limit is tested on the double, before narrowing: 1e39 is refused, while 1e-50 passes and
    // becomes 0.
    if (!std::isfinite(value) || std::abs(value) >= kFloatOverflow) return std::nullopt;
    return static_cast<float>(value);
}

} // namespace

Prefs::Prefs(DataDirectory directory) : _directory(std::move(directory)) {
    Load();
}

std::filesystem::path Prefs::FilePath() const {
    if (_directory.Path().empty()) return {};
    return _directory.Path() / kFileName;
}

void Prefs::Load() {
    const std::filesystem::path file = FilePath();
    if (file.empty()) return;
    std::error_code error;
    // symlink_status looks at the link itself, so a link to a missing target counts as present and
    // goes on to be set aside instead of passing for empty preferences.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return;

    const std::optional<std::string> text = ReadFile(file);
    if (!text) return SetAside(file, "it cannot be read");

    Json root;
    try {
        root = Json::parse(*text);
    } catch (const nlohmann::json::exception& parseError) {
        // Without the library's "[json.exception.parse_error.101] " tag; the rest names the position.
        std::string_view message = parseError.what();
        if (const std::size_t tagEnd = message.find("] ");
            message.starts_with('[') && tagEnd != message.npos) {
            message.remove_prefix(tagEnd + 2);
        }
        return SetAside(file, message);
    }
    if (!root.is_object()) return SetAside(file, "the top level is not an object");

    // Entries gather in a local map and replace _values only after the whole file has passed, so a
    // bad entry near the end leaves no half-loaded set.
    std::map<std::string, Stored, std::less<>> values;
    for (auto section = root.begin(); section != root.end(); ++section) {
        const std::string& kind = section.key();
        if (kind != kInts && kind != kFloats && kind != kStrings) {
            return SetAside(file, fmt::format("unknown section \"{}\"", kind));
        }
        if (!section->is_object()) return SetAside(file, fmt::format("\"{}\" is not an object", kind));
        for (auto entry = section->begin(); entry != section->end(); ++entry) {
            std::optional<Stored> value;
            // A value that does not suit its section stays unset, and one such entry condemns the
            // whole file: 2.5 under ints is enough.
            if (kind == kInts) {
                if (auto i = IntFromJson(entry.value())) value = *i;
            } else if (kind == kFloats) {
                if (auto f = FloatFromJson(entry.value())) value = *f;
            } else if (entry->is_string()) {
                value = entry->get<std::string>();
            }
            if (!value) {
                return SetAside(file,
                                fmt::format("\"{}\" in \"{}\" is not a valid value", entry.key(), kind));
            }
            // The sections share one key space, so "volume" under both ints and floats is damage:
            // neither value could be preferred.
            if (!values.emplace(entry.key(), std::move(*value)).second) {
                return SetAside(file, fmt::format("\"{}\" is stored twice", entry.key()));
            }
        }
    }
    _values = std::move(values);
}

// Starts over with an empty map and tries to rename the damaged file out of the way. Success
// leaves the path free for the next save.
void Prefs::SetAside(const std::filesystem::path& file, std::string_view reason) {
    _values.clear();
    const auto asideName = [&file](int attempt) {
        std::filesystem::path aside = file;
        aside += attempt == 0 ? std::string(".corrupt") : fmt::format(".corrupt.{}", attempt);
        return aside;
    };
    const Result<std::filesystem::path> aside = MoveAsideWithoutReplacing(file, asideName, kMaxAsideNames);
    if (aside) {
        Log::Warning(kLogContext,
                     "Stored preferences \"{0}\" are damaged ({1}); kept as \"{2}\", starting from defaults",
                     file.string(), reason, aside->string());
        return;
    }
    // Writing now would destroy the only copy, so this run keeps its preferences in memory.
    _writable = false;
    Log::Error(kLogContext,
               "Stored preferences \"{0}\" are damaged ({1}) and cannot be moved aside ({2}); "
               "starting from defaults without saving",
               file.string(), reason, aside.Error().message);
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    if (const int* value = std::get_if<int>(&it->second)) return *value;
    return defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    if (const float* value = std::get_if<float>(&it->second)) return *value;
    // Integers above 2^24 may lose their last digits here: 16777217 reads as 16777216.
    if (const int* value = std::get_if<int>(&it->second)) return static_cast<float>(*value);
    return defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return std::string(defaultValue);
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    return std::string(defaultValue);
}

bool Prefs::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

void Prefs::SetInt(std::string_view key, int value) {
    Store(key, value);
}

void Prefs::SetFloat(std::string_view key, float value) {
    // Infinity and NaN have no JSON form; the library would write null, which Load refuses as
    // damage.
    if (!std::isfinite(value)) {
        Log::Warning(kLogContext, "Not storing \"{0}\": {1} is not a finite number", key, value);
        return;
    }
    Store(key, value);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    if (!IsValidUtf8(value)) {
        Log::Warning(kLogContext, "Not storing \"{0}\": the text is not UTF-8", key);
        return;
    }
    Store(key, std::string(value));
}

void Prefs::Store(std::string_view key, Stored value) {
    // Keys become JSON member names, so they need the same check as texts.
    if (!IsValidUtf8(key)) {
        Log::Warning(kLogContext, "Not storing a value under a key that is not UTF-8");
        return;
    }
    const auto it = _values.find(key);
    if (it != _values.end()) {
        // An equal value costs no disk write, so callers may set the same value repeatedly.
        if (SameStored(it->second, value)) return;
        it->second = std::move(value);
    } else {
        _values.emplace(std::string(key), std::move(value));
    }
    Changed();
}

void Prefs::DeleteKey(std::string_view key) {
    const auto it = _values.find(key);
    if (it == _values.end()) return;
    _values.erase(it);
    Changed();
}

void Prefs::DeleteAll() {
    if (_values.empty()) return;
    _values.clear();
    Changed();
}

void Prefs::Changed() {
    // Set before saving, because Save does nothing while the flag is clear.
    _dirty = true;
    Save();
}

bool Prefs::Save() {
    if (!_dirty) return true;
    if (_directory.Path().empty()) {
        _dirty = false; // kept in memory by choice
        return true;
    }
    // The flag stays set, so callers keep hearing that the file is not up to date.
    if (!_writable) return false;
    const std::optional<std::filesystem::path> file = _directory.FilePath(kFileName);
    if (!file) return false;
    if (!WriteFileAtomically(*file, Serialize())) return false;
    _dirty = false;
    return true;
}

// All three sections are written even when empty. Map order sorts the keys within each, so equal
// preferences give equal bytes whatever the order they were set in.
std::string Prefs::Serialize() const {
    Json root = {{kInts, Json::object()}, {kFloats, Json::object()}, {kStrings, Json::object()}};
    for (const auto& [key, value] : _values) {
        if (const int* i = std::get_if<int>(&value)) {
            root[kInts][key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            root[kFloats][key] = FloatForFile(*f);
        } else {
            root[kStrings][key] = std::get<std::string>(value);
        }
    }
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace engine
