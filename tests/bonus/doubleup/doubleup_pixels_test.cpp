// Real pixels of the table from the software renderer at the game's
// 600 x 1024: dealt cards in their suits' inks, a card's back unlike its
// face, and the notices a player reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "backend/sdl/offscreen.h"
#include "doubleup_fixture.h"

namespace velmor::testing {
namespace {

// Renders the double-up table in software and judges it by counting pixels of a given colour
// inside chosen rectangles. Tests arrange the cards with deal or with real presses, let the clock
// run until a flight or notice is at the wanted moment, then render and count. Colours are sorted
// by loose thresholds and amounts are mostly lower bounds, so small drawing changes pass, while a
// count of zero states that something must be absent. Rectangles are in image pixels from the top
// left, whereas the camera counts upwards from the bottom.
constexpr int kW = 600, kH = 1024;

bool redInk(Pixel p) {
    return p.r > 150 && p.g < 80 && p.b < 80;
}
bool darkInk(Pixel p) {
    return p.r < 70 && p.g < 70 && p.b < 70;
}
bool paper(Pixel p) {
    return p.r > 235 && p.g > 232 && p.b > 220;
}
// Overlaps with redInk: a pixel of (160, 50, 50) passes both. The two tests are therefore used on
// different parts of the picture, the back and the face.
bool backRed(Pixel p) {
    return p.r > 100 && p.g < 60 && p.b < 70;
}
bool gold(Pixel p) {
    return p.r > 200 && p.g > 160 && p.b < 130;
}

class DoubleUpPixels : public DoubleUpTest {
protected:
    void SetUp() override {
        DoubleUpTest::SetUp();
        screen_.painter().prepare(engine().assets());
    }
    Image render(const char* name) {
        Image img = screen_.render(engine());
        // Pictures are written only when the variable names a folder. The counts do not depend on
        // it.
        if (const char* dir = std::getenv("VELMOR_TEST_SHOTS")) img.savePng(std::string(dir) + "/" + name);
        return img;
    }
    template <class F>
    static int count(const Image& img, Rect r, F test) {
        int n = 0;
        // The right and bottom edges are left out and fractions are cut off, so a 50 by 50
        // rectangle at whole coordinates covers exactly 2500 pixels.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) n += test(img.at(x, y));
        return n;
    }
    // Top-left pixel of a world point, through the table's camera.
    Vec2 pixel(Vec3 world) const {
        Vec3 s = game->Camera.get<Camera>()->worldToScreenPoint(world);
        // Screen y grows upwards and image rows grow downwards, so y is taken from the height: 762
        // becomes row 262.
        return {s.x, static_cast<float>(kH) - s.y};
    }
    // Deals chosen cards: the deck refilled in its fixed order, each laid on top and taken by a joker.
    void deal(std::initializer_list<std::pair<const char*, const char*>> cards) {
        // Done once per visit. Marking the game as Started keeps the first joker from being
        // treated as the start of the visit, whose shuffle would move the chosen card off the top.
        if (game->m_state != GameState::Started) {
            game->Clear();
            game->m_state = GameState::Started;
        }
        // One extra joker per card, so the deal never runs short. The limit of five jokers a visit
        // still applies to what can be dealt this way.
        user->jokerBr += static_cast<int>(cards.size());
        for (auto [text, suit] : cards) {
            onTop(text, suit);
            press("joker");
        }
    }
    OffscreenRenderer screen_{kW, kH};
};

TEST_F(DoubleUpPixels, TwoDealtCardsReadInTheirSuitsInks) {
    deal({{"10", "Spade"}, {"10", "Heart"}});
    runner().seconds(0.6);
    Image img = render("doubleup-two-cards.png");
    // The newer card lies over the older one and leaves its left edge, with its index, in view.
    const Vec2 older = pixel(game->m_dealer[0].position()), newer = pixel(game->m_dealer[1].position());
    // At 100 pixels per unit and a scale of 0.68 a card is 170 by 238 pixels, so the halves are 85
    // and 119.
    const float halfW = 2.5f * 0.68f * 100 / 2, halfH = 3.5f * 0.68f * 100 / 2;
    // The second card lies 34 pixels to the right, which leaves a strip 28 wide after the insets.
    // It ends 4 pixels before the newer card's edge, so no red from that card gets in.
    const Rect strip{older.x - halfW + 2, older.y - halfH + 4, newer.x - older.x - 6, 2 * halfH - 8};
    const Rect face{newer.x - halfW + 4, newer.y - halfH + 4, 2 * halfW - 8, 2 * halfH - 8};
    EXPECT_GT(count(img, face, redInk), 2500) << "ten red hearts";
    EXPECT_EQ(count(img, face, darkInk), 0);
    EXPECT_GT(count(img, strip, darkInk), 150) << "the spade's black index";
    EXPECT_EQ(count(img, strip, redInk), 0);
    EXPECT_GT(count(img, strip, paper), static_cast<int>(strip.width * strip.height) / 2);
    EXPECT_GT(count(img, face, paper), static_cast<int>(face.width * face.height) / 2);
}

TEST_F(DoubleUpPixels, ACardInFlightShowsItsBackThenItsFace) {
    deal({{"A", "Club"}});
    // Early in the flight, when the back is still turned to the player. The next half second
    // brings the card down and face up.
    runner().seconds(0.1);
    Image flying = render("doubleup-in-flight.png");
    // Above the back's medallion: its red lattice.
    const Vec2 up = pixel(game->m_dealer[0].position());
    // From 95 to 45 pixels above the card's centre.
    const Rect around{up.x - 25, up.y - 95, 50, 50};
    EXPECT_GT(count(flying, around, backRed), 50 * 50 * 2 / 3) << "the patterned red back";
    EXPECT_EQ(count(flying, around, paper), 0);
    runner().seconds(0.5);
    Image landed = render("doubleup-landed.png");
    const Vec2 down = pixel(game->m_dealer[0].position());
    const Rect face{down.x - 25, down.y - 25, 50, 50};
    EXPECT_EQ(count(landed, face, backRed), 0);
    EXPECT_GT(count(landed, face, darkInk), 600) << "the ace's large club";
    EXPECT_GT(count(landed, face, paper), 200);
}

TEST_F(DoubleUpPixels, TheNoticesAPlayerReads) {
    // The ribbon covers the same band as the win line, which is hidden when the dealer wins.
    const Rect stakePlate{236, 480, 344, 60}, winLine{60, 392, 480, 56}, ribbon{0, 392, 600, 60},
        jokerNotice{60, 446, 480, 170};
    Image entry = render("doubleup-entry.png");
    EXPECT_GT(count(entry, stakePlate, gold), 200) << "the stake in gold";
    EXPECT_GT(count(entry, winLine, gold), 800) << "the win line";

    guessFirstRight();
    runner().seconds(0.6);
    Image right = render("doubleup-right-guess.png");
    EXPECT_GT(count(right, winLine, gold), 800);
    // The first card is centred on (100, 262). Its outline runs from (15, 143), and this rectangle
    // keeps 2 pixels inside it.
    const Rect card{17, 145, 166, 234};
    EXPECT_GT(count(right, card, paper), 166 * 234 / 4) << "the card that was guessed";
    EXPECT_GT(count(right, card, [](Pixel p) { return redInk(p) || darkInk(p); }), 300) << "and its marks";

    user->jokerBr = 5;
    for (int i = 0; i < 5; ++i) press("joker");
    runner().seconds(0.6);
    Image notice = render("doubleup-fifth-joker.png");
    // Bounded from below as well, so that black areas do not pass for the notice's purple.
    auto purple = [](Pixel p) { return p.r > 30 && p.r < 110 && p.g < 50 && p.b > 60 && p.b < 150; };
    EXPECT_GT(count(notice, jokerNotice, purple), 480 * 170 / 3) << "the joker notice";
    EXPECT_GT(count(notice, jokerNotice, gold), 400) << "its title";

    runner().seconds(5);  // the notice goes
    // The first guess has already fixed the shuffle, so this spade is the next card and the call
    // of hearts loses.
    onTop("2", "Spade");
    press("herc");
    // Enough for the card to land, but short of the two seconds after which a loss leaves the
    // table.
    runner().seconds(0.6);
    Image lost = render("doubleup-loss.png");
    auto alarm = [](Pixel p) { return p.r > 200 && p.g < 130 && p.b < 130; };
    EXPECT_GT(count(lost, ribbon, alarm), 800) << "DEALER WINS";
    EXPECT_EQ(count(lost, stakePlate, gold), 0) << "the stake is hidden";
}

}  // namespace
}  // namespace velmor::testing
