// Linked programs kept between runs: a start that loads them draws what a start that compiled them
// drew, and a kept program that is stale, damaged, cut short or refused by the driver is logged and
// compiled again (and kept anew), never trusted.

#include "GlSceneTest.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/ShaderLibrary.h"
#include "support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class KeptProgramGlTest : public decant::test::GlSceneTest {
protected:
    void TearDown() override {
        engine::Application::Current().SetShaderProgramFolder(std::nullopt);
        GlSceneTest::TearDown();
        starts.clear();
    }

    // A start of its own: new shaders and a new backend on the shared window, one square drawn.
    engine::Image Start() {
        scene.reset();
        sceneRenderer.reset();
        backend.reset();
        starts.push_back(std::make_unique<engine::ShaderLibrary>(DECANT_SOURCE_DIR "/assets"));
        backend = std::make_unique<engine::GlesRenderBackend>(*window, *starts.back());
        sceneRenderer = std::make_unique<engine::SceneRenderer>(*backend);
        ResetScene();
        AddSquare("square", {0.9f, 0.4f, 0.2f, 0.6f}, {540.0f, 960.0f}, 400.0f);
        return Frame();
    }

    std::vector<std::unique_ptr<engine::ShaderLibrary>> starts;
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The kept file's closing hash: 64-bit FNV-1a of everything before it.
void Reseal(std::string& bytes) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 0x100000001B3ull;
    }
    bytes.replace(bytes.size() - 8, 8, reinterpret_cast<const char*>(&h), 8);
}

TEST_F(KeptProgramGlTest, AKeptProgramDrawsAsACompiledOneAndABadOneIsCompiledAgain) {
    decant::test::TempDir folder;
    engine::Application::Current().SetShaderProgramFolder(folder.Path());
    const fs::path kept = folder / "sprite.program";
    engine::CapturingLogSink log;
    const engine::Image compiled = Start();
    ASSERT_TRUE(fs::is_regular_file(kept));
    EXPECT_FALSE(log.ContainsText("Kept program")) << ::testing::PrintToString(log.Messages());

    // The header: 8 bytes of magic, the key (8), the format and the length (4 each), then the binary.
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"loaded", nullptr, nullptr},
        {"another key", [](std::string& bytes) { bytes[9] ^= 1; }, "is stale; compiling shader 'sprite'"},
        {"a changed byte", [](std::string& bytes) { bytes[30] ^= 1; },
         "is damaged; compiling shader 'sprite'"},
        {"cut short", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }, "is cut short or too long"},
        {"a few bytes", [](std::string& bytes) { bytes.resize(10); }, "is unreadable or cut short"},
        {"not ours", [](std::string& bytes) { bytes.replace(0, 4, "PNG!"); }, "is not a kept program"},
        {"a binary the driver refuses",
         [](std::string& bytes) {
             for (std::size_t i = 24; i + 8 < bytes.size(); ++i)
                 bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
             Reseal(bytes);
         },
         "is refused by the driver; compiling shader 'sprite'"},
        {"loaded after the repair", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.spoil) {
            std::string bytes = ReadBytes(kept);
            c.spoil(bytes);
            std::ofstream(kept, std::ios::binary | std::ios::trunc) << bytes;
        }
        log.Clear();
        EXPECT_TRUE(Start() == compiled);
        if (c.logged) {
            EXPECT_TRUE(log.ContainsText(c.logged)) << ::testing::PrintToString(log.Messages());
        } else {
            EXPECT_FALSE(log.ContainsText("Kept program")) << ::testing::PrintToString(log.Messages());
        }
        EXPECT_FALSE(log.ContainsText("does not")) << ::testing::PrintToString(log.Messages());
    }
}

} // namespace
