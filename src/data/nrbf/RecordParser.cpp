/*
 * Walks a byte stream record by record and fills an object table whose objects own consecutive
 * value slots. Run reads the header, then loops: with an empty stack it reads a top-level record,
 * otherwise it fills the next slot of the innermost unfinished object. Record readers end in
 * AddObject, which stores the object and pushes a frame when it has slots to fill, so nested
 * values follow without recursion. References keep their ids until the end record, because they
 * may point forward, and are then turned into object indexes. The first failure is kept in _error
 * and ends the parse.
 */
#include "data/nrbf/RecordParser.h"

#include "data/nrbf/DecimalText.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace decant::nrbf {
namespace {

// Marks a record that stands at the top level, where no slot waits for the object; the
// slot-filling code must test for it before indexing.
constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

std::string Hex(unsigned value) {
    // Eight bytes suffice because callers pass one-byte record codes: 11 gives "0x0b", four
    // characters and the terminator.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02x", value);
    return buffer;
}

// Member kinds of the runtime classes a save uses, for class records written without them.
MemberType KnownMemberType(std::string_view className, std::string_view member) {
    const auto primitive = [](PrimitiveType type) { return MemberType{BinaryType::Primitive, type}; };
    // A prefix match, since the full name of a generic class goes on after the arity with its type
    // arguments.
    if (className.starts_with("System.Collections.Generic.Dictionary`2") &&
        (member == "Version" || member == "HashSize"))
        return primitive(PrimitiveType::Int32);
    if (className.starts_with("System.Collections.Generic.List`1") &&
        (member == "_size" || member == "_version"))
        return primitive(PrimitiveType::Int32);
    // Only the part after the last dot is compared, so "Game.SessionData" matches in whatever
    // namespace it lives; a name without a dot is compared whole.
    const std::size_t dot = className.rfind('.');
    const std::string_view simple = dot == std::string_view::npos ? className : className.substr(dot + 1);
    if (simple == "SessionData" && member == "Time") return primitive(PrimitiveType::DateTime);
    if (simple == "SessionData" && member == "Length") return primitive(PrimitiveType::TimeSpan);
    return MemberType{};
}

// These four records carry their own member list. ClassWithId is left out because it borrows the
// layout of an earlier object and is read by another method.
bool IsClassRecord(RecordType type) {
    return type == RecordType::SystemClassWithMembers || type == RecordType::ClassWithMembers ||
           type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
}

} // namespace

// The budget is the larger of the input size and kMinSlotBudget: a 10 KB stream may still use
// 1,048,576 slots, while a 5,000,000-byte stream may use 5,000,000.
RecordParser::RecordParser(std::span<const std::uint8_t> bytes, ObjectTable& table)
    : _reader(bytes), _table(table), _slotBudget(std::max(bytes.size(), kMinSlotBudget)) {
    // The table borrows the bytes rather than copying them: decimal slots are stored as offsets
    // into this span, so the input must outlive the table.
    _table.input = bytes;
    // Every record takes at least five bytes: this spares most reallocations, and keeps ids up to
    // twice the input's size in plain arrays.
    _table.objects.reserve(bytes.size() / 16);
    _table.slots.reserve(bytes.size() / 8);
    _table.objectById = ObjectIdIndex(2 * bytes.size() + 64);
}

// On failure the table keeps whatever was read up to that point, possibly with unresolved
// references, so its content is only meaningful when this returns success.
engine::Result<void> RecordParser::Parse(std::span<const std::uint8_t> bytes, ObjectTable& table) {
    RecordParser parser(bytes, table);
    if (!parser.Run()) return ReadFailure(ReadErrorKind::Unreadable, std::move(parser._error));
    return {};
}

bool RecordParser::Fail(std::string message) {
    // The first message wins, as it is the one nearest the cause. Returning false lets callers
    // write "return Fail(...)" and pass the failure straight up.
    if (_error.empty()) _error = std::move(message);
    return false;
}

bool RecordParser::Truncated(const char* what) {
    return Fail(std::string("the stream ends inside ") + what + " of the record at byte " +
                std::to_string(_recordStart));
}

