// The leaderboard in real pixels, online and offline: the status pill's
// colour, the player's own row lit, and the trophy over an empty board.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/sdl/offscreen.h"
#include "board_fixture.h"
#include "platform/collider_button.h"
#include "platform/sprite_renderer.h"

namespace velmor::testing {
namespace {

// Draws the screen into an image and judges it by counting pixels of a colour in a small box.
// pixel() turns an object's world position into a place in the image, count() scans the box around
// it, and the small colour functions decide which pixels count. A test brings the screen to the
// wanted status, runs one more frame and then renders. Lit areas are checked against a lower
// bound, so some pixels of another colour in the box do no harm.
constexpr int kW = 450, kH = 768;

class BoardPixels : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The engine's screen must have the renderer's size, because pixel() takes positions from
        // the camera and uses them in the image.
        engine().setScreenSize(kW, kH);
    }
    Image render(const char* name) {
        screen_.painter().prepare(engine().assets());
        Image img = screen_.render(engine(), runner().gui());
        // With VELMOR_TEST_SHOTS set, the picture is also saved in that directory, to look at when
        // a count is off; without it nothing is written.
        if (const char* dir = std::getenv("VELMOR_TEST_SHOTS")) img.savePng(std::string(dir) + "/" + name);
        return img;
    }
    Vec2 pixel(GameObject o) {
        Vec3 s = engine().mainCamera()->worldToScreenPoint(o.position());
        // Screen y grows upwards from the bottom and image rows count down from the top, so y 700
        // becomes row 68 of 768.
        return {s.x, kH - s.y};
    }
    // Both edges belong to the box: halves of 6 and 4 scan 13 by 9, or 117 pixels. The counts the
    // tests expect are to be read against that size.
    template <class Test>
    int count(const Image& img, Vec2 centre, int halfW, int halfH, Test test) {
        int n = 0;
        for (int y = static_cast<int>(centre.y) - halfH; y <= static_cast<int>(centre.y) + halfH; ++y)
            for (int x = static_cast<int>(centre.x) - halfW; x <= static_cast<int>(centre.x) + halfW; ++x)
                n += test(img.at(x, y));
        return n;
    }

    OffscreenRenderer screen_{kW, kH};
};

// Green must lead by a margin as well as be bright, so white and light grey do not pass: (40, 180,
// 90) does, (200, 200, 200) does not.
bool greenish(Pixel p) {
    return p.g > 130 && p.g > p.r + 50 && p.g > p.b + 30;
}
// No pixel is both greyish and greenish, since here green stays below red plus 10 and there it
// must exceed red by more than 50.
bool greyish(Pixel p) {
    return std::abs(p.r - p.b) < 40 && p.r > 70 && p.r < 150 && p.g < p.r + 10;
}
// The gold wash of the player's row over the dark panel.
bool washed(Pixel p) {
    return p.r > p.b + 25;
}
// Red and green must both stand above blue, as in gold; a pure red fails on its green.
bool warm(Pixel p) {
    return p.r > p.b + 40 && p.g > p.b + 20;
}

TEST_F(BoardPixels, OnlineThePillIsGreenAndOnlyThePlayersRowIsLit) {
    useBoard();
    http.answer("/submit", {R"({"rank": 3})"});
    http.answer("/top", {tenPlayers(3)});
    LeaderBoardScreen& s = open(90000);
    ASSERT_TRUE(runner().until([&] { return s.status == BoardStatus::Online; }, 1));
    runner().frame();
    Image img = render("leaderboard-online.png");
    EXPECT_GT(count(img, pixel(s.statusPill) + Vec2{-40, 0}, 6, 4, greenish), 40);
    // Left of the names, where only the highlight bar can be warm.
    auto rowEdge = [&](size_t row) { return pixel(s.rows[row].highlight) + Vec2{-190, 0}; };
    // Row index 2 is rank 3, the marked player. Its neighbours above and below are measured at the
    // same offset and may show fewer than 5 such pixels out of 117.
    EXPECT_GT(count(img, rowEdge(2), 6, 4, washed), 30) << "the player's own row";
    EXPECT_LT(count(img, rowEdge(1), 6, 4, washed), 5);
    EXPECT_LT(count(img, rowEdge(3), 6, 4, washed), 5);
}

TEST_F(BoardPixels, OfflineThePillIsGreyAndTheTrophyStandsOverTheEmptyBoard) {
    useBoard(false);
    LeaderBoardScreen& s = open(1500);
    runner().frame();
    Image img = render("leaderboard-offline.png");
    EXPECT_GT(count(img, pixel(s.statusPill) + Vec2{-40, 0}, 6, 4, greyish), 40);
    EXPECT_EQ(count(img, pixel(s.statusPill) + Vec2{-40, 0}, 6, 4, greenish), 0);
    EXPECT_GT(count(img, pixel(s.emptyBoard), 20, 20, warm), 150) << "the golden cup";
}

TEST_F(BoardPixels, ABoardThatCannotBeReachedOffersToTryAgainBesideBack) {
    useBoard();
    // An error on the submission alone takes the screen offline, so "/top" needs no answer here.
    http.answer("/submit", {"", "connection refused"});
    LeaderBoardScreen& s = open(1500);
    ASSERT_TRUE(runner().until([&] { return s.status == BoardStatus::Offline; }, 1));
    runner().frame();
    Image img = render("leaderboard-unreachable.png");
    const Vec2 back = pixel(s.backButton->object()), retry = pixel(s.retryButton->object());
    EXPECT_NEAR(back.y, retry.y, 0.5f);
    EXPECT_GT(retry.x - back.x, 140) << "side by side, apart";
    // The box is 61 by 17 pixels, 1037 in all, so 200 blue ones leave room for the lettering.
    EXPECT_GT(count(img, retry, 30, 8, [](Pixel p) { return p.b > p.r + 40; }), 200) << "the blue TRY AGAIN";
}

}  // namespace
}  // namespace velmor::testing
