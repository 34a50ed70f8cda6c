/*
 * Walks a parsed ObjectTable from its root record to the dictionary, then pair by pair, and turns
 * each value slot into a DataValue. Run finds and checks the dictionary, ReadDictionary checks the
 * pairs and keys, and ReadValue converts scalars and text itself but passes classes and arrays on
 * to the methods below it. The readers share two error slots: the first unreadable error stops the
 * walk, while the first unsupported value is only noted and looked at once the walk has ended.
 * Arrays and session lists are remembered by object index, so state belongs to one table and
 * Decode makes a new decoder for each call.
 */
#include "data/nrbf/SaveDecoder.h"

#include "data/nrbf/DecimalText.h"
#include "data/nrbf/SaveTypes.h"

#include <bit>
#include <cstring>
#include <unordered_set>

namespace decant::nrbf {
namespace {

// The three texts stop at the comma after a type name or at the opening brackets, so the assembly
// name and version that follow in the full class name do not affect the match.
constexpr std::string_view kDictionaryPrefix = "System.Collections.Generic.Dictionary`2[[System.String,";
constexpr std::string_view kObjectArgument = "],[System.Object,";
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

// The class name without its namespace, as the reader matches the game's own types; runtime
// classes keep their full name.
std::string_view SimpleName(std::string_view name) {
    // Generic names carry dots inside their arguments, so cutting a runtime name at its last dot
    // would leave a meaningless tail.
    if (name.starts_with("System.")) return name;
    // The last dot counts: "Game.Data.DataDict" gives "DataDict", and a name without a dot is
    // returned whole.
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// The element type is searched for anywhere after the prefix, so it matches with or without a
// namespace.
bool IsSessionList(std::string_view name) {
    return name.starts_with(kListPrefix) && name.find("SessionData") != std::string_view::npos;
}

// Splits the packed 64 bits of a DateTime: the low 62 are the ticks and the top two the kind. For
// example, 0x4000000000000064 gives 100 ticks and kind 1, which is Utc.
DateTime ToDateTime(std::uint64_t bits) {
    DateTime time;
    time.ticks = static_cast<std::int64_t>(bits & 0x3FFFFFFFFFFFFFFFu);
    const auto kind = static_cast<unsigned>(bits >> 62);
    // Kind 3 is a local time in the repeated hour of a clock change: still local.
    time.kind = kind == 1 ? DateTimeKind::Utc : kind == 0 ? DateTimeKind::Unspecified : DateTimeKind::Local;
    return time;
}

// Gives nothing when the member is absent, null, an object or a primitive of another type, so
// callers need one test for all of these.
std::optional<std::int32_t> Int32Member(const ObjectTable& table, const Object& object,
                                        std::string_view name) {
    const Slot* slot = table.Member(object, name);
    if (slot == nullptr || slot->kind != SlotKind::Primitive || slot->primitive != PrimitiveType::Int32)
        return std::nullopt;
    // The value lies in the low 32 bits. Going through the unsigned type of the same width keeps
    // the sign: 0xFFFFFFFF becomes -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(slot->bits));
}

std::string Quoted(const std::string& key) {
    return "\"" + key + "\"";
}

} // namespace

engine::Result<SaveContent> SaveDecoder::Decode(const ObjectTable& table) {
    SaveDecoder decoder(table);
    return decoder.Run();
}

// Keeps the first error and returns false, so a reader can report and stop in one return
// statement.
bool SaveDecoder::Unreadable(std::string message) {
    if (!_error) _error = ReadFailure(ReadErrorKind::Unreadable, std::move(message));
    return false;
}

// Keeps only the first message and returns nothing, because the caller goes on with a null in
// place of the value.
void SaveDecoder::Unsupported(std::string message) {
    if (!_unsupported) _unsupported = std::move(message);
}

engine::Result<SaveContent> SaveDecoder::Run() {
    const Object* root = _table.Find(_table.rootId);
    if (root == nullptr) return ReadFailure(ReadErrorKind::Unreadable, "the stream has no root object");
    // The kind is tested before LayoutOf is asked for a name, since strings and arrays have no
    // class layout to report.
    if (root->kind != ObjectKind::Class)
        return ReadFailure(ReadErrorKind::RootNotDataDict,
                           root->kind == ObjectKind::String ? "the root is a string, not a DataDict record"
                                                            : "the root is an array, not a DataDict record");
    const std::string_view rootName = _table.LayoutOf(*root).name;
    if (SimpleName(rootName) != "DataDict")
        return ReadFailure(ReadErrorKind::RootNotDataDict,
                           "the root is a " + std::string(rootName) + " record, not a DataDict record");

    // The plain name is tried first; the search by suffix below runs only when it is absent.
    const Slot* dict = _table.Member(*root, "_dict");
    if (dict == nullptr) {
        // A writer that kept the field private names it after its declaring class.
        const ClassLayout& layout = _table.LayoutOf(*root);
        // Member names and slots run in parallel, so the index of a name such as "DataDict+_dict"
        // is also the offset of its slot. The loop ends at the first match.
        for (std::uint32_t i = 0; i < layout.memberCount && dict == nullptr; ++i)
            if (_table.memberNames[layout.firstMember + i].ends_with("+_dict"))
                dict = &_table.slots[root->firstSlot + i];
    }
    if (dict == nullptr)
        return ReadFailure(ReadErrorKind::Unreadable, "the DataDict record has no _dict member");

    SaveContent content;
    // A null dictionary is a valid save and differs from an empty one, which leaves dictIsNull
    // false and has no entries.
    if (dict->kind == SlotKind::Null) {
        content.dictIsNull = true;
        return content;
    }
    // The pointer stays null unless the slot refers to an object, and the tests below depend on
    // their order: null first, then the kind, then the layout's name.
    const Object* dictionary = dict->kind == SlotKind::Object ? &_table.Target(*dict) : nullptr;
    if (dictionary == nullptr || dictionary->kind != ObjectKind::Class ||
        !_table.LayoutOf(*dictionary).name.starts_with(kDictionaryPrefix) ||
        _table.LayoutOf(*dictionary).name.find(kObjectArgument) == std::string_view::npos)
        return ReadFailure(ReadErrorKind::Unreadable, "_dict is not a dictionary from strings to objects");
    // Reading _error here relies on a rule: each path on which ReadDictionary returns false has
    // gone through Unreadable first.
    if (!ReadDictionary(*dictionary, content)) return *_error;
    // Tested only after the whole walk. If the first entry is unsupported and the fifth has a null
    // key, the result is the Unreadable error for the fifth.
    if (_unsupported) return ReadFailure(ReadErrorKind::UnsupportedValue, *_unsupported);
    return content;
}

bool SaveDecoder::ReadDictionary(const Object& dictionary, SaveContent& content) {
    const auto hashSize = Int32Member(_table, dictionary, "HashSize");
    // Version must be an Int32 but its value is not used, and Comparer need only be present,
    // whatever its slot holds.
    if (!hashSize || !Int32Member(_table, dictionary, "Version") ||
        _table.Member(dictionary, "Comparer") == nullptr)
        return Unreadable("the dictionary lacks its Version, Comparer or HashSize member");
    // The runtime rebuilds an empty table for size 0 and never looks at the pairs.
    if (*hashSize == 0) return true;
    const Slot* pairsSlot = _table.Member(dictionary, "KeyValuePairs");
    if (pairsSlot == nullptr || pairsSlot->kind != SlotKind::Object)
        return Unreadable("the dictionary has no key/value pairs");
    const Object& pairs = _table.Target(*pairsSlot);
    if (pairs.kind != ObjectKind::Array || !pairs.plainVector)
        return Unreadable("the dictionary's KeyValuePairs member is not an array of pairs");

    content.entries.reserve(pairs.slotCount);
    // The views borrow the text reached through the table, which stays unchanged during the walk,
    // so no key is copied just to find repeats.
    std::unordered_set<std::string_view> keys;
    keys.reserve(pairs.slotCount);
    std::uint32_t position = 0;
    for (const Slot& pairSlot : _table.SlotsOf(pairs)) {
        // Raised before the checks, so messages count pairs from 1.
        ++position;
        const Object* pair = pairSlot.kind == SlotKind::Object ? &_table.Target(pairSlot) : nullptr;
        const Slot* keySlot = pair != nullptr ? _table.Member(*pair, "key") : nullptr;
        const Slot* valueSlot = pair != nullptr ? _table.Member(*pair, "value") : nullptr;
        if (keySlot == nullptr || valueSlot == nullptr)
            return Unreadable("pair " + std::to_string(position) +
                              " of the dictionary is not a key/value pair");
        if (keySlot->kind == SlotKind::Null)
            return Unreadable("pair " + std::to_string(position) + " of the dictionary has a null key");
        if (keySlot->kind != SlotKind::Object || _table.Target(*keySlot).kind != ObjectKind::String)
            return Unreadable("pair " + std::to_string(position) +
                              " of the dictionary has a key that is no string");
        const std::string_view keyText = _table.Target(*keySlot).text;
        // The repeat is found before the value is read, so it is the error reported even if the
        // second value is damaged too.
        if (!keys.insert(keyText).second)
            return Unreadable("the dictionary holds the key \"" + std::string(keyText) + "\" twice");
        std::string key(keyText);
        DataValue value;
        if (!ReadValue(*valueSlot, key, value)) return false;
        // The key is moved only now because ReadValue needs it for its messages. Appending in pair
        // order keeps the dictionary's enumeration order.
        content.entries.emplace_back(std::move(key), std::move(value));
    }
    return true;
}

bool SaveDecoder::ReadValue(const Slot& slot, const std::string& key, DataValue& value) {
    if (slot.kind == SlotKind::Null) {
        value = Null{};
        return true;
    }
    if (slot.kind == SlotKind::Primitive) {
        const std::uint64_t bits = slot.bits;
        switch (slot.primitive) {
        case PrimitiveType::Boolean:
            // Any nonzero bits read as true.
            value = bits != 0;
            break;
        case PrimitiveType::Byte:
            value = static_cast<std::uint8_t>(bits);
            break;
        case PrimitiveType::SByte:
            // Narrowed to the unsigned type first, then reinterpreted, so 0xFF becomes -1. The
            // other signed types follow the same pattern.
            value = static_cast<std::int8_t>(static_cast<std::uint8_t>(bits));
            break;
        case PrimitiveType::Int16:
            value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
            break;
        case PrimitiveType::UInt16:
            value = static_cast<std::uint16_t>(bits);
            break;
        case PrimitiveType::Int32:
            value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
            break;
        case PrimitiveType::UInt32:
            value = static_cast<std::uint32_t>(bits);
            break;
        case PrimitiveType::Int64:
            value = static_cast<std::int64_t>(bits);
            break;
        case PrimitiveType::UInt64:
            value = bits;
            break;
        case PrimitiveType::Single:
            // The bits are the float's own pattern, not a number to convert: 0x3F800000 gives 1.0.
            value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
            break;
        case PrimitiveType::Double:
            value = std::bit_cast<double>(bits);
            break;
        case PrimitiveType::Char:
            // The wrapper keeps a character apart from a UInt16, which has the same width.
            value = Char16{static_cast<char16_t>(bits)};
            break;
        case PrimitiveType::Decimal:
            value = Decimal{CanonicalDecimal(_table.DecimalText(slot), DecimalStyle::Stream).value_or("0")};
            break;
        case PrimitiveType::TimeSpan:
            value = TimeSpan{static_cast<std::int64_t>(bits)};
            break;
        case PrimitiveType::DateTime:
            value = ToDateTime(bits);
            break;
        default:
            return Unreadable("the value of " + Quoted(key) + " has no primitive type");
        }
        return true;
    }
    // For a slot that is neither null nor primitive, the bits are an index into the table's
    // objects. That index also serves as the object's identity for sharing.
    const auto index = static_cast<std::uint32_t>(slot.bits);
    const Object& object = _table.objects[index];
    switch (object.kind) {
    case ObjectKind::String:
        value = std::string(object.text);
        return true;
    case ObjectKind::Class:
        return ReadClassValue(object, index, key, value);
    case ObjectKind::Array:
    case ObjectKind::PrimitiveArray:
        return ReadArrayValue(object, index, key, value);
    }
    return Unreadable("the value of " + Quoted(key) + " is not known");
}

bool SaveDecoder::ReadClassValue(const Object& object, std::uint32_t index, const std::string& key,
                                 DataValue& value) {
    const ClassLayout& layout = _table.LayoutOf(object);
    if (IsSessionList(layout.name)) return ReadSessionList(object, index, key, value);
    const std::string_view simple = SimpleName(layout.name);
    if (simple == SaveTypeOf<SerializedColor>().name) {
        value = SerializedColor{};
        return true;
    }
    // Returns true with a null placeholder so later entries are still checked. The placeholder
    // never reaches the caller, because Run returns the noted error instead of the content.
    Unsupported("the value of " + Quoted(key) + " is a " + std::string(layout.name) +
                ", which a save cannot hold");
    value = Null{};
    return true;
}

bool SaveDecoder::ReadArrayValue(const Object& object, std::uint32_t index, const std::string& key,
                                 DataValue& value) {
    // Copying the stored value copies its shared pointer, so both keys refer to the same array.
    // Session lists use the same map without clashing, since an index names one object.
    if (const auto found = _shared.find(index); found != _shared.end()) {
        value = found->second;
        return true;
    }
    if (object.plainVector && object.kind == ObjectKind::PrimitiveArray &&
        object.element.primitive == PrimitiveType::Int32) {
        auto numbers = std::make_shared<Int32Array>(object.elementCount);
        // An empty array stays a real array of length zero, not a null, and the copy is skipped
        // because its pointers may be null. The copy relies on raw holding four bytes for each
        // element.
        if (object.elementCount > 0)
            std::memcpy(numbers->data(), object.raw.data(), object.raw.size()); // little-endian host
        value = numbers;
        _shared.emplace(index, value);
        return true;
    }
    if (object.plainVector && object.kind == ObjectKind::Array &&
        object.element.binary == BinaryType::String) {
        auto texts = std::make_shared<StringArray>();
        texts->reserve(object.slotCount);
        for (const Slot& element : _table.SlotsOf(object)) {
            if (element.kind == SlotKind::Null) {
                // A null element is kept as a missing text, distinct from an empty one.
                texts->emplace_back(std::nullopt);
                continue;
            }
            if (element.kind != SlotKind::Object || _table.Target(element).kind != ObjectKind::String)
                return Unreadable("the text array under " + Quoted(key) + " holds something other than text");
            texts->emplace_back(std::string(_table.Target(element).text));
        }
        value = texts;
        _shared.emplace(index, value);
        return true;
    }
    Unsupported("the value of " + Quoted(key) + " is an array of a kind a save cannot hold");
    value = Null{};
    return true;
}

// A list stores an items array that may be longer than the list, with _size telling how many
// leading slots count. With _size 2 and four slots, two sessions are returned.
bool SaveDecoder::ReadSessionList(const Object& list, std::uint32_t index, const std::string& key,
                                  DataValue& value) {
    if (const auto found = _shared.find(index); found != _shared.end()) {
        value = found->second;
        return true;
    }
    const auto size = Int32Member(_table, list, "_size");
    const Slot* itemsSlot = _table.Member(list, "_items");
    // Ruling out a negative size here is what makes the unsigned casts below sound.
    if (!size || itemsSlot == nullptr || *size < 0)
        return Unreadable("the session list under " + Quoted(key) + " lacks its _items or _size member");
    auto sessions = std::make_shared<SessionList>();
    // A null items array is accepted only for a list of size 0, which gives an empty list.
    if (itemsSlot->kind == SlotKind::Null) {
        if (*size != 0) return Unreadable("the session list under " + Quoted(key) + " has no items array");
    } else {
        const Object* items = itemsSlot->kind == SlotKind::Object ? &_table.Target(*itemsSlot) : nullptr;
        if (items == nullptr || items->kind != ObjectKind::Array || !items->plainVector)
            return Unreadable("the session list under " + Quoted(key) + " has no items array");
        if (static_cast<std::uint32_t>(*size) > items->slotCount)
            return Unreadable("the session list under " + Quoted(key) + " counts more items than it holds");
        sessions->reserve(static_cast<std::size_t>(*size));
        std::uint32_t position = 0;
        for (const Slot& element : _table.SlotsOf(*items)) {
            // Compares the position counted from 0, then advances it: with size 2, slots 0 and 1
            // are used and the rest are spare.
            const bool used = position++ < static_cast<std::uint32_t>(*size);
            if (element.kind == SlotKind::Null) {
                // A null in the used part is a missing session and keeps its place; a null in a
                // spare slot is dropped.
                if (used) sessions->emplace_back(std::nullopt);
                continue;
            }
            SessionData session;
            // Spare slots are checked as well, so an object there that is not a session makes the
            // list unreadable although it would not be returned.
            if (element.kind != SlotKind::Object || !ReadSession(_table.Target(element), session))
                return Unreadable("the session list under " + Quoted(key) +
                                  " holds something other than sessions");
            if (used) sessions->emplace_back(session);
        }
    }
    value = sessions;
    _shared.emplace(index, value);
    return true;
}

// Returns false without setting an error; ReadSessionList words the message because it knows the
// key.
bool SaveDecoder::ReadSession(const Object& session, SessionData& data) {
    if (session.kind != ObjectKind::Class) return false;
    // Member positions are worked out once for each change of layout, so a long list of sessions
    // avoids a search by name per item. A layout that does not fit is remembered too, through
    // _sessionLayoutFits.
    if (session.layout != _sessionLayout) {
        _sessionLayout = session.layout;
        const ClassLayout& layout = _table.layouts[session.layout];
        bool time = false, length = false;
        for (std::uint32_t i = 0; i < layout.memberCount; ++i) {
            const std::string_view name = _table.memberNames[layout.firstMember + i];
            // The first member of a given name wins, and the order of the two members in the
            // layout does not matter.
            if (name == "Time" && !time) {
                _timeMember = i;
                time = true;
            } else if (name == "Length" && !length) {
                _lengthMember = i;
                length = true;
            }
        }
        _sessionLayoutFits = time && length && SimpleName(layout.name) == "SessionData";
    }
    if (!_sessionLayoutFits) return false;
    // The remembered positions are valid only past the fit check above, as a layout lacking a
    // member leaves its position at an older value.
    const Slot& time = _table.slots[session.firstSlot + _timeMember];
    const Slot& length = _table.slots[session.firstSlot + _lengthMember];
    if (time.kind != SlotKind::Primitive || time.primitive != PrimitiveType::DateTime ||
        length.kind != SlotKind::Primitive || length.primitive != PrimitiveType::TimeSpan)
        return false;
    data.Time = ToDateTime(time.bits);
    data.Length = TimeSpan{static_cast<std::int64_t>(length.bits)};
    return true;
}

} // namespace decant::nrbf
