#pragma once
// One bottle on the board: its contents, glass, lid and touch rectangle, its moves and its pour into
// another bottle. Implements IBottleView, which says what each call means and the order in which its
// events fire; PourAccounting keeps the weights of a pour and LiquidRamp draws the liquid. Main
// thread only.
//
// Set up by the bottle template before the board sees it: the shared BottleConfig (constructor),
// the renderers, lid, markers, pour points, outline, tilt table and touch rectangle (public fields, all
// observed children of the bottle), and, by a level builder, SetDefaultColors(). Then the board
// calls Init(board) and subscribes to OnTap, OnStartPutDown, OnPutDownMoveDone and OnBuffedDone.
//
// Rules callers rely on:
// - The lifted count is class-wide. A lifted bottle holds one unit of it (never more: a lift that
//   interrupts a put-down takes nothing more) until its put-down arrives or it is destroyed, so a
//   board destroyed mid-lift leaves nothing behind; the count never goes below 0. A new board calls
//   ResetPickupState() in its Init, and units taken before that are never given back against the
//   new count.
// - A move's first step runs inside the call that starts it and leaves the bottle where it is, so
//   the bottle moves from the next frame on; a move of distance 0 ends inside the call.
// - The touch rectangle is off from the start of a pour until that pour's put-down arrives.
// - The liquid is redrawn at most once a frame, in LateUpdate, after every Update and routine step.
//   The glass's material stays shared and is never copied. Nothing is drawn before Init gave the
//   bottle a board, nor after Clean().
// - The pouring sound plays on the receiving bottle's own source, once per pour, not in a loop: each
//   BuffColors puts its position at CurrentFullPercent() x the clip's length, starting the source only
//   when it is stopped (Play would rewind a playing one) and seeking only when the position it should
//   be at has drifted from where it is by more than a frame; from 0.99 full it is left to play out.
//   TriggerOnBufferedDone stops it. Its volume follows the sound switch while the bottle is enabled.

#include "board/IBottleView.h"
#include "core/BottleContents.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/RoutineRunner.h"
#include "engine/render/PropertyBlock.h"
#include "presentation/LiquidRamp.h"
#include "ui/SoundVolumeFollower.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class AudioSource;
class GameObject;
class SpriteRenderer;
class Texture2D;
class Transform;
} // namespace engine

namespace decant {

class BottleAreaCalculationData;
class BottleConfig;
class BoundPoints;
class PourAccounting;
class RectTouchHelper;
class SoundManagerEvent;

class BottleView : public engine::Component, public IBottleView {
public:
    // Every lift raises the shared drawing order by this much: body, border and one spare step.
    static constexpr int StepSortingOrder = 3;
    // The shared drawing order starts again from 0 when it reaches this.
    static constexpr int kSortingOrderLimit = 1000;

    using PercentHeight = LiquidRamp::PercentHeight;

    explicit BottleView(const BottleConfig& bottleConfig);

    // --- IBottleView, in its order -------------------------------------------------------------
    void SetColors(std::vector<ColorData> colors) override;
    void BuffColors(const ColorData& colorData) override;
    engine::Event<>& OnTap() override { return _onTap; }
    // Default position, board, ramp and shader block, default contents, then the shader's seed.
    void Init(ILevelView* levelView) override;
    // Destroys the ramp at once; the bottle draws nothing more.
    void Clean() override;
    // The shared drawing order grows by StepSortingOrder (0 again from kSortingOrderLimit on); the
    // body takes it and the border one more. The bottle rises HeightPickup() above its default
    // position and turns upright on the way.
    void Pickup() override;
    bool IsFull() const override { return _contents.IsFull(); }
    bool IsEmpty() const override { return _contents.IsEmpty(); }
    int ColorCount() const override { return _contents.ColorCount(); }
    int FreeWeightCanBuff() const override { return _contents.FreeWeightCanBuff(); }
    // Back to the default position, turning upright. On arrival the lift is given back, the bottle
    // is drawn at 0 and the shared drawing order returns to 0 once no lift is left.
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
    // (bottle x, PositionYOfTopColor(), 0).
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
    // Raises OnTap; the touch rectangle's onMouseClick is connected to it (ConnectTouchArea does that).
    void TriggerOnTap() { _onTap.Raise(); }
    // Connects TriggerOnTap to touchCollider's onMouseClick, once. Awake calls it, so a template
    // built through Scene::Instantiate is connected by itself; a bottle assembled by hand after its
    // Awake calls it once its touchCollider is set.
    void ConnectTouchArea();