// Each turn of the loop does one small step: a top-level record, the end of a frame, or one slot.
// Objects are therefore filled depth first, in stream order.
bool RecordParser::Run() {
    if (!ReadHeader()) return false;
    bool ended = false;
    while (!ended) {
        if (_stack.empty()) {
            if (!ReadTopLevelRecord(ended)) return false;
            continue;
        }
        Frame& frame = _stack.back();
        // A full frame is popped before anything else is read, so FillNextSlot can rely on at
        // least one open slot. The bytes that follow belong to the parent frame, or to the top
        // level when the stack runs empty.
        if (frame.next == frame.end) {
            _stack.pop_back();
            continue;
        }
        if (!FillNextSlot(frame)) return false;
    }
    // This has to wait for the end record, since a slot may refer to an object defined later in
    // the stream.
    if (!ResolveReferences()) return false;
    // The root id comes from the header, before any object exists, so it can only be checked now.
    if (_table.Find(_table.rootId) == nullptr)
        return Fail("the root object " + std::to_string(_table.rootId) + " is not in the stream");
    return true;
}

bool RecordParser::ReadHeader() {
    _recordStart = 0;
    std::uint8_t type = 0;
    if (!_reader.ReadU8(type)) return Fail("the stream is empty");
    if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
        return Fail("the stream starts with record " + Hex(type) + ", not with a stream header");
    std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!_reader.ReadI32(rootId) || !_reader.ReadI32(headerId) || !_reader.ReadI32(major) ||
        !_reader.ReadI32(minor))
        return Truncated("the stream header");
    if (major != 1 || minor != 0)
        return Fail("the stream header gives format version " + std::to_string(major) + "." +
                    std::to_string(minor) + ", not 1.0");
    _table.rootId = rootId;
    return true;
}

// The end record is accepted only here, with no frame open; inside an object it falls through to
// the "cannot stand there" error. A library record is also taken here, as it defines no object.
bool RecordParser::ReadTopLevelRecord(bool& ended) {
    _recordStart = _reader.Position();
    std::uint8_t code = 0;
    if (!_reader.ReadU8(code))
        return Fail("the stream ends at byte " + std::to_string(_recordStart) + " without its end record");
    const auto type = static_cast<RecordType>(code);
    if (type == RecordType::MessageEnd) {
        ended = true;
        return true;
    }
    if (type == RecordType::BinaryLibrary) return ReadLibrary();
    return ReadRecord(type, _recordStart, kNoSlot);
}

