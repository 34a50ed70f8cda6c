/*
 * Runs the board of one level: it wires the bottles, turns taps into lifts, pours and put-downs,
 * keeps the move history, detects the sorted board and applies the aids. Control flows through
 * bottle events: a tap selects a source, a second tap starts or refuses a pour, and the source's
 * put-down then triggers the completion check and a history snapshot. The bottles own the
 * contents; the board reads them through CurrentColorsData() and writes them back with
 * SetColors(). The cached bottle list gives snapshots their order, so entry i belongs to bottle i.
 * Taps and Undo() work only between the end of initialisation and the start of the completion
 * celebration.
 */
#include "board/LevelView.h"

#include "board/BottleShake.h"
#include "board/BottleView.h"
#include "board/IBottleView.h"
#include "core/ColorObject.h"
#include "core/LevelConfig.h"
#include "data/SavedDataBoolObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "presentation/ParticleView.h"
#include "ui/ListUtilities.h"

#include <algorithm>
#include <string>
#include <utility>

namespace decant {
namespace {

// Every coloured record, zero-weight ones included, is of one ColorObject (true without any).
bool HoldsOneColor(const IBottleView& bottle) {
    // The first coloured record sets the colour and later ones are compared by pointer. Red 10,
    // red 5, blank gives true; red 10, blue 5, blank gives false.
    const ColorObject* first = nullptr;
    for (const ColorData& layer : bottle.CurrentColorsData()) {
        if (layer.IsBlank()) continue;
        if (first == nullptr)
            first = layer.colorObject;
        else if (layer.colorObject != first)
            return false;
    }
    return true;
}

engine::GameObject& SceneObjectOf(IBottleView& bottle) {
    return bottle.BottleTransform().gameObject();
}

// Each snapshot opens with "|||", so a history of three snapshots shows three such marks. Records
// of neighbouring bottles follow one another without a mark of their own.
void AppendRecords(std::string& text, const BoardSnapshot& snapshot) {
    text += "|||";
    for (const BottleSnapshot& bottle : snapshot) {
        for (const ColorData& record : bottle)
            text += record.ToString();
    }
}

} // namespace

// --- Initialisation ------------------------------------------------------------------------------

void LevelView::Init() {
    // A second run would subscribe to each bottle's events twice, so one tap would be handled as
    // two: a lift and then a put-down.
    if (_initStarted) {
        engine::Log::Warning(gameObject(), "Init Called Again, Ignored");
        return;
    }
    _initStarted = true;
    StartRoutine(InitRoutine());
}

engine::Routine LevelView::InitRoutine() {
    // A board replaced mid-lift must not leave its lifted count to this one.
    BottleView::ResetPickupState();
    // Both switches get their starting values before the init events, so a listener that reads
    // them sees this level's state.
    WriteSwitch(showHelpObject, showHelp);
    WriteSwitch(canAddBottle, defaultCanAddBottle);
    if (!init.HasListeners()) engine::Log::Error(gameObject(), "No Bottle Source On Init!");
    // Bottles are created by these listeners. This is still the routine's first step, before its
    // first wait, which is why they exist when Init() returns.
    init.Invoke();
    if (initCustom.HasListeners()) initCustom.Invoke();

    co_await engine::EndOfFrame{};
    // A layout applied by a per-frame step is in place after one more frame, so each bottle takes
    // its default position from its final place.
    co_await engine::NextFrame{};

    for (IBottleView* bottle : BottleViews())
        InitBottle(*bottle);
    // Control goes on before the completion check because completion turns it off again. In the
    // reverse order a board that starts out sorted would accept taps during its celebration.
    _enableControl = true;
    _initialised = true;
    TryAddHistoryData();
    // No tap can start a put-down on a board that is already sorted; it would never end.
    CheckAndDoLevelCompleted();
}

// Must run once per bottle, since each run adds another set of subscriptions. The handlers hold
// the bottle by reference, which relies on it staying alive as long as its events can fire.
void LevelView::InitBottle(IBottleView& bottleView) {
    bottleView.Init(this);
    bottleView.OnTap().Subscribe(*this, [this, &bottleView] { OnTapToBottle(bottleView); });
    bottleView.OnStartPutDown().Subscribe(*this, [this] {
        CheckAndDoLevelCompleted();
        // Recorded here as well as on arrival: an undo while a source flies back takes back one move.
        TryAddHistoryData();
    });
    // The snapshot at the start of a put-down is refused while another pour runs, so arrival gives
    // a second chance. When both succeed, the comparison with the last snapshot drops the repeat.
    bottleView.OnPutDownMoveDone().Subscribe(*this, [this] { TryAddHistoryData(); });
    bottleView.OnBuffedDone().Subscribe(*this, [this, &bottleView] { OnBufferDone(bottleView); });
}

// Collects on first use and then returns the same list until CollectBottleViews() runs again. The
// first call should therefore come after the bottles have been created.
const std::vector<IBottleView*>& LevelView::BottleViews() {
    if (!_bottleViewsCollected) CollectBottleViews();
    return _bottleViews;
}

void LevelView::CollectBottleViews() {
    _bottleViews = gameObject().GetComponentsInChildren<IBottleView>(false);
    _bottleViewsCollected = true;
}

void LevelView::CleanLevel() {
    for (IBottleView* bottle : BottleViews())
        bottle->Clean();
}

LevelDifficult LevelView::GetDifficult() {
    if (!levelDifficultCalculate) return LevelDifficult::Easy;
    return levelDifficultCalculate(static_cast<int>(BottleViews().size()));
}

// --- Taps ----------------------------------------------------------------------------------------

void LevelView::OnTapToBottle(IBottleView& bottleView) {
    engine::Log::Info(gameObject(), "Tap {0}", time().time);
    // A bottle that is pouring or already completed ignores taps altogether, so a completed bottle
    // can be neither lifted nor chosen as a target.
    if (!_enableControl || bottleView.Dropping() || bottleView.Completed()) return;
    if (_lockTargetToBottle != nullptr && _lockTargetToBottle != &bottleView) return;

    // Tapping the selected bottle again cancels the selection and sends it back down.
    if (_selectingBottleView == &bottleView) {
        bottleView.PutDown();
        _onBottleUnpPickup.Raise(bottleView);
        _selectingBottleView = nullptr;
        return;
    }

    if (_selectingBottleView == nullptr) {
        // With onlyOneBottlePickup set, a bottle that is still pouring or flying back blocks the
        // next lift too, because it counts as lifted until its put-down arrives.
        const bool mayLift = !onlyOneBottlePickup || !BottleView::HaveAnyBottlePickingUp();
        if (!bottleView.IsEmpty() && !bottleView.Receiving() && mayLift) {
            _selectingBottleView = &bottleView;
            bottleView.Pickup();
            _onBottlePickup.Raise(bottleView);
        }
        // Never follows a lift in the same tap, because lifting requires that the bottle is not
        // receiving. Here the tap hurries the pours into it instead.
        if (bottleView.Receiving()) TriggerTransferImmediately(bottleView);
        return;
    }

    // From here on a different bottle is selected, so the tapped one is the target.
    IBottleView& source = *_selectingBottleView;
    if (!CheckTransferValid(source, bottleView)) {
        RefuseTransfer(source, bottleView);
        return;
    }
    StartTransfer(source, bottleView);
}

// Tests the target's room first, then the colour being poured into it, then the same-colour rule.
// While a target is receiving red, a blue source is refused whatever the other settings are.
bool LevelView::CheckTransferValid(const IBottleView& bottleView1, const IBottleView& bottleView2) const {
    const ColorObject* sourceTop = bottleView1.LastColorObject();
    // An undo under a lifted bottle may have emptied it: there is nothing to pour.
    if (sourceTop == nullptr) return false;
    bool possible = true;
    if (bottleView2.IsFull())
        possible = false;
    else if (bottleView2.Receiving())
        possible = bottleView2.ReceivingColorObject() == sourceTop;

    if (levelConfig == nullptr || !levelConfig->ruleMustSameColor) return possible;
    // The switch lifts only the comparison of top colours. A full target, or one receiving another
    // colour, is still refused through possible.
    if (ReadSwitch(enableDiffColor)) return possible;
    if (!possible) return false;
    const ColorObject* targetTop = bottleView2.LastColorObject();
    // A target without a coloured layer takes any colour.
    if (targetTop == nullptr) return true;
    return targetTop == sourceTop;
}

void LevelView::RefuseTransfer(IBottleView& source, IBottleView& target) {
    // The colour event is raised only when the target has room and the tops differ; a full target
    // leads to the general cancel event alone.
    if (!target.IsFull() && target.LastColorObject() != source.LastColorObject()) {
        engine::Log::Info(gameObject(), "Cannot Transfer!");
        onCancelTransferBecauseNotSameColor.Invoke();
    }
    source.PutDown();
    // Told apart from a missed tap, which reaches no bottle: the source shakes as it goes down.
    if (auto* shake = SceneObjectOf(source).GetComponent<BottleShake>()) shake->Play();
    _onBottleUnpPickup.Raise(target);
    _selectingBottleView = nullptr;
    onCancelTransfer.Invoke();
}

void LevelView::StartTransfer(IBottleView& source, IBottleView& target) {
    // The tops are compared before TransferColor(), while the target still shows the colour it had
    // before this pour.
    const ColorObject* targetTop = target.LastColorObject();
    if (targetTop != nullptr && targetTop != source.LastColorObject())
        onCompleteUseTransferDiffColor.Invoke();
    // Turned off at every pour start, so a pour onto the same colour uses up the permission as
    // well.
    WriteSwitch(enableDiffColor, false);
    _onBottleStartTransfer.Raise(source, target);
    actionWhenStartTransfer.Invoke();
    // Comes after the events, so their listeners still see both bottles' contents as they were
    // before the pour.
    source.TransferColor(target);
    // Clearing the selection lets the next tap lift another bottle while this pour is still
    // running, if onlyOneBottlePickup allows it.
    _selectingBottleView = nullptr;
}

// Several sources may pour into one bottle at the same time, so the loop hurries every one whose
// target is this bottle and leaves pours into other bottles alone.
void LevelView::TriggerTransferImmediately(IBottleView& bottleView) {
    if (!allowFastTransfer) return;
    for (IBottleView* bottle : BottleViews()) {
        if (!bottle->Dropping() || bottle->TargetBottleTransferring() != &bottleView) continue;
        engine::Log::Info(SceneObjectOf(*bottle), "Trigger Transfer Fast! {0}", time().time);
        bottle->TriggerTransferImmediately();
    }
}

// Raised once per pour, so the particles play only for a pour that leaves the bottle completed.
void LevelView::OnBufferDone(IBottleView& bottleView) {
    if (!bottleView.Completed() || bottleCongratsParticleView == nullptr) return;
    bottleCongratsParticleView->Play(bottleView.BottleCenterPosition());
}

// --- Completion ----------------------------------------------------------------------------------

bool LevelView::IsLevelCompleted() {
    for (const IBottleView* bottle : BottleViews()) {
        // A colour split over two records is still one colour: such a bottle counts as sorted.
        if (!HoldsOneColor(*bottle)) return false;
        // Both tests allow one unit of slack. With a fill line of 40 and nothing promised, 39
        // units leave 1 free and count as full, while 38 leave 2 free and keep the level open; 1
        // unit or less counts as empty.
        if (!bottle->IsEmpty() && !bottle->IsFull()) return false;
    }
    return true;
}

void LevelView::CheckAndDoLevelCompleted() {
    if (IsLevelCompleted()) DoLevelCompleted();
}

void LevelView::DoLevelCompleted() {
    // Two last pours ending together (or an extra bottle after the end) must not win twice.
    if (_completionStarted) return;
    _completionStarted = true;
    StartRoutine(CompleteLevelRoutine());
}

engine::Routine LevelView::CompleteLevelRoutine() {
    if (levelCongratsParticleView != nullptr) levelCongratsParticleView->Play();
    // Runs inside the StartRoutine() call, before the first wait, so taps and Undo() are refused
    // from the moment completion is detected.
    _enableControl = false;
    co_await engine::WaitSeconds{effectCompleteLevelTime};
    _onLevelCompleted.Raise();
    engine::Log::Info(gameObject(), "Level Completed!");
}

// --- Move history --------------------------------------------------------------------------------

void LevelView::TryAddHistoryData() {
    // A snapshot taken during a pour would hold a half-moved layer, and an undo could then restore
    // that state.
    if (!IsLevelSafeToDataWork()) {
        engine::Log::Info(gameObject(), "Cannot Add Because Level Not Safe To Do It!");
        return;
    }
    BoardSnapshot snapshot = GetCurrentBottleData();
    // Lifting a bottle and putting it back changes no contents, so it adds no undo step.
    if (const BoardSnapshot* last = _dataHistory.Last();
        last != nullptr && CompareListColorData(snapshot, *last)) {
        engine::Log::Info(gameObject(), "Cannot Add Because HistoryCount:{0}; Compare to last: {1}",
                          _dataHistory.Count(), "True");
        return;
    }
    _dataHistory.Add(std::move(snapshot));
}

// The order follows BottleViews(), and SetAllBottleData() relies on the same order when it writes
// a snapshot back.
BoardSnapshot LevelView::GetCurrentBottleData() {
    BoardSnapshot snapshot;
    snapshot.reserve(BottleViews().size());
    for (const IBottleView* bottle : BottleViews())
        snapshot.push_back(bottle->CurrentColorsData()); // ColorData copies are clones
    return snapshot;
}

bool LevelView::CompareListColorData(const BoardSnapshot& data1, const BoardSnapshot& data2) {
    // A snapshot taken before a bottle was added never equals one taken after it, even when no
    // liquid has moved.
    if (data1.size() != data2.size()) return false;
    for (std::size_t i = 0; i < data1.size(); ++i) {
        if (!CompareListColorData(data1[i], data2[i])) return false;
    }
    return true;
}

bool LevelView::CompareListColorData(const BottleSnapshot& l1, const BottleSnapshot& l2) {
    return l1 == l2; // same length, same ColorObject and weight record by record
}

// Safe means that no bottle is handing weight over or still waiting for promised weight. A bottle
// that is merely lifted or flying back does not block.
bool LevelView::IsLevelSafeToDataWork() {
    return std::none_of(BottleViews().begin(), BottleViews().end(),
                        [](const IBottleView* bottle) { return bottle->Dropping() || bottle->Receiving(); });
}

// Writes entry i to bottle i. A bottle beyond the snapshot's end is emptied: with 5 entries and 6
// bottles, the sixth gets a single blank layer of its TotalWeight(), which keeps its weights
// adding up.
void LevelView::SetAllBottleData(BoardSnapshot colorData) {
    const std::vector<IBottleView*>& bottles = BottleViews();
    for (std::size_t i = 0; i < bottles.size(); ++i) {
        if (i < colorData.size())
            bottles[i]->SetColors(std::move(colorData[i]));
        else
            bottles[i]->SetColors({ColorData(nullptr, bottles[i]->TotalWeight())});
    }
}

AidResult LevelView::Undo() {
    if (!_enableControl) return AidResult::NotReady;
    // A running pour first: its move is not in the history yet, so "nothing to undo" would mislead.
    if (!IsLevelSafeToDataWork()) return AidResult::PourRunning;
    // Has to pass before StepBack(), whose result is dereferenced below without a further test.
    if (!CanUndo()) return AidResult::NothingToUndo;
    std::optional<BoardSnapshot> previous = _dataHistory.StepBack();
    SetAllBottleData(std::move(*previous));
    if (actionWhenUndo.HasListeners()) actionWhenUndo.Invoke();
    return AidResult::Applied;
}

// --- Shuffle, different colour, extra bottle -----------------------------------------------------

AidResult LevelView::ShuffleColor() {
    if (!_initialised) {
        engine::Log::Warning(gameObject(), "Cannot Shuffle Before The Level Is Ready!");
        return AidResult::NotReady;
    }
    if (!IsLevelSafeToDataWork()) {
        engine::Log::Error(gameObject(), "Level Not Save To Data Work");
        return AidResult::PourRunning;
    }
    // The shuffle works on a copy, and the bottles are written only once all candidates are done,
    // so a refusal above or below leaves the board untouched.
    BoardSnapshot data = GetCurrentBottleData();
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Two coloured records besides the blank one.
        if (data[i].size() > 2) candidates.push_back(i);
    }
    if (candidates.empty()) {
        engine::Log::Error(gameObject(), "Cannot Find Any Bottle To Shuffle!");
        return AidResult::NothingToShuffle;
    }
    for (const std::size_t i : candidates)
        ShuffleBottle(data[i]);
    SetAllBottleData(std::move(data));

