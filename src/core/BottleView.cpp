/*
 * Connects a bottle's contents to its scene objects and runs its lifts, returns and pours as
 * routines spread over frames. Content changes mark the drawing state as changed, and the lid is
 * refreshed when a list is set or a pour ends. A lift or return goes through MoveTo, which
 * replaces the previous move, while a pour first stops that move, then flies, hands over weight
 * and ends in a put-down. Lifted bottles share a static count and drawing order, and an epoch
 * number keeps units from before a reset out of the new count.
 */
#include "core/BottleView.h"

#include "core/BottleConfig.h"
#include "core/PourAccounting.h"
#include "core/TouchArea.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <optional>

namespace decant {

int BottleView::_sortingOrder = 0;
int BottleView::_pickingUpCount = 0;
std::uint64_t BottleView::_pickupEpoch = 0;

BottleView::BottleView(const BottleConfig& bottleConfig) : _contents(bottleConfig) {
}

// --- Contents ------------------------------------------------------------------------------------

void BottleView::SetColors(std::vector<ColorData> colors) {
    _contents.SetColors(std::move(colors));
    _markViewDataChanged = true;
    UpdateLidView();
}

void BottleView::BuffColors(const ColorData& colorData) {
    if (!_contents.BuffColors(colorData)) {
        engine::Log::Error(gameObject(), "Cannot Buff {0}: the bottle has no blank layer",
                           colorData.ToString());
        return;
    }
    // The lid is left alone here because a pour may call this many times; TriggerOnBufferedDone
    // updates it once the weight has arrived.
    _waveAmount = 1.0f;
    _markViewDataChanged = true;
}

void BottleView::TriggerOnBufferedDone() {
    // Listeners run first, so they still see the wave at 1 and the lid in its earlier state.
    _onBuffedDone.Raise();
    _waveAmount = 0.0f;
    UpdateLidView();
}

void BottleView::FillDefaultColor() {
    _contents.SetColors(GetDefaultListColorData());
    _markViewDataChanged = true;
    UpdateLidView();
}

std::vector<ColorData> BottleView::GetDefaultListColorData() const {
    return BottleContents::DefaultList(_contents.Config(), _defaultColors);
}

void BottleView::UpdateLidView() {
    if (lidView)
        lidView->SetActive(Completed());
}

void BottleView::SetLastColorWeight(int weight) {
    if (!_contents.SetLastColorWeight(weight)) {
        engine::Log::Warning(gameObject(), "Cannot Set Weight of Last Color Because LastColor = null");
        return;
    }
    _markViewDataChanged = true;
}

// --- Board and places ----------------------------------------------------------------------------

void BottleView::Init(ILevelView* levelView) {
    // Must run with the bottle standing at its resting place, since lifts, drop points and
    // put-downs are all measured from the position stored here.
    UpdateDefaultPosition();
    _levelView = levelView;
    FillDefaultColor();
}

void BottleView::Clean() {
    // The glass draws no generated texture yet; nothing to release.
}

engine::Vec3 BottleView::DropPosition() const {
    return _defaultPosition + engine::Vec3{0.0f, Config().HeightDrop(), 0.0f};
}

engine::Vec3 BottleView::BottleCenterPosition() const {
    return bottleCenterTransform ? bottleCenterTransform->Position() : BottlePosition();
}

engine::Vec3 BottleView::WaterPlaneCenter() const {
    const engine::Vec3 position = BottlePosition();
    if (!spriteRenderer || !spriteRenderer->GetSprite())
        return {position.x, position.y, 0.0f};
    // Until the liquid is drawn, its top is the glass's upright height times the filled fraction.
    const engine::Transform& glass = spriteRenderer->transform();
    const engine::Sprite& sprite = *spriteRenderer->GetSprite();
    // Both ends go through the glass's transform, so its scale and position are included. With the
    // ends at y = 1 and y = 5, a capacity of 12 and 6 blank, the fraction is 0.5 and the surface
    // lies at y = 3.
    const float bottom = glass.TransformPoint({0.0f, sprite.LocalMin().y, 0.0f}).y;
    const float top = glass.TransformPoint({0.0f, sprite.LocalMax().y, 0.0f}).y;
    const float total = static_cast<float>(TotalWeight());
    const float liquid = static_cast<float>(TotalWeight() - _contents.BlankWeight());
    const float fraction = total > 0.0f ? liquid / total : 0.0f;
    return {position.x, bottom + (top - bottom) * fraction, 0.0f};
}

engine::Transform& BottleView::BottleTransform() {
    return transform();
}

engine::Vec3 BottleView::BottlePosition() const {
    return transform().Position();
}

void BottleView::UpdateDefaultPosition() {
    _defaultPosition = transform().Position();
}

int BottleView::SortingOrder() const {
    return spriteRenderer ? spriteRenderer->SortingOrder() : 0;
}

void BottleView::SetSortingOrder(int order) {
    if (spriteRenderer)
        spriteRenderer->SetSortingOrder(order);
    if (borderView)
        borderView->SetSortingOrder(order + 1);
}

// --- Taps ----------------------------------------------------------------------------------------

void BottleView::ConnectTouchArea() {
    // The stored token doubles as the "already connected" flag; without this test a second call
    // would raise OnTap twice per click.
    if (!touchCollider || _touchSubscription != engine::kNoSubscription)
        return;
    _touchSubscription = touchCollider->OnClick.Subscribe(*this, [this] { TriggerOnTap(); });
}

bool BottleView::ContainsWorldPoint(engine::Vec3 world) const {
    return touchCollider && touchCollider->ContainsWorldPoint(world);
}

void BottleView::SetTouchEnabled(bool enabled) {
    if (touchCollider)
        touchCollider->SetEnabled(enabled);
}

// --- Class-wide lift state -----------------------------------------------------------------------

void BottleView::ResetPickupState() {
    _pickingUpCount = 0;
    _sortingOrder = 0;
    // Bottles that still hold a unit are not visited; the new epoch makes their units stale, so a
    // late return cannot lower the fresh count.
    ++_pickupEpoch;
}

void BottleView::TakePickupUnit() {
    // A unit from the current epoch is not counted again when a bottle is lifted twice. A stale
    // one is replaced by a new unit, because the reset already dropped it from the count.
    if (_holdsPickupUnit && _pickupUnitEpoch == _pickupEpoch)
        return;
    _holdsPickupUnit = true;
    _pickupUnitEpoch = _pickupEpoch;
    ++_pickingUpCount;
}

void BottleView::GiveBackPickupUnit() {
    if (!_holdsPickupUnit)
        return;
    // Cleared before the epoch test, so even a stale unit is given up, and a second call, such as
    // destruction after landing, does nothing.
    _holdsPickupUnit = false;
    if (_pickupUnitEpoch != _pickupEpoch)
        return;
    _pickingUpCount = std::max(0, _pickingUpCount - 1);
}

void BottleView::OnDestroy() {
    GiveBackPickupUnit();
}

// --- Lift and put-down ---------------------------------------------------------------------------

void BottleView::Pickup() {
    _sortingOrder += StepSortingOrder;
    TakePickupUnit();
    // Wraps before the order is applied, so the limit itself is never drawn: lifts give 3, 6 and
    // so on up to 999, and the next one, 1002, becomes 0.
    if (_sortingOrder >= kSortingOrderLimit)
        _sortingOrder = 0;
    SetSortingOrder(_sortingOrder);
    // Computed from the resting place rather than the current position, so lifting again during a
    // move does not raise the bottle further. The lambda keeps its own copy for later frames.
    const engine::Vec3 lifted = _defaultPosition + engine::Vec3{0.0f, Config().HeightPickup(), 0.0f};
    MoveTo([] { return false; }, false, [lifted] { return lifted; }, nullptr);
}

void BottleView::PutDown() {
    PutDown([] { return false; }, nullptr);
}

void BottleView::PutDown(std::function<bool()> immediately, std::function<void()> onDone) {
    const engine::Vec3 home = _defaultPosition;
    MoveTo(
        std::move(immediately), false, [home] { return home; },
        [this, onDone = std::move(onDone)] {
            // Runs only on arrival. If a new Pickup stops this move, the unit stays held and is
            // not counted twice. The unit goes back before the event is raised, so listeners
            // asking whether any bottle is lifted get an answer without this one.
            GiveBackPickupUnit();
            SetSortingOrder(0);
            if (_pickingUpCount == 0)
                _sortingOrder = 0;
            _onPutDownMoveDone.Raise();
            if (onDone)
                onDone();
        });
    // A bottle already at home arrives inside MoveTo, so in that case OnPutDownMoveDone is raised
    // before this event.
    _onStartPutDown.Raise();
}

void BottleView::PutDownImmediately() {
    transform().SetPosition(_defaultPosition);
    transform().SetRotation(engine::Quat::Identity());
    _onStartPutDown.Raise();
    _onPutDownMoveDone.Raise();
}

void BottleView::TransferColor(IBottleView& bottleView) {
    // A lift still running would write the position each frame and fight with the flight to the
    // target.
    StopMove();
    // The routine stays unnamed: nothing stops a pour from outside; it ends by itself.
    engine::Routine pour = TransferRoutine(&bottleView);
    if (!pour.Done())
        StartRoutine(std::move(pour));
}

// --- Stand-in motion and pour --------------------------------------------------------------------
// Plain timed moves with no rotation, and a pour that only flies to the target and hands the
// weight over. Kept to this section on purpose: the real choreography replaces it whole.

void BottleView::MoveTo(std::function<bool()> immediately, bool cancelWhenImmediately,
                        std::function<engine::Vec3()> targetPosition, std::function<void()> onDone) {
    // Keeps a single move in charge of the position. The stopped move's onDone never runs, so
    // nothing that must happen in every case can rely on it.
    StopMove();
    engine::Routine move = MoveRoutine(std::move(immediately), cancelWhenImmediately,
                                       std::move(targetPosition), std::move(onDone));
    // A move that ended in its first step may already have started another one from its onDone.
    if (!move.Done())
        _coMoveTo = StartRoutine(std::move(move));
}

void BottleView::StopMove() {
    if (_coMoveTo)
        StopRoutine(_coMoveTo);
    _coMoveTo = {};
}

engine::Routine BottleView::MoveRoutine(std::function<bool()> immediately, bool cancelWhenImmediately,
                                        std::function<engine::Vec3()> targetPosition,
                                        std::function<void()> onDone) {
    const engine::Vec3 from = transform().Position();
    const float speed = Config().MoveSpeed();
    // Duration is fixed from the starting distance, so a target that shifts later bends the path
    // but not the time: 6 units at speed 12 take 0.5 seconds. A speed of 0 or less gives duration
    // 0, a jump straight to the target.
    const float duration = speed > 0.0f ? engine::Vec3::Distance(from, targetPosition()) / speed : 0.0f;
    float t = 0.0f;
    while (t < duration && !immediately()) {
        const float k = std::clamp(t / duration, 0.0f, 1.0f);
        transform().SetPosition(from + (targetPosition() - from) * k);
        co_await engine::NextFrame{};
        t += time().deltaTime;
    }
    // Sets the exact end point, which the loop stops short of. With cancelWhenImmediately, a fast
    // finish leaves the bottle where it is instead; onDone runs in both cases.
    if (!(cancelWhenImmediately && immediately()))
        transform().SetPosition(targetPosition());
    if (onDone)
        onDone();
}

engine::Routine BottleView::TransferRoutine(IBottleView* target) {
    std::optional<PourAccounting> pour = PourAccounting::Start(_contents, *target, gameObject());
    // Leaves before any flag or the touch area changes, so a refused pour has nothing to undo
    // here.
    if (!pour)
        co_return;
    _targetBottleTransferring = target;
    // Drops a request left over from before this pour, for instance one made during the previous
    // put-down, which would otherwise skip the whole animation.
    _transferImmediately = false;
    SetTouchEnabled(false);
    _dropping = true;

    co_await MoveRoutine([this] { return _transferImmediately; }, true,
                         [target] { return target->DropPosition(); }, nullptr);

    const float transferSpeed = Config().TransferSpeed();
    // Speed 2 gives 0.5 seconds; with frames of 0.2 seconds the steps are 0, 0.4 and 0.8, and the
    // last step below completes the pour. A speed of 0 or less leaves everything to that last
    // step.
    const float duration = transferSpeed > 0.0f ? 1.0f / transferSpeed : 0.0f;
    float t = 0.0f;
    while (duration > 0.0f && t <= duration && !_transferImmediately) {
        pour->Step(t / duration);
        _markViewDataChanged = true;
        co_await engine::NextFrame{};
        t += time().deltaTime;
    }
    // Frame times seldom land exactly on the duration, and a fast finish skips the loop, so this
    // step delivers whatever remains in either case.
    pour->Step(1.0f);
    _markViewDataChanged = true;

    pour->RemoveEmptiedLayer();
    // Pour state is cleared before the target raises its event, so its listeners already see this
    // bottle as no longer pouring.
    _targetBottleTransferring = nullptr;
    _dropping = false;
    target->TriggerOnBufferedDone();
    _markViewDataChanged = true;
    if (_transferImmediately)
        engine::Log::Info(gameObject(), "Fast Transfer Done! {0}", time().time);
    PutDown([this] { return _transferImmediately; }, [this] { SetTouchEnabled(true); });
    // Cleared only after PutDown, whose first step runs inside the call and must still see the
    // request to land at once. The lambda reads the member live, so a request made during a normal
    // return also works.
    _transferImmediately = false;
}

} // namespace decant
