/*
 * Turns a SaveContent into the binary stream of .NET's BinaryFormatter. WriteContent emits the
 * header, the library, the root object and its dictionary with all pairs, then works through a
 * queue of the lists, arrays, sessions and colours that were only referenced so far. Object
 * numbers come from one counter at the moment an object is first referred to, so the order of the
 * calls decides the bytes. The first object of a class carries its layout, and later ones name
 * that object's id instead. The queue holds plain pointers into the content, which must stay alive
 * and unchanged until writing ends.
 */
#include "data/nrbf/SaveWriter.h"

#include "data/nrbf/DecimalText.h"
#include "data/nrbf/NrbfTypes.h"
#include "data/nrbf/SaveTypes.h"
#include "data/nrbf/Utf8.h"

#include <array>
#include <bit>
#include <limits>
#include <string>

namespace decant::nrbf {
namespace {

constexpr std::string_view kLibrary = "Decant, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// Has to equal the second number the counter gives out. WriteContent takes the root's id first and
// the library's directly after it; another id drawn in between would leave each class record
// pointing at the wrong library.
constexpr std::int32_t kLibraryId = 2;
// Used twice, as the declared type of the root's member and as the class name of the dictionary's
// own record; the two must stay the same text.
constexpr std::string_view kDictionaryType =
    "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089],[System.Object, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
constexpr std::string_view kComparerType =
    "System.Collections.Generic.GenericEqualityComparer`1[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
// The name of one pair. The dictionary's member type is this name with [] appended, while the
// array record gives it bare as its element type.
constexpr std::string_view kPairType =
    "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089],[System.Object, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
constexpr std::string_view kListType =
    "System.Collections.Generic.List`1[[SessionData, Decant, Version=0.0.0.0, "
    "Culture=neutral, PublicKeyToken=null]]";

// The runtime's table of bucket counts: primes, each a little over 1.2 times the one before.
constexpr std::array<std::int32_t, 72> kPrimes = {
    3,      7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
    131,    163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
    1327,   1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,  14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
    108631, 130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369,
};
constexpr std::int64_t kMaxPrimeArrayLength = 0x7FEFFFFD;
constexpr std::int32_t kHashPrime = 101;

// Trial division by odd numbers up to the square root. GetPrime calls it for odd candidates beyond
// the table, and the 64-bit type keeps divisor * divisor from overflowing for them.
bool IsPrime(std::int64_t candidate) {
    if ((candidate & 1) == 0) return candidate == 2;
    for (std::int64_t divisor = 3; divisor * divisor <= candidate; divisor += 2)
        if (candidate % divisor == 0) return false;
    return true;
}

// The smallest listed prime that is not below the minimum: 6 gives 7, and 14 gives 17. The table
// has to stay in ascending order for the first hit to be the smallest.
std::int64_t GetPrime(std::int64_t minimum) {
    for (const std::int32_t prime : kPrimes)
        if (prime >= minimum) return prime;
    // Past the table the search tries odd numbers only, starting at the minimum or one above it.
    // Primes that are one more than a multiple of 101 are passed over, as the runtime does, so the
    // size written agrees with the runtime's own.
    for (std::int64_t candidate = minimum | 1; candidate < std::numeric_limits<std::int32_t>::max();
         candidate += 2)
        if (IsPrime(candidate) && (candidate - 1) % kHashPrime != 0) return candidate;
    return minimum;
}

// A text the reader accepts: ill-formed sequences become U+FFFD.
std::string RepairedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(text.substr(i), codePoint);
        if (length == 0) {
            // One replacement per undecodable byte, then decoding starts again at the next byte:
            // the bytes 61 FF 62 become a, U+FFFD, b. Moving on by one byte also guarantees that
            // the loop ends.
            AppendUtf8(out, 0xFFFD);
            ++i;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}

// The runtime's single empty text and single empty items array, shared by every use.
constexpr char kEmptyText = 0;
// Its address is what counts, as a key in _sharedIds; its value is not read. It must be a separate
// object from kEmptyText, or the two would share one id.
constexpr char kEmptyItems = 0;

// Packs the kind into the top two bits above 62 bits of ticks. Clamping comes first because
// negative or oversized ticks would spill into the kind: kind 1 with 0 ticks gives
// 0x4000000000000000, and so do -5 ticks.
std::uint64_t DateTimeBits(const DateTime& time) {
    const std::int64_t ticks = time.ticks < 0                   ? 0
                               : time.ticks > kMaxDateTimeTicks ? kMaxDateTimeTicks
                                                                : time.ticks;
    return static_cast<std::uint64_t>(ticks) | (static_cast<std::uint64_t>(time.kind) << 62);
}

} // namespace

// Replays the growth of a dictionary filled one entry at a time, instead of taking the nearest
// prime. For 8 entries the size goes from 3 to 7 (from 6) and to 17 (from 14), whereas the first
// prime from 8 upwards would be 11.
std::int32_t SaveWriter::HashSizeFor(std::size_t count) {
    if (count == 0) return 0;
    std::int64_t size = kPrimes[0];
    while (static_cast<std::int64_t>(count) > size) {
        const std::int64_t doubled = 2 * size;
        // The doubling is done in 64 bits so it cannot overflow, and a step that would go past the
        // largest array length stops at that length.
        size = doubled > kMaxPrimeArrayLength && kMaxPrimeArrayLength > size ? kMaxPrimeArrayLength
                                                                             : GetPrime(doubled);
    }
    return static_cast<std::int32_t>(size);
}

// Follows a list that starts at 4 slots and doubles when full: 5 items give 8 slots. An empty list
// has no slots, which is what lets all empty lists share one items array.
std::size_t SaveWriter::ListCapacityFor(std::size_t count) {
    if (count == 0) return 0;
    std::size_t capacity = 4;
    while (capacity < count)
        capacity *= 2;
    return capacity;
}

std::vector<std::uint8_t> SaveWriter::Write(const SaveContent& content) {
    // The fixed records take about 1,400 bytes, a pair with a short key and value about 30, and a
    // session about 30 with its reference.
    std::size_t estimate = 2048;
    for (const auto& [key, value] : content.entries) {
        estimate += 48 + key.size();
        if (const auto* text = std::get_if<std::string>(&value))
            estimate += text->size();
        else if (const auto* list = std::get_if<std::shared_ptr<SessionList>>(&value); list && *list)
            estimate += 32 * (*list)->size();
    }
    std::vector<std::uint8_t> buffer;
    // The estimate affects speed alone. Int32 and string arrays are not counted, so a content with
    // long ones makes the buffer grow further while writing.
    buffer.reserve(estimate);
    // A writer serves one stream, since its counter, layout ids, shared ids and queue all belong
    // to the stream being written.
    SaveWriter writer(buffer);
    writer.WriteContent(content);
    return buffer;
}

// For objects that cannot be met again by identity. Clearing _previous matters for the numbering:
// it ends the shortcut in IdOf. WritePairs draws its pair numbers straight from the counter, so a
// pair does not end it.
std::int32_t SaveWriter::NewId() {
    _previous = nullptr;
    return _nextId++;
}

// Gives the same id for the same address. With the counter at 10, an empty text gets 10, and an
// immediate repeat returns 10 without touching the counter. If another text takes 11 in between,
// the next empty text still returns 10 but uses up 12.
std::int32_t SaveWriter::IdOf(const void* identity, bool& isNew) {
    if (identity == _previous) {
        isNew = false;
        return _previousId;
    }
    // The number is taken before the lookup and is not given back when the identity is already
    // known. Drawing it only for new objects would shift every later id.
    const std::int32_t candidate = _nextId++;
    const auto [found, inserted] = _sharedIds.emplace(identity, candidate);
    isNew = inserted;
    _previous = identity;
    _previousId = found->second;
    return found->second;
}

void SaveWriter::WriteContent(const SaveContent& content) {
    const std::int32_t rootId = NewId();
    _out.U8(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    _out.I32(rootId);
    // No header object, then format version 1.0.
    _out.I32(-1);
    _out.I32(1);
    _out.I32(0);

    _out.U8(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    _out.I32(NewId()); // kLibraryId
    _out.Text(kLibrary);

    _out.U8(static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes));
    _out.I32(rootId);
    _out.Text("DataDict");
    _out.I32(1);
    _out.Text("_dict");
    _out.U8(static_cast<std::uint8_t>(BinaryType::SystemClass));
    _out.Text(kDictionaryType);
    _out.I32(kLibraryId);
    // A null dictionary takes no id and writes nothing of the entries, even if there are some.
    if (content.dictIsNull) {
        _out.U8(static_cast<std::uint8_t>(RecordType::ObjectNull));
    } else {
        const std::int32_t dictionaryId = NewId();
        _out.U8(static_cast<std::uint8_t>(RecordType::MemberReference));
        _out.I32(dictionaryId);
        // The dictionary is written at once and does not go through the queue, so its record and
        // pairs stand before every queued object.
        WriteDictionary(dictionaryId, content);
    }
    while (_queueHead < _queue.size()) {
        // The entry is copied because WritePending can append to _queue and move its storage. The
        // size is read afresh on each round for the same reason: a list queues its items, and the
        // items queue their sessions. Taking from the front keeps the bodies in the order of their
        // first reference.
        const Pending pending = _queue[_queueHead++];
        WritePending(pending);
    }
    _out.U8(static_cast<std::uint8_t>(RecordType::MessageEnd));
}

void SaveWriter::WriteDictionary(std::int32_t id, const SaveContent& content) {
    const bool empty = content.entries.empty();
    _out.U8(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes));
    _out.I32(id);
    _out.Text(kDictionaryType);
    // An empty dictionary leaves out the KeyValuePairs member altogether. The member count, the
    // names, the type codes, the type details and the values must all follow this choice, or a
    // reader loses its place.
    _out.I32(empty ? 3 : 4);
    _out.Text("Version");
    _out.Text("Comparer");
    _out.Text("HashSize");
    if (!empty) _out.Text("KeyValuePairs");
    _out.U8(static_cast<std::uint8_t>(BinaryType::Primitive));
    _out.U8(static_cast<std::uint8_t>(BinaryType::SystemClass));
    _out.U8(static_cast<std::uint8_t>(BinaryType::Primitive));
    if (!empty) _out.U8(static_cast<std::uint8_t>(BinaryType::SystemClass));
    // One detail per member in the order of the type codes: a primitive gives its code, a class
    // its name.
    _out.U8(static_cast<std::uint8_t>(PrimitiveType::Int32));
    _out.Text(kComparerType);
    _out.U8(static_cast<std::uint8_t>(PrimitiveType::Int32));
    if (!empty) _out.Text(std::string(kPairType) + "[]");

    // Version counts insertions; a dictionary filled once has one per entry.
    _out.I32(static_cast<std::int32_t>(content.entries.size()));
    // The ids are drawn in member order, the comparer's before the pairs', and the two records
    // follow in that order below.
    const std::int32_t comparerId = NewId();
    _out.U8(static_cast<std::uint8_t>(RecordType::MemberReference));
    _out.I32(comparerId);
    _out.I32(HashSizeFor(content.entries.size()));
    std::int32_t pairsId = 0;
    if (!empty) {
        pairsId = NewId();
        _out.U8(static_cast<std::uint8_t>(RecordType::MemberReference));
        _out.I32(pairsId);
    }

    _out.U8(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes));
    _out.I32(comparerId);
    _out.Text(kComparerType);
    // The comparer has no members, so its record ends with this count.
    _out.I32(0);