    // --- Motion --------------------------------------------------------------------------------
    // Stops the previous move and starts a new one, linear in time at MoveSpeed(): `targetPosition` is
    // read every frame, `updatePercent` (optional) gets the raw progress t / duration before each
    // frame's placement and 1 at a landing; once `immediately()` holds the move ends, landing on
    // the target unless cancelWhenImmediately; then `onDone` (optional) runs.
    void MoveTo(std::function<bool()> immediately, bool cancelWhenImmediately,
                std::function<engine::Vec3()> targetPosition, std::function<void(float)> updatePercent,
                std::function<void()> onDone);
    // Stops the move MoveTo started, if any: it raises nothing and runs no onDone.
    void StopMove();
    // Animated return to the default position; `immediately` is asked every frame and, once true,
    // lands the bottle at once; `onDone` runs on arrival, after OnPutDownMoveDone.
    void PutDown(std::function<bool()> immediately, std::function<void()> onDone);
    engine::Vec3 DefaultPosition() const { return _defaultPosition; }
    // The body's drawing order; writing n puts the body at n and the border at n + 1.
    int SortingOrder() const;
    void SetSortingOrder(int order);
    // The local Euler angle about the view axis, in [0, 360); positive is counter-clockwise.
    float Angle() const;
    // The lowest world y among the pour points (the bottle's own y without any).
    float DropPointY() const;
    // The whole-degree tilt from 0 to 119 towards the pour side (clockwise when rotateDirection) at
    // which the pour point sits at fullPercent of the turned outline's height; the smaller tilt on
    // equal distances. Identity without an outline.
    engine::Quat GetRotationToPourToPercent(const engine::Transform& pivotTransform, bool rotateDirection,
                                            float fullPercent) const;

    // --- Liquid drawing ------------------------------------------------------------------------
    // LiquidRamp draws; every call here that changes a shader value hands the block to the glass's
    // renderer. The colour ramp, made on first use; nullptr after Clean().
    std::shared_ptr<engine::Texture2D> Texture2D();
    // A fresh block from the renderer's current one, with the ramp.
    void SetupTexture();
    // "_Rand100" from the shared random source.
    void SetupRandom();
    // The change check and redraw: a turn of more than 0.5 degrees marks the view changed, a move
    // of more than 0.01 measures the height range again, and a marked view (or forceUpdate)
    // measures, sets the fill and rebuilds the ramp. Nothing without a board or after Clean().
    void UpdateView(bool forceUpdate);
    // BottomY and TopY from the outline turned with the bottle; "_MinY" and "_MaxY".
    void UpdateBotAndTopY();
    // The redraw: height range, the mark cleared, "_FillPercent", the ramp.
    void UpdateShaderView();
    // The ramp from the contents, Angle() and the tilt table, and the liquid's top.
    void UpdateShaderTextureColors();
    // Each layer's colour with the drawn height of its top boundary at Angle(), bottom first (the
    // blank layer transparent, last).
    std::vector<PercentHeight> GetPercentHeightData(const std::vector<ColorData>& data) const;
    // The colour of texel i for such a list.
    static engine::Color32 GetColorInListPercent(int i, const std::vector<PercentHeight>& percentData) {
        return LiquidRamp::GetColorInListPercent(i, percentData);
    }
    // The coloured layers' weight over TotalWeight().
    float GetFilledPercent() const;
    void SetShaderFillPercent(float percent);
    void SetWavePercent(float percent);
    // The drawn boundary with this bottle's tilt table.
    float GetHeightPercent(float percentInData, float rotatedAngle) const {
        return LiquidRamp::GetHeightPercent(percentInData, rotatedAngle, areaData);
    }
    // Angle() in the tilt table's convention.
    float GetRotatedAngleInTexture() const { return LiquidRamp::GetRotatedAngleInTexture(Angle()); }

    float BottomY() const { return _ramp.BottomY(); }
    float TopY() const { return _ramp.TopY(); }
    // World y of the liquid's top, as last drawn.
    float PositionYOfTopColor() const { return _ramp.PositionYOfTopColor(); }
    // Set by every contents change and by turns; cleared by the redraw.
    bool MarkViewDataChanged() const { return _markViewDataChanged; }
    void SetMarkViewDataChanged(bool changed) { _markViewDataChanged = changed; }
    // "_WavePercent": 1 while receiving (from the first BuffColors), 0 after each TriggerOnBufferedDone.
    float WaveAmount() const { return _ramp.WaveAmount(); }
    // This bottle's shader values (what the renderer was last given).
    const engine::PropertyBlock& ShaderProperties() const { return _ramp.Properties(); }
    // The board given to Init; its presence marks the bottle as initialised.
    ILevelView* GetLevelView() const { return _levelView; }
    bool Initialized() const { return _levelView != nullptr; }

