/*
 * Creates a randomly numbered folder and deletes it on destruction.
 */
#include "support/TempDir.h"

#include <random>
#include <system_error>

namespace decant::test {

TempDir::TempDir() {
    std::random_device device;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("decant-test-" + std::to_string(device()));
        std::error_code error;
        // This is false when the folder already exists, so another number is tried rather than
        // sharing it.
        if (std::filesystem::create_directory(candidate, error)) {
            _path = candidate;
            return;
        }
    }
    _path = base / "decant-test-fallback";
    std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(_path, error);
}

} // namespace decant::test
