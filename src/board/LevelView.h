#pragma once
// The board of one level: serves every tap on its bottles (lift, put down, or start a pour under
// the move rules), tests for completion and celebrates it, and keeps the move history with undo,
// shuffle, the one-shot different-colour permission and the extra bottle. Implements ILevelView.
// Main thread only.
//
// Rules callers rely on:
// - Init() runs its first step inside the call: the help switches are set and `init` (then
//   `initCustom`) is invoked, so the bottles exist below the board when Init() returns. At the end
//   of that frame and one frame more later, every bottle is wired (Init(board) and the four
//   callbacks), control goes on, the first snapshot is recorded and the board tests once whether it
//   is already complete. Until then taps are not seen, Undo() does nothing and AddBottle() and
//   ShuffleColor() log and do nothing.
// - The completion routine runs at most once per board: it plays the level particles, turns
//   control off, waits effectCompleteLevelTime seconds of game time, raises OnLevelCompleted and
//   logs "Level Completed!".
// - A snapshot is recorded when a bottle starts a put-down (after the completion test) and when
//   it arrives, each time only when no pour runs and the contents differ from the last snapshot;
//   so overlapping pours make one snapshot, and a put-down that changed nothing makes none.
// - Particle views and the water-stream generator may be absent (nullptr); the rules do not need
//   them. The saved switches should be set; a missing one reads as false and takes no writes.
//
// Authored references (levelConfig, the saved switches) are shared assets that outlive the board;
// the particle views, the camera and the water-stream generator belong to the level template.

#include "board/ILevelView.h"
#include "core/LevelDifficult.h"
#include "core/MoveHistory.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

#include <functional>
#include <vector>

namespace engine {
class Camera;
}

namespace decant {

class IBottleView;
class LevelConfig;
class ParticleView;
class SavedDataBoolObject;

class LevelView : public engine::Component, public ILevelView {
public:
    // Particles burst on every still-mixed bottle after a shuffle.
    static constexpr int kShuffleParticleCount = 50;

    // --- ILevelView, in its order --------------------------------------------------------------
    void Init() override;
    void CleanLevel() override;
    decant::WaterParticleGenerator* WaterParticleGenerator() const override { return waterParticleGenerator; }
    engine::Event<>& OnLevelCompleted() override { return _onLevelCompleted; }
    engine::GameObject& SceneObject() const override { return gameObject(); }
    // Refused (in this order) before the board is ready or once it is won, while a pour runs, and
    // with nothing to undo.
    AidResult Undo() override;
    // Refused before the board is ready, while a pour runs, and with no bottle of two layers or more.
    AidResult ShuffleColor() override;
    // levelDifficultCalculate for the number of BottleViews(); Easy when no table is wired.
    LevelDifficult GetDifficult() override;
    // Logs "Enable Add Diff Color!" and sets enableDiffColor: the next pour start uses it up. Answers
    // AlreadyEnabled when the permission was on already or the rules allow any colour anyway, and
    // Unavailable without the switch.
    AidResult EnableAddDiffColor() override;
    // Refused before the board is ready, once the extra bottle was added (or none is offered), and
    // as Unavailable when actionAddBottle made no new bottle.
    AidResult AddBottle() override;

    // --- LevelView's own overridable operations --------------------------------------------------
    virtual IBottleView* SelectingBottleView() const { return _selectingBottleView; }
    virtual engine::Camera* CameraView() const { return cameraView; }
    virtual engine::Event<IBottleView&>& OnBottlePickup() { return _onBottlePickup; }
    virtual engine::Event<IBottleView&>& OnBottleUnpPickup() { return _onBottleUnpPickup; }
    virtual engine::Event<IBottleView&, IBottleView&>& OnBottleStartTransfer() {
        return _onBottleStartTransfer;
    }
    // Whether the move rules let bottleView1 pour into bottleView2 now (source first). Refused when
    // the source has no top colour, when the target is full, and when the target is receiving
    // another colour; with the same-colour rule on and no permission, also when the target's top
    // colour is another colour.
    virtual bool CheckTransferValid(const IBottleView& bottleView1, const IBottleView& bottleView2) const;
    // The history holds more than one snapshot.
    virtual bool CanUndo() const { return _dataHistory.Count() > 1; }
    // While set, taps on every other bottle are ignored (the selection is left alone).
    virtual void LockTargetToBottle(IBottleView* target) { _lockTargetToBottle = target; }
    virtual void UnLockTargetToBottle() { _lockTargetToBottle = nullptr; }

    // --- Board state ---------------------------------------------------------------------------------
    // Taps (and undo) are served only while true: from the end of initialisation until completion.
    bool EnableControl() const { return _enableControl; }
    void SetEnableControl(bool enable) { _enableControl = enable; }
    // The active bottles below the board in hierarchy order, collected on the first read and cached
    // (AddBottle refreshes the cache).
    const std::vector<IBottleView*>& BottleViews();
    IBottleView* LockTarget() const { return _lockTargetToBottle; }
    // True from the end of the initialisation routine on.
    bool Initialised() const { return _initialised; }
    // True once the completion routine has started.
    bool CompletionStarted() const { return _completionStarted; }

    // --- Move rules --------------------------------------------------------------------------------
    // The rules for a tap on one of the board's bottles (what the bottle's OnTap runs).
    void OnTapToBottle(IBottleView& bottleView);
    // No bottle holds two colours, and every bottle is empty or full.
    bool IsLevelCompleted();
    // Starts the completion routine when IsLevelCompleted().
    void CheckAndDoLevelCompleted();
    // Starts the completion routine without the test (not when it has already started).
    void DoLevelCompleted();

