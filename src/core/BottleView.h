#pragma once
// One bottle on the board: its contents (BottleContents), its glass, lid and touch area, and its
// moves and pours. Implements IBottleView; see there for what each call means and the order in
// which its events fire. Main thread only.
//
// Set up by the bottle template before the board sees it: the shared BottleConfig (constructor),
// the renderers, lid, markers and touch area (public fields, all observed children of the bottle),
// and, by a level builder, SetDefaultColors(). Then the board calls Init(board) and subscribes to
// OnTap, OnStartPutDown, OnPutDownMoveDone and OnBuffedDone.
//
// The lifted count is class-wide: every Pickup() makes the bottle hold one unit of it (a bottle
// never holds more than one), the arrival of a put-down gives the unit back, and so does destroying
// the bottle, so a board destroyed mid-lift leaves nothing behind. The count never goes below 0. A
// new board calls ResetPickupState() in its Init; units taken before that are never given back
// against the new count.
//
// Motion and pour timing (a plain stand-in, in one marked section of BottleView.cpp):
// - Every move is linear at config MoveSpeed(), target read afresh each frame, no rotation; it
//   starts moving on the frame after the call and lands exactly on its target. A move of distance 0
//   ends inside the call that started it.
// - Pickup(): rises to the default position + (0, HeightPickup(), 0).
// - TransferColor(target): refusals and promise at once (inside the call); flies to the target's
//   DropPosition(); hands the weight over in equal per-frame steps for 1 / TransferSpeed() seconds
//   (first step with progress 0, on arrival), then one last step with progress 1; removes a used-up
//   layer; Dropping() false; target TriggerOnBufferedDone(); then PutDown with the fast-finish
//   request as its "immediately" condition. The touch area is off from the pour's start until that
//   put-down arrives.
// - TriggerTransferImmediately(): the next routine step stops the flight where it is, skips the
//   hand-over frames, moves everything left in one step and puts the bottle down at once (arrival
//   inside that step); "Fast Transfer Done! {0}" is logged with the game time.

#include "core/BottleContents.h"
#include "core/IBottleView.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/RoutineRunner.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
} // namespace engine

namespace decant {

class BottleConfig;
class TouchArea;

class BottleView : public engine::Component, public IBottleView {
public:
    // Every lift raises the shared drawing order by this much: body, border and one spare step.
    static constexpr int StepSortingOrder = 3;
    // The shared drawing order starts again from 0 when it reaches this.
    static constexpr int kSortingOrderLimit = 1000;

    explicit BottleView(const BottleConfig& bottleConfig);

    // --- IBottleView, in its order -------------------------------------------------------------
    void SetColors(std::vector<ColorData> colors) override;
    void BuffColors(const ColorData& colorData) override;
    engine::Event<>& OnTap() override { return _onTap; }
    void Init(ILevelView* levelView) override;
    void Clean() override;
    void Pickup() override;
    bool IsFull() const override { return _contents.IsFull(); }
    bool IsEmpty() const override { return _contents.IsEmpty(); }
    int ColorCount() const override { return _contents.ColorCount(); }
    int FreeWeightCanBuff() const override { return _contents.FreeWeightCanBuff(); }
    void PutDown() override;
    void TransferColor(IBottleView& bottleView) override;
    bool Dropping() const override { return _dropping; }
    bool Receiving() const override { return _contents.Receiving(); }
    const ColorObject* ReceivingColorObject() const override { return _receivingColorObject; }
    void SetReceivingColorObject(const ColorObject* colorObject) override {
        _receivingColorObject = colorObject;
    }
    engine::Vec3 DropPosition() const override;
    engine::Vec3 BottleCenterPosition() const override;
    engine::Vec3 WaterPlaneCenter() const override;
    engine::Event<>& OnStartPutDown() override { return _onStartPutDown; }
    int AddingWeight() const override { return _contents.AddingWeight(); }
    void SetAddingWeight(int weight) override { _contents.SetAddingWeight(weight); }
    const ColorObject* LastColorObject() const override { return _contents.LastColorObject(); }
    const std::vector<ColorData>& DefaultColors() const override { return _defaultColors; }
    int FullWeight() const override { return _contents.FullWeight(); }
    int TotalWeight() const override { return _contents.TotalWeight(); }
    bool Completed() const override { return _contents.Completed(); }
    engine::Transform& BottleTransform() override;
    const std::vector<ColorData>& CurrentColorsData() const override { return _contents.Colors(); }
    IBottleView* TargetBottleTransferring() const override { return _targetBottleTransferring; }
    engine::Event<>& OnBuffedDone() override { return _onBuffedDone; }
    void TriggerOnBufferedDone() override;
    engine::Event<>& OnPutDownMoveDone() override { return _onPutDownMoveDone; }
    void UpdateDefaultPosition() override;
    void PutDownImmediately() override;
    void TriggerTransferImmediately() override { _transferImmediately = true; }

    // --- BottleView's own overridable operations -----------------------------------------------
    virtual engine::Transform* OrificeCenter() const { return orificeCenter; }
    // Weight of the top coloured layer; 0 when there is none.
    virtual int LastColorWeight() const { return _contents.LastColorWeight(); }
    // Sets the top coloured layer's weight; without one it logs
    // "Cannot Set Weight of Last Color Because LastColor = null" and changes nothing.
    virtual void SetLastColorWeight(int weight);
    virtual void SetDropping(bool dropping) { _dropping = dropping; }
    // The bottle's current world position.
    virtual engine::Vec3 BottlePosition() const;
    // The starting layers, bottom first, without a blank layer. Copied: the bottle never shares
    // records with the level data. Takes effect at the next FillDefaultColor (Init runs one).
    virtual void SetDefaultColors(std::vector<ColorData> colors) { _defaultColors = std::move(colors); }

