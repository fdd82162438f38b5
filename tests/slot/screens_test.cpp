// The slot's screens as the software renderer draws them at the reference
// size (600 x 1024, so screen pixels are reference pixels): what each text
// covers is found by drawing the screen with it and without it.
// VELMOR_TEST_SHOTS=<folder> keeps the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "backend/sdl/offscreen.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "slot/controller/bonus_object_value.h"
#include "slot/controller/paytable.h"
#include "slot_fixture.h"

namespace velmor::testing {
namespace {

// Draws the screens off-screen and measures the pixels instead of trusting layout numbers. Two
// pictures of the same moment, differing in one thing, are compared: the area that changes is what
// that thing covers, and no change means it is hidden. Render runs a frame before it draws, while
// still draws without one, so a comparison takes its later pictures with still or straight from
// the renderer. Rectangles have their origin at the top left with y downwards, unlike the camera's
// screen points. The chest tests build on the same fixture and enter the bonus room in their
// set-up.
constexpr int kW = 600, kH = 1024;

// The channel differences are added up and alpha is ignored. A change of 8 in each channel gives
// 24 and still counts as equal, while 9, 8 and 8 give 25 and count as different, so faint rounding
// noise is passed over.
bool differ(Pixel a, Pixel b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
}

// Where two pictures differ: the smallest rectangle holding every such pixel.
std::optional<Rect> changedArea(const Image& a, const Image& b) {
    // The bounds start inside out, so the first differing pixel sets all four, and x1 stays at -1
    // when there is none.
    int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (differ(a.at(x, y), b.at(x, y))) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return std::nullopt;
    // The bounds include their last pixel, hence the + 1: a single differing pixel gives a 1 x 1
    // rectangle.
    return Rect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                static_cast<float>(y1 - y0 + 1)};
}

// Touching edges still count as inside.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A negative amount makes the rectangle larger, which is how a clearance around a tile is asked
// for.
Rect inset(Rect r, float by) {
    return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
}

std::string show(const Rect& r) {
    return "[" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ", " +
           std::to_string(static_cast<int>(r.width)) + " x " + std::to_string(static_cast<int>(r.height)) + "]";
}

class Screens : public SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        // The engine must have the renderer's size, or layout positions and pixels would not
        // match. The base set-up comes first because it provides the engine.
        engine().setScreenSize(kW, kH);
    }
    // Time moves on here, so animations and texts may change between two calls. Use it to bring
    // the screen up to date, and still() for the picture to compare with.
    Image render() {
        frames(1);
        runner().frame();  // the GUI pass of this frame
        return screen_.render(engine(), runner().gui());
    }
    // The picture as it is now, without running a frame.
    Image still() { return screen_.render(engine(), runner().gui()); }
    // With the variable unset nothing is written, so an ordinary run leaves no files behind.
    void save(const Image& img, const std::string& name) {
        if (const char* dir = std::getenv("VELMOR_TEST_SHOTS")) img.savePng(std::string(dir) + "/" + name);
    }
    // Lays the whole UI out anew on each call, so the result fits the present state. An object
    // without a place in the layout is reported as a failure and gives an empty rectangle, and the
    // test goes on.
    Rect uiRect(GameObject o) {
        for (const UiItem& item : layoutUi(engine().world(), kW, kH))
            if (item.object == o) return item.screenRect;
        ADD_FAILURE() << "no laid-out UI object " << (o ? o.name() : "(none)");
        return {};
    }
    // A world sprite's rectangle on the screen, through the camera that draws it.
    Rect worldRect(GameObject o, const Camera& cam) {
        const Bounds b = o.get<SpriteRenderer>()->bounds();
        const Vec3 lo = cam.worldToScreenPoint(b.center - b.extents), hi = cam.worldToScreenPoint(b.center + b.extents);
        // The camera's y grows upwards and the rectangle's downwards, so the top edge is kH minus
        // the higher point: a top at 1000 becomes 24.
        return {lo.x, kH - hi.y, hi.x - lo.x, hi.y - lo.y};
    }
    // What a text (a UiText or a TextMesh) covers on the screen as it is drawn now.
    template <class Text>
    std::optional<Rect> textArea(GameObject o) {
        auto* text = o.get<Text>();
        // No frame may run between the two pictures, or anything that moves would be counted as
        // part of the text. The text is put back before returning, and a text that leaves no
        // visible trace gives no rectangle.
        const Image with = still();
        const std::string kept = text->text;
        text->text.clear();
        const Image without = still();
        text->text = kept;
        return changedArea(with, without);
    }
    Camera& slotCam() { return *slots->slotCamera.get<Camera>(); }

    OffscreenRenderer screen_{kW, kH};
};

// ---- the panels ------------------------------------------------------------------------------------

