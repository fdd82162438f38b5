// Window events become the engine's input in the game's own screen pixels.
#include <gtest/gtest.h>

#include "backend/sdl/sdl_input.h"

namespace velmor {
namespace {

// A wide window is limited by its height: 1000x1024 gives a 600-wide area, and the 400 pixels left
// over split into 200 on each side. A 300x512 window shows that the area shrinks with the window
// instead of being cut.
TEST(LetterboxTest, PortraitAreaIsCentredInAnyWindow) {
    struct Case {
        int w, h;
        Letterbox box;
    } cases[] = {
        {600, 1024, {0, 0, 600, 1024}},   {1000, 1024, {200, 0, 600, 1024}},  // wide: bars left and right
        {600, 2048, {0, 512, 600, 1024}},                                     // tall: bars above and below
        {300, 512, {0, 0, 300, 512}},     {0, 0, {0, 0, 1, 1}},               // a minimised window never gives zero
    };
    for (const Case& c : cases) {
        Letterbox b = fitPortrait(c.w, c.h);
        EXPECT_EQ(b.x, c.box.x) << c.w << "x" << c.h;
        EXPECT_EQ(b.y, c.box.y) << c.w << "x" << c.h;
        EXPECT_EQ(b.width, c.box.width) << c.w << "x" << c.h;
        EXPECT_EQ(b.height, c.box.height) << c.w << "x" << c.h;
    }
}

// SDL_Event is a union, so only its button part is filled, over zeroed memory. The position is in
// window units, before any display scale.
SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST(InputCollectorTest, ClickInsideTheLetterboxIsAPressInGamePixels) {
    InputCollector in;
    // A 1000x1024 window on a 2x display: drawable 2000x2048, game area 1200x2048 at x 400.
    in.setGeometry(fitPortrait(2000, 2048), 2, 2);
    in.handle(mouse(SDL_MOUSEBUTTONDOWN, 500, 100));
    const InputState& s = in.state();
    EXPECT_TRUE(s.pointerDown);
    EXPECT_TRUE(s.pointerHeld);
    // Window units are doubled before the box is taken off: 500 becomes 1000, less 400 is 600, and
    // 100 becomes 200 down from the top, which is 1848 up from the bottom.
    EXPECT_EQ(s.pointerPosition, (Vec2{600, 2048 - 200})) << "x: 1000 - 400; y measured from the bottom";
    // The down flag lasts one frame, while held stays until the release.
    in.nextFrame();
    EXPECT_FALSE(in.state().pointerDown);
    EXPECT_TRUE(in.state().pointerHeld);
    in.handle(mouse(SDL_MOUSEBUTTONUP, 510, 100));
    EXPECT_TRUE(in.state().pointerUp);
    EXPECT_FALSE(in.state().pointerHeld);
    // The release is 10 units further right, so a position that followed the pointer would read
    // 620 here.
    EXPECT_EQ(in.state().pressPosition, (Vec2{600, 1848})) << "where the press began";
}

TEST(InputCollectorTest, KeysGoDownOnceAndUpOnRelease) {
    InputCollector in;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    EXPECT_TRUE(in.handle(e));
    EXPECT_TRUE(in.state().keyDown(Key::Escape));
    in.nextFrame();
    // SDL sends more key-down events while a key is held, marked by a nonzero repeat.
    e.key.repeat = 1;
    in.handle(e);
    EXPECT_FALSE(in.state().keyDown(Key::Escape)) << "auto-repeat is not a new press";
    EXPECT_TRUE(in.state().keyHeld(Key::Escape));
    e.type = SDL_KEYUP;
    in.handle(e);
    EXPECT_TRUE(in.state().keyUp(Key::Escape));
    EXPECT_FALSE(in.state().keyHeld(Key::Escape));
    e.key.keysym.sym = SDLK_q;
    EXPECT_FALSE(in.handle(e)) << "keys the game does not read are not input";
    // SDL reports Android's back button as this key.
    EXPECT_EQ(keyFor(SDLK_AC_BACK), Key::Escape);
}

TEST(InputCollectorTest, FingerBecomesATouchThatBeganThisFrame) {
    InputCollector in;
    in.setGeometry(fitPortrait(600, 1024), 1, 1);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    in.handle(e);
    e.type = SDL_FINGERMOTION;
    e.tfinger.x = 0.6f;
    in.handle(e);
    ASSERT_EQ(in.state().touches.size(), 1u);
    EXPECT_EQ(in.state().touches[0].phase, TouchPhase::Began) << "a move in the same frame keeps the press";
    // SDL gives finger positions as fractions of the window, from the top left: 0.6 * 600 is 360,
    // and 0.25 * 1024 is 256 down, so 768 up. The position follows the move although the phase
    // stays Began.
    EXPECT_EQ(in.state().touches[0].position, (Vec2{360, 768}));
    in.nextFrame();
    e.type = SDL_FINGERUP;
    in.handle(e);
    EXPECT_EQ(in.state().touches[0].phase, TouchPhase::Ended);
}

}  // namespace
}  // namespace velmor
