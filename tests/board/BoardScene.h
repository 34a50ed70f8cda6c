#pragma once
// A headless board: a LevelView whose `init` builds one bottle per layout entry below it, in a row
// 2 units apart, and whose `actionAddBottle` adds an empty one and lays the row out again. Records
// what the board raises, with the frame, and taps bottles directly or through the pointer.
//
// With BottleScene's tuning a lift takes 16 frames, the flight that brings a pour point onto a
// neighbour's drop point 40 frames, the tilt to the lip a few more and the hand-over 33 frames
// (32 steps, then the last one).

#include "BottleScene.h"
#include "board/BottleView.h"
#include "board/LevelView.h"
#include "core/LevelConfig.h"
#include "data/MemoryDataStorage.h"
#include "data/SavedDataBoolObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "support/input/InputHooks.h"
#include "ui/ListUtilities.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace boardtest {

using Layout = std::vector<std::vector<decant::ColorData>>;

class BoardScene : public BottleScene {
public:
    static constexpr float kSpacing = 2.0f;

    using BottleScene::Frame;
    using BottleScene::Step;
    using BottleScene::StepUntil;
    using BottleScene::TakeEvents;

    BoardScene()
        : boardObject(scene.CreateGameObject("Board")), board(boardObject.AddComponent<decant::LevelView>()) {
        SetUpSwitch(enableDiffColor, "EnableDiffColor");
        SetUpSwitch(canAddBottle, "CanAddBottle");
        SetUpSwitch(showHelpObject, "ShowHelp");
        levelConfig.ruleMustSameColor = true;
        board.levelConfig = &levelConfig;
        board.enableDiffColor = &enableDiffColor;
        board.canAddBottle = &canAddBottle;
        board.showHelpObject = &showHelpObject;
        board.defaultCanAddBottle = true;
        board.effectCompleteLevelTime = 0.5f;
        board.init.AddListener([this] {
            for (const auto& layers : layout)
                AddBottleBelowBoard(layers);
            LayOut();
        });
        board.actionAddBottle.AddListener([this] {
            AddBottleBelowBoard({});
            LayOut();
        });
        RecordBoard();
        decant::ListUtilities::ResetForTests(7);
    }
    ~BoardScene() override {
        scene.SetFrameHooks(nullptr);
        decant::ListUtilities::ResetForTests();
    }

    // Builds the layout, starts the board and steps through its two frames of initialisation.
    void Start(Layout bottleLayers) {
        layout = std::move(bottleLayers);
        board.Init();
        Step(2);
        ASSERT_TRUE(board.Initialised());
        TakeEvents();
    }

    decant::BottleView& Bottle(int index) { return *bottles.at(static_cast<std::size_t>(index)); }
    void Tap(int index) { Bottle(index).TriggerOnTap(); }
    void Taps(const std::vector<int>& indices) {
        for (const int i : indices)
            Tap(i);
    }
    // Lifts `from` and pours it into `to`, then steps until every bottle is at rest.
    void Pour(int from, int to) {
        Tap(from);
        Tap(to);
        ASSERT_TRUE(Settle());
    }
    // Steps until nothing moves: no pour running and no bottle lifted or on its way back.
    bool Settle() {
        return StepUntil([this] {
            return board.IsLevelSafeToDataWork() && !decant::BottleView::HaveAnyBottlePickingUp();
        });
    }
    int Selected() {
        for (std::size_t i = 0; i < bottles.size(); ++i) {
            if (board.SelectingBottleView() == bottles[i]) return static_cast<int>(i);
        }
        return -1;
    }
    // "Red=>25 Null=>100": the bottle's contents in the game's own text form.
    std::string Contents(int index) { return Text(Bottle(index).CurrentColorsData()); }
    std::vector<std::string> AllContents() {
        std::vector<std::string> all;
        for (std::size_t i = 0; i < bottles.size(); ++i)
            all.push_back(Contents(static_cast<int>(i)));
        return all;
    }
    static std::string Text(const std::vector<decant::ColorData>& list) {
        std::string text;
        for (const auto& layer : list)
            text += (text.empty() ? "" : " ") + layer.ToString();
        return text;
    }
    // Names of what was raised since the last call, without their frames.
    std::vector<std::string> TakeNames() {
        std::vector<std::string> names;
        for (const std::string& e : TakeEvents())
            names.push_back(e.substr(0, e.find('@')));
        return names;
    }

