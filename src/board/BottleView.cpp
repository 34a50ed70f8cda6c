#include "board/BottleView.h"

#include "board/ILevelView.h"
#include "core/BottleConfig.h"
#include "core/PourAccounting.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "presentation/BottleAreaCalculationData.h"
#include "presentation/BoundPoints.h"
#include "presentation/WaterParticleGenerator.h"
#include "presentation/WaterParticleView.h"
#include "ui/RectTouchHelper.h"
#include "ui/SoundManagerEvent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace decant {
namespace {

// Turns of this much or less, and moves of this much or less, cause no redraw.
constexpr float kAngleTolerance = 0.5f;
constexpr float kPositionTolerance = 0.01f;
// The tilt to the lip stops this far below the lowest pour point.
constexpr float kDropPointMargin = 0.05f;
// The tilt to the lip never turns further than this; a liquid that cannot reach the lip (an odd
// outline, a pour point far from the glass) must not spin the bottle forever.
constexpr float kMaxTiltDegrees = 180.0f;
// The tilt towards the first overflow runs this many times faster than the base rotate speed.
constexpr float kTiltSpeedFactor = 5.0f;
// From this fill on the pouring sound is not moved: the clip's end is at hand.
constexpr float kPourSoundEnd = 0.99f;
// The final-tilt search tries whole degrees from 0 up to this (exclusive).
constexpr int kPourSearchDegrees = 120;
// The tilt search turns about (0, 0, -1): positive steps are clockwise on screen.
constexpr engine::Vec3 kSearchAxis{0.0f, 0.0f, -1.0f};

// Normalised linear interpolation between two rotations, the factor clamped to [0, 1], along the
// shorter way round.
engine::Quat Blend(engine::Quat a, engine::Quat b, float t) {
    const float k = std::clamp(t, 0.0f, 1.0f);
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    const engine::Quat q{a.x + (sign * b.x - a.x) * k, a.y + (sign * b.y - a.y) * k,
                         a.z + (sign * b.z - a.z) * k, a.w + (sign * b.w - a.w) * k};
    return q.Normalized();
}

bool Never() {
    return false;
}

} // namespace

int BottleView::_sortingOrder = 0;
int BottleView::_pickingUpCount = 0;
std::uint64_t BottleView::_pickupEpoch = 0;

// What a pour fixes at its start and keeps for its whole run; lives in the pour routine's frame.
struct BottleView::PourRun {
    IBottleView* target = nullptr;
    std::optional<PourAccounting> accounting;
    engine::Vec3 dropPosition;
    engine::Transform* pivot = nullptr;
    bool inclined = false;
    WaterParticleView* stream = nullptr; // pooled below the board: lives as long as the bottle
    engine::Quat r0;
    engine::Quat r1;
};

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
    SetWavePercent(1.0f);
    PlayPourSound();
    _markViewDataChanged = true;
}

void BottleView::TriggerOnBufferedDone() {
    _onBuffedDone.Raise();
    SetWavePercent(0.0f);
    StopPourSound();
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
    if (lidView) lidView->SetActive(Completed());
}

void BottleView::SetLastColorWeight(int weight) {
    if (!_contents.SetLastColorWeight(weight)) {
        engine::Log::Warning(gameObject(), "Cannot Set Weight of Last Color Because LastColor = null");
        return;
    }
    _markViewDataChanged = true;
}

// --- Pouring sound -------------------------------------------------------------------------------

void BottleView::OnEnable() {
    if (soundManagerEvent == nullptr || audioSource == nullptr) return;
    _pourSoundVolume.Follow(*soundManagerEvent, *this,
                            [this](float volume) { audioSource->SetVolume(volume); });
}

void BottleView::OnDisable() {
    _pourSoundVolume.Stop();
}