    // The particles are decoration: without them the shuffle still counts as applied.
    if (bottleShuffleParticleView == nullptr) return AidResult::Applied;
    for (IBottleView* bottle : BottleViews()) {
        if (bottle->ColorCount() > 1)
            bottleShuffleParticleView->Emit(kShuffleParticleCount, bottle->BottleCenterPosition());
    }
    return AidResult::Applied;
}

// Mixes only the coloured layers and puts the blank one back on top, because a contents list must
// end with it. Red 10, blue 20, blank 15 becomes blue 20, red 10, blank 15: if the shuffle returns
// the old order, the reversal below swaps the two.
void LevelView::ShuffleBottle(BottleSnapshot& bottle) {
    const auto blank =
        std::find_if(bottle.begin(), bottle.end(), [](const ColorData& c) { return c.IsBlank(); });
    if (blank == bottle.end()) return; // not a bottle's list; leave it as it is
    const ColorData blankLayer = *blank;
    BottleSnapshot layers;
    std::copy_if(bottle.begin(), bottle.end(), std::back_inserter(layers),
                 [](const ColorData& c) { return !c.IsBlank(); });
    // The original order is kept in layers so that the result can be compared with it.
    BottleSnapshot shuffled = layers;
    ListUtilities::Shuffle(shuffled);
    // A shuffle that changed nothing is turned round, so two different layers always swap.
    if (shuffled == layers) std::reverse(shuffled.begin(), shuffled.end());
    shuffled.push_back(blankLayer);
    bottle = std::move(shuffled);
}

