#include "data/nrbf/SaveJson.h"

#include "data/nrbf/JsonSyntax.h"
#include "data/nrbf/JsonValueReader.h"
#include "data/nrbf/QuickJson.h"
#include "data/nrbf/SaveTypes.h"

#include <optional>
#include <unordered_set>
#include <utility>

namespace decant::nrbf {
namespace {

using Type = JsonScalar::Type;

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

// The events of one value, kept until the entry's "type" says how to read them (a "value"
// written before its "type"; the form itself never does that).
class JsonRecording final : public JsonEvents {
public:
    void Scalar(const JsonScalar& value) override {
        _events.push_back(Event{Event::Kind::Scalar, value, std::string(value.text)});
    }
    void Open(JsonScalar::Type container) override {
        _events.push_back(Event{Event::Kind::Open, JsonContainer(container), {}});
        ++_depth;
    }
    void Key(std::string_view name) override {
        _events.push_back(Event{Event::Kind::Key, {}, std::string(name)});
    }
    void Close() override {
        _events.push_back(Event{Event::Kind::Close, {}, {}});
        --_depth;
    }

    bool Done() const { return !_events.empty() && _depth == 0; }

    void Replay(JsonEvents& events) const {
        for (const Event& event : _events) {
            switch (event.kind) {
            case Event::Kind::Scalar: {
                JsonScalar value = event.scalar;
                value.text = event.text;
                events.Scalar(value);
                break;
            }
            case Event::Kind::Open:
                events.Open(event.scalar.type);
                break;
            case Event::Kind::Key:
                events.Key(event.text);
                break;
            case Event::Kind::Close:
                events.Close();
                break;
            }
        }
    }

private:
    struct Event {
        enum class Kind : std::uint8_t { Scalar, Open, Key, Close };
        Kind kind;
        JsonScalar scalar;
        std::string text;
    };
    std::vector<Event> _events;
    std::size_t _depth = 0;
};

// Reads the form into a SaveContent as the parser goes: the root object, its first "dict" and
// first "entries", and each entry's first "key", "type", "value" and "bits" (other members, and
// the containers under them, are only counted through). The checks and their order are the ones
// the form has always had: the whole text must be JSON first, then the root, then each entry in
// turn.
class ContentReader final : public JsonEvents {
public:
    void Scalar(const JsonScalar& value) override {
        if (_skipped > 0) return;
        if (Forwarding()) return Forward([&](JsonEvents& to) { to.Scalar(value); });
        switch (_depth) {
        case 1:
            if (_rootNext == RootMember::Dict && value.type == Type::Null) _dictIsNull = true;
            return;
        case 2:
            if (!_failure) _failure = Failure("an entry is not an object");
            return;
        case 3:
            return EntryMember(value);
        default:
            return; // a root that is no object
        }
    }

    void Open(JsonScalar::Type container) override {
        if (_skipped > 0) {
            ++_skipped;
            return;
        }
        if (Forwarding()) return Forward([&](JsonEvents& to) { to.Open(container); });
        const bool object = container == Type::Object;
        if (_depth == 0 && object) return Enter(_rootIsObject);
        if (_depth == 1 && _rootNext == RootMember::Entries && !object && !_dictIsNull)
            return Enter(_entriesIsArray);
        if (_depth == 2 && object && !_failure) {
            _entry = EntryState{};
            ++_depth;
            return;
        }
        if (_depth == 2 && !_failure) _failure = Failure("an entry is not an object");
        if (_depth == 3) return EntryMember(JsonContainer(container));
        ++_skipped;
    }

    void Key(std::string_view name) override {
        if (_skipped > 0) return;
        if (Forwarding()) return Forward([&](JsonEvents& to) { to.Key(name); });
        if (_depth == 1) _rootNext = RootMemberNamed(name);
        if (_depth == 3) _entry.next = EntryMemberNamed(name);
    }

