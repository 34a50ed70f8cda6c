#pragma once
// The bottle contract: everything the board, the move history and the level builders may ask of a
// bottle. BottleView implements it. All calls are main-thread only and none of them fails; the
// four events are multicast callbacks without arguments, raised synchronously on the main thread.
//
// A bottle's contents (CurrentColorsData) are its coloured layers bottom first, then one blank
// layer; their weights always add up to TotalWeight(). Colours compare by ColorObject identity.
//
// Event order a caller can rely on (every routine's first step runs inside the call that starts it):
// - PutDown(): OnStartPutDown is raised inside the call, after the way back has started;
//   OnPutDownMoveDone when the bottle has arrived. A bottle that is already at rest arrives inside
//   its first step, so then OnPutDownMoveDone comes first, still inside PutDown().
// - TransferColor(target): the source promises the moved weight to the target at once (the target
//   reports Receiving() from then on), hands it over frame by frame through the target's
//   BuffColors(), then calls target.TriggerOnBufferedDone() (the target raises OnBuffedDone), then
//   starts its own put-down (OnStartPutDown, later OnPutDownMoveDone).

#include "core/ColorData.h"
#include "core/PourTarget.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {
class Transform;
}

namespace decant {

class ColorObject;
class ILevelView;

// The six operations a pour needs come from PourTarget; they are declared again here, in their
// place, so the whole contract reads in one place.
class IBottleView : public PourTarget {
public:
    ~IBottleView() override = default;

    // Replaces the contents with the list (adopted, not copied); shows the lid exactly when the
    // bottle is then Completed(). The list must end with the blank layer. Used by undo and shuffle.
    virtual void SetColors(std::vector<ColorData> colors) = 0;
    // Receives colorData.weight of colorData.colorObject (called by a pouring bottle once per frame
    // of its pour): the top layer grows when it has that colour, otherwise a new layer goes in just
    // below the blank layer. Starts the receiving wave.
    void BuffColors(const ColorData& colorData) override = 0;
    // Raised when the bottle's touch area reports a tap.
    virtual engine::Event<>& OnTap() = 0;
    // Prepares the bottle on its board: takes its current world position as the default position,
    // remembers the board and fills the default contents. Call once, after DefaultColors are set.
    virtual void Init(ILevelView* levelView) = 0;
    // Releases what the bottle made for drawing; the bottle itself is destroyed with its board.
    virtual void Clean() = 0;
    // Lifts the bottle above its default position. It counts as picking up (see
    // BottleView::HaveAnyBottlePickingUp) until a put-down has arrived.
    virtual void Pickup() = 0;
    // FreeWeightCanBuff() < 2: one unit of room left already counts as full.
    bool IsFull() const override = 0;
    // The blank layer weighs at least TotalWeight() - 1: one unit of liquid or less counts as empty.
    virtual bool IsEmpty() const = 0;
    // Coloured records, zero-weight ones included.
    virtual int ColorCount() const = 0;
    // Room below the fill line that no running pour has promised yet.
    int FreeWeightCanBuff() const override = 0;
    // Returns a lifted (or pouring, or returning) bottle to its default position, animated.
    virtual void PutDown() = 0;
    // Pours the top colour into bottleView: as much as the top layer holds, at most the target's
    // FreeWeightCanBuff(). Refused with an error log, changing no contents, when the target IsFull()
    // or this bottle has no coloured layer; a refused bottle is put down (OnStartPutDown inside the
    // call), which gives its lift back. The caller has checked the move rules and that this bottle is
    // not Dropping.
    virtual void TransferColor(IBottleView& bottleView) = 0;
    // True from the start of this bottle's pour until its weight has been handed over.
    virtual bool Dropping() const = 0;
    // AddingWeight() > 0: some pour into this bottle has not delivered everything yet.
    virtual bool Receiving() const = 0;
    // The colour being poured in: set by each pour into this bottle when it starts, never cleared,
    // so meaningful only while Receiving().
    virtual const ColorObject* ReceivingColorObject() const = 0;
    void SetReceivingColorObject(const ColorObject* colorObject) override = 0;
    // Default position raised by the config's heightDrop: where a pouring bottle's lip goes.
    virtual engine::Vec3 DropPosition() const = 0;
    // World position of the bottle's centre marker (where its celebration plays).
    virtual engine::Vec3 BottleCenterPosition() const = 0;
    // (bottle x, world height of the liquid's top, 0): where a stream poured into it ends.
    virtual engine::Vec3 WaterPlaneCenter() const = 0;
    // Raised when a put-down starts (see the order above).
    virtual engine::Event<>& OnStartPutDown() = 0;
    // Weight that pours into this bottle have promised and not yet delivered.
    int AddingWeight() const override = 0;
    void SetAddingWeight(int weight) override = 0;
    // Colour of the top coloured layer, or nullptr when there is none.
    virtual const ColorObject* LastColorObject() const = 0;
    // The starting layers, bottom first, without the blank layer.
    virtual const std::vector<ColorData>& DefaultColors() const = 0;
    virtual int FullWeight() const = 0;
    virtual int TotalWeight() const = 0;
    // Filled to the fill line, and every coloured layer has the same ColorObject.
    virtual bool Completed() const = 0;
    virtual engine::Transform& BottleTransform() = 0;
    // The live contents list: coloured layers bottom first, then the blank layer. Empty before Init.
    virtual const std::vector<ColorData>& CurrentColorsData() const = 0;
    // The bottle this one is pouring into, or nullptr.
    virtual IBottleView* TargetBottleTransferring() const = 0;
    // Raised on the receiving bottle when a pour into it has ended (once per pour).
    virtual engine::Event<>& OnBuffedDone() = 0;
    // End of receiving one pour: raises OnBuffedDone, stops the wave, updates the lid. Called by the
    // pouring bottle.
    virtual void TriggerOnBufferedDone() = 0;
    // Raised when a put-down has arrived (see the order above).
    virtual engine::Event<>& OnPutDownMoveDone() = 0;
    // Takes the bottle's current world position as its default position (after a new layout).
    virtual void UpdateDefaultPosition() = 0;
    // Snaps the bottle to its default position, upright, and raises OnStartPutDown then
    // OnPutDownMoveDone inside the call. It neither stops a running move nor ends the lift's count:
    // the bottle still counts as picking up until it is put down once more.
    virtual void PutDownImmediately() = 0;
    // Makes this bottle's running pour finish at once: it stops where it is, hands every remaining
    // unit over in one step and is put down immediately, within the next routine step (the current
    // frame's, when called from an Update). No effect when no pour runs.
    virtual void TriggerTransferImmediately() = 0;
};

} // namespace decant