bool RecordParser::FillNextSlot(Frame& frame) {
    // A run is used up in one step. With 3 nulls owed and 3 slots left, next moves to end and the
    // frame is popped on the following turn.
    if (frame.nullRun > 0) {
        const std::uint32_t count = std::min(frame.nullRun, frame.end - frame.next);
        frame.next += count; // slots start out null
        frame.nullRun -= count;
        return true;
    }
    const Object& object = _table.objects[frame.object];
    // Slots and member types run in the same order, so the distance from the object's first slot
    // finds the type. With firstSlot 40, firstType 10 and next 42, the type is memberTypes[12].
    // Objects that share a layout share these types.
    const MemberType type =
        frame.isArray ? frame.element : _table.memberTypes[frame.firstType + (frame.next - object.firstSlot)];
    const std::uint32_t slot = frame.next;
    // A primitive member has no record code in front of it, only its raw value, so the declared
    // type alone tells how many bytes to take. A wrong type here would put the reader out of step
    // with everything after it.
    if (type.binary == BinaryType::Primitive) {
        _recordStart = _reader.Position();
        if (!ReadPrimitive(type.primitive, _table.slots[slot])) return false;
        ++frame.next;
        return true;
    }
    _recordStart = _reader.Position();
    std::uint8_t code = 0;
    if (!_reader.ReadU8(code))
        return Fail("the stream ends at byte " + std::to_string(_recordStart) + " inside an object's values");
    const auto record = static_cast<RecordType>(code);
    // A library may be defined just before the record that needs it. The slot is not advanced, so
    // the next turn reads its real value.
    if (record == RecordType::BinaryLibrary) return ReadLibrary();
    if (record == RecordType::ObjectNullMultiple256 || record == RecordType::ObjectNullMultiple) {
        if (!frame.isArray)
            return Fail("a run of nulls at byte " + std::to_string(_recordStart) +
                        " stands outside an array");
        std::uint32_t count = 0;
        if (record == RecordType::ObjectNullMultiple256) {
            std::uint8_t small = 0;
            if (!_reader.ReadU8(small)) return Truncated("a run of nulls");
            count = small;
        } else {
            std::int32_t large = 0;
            if (!_reader.ReadI32(large)) return Truncated("a run of nulls");
            if (large < 0)
                return Fail("a run of " + std::to_string(large) + " nulls at byte " +
                            std::to_string(_recordStart));
            count = static_cast<std::uint32_t>(large);
        }
        // A run must cover at least one element and stay inside the array. With 5 elements left,
        // runs of 1 to 5 pass while 0 and 6 are refused; this also keeps next from passing end.
        if (count == 0 || count > frame.end - frame.next)
            return Fail("a run of " + std::to_string(count) + " nulls at byte " +
                        std::to_string(_recordStart) + " does not fit the " +
                        std::to_string(frame.end - frame.next) + " elements left");
        // Only the debt is noted here; the slots are skipped on the next turn, before another byte
        // is read.
        frame.nullRun = count;
        return true;
    }
    // Advance first: reading the record may push frames, which moves `frame`.
    ++frame.next;
    return ReadRecord(record, _recordStart, slot);
}

// Readers that define an object work both in a slot and at the top level, so they are tried first.
// They receive the slot as an index because AddObject may move the slot array.
bool RecordParser::ReadRecord(RecordType type, std::size_t start, std::uint32_t slot) {
    if (IsClassRecord(type)) return ReadClassRecord(type, slot);
    switch (type) {
    case RecordType::ClassWithId:
        return ReadClassWithId(slot);
    case RecordType::BinaryObjectString:
        return ReadString(slot);
    case RecordType::BinaryArray:
        return ReadBinaryArray(slot);
    case RecordType::ArraySinglePrimitive:
        return ReadArraySinglePrimitive(slot);
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
        return ReadArraySingle(type, slot);
    default:
        break;
    }
    // These records give a value but define no object, so they make sense only where a slot waits
    // for one. At the top level they reach the error below.
    if (slot != kNoSlot) {
        switch (type) {
        case RecordType::MemberPrimitiveTyped: {
            PrimitiveType primitive = PrimitiveType::None;
            if (!ReadPrimitiveType(primitive)) return false;
            // The type byte comes from the stream here, which lets a slot declared as a general
            // object hold a primitive value.
            return ReadPrimitive(primitive, _table.slots[slot]);
        }
        case RecordType::MemberReference: {
            std::int32_t id = 0;
            if (!_reader.ReadI32(id)) return Truncated("a reference");
            Slot& value = _table.slots[slot];
            value.kind = SlotKind::Reference;
            // The cast through an unsigned type stores a negative id without sign extension: -5
            // becomes 0xFFFFFFFB, which ResolveReferences turns back into -5.
            value.bits = static_cast<std::uint32_t>(id);
            return true;
        }
        case RecordType::ObjectNull:
            // Nothing to write, as new slots are already null.
            return true;
        default:
            break;
        }
    }
    const auto code = static_cast<unsigned>(type);
    if (code <= static_cast<unsigned>(RecordType::ArraySingleString) || code == 21 || code == 22)
        return Fail("record " + Hex(code) + " at byte " + std::to_string(start) + " cannot stand there");
    return Fail("record " + Hex(code) + " at byte " + std::to_string(start) + " is not known");
}