    // --- Contents ------------------------------------------------------------------------------
    // Contents := GetDefaultListColorData(); marks the view changed; updates the lid.
    void FillDefaultColor();
    // The default layers (scaled down to fit below the fill line if they weigh more) and a blank
    // layer for the rest of the capacity.
    std::vector<ColorData> GetDefaultListColorData() const;
    // Shows the lid exactly when Completed().
    void UpdateLidView();
    const ColorData* LastColor() const { return _contents.LastColor(); }
    const ColorData* LastTransparentColor() const { return _contents.LastTransparentColor(); }
    float CurrentFullPercent() const { return _contents.CurrentFullPercent(); }
    const BottleContents& Contents() const { return _contents; }
    const BottleConfig& Config() const { return _contents.Config(); }

    // --- Taps ----------------------------------------------------------------------------------
    // Raises OnTap; the touch area's OnClick is connected to it (ConnectTouchArea does that).
    void TriggerOnTap() { _onTap.Raise(); }
    // Subscribes TriggerOnTap to touchCollider's OnClick, once. Awake calls it, so a template built
    // through Scene::Instantiate is connected by itself; a bottle assembled by hand after its Awake
    // calls it once its touchCollider is set.
    void ConnectTouchArea();
    // Whether a world point is inside the touch area (false without one).
    bool ContainsWorldPoint(engine::Vec3 world) const;

    // --- Motion --------------------------------------------------------------------------------
    // Animated return to the default position; `immediately` is asked every frame and, once true,
    // lands the bottle at once; `onDone` runs on arrival, after OnPutDownMoveDone.
    void PutDown(std::function<bool()> immediately, std::function<void()> onDone);
    engine::Vec3 DefaultPosition() const { return _defaultPosition; }
    // The body's drawing order; writing n puts the body at n and the border at n + 1.
    int SortingOrder() const;
    void SetSortingOrder(int order);

    // --- Drawing state, consumed by the liquid drawing ------------------------------------------
    // Set whenever the contents change; whoever draws the liquid clears it.
    bool MarkViewDataChanged() const { return _markViewDataChanged; }
    void SetMarkViewDataChanged(bool changed) { _markViewDataChanged = changed; }
    // 1 while receiving (from the first BuffColors), 0 after each TriggerOnBufferedDone.
    float WaveAmount() const { return _waveAmount; }
    // The board given to Init; its presence marks the bottle as initialised.
    ILevelView* GetLevelView() const { return _levelView; }

    // --- Class-wide lift state ------------------------------------------------------------------
    // True while some bottle has been lifted and its put-down has not arrived (pouring counts).
    static bool HaveAnyBottlePickingUp() { return _pickingUpCount > 0; }
    static int PickingUpCount() { return _pickingUpCount; }
    // The drawing order handed to the bottle lifted last.
    static int SharedSortingOrder() { return _sortingOrder; }
    // Count and shared drawing order back to 0; for a new board's Init (and tests).
    static void ResetPickupState();

    // --- Authored parts of the template (observed, children of the bottle) --------------------
    engine::SpriteRenderer* spriteRenderer = nullptr; // the glass
    engine::SpriteRenderer* borderView = nullptr;     // optional outline, one order above the glass
    engine::GameObject* lidView = nullptr;            // shown exactly when Completed()
    engine::Transform* bottleCenterTransform = nullptr;
    engine::Transform* orificeCenter = nullptr;
    TouchArea* touchCollider = nullptr;

protected:
    void Awake() override { ConnectTouchArea(); }
    void OnDestroy() override;

private:
    void TakePickupUnit();
    void GiveBackPickupUnit();
    void SetTouchEnabled(bool enabled);

    // Stand-in motion and pour; see the header comment.
    void MoveTo(std::function<bool()> immediately, bool cancelWhenImmediately,
                std::function<engine::Vec3()> targetPosition, std::function<void()> onDone);
    void StopMove();
    engine::Routine MoveRoutine(std::function<bool()> immediately, bool cancelWhenImmediately,
                                std::function<engine::Vec3()> targetPosition, std::function<void()> onDone);
    engine::Routine TransferRoutine(IBottleView* target);

    BottleContents _contents;
    std::vector<ColorData> _defaultColors;
    ILevelView* _levelView = nullptr; // the board, an ancestor of the bottle
    engine::Event<> _onTap;
    engine::Event<> _onStartPutDown;
    engine::Event<> _onPutDownMoveDone;
    engine::Event<> _onBuffedDone;
    const ColorObject* _receivingColorObject = nullptr;
    IBottleView* _targetBottleTransferring = nullptr; // on the same board: destroyed together
    bool _dropping = false;
    bool _transferImmediately = false;
    bool _markViewDataChanged = false;
    float _waveAmount = 0.0f;
    engine::Vec3 _defaultPosition;
    engine::RoutineId _coMoveTo;
    engine::SubscriptionToken _touchSubscription = engine::kNoSubscription;
    bool _holdsPickupUnit = false;
    std::uint64_t _pickupUnitEpoch = 0;

    static int _sortingOrder;
    static int _pickingUpCount;
    // Grows at every ResetPickupState, so a unit taken on an earlier board is never given back.
    static std::uint64_t _pickupEpoch;
};

} // namespace decant
