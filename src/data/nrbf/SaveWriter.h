#pragma once
// Writes a save's content as one MS-NRBF stream, record for record as the format's runtime lays it
// out: the stream header, the library "Decant", the DataDict record, the dictionary (Version,
// Comparer, HashSize, KeyValuePairs) with its comparer and its array of pairs, then the objects the
// values refer to in the order they were first referred to, and the end record. Object ids, hash
// sizes, list capacities, shared empty texts and null runs follow the runtime, so the bytes equal
// what it writes for the same content.
//
// Keys are written as given: the caller keeps them unique (a reader refuses a key twice). Anything
// else the reader would refuse is repaired on the way out, so a written save always reads back:
// ill-formed UTF-8 in a text becomes U+FFFD, a surrogate char becomes U+FFFD, a decimal that is
// no number becomes "0", and date-time ticks are clamped to the years 1 to 9999.

#include "data/nrbf/ByteWriter.h"
#include "data/nrbf/SaveCodec.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace decant::nrbf {

class SaveWriter {
public:
    static std::vector<std::uint8_t> Write(const SaveContent& content);

    // The dictionary's bucket count after adding `count` keys one by one to an empty dictionary.
    static std::int32_t HashSizeFor(std::size_t count);
    // A list's capacity after adding `count` items one by one to an empty list.
    static std::size_t ListCapacityFor(std::size_t count);

private:
    enum class PendingKind { SessionList, SessionItems, Session, Color, Int32s, Strings };
    struct Pending {
        PendingKind kind;
        std::int32_t id;
        const void* object; // the list, the array, or the session
    };

    explicit SaveWriter(std::vector<std::uint8_t>& buffer) : _out(buffer) {}

    void WriteContent(const SaveContent& content);
    void WriteDictionary(std::int32_t id, const SaveContent& content);
    void WritePairs(const SaveContent& content);
    void WriteValue(const DataValue& value);
    void WriteText(std::string_view text);
    void WritePending(const Pending& pending);
    void WriteSessionList(std::int32_t id, const SessionList& list);
    void WriteSessionItems(std::int32_t id, const SessionList& list);
    void WriteSession(std::int32_t id, const SessionData& session);
    void WriteColor(std::int32_t id);
    void WriteInt32s(std::int32_t id, const Int32Array& numbers);
    void WriteStrings(std::int32_t id, const StringArray& texts);
    void WriteNulls(std::size_t count);
    // Object ids as the runtime hands them out: every look-up of an object takes the next number,
    // also when the object was met before (it then keeps its first id and the number is lost),
    // unless it is the very object looked up last. Objects that are always new pass no identity.
    std::int32_t NewId();
    std::int32_t IdOf(const void* identity, bool& isNew);
    // The id of an object the stream refers to; a new one is queued to be written later.
    std::int32_t Refer(PendingKind kind, const void* object);
    std::int32_t ReferShared(PendingKind kind, const void* identity, const void* object);

    ByteWriter _out;
    std::int32_t _nextId = 1;
    const void* _previous = nullptr;
    std::int32_t _previousId = 0;
    std::vector<Pending> _queue; // written from _queueHead on
    std::size_t _queueHead = 0;
    std::unordered_map<const void*, std::int32_t> _sharedIds;
    std::int32_t _pairLayoutId = 0;
    std::int32_t _listLayoutId = 0;
    std::int32_t _sessionLayoutId = 0;
    std::int32_t _colorLayoutId = 0;
};

} // namespace decant::nrbf
