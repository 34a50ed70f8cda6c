/*
 * Builds SDL events by hand and checks which input event, if any, the translator makes of them.
 * Mouse positions arrive in window units with y pointing down and finger positions as fractions of
 * the window, and both leave as screen positions with y pointing up. The translator keeps the
 * window size, which resize events update, and a host may pass its own mapping. An empty optional
 * means that the event gives no input.
 */
#include "engine/input/SdlEventTranslator.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::InputEvent;
using engine::Key;
using engine::PointerId;
using engine::SdlEventTranslator;
using engine::Vec2;

// SDL_Event is a union, so it is zeroed first and then the member that matches the type is filled
// in. The default which of 0 stands for a real mouse, unlike SDL_TOUCH_MOUSEID.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.x = x;
    event.button.y = y;
    event.button.button = button;
    event.button.which = which;
    return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.which = which;
    return event;
}

// x and y are fractions of the window from 0 to 1, with y pointing down. The default touch id 1
// differs from SDL_MOUSE_TOUCHID, which marks touches made from the mouse.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID finger = 7, SDL_TouchID touch = 1) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.fingerId = finger;
    event.tfinger.touchId = touch;
    return event;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.repeat = repeat;
    return event;
}

SDL_Event Window(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

TEST(SdlEventTranslator, MouseAndFingersBecomePointerEventsInScreenSpace) {
    SdlEventTranslator translator(800, 600);
    struct Case {
        const char* name;
        SDL_Event event;
        InputEvent::Type type;
        Vec2 position;
        PointerId pointer;
    };
    // In a window of 800 by 600, y flips: a click 20 below the top becomes 600 - 20 = 580, and the
    // finger at (0.5, 0.25) becomes (400, 600 - 150) = (400, 450).
    const std::vector<Case> cases = {
        {"left button down",
         MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20),
         InputEvent::Type::PointerDown,
         {10, 580},
         PointerId::Mouse()},
        {"left button up",
         MouseButton(SDL_MOUSEBUTTONUP, 0, 600),
         InputEvent::Type::PointerUp,
         {0, 0},
         PointerId::Mouse()},
        {"motion", MouseMotion(400, 0), InputEvent::Type::PointerMove, {400, 600}, PointerId::Mouse()},
        {"finger down",
         Finger(SDL_FINGERDOWN, 0.5f, 0.25f),
         InputEvent::Type::PointerDown,
         {400, 450},
         PointerId::Finger(7)},
        {"finger motion",
         Finger(SDL_FINGERMOTION, 1.0f, 1.0f),
         InputEvent::Type::PointerMove,
         {800, 0},
         PointerId::Finger(7)},
        {"finger up",
         Finger(SDL_FINGERUP, 0.0f, 0.0f, 9),
         InputEvent::Type::PointerUp,
         {0, 600},
         PointerId::Finger(9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto translated = translator.Translate(c.event);
        ASSERT_TRUE(translated.has_value());
        EXPECT_EQ(translated->type, c.type);
        EXPECT_EQ(translated->position, c.position);
        EXPECT_EQ(translated->pointer, c.pointer);
    }
}

TEST(SdlEventTranslator, TheHostMappingDecidesScreenPositions) {
    // Hi-DPI: two drawable pixels a window unit, origin at the bottom-left.
    SdlEventTranslator translator(620, 960, [](Vec2 w) { return Vec2{w.x * 2.0f, (960.0f - w.y) * 2.0f}; });
    // The mapping receives window units with y down, so y 960 gives (960 - 960) * 2 = 0. The
    // finger is first scaled to (620, 0) and then mapped to (1240, 1920).
    EXPECT_EQ(translator.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 40, 960))->position, (Vec2{80, 0}));
    EXPECT_EQ(translator.Translate(Finger(SDL_FINGERDOWN, 1.0f, 0.0f))->position, (Vec2{1240, 1920}));
}

TEST(SdlEventTranslator, FollowsWindowSizeChanges) {
    SdlEventTranslator translator(800, 600);
    // The resize gives no input event but must be translated first, since finger fractions scale
    // with the stored size: 0.5 * 400 = 200, and y 0 becomes 300.
    EXPECT_EQ(translator.Translate(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 300)), std::nullopt);
    EXPECT_EQ(translator.Translate(Finger(SDL_FINGERDOWN, 0.5f, 0.0f))->position, (Vec2{200, 300}));
}

TEST(SdlEventTranslator, DropsWhatIsNotOnePress) {
    SdlEventTranslator translator(800, 600);
    struct Case {
        const char* name;
        SDL_Event event;
    };
    // SDL can report one touch as a mouse event too, and one click as a touch too. Dropping the
    // copies, known by their special ids, keeps one press from counting twice.
    const std::vector<Case> cases = {
        {"right button", MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)},
        {"mouse made from a touch",
         MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
        {"motion made from a touch", MouseMotion(1, 1, SDL_TOUCH_MOUSEID)},
        {"touch made from the mouse", Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 0, SDL_MOUSE_TOUCHID)},
        {"key auto-repeat", KeyEvent(SDL_KEYDOWN, SDLK_SPACE, 1)},
        {"key not in the list", KeyEvent(SDL_KEYDOWN, SDLK_CAPSLOCK)},
        {"window moved", Window(SDL_WINDOWEVENT_MOVED)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translator.Translate(c.event), std::nullopt);
    }
}

TEST(SdlEventTranslator, KeysAndWindowEvents) {
    SdlEventTranslator translator(800, 600);
    struct Case {
        SDL_Keycode sym;
        Key key;
    };
    // Both enter keys give Enter and keypad 5 gives Digit5, so a game need not tell the keypad
    // apart, while left and right shift stay separate.
    const std::vector<Case> keys = {
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_SPACE, Key::Space},
        {SDLK_RETURN, Key::Enter},
        {SDLK_KP_ENTER, Key::Enter},
        {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_LEFT, Key::Left},
        {SDLK_DOWN, Key::Down},
        {SDLK_a, Key::A},
        {SDLK_z, Key::Z},
        {SDLK_0, Key::Digit0},
        {SDLK_9, Key::Digit9},
        {SDLK_KP_5, Key::Digit5},
        {SDLK_F1, Key::F1},
        {SDLK_F12, Key::F12},
        {SDLK_TAB, Key::Tab},
        {SDLK_LSHIFT, Key::LeftShift},
        {SDLK_RSHIFT, Key::RightShift},
    };
    for (const Case& c : keys) {
        SCOPED_TRACE(std::string(engine::KeyName(c.key)));
        const auto down = translator.Translate(KeyEvent(SDL_KEYDOWN, c.sym));
        ASSERT_TRUE(down.has_value());
        EXPECT_EQ(down->type, InputEvent::Type::KeyDown);
        EXPECT_EQ(down->key, c.key);
        const auto up = translator.Translate(KeyEvent(SDL_KEYUP, c.sym));
        ASSERT_TRUE(up.has_value());
        EXPECT_EQ(up->type, InputEvent::Type::KeyUp);
    }
    // A release outside the window may not arrive, so these two events let the input state end a
    // held press.
    EXPECT_EQ(translator.Translate(Window(SDL_WINDOWEVENT_LEAVE))->type, InputEvent::Type::PointerLeave);
    EXPECT_EQ(translator.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST))->type, InputEvent::Type::FocusLost);
}

} // namespace
