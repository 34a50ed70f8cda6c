/*
 * Appends little-endian numbers, length-prefixed texts and record type codes to one public byte
 * vector, and returns the builder so that calls chain in stream order. The record methods are
 * built from these small writers, and class and array heads share one helper for their extra type
 * information. The vector is the only state: ids, counts and the order of calls are not checked,
 * so the caller must follow each head with the values it promises, or leave them out on purpose.
 * For a whole save, BeginSave comes first, then Pair with a key and a value for each element, then
 * any referenced objects, and End last.
 */
#pragma once
// Writes MS-NRBF records by hand, for streams the save writer never makes: other names, other
// record kinds, broken counts, cycles. Each call appends one record (or one raw value).

#include "data/nrbf/NrbfTypes.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace decant::test {

class StreamBuilder {
public:
    using RecordType = nrbf::RecordType;
    using BinaryType = nrbf::BinaryType;
    using PrimitiveType = nrbf::PrimitiveType;

    // A member of a class record: its name, how it is written, and the extra type information
    // (a primitive code, or a class name and library id).
    struct Member {
        // Not explicit, so member lists can be written as braces, as in {"key",
        // BinaryType::String}. A name alone gives an Object member, which needs no extra type
        // information.
        Member(std::string memberName, BinaryType memberType = BinaryType::Object,
               PrimitiveType memberPrimitive = PrimitiveType::None, std::string memberClass = {},
               std::int32_t memberLibrary = 0)
            : name(std::move(memberName)), type(memberType), primitive(memberPrimitive),
              className(std::move(memberClass)), libraryId(memberLibrary) {}

        std::string name;
        // Decides which of the fields below reach the stream: TypeInfo writes the primitive code,
        // the class name, or the class name with the library id, and ignores the rest.
        BinaryType type;
        PrimitiveType primitive;
        std::string className;
        std::int32_t libraryId;
    };

    // Used twice in BeginSave, as the declared type of _dict and as the name of class 3.
    static constexpr const char* kDictionaryType =
        "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
        "PublicKeyToken=b77a5c561934e089],[System.Object, mscorlib, Version=4.0.0.0, Culture=neutral, "
        "PublicKeyToken=b77a5c561934e089]]";
    // Names the class of each pair and the element type of the pairs array; BeginSave adds "[]" to
    // it for the type of the KeyValuePairs member.
    static constexpr const char* kPairType =
        "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib],[System.Object, mscorlib]]";
    static constexpr const char* kListType =
        "System.Collections.Generic.List`1[[SessionData, Decant, Version=0.0.0.0, Culture=neutral, "
        "PublicKeyToken=null]]";

