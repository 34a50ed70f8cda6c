// The game's interface, driven as a player drives it: the pointer pressed on named elements through
// the event system's raycast, frames stepped, and the game's state read back. A refused aid says
// why in a toast, the settings popup's blocker keeps every tap from the board and Escape closes
// it, the switches flip their saved values, and the language list changes every text.

#include "game/GameInterface.h"

#include "board/BottleView.h"
#include "board/LevelView.h"
#include "data/MemoryDataStorage.h"
#include "data/SavedDataBoolObject.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/GameServices.h"
#include "game/GameSound.h"
#include "levels/AutoGenerateBottle.h"
#include "levels/GenerateBottleFromFile.h"
#include "support/input/InputHooks.h"
#include "ui/CurrentLanguage.h"
#include "ui/PopupManager.h"
#include "ui/SavedBoolObjectView.h"
#include "ui/ToastMessageView.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

using decant::GameInterface;
using decant::Language;

constexpr float kFrame = 1.0f / 60.0f;
const std::filesystem::path kShippedAssets = std::filesystem::path(DECANT_SOURCE_DIR) / "assets";

class GameInterfaceTest : public ::testing::Test {
protected:
    static void ResetProcessState() {
        decant::GenerateBottleFromFile::ResetMemorySavedDictForTests();
        decant::AutoGenerateBottle::ResetMemorySavedDictForTests();
        decant::BottleView::ResetPickupState();
        decant::CurrentLanguage::ResetForTesting();
        engine::Application::ResetForTesting();
    }
    void SetUp() override {
        ResetProcessState();
        decant::CurrentLanguage::ResetForTesting();
        decant::CurrentLanguage::SetDeviceLanguageSource([] { return Language::English; });
        scene.SetFrameHooks(&hooks);
        // The switches come from the sound and the services, made before the game as main() does.
        decant::GameSound::Setup(registry, scene, audio, kShippedAssets, storage);
        decant::GameServices::Setup(registry, scene, {}, kShippedAssets, storage);
        game = decant::Game::Build(scene, registry, &input, kShippedAssets, storage, decant::Pictures::Skip);
        ASSERT_NE(game, nullptr);
        Step(5);
        ASSERT_NE(game->Board(), nullptr);
    }
    void TearDown() override {
        scene.SetFrameHooks(nullptr);
        ResetProcessState();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Step(kFrame);
    }
    GameInterface& Ui() { return game->Interface(); }

    // "HUD/Undo": an element by its path of names below the interface's root.
    engine::GameObject& Element(const std::string& path) {
        engine::Transform* at = &Ui().transform();
        std::stringstream parts(path);
        for (std::string name; std::getline(parts, name, '/');) {
            at = at->Find(name);
            if (at == nullptr) throw std::runtime_error("no element " + path);
        }
        return at->gameObject();
    }
    engine::Vec2 ScreenCentre(const std::string& path) {
        // No renderer lays the canvas out in this scene; the event system does only when it raycasts.
        Ui().GetCanvas()->UpdateLayout();
        const auto corners = Element(path).GetComponent<engine::RectTransform>()->CanvasCorners();
        const engine::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
        return Ui().GetCanvas()->CanvasToScreenPoint(centre);
    }
    void Tap(engine::Vec2 screen) {
        input.Enqueue(engine::InputEvent::PointerDown(screen));
        input.Enqueue(engine::InputEvent::PointerUp(screen));
        Step();
    }
    void Press(const std::string& path) { Tap(ScreenCentre(path)); }
    void Key(engine::Key key) {
        input.Enqueue(engine::InputEvent::KeyDown(key));
        input.Enqueue(engine::InputEvent::KeyUp(key));
        Step();
    }
    std::vector<std::string> ShownToasts() {
        std::vector<std::string> shown;
        for (auto* toast : Ui().gameObject().GetComponentsInChildren<decant::ToastMessageView>())
            if (toast->textView != nullptr) shown.push_back(toast->textView->GetText());
        return shown;
    }
    decant::SettingsPopup& Settings() { return *Ui().Popups()->GetPopup<decant::SettingsPopup>(); }
    std::string TextOf(const std::string& path) {
        return Element(path).GetComponent<engine::Text>()->GetText();
    }

