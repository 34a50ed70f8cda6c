#pragma once
// Turns the bytes of one MS-NRBF stream into an ObjectTable. A safe parser of untrusted input:
// every length and count of things that take bytes (texts, names, primitive arrays) is checked
// against what remains before anything is allocated; arrays of objects, whose unused tail a single
// null-run record fills, draw on a budget of value slots for the whole stream (the input's size,
// and at least kMinSlotBudget), so a small file can never make a large allocation; nesting is
// followed with an explicit stack of bounded depth (never recursion); object ids are unique; and
// every reference must name an object the stream defines. Reading stops at the end record; bytes
// after it are ignored.

#include "data/nrbf/ByteReader.h"
#include "data/nrbf/ObjectTable.h"
#include "data/nrbf/SaveCodec.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace decant::nrbf {

class RecordParser {
public:
    // Records nested inside one another deeper than this make the stream unreadable.
    static constexpr std::size_t kMaxNesting = 1000;
    // Value slots any stream may have, whatever its size: a list's spare capacity costs slots
    // but almost no bytes.
    static constexpr std::size_t kMinSlotBudget = std::size_t{1} << 20;

    // Fills `table`; else says what is wrong and where, as an Unreadable error.
    static engine::Result<void> Parse(std::span<const std::uint8_t> bytes, ObjectTable& table);

private:
    struct Frame {
        std::uint32_t object = 0;
        std::uint32_t next = 0; // next slot to fill
        std::uint32_t end = 0;
        std::uint32_t nullRun = 0; // nulls still owed by an ObjectNullMultiple record
        bool isArray = false;
        std::uint32_t firstType = 0; // classes: the layout's first member type
        MemberType element;          // arrays
    };

    RecordParser(std::span<const std::uint8_t> bytes, ObjectTable& table);

    bool Run();
    bool ReadHeader();
    bool ReadTopLevelRecord(bool& ended);
    bool FillNextSlot(Frame& frame);
    // Reads the record that fills slot `slot`, or that stands at the top level (kNoSlot).
    bool ReadRecord(RecordType type, std::size_t start, std::uint32_t slot);

    bool ReadClassRecord(RecordType type, std::uint32_t slot);
    bool ReadClassWithId(std::uint32_t slot);
    bool ReadMemberTypes(std::uint32_t count);
    bool ReadAdditionalInfo(MemberType& type);
    bool ReadLibrary();
    bool ReadString(std::uint32_t slot);
    bool ReadBinaryArray(std::uint32_t slot);
    bool ReadArraySinglePrimitive(std::uint32_t slot);
    bool ReadArraySingle(RecordType type, std::uint32_t slot);
    bool ReadPrimitiveArrayElements(Object& array, PrimitiveType type, std::uint32_t count);
    bool ReadPrimitive(PrimitiveType type, Slot& slot);
    bool ReadPrimitiveType(PrimitiveType& type);

    // Registers a new object, gives it `slotCount` slots, stores it in `slot` and, when it has
    // slots to fill, pushes its frame. False (with the error set) when the id is taken, the slots
    // would pass the input's size or the nesting its limit.
    bool AddObject(Object object, std::uint32_t slotCount, std::uint32_t slot);
    bool CheckCount(std::int64_t count, std::size_t bytesEach, const char* what);
    bool ResolveReferences();

    bool Fail(std::string message);
    bool Truncated(const char* what);

    ByteReader _reader;
    ObjectTable& _table;
    std::vector<Frame> _stack;
    std::unordered_map<std::int32_t, std::string_view> _libraries;
    std::size_t _slotBudget = 0;
    std::size_t _recordStart = 0;
    std::string _error;
};

} // namespace decant::nrbf