bool RecordParser::CheckCount(std::int64_t count, std::size_t bytesEach, const char* what) {
    if (count < 0)
        return Fail(std::string("a negative count of ") + what + " in the record at byte " +
                    std::to_string(_recordStart));
    // Dividing what remains avoids a product that could overflow. With 1000 bytes left and 4 bytes
    // each the limit is 250, so 300 elements are refused before any space is set aside.
    if (static_cast<std::uint64_t>(count) > _reader.Remaining() / bytesEach)
        return Fail(std::to_string(count) + " " + what + " in the record at byte " +
                    std::to_string(_recordStart) + " cannot fit the " + std::to_string(_reader.Remaining()) +
                    " bytes left");
    return true;
}

// The checks on id and budget come before slots are added. The object itself is stored before its
// members are read, so an inner record can already refer to the object around it.
bool RecordParser::AddObject(Object object, std::uint32_t slotCount, std::uint32_t slot) {
    if (object.id == 0)
        return Fail("the record at byte " + std::to_string(_recordStart) + " has object id 0");
    if (slotCount > _slotBudget)
        return Fail("the record at byte " + std::to_string(_recordStart) + " needs " +
                    std::to_string(slotCount) + " values, more than the stream can hold");
    // The index is taken before push_back and must be the position the object then gets, since
    // both the id index and the parent's slot store it.
    const auto index = static_cast<std::uint32_t>(_table.objects.size());
    if (!_table.objectById.Insert(object.id, index))
        return Fail("object id " + std::to_string(object.id) + " at byte " + std::to_string(_recordStart) +
                    " is defined twice");
    _slotBudget -= slotCount;
    // An object's slots are one block, made in full before its members are read; inner objects add
    // their blocks behind it. The resize may move the array, so code holds slot indexes across
    // this call, not references.
    object.firstSlot = static_cast<std::uint32_t>(_table.slots.size());
    object.slotCount = slotCount;
    _table.slots.resize(_table.slots.size() + slotCount);
    _table.objects.push_back(object);
    if (slot != kNoSlot) {
        Slot& value = _table.slots[slot];
        value.kind = SlotKind::Object;
        value.bits = index;
    }
    // Strings, primitive arrays and empty objects have nothing left to read from the stream, so
    // they get no frame and do not count towards the nesting limit.
    if (slotCount == 0 || (object.kind != ObjectKind::Class && object.kind != ObjectKind::Array)) return true;
    // A parent stays on the stack while its last member is read, even though its own slots are
    // used up. A linked list whose nodes are written inline through their last member thus takes
    // one level per node, and the node after 1000 open frames is refused.
    if (_stack.size() >= kMaxNesting)
        return Fail("records are nested deeper than " + std::to_string(kMaxNesting) + " at byte " +
                    std::to_string(_recordStart));
    Frame frame;
    frame.object = index;
    frame.next = object.firstSlot;
    frame.end = object.firstSlot + slotCount;
    frame.isArray = object.kind == ObjectKind::Array;
    if (frame.isArray)
        frame.element = object.element;
    else
        frame.firstType = _table.layouts[object.layout].firstMember;
    _stack.push_back(frame);
    return true;
}

bool RecordParser::ReadLibrary() {
    std::int32_t id = 0;
    if (!_reader.ReadI32(id)) return Truncated("a library record");
    std::string_view name;
    if (const auto status = _reader.ReadText(name); status != ByteReader::TextStatus::Ok)
        return status == ByteReader::TextStatus::BadUtf8
                   ? Fail("a library name at byte " + std::to_string(_recordStart) + " is not UTF-8")
                   : Truncated("a library name");
    // Library ids live in their own map, apart from object ids, so the same number may be used
    // once in each.
    if (!_libraries.emplace(id, name).second)
        return Fail("library id " + std::to_string(id) + " at byte " + std::to_string(_recordStart) +
                    " is defined twice");
    return true;
}