TEST_F(Screens, TheDoublePayoutOffersNoteFitsItsCard) {
    slots->DoubleWinPanel.setActive(true);
    save(render(), "double-payout-offer.png");
    const Rect card = uiRect(slots->DoubleWinPanel.findChild("Card"));
    for (const char* name : {"Message", "Note"}) {
        const auto drawn = textArea<UiText>(slots->DoubleWinPanel.findChild(std::string("Card/") + name));
        ASSERT_TRUE(drawn) << name;
        // The drawn text must stay 8 pixels clear of the card's edges, not merely within them.
        EXPECT_TRUE(inside(*drawn, inset(card, 8))) << name << " " << show(*drawn) << " in the card " << show(card);
    }
}

// Nothing of the machine shows through these two cards.
TEST_F(Screens, TheMenuAndTriplePayoutCardsAreOpaque) {
    // The card is drawn with the reels behind it and again without them. A pixel that changes
    // inside the card has let the machine through.
    for (GameObject panel : {slots->MenuPanel, slots->TriplePayoutPanel}) {
        SCOPED_TRACE(panel.name());
        panel.setActive(true);
        const Image over = render();
        save(over, panel.name() + ".png");
        // The card is either a child of the panel or the panel itself.
        const GameObject framed = panel.findChild("Card") ? panel.findChild("Card") : panel;
        const Rect card = inset(uiRect(framed), 26);  // clear of the rounded corners
        // The machine changes under the card: the reels go.
        for (ReelInfo& r : slots->reelInfo) r.reel.setActive(false);
        // Taken without running a frame, so the missing reels are the one change between the two
        // pictures. They are put back at once for the next panel.
        const Image bare = still();
        for (ReelInfo& r : slots->reelInfo) r.reel.setActive(true);
        panel.setActive(false);
        int seen = 0, through = 0;
        // Every second pixel in both directions is looked at, a quarter of the card, which is
        // enough for a see-through surface.
        for (int y = static_cast<int>(card.y); y < card.y + card.height; y += 2)
            for (int x = static_cast<int>(card.x); x < card.x + card.width; x += 2, ++seen)
                through += differ(over.at(x, y), bare.at(x, y));
        EXPECT_EQ(through, 0) << "of " << seen << " pixels of the card";
    }
}

TEST_F(Screens, TheHowToPlayTextClearsItsCloseButton) {
    slots->InfoOn();
    save(render(), "how-to-play.png");
    const Rect close = uiRect(slots->InfoPanel.findChild("Card/CloseInfo"));
    for (GameObject child : slots->InfoPanel.findChild("Card").children()) {
        // A search limited to position 0 tests whether the name begins with the prefix, so the
        // heading and the button are passed over.
        if (child.name().rfind("Body ", 0) != 0) continue;
        const auto drawn = textArea<UiText>(child);
        ASSERT_TRUE(drawn) << child.name();
        // The text's lower edge needs at least 8 pixels before the button's top.
        EXPECT_LE(drawn->y + drawn->height + 8, close.y)
            << child.name() << " " << show(*drawn) << " and CLOSE " << show(close);
    }
}

// ---- the info line ---------------------------------------------------------------------------------

// Every machine's top bet refused: the line says why, and all of it is on the screen.
TEST_F(Screens, ARefusedSpinSaysWhyWithinTheScreenOnEveryMachine) {
    for (const char* file : {"default.json", "harbour-lights.json", "jungle-idol.json"}) {
        SCOPED_TRACE(file);
        startSlot((std::filesystem::path(defaultMachinePath()).parent_path() / file).string());
        // Set again because startSlot has loaded another machine since the set-up.
        engine().setScreenSize(kW, kH);
        // Too few coins for the top bet, so the press must be refused and leave the reels still.
        user->coins = user->fluxCoins = 1000;
        press(ButtonFunction::MaxBet);
        ASSERT_FALSE(slots->spinning);
        const std::string said = slots->infoWord.get<TextMesh>()->text;
        EXPECT_EQ(said.rfind("Not enough coins for a total bet of ", 0), 0u) << said;
        const Image shot = render();
        save(shot, std::string("refused-") + file + ".png");
        const auto drawn = textArea<TextMesh>(slots->infoWord);
        ASSERT_TRUE(drawn);
        // Pixels beyond the screen cannot be measured, so a text that is cut off would reach the
        // first or last column. The 8-pixel margin at the sides turns that into a failure.
        EXPECT_TRUE(inside(*drawn, {8, 0, kW - 16, kH})) << said << " " << show(*drawn);
    }
}

// ---- the paytable ------------------------------------------------------------------------------------

