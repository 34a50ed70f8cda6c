// Inputs the fuzz targets once broke, kept under regressions/: each must now meet the same rules
// the fuzz targets check (never a crash; what reads survives writing and the JSON form).

#include "../../../fuzz/SaveInvariants.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

namespace decant::nrbf {
namespace {

TEST(RegressionInputs, KeptFuzzInputsMeetTheInvariants) {
    const std::filesystem::path dir =
        std::filesystem::path(DECANT_SOURCE_DIR) / "tests/data/nrbf/regressions";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = test::ReadText(entry.path());
        if (entry.path().extension() == ".bin") {
            const auto broken = CheckReadInvariants(std::span<const std::uint8_t>(
                reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
            EXPECT_FALSE(broken) << *broken;
        } else if (entry.path().extension() == ".json") {
            const auto broken = CheckJsonInvariants(text);
            EXPECT_FALSE(broken) << *broken;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// The first kept input: the fuzzer made a second key refer to the session list. One list under
// two keys reads as one shared list, and its JSON form holds two equal lists.
TEST(RegressionInputs, AListUnderTwoKeysIsOneList) {
    const auto bytes = test::ReadBytes(std::filesystem::path(DECANT_SOURCE_DIR) /
                                       "tests/data/nrbf/regressions/list-under-two-keys.bin");
    const auto read = ReadSave(bytes);
    ASSERT_TRUE(read) << read.Error().message;
    const auto& entries = read->entries;
    ASSERT_EQ(entries.size(), 15u);
    EXPECT_EQ(std::get<std::shared_ptr<SessionList>>(entries[6].second),
              std::get<std::shared_ptr<SessionList>>(entries[14].second));
}

} // namespace
} // namespace decant::nrbf