// The fields must be read in stream order: id, name, member count, member names, then types if the
// record has them, then the library id if it is not a system class. The values come afterwards,
// through the frame AddObject pushes.
bool RecordParser::ReadClassRecord(RecordType type, std::uint32_t slot) {
    std::int32_t id = 0;
    if (!_reader.ReadI32(id)) return Truncated("a class record");
    ClassLayout layout;
    if (const auto status = _reader.ReadText(layout.name); status != ByteReader::TextStatus::Ok)
        return status == ByteReader::TextStatus::BadUtf8
                   ? Fail("a class name at byte " + std::to_string(_recordStart) + " is not UTF-8")
                   : Truncated("a class name");
    std::int32_t memberCount = 0;
    if (!_reader.ReadI32(memberCount)) return Truncated("a class record");
    // Each member name takes at least its length byte, so one byte per member is the least the
    // record can need.
    if (!CheckCount(memberCount, 1, "members")) return false;
    layout.system =
        type == RecordType::SystemClassWithMembers || type == RecordType::SystemClassWithMembersAndTypes;
    // One start index serves both memberNames and memberTypes. That holds because both branches
    // below add exactly one type for each name; adding to only one list would shift the types of
    // later classes.
    layout.firstMember = static_cast<std::uint32_t>(_table.memberNames.size());
    layout.memberCount = static_cast<std::uint32_t>(memberCount);
    for (std::int32_t i = 0; i < memberCount; ++i) {
        std::string_view name;
        if (const auto status = _reader.ReadText(name); status != ByteReader::TextStatus::Ok)
            return status == ByteReader::TextStatus::BadUtf8
                       ? Fail("a member name at byte " + std::to_string(_recordStart) + " is not UTF-8")
                       : Truncated("a member name");
        _table.memberNames.push_back(name);
    }
    const bool typed =
        type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
    if (typed) {
        if (!ReadMemberTypes(layout.memberCount)) return false;
    } else {
        // Without types in the record, they must be settled before the values are read, since
        // primitive values carry no code that would reveal them.
        for (std::uint32_t i = 0; i < layout.memberCount; ++i)
            _table.memberTypes.push_back(
                KnownMemberType(layout.name, _table.memberNames[layout.firstMember + i]));
    }
    if (!layout.system) {
        if (!_reader.ReadI32(layout.libraryId)) return Truncated("a class record");
        // Libraries must come before the classes that name them, so this can be checked at once,
        // unlike object references.
        if (!_libraries.contains(layout.libraryId))
            return Fail("the class record at byte " + std::to_string(_recordStart) + " names library " +
                        std::to_string(layout.libraryId) + ", which is not defined before it");
    }
    Object object;
    object.kind = ObjectKind::Class;
    object.id = id;
    object.layout = static_cast<std::uint32_t>(_table.layouts.size());
    // The layout has to be in the table before AddObject runs, which looks up its firstMember for
    // the new frame.
    _table.layouts.push_back(layout);
    return AddObject(object, layout.memberCount, slot);
}

bool RecordParser::ReadMemberTypes(std::uint32_t count) {
    // The stream holds the type codes of all members first and their extra details after them,
    // hence two passes. For members Primitive, String, Primitive it has three codes, then two
    // primitive type bytes, as String has no details.
    const std::size_t base = _table.memberTypes.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t code = 0;
        if (!_reader.ReadU8(code)) return Truncated("the member types");
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
            return Fail("member type code " + std::to_string(code) + " in the record at byte " +
                        std::to_string(_recordStart) + " is not known");
        _table.memberTypes.push_back(MemberType{static_cast<BinaryType>(code), PrimitiveType::None});
    }
    for (std::uint32_t i = 0; i < count; ++i)
        if (!ReadAdditionalInfo(_table.memberTypes[base + i])) return false;
    return true;
}

// The class names are not kept, but they must still be read to bring the reader to the next
// detail. Kinds in the default branch have no extra bytes.
bool RecordParser::ReadAdditionalInfo(MemberType& type) {
    switch (type.binary) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        return ReadPrimitiveType(type.primitive);
    case BinaryType::SystemClass: {
        std::string_view name;
        if (_reader.ReadText(name) != ByteReader::TextStatus::Ok)
            return Fail("a bad class name in the member types of the record at byte " +
                        std::to_string(_recordStart));
        return true;
    }
    case BinaryType::Class: {
        std::string_view name;
        std::int32_t library = 0;
        if (_reader.ReadText(name) != ByteReader::TextStatus::Ok)
            return Fail("a bad class name in the member types of the record at byte " +
                        std::to_string(_recordStart));
        if (!_reader.ReadI32(library)) return Truncated("the member types");
        if (!_libraries.contains(library))
            return Fail("a member type in the record at byte " + std::to_string(_recordStart) +
                        " names library " + std::to_string(library) + ", which is not defined before it");
        return true;
    }
    default:
        return true;
    }
}