// At every bet and line count each label of pays keeps to its own column:
// clear of the tile beside it and inside the panel.
TEST_F(Screens, PaytableValuesNeverReachTheNextTile) {
    Paytable& table = *engine().find("SlotCamera").get<Paytable>();
    press(ButtonFunction::PayTable);
    const GameObject back = table.paytableBack;
    const Rect panel = worldRect(back, slotCam());
    // In the order of Paytable::kLabels, so that i + 1 below names the tile of the next label.
    const GameObject labels[] = {table.wildScore, table.qScore, table.aScore, table.ic4Score, table.ic1Score};
    struct Case {
        int bet;
        int lines;
    };
    // Pays scale with lines / 40, so uneven line counts give the longest texts: 37 lines give a
    // factor of 0.925 and 13 give 0.325, where 40 gives whole line bets.
    for (const Case c : {Case{0, 40}, Case{6, 40}, Case{6, 37}, Case{6, 39}, Case{3, 13}, Case{1, 1}, Case{5, 21}}) {
        SCOPED_TRACE("bet index " + std::to_string(c.bet) + ", " + std::to_string(c.lines) + " lines");
        user->currentBet = static_cast<float>(c.bet);
        slots->lineCount = c.lines;
        // The bet was written straight into the fields, so the texts are built anew by showing the
        // table again, though it is already open.
        table.Show();
        const Image shot = render();
        if (c.bet == 6 && c.lines == 37) save(shot, "paytable-top-bet-37-lines.png");
        for (size_t i = 0; i < std::size(labels); ++i) {
            const auto drawn = textArea<TextMesh>(labels[i]);
            ASSERT_TRUE(drawn) << labels[i].name();
            EXPECT_TRUE(inside(*drawn, inset(panel, 10))) << labels[i].name() << " " << show(*drawn);
            // The tile to its right, in its row.
            if (i % 2 == 1 || i + 1 >= std::size(labels)) continue;
            const GameObject next = back.findChild(std::string("Tile ") + Paytable::kLabels[i + 1].objectName);
            ASSERT_TRUE(next);
            const Rect tile = worldRect(next, slotCam());
            // The tile is grown by 6 pixels on each side, so coming close counts as reaching it.
            EXPECT_FALSE(overlap(*drawn, inset(tile, -6)))
                << labels[i].name() << " " << show(*drawn) << " reaches the tile " << show(tile);
        }
    }
}

// ---- what lies over the paytable and the chest room ----------------------------------------------------

TEST_F(Screens, MenuAndTripleButtonsLeaveThePaytableAndTheChestRoomAlone) {
    GameObject menuButton = engine().find("MenuButton");
    ASSERT_TRUE(menuButton);
    // The places are noted while both buttons are on the screen, because they are hidden when the
    // clicks are made.
    const Vec2 menuAt = uiRect(menuButton).center(), tripleAt = uiRect(slots->TripleX).center();
    // Clicks where the buttons were and checks both effects: no panel opens, and the buttons
    // themselves are gone from the picture.
    auto pressesReachNothing = [&](const char* where) {
        runner().clickGui(menuAt);
        runner().clickGui(tripleAt);
        EXPECT_FALSE(slots->MenuPanel.activeSelf()) << where;
        EXPECT_FALSE(slots->TriplePayoutPanel.activeSelf()) << where;
        EXPECT_FALSE(menuButton.activeInHierarchy()) << where << ": MENU is not drawn over it";
        EXPECT_FALSE(slots->TripleX.activeInHierarchy()) << where << ": 3X is not drawn over it";
    };
    press(ButtonFunction::PayTable);
    frames(1);
    save(render(), "paytable-top.png");
    pressesReachNothing("the paytable");
    press(ButtonFunction::HidePayTable);
    frames(1);
    // Closing the paytable must bring both back, or the hiding would outlast it.
    EXPECT_TRUE(menuButton.activeInHierarchy() && slots->TripleX.activeInHierarchy()) << "back with the machine";

    user->bonusGame = 5;
    slots->tempBonusState = 3;
    slots->CallBonus();
    // The slot's camera going off is the sign that the chest room has taken over the screen.
    ASSERT_TRUE(runner().until([&] { return !slotCam().enabled(); }, 5));
    save(render(), "chest-room.png");
    pressesReachNothing("the chest room");
}

// ---- the pick bonus's values -----------------------------------------------------------------------------

