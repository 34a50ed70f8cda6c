// libFuzzer target: the save reader on any bytes (see SaveInvariants.h for what must hold).

#include "SaveInvariants.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto broken = decant::nrbf::CheckReadInvariants(std::span<const std::uint8_t>(data, size))) {
        std::fprintf(stderr, "invariant broken: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