bool RecordParser::ReadPrimitiveType(PrimitiveType& type) {
    std::uint8_t code = 0;
    if (!_reader.ReadU8(code)) return Truncated("a primitive type");
    if (!IsPrimitiveType(code))
        return Fail("primitive type code " + std::to_string(code) + " in the record at byte " +
                    std::to_string(_recordStart) + " is not known");
    type = static_cast<PrimitiveType>(code);
    return true;
}

bool RecordParser::ReadPrimitive(PrimitiveType type, Slot& slot) {
    slot.kind = SlotKind::Primitive;
    slot.primitive = type;
    if (type == PrimitiveType::Char) {
        char16_t value = 0;
        if (!_reader.ReadChar(value))
            return Fail("the char at byte " + std::to_string(_reader.Position()) +
                        " is not one UTF-16 unit in UTF-8");
        slot.bits = value;
        return true;
    }
    if (type == PrimitiveType::Decimal) {
        // A decimal is text in the stream. It is checked here but not converted: the slot keeps
        // its offset in the input and its length, so "12.50" starting at byte 120 gives bits 120
        // and textLength 5.
        const std::size_t offset = _reader.Position();
        std::string_view text;
        if (_reader.ReadText(text) != ByteReader::TextStatus::Ok ||
            !CanonicalDecimal(text, DecimalStyle::Stream).has_value())
            return Fail("the decimal at byte " + std::to_string(offset) + " is not a decimal number");
        slot.bits = static_cast<std::uint64_t>(reinterpret_cast<const std::uint8_t*>(text.data()) -
                                               _table.input.data());
        slot.textLength = static_cast<std::uint32_t>(text.size());
        return true;
    }
    const int size = FixedPrimitiveSize(type);
    std::span<const std::uint8_t> raw;
    if (size == 0)
        return Fail("primitive type " + std::to_string(static_cast<int>(type)) + " has no value form");
    if (!_reader.ReadBytes(static_cast<std::size_t>(size), raw)) return Truncated("a primitive value");
    // Bytes are joined lowest first, so 0x10 0x27 gives 0x2710, or 10000, on any host. Short
    // signed values are not sign-extended: an Int32 of -1 is stored as 0xFFFFFFFF, and users of
    // the slot must narrow it first.
    std::uint64_t bits = 0;
    for (int i = 0; i < size; ++i)
        bits |= static_cast<std::uint64_t>(raw[i]) << (8 * i);
    // The low 62 bits are the ticks and the top two say which kind of time it is, so they are
    // masked off before comparing. The masked value cannot be negative, which leaves only the
    // upper limit to check.
    if (type == PrimitiveType::DateTime &&
        static_cast<std::int64_t>(bits & 0x3FFFFFFFFFFFFFFFu) > kMaxDateTimeTicks)
        return Fail("the date-time at byte " + std::to_string(_reader.Position() - 8) +
                    " lies past the year 9999");
    slot.bits = bits;
    return true;
}

bool RecordParser::ReadClassWithId(std::uint32_t slot) {
    std::int32_t id = 0, metadataId = 0;
    if (!_reader.ReadI32(id) || !_reader.ReadI32(metadataId)) return Truncated("a class record");
    // Only objects already read can be found, so the layout must come from an earlier record. That
    // object may itself have borrowed its layout, since the layout index is simply copied on.
    const Object* metadata = _table.Find(metadataId);
    if (metadata == nullptr || metadata->kind != ObjectKind::Class)
        return Fail("the class record at byte " + std::to_string(_recordStart) +
                    " takes its layout from object " + std::to_string(metadataId) +
                    ", which is no class defined before it");
    Object object;
    object.kind = ObjectKind::Class;
    object.id = id;
    object.layout = metadata->layout;
    // This short record can claim as many slots as the borrowed layout has members, however few
    // bytes follow; the slot budget in AddObject is what bounds repeated use.
    return AddObject(object, _table.layouts[object.layout].memberCount, slot);
}