    if (empty) return;
    _out.U8(static_cast<std::uint8_t>(RecordType::BinaryArray));
    _out.I32(pairsId);
    _out.U8(static_cast<std::uint8_t>(BinaryArrayType::Single));
    // The rank, then the length of that one dimension.
    _out.I32(1);
    _out.I32(static_cast<std::int32_t>(content.entries.size()));
    _out.U8(static_cast<std::uint8_t>(BinaryType::SystemClass));
    _out.Text(kPairType);
    WritePairs(content);
}

void SaveWriter::WritePairs(const SaveContent& content) {
    for (const auto& [key, value] : content.entries) {
        // A pair is a value type written in place: it takes a number but no identity, and its id
        // is negative.
        const std::int32_t pairId = -(_nextId++);
        // Zero means that no layout has been written yet, which works because no pair gets the id
        // 0. Later pairs repeat the first one's negative id: after root 1, library 2, dictionary
        // 3, comparer 4 and array 5, the first pair is -6, and its key takes 7.
        if (_pairLayoutId == 0) {
            _pairLayoutId = pairId;
            _out.U8(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes));
            _out.I32(pairId);
            _out.Text(kPairType);
            _out.I32(2);
            _out.Text("key");
            _out.Text("value");
            _out.U8(static_cast<std::uint8_t>(BinaryType::String));
            // The runtime types the value member after the first pair's value when that is a
            // date-time (and as any object otherwise); the value itself is written the same way.
            if (std::holds_alternative<DateTime>(value)) {
                _out.U8(static_cast<std::uint8_t>(BinaryType::SystemClass));
                _out.Text(SaveTypeOf<DateTime>().name);
            } else {
                _out.U8(static_cast<std::uint8_t>(BinaryType::Object));
            }
        } else {
            _out.U8(static_cast<std::uint8_t>(RecordType::ClassWithId));
            _out.I32(pairId);
            _out.I32(_pairLayoutId);
        }
        // The key goes before the value to match the member names, and also because both may draw
        // ids.
        WriteText(key);
        WriteValue(value);
    }
}