AidResult LevelView::EnableAddDiffColor() {
    // Read before the write: the answer says whether this call changed what the next pour may do.
    const bool wasAllowed =
        ReadSwitch(enableDiffColor) || levelConfig == nullptr || !levelConfig->ruleMustSameColor;
    engine::Log::Info(gameObject(), "Enable Add Diff Color!");
    WriteSwitch(enableDiffColor, true);
    // Without a switch object the write above did nothing, so the next pour's rule has not
    // changed.
    if (enableDiffColor == nullptr) return AidResult::Unavailable;
    return wasAllowed ? AidResult::AlreadyEnabled : AidResult::Applied;
}

// The selected bottle is snapped down before the layout changes, because UpdateDefaultPosition()
// takes each bottle's current place as its resting place; a bottle still in the air would keep its
// lifted height.
AidResult LevelView::AddBottle() {
    if (!_initialised) {
        engine::Log::Warning(gameObject(), "Cannot Add Bottle Before The Level Is Ready!");
        return AidResult::NotReady;
    }
    // A missing switch reads as off, so a board without one refuses the extra bottle.
    if (!ReadSwitch(canAddBottle)) {
        if (canAddBottle != nullptr)
            engine::Log::Warning(*canAddBottle, "Cancel because CanAddBottle.Value=false");
        else
            engine::Log::Warning(gameObject(), "Cancel because CanAddBottle.Value=false");
        return AidResult::AlreadyAdded;
    }
    // The selection stays: the snapped bottle is still the source for the next tap.
    if (_selectingBottleView != nullptr) _selectingBottleView->PutDownImmediately();

    // A copy, not a reference: CollectBottleViews() overwrites the cached list, and through a
    // reference every bottle would then look old and none would be initialised.
    const std::vector<IBottleView*> old = BottleViews();
    if (actionAddBottle.HasListeners()) actionAddBottle.Invoke();
    CollectBottleViews();
    bool added = false;
    for (IBottleView* bottle : _bottleViews) {
        // Bottles already wired are skipped, since a second InitBottle() would refill their
        // contents and double their subscriptions.
        if (std::find(old.begin(), old.end(), bottle) != old.end()) continue;
        engine::GameObject& object = SceneObjectOf(*bottle);
        engine::Log::Info(object, "Created: {0}", object.Name());
        InitBottle(*bottle);
        added = true;
    }
    // Turned off even when no new bottle was found, so the next call answers AlreadyAdded.
    WriteSwitch(canAddBottle, false);
    // The layout has moved every bottle.
    for (IBottleView* bottle : _bottleViews)
        bottle->UpdateDefaultPosition();
    // A help counter must not count a bottle nobody made.
    return added ? AidResult::Applied : AidResult::Unavailable;
}