bool RecordParser::ReadString(std::uint32_t slot) {
    Object object;
    object.kind = ObjectKind::String;
    if (!_reader.ReadI32(object.id)) return Truncated("a string record");
    switch (_reader.ReadText(object.text)) {
    case ByteReader::TextStatus::Ok:
        break;
    case ByteReader::TextStatus::BadUtf8:
        return Fail("the string at byte " + std::to_string(_recordStart) + " is not UTF-8");
    case ByteReader::TextStatus::BadLength:
        return Fail("the string at byte " + std::to_string(_recordStart) + " has a bad length");
    case ByteReader::TextStatus::Truncated:
        return Fail("the string at byte " + std::to_string(_recordStart) + " is longer than the " +
                    std::to_string(_reader.Remaining()) + " bytes left");
    }
    // A string is an object with its own id and no slots, so later references can share it.
    return AddObject(object, 0, slot);
}

bool RecordParser::ReadPrimitiveArrayElements(Object& array, PrimitiveType type, std::uint32_t count) {
    array.kind = ObjectKind::PrimitiveArray;
    array.element = MemberType{BinaryType::Primitive, type};
    array.elementCount = count;
    if (type == PrimitiveType::Char || type == PrimitiveType::Decimal) {
        // Chars and decimals vary in width, so one byte each is only a lower bound. The loop then
        // reads each element to check it and to find where the array ends.
        if (!CheckCount(count, 1, "elements")) return false;
        Slot scratch;
        for (std::uint32_t i = 0; i < count; ++i)
            if (!ReadPrimitive(type, scratch)) return false;
        return true;
    }
    const int size = FixedPrimitiveSize(type);
    if (!CheckCount(count, static_cast<std::size_t>(size), "elements")) return false;
    if (!_reader.ReadBytes(static_cast<std::size_t>(count) * static_cast<std::size_t>(size), array.raw))
        return Truncated("an array");
    if (type == PrimitiveType::DateTime) {
        // The array is taken as one block without passing through ReadPrimitive, so the date limit
        // has to be applied here to each eight-byte element.
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint64_t bits = 0;
            for (int b = 0; b < 8; ++b)
                bits |= static_cast<std::uint64_t>(array.raw[i * 8 + b]) << (8 * b);
            if (static_cast<std::int64_t>(bits & 0x3FFFFFFFFFFFFFFFu) > kMaxDateTimeTicks)
                return Fail("a date-time in the array at byte " + std::to_string(_recordStart) +
                            " lies past the year 9999");
        }
    }
    return true;
}

bool RecordParser::ReadArraySinglePrimitive(std::uint32_t slot) {
    Object array;
    std::int32_t length = 0;
    if (!_reader.ReadI32(array.id) || !_reader.ReadI32(length)) return Truncated("an array record");
    // The type comes after the length, so this first check assumes one byte each. With 1000 bytes
    // left, 500 eight-byte elements pass here and are refused in ReadPrimitiveArrayElements, where
    // the limit is 125.
    if (!CheckCount(length, 1, "elements")) return false;
    PrimitiveType type = PrimitiveType::None;
    if (!ReadPrimitiveType(type)) return false;
    array.plainVector = true;
    if (!ReadPrimitiveArrayElements(array, type, static_cast<std::uint32_t>(length))) return false;
    return AddObject(array, 0, slot);
}

bool RecordParser::ReadArraySingle(RecordType type, std::uint32_t slot) {
    Object array;
    std::int32_t length = 0;
    if (!_reader.ReadI32(array.id) || !_reader.ReadI32(length)) return Truncated("an array record");
    // The length is not compared with the bytes left, because one null-run record can fill a long
    // tail: an array of 1024 with 3 items may need just four element records. The slot budget
    // limits it instead.
    if (length < 0)
        return Fail("an array of " + std::to_string(length) + " elements at byte " +
                    std::to_string(_recordStart));
    array.kind = ObjectKind::Array;
    array.plainVector = true;
    array.element.binary = type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
    return AddObject(array, static_cast<std::uint32_t>(length), slot);
}

