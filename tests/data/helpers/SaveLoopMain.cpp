// The crash test's child: saves in a loop until it is killed.
//   decant_save_loop DIR
// Continues from the counter in DIR/loop.save; each round stores the next counter and a padding text whose
// length and letter follow from it (SaveLoopPadding.h), saves, and prints the counter once the save has
// returned. Exits with 3 if a save fails.

#include "SaveLoopPadding.h"
#include "data/BinaryDataStorage.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataDirectory.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 1;
    }
    engine::Log::SetEnabled(false);
    engine::Application::Current().SetDataDirectory(engine::DataDirectory(argv[1]));
    decant::BinaryDataStorage storage;
    storage.fileName = decant::test::kSaveLoopFileName;

    std::int64_t counter = storage.GetData<std::int64_t>("Counter", 0);
    for (;;) {
        ++counter;
        storage.SetData("Counter", decant::DataValue(std::in_place_type<std::int64_t>, counter));
        storage.SetData("Padding", decant::DataValue(std::in_place_type<std::string>,
                                                     decant::test::SaveLoopPadding(counter)));
        storage.SaveData(false);
        if (storage.DataChanged()) return 3;
        std::printf("%lld\n", static_cast<long long>(counter));
        std::fflush(stdout);
    }
}