    void Close() override {
        if (_skipped > 0) {
            --_skipped;
            return;
        }
        if (Forwarding()) return Forward([](JsonEvents& to) { to.Close(); });
        if (_depth == 3) FinishEntry();
        --_depth;
    }

    engine::Result<SaveContent> Finish() {
        if (!_rootIsObject) return Failure("the JSON is not an object");
        if (_dictIsNull) {
            SaveContent content;
            content.dictIsNull = true;
            return content;
        }
        if (!_entriesIsArray) return Failure("\"entries\" is missing or not an array");
        if (_failure) return *_failure;
        return std::move(_content);
    }

private:
    enum class RootMember : std::uint8_t { Ignored, Dict, Entries };
    enum class EntryPart : std::uint8_t { Ignored, Key, TypeName, Value, Bits };
    struct EntryState {
        EntryPart next = EntryPart::Ignored;
        bool seenKey = false, seenType = false, seenValue = false, seenBits = false;
        std::optional<std::string> key;  // when it is a text
        std::optional<std::string> type; // when it is a text
        std::optional<JsonValueReader> reader;
        std::optional<JsonRecording> recording;
        JsonScalar bits;
        std::string bitsText;
    };

    bool Forwarding() const { return _forwarding; }

    // Gives an event to the value being read or recorded, and stops once that value is whole.
    template <typename Give> void Forward(Give give) {
        if (_entry.recording) {
            give(*_entry.recording);
            _forwarding = !_entry.recording->Done();
        } else {
            give(*_entry.reader);
            _forwarding = !_entry.reader->Done();
        }
    }

    void Enter(bool& opened) {
        opened = true;
        ++_depth;
    }

    RootMember RootMemberNamed(std::string_view name) {
        if (name == "dict" && !_seenDict) {
            _seenDict = true;
            return RootMember::Dict;
        }
        if (name == "entries" && !_seenEntries) {
            _seenEntries = true;
            return RootMember::Entries;
        }
        return RootMember::Ignored;
    }

    EntryPart EntryMemberNamed(std::string_view name) {
        const auto first = [](bool& seen) {
            const bool was = seen;
            seen = true;
            return !was;
        };
        if (name == "key" && first(_entry.seenKey)) return EntryPart::Key;
        if (name == "type" && first(_entry.seenType)) return EntryPart::TypeName;
        if (name == "value" && first(_entry.seenValue)) return EntryPart::Value;
        if (name == "bits" && first(_entry.seenBits)) return EntryPart::Bits;
        return EntryPart::Ignored;
    }

    // The value of one member of an entry: a scalar, or a container (then `value` says which).
    void EntryMember(const JsonScalar& value) {
        const bool container = value.type == Type::Object || value.type == Type::Array;
        switch (_entry.next) {
        case EntryPart::Key:
            if (value.type == Type::String) _entry.key.emplace(value.text);
            break;
        case EntryPart::TypeName:
            if (value.type == Type::String) _entry.type.emplace(value.text);
            break;
        case EntryPart::Bits:
            _entry.bitsText = value.text;
            _entry.bits = value;
            _entry.bits.text = _entry.bitsText;
            break;
        case EntryPart::Value:
            return StartValue(value);
        case EntryPart::Ignored:
            break;
        }
        if (container) ++_skipped;
    }

    // The "value" is read as it comes when the "type" before it names a kind, recorded when no
    // "type" has come yet, and passed over when the entry is wrong whatever it holds.
    void StartValue(const JsonScalar& value) {
        const SaveType* type = _entry.type ? FindSaveType(*_entry.type) : nullptr;
        if (type != nullptr)
            _entry.reader.emplace(*type);
        else if (!_entry.seenType)
            _entry.recording.emplace();
        _forwarding = _entry.reader || _entry.recording;
        if (_forwarding) {
            if (value.type == Type::Object || value.type == Type::Array)
                Forward([&](JsonEvents& to) { to.Open(value.type); });
            else
                Forward([&](JsonEvents& to) { to.Scalar(value); });
            return;
        }
        if (value.type == Type::Object || value.type == Type::Array) ++_skipped;
    }