bool RecordParser::ReadBinaryArray(std::uint32_t slot) {
    Object array;
    std::uint8_t shape = 0;
    std::int32_t rank = 0;
    if (!_reader.ReadI32(array.id) || !_reader.ReadU8(shape) || !_reader.ReadI32(rank))
        return Truncated("an array record");
    if (shape > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset))
        return Fail("array shape " + std::to_string(shape) + " at byte " + std::to_string(_recordStart) +
                    " is not known");
    // CheckCount has already set its own message, so its failure only passes false on. Four bytes
    // is the size of one dimension's length.
    if (rank < 1 || !CheckCount(rank, 4, "dimensions"))
        return rank < 1 ? Fail("an array of rank " + std::to_string(rank) + " at byte " +
                               std::to_string(_recordStart))
                        : false;
    std::uint64_t count = 1;
    for (std::int32_t i = 0; i < rank; ++i) {
        std::int32_t length = 0;
        if (!_reader.ReadI32(length)) return Truncated("an array record");
        if (length < 0)
            return Fail("an array dimension of " + std::to_string(length) + " at byte " +
                        std::to_string(_recordStart));
        // Checking after each step keeps the product in range: both factors are below 2^31, so it
        // stays below 2^62. A dimension of 0 makes the whole count 0.
        count *= static_cast<std::uint64_t>(length);
        if (count > std::numeric_limits<std::int32_t>::max())
            return Fail("an array of more than 2^31 elements at byte " + std::to_string(_recordStart));
    }
    bool zeroBased = true;
    const auto arrayShape = static_cast<BinaryArrayType>(shape);
    // Only the offset shapes store lower bounds, one per dimension. They must be read even when
    // zero, or the element type would be taken from the wrong place.
    if (arrayShape == BinaryArrayType::SingleOffset || arrayShape == BinaryArrayType::JaggedOffset ||
        arrayShape == BinaryArrayType::RectangularOffset) {
        for (std::int32_t i = 0; i < rank; ++i) {
            std::int32_t lowerBound = 0;
            if (!_reader.ReadI32(lowerBound)) return Truncated("an array record");
            zeroBased = zeroBased && lowerBound == 0;
        }
    }
    // A one-dimensional array with lower bound 0 is plain even when written in an offset shape;
    // two dimensions, or a lower bound of 1, make it not plain.
    array.plainVector = rank == 1 && zeroBased;
    std::uint8_t code = 0;
    if (!_reader.ReadU8(code)) return Truncated("an array record");
    if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
        return Fail("element type code " + std::to_string(code) + " at byte " + std::to_string(_recordStart) +
                    " is not known");
    array.element.binary = static_cast<BinaryType>(code);
    if (!ReadAdditionalInfo(array.element)) return false;
    // Primitive elements follow directly as values and are read here in full. Other elements are
    // records and get a slot each, so a 3 by 4 array of objects needs 12 slots.
    if (array.element.binary == BinaryType::Primitive) {
        if (!ReadPrimitiveArrayElements(array, array.element.primitive, static_cast<std::uint32_t>(count)))
            return false;
        return AddObject(array, 0, slot);
    }
    array.kind = ObjectKind::Array;
    return AddObject(array, static_cast<std::uint32_t>(count), slot);
}

// Each reference is replaced in place by the object's index, after which it looks the same as a
// slot whose object was written inline. Cycles need no special care, as nothing is followed here.
bool RecordParser::ResolveReferences() {
    for (Slot& slot : _table.slots) {
        if (slot.kind != SlotKind::Reference) continue;
        const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(slot.bits));
        const std::uint32_t* index = _table.objectById.Find(id);
        if (index == nullptr)
            return Fail("a reference names object " + std::to_string(id) +
                        ", which the stream never defines");
        slot.kind = SlotKind::Object;
        slot.bits = *index;
    }
    return true;
}

} // namespace decant::nrbf
