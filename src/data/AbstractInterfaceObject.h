#pragma once
// The untyped side of InterfaceObject: lets code ask any such reference whether it points anywhere,
// and holds the resolution's error reports, which do not depend on the interface.

#include <string_view>

namespace engine {
class Object;
}

namespace decant {

class AbstractInterfaceObject {
public:
    virtual ~AbstractInterfaceObject() = default;

    // True when the target is set and has not been destroyed.
    virtual bool HasValue() const = 0;

protected:
    static void ReportMissingTarget(std::string_view interfaceName);
    static void ReportCannotCast(const engine::Object& target, std::string_view interfaceName);
};

} // namespace decant