void BottleView::PlayPourSound() {
    if (audioSource == nullptr || audioSource->Clip() == nullptr) return;
    const float percent = std::clamp(CurrentFullPercent(), 0.0f, 1.0f);
    const float wanted = percent * audioSource->Clip()->Length();
    const double now = time().realtimeSinceStartup;
    if (!audioSource->IsPlaying()) {
        // Play on a stopped source starts from the set time, or else from the clip's start: at the
        // end there is nothing left to hear, and starting again there would replay the whole pour.
        if (percent >= kPourSoundEnd) return;
        audioSource->SetTime(wanted);
        audioSource->Play();
        _pourSoundPosition = wanted;
        _pourSoundRealtime = now;
        return;
    }
    if (percent >= kPourSoundEnd) return;
    const double playedTo = _pourSoundPosition + (now - _pourSoundRealtime) * audioSource->Pitch();
    if (std::abs(wanted - playedTo) <= time().unscaledDeltaTime) return;
    audioSource->SetTime(wanted);
    _pourSoundPosition = wanted;
    _pourSoundRealtime = now;
}

void BottleView::StopPourSound() {
    if (audioSource != nullptr) audioSource->Stop();
}

// --- Board and places ----------------------------------------------------------------------------

void BottleView::Init(ILevelView* levelView) {
    UpdateDefaultPosition();
    _levelView = levelView;
    SetupTexture();
    FillDefaultColor();
    SetupRandom();
}

void BottleView::Clean() {
    // The renderer holds a copy of the block; it must lose the ramp too for the ramp to be freed now.
    if (_ramp.Clean()) ApplyProperties();
}

engine::Vec3 BottleView::DropPosition() const {
    return _defaultPosition + engine::Vec3{0.0f, Config().HeightDrop(), 0.0f};
}

engine::Vec3 BottleView::BottleCenterPosition() const {
    return bottleCenterTransform ? bottleCenterTransform->Position() : BottlePosition();
}

engine::Vec3 BottleView::WaterPlaneCenter() const {
    return {BottlePosition().x, PositionYOfTopColor(), 0.0f};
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
    if (spriteRenderer) spriteRenderer->SetSortingOrder(order);
    if (borderView) borderView->SetSortingOrder(order + 1);
}

float BottleView::Angle() const {
    // Asked every frame by the redraw check; most frames the bottle has not turned.
    const engine::Quat rotation = transform().LocalRotation();
    if (!(rotation.x == _angleRotation.x && rotation.y == _angleRotation.y &&
          rotation.z == _angleRotation.z && rotation.w == _angleRotation.w)) {
        _angleRotation = rotation;
        _angle = transform().LocalEulerAngles().z;
    }
    return _angle;
}

float BottleView::DropPointY() const {
    if (dropTransforms.empty()) return BottlePosition().y;
    float lowest = std::numeric_limits<float>::infinity();
    for (const engine::Transform* drop : dropTransforms)
        lowest = std::min(lowest, drop->Position().y);
    return lowest;
}

engine::Transform* BottleView::NearestDropTransform(engine::Vec3 point) const {
    engine::Transform* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (engine::Transform* drop : dropTransforms) {
        const float distance = engine::Vec3::Distance(drop->Position(), point);
        // Strictly nearer only: on equal distances the earlier pour point wins.
        if (distance < best) {
            best = distance;
            nearest = drop;
        }
    }
    return nearest;
}

engine::Vec3 BottleView::LocalPositionOf(const engine::Transform& pivot) const {
    // The authored local position is exact; going through the world would add rounding.
    if (pivot.Parent() == &transform()) return pivot.LocalPosition();
    return transform().InverseTransformPoint(pivot.Position());
}

// --- Taps ----------------------------------------------------------------------------------------

void BottleView::ConnectTouchArea() {
    if (!touchCollider || _touchSubscription != engine::kNoSubscription) return;
    _touchSubscription = touchCollider->onMouseClick.AddListener(*this, [this] { TriggerOnTap(); });
}

void BottleView::SetTouchEnabled(bool enabled) {
    if (touchCollider) touchCollider->SetEnabled(enabled);
}