void SaveWriter::WriteText(std::string_view text) {
    // Texts are objects of their own, all different, except the one empty text.
    bool isNew = true;
    // Equal non-empty texts are not merged: a text used twice is written twice under two ids. The
    // empty text is written in full the first time and referenced from then on.
    const std::int32_t id = text.empty() ? IdOf(&kEmptyText, isNew) : NewId();
    if (!isNew) {
        _out.U8(static_cast<std::uint8_t>(RecordType::MemberReference));
        _out.I32(id);
        return;
    }
    _out.U8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
    _out.I32(id);
    if (IsValidUtf8(text))
        _out.Text(text);
    else
        _out.Text(RepairedUtf8(text));
}

void SaveWriter::WriteValue(const DataValue& value) {
    // The pair declares its value as an object, so a primitive has to bring its own type code. The
    // other kinds start with a record of their own below; the table's primitive column and the
    // branches must therefore agree on which kinds are which.
    if (const PrimitiveType primitive = SaveTypeOf(value).primitive; primitive != PrimitiveType::None) {
        _out.U8(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
        _out.U8(static_cast<std::uint8_t>(primitive));
    }
    const auto reference = [&](std::int32_t id) {
        _out.U8(static_cast<std::uint8_t>(RecordType::MemberReference));
        _out.I32(id);
    };
    const auto null = [&] { _out.U8(static_cast<std::uint8_t>(RecordType::ObjectNull)); };
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Null>) {
                null();
            } else if constexpr (std::is_same_v<T, bool>) {
                _out.U8(v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                _out.U8(v);
            } else if constexpr (std::is_same_v<T, std::int8_t>) {
                _out.U8(static_cast<std::uint8_t>(v));
            } else if constexpr (std::is_same_v<T, std::int16_t>) {
                // Low byte first: -2 is 0xFFFE and goes out as FE FF. The cast to unsigned keeps
                // the bit pattern and makes the shift free of the sign.
                _out.U8(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v)));
                _out.U8(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
            } else if constexpr (std::is_same_v<T, std::uint16_t>) {
                _out.U8(static_cast<std::uint8_t>(v));
                _out.U8(static_cast<std::uint8_t>(v >> 8));
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                _out.I32(v);
            } else if constexpr (std::is_same_v<T, std::uint32_t>) {
                // The cast changes the type, not the bits: 4294967295 goes out as four FF bytes.
                _out.I32(static_cast<std::int32_t>(v));
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                _out.I64(v);
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                _out.U64(v);
            } else if constexpr (std::is_same_v<T, float>) {
                // The raw bits are written, so negative zero and the exact NaN survive.
                _out.I32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v)));
            } else if constexpr (std::is_same_v<T, double>) {
                _out.U64(std::bit_cast<std::uint64_t>(v));
            } else if constexpr (std::is_same_v<T, Char16>) {
                // A char is written as its bare UTF-8 bytes. Half of a surrogate pair has no such
                // form and becomes U+FFFD here, although the JSON form keeps it as an escape.
                std::string utf8;
                const bool surrogate = v.value >= 0xD800 && v.value <= 0xDFFF;
                AppendUtf8(utf8, surrogate ? 0xFFFD : v.value);
                _out.Bytes(utf8);
            } else if constexpr (std::is_same_v<T, Decimal>) {
                // The stream's style is tried first, then the JSON form's; a text that neither
                // accepts is written as 0, so the record always has a value.
                auto text = CanonicalDecimal(v.text, DecimalStyle::Stream);
                if (!text) text = CanonicalDecimal(v.text, DecimalStyle::Json);
                _out.Text(text.value_or("0"));
            } else if constexpr (std::is_same_v<T, std::string>) {
                WriteText(v);
            } else if constexpr (std::is_same_v<T, DateTime>) {
                _out.U64(DateTimeBits(v));
            } else if constexpr (std::is_same_v<T, TimeSpan>) {
                _out.I64(v.ticks);
            } else if constexpr (std::is_same_v<T, SerializedColor>) {
                // Each colour counts as an object of its own and gets a fresh id, with no object
                // to point at because the record has no data.
                reference(Refer(PendingKind::Color, nullptr));
            } else if constexpr (std::is_same_v<T, std::shared_ptr<SessionList>>) {
                // The pointer is the identity: two entries that hold the same list get the same
                // id, and its body is written once. Equal lists behind different pointers stay
                // separate objects.
                if (v)
                    reference(ReferShared(PendingKind::SessionList, v.get(), v.get()));
                else
                    null();
            } else if constexpr (std::is_same_v<T, std::shared_ptr<Int32Array>>) {
                if (v)
                    reference(ReferShared(PendingKind::Int32s, v.get(), v.get()));
                else
                    null();
            } else if constexpr (std::is_same_v<T, std::shared_ptr<StringArray>>) {
                if (v)
                    reference(ReferShared(PendingKind::Strings, v.get(), v.get()));
                else
                    null();
            } else {
                // Depends on T, so it fails only when a DataValue alternative reaches this branch,
                // which stops the build until that kind is given one.
                static_assert(sizeof(T) == 0, "every value kind is written");
            }
        },
        value);
}

