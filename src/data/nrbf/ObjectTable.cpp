/*
 * Finds a class member's slot by scanning its layout's names in order; name i belongs to slot i,
 * and the scan stops at the shorter count.
 */
#include "data/nrbf/ObjectTable.h"

namespace decant::nrbf {

const Slot* ObjectTable::Member(const Object& object, std::string_view name) const {
    if (object.kind != ObjectKind::Class) return nullptr;
    const ClassLayout& layout = LayoutOf(object);
    for (std::uint32_t i = 0; i < layout.memberCount && i < object.slotCount; ++i)
        if (memberNames[layout.firstMember + i] == name) return &slots[object.firstSlot + i];
    return nullptr;
}

} // namespace decant::nrbf
