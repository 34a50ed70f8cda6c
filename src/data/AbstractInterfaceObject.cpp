#include "data/AbstractInterfaceObject.h"

#include "data/ReadableTypeName.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace decant {

void AbstractInterfaceObject::ReportMissingTarget(std::string_view interfaceName) {
    // Nothing to attach the line to: the reference itself is not an engine object.
    engine::Log::Error("", "{0} cannot be null!", interfaceName);
}

void AbstractInterfaceObject::ReportCannotCast(const engine::Object& target, std::string_view interfaceName) {
    engine::Log::Error(target, "Can't cast {0} to {1}", ReadableTypeName(target), interfaceName);
}

} // namespace decant