// Fixes the id now and leaves the body for the queue, so the object's record comes after whatever
// is being written at the moment.
std::int32_t SaveWriter::Refer(PendingKind kind, const void* object) {
    const std::int32_t id = NewId();
    _queue.push_back(Pending{kind, id, object});
    return id;
}

// The identity decides whether the object was met before, while the object is what gets written.
// They differ for the items of empty lists: all use the address of kEmptyItems, and the first
// empty list is the one queued.
std::int32_t SaveWriter::ReferShared(PendingKind kind, const void* identity, const void* object) {
    bool isNew = false;
    const std::int32_t id = IdOf(identity, isNew);
    if (isNew) _queue.push_back(Pending{kind, id, object});
    return id;
}

// The kind is the only record of what the untyped pointer refers to, so each cast must match the
// type queued under that kind. A colour's pointer is null and is not touched.
void SaveWriter::WritePending(const Pending& pending) {
    switch (pending.kind) {
    case PendingKind::SessionList:
        WriteSessionList(pending.id, *static_cast<const SessionList*>(pending.object));
        break;
    case PendingKind::SessionItems:
        WriteSessionItems(pending.id, *static_cast<const SessionList*>(pending.object));
        break;
    case PendingKind::Session:
        WriteSession(pending.id, *static_cast<const SessionData*>(pending.object));
        break;
    case PendingKind::Color:
        WriteColor(pending.id);
        break;
    case PendingKind::Int32s:
        WriteInt32s(pending.id, *static_cast<const Int32Array*>(pending.object));
        break;
    case PendingKind::Strings:
        WriteStrings(pending.id, *static_cast<const StringArray*>(pending.object));
        break;
    }
}