    // The pointer, polled by every bottle's touch rectangle through a camera that shows the row
    // (x from about -2.6 to 8.6, y from -10 to 10).
    void UsePointer() {
        scene.SetFrameHooks(&hooks);
        _pointerInUse = true;
        engine::GameObject& cameraObject = scene.CreateGameObject("Camera");
        cameraObject.transform().SetPosition({3.0f, 0.0f, -10.0f});
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->SetOrthographicSize(10.0f);
        for (decant::BottleView* bottle : bottles)
            bottle->touchCollider->input = &input;
    }
    // A press and release on the bottle where it is now; the tap lands in the next frame's Update.
    void Click(int index) {
        const engine::Vec3 at = camera->WorldToScreenPoint(Bottle(index).transform().Position());
        input.Enqueue(engine::InputEvent::PointerDown({at.x, at.y}));
        input.Enqueue(engine::InputEvent::PointerUp({at.x, at.y}));
    }

    Layout layout;
    std::vector<decant::BottleView*> bottles;
    decant::test::MemoryDataStorage storage;
    decant::SavedDataBoolObject enableDiffColor, canAddBottle, showHelpObject;
    decant::LevelConfig levelConfig{"LevelConfig"};
    engine::GameObject& boardObject;
    decant::LevelView& board;
    engine::Input input;
    decant::test::InputHooks hooks{input};
    engine::Camera* camera = nullptr; // made by UsePointer
    engine::CapturingLogSink log;

private:
    void SetUpSwitch(decant::SavedDataBoolObject& value, const std::string& key) {
        value.SetName(key);
        value.dataKey = key;
        value.sourceData = decant::InterfaceObject<decant::IDataStorage>(&storage);
    }
    void AddBottleBelowBoard(const std::vector<decant::ColorData>& layers) {
        const std::string name = "B" + std::to_string(bottles.size());
        decant::BottleView& bottle = MakeBottle(name, {}, layers);
        bottle.transform().SetParent(&boardObject.transform());
        if (_pointerInUse) bottle.touchCollider->input = &input;
        bottles.push_back(&bottle);
    }
    // The row starts at x = 0 and grows to the right.
    void LayOut() {
        for (std::size_t i = 0; i < bottles.size(); ++i)
            bottles[i]->transform().SetPosition({kSpacing * static_cast<float>(i), 0.0f, 0.0f});
    }
    void RecordBoard() {
        board.OnBottlePickup().Subscribe(
            [this](decant::IBottleView& b) { Note("Pickup(" + NameOf(b) + ")"); });
        board.OnBottleUnpPickup().Subscribe(
            [this](decant::IBottleView& b) { Note("Unpick(" + NameOf(b) + ")"); });
        board.OnBottleStartTransfer().Subscribe([this](decant::IBottleView& s, decant::IBottleView& t) {
            Note("Start(" + NameOf(s) + "," + NameOf(t) + ")");
        });
        board.OnLevelCompleted().Subscribe([this] { Note("LevelCompleted"); });
        board.onCancelTransferBecauseNotSameColor.AddListener([this] { Note("NotSameColor"); });
        board.onCancelTransfer.AddListener([this] { Note("Cancel"); });
        board.onCompleteUseTransferDiffColor.AddListener([this] { Note("DiffColor"); });
        board.actionWhenStartTransfer.AddListener([this] { Note("StartTransfer"); });
        board.actionWhenUndo.AddListener([this] { Note("Undo"); });
    }
    static std::string NameOf(decant::IBottleView& bottle) {
        return bottle.BottleTransform().gameObject().Name();
    }

    bool _pointerInUse = false;
};

// A board of its own for one row of a table, beside the test's fixture.
class FreshBoard final : public BoardScene {
    void TestBody() override {}
};

} // namespace boardtest