class ChestValues : public Screens {
protected:
    void SetUp() override {
        Screens::SetUp();
        user->bonusGame = 5;
        slots->tempBonusState = 3;
        slots->CallBonus();
        // A fatal failure in the set-up keeps the test body from running, so the tests can rely on
        // the room being open.
        ASSERT_TRUE(runner().until([&] { return !slotCam().enabled(); }, 5));
    }
    Camera& bonusCam() { return *slots->bonusInfo.bonusCamera.get<Camera>(); }
    GameObject item(size_t i) { return slots->bonusInfo.bonusItemInfo[i].object; }
    // The click takes the camera's screen point as it is, with y upwards; no flip is needed as it
    // is for the GUI rectangles.
    void pick(size_t i) {
        const Vec3 p = bonusCam().worldToScreenPoint(item(i).position());
        runner().click({p.x, p.y});
    }
    // The GUI's last label with this text: its rectangle and colour.
    std::optional<GuiCommand> valueLabel(const std::string& text) {
        // The search runs on after a match, so a later label with the same text replaces an
        // earlier one.
        std::optional<GuiCommand> found;
        for (const GuiCommand& c : runner().gui().commands())
            if (c.kind == GuiCommandKind::Label && c.text == text) found = c;
        return found;
    }
    // What lies under a value: the picture with the value's labels, and without any GUI.
    int platePixels(const Image& with, const Image& bare, const Rect& r) {
        // Counts the pixels in the rectangle that the GUI has changed.
        int n = 0;
        for (int y = static_cast<int>(r.y); y < r.y + r.height; ++y)
            for (int x = static_cast<int>(r.x); x < r.x + r.width; ++x) n += differ(with.at(x, y), bare.at(x, y));
        return n;
    }
};

TEST_F(ChestValues, AnOpenedChestsValueIsDrawnWhollyOpaqueOnAPlateOfItsOwn) {
    pick(0);
    runner().seconds(0.3);
    const Image shot = render();
    save(shot, "chest-opened.png");
    const std::string value = floatText(item(0).get<BonusObjectValue>()->Value);
    const auto label = valueLabel(value);
    ASSERT_TRUE(label) << value;
    EXPECT_FLOAT_EQ(label->color.a, 1) << "a third of a second after the pick";
    // Drawn on a plate: around the digits (not only on them) the picture is not the chest's.
    const Image bare = screen_.render(engine(), nullptr);
    const Rect r = label->rect;
    // A strip left of the digits, from 10 to 18 percent of the label's width and over the middle
    // 40 percent of its height. For a label of 100 x 50 that is 8 x 20 = 160 pixels, of which more
    // than 80 must differ from the bare picture.
    const Rect margin{r.x + r.width * 0.1f, r.y + r.height * 0.3f, r.width * 0.08f, r.height * 0.4f};
    EXPECT_GT(platePixels(shot, bare, margin), margin.width * margin.height / 2) << "beside the value, " << show(r);
}

TEST_F(ChestValues, DuringTheRevealEveryValueStandsOnItsPlateAndThePickedOnesAreMarked) {
    for (size_t i = 0; i < 3; ++i) pick(i);
    // The reveal has begun when the sprites of a picked chest (0) and an unpicked one (7) are both
    // off, so both kinds are waited for.
    ASSERT_TRUE(runner().until(
        [&] { return !item(0).get<SpriteRenderer>()->enabled() && !item(7).get<SpriteRenderer>()->enabled(); }, 3));
    runner().seconds(0.5);
    const Image shot = render();
    save(shot, "chest-reveal.png");
    // Drawn without the GUI and without another frame, so the values and their plates are all that
    // differs.
    const Image bare = screen_.render(engine(), nullptr);
    std::vector<int> around;
    for (size_t i = 0; i < slots->bonusInfo.bonusItemInfo.size(); ++i) {
        const std::string value = floatText(item(i).get<BonusObjectValue>()->Value);
        const auto label = valueLabel(value);
        ASSERT_TRUE(label) << "chest " << i << ": " << value;
        // The plate: a frame around the digits, wider than they are.
        const Rect r = label->rect;
        const Rect ring{r.x + r.width * 0.08f, r.y + r.height * 0.3f, r.width * 0.1f, r.height * 0.4f};
        around.push_back(platePixels(shot, bare, ring));
        EXPECT_GT(around.back(), ring.width * ring.height / 2) << "chest " << i << " has no plate";
    }
    // The picked chests' plates differ from the others': compare their middles' colour.
    auto plateColour = [&](size_t i) {
        const auto label = valueLabel(floatText(item(i).get<BonusObjectValue>()->Value));
        return shot.at(static_cast<int>(label->rect.x + label->rect.width * 0.12f),
                       static_cast<int>(label->rect.y + label->rect.height * 0.5f));
    };
    // Each of the three picked chests is compared with each unpicked one, so a single plate in the
    // wrong colour is named by its pair.
    for (size_t picked = 0; picked < 3; ++picked)
        for (size_t other = 3; other < slots->bonusInfo.bonusItemInfo.size(); ++other)
            EXPECT_TRUE(differ(plateColour(picked), plateColour(other))) << picked << " and " << other;
}

}  // namespace
}  // namespace velmor::testing