    void FinishEntry() {
        auto read = ReadEntry();
        if (!read) {
            _failure = read.Error();
            return;
        }
        _content.entries.push_back(std::move(*read));
    }

    engine::Result<std::pair<std::string, DataValue>> ReadEntry() {
        EntryState& entry = _entry;
        if (!entry.key) return Failure("an entry has no text \"key\"");
        const std::string& name = *entry.key;
        if (!entry.type) return Failure("the entry \"" + name + "\" has no text \"type\"");
        if (!entry.seenValue) return Failure("the entry \"" + name + "\" has no \"value\"");
        if (!_keys.insert(name).second) return Failure("the key \"" + name + "\" appears twice");
        const SaveType* type = FindSaveType(*entry.type);
        if (type == nullptr)
            return Failure("the entry \"" + name + "\": the type \"" + *entry.type +
                           "\" is not one a save can hold");
        if (entry.recording) {
            entry.reader.emplace(*type);
            entry.recording->Replay(*entry.reader);
        }
        auto read = entry.reader->Finish(entry.seenBits ? &entry.bits : nullptr);
        if (!read) return Failure("the entry \"" + name + "\": " + read.Error().message);
        return std::pair<std::string, DataValue>{name, std::move(*read)};
    }

    std::size_t _depth = 0;   // the root, entries and entry levels entered
    std::size_t _skipped = 0; // containers open inside what is passed over
    bool _rootIsObject = false;
    RootMember _rootNext = RootMember::Ignored;
    bool _seenDict = false, _seenEntries = false;
    bool _dictIsNull = false;
    bool _entriesIsArray = false;
    EntryState _entry;
    bool _forwarding = false; // the events are the entry's "value"
    std::unordered_set<std::string> _keys;
    std::optional<engine::Error> _failure; // the first entry that is wrong
    SaveContent _content;
};

// About the printed size of an entry, so that a long save's text grows once instead of by
// doubling (a session's line is about 170 bytes).
std::size_t PrintedSizeHint(const std::pair<std::string, DataValue>& entry) {
    std::size_t size = 96 + entry.first.size();
    if (const auto* list = std::get_if<std::shared_ptr<SessionList>>(&entry.second); list && *list)
        size += 176 * (*list)->size();
    if (const auto* numbers = std::get_if<std::shared_ptr<Int32Array>>(&entry.second); numbers && *numbers)
        size += 13 * (*numbers)->size();
    if (const auto* texts = std::get_if<std::shared_ptr<StringArray>>(&entry.second); texts && *texts)
        for (const auto& text : **texts)
            size += 4 + (text ? text->size() : 0);
    if (const auto* text = std::get_if<std::string>(&entry.second)) size += text->size();
    return size;
}

} // namespace

std::string SaveJsonTypeName(const DataValue& value) {
    return std::string(IsMissingObject(value) ? SaveTypeOf<Null>().name : SaveTypeOf(value).name);
}

std::string DumpSaveJson(const SaveContent& content) {
    std::size_t sizeHint = 128;
    for (const auto& entry : content.entries)
        sizeHint += PrintedSizeHint(entry);
    std::string out;
    out.reserve(sizeHint);
    out += "{\n  \"root\": \"DataDict\",\n";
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

// The quick reader takes the form as it is printed; whatever it declines, the general parser
// reads again from the start, so what is taken and every message are the general parser's.
engine::Result<SaveContent> ParseSaveJson(std::string_view text) {
    if (ContentReader quick; ReadQuickJson(text, quick)) return quick.Finish();
    ContentReader reader;
    const auto read = ReadJson(text, reader);
    if (!read) return read.Error();
    return reader.Finish();
}

} // namespace decant::nrbf