    StreamBuilder& U8(std::uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    // The cast to unsigned keeps the two's complement bits, so -1 comes out as ff ff ff ff.
    StreamBuilder& I32(std::int32_t value) { return Little(static_cast<std::uint32_t>(value), 4); }
    StreamBuilder& I64(std::int64_t value) { return Little(static_cast<std::uint64_t>(value), 8); }
    StreamBuilder& Raw(std::initializer_list<std::uint8_t> raw) {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    // The prefix counts bytes, not characters, in groups of 7 bits with the lowest first; a set
    // high bit means another group follows. A length of 300 gives ac 02: the low seven bits 2c
    // with the high bit set, then 300 >> 7 = 2.
    StreamBuilder& Text(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            U8(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        U8(static_cast<std::uint8_t>(length));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    StreamBuilder& Record(RecordType type) { return U8(static_cast<std::uint8_t>(type)); }

    StreamBuilder& Header(std::int32_t rootId = 1, std::int32_t major = 1, std::int32_t minor = 0) {
        return Record(RecordType::SerializedStreamHeader).I32(rootId).I32(-1).I32(major).I32(minor);
    }
    StreamBuilder& Library(std::int32_t id, std::string_view name) {
        return Record(RecordType::BinaryLibrary).I32(id).Text(name);
    }
    // ClassWithMembersAndTypes (with a library) or SystemClassWithMembersAndTypes (library 0).
    StreamBuilder& Class(std::int32_t id, std::string_view name, const std::vector<Member>& members,
                         std::int32_t libraryId) {
        Record(libraryId != 0 ? RecordType::ClassWithMembersAndTypes
                              : RecordType::SystemClassWithMembersAndTypes);
        // The format groups these fields by kind, not by member: all names, then all type codes,
        // then all extra type information. That is why there are three loops over the members. The
        // member values are not written here and must follow as the next calls, in the same order.
        I32(id).Text(name).I32(static_cast<std::int32_t>(members.size()));
        for (const Member& member : members)
            Text(member.name);
        for (const Member& member : members)
            U8(static_cast<std::uint8_t>(member.type));
        for (const Member& member : members)
            TypeInfo(member.type, member.primitive, member.className, member.libraryId);
        if (libraryId != 0) I32(libraryId);
        return *this;
    }
    // ClassWithMembers / SystemClassWithMembers: names only.
    StreamBuilder& UntypedClass(std::int32_t id, std::string_view name,
                                const std::vector<std::string>& members, std::int32_t libraryId) {
        // No type codes or type information follow the names, so the stream itself does not say
        // how the values are written.
        Record(libraryId != 0 ? RecordType::ClassWithMembers : RecordType::SystemClassWithMembers);
        I32(id).Text(name).I32(static_cast<std::int32_t>(members.size()));
        for (const std::string& member : members)
            Text(member);
        if (libraryId != 0) I32(libraryId);
        return *this;
    }
    // Takes names and types from the class already written under metadataId, so only the values
    // follow, in that class's member order.
    StreamBuilder& ClassWithId(std::int32_t id, std::int32_t metadataId) {
        return Record(RecordType::ClassWithId).I32(id).I32(metadataId);
    }
    StreamBuilder& String(std::int32_t id, std::string_view text) {
        return Record(RecordType::BinaryObjectString).I32(id).Text(text);
    }
    // The target may come later in the stream: BeginSave refers to objects 3, 4 and 5 before
    // writing them.
    StreamBuilder& Ref(std::int32_t id) { return Record(RecordType::MemberReference).I32(id); }
    StreamBuilder& Null() { return Record(RecordType::ObjectNull); }
    // Stands for `count` elements in a row. The count is one byte, so a run of more than 255 takes
    // several calls.
    StreamBuilder& Nulls(std::uint8_t count) { return Record(RecordType::ObjectNullMultiple256).U8(count); }
    // For places that expect a record, such as an Object member. A member declared as Primitive
    // Int32 takes the bare I32 instead, as Version does in BeginSave.
    StreamBuilder& Int32Value(std::int32_t value) {
        return Record(RecordType::MemberPrimitiveTyped)
            .U8(static_cast<std::uint8_t>(PrimitiveType::Int32))
            .I32(value);
    }
    // Writes only the record type and the primitive code; the caller appends the value itself with
    // U8, I32, I64, Text or Raw.
    StreamBuilder& Typed(PrimitiveType type) {
        return Record(RecordType::MemberPrimitiveTyped).U8(static_cast<std::uint8_t>(type));
    }
    // A single-dimension BinaryArray of `length` elements of one member kind.
    StreamBuilder& Array(std::int32_t id, std::int32_t length, BinaryType type,
                         PrimitiveType primitive = PrimitiveType::None, std::string_view className = {},
                         std::int32_t libraryId = 0) {
        // The 0 is the code for a plain single array and the 1 is its rank. The length is only
        // declared, so a test can make it differ from the elements that follow.
        Record(RecordType::BinaryArray).I32(id).U8(0).I32(1).I32(length).U8(static_cast<std::uint8_t>(type));
        return TypeInfo(type, primitive, className, libraryId);
    }
    StreamBuilder& End() { return Record(RecordType::MessageEnd); }

    // The records of a save up to its pairs: header (root 1), library 2 "Decant", DataDict 1 ->
    // dictionary 3 (Version, Comparer 4, HashSize, KeyValuePairs 5), the comparer, and the head of
    // the pairs array of `count` elements. Pairs follow with Pair(), then objects, then End().
    StreamBuilder& BeginSave(std::int32_t count) {
        Header().Library(2, "Decant, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
        Class(1, "DataDict", {{"_dict", BinaryType::SystemClass, PrimitiveType::None, kDictionaryType}}, 2)
            .Ref(3);
        Class(
            3, kDictionaryType,
            {{"Version", BinaryType::Primitive, PrimitiveType::Int32},
             {"Comparer", BinaryType::SystemClass, PrimitiveType::None, "Comparer"},
             {"HashSize", BinaryType::Primitive, PrimitiveType::Int32},
             {"KeyValuePairs", BinaryType::SystemClass, PrimitiveType::None, std::string(kPairType) + "[]"}},
            0);
        // The four member values of class 3, in declared order: Version, Comparer, HashSize,
        // KeyValuePairs. The two numbers are bare because their members are typed Int32. HashSize
        // is 3 for any count but 0 and does not grow with it.
        I32(count).Ref(4).I32(count == 0 ? 0 : 3).Ref(5);
        // Has no members, so no values follow and the next record can start at once.
        Class(4, "System.Collections.Generic.GenericEqualityComparer`1[[System.String]]", {}, 0);
        // Comes last because the elements must directly follow the array head, which lets the
        // caller go straight on with Pair(0).
        return Array(5, count, BinaryType::SystemClass, PrimitiveType::None, kPairType);
    }
    // The head of pair number `index` (0 first, which defines the layout); its key and value
    // records follow.
    StreamBuilder& Pair(int index) {
        // Pair 0 writes the full class under id -100, and later pairs only point back to it:
        // Pair(1) is object -101 with the layout of -100. Pair 0 must therefore come first. The
        // negative ids stay clear of the positive ones in BeginSave.
        if (index == 0)
            return Class(-100, kPairType, {{"key", BinaryType::String}, {"value", BinaryType::Object}}, 0);
        return ClassWithId(-100 - index, -100);
    }

    std::vector<std::uint8_t> bytes;

private:
    // Writes the lowest byte first, so 0x01020304 in four bytes gives 04 03 02 01. The size may be
    // at most 8, the width of the value.
    StreamBuilder& Little(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            U8(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    StreamBuilder& TypeInfo(BinaryType type, PrimitiveType primitive, std::string_view className,
                            std::int32_t libraryId) {
        // Must match the type code already written for the same member or array, since a reader
        // uses that code to tell what comes here. Kinds such as String and Object carry nothing
        // extra and fall to the default.
        switch (type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            return U8(static_cast<std::uint8_t>(primitive));
        case BinaryType::SystemClass:
            return Text(className);
        case BinaryType::Class:
            return Text(className).I32(libraryId);
        default:
            return *this;
        }
    }
};

} // namespace decant::test