    decant::test::MemoryDataStorage storage;
    engine::NullAudioBackend audio;
    engine::AssetRegistry registry;
    engine::Input input;
    decant::test::InputHooks hooks{input};
    engine::Scene scene;
    decant::Game* game = nullptr;
};

TEST_F(GameInterfaceTest, TheHudNamesTheLevelAndItsDifficulty) {
    EXPECT_EQ(TextOf("HUD/Level"), "Level 1");
    EXPECT_EQ(TextOf("HUD/Difficulty"), "Easy");
    EXPECT_EQ(TextOf("Aids/Undo/Label"), "Undo");
}

// Each aid button runs its aid; one the board refuses shows why, and one that applied shows nothing.
TEST_F(GameInterfaceTest, ARefusedAidShowsWhyAndAnAppliedOneDoesNot) {
    Press("Aids/Undo");
    EXPECT_EQ(ShownToasts(), std::vector<std::string>{"Nothing to undo"});

    const int bottles =
        static_cast<int>(game->Board()->gameObject().GetComponentsInChildren<decant::BottleView>().size());
    Press("Aids/ExtraBottle");
    Step(3);
    EXPECT_EQ(
        static_cast<int>(game->Board()->gameObject().GetComponentsInChildren<decant::BottleView>().size()),
        bottles + 1);
    Press("Aids/ExtraBottle");
    const std::vector<std::string> shown = ShownToasts();
    ASSERT_EQ(shown.size(), 2u) << "the first toast is still up, the second beside it";
    EXPECT_EQ(shown[1], "No room for another bottle");
}

// The popup's blocker takes the tap on a bottle; Escape closes the popup and the same tap lifts it.
TEST_F(GameInterfaceTest, TheSettingsBlockerKeepsTapsFromTheBoardAndEscapeClosesIt) {
    Press("HUD/Settings");
    ASSERT_TRUE(Settings().Showing());
    auto* bottle = game->Board()->gameObject().GetComponentsInChildren<decant::BottleView>().front();
    const engine::Vec3 at = game->GetParts().camera->WorldToScreenPoint(bottle->transform().Position());
    Tap({at.x, at.y});
    Step(2);
    EXPECT_FALSE(decant::BottleView::HaveAnyBottlePickingUp());

    Key(engine::Key::Escape);
    Step(2);
    EXPECT_FALSE(Settings().Showing());
    Tap({at.x, at.y});
    EXPECT_TRUE(decant::BottleView::HaveAnyBottlePickingUp());
}

TEST_F(GameInterfaceTest, TheSwitchRowsFlipTheirSavedValues) {
    Press("HUD/Settings");
    for (const char* row : {"Sound", "Music", "Vibration"}) {
        const std::string path = std::string("Popups/Settings/Panel/") + row;
        auto* view = Element(path).GetComponent<decant::SavedBoolObjectView>();
        ASSERT_NE(view, nullptr) << row;
        const bool before = view->target->Value();
        Press(path);
        EXPECT_NE(view->target->Value(), before) << row;
        Press(path);
        EXPECT_EQ(view->target->Value(), before) << row;
    }
}

// Choosing a language in the list changes the HUD's texts and their faces, and marks the choice;
// "System" goes back to the device's language.
TEST_F(GameInterfaceTest, TheLanguageListChangesEveryTextAndSystemFollowsTheDevice) {
    Press("HUD/Settings");
    Press("Popups/Settings/Panel/Language");
    Step(2);
    Press("Popups/Languages/Panel/Japanese");
    Step(2);
    EXPECT_EQ(decant::CurrentLanguage::SelectedLanguage(), Language::Japanese);
    EXPECT_NE(TextOf("HUD/Level"), "Level 1");
    EXPECT_NE(TextOf("HUD/Level").find('1'), std::string::npos) << "the number stays in the text";
    EXPECT_EQ(Element("HUD/Level").GetComponent<engine::Text>()->Language(), "ja");
    EXPECT_EQ(Element("Popups/Languages/Panel/Arabic/Label").GetComponent<engine::Text>()->Language(), "ar")
        << "each language's own name keeps its own faces";

    Press("Popups/Settings/Panel/Language");
    Step(2);
    Press("Popups/Languages/Panel/Unknown");
    Step(2);
    EXPECT_TRUE(decant::CurrentLanguage::IsFollowingDevice());
    EXPECT_EQ(TextOf("HUD/Level"), "Level 1");
}

} // namespace