    // --- Class-wide lift state ------------------------------------------------------------------
    // True while some bottle has been lifted and its put-down has not arrived (pouring counts).
    static bool HaveAnyBottlePickingUp() { return _pickingUpCount > 0; }
    static int PickingUpCount() { return _pickingUpCount; }
    // The drawing order handed to the bottle lifted last.
    static int SharedSortingOrder() { return _sortingOrder; }
    // Count and shared drawing order back to 0; for a new board's Init (and tests).
    static void ResetPickupState();

    // --- Authored parts of the template (observed, children of the bottle) --------------------
    engine::SpriteRenderer* spriteRenderer = nullptr; // the glass, drawn with the liquid material
    engine::SpriteRenderer* borderView = nullptr;     // optional outline, one order above the glass
    engine::GameObject* lidView = nullptr;            // shown exactly when Completed()
    engine::Transform* bottleCenterTransform = nullptr;
    engine::Transform* orificeCenter = nullptr;
    // Pour points on the lip, children of the bottle; a pour uses the one nearest to the target.
    // Without any the bottle pours from its origin.
    std::vector<engine::Transform*> dropTransforms;
    // The outline; without one the height range is the bottle's own y.
    BoundPoints* boundPoints = nullptr;
    // The tilt table of this shape, a shared asset; without one boundaries stay upright.
    const BottleAreaCalculationData* areaData = nullptr;
    // The tap rectangle; off while this bottle pours, on again when its put-down arrives.
    RectTouchHelper* touchCollider = nullptr;
    // The pouring sound's player, holding the pour clip; without one a pour is silent.
    engine::AudioSource* audioSource = nullptr;
    // The sound event whose effect volume (the sound switch) the pouring sound follows; a shared
    // asset. Without one the source keeps its own volume.
    SoundManagerEvent* soundManagerEvent = nullptr;

    // --- Pouring sound -------------------------------------------------------------------------
    // Starts or keeps the pouring sound at the position of the current fill (BuffColors calls it).
    void PlayPourSound();
    void StopPourSound();

protected:
    void Awake() override { ConnectTouchArea(); }
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { UpdateView(false); }
    void OnDestroy() override;

private:
    struct PourRun;

    void TakePickupUnit();
    void GiveBackPickupUnit();
    void SetTouchEnabled(bool enabled);
    // Hands the ramp's block to the glass's renderer, which keeps a copy.
    void ApplyProperties();
    // The contents as the ramp reads them. Refilled at each call into storage that is kept, so a
    // redraw allocates nothing for it.
    const LiquidRamp::Contents& RampContents() const;
    // The coloured layers' weight.
    int LiquidWeight() const;
    engine::Transform* NearestDropTransform(engine::Vec3 point) const;
    // The pivot's position in the bottle's local space.
    engine::Vec3 LocalPositionOf(const engine::Transform& pivot) const;

    engine::Routine MoveRoutine(std::function<bool()> immediately, bool cancelWhenImmediately,
                                std::function<engine::Vec3()> targetPosition,
                                std::function<void(float)> updatePercent, std::function<void()> onDone);
    engine::Routine TransferRoutine(IBottleView* target);
    // Turns about the pivot at `speed` degrees per second until the liquid reaches the lip.
    engine::Routine TiltRoutine(engine::Transform* pivot, float speed, std::function<bool()> stop);
    // One frame of the hand-over at progress p.
    void TransferStep(PourRun& run, float progress);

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
    engine::Vec3 _defaultPosition;
    engine::RoutineId _coMoveTo;
    engine::SubscriptionToken _touchSubscription = engine::kNoSubscription;
    bool _holdsPickupUnit = false;
    std::uint64_t _pickupUnitEpoch = 0;

    // Where the pouring sound was put last (clip seconds) and when (real seconds): where it is now
    // follows from these, more finely than OpenAL reports it (in steps of its mixing period).
    float _pourSoundPosition = 0.0f;
    double _pourSoundRealtime = 0.0;
    SoundVolumeFollower _pourSoundVolume;

    LiquidRamp _ramp;
    mutable LiquidRamp::Contents _rampContents;
    float _lastAngle = 0.0f;
    // Angle() of the last rotation it was asked about; the zero quaternion is no rotation at all.
    mutable engine::Quat _angleRotation{0.0f, 0.0f, 0.0f, 0.0f};
    mutable float _angle = 0.0f;
    // Far from anywhere, so the first check always measures.
    engine::Vec3 _lastPosition{9999.0f, 9999.0f, 9999.0f};

    static int _sortingOrder;
    static int _pickingUpCount;
    // Grows at every ResetPickupState, so a unit taken on an earlier board is never given back.
    static std::uint64_t _pickupEpoch;
};

} // namespace decant
