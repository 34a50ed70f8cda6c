#pragma once
// The C++ name of a type as a person reads it in a log line: demangled, with every namespace
// dropped ("decant::InterfaceObject<decant::IDataStorage>" reads "InterfaceObject<IDataStorage>").
// For an object it is the name of its most derived class.

#include <string>
#include <typeinfo>

namespace engine {
class Object;
}

namespace decant {

std::string ReadableTypeName(const std::type_info& type);
std::string ReadableTypeName(const engine::Object& object);

} // namespace decant
