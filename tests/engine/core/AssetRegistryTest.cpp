/*
 * Checks that an asset registry keeps one asset per name, whatever its kind, and looks assets up
 * by name, by kind or by both. The first test makes three clashing attempts against one stored
 * asset and reads the errors back from a capturing sink, which has to exist before the clashes
 * happen. The second looks up two assets of different kinds.
 */
#include "engine/core/AssetRegistry.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class Palette : public engine::Asset {
public:
    explicit Palette(int c = 0) : colours(c) {}
    int colours;
};
class Tuning : public engine::Asset {};

TEST(AssetRegistry, SecondAssetOfTheSameNameIsRefusedWithAnErrorAndTheFirstKept) {
    engine::CapturingLogSink sink;
    engine::AssetRegistry registry;
    Palette* first = registry.Create<Palette>("Palette", 12);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "Palette");

    EXPECT_EQ(registry.Create<Palette>("Palette", 3), first); // same kind: the first one
    EXPECT_EQ(registry.Create<Tuning>("Palette"), nullptr);   // other kind: nothing
    auto stray = std::make_unique<Tuning>();
    stray->SetName("Palette");
    EXPECT_EQ(registry.Add(std::move(stray)), nullptr);

    EXPECT_EQ(registry.Count(), 1u);
    EXPECT_EQ(first->colours, 12);
    // Three lines for three refusals: the same-kind Create logs the error too, although it hands
    // back the first asset.
    const auto lines = sink.Lines();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.level, engine::LogLevel::Error);
        EXPECT_EQ(line.context, "AssetRegistry");
        EXPECT_EQ(line.message, "An asset named \"Palette\" already exists");
    }
}

TEST(AssetRegistry, FindsByNameAndKind) {
    engine::AssetRegistry registry;
    registry.Create<Palette>("Palette");
    Tuning* tuning = registry.Create<Tuning>("Tuning");
    EXPECT_EQ(registry.Find("Tuning"), tuning);
    EXPECT_EQ(registry.Find<Tuning>("Tuning"), tuning);
    // A name held by another kind answers null, just as a missing name does.
    EXPECT_EQ(registry.Find<Palette>("Tuning"), nullptr);
    EXPECT_EQ(registry.Find("Missing"), nullptr);
    EXPECT_EQ(registry.FindAll<engine::Asset>().size(), 2u);
    EXPECT_EQ(registry.FindAll<Palette>().size(), 1u);
}

} // namespace