// --- Class-wide lift state -----------------------------------------------------------------------

void BottleView::ResetPickupState() {
    _pickingUpCount = 0;
    _sortingOrder = 0;
    ++_pickupEpoch;
}

void BottleView::TakePickupUnit() {
    if (_holdsPickupUnit && _pickupUnitEpoch == _pickupEpoch) return;
    _holdsPickupUnit = true;
    _pickupUnitEpoch = _pickupEpoch;
    ++_pickingUpCount;
}

void BottleView::GiveBackPickupUnit() {
    if (!_holdsPickupUnit) return;
    _holdsPickupUnit = false;
    if (_pickupUnitEpoch != _pickupEpoch) return;
    _pickingUpCount = std::max(0, _pickingUpCount - 1);
}

void BottleView::OnDestroy() {
    GiveBackPickupUnit();
}

// --- Moves ---------------------------------------------------------------------------------------

void BottleView::MoveTo(std::function<bool()> immediately, bool cancelWhenImmediately,
                        std::function<engine::Vec3()> targetPosition,
                        std::function<void(float)> updatePercent, std::function<void()> onDone) {
    StopMove();
    engine::Routine move =
        MoveRoutine(std::move(immediately), cancelWhenImmediately, std::move(targetPosition),
                    std::move(updatePercent), std::move(onDone));
    // A move that ended in its first step may already have started another one from its onDone.
    if (!move.Done()) _coMoveTo = StartRoutine(std::move(move));
}

void BottleView::StopMove() {
    if (_coMoveTo) StopRoutine(_coMoveTo);
    _coMoveTo = {};
}

engine::Routine BottleView::MoveRoutine(std::function<bool()> immediately, bool cancelWhenImmediately,
                                        std::function<engine::Vec3()> targetPosition,
                                        std::function<void(float)> updatePercent,
                                        std::function<void()> onDone) {
    const engine::Vec3 from = transform().Position();
    const float speed = Config().MoveSpeed();
    const float duration = speed > 0.0f ? engine::Vec3::Distance(from, targetPosition()) / speed : 0.0f;
    float t = 0.0f;
    while (t < duration && !immediately()) {
        // The raw fraction: callers blend with a clamped factor themselves.
        if (updatePercent) updatePercent(t / duration);
        const float k = std::clamp(t / duration, 0.0f, 1.0f);
        transform().SetPosition(from + (targetPosition() - from) * k);
        co_await engine::NextFrame{};
        t += time().deltaTime;
    }
    if (!(cancelWhenImmediately && immediately())) {
        if (updatePercent) updatePercent(1.0f);
        transform().SetPosition(targetPosition());
    }
    if (onDone) onDone();
}

// --- Lift and put-down ---------------------------------------------------------------------------

void BottleView::Pickup() {
    _sortingOrder += StepSortingOrder;
    TakePickupUnit();
    if (_sortingOrder >= kSortingOrderLimit) _sortingOrder = 0;
    SetSortingOrder(_sortingOrder);
    const engine::Quat r0 = transform().Rotation();
    MoveTo(
        Never, false,
        [this] {
            return _defaultPosition + engine::Vec3{0.0f, Config().HeightPickup(), 0.0f};
        },
        [this, r0](float percent) { transform().SetRotation(Blend(r0, engine::Quat::Identity(), percent)); },
        nullptr);
}

void BottleView::PutDown() {
    PutDown(Never, nullptr);
}

void BottleView::PutDown(std::function<bool()> immediately, std::function<void()> onDone) {
    const engine::Quat r0 = transform().Rotation();
    MoveTo(
        std::move(immediately), false, [this] { return _defaultPosition; },
        [this, r0](float percent) { transform().SetRotation(Blend(r0, engine::Quat::Identity(), percent)); },
        [this, onDone = std::move(onDone)] {
            GiveBackPickupUnit();
            SetSortingOrder(0);
            if (_pickingUpCount == 0) _sortingOrder = 0;
            _onPutDownMoveDone.Raise();
            if (onDone) onDone();
        });
    _onStartPutDown.Raise();
}