    // Raisers for authored wiring; the move rules raise the same events directly.
    void OnCancelTransfer() { onCancelTransfer.Invoke(); }
    void OnBottleStartTransferColorDiffColor() { onCompleteUseTransferDiffColor.Invoke(); }
    void OnBottleUnPick(IBottleView& bottle) { _onBottleUnpPickup.Raise(bottle); }
    void MyOnBottlePickup(IBottleView& bottle) { _onBottlePickup.Raise(bottle); }

    // --- Move history ------------------------------------------------------------------------------
    // Records a snapshot unless a pour runs ("Cannot Add Because Level Not Safe To Do It!") or it
    // equals the last one ("Cannot Add Because HistoryCount:{0}; Compare to last: {1}").
    void TryAddHistoryData();
    // A snapshot of the present contents, blank layers included.
    BoardSnapshot GetCurrentBottleData();
    static bool CompareListColorData(const BoardSnapshot& data1, const BoardSnapshot& data2);
    static bool CompareListColorData(const BottleSnapshot& l1, const BottleSnapshot& l2);
    // No bottle is pouring out and none is receiving.
    bool IsLevelSafeToDataWork();
    // Gives bottle i the list i of the snapshot (adopted); a bottle the snapshot has no list for
    // (the extra bottle) is emptied.
    void SetAllBottleData(BoardSnapshot colorData);
    const MoveHistory& DataHistory() const { return _dataHistory; }

    // --- Diagnostics (nothing in the game calls them) ---------------------------------------------
    // Logs an error for every colour whose default layers do not add up to one full bottle.
    void CheckWrongLevel();
    // Logs the history and the present contents.
    void Test();

    // --- Authored configuration, in declaration order -----------------------------------------------
    // The difficulty table: label for a bottle count.
    std::function<LevelDifficult(int bottleCount)> levelDifficultCalculate;
    const LevelConfig* levelConfig = nullptr;
    engine::Camera* cameraView = nullptr;
    decant::WaterParticleGenerator* waterParticleGenerator = nullptr;
    ParticleView* bottleCongratsParticleView = nullptr;
    ParticleView* levelCongratsParticleView = nullptr;
    ParticleView* bottleShuffleParticleView = nullptr;
    // Seconds from the start of the celebration to OnLevelCompleted.
    float effectCompleteLevelTime = 0.0f;
    // Must create, fill and lay out the bottles below the board.
    engine::EventList<> init;
    engine::EventList<> initCustom;
    // A refused pour onto a different top colour (an empty target counts as different).
    engine::EventList<> onCancelTransferBecauseNotSameColor;
    // Every refused pour, after the source was put down (and set shaking, when it has a BottleShake);
    // the soft sound of a refusal goes here. A tap beside every bottle reaches no board, so never this.
    engine::EventList<> onCancelTransfer;
    // An accepted pour onto a different top colour.
    engine::EventList<> onCompleteUseTransferDiffColor;
    // One-shot permission to pour onto another colour; survives restarts.
    SavedDataBoolObject* enableDiffColor = nullptr;
    // Whether the extra bottle may still be added in this level.
    SavedDataBoolObject* canAddBottle = nullptr;
    // Tells authored views whether this level shows help.
    SavedDataBoolObject* showHelpObject = nullptr;
    bool defaultCanAddBottle = false;
    // Tapping a bottle that is receiving makes the pours into it finish at once.
    bool allowFastTransfer = false;
    // No bottle may be lifted while any bottle is lifted or on its way back.
    bool onlyOneBottlePickup = false;
    bool showHelp = false;
    // Every pour start.
    engine::EventList<> actionWhenStartTransfer;
    // Must create one more, empty bottle below the board and lay every bottle out again.
    engine::EventList<> actionAddBottle;
    engine::EventList<> actionWhenUndo;

private:
    engine::Routine InitRoutine();
    engine::Routine CompleteLevelRoutine();
    void InitBottle(IBottleView& bottleView);
    void CollectBottleViews();
    // The fast transfer: every pour into bottleView finishes at once (with allowFastTransfer).
    void TriggerTransferImmediately(IBottleView& bottleView);
    void OnBufferDone(IBottleView& bottleView);
    // Starts a pour from source into target; the move rules have accepted it.
    void StartTransfer(IBottleView& source, IBottleView& target);
    void RefuseTransfer(IBottleView& source, IBottleView& target);
    // Shuffles the coloured records of one bottle's list, the blank layer staying last.
    static void ShuffleBottle(BottleSnapshot& bottle);
    bool ReadSwitch(const SavedDataBoolObject* value) const;
    static void WriteSwitch(SavedDataBoolObject* value, bool on);

    bool _enableControl = false;
    std::vector<IBottleView*> _bottleViews; // children of the board: destroyed with it
    bool _bottleViewsCollected = false;
    IBottleView* _selectingBottleView = nullptr;
    engine::Event<> _onLevelCompleted;
    engine::Event<IBottleView&> _onBottlePickup;
    engine::Event<IBottleView&> _onBottleUnpPickup;
    engine::Event<IBottleView&, IBottleView&> _onBottleStartTransfer;
    MoveHistory _dataHistory;
    IBottleView* _lockTargetToBottle = nullptr;
    bool _initStarted = false;
    bool _initialised = false;
    bool _completionStarted = false;
};

} // namespace decant
