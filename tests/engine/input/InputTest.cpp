/*
 * Feeds input events to the input state and checks what a game would read after BeginFrame. Events
 * wait in a queue until BeginFrame, which applies them in order up to a second press of the same
 * button or key in that frame and leaves the rest for the next one. That way a fast double click
 * still shows as two presses. Tables of frames drive the pointer and key sequences, and the other
 * tests check positions, window presence, world conversion and the shared queue.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Input;
using engine::InputEvent;
using engine::Key;
using engine::PointerId;
using engine::Vec2;

// What the game sees of one button in one frame: Down, Held, Up as "D", "H", "U" (or "-").
std::string PointerFlags(const Input& input) {
    // Held reports the state after the frame's events, so a click that starts and ends within one
    // frame reads "D-U", and a release followed by a new press reads "DHU".
    std::string flags;
    flags += input.PointerDownThisFrame() ? 'D' : '-';
    flags += input.PointerHeld() ? 'H' : '-';
    flags += input.PointerUpThisFrame() ? 'U' : '-';
    return flags;
}

std::string KeyFlags(const Input& input, Key key) {
    std::string flags;
    flags += input.KeyDownThisFrame(key) ? 'D' : '-';
    flags += input.KeyHeld(key) ? 'H' : '-';
    flags += input.KeyUpThisFrame(key) ? 'U' : '-';
    return flags;
}

// Events queued before each frame, and the flags that frame shows.
struct Frame {
    // An empty list is a frame without input, which shows that Down and Up last for one frame
    // while Held carries on.
    std::vector<InputEvent> events;
    std::string expected;
};

// All frames go to the same Input, so state carries from one to the next. The flags callback picks
// what is read, which lets pointer and key tests share the loop.
void RunFrames(Input& input, const std::vector<Frame>& frames, const std::function<std::string()>& flags) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        for (const InputEvent& event : frames[i].events)
            input.Enqueue(event);
        input.BeginFrame();
        EXPECT_EQ(flags(), frames[i].expected);
    }
}

const Vec2 kA{10, 20};
const Vec2 kB{30, 40};
const PointerId kFinger1 = PointerId::Finger(1);
const PointerId kFinger2 = PointerId::Finger(2);

TEST(Input, PointerSequencesAcrossFrames) {
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    // In the double click case, the first BeginFrame takes the press and release at kA and stops
    // at the press at kB, leaving two events for the next frame. A release followed by a press
    // needs no such split. A second finger is ignored while the first is down, but can become the
    // pointer by pressing after the first has lifted.
    const std::vector<Case> cases = {
        {"press, hold, release",
         {{{InputEvent::PointerDown(kA)}, "DH-"},
          {{}, "-H-"},
          {{InputEvent::PointerUp(kA)}, "--U"},
          {{}, "---"}}},
        {"click shorter than a frame",
         {{{InputEvent::PointerDown(kA), InputEvent::PointerUp(kA)}, "D-U"}, {{}, "---"}}},
        {"two clicks in one frame are two frames of clicks",
         {{{InputEvent::PointerDown(kA), InputEvent::PointerUp(kA), InputEvent::PointerDown(kB),
            InputEvent::PointerUp(kB)},
           "D-U"},
          {{}, "D-U"},
          {{}, "---"}}},
        {"release and press again in one frame",
         {{{InputEvent::PointerDown(kA)}, "DH-"},
          {{InputEvent::PointerUp(kA), InputEvent::PointerDown(kB)}, "DHU"},
          {{}, "-H-"}}},
        {"release without press is ignored", {{{InputEvent::PointerUp(kA)}, "---"}}},
        {"a second press while held is ignored",
         {{{InputEvent::PointerDown(kA)}, "DH-"}, {{InputEvent::PointerDown(kB)}, "-H-"}}},
        {"touch: the first finger is the pointer, others are ignored",
         {{{InputEvent::PointerDown(kA, kFinger1), InputEvent::PointerDown(kB, kFinger2)}, "DH-"},
          {{InputEvent::PointerUp(kB, kFinger2)}, "-H-"},
          {{InputEvent::PointerUp(kA, kFinger1)}, "--U"},
          {{InputEvent::PointerDown(kB, kFinger2)}, "DH-"}}},
        {"tap shorter than a frame",
         {{{InputEvent::PointerDown(kA, kFinger1), InputEvent::PointerUp(kA, kFinger1)}, "D-U"}}},
        {"leaving the window ends the press",
         {{{InputEvent::PointerDown(kA)}, "DH-"},
          {{InputEvent::PointerLeave()}, "--U"},
          {{InputEvent::PointerUp(kB)}, "---"}}},
        {"focus lost ends the press",
         {{{InputEvent::PointerDown(kA)}, "DH-"}, {{InputEvent::FocusLost()}, "--U"}, {{}, "---"}}},
        {"click then leave in one frame: the leave has nothing left to end",
         {{{InputEvent::PointerDown(kA), InputEvent::PointerUp(kA), InputEvent::PointerLeave()}, "D-U"},
          {{}, "---"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        RunFrames(input, c.frames, [&] { return PointerFlags(input); });
        // Confirms that the listed frames used up the queue, so no held-back event is left
        // unchecked.
        EXPECT_EQ(input.PendingEventCount(), 0u);
    }
}

TEST(Input, PositionsFollowThePrimaryPointer) {
    Input input;
    input.Enqueue(InputEvent::PointerMove({5, 5}));
    input.BeginFrame();
    EXPECT_EQ(input.PointerScreenPosition(), (Vec2{5, 5}));
    EXPECT_TRUE(input.PointerInWindow());

    // The press makes finger 1 the primary pointer, so the move of finger 2 leaves no trace and
    // the last position is (11,21).
    input.Enqueue(InputEvent::PointerDown(kA, kFinger1));
    input.Enqueue(InputEvent::PointerMove({99, 99}, kFinger2)); // not the primary finger
    input.Enqueue(InputEvent::PointerMove({11, 21}, kFinger1));
    input.BeginFrame();
    EXPECT_EQ(input.PointerScreenPosition(), (Vec2{11, 21}));
    EXPECT_EQ(input.LastPointerKind(), engine::PointerKind::Touch);

    // A release carries its own position, kB here, and that position stays after the lift because
    // finger 2 never pressed.
    input.Enqueue(InputEvent::PointerUp(kB, kFinger1));
    input.Enqueue(InputEvent::PointerMove({77, 77}, kFinger2)); // a finger that is not down
    input.BeginFrame();
    EXPECT_EQ(input.PointerScreenPosition(), kB);
}

TEST(Input, TheSecondClickOfAFrameKeepsItsOwnPositions) {
    Input input;
    input.Enqueue(InputEvent::PointerDown(kA));
    input.Enqueue(InputEvent::PointerUp(kA));
    input.Enqueue(InputEvent::PointerMove({50, 50}));
    input.Enqueue(InputEvent::PointerDown(kB));
    // This press is the second in the frame, so it stays queued and the position stops at the move
    // before it, (50,50).
    input.BeginFrame();
    EXPECT_EQ(input.PointerScreenPosition(), (Vec2{50, 50}));
    EXPECT_EQ(input.PendingEventCount(), 1u);
    input.BeginFrame();
    EXPECT_EQ(PointerFlags(input), "DH-");
    EXPECT_EQ(input.PointerScreenPosition(), kB);
}

TEST(Input, LeavingTheWindowIsKnown) {
    Input input;
    input.Enqueue(InputEvent::PointerMove(kA));
    input.Enqueue(InputEvent::PointerLeave());
    input.BeginFrame();
    EXPECT_FALSE(input.PointerInWindow());
    EXPECT_EQ(input.PointerScreenPosition(), kA);
    input.Enqueue(InputEvent::PointerMove(kB));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerInWindow());
}

TEST(Input, WorldPositionGoesThroughTheInstalledConverter) {
    Input input;
    input.Enqueue(InputEvent::PointerDown({100, 200}));
    input.BeginFrame();
    // Without a converter the screen coordinates come through unchanged, with z 0.
    EXPECT_EQ(input.PointerWorldPosition(), (engine::Vec3{100, 200, 0}));

    // The converter is applied on reading, so it takes effect without another BeginFrame: x is 100
    // / 100 - 1 = 0 and y is 200 / 100 = 2.
    input.SetScreenToWorld([](Vec2 p) { return engine::Vec3{p.x / 100.0f - 1.0f, p.y / 100.0f, -10.0f}; });
    EXPECT_EQ(input.PointerWorldPosition(), (engine::Vec3{0.0f, 2.0f, -10.0f}));
}

TEST(Input, KeySequencesAcrossFrames) {
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    // A repeated KeyDown while held changes nothing, whereas one after a release in the same frame
    // starts a second tap and waits for the next frame.
    const std::vector<Case> cases = {
        {"press, hold, release",
         {{{InputEvent::KeyDown(Key::Space)}, "DH-"}, {{}, "-H-"}, {{InputEvent::KeyUp(Key::Space)}, "--U"}}},
        {"press and release in one frame",
         {{{InputEvent::KeyDown(Key::Space), InputEvent::KeyUp(Key::Space)}, "D-U"}, {{}, "---"}}},
        {"auto-repeat while held gives no new press",
         {{{InputEvent::KeyDown(Key::Space)}, "DH-"}, {{InputEvent::KeyDown(Key::Space)}, "-H-"}}},
        {"two taps in one frame are two frames of taps",
         {{{InputEvent::KeyDown(Key::Space), InputEvent::KeyUp(Key::Space), InputEvent::KeyDown(Key::Space),
            InputEvent::KeyUp(Key::Space)},
           "D-U"},
          {{}, "D-U"}}},
        {"other keys do not count",
         {{{InputEvent::KeyDown(Key::Escape), InputEvent::KeyUp(Key::F12)}, "---"}}},
        {"focus lost releases held keys",
         {{{InputEvent::KeyDown(Key::Space)}, "DH-"}, {{InputEvent::FocusLost()}, "--U"}, {{}, "---"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        RunFrames(input, c.frames, [&] { return KeyFlags(input, Key::Space); });
    }
}

TEST(Input, KeysAndPointerShareOneQueueInOrder) {
    Input input;
    input.Enqueue(InputEvent::PointerDown(kA));
    input.Enqueue(InputEvent::PointerUp(kA));
    input.Enqueue(InputEvent::KeyDown(Key::Escape));
    input.Enqueue(InputEvent::PointerDown(kB));    // waits for the next frame ...
    input.Enqueue(InputEvent::KeyUp(Key::Escape)); // ... and so does what came after it

    input.BeginFrame();
    EXPECT_EQ(PointerFlags(input), "D-U");
    // Escape is still held because its release waits behind the second pointer press; a separate
    // key queue would show "D-U" here.
    EXPECT_EQ(KeyFlags(input, Key::Escape), "DH-");

    input.BeginFrame();
    EXPECT_EQ(PointerFlags(input), "DH-");
    EXPECT_EQ(KeyFlags(input, Key::Escape), "--U");
}

} // namespace