void SaveWriter::WriteSessionList(std::int32_t id, const SessionList& list) {
    // Ids of lists are positive, so 0 can stand for a layout not yet written.
    if (_listLayoutId == 0) {
        _listLayoutId = id;
        _out.U8(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes));
        _out.I32(id);
        _out.Text(kListType);
        _out.I32(3);
        _out.Text("_items");
        _out.Text("_size");
        _out.Text("_version");
        _out.U8(static_cast<std::uint8_t>(BinaryType::Class));
        _out.U8(static_cast<std::uint8_t>(BinaryType::Primitive));
        _out.U8(static_cast<std::uint8_t>(BinaryType::Primitive));
        _out.Text("SessionData[]");
        _out.I32(kLibraryId);
        _out.U8(static_cast<std::uint8_t>(PrimitiveType::Int32));
        _out.U8(static_cast<std::uint8_t>(PrimitiveType::Int32));
    } else {
        _out.U8(static_cast<std::uint8_t>(RecordType::ClassWithId));
        _out.I32(id);
        _out.I32(_listLayoutId);
    }
    // Every empty list shares the runtime's one empty items array.
    const std::int32_t itemsId = list.empty() ? ReferShared(PendingKind::SessionItems, &kEmptyItems, &list)
                                              : Refer(PendingKind::SessionItems, &list);
    _out.U8(static_cast<std::uint8_t>(RecordType::MemberReference));
    _out.I32(itemsId);
    const auto size = static_cast<std::int32_t>(list.size());
    // The three values follow the order of the member names: _items, _size, _version. The size is
    // the number of items in use, not the length of the items array.
    _out.I32(size);
    _out.I32(size); // _version: one change per item added
}