void BottleView::PutDownImmediately() {
    transform().SetPosition(_defaultPosition);
    transform().SetRotation(engine::Quat::Identity());
    _onStartPutDown.Raise();
    _onPutDownMoveDone.Raise();
}

// --- Pour ----------------------------------------------------------------------------------------

void BottleView::TransferColor(IBottleView& bottleView) {
    StopMove();
    // The routine stays unnamed: nothing stops a pour from outside; it ends by itself.
    engine::Routine pour = TransferRoutine(&bottleView);
    if (!pour.Done()) StartRoutine(std::move(pour));
}

// The phases, after the accounting's promise: the pour point nearest to the target's DropPosition()
// travels onto it while the bottle turns by StartAngle() (clockwise when the pour point is right of
// the centre); the bottle turns about the pour point at 5 x RotateSpeed() until the liquid's top
// reaches the lowest pour point (less 0.05), or 180 degrees have been turned; the board's water
// stream starts; the weight moves for 1 / TransferSpeed() seconds (first step at progress 0) while
// the bottle turns towards GetRotationToPourToPercent(...) by the square root of the progress; a
// last step at progress 1; the end of the accounting; PutDown. A fast pour runs every remaining
// phase within one routine step and logs "Fast Transfer Done! {0}" with the game time.
engine::Routine BottleView::TransferRoutine(IBottleView* target) {
    PourRun run;
    run.target = target;
    run.accounting = PourAccounting::Start(_contents, *target, gameObject());
    if (!run.accounting) {
        // The lift was stopped above; without a put-down the bottle would hang in the air and keep
        // its lift counted, which blocks every later lift when only one bottle may be up.
        PutDown();
        co_return;
    }
    _targetBottleTransferring = target;
    _transferImmediately = false;
    SetTouchEnabled(false);
    _dropping = true;
    run.dropPosition = target->DropPosition();
    run.pivot = NearestDropTransform(run.dropPosition);
    if (run.pivot == nullptr) run.pivot = &transform();
    run.inclined = LocalPositionOf(*run.pivot).x > 0.0f;

    // Approach: the pour point, not the bottle's origin, travels onto the drop point while turning.
    const float startAngle = Config().StartAngle() * (run.inclined ? -1.0f : 1.0f);
    const engine::Quat approachRotation = engine::Quat::AngleAxis(startAngle, engine::Vec3::Forward());
    co_await MoveRoutine(
        [this] { return _transferImmediately; }, true,
        [this, &run] { return run.dropPosition - (run.pivot->Position() - transform().Position()); },
        [this, approachRotation](float percent) {
            transform().SetRotation(Blend(engine::Quat::Identity(), approachRotation, percent));
        },
        nullptr);

    co_await TiltRoutine(run.pivot, Config().RotateSpeed() * kTiltSpeedFactor,
                         [this] { return _transferImmediately; });

    if (_levelView != nullptr) {
        if (decant::WaterParticleGenerator* generator = _levelView->WaterParticleGenerator())
            run.stream = generator->Generate();
    }
    if (run.stream != nullptr) {
        const engine::Color32 color = ColorData(run.accounting->Color(), 0).Color();
        run.stream->SetColor({color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f});
        engine::Transform* pivot = run.pivot;
        run.stream->Play([pivot] { return pivot->Position(); },
                         [target] { return target->WaterPlaneCenter(); });
        run.stream->SetShowing(false);
        run.stream->SetTransferProgress(0.0f);
    }

    // The final tilt leaves the lip level with the liquid that stays behind.
    run.r0 = transform().Rotation();
    const float fullPercent =
        1.0f - static_cast<float>(run.accounting->FinalBlankWeight()) / static_cast<float>(TotalWeight());
    run.r1 = GetRotationToPourToPercent(*run.pivot, run.inclined, fullPercent);
    if (run.stream != nullptr) run.stream->SetShowing(true);

    // The target's pouring sound runs from the first step's BuffColors to its TriggerOnBufferedDone
    // below. A board destroyed mid-pour takes the target's source with it, which stops the sound.
    const float transferSpeed = Config().TransferSpeed();
    const float duration = transferSpeed > 0.0f ? 1.0f / transferSpeed : 0.0f;
    float t = 0.0f;
    while (duration > 0.0f && t <= duration && !_transferImmediately) {
        TransferStep(run, t / duration);
        co_await engine::NextFrame{};
        t += time().deltaTime;
    }
    TransferStep(run, 1.0f);

    run.accounting->RemoveEmptiedLayer();
    if (run.stream != nullptr) run.stream->Inactive();
    _targetBottleTransferring = nullptr;
    _dropping = false;
    target->TriggerOnBufferedDone();
    _markViewDataChanged = true;
    UpdateView(true);
    if (_transferImmediately) engine::Log::Info(gameObject(), "Fast Transfer Done! {0}", time().time);
    PutDown([this] { return _transferImmediately; }, [this] { SetTouchEnabled(true); });
    // A fast pour's put-down has already arrived here: it ran its first step inside PutDown.
    _transferImmediately = false;
}

