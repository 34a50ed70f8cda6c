#pragma once
// The object graph of one MS-NRBF stream as the record parser leaves it: every object the stream
// defines (class instances, strings, arrays), the class layouts they share, and one flat list of
// value slots (class members, array elements). After parsing, every reference is resolved to an
// object index, so a slot is null, a primitive or an object. Texts are views into the input
// bytes, which must outlive the table.

#include "data/nrbf/NrbfTypes.h"
#include "data/nrbf/ObjectIdIndex.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace decant::nrbf {

// How one member (or every element of an array) is written.
struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None; // for Primitive and PrimitiveArray
};

struct ClassLayout {
    std::string_view name;
    bool system = false;        // a runtime class: no library
    std::int32_t libraryId = 0; // for the others
    std::uint32_t firstMember = 0;
    std::uint32_t memberCount = 0;
};

enum class SlotKind : std::uint8_t { Null, Primitive, Reference, Object };

// One member or element value. A primitive keeps its raw bits (little-endian order of the wire,
// widened); a decimal keeps the place of its text in the input; a char keeps its UTF-16 unit.
struct Slot {
    SlotKind kind = SlotKind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    std::uint32_t textLength = 0; // decimal text
    std::uint64_t bits = 0;       // primitive bits, decimal text offset, reference id or object index
};

enum class ObjectKind : std::uint8_t { Class, String, Array, PrimitiveArray };

struct Object {
    ObjectKind kind = ObjectKind::Class;
    std::int32_t id = 0;
    std::uint32_t layout = 0;    // Class: index into layouts
    std::uint32_t firstSlot = 0; // Class and Array: members or elements
    std::uint32_t slotCount = 0;
    std::string_view text; // String
    // Array and PrimitiveArray.
    MemberType element;
    bool plainVector = false;          // one dimension, counted from zero
    std::uint32_t elementCount = 0;    // PrimitiveArray
    std::span<const std::uint8_t> raw; // PrimitiveArray of a fixed-size type: the elements' bytes
};

struct ObjectTable {
    std::span<const std::uint8_t> input;
    std::int32_t rootId = 0;
    std::vector<ClassLayout> layouts;
    std::vector<std::string_view> memberNames; // all layouts' names, each layout a range
    std::vector<MemberType> memberTypes;       // parallel to memberNames
    std::vector<Object> objects;
    std::vector<Slot> slots;
    ObjectIdIndex objectById;

    const Object* Find(std::int32_t id) const {
        const std::uint32_t* index = objectById.Find(id);
        return index == nullptr ? nullptr : &objects[*index];
    }
    const ClassLayout& LayoutOf(const Object& object) const { return layouts[object.layout]; }
    std::span<const Slot> SlotsOf(const Object& object) const {
        return std::span<const Slot>(slots).subspan(object.firstSlot, object.slotCount);
    }
    // The slot of the member called `name`, if the object's class has one.
    const Slot* Member(const Object& object, std::string_view name) const;
    const Object& Target(const Slot& slot) const { return objects[static_cast<std::size_t>(slot.bits)]; }
    std::string_view DecimalText(const Slot& slot) const {
        return std::string_view(reinterpret_cast<const char*>(input.data() + slot.bits), slot.textLength);
    }
};

} // namespace decant::nrbf