void SaveWriter::WriteSessionItems(std::int32_t id, const SessionList& list) {
    // The array is written at its full capacity, so unused slots appear as nulls: 5 sessions fill
    // 5 of 8 slots.
    const std::size_t capacity = ListCapacityFor(list.size());
    _out.U8(static_cast<std::uint8_t>(RecordType::BinaryArray));
    _out.I32(id);
    _out.U8(static_cast<std::uint8_t>(BinaryArrayType::Single));
    _out.I32(1);
    _out.I32(static_cast<std::int32_t>(capacity));
    _out.U8(static_cast<std::uint8_t>(BinaryType::Class));
    _out.Text("SessionData");
    _out.I32(kLibraryId);
    std::size_t nulls = 0;
    for (const auto& session : list) {
        if (!session) {
            ++nulls;
            continue;
        }
        WriteNulls(nulls);
        nulls = 0;
        _out.U8(static_cast<std::uint8_t>(RecordType::MemberReference));
        // Queues a pointer to the session inside the list, so the list must not be resized before
        // the queue is done. The nulls held back are written first to keep this reference at its
        // slot.
        _out.I32(Refer(PendingKind::Session, &*session));
    }
    // Nulls at the end of the list and unused slots merge into one run: 5 items with the last one
    // null give 1 + 8 - 5 = 4. Adding the capacity before subtracting the size keeps the unsigned
    // result from passing below zero.
    WriteNulls(nulls + capacity - list.size());
}