void BottleView::TransferStep(PourRun& run, float progress) {
    if (run.stream != nullptr) run.stream->SetTransferProgress(progress);
    run.accounting->Step(progress);
    _markViewDataChanged = true;
    transform().SetPosition(run.dropPosition - (run.pivot->Position() - transform().Position()));
    // The bottle turns ahead of the liquid it hands over.
    transform().SetRotation(Blend(run.r0, run.r1, std::sqrt(std::clamp(progress, 0.0f, 1.0f))));
}

engine::Routine BottleView::TiltRoutine(engine::Transform* pivot, float speed, std::function<bool()> stop) {
    // A bottle the approach tilted clockwise keeps turning clockwise.
    const float direction = Angle() < 180.0f ? 1.0f : -1.0f;
    const float angularSpeed = direction * speed;
    float turned = 0.0f;
    while (true) {
        const ColorData* top = LastColor();
        if (top == nullptr || top->weight < 1) co_return;
        // PositionYOfTopColor is as drawn at the end of the previous frame.
        if (PositionYOfTopColor() >= DropPointY() - kDropPointMargin || stop()) co_return;
        if (turned >= kMaxTiltDegrees) co_return;
        const float step = angularSpeed * time().deltaTime;
        transform().RotateAround(pivot->Position(), engine::Vec3::Forward(), step);
        turned += std::fabs(step);
        co_await engine::NextFrame{};
    }
}

engine::Quat BottleView::GetRotationToPourToPercent(const engine::Transform& pivotTransform,
                                                    bool rotateDirection, float fullPercent) const {
    engine::Quat best = engine::Quat::Identity();
    if (boundPoints == nullptr || boundPoints->Points().empty()) return best;
    const engine::Vec3 pivotLocal = LocalPositionOf(pivotTransform);
    const float step = rotateDirection ? 1.0f : -1.0f;
    float bestDistance = 9999.0f;
    for (int k = 0; k < kPourSearchDegrees; ++k) {
        const engine::Quat q = engine::Quat::AngleAxis(static_cast<float>(k) * step, kSearchAxis);
        float minY = std::numeric_limits<float>::infinity();
        float maxY = -std::numeric_limits<float>::infinity();
        for (const engine::Vec2& point : boundPoints->Points()) {
            const engine::Vec3 turned = pivotLocal + q * (engine::Vec3{point.x, point.y, 0.0f} - pivotLocal);
            minY = std::min(minY, turned.y);
            maxY = std::max(maxY, turned.y);
        }
        const float distance = std::fabs((pivotLocal.y - minY) / (maxY - minY) - fullPercent);
        // Strictly smaller only: the smaller tilt wins a tie (a flat outline's NaN never wins).
        if (distance < std::fabs(bestDistance)) {
            best = q;
            bestDistance = distance;
        }
    }
    return best;
}

