// libFuzzer target: the JSON form's parser on any text (see SaveInvariants.h for what must hold).

#include "SaveInvariants.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto broken =
            decant::nrbf::CheckJsonInvariants(std::string_view(reinterpret_cast<const char*>(data), size))) {
        std::fprintf(stderr, "invariant broken: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
