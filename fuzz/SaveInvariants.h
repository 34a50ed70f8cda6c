#pragma once
// What must hold for any input of the save reader and of the JSON form's parser, besides never
// crashing. The fuzz targets abort when it does not; the regression test checks the inputs kept
// in tests/data/nrbf/regressions/ the same way. Each check gives the broken rule, or nothing.

#include "data/nrbf/SaveCodec.h"
#include "data/nrbf/SaveJson.h"

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace decant::nrbf {

// A list or array under two keys comes back from the JSON form as two, so the bytes written from
// it differ, and rightly.
inline bool SharesObjects(const SaveContent& content) {
    std::set<const void*> seen;
    for (const auto& entry : content.entries) {
        const void* object = std::visit(
            [](const auto& value) -> const void* {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::shared_ptr<SessionList>> ||
                              std::is_same_v<T, std::shared_ptr<Int32Array>> ||
                              std::is_same_v<T, std::shared_ptr<StringArray>>)
                    return value.get();
                else
                    return nullptr;
            },
            entry.second);
        if (object != nullptr && !seen.insert(object).second) return true;
    }
    return false;
}

// A stream that reads survives our writer and our JSON form unchanged.
inline std::optional<std::string> CheckReadInvariants(std::span<const std::uint8_t> bytes) {
    const auto read = ReadSave(bytes);
    if (!read)
        return read.Error().message.empty() ? std::optional<std::string>("an error says nothing")
                                            : std::nullopt;
    const std::string json = DumpSaveJson(*read);
    const std::vector<std::uint8_t> written = WriteSave(*read);
    const auto back = ReadSave(written);
    if (!back) return "a written save does not read back: " + back.Error().message;
    if (DumpSaveJson(*back) != json) return "a written save reads back to other content";
    const auto parsed = ParseSaveJson(json);
    if (!parsed) return "the printed JSON does not parse: " + parsed.Error().message;
    if (DumpSaveJson(*parsed) != json) return "the printed JSON parses to other content";
    if (!SharesObjects(*read) && WriteSave(*parsed) != written) return "the parsed JSON writes other bytes";
    return std::nullopt;
}

// What parses writes a save that reads back to the same printed form, and printing is stable.
inline std::optional<std::string> CheckJsonInvariants(std::string_view text) {
    const auto parsed = ParseSaveJson(text);
    if (!parsed)
        return parsed.Error().message.empty() ? std::optional<std::string>("an error says nothing")
                                              : std::nullopt;
    const std::string json = DumpSaveJson(*parsed);
    const auto back = ReadSave(WriteSave(*parsed));
    if (!back) return "a save written from JSON does not read back: " + back.Error().message;
    if (DumpSaveJson(*back) != json) return "a save written from JSON reads back to other content";
    const auto again = ParseSaveJson(json);
    if (!again || DumpSaveJson(*again) != json) return "printing the JSON form is not stable";
    return std::nullopt;
}

} // namespace decant::nrbf
