// Real pixels of the lobby and the new machines from the software renderer,
// and the loading bar's promise: the slot's first frame finds its pictures made.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/sdl/offscreen.h"
#include "lobby_fixture.h"

namespace velmor::testing {
namespace {

constexpr int kW = 450, kH = 768;

bool near(Pixel p, Color c, int tolerance) {
    auto ch = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    return std::abs(p.r - ch(c.r)) <= tolerance && std::abs(p.g - ch(c.g)) <= tolerance &&
           std::abs(p.b - ch(c.b)) <= tolerance;
}

class Pixels : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        engine().setScreenSize(kW, kH);
    }
    Image render() {
        frames(1);
        return screen.render(engine(), runner().gui());
    }
    void save(const Image& img, const std::string& name) {
        if (const char* dir = std::getenv("VELMOR_TEST_SHOTS")) img.savePng(std::string(dir) + "/" + name);
    }
    // Pixels of `img` within a reference-pixel rect that are near `c`.
    int count(const Image& img, Rect reference, Color c, int tolerance = 30) {
        const float k = kW / kReferenceWidth;
        int n = 0;
        for (int y = static_cast<int>(reference.y * k); y < static_cast<int>((reference.y + reference.height) * k); ++y)
            for (int x = static_cast<int>(reference.x * k); x < static_cast<int>((reference.x + reference.width) * k);
                 ++x)
                n += near(img.at(x, y), c, tolerance);
        return n;
    }
    // The fraction of pixels that differ clearly between two pictures, within a reference-pixel rect.
    static double differing(const Image& a, const Image& b, Rect reference) {
        const float k = kW / kReferenceWidth;
        int differ = 0, total = 0;
        for (int y = static_cast<int>(reference.y * k); y < static_cast<int>((reference.y + reference.height) * k); ++y)
            for (int x = static_cast<int>(reference.x * k); x < static_cast<int>((reference.x + reference.width) * k);
                 ++x, ++total) {
                const Pixel p = a.at(x, y), q = b.at(x, y);
                differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
            }
        return total ? static_cast<double>(differ) / total : 0;
    }
    void openLobbyAt(int level) {
        start(kLobbyScene);
        runner().seconds(0.2);  // the profile is made, and stores level 1
        engine().prefs().setInt(kLevelKey, level);
    }
    // The slot scene playing `machine`, as the lobby would open it.
    Image slotOf(const char* machine) {
        engine().prefs().setInt(kLevelKey, 10);
        engine().prefs().setString(kMachineKey, machine);
        start(DefData::mainScene);
        frames(2);
        return render();
    }
    OffscreenRenderer screen{kW, kH};
};

TEST_F(Pixels, ALockedMachineWearsThePadlockAndOpeningItTakesItOff) {
    openLobbyAt(4);
    const Rect jungle = lobby()->entryRect(2);
    const Vec2 lockAt{jungle.x + lobby()->lockOffset.x, jungle.y + lobby()->lockOffset.y};
    const Rect lock{lockAt.x, lockAt.y, lobby()->lockSize.x, lobby()->lockSize.y};
    const Color steel = Color::rgb8(220, 226, 236);
    Image locked = render();
    save(locked, "lobby-padlock.png");
    const int shackle = count(locked, lock, steel);
    EXPECT_GT(shackle, 20) << "the padlock's shackle";
    engine().prefs().setInt(kLevelKey, 5);
    Image open = render();
    EXPECT_LT(count(open, lock, steel), shackle / 4) << "open at level 5";
    // Under the pointer, the locked machine says the level it opens at.
    engine().prefs().setInt(kLevelKey, 4);
    runner().pointerMove(*control("Entry2"));
    Image hover = render();
    save(hover, "lobby-hover.png");
    const Rect label{jungle.x, jungle.y, jungle.width, jungle.height / 2};
    const Color text = lobby()->menuSkin.levelLabel.textColor;
    EXPECT_GT(count(hover, label, text, 20), count(locked, label, text, 20) + 15) << "\"Level 5\" in the upper half";
    // An open machine under the pointer is framed in light gold, and shown large beneath the row.
    const Rect harbour = lobby()->entryRect(1);
    const Rect rim{harbour.x - 4, harbour.y - 4, harbour.width + 8, 10};
    runner().pointerMove(*control("Entry1"));
    frames(1);
    Image framed = render();
    save(framed, "lobby-hover-open.png");
    EXPECT_GT(differing(framed, locked, rim), 0.25) << "the frame along its top";
    EXPECT_EQ(lobby()->featured(), 1);
}

TEST_F(Pixels, EachNewMachineShowsItsOwnReelsBehindItsOwnFrame) {
    const Rect reels{60, 160, 480, 330};
    const Image orchard = slotOf("default");
    save(orchard, "machine-default.png");
    struct Case {
        const char* machine;
        Color frame;
    } cases[] = {{"harbour-lights", Color::rgb8(127, 232, 255)}, {"jungle-idol", Color::rgb8(156, 255, 106)}};
    for (const Case& c : cases) {
        const Image img = slotOf(c.machine);
        save(img, std::string("machine-") + c.machine + ".png");
        ASSERT_NE(slots(), nullptr);
        EXPECT_GT(differing(img, orchard, reels), 0.5) << c.machine << ": other symbols fill the reels";
        // The top of the reel window's frame, between the payline boxes, in the machine's colour (the default's is
        // gold).
        const Rect frame{100, 150, 400, 24};
        EXPECT_GT(count(img, frame, c.frame, 40), 100) << c.machine;
        EXPECT_LT(count(orchard, frame, c.frame, 40), 10) << c.machine;
    }
}

TEST_F(Pixels, AfterTheLoadingBarTheSlotsFirstFrameMakesNoNewPicture) {
    start(kLoadingBarScene);
    // The backend's slices between frames, all at once here.
    screen.painter().prepare(engine().assets(), engine().spritePrefetch());
    EXPECT_TRUE(engine().spritePrefetch().empty());
    render();
    ASSERT_TRUE(untilScene(DefData::mainScene, 3));
    const size_t made = screen.painter().artStats().sprites;
    save(render(), "slot-after-loading.png");
    runner().seconds(1);
    render();
    EXPECT_EQ(screen.painter().artStats().sprites, made) << "every picture of its first second was made ahead";

    // Without the bar, the same frames make dozens.
    Engine fresh;
    registerProfileTemplate(fresh);
    auto file = lobbyFile;
    registerSlotScene(fresh, [file](Engine& e) { return chosenMachinePath(e.prefs(), *file); });
    fresh.setScreenSize(kW, kH);
    ASSERT_TRUE(fresh.loadSceneNow(DefData::mainScene));
    OffscreenRenderer other(kW, kH);
    other.render(fresh);
    EXPECT_GT(other.painter().artStats().sprites, 30u);
}

}  // namespace
}  // namespace velmor::testing