// --- Diagnostics ---------------------------------------------------------------------------------

void LevelView::CheckWrongLevel() {
    // Adds up each colour over the starting layers and expects exactly one full bottle of it. With
    // a full weight of 40, red 15 + 25 passes, while red 60 or red 80 is logged. The first
    // bottle's full weight serves for all. It only logs and changes nothing.
    const std::vector<IBottleView*>& bottles = BottleViews();
    if (bottles.empty()) return;
    // First-seen order, so the lines come out in the order the colours appear.
    std::vector<std::pair<const ColorObject*, int>> totals;
    for (const IBottleView* bottle : bottles) {
        for (const ColorData& layer : bottle->DefaultColors()) {
            auto it = std::find_if(totals.begin(), totals.end(),
                                   [&](const auto& entry) { return entry.first == layer.colorObject; });
            if (it == totals.end())
                totals.emplace_back(layer.colorObject, layer.weight);
            else
                it->second += layer.weight;
        }
    }
    const int fullWeight = bottles.front()->FullWeight();
    for (const auto& [color, weight] : totals) {
        if (weight == fullWeight) continue;
        engine::Log::Error(gameObject(), "This Level Wrong: {0}=>ColorObject:{1}; Weight:{2}",
                           gameObject().Name(), color != nullptr ? color->Name() : std::string("Null"),
                           weight);
    }
}

// Logs the whole history and then the live contents in the same format, so the two can be compared
// by eye.
void LevelView::Test() {
    std::string history = "History: ";
    for (const BoardSnapshot& snapshot : _dataHistory.Snapshots())
        AppendRecords(history, snapshot);
    engine::Log::Info(gameObject(), "{0}", history);
    std::string current = "Current:";
    AppendRecords(current, GetCurrentBottleData());
    engine::Log::Info(gameObject(), "{0}", current);
}

// A switch that is not assigned reads as off, so callers need no null test of their own.
bool LevelView::ReadSwitch(const SavedDataBoolObject* value) const {
    return value != nullptr && value->Value();
}

// Writing to an unassigned switch does nothing, which makes these switches optional on a board.
void LevelView::WriteSwitch(SavedDataBoolObject* value, bool on) {
    if (value != nullptr) value->SetValue(on);
}

} // namespace decant
