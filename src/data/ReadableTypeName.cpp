#include "data/ReadableTypeName.h"

#include "engine/core/Object.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string_view>

namespace decant {
namespace {

std::string Demangled(const char* mangled) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // A name the demangler refuses is still better than nothing.
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

// Drops each "qualifier::" so only the last part of every name inside the text remains.
std::string WithoutNamespaces(std::string_view name) {
    constexpr std::string_view kAnonymous = "(anonymous namespace)::";
    constexpr std::string_view kNameEnds = " <>,*&()[]";
    std::string out;
    std::size_t segmentStart = 0; // where the name being written began in out
    for (std::size_t i = 0; i < name.size();) {
        if (name.substr(i).starts_with(kAnonymous)) {
            i += kAnonymous.size();
            continue;
        }
        if (name.substr(i).starts_with("::")) {
            out.resize(segmentStart);
            i += 2;
            continue;
        }
        const char c = name[i++];
        out += c;
        if (kNameEnds.find(c) != std::string_view::npos) segmentStart = out.size();
    }
    return out;
}

} // namespace

std::string ReadableTypeName(const std::type_info& type) {
    return WithoutNamespaces(Demangled(type.name()));
}

std::string ReadableTypeName(const engine::Object& object) {
    return ReadableTypeName(typeid(object));
}

} // namespace decant
