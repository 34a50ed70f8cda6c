#include "data/nrbf/SaveJson.h"

#include "data/nrbf/JsonSyntax.h"
#include "data/nrbf/SaveTypes.h"

#include <unordered_set>
#include <utility>

namespace decant::nrbf {
namespace {

using Type = JsonNode::Type;
using Entry = std::pair<std::string, DataValue>;

engine::Error Failure(std::string message) {
    return engine::Error{std::move(message)};
}

// A list or array pointer that holds no object: the JSON form calls it null.
bool IsMissingObject(const DataValue& value) {
    if (const auto* list = std::get_if<std::shared_ptr<SessionList>>(&value)) return *list == nullptr;
    if (const auto* numbers = std::get_if<std::shared_ptr<Int32Array>>(&value)) return *numbers == nullptr;
    if (const auto* texts = std::get_if<std::shared_ptr<StringArray>>(&value)) return *texts == nullptr;
    return false;
}

// `keys` collects the keys read so far (views into the tree).
engine::Result<Entry> ReadEntry(const JsonNode& entry, std::unordered_set<std::string_view>& keys) {
    if (entry.type != Type::Object) return Failure("an entry is not an object");
    const JsonNode* key = entry.Member("key");
    const JsonNode* type = entry.Member("type");
    const JsonNode* value = entry.Member("value");
    if (key == nullptr || key->type != Type::String) return Failure("an entry has no text \"key\"");
    const std::string& name = key->text;
    if (type == nullptr || type->type != Type::String)
        return Failure("the entry \"" + name + "\" has no text \"type\"");
    if (value == nullptr) return Failure("the entry \"" + name + "\" has no \"value\"");
    if (!keys.insert(name).second) return Failure("the key \"" + name + "\" appears twice");
    const SaveType* saveType = FindSaveType(type->text);
    if (saveType == nullptr)
        return Failure("the entry \"" + name + "\": the type \"" + type->text +
                       "\" is not one a save can hold");
    auto read = saveType->read(*value, entry);
    if (!read) return Failure("the entry \"" + name + "\": " + read.Error().message);
    return Entry{name, std::move(*read)};
}

engine::Result<SaveContent> ReadContent(const JsonNode& root) {
    if (root.type != Type::Object) return Failure("the JSON is not an object");
    SaveContent content;
    if (const JsonNode* dict = root.Member("dict"); dict != nullptr && dict->type == Type::Null) {
        content.dictIsNull = true;
        return content;
    }
    const JsonNode* entries = root.Member("entries");
    if (entries == nullptr || entries->type != Type::Array)
        return Failure("\"entries\" is missing or not an array");
    std::unordered_set<std::string_view> keys;
    content.entries.reserve(entries->items.size());
    for (const JsonNode& entry : entries->items) {
        auto read = ReadEntry(entry, keys);
        if (!read) return read.Error();
        content.entries.push_back(std::move(*read));
    }
    return content;
}

} // namespace

std::string SaveJsonTypeName(const DataValue& value) {
    return std::string(IsMissingObject(value) ? SaveTypeOf<Null>().name : SaveTypeOf(value).name);
}

std::string DumpSaveJson(const SaveContent& content) {
    std::string out = "{\n  \"root\": \"DataDict\",\n";
    if (content.dictIsNull) {
        out += "  \"count\": 0,\n  \"dict\": null,\n  \"entries\": []\n}\n";
        return out;
    }
    out += "  \"count\": ";
    out += std::to_string(content.entries.size());
    out += ",\n  \"entries\": [";
    bool first = true;
    for (const auto& [key, value] : content.entries) {
        out += first ? "\n" : ",\n";
        first = false;
        out += "    {\"key\": ";
        AppendJsonString(out, key);
        out += ", \"type\": ";
        AppendJsonString(out, SaveJsonTypeName(value));
        out += ", \"value\": ";
        SaveTypeOf(value).print(out, value);
        out += '}';
    }
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

engine::Result<SaveContent> ParseSaveJson(std::string_view text) {
    const auto tree = ParseJsonTree(text);
    if (!tree) return tree.Error();
    return ReadContent(*tree);
}

} // namespace decant::nrbf
