#pragma once
// Reads a save's content out of a parsed object graph: the root must be a DataDict record (under
// any library, with or without a namespace) whose `_dict` member is the runtime's dictionary from
// strings to objects; each value must be of a kind the save format covers. Only the fixed shape of
// a save is followed (record, dictionary, pairs, values, a list's items), so the walk is shallow
// and ends whatever references the graph holds.
//
// Errors as the format's reference reader reports them: a graph that the runtime could not turn
// into a DataDict (a missing member, a null or repeated key, a list holding other things than
// sessions) is Unreadable; a root of another type is RootNotDataDict; a value of any other class
// or array (the runtime keeps even classes it cannot load as placeholders) is UnsupportedValue,
// reported only when nothing is Unreadable.

#include "data/nrbf/ObjectTable.h"
#include "data/nrbf/SaveCodec.h"
#include "engine/core/Result.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace decant::nrbf {

class SaveDecoder {
public:
    static engine::Result<SaveContent> Decode(const ObjectTable& table);

private:
    explicit SaveDecoder(const ObjectTable& table) : _table(table) {}

    engine::Result<SaveContent> Run();
    bool ReadDictionary(const Object& dictionary, SaveContent& content);
    // False when the graph is unreadable (the error is set); an unsupported value is noted and
    // read as null so the walk goes on.
    bool ReadValue(const Slot& slot, const std::string& key, DataValue& value);
    bool ReadClassValue(const Object& object, std::uint32_t index, const std::string& key, DataValue& value);
    bool ReadArrayValue(const Object& object, std::uint32_t index, const std::string& key, DataValue& value);
    bool ReadSessionList(const Object& list, std::uint32_t index, const std::string& key, DataValue& value);
    bool ReadSession(const Object& session, SessionData& data);

    bool Unreadable(std::string message);
    void Unsupported(std::string message);

    const ObjectTable& _table;
    std::optional<engine::Error> _error;
    std::optional<std::string> _unsupported;
    // Objects met twice (a list under two keys) give one shared value, as in the runtime.
    std::unordered_map<std::uint32_t, DataValue> _shared;
    // Where a session's members sit in the layout met last (all sessions share one).
    std::uint32_t _sessionLayout = 0xFFFFFFFFu;
    bool _sessionLayoutFits = false;
    std::uint32_t _timeMember = 0;
    std::uint32_t _lengthMember = 0;
};

} // namespace decant::nrbf