void SaveWriter::WriteSession(std::int32_t id, const SessionData& session) {
    if (_sessionLayoutId == 0) {
        _sessionLayoutId = id;
        _out.U8(static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes));
        _out.I32(id);
        _out.Text("SessionData");
        _out.I32(2);
        _out.Text("Time");
        _out.Text("Length");
        _out.U8(static_cast<std::uint8_t>(BinaryType::Primitive));
        _out.U8(static_cast<std::uint8_t>(BinaryType::Primitive));
        _out.U8(static_cast<std::uint8_t>(PrimitiveType::DateTime));
        _out.U8(static_cast<std::uint8_t>(PrimitiveType::TimeSpan));
        // A class outside the system library ends its layout with the library's id; the system
        // class records in this writer have none.
        _out.I32(kLibraryId);
    } else {
        _out.U8(static_cast<std::uint8_t>(RecordType::ClassWithId));
        _out.I32(id);
        _out.I32(_sessionLayoutId);
    }
    // The layout has already declared both types, so the values stand bare, without the type code
    // that WriteValue puts before a primitive. Their order is that of the member names.
    _out.U64(DateTimeBits(session.Time));
    _out.I64(session.Length.ticks);
}

void SaveWriter::WriteColor(std::int32_t id) {
    if (_colorLayoutId == 0) {
        _colorLayoutId = id;
        _out.U8(static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes));
        _out.I32(id);
        _out.Text(SaveTypeOf<SerializedColor>().name);
        // With no members there are no names, types or values, so the library's id follows
        // directly.
        _out.I32(0);
        _out.I32(kLibraryId);
        return;
    }
    _out.U8(static_cast<std::uint8_t>(RecordType::ClassWithId));
    _out.I32(id);
    _out.I32(_colorLayoutId);
}

void SaveWriter::WriteInt32s(std::int32_t id, const Int32Array& numbers) {
    _out.U8(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
    _out.I32(id);
    _out.I32(static_cast<std::int32_t>(numbers.size()));
    // The element type is given once for the whole array, and the numbers follow without any
    // record of their own.
    _out.U8(static_cast<std::uint8_t>(PrimitiveType::Int32));
    for (const std::int32_t number : numbers)
        _out.I32(number);
}

void SaveWriter::WriteStrings(std::int32_t id, const StringArray& texts) {
    _out.U8(static_cast<std::uint8_t>(RecordType::ArraySingleString));
    _out.I32(id);
    _out.I32(static_cast<std::int32_t>(texts.size()));
    std::size_t nulls = 0;
    for (const auto& text : texts) {
        if (!text) {
            ++nulls;
            continue;
        }
        // Nulls are counted until a text comes, then written ahead of it: null, null, "a" gives
        // one record for two nulls and then the text. The count must go back to zero or they would
        // be written again.
        WriteNulls(nulls);
        nulls = 0;
        WriteText(*text);
    }
    // A run that reaches the end of the array has no text after it to trigger its writing.
    WriteNulls(nulls);
}

// Picks the shortest record for a run: a single null is one byte, 2 to 255 take a one-byte count,
// and longer runs such as 300 need the four-byte count. A count of zero must write nothing, since
// callers pass it whenever there is no gap.
void SaveWriter::WriteNulls(std::size_t count) {
    if (count == 0) return;
    if (count == 1) {
        _out.U8(static_cast<std::uint8_t>(RecordType::ObjectNull));
    } else if (count < 256) {
        _out.U8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
        _out.U8(static_cast<std::uint8_t>(count));
    } else {
        _out.U8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
        _out.I32(static_cast<std::int32_t>(count));
    }
}

std::vector<std::uint8_t> WriteSave(const SaveContent& content) {
    return SaveWriter::Write(content);
}

} // namespace decant::nrbf