// --- Liquid drawing ------------------------------------------------------------------------------

std::shared_ptr<engine::Texture2D> BottleView::Texture2D() {
    return _ramp.Texture(gameObject().Name());
}

void BottleView::ApplyProperties() {
    if (spriteRenderer) spriteRenderer->SetPropertyBlock(_ramp.Properties());
}

const LiquidRamp::Contents& BottleView::RampContents() const {
    _rampContents.layers.clear();
    for (const ColorData& layer : _contents.Colors())
        _rampContents.layers.push_back({layer.Color(), layer.weight});
    _rampContents.liquidWeight = LiquidWeight();
    _rampContents.capacity = TotalWeight();
    return _rampContents;
}

int BottleView::LiquidWeight() const {
    int liquid = 0;
    for (const ColorData& layer : _contents.Colors()) {
        if (!layer.IsBlank()) liquid += layer.weight;
    }
    return liquid;
}

float BottleView::GetFilledPercent() const {
    // Only the weights: the fill is asked for on every redraw, the layers' colours are not needed.
    return LiquidRamp::GetFilledPercent({{}, LiquidWeight(), TotalWeight()});
}

void BottleView::SetupTexture() {
    engine::PropertyBlock current;
    if (spriteRenderer) spriteRenderer->GetPropertyBlock(current);
    _ramp.SetupBlock(std::move(current), gameObject().Name());
    ApplyProperties();
}

void BottleView::SetupRandom() {
    _ramp.SetupRandom(engine::Random::Shared());
    ApplyProperties();
}

void BottleView::UpdateView(bool forceUpdate) {
    if (_levelView == nullptr || _ramp.Cleaned()) return;
    const float angle = Angle();
    // Plain subtraction: a turn across 0 degrees counts as a large one and redraws.
    if (std::fabs(_lastAngle - angle) > kAngleTolerance) {
        _lastAngle = angle;
        _markViewDataChanged = true;
    }
    const engine::Vec3 position = BottlePosition();
    if (engine::Vec3::Distance(_lastPosition, position) > kPositionTolerance) {
        _lastPosition = position;
        UpdateBotAndTopY();
    }
    if (_markViewDataChanged || forceUpdate) UpdateShaderView();
}

void BottleView::UpdateShaderView() {
    UpdateBotAndTopY();
    _markViewDataChanged = false;
    SetShaderFillPercent(GetFilledPercent());
    UpdateShaderTextureColors();
}

void BottleView::UpdateBotAndTopY() {
    const std::optional<BoundPoints::YRange> range =
        boundPoints != nullptr ? boundPoints->WorldYRange(transform()) : std::nullopt;
    if (range) {
        _ramp.SetHeightRange(range->min, range->max);
    } else {
        const float y = BottlePosition().y;
        _ramp.SetHeightRange(y, y);
    }
    ApplyProperties();
}

void BottleView::UpdateShaderTextureColors() {
    // Made here on first use, as everywhere else.
    if (!Texture2D()) return;
    _ramp.UpdateTextureColors(RampContents().layers, Angle(), areaData);
}

std::vector<BottleView::PercentHeight>
BottleView::GetPercentHeightData(const std::vector<ColorData>& data) const {
    std::vector<LiquidRamp::Layer> layers;
    layers.reserve(data.size());
    for (const ColorData& layer : data)
        layers.push_back({layer.Color(), layer.weight});
    return LiquidRamp::GetPercentHeightData(layers, GetRotatedAngleInTexture(), areaData);
}

void BottleView::SetShaderFillPercent(float percent) {
    _ramp.SetFillPercent(percent);
    ApplyProperties();
}

void BottleView::SetWavePercent(float percent) {
    _ramp.SetWavePercent(percent);
    ApplyProperties();
}

} // namespace decant
