// The lobby: the padlock and its level label, presses that open or do
// nothing, the pages, the one profile, and the way back to the slot.
#include <gtest/gtest.h>

#include <algorithm>

#include "lobby_fixture.h"
#include "platform/gui.h"
#include "platform/log.h"

namespace velmor::testing {
namespace {

// Drives the lobby on the virtual clock and judges it by the GUI commands of the last frame, the
// active scene and the store. The open helper waits for the profile before it sets a level, and
// tests then press named controls or send keys. A change shows in the drawn commands only after
// another frame has run. A second fixture swaps in a lobby of seven entries, and the last test
// builds its own engine around a faulty file.
constexpr int kJungleIdol = 2;  // the shipped lobby's third machine, open from level 5

class LobbyScene : public FlowTest {
protected:
    // The lobby with the profile made (its first creation stores level 1), then the level given.
    void open(int level) {
        start(kLobbyScene);
        // The profile is made a tenth of a second in. Waiting past that puts its stored level 1
        // before the level given, so it cannot replace it.
        runner().seconds(0.2);
        // ASSERT macros return from the function they stand in, so a helper that uses them has to
        // be void.
        ASSERT_EQ(profiles(), 1);
        engine().prefs().setInt(kLevelKey, level);
        frames(1);
    }
    // The GUI commands of the last frame drawn inside entry i's button.
    std::vector<GuiCommand> drawnOn(int i, GuiCommandKind kind) {
        // entryRect is in reference units but commands are in screen pixels. At a scale of 0.5, an
        // entry at x 100 is looked for at x 50.
        const float k = uiScale(engine().screenWidth());
        Rect r = lobby()->entryRect(i);
        r = {r.x * k, r.y * k, r.width * k, r.height * k};
        std::vector<GuiCommand> out;
        // Going by the centre keeps a command that overhangs the button's edge and leaves out a
        // neighbour's that merely overlaps it.
        for (const GuiCommand& c : runner().gui().commands())
            if (c.kind == kind && r.contains(c.rect.center())) out.push_back(c);
        return out;
    }
    bool padlockOn(int i) {
        for (const GuiCommand& c : drawnOn(i, GuiCommandKind::Texture))
            if (c.texture == lobby()->lockTexture) return true;
        return false;
    }
    bool labelOn(int i, const std::string& text) {
        for (const GuiCommand& c : drawnOn(i, GuiCommandKind::Label))
            if (c.text == text) return true;
        return false;
    }
    // Entry i must be on the current page and have a picture, as control has no point to give
    // otherwise. The frame afterwards draws what the pointer brings up.
    void hover(int i) {
        runner().pointerMove(*control("Entry" + std::to_string(i)));
        frames(1);
    }
};

TEST_F(LobbyScene, LevelFiveMachineAtLevelFourIsLockedAndSaysItsLevelOnHover) {
    open(4);
    // Pins the shipped file's level, so a change there fails here and not in the padlock checks
    // below.
    ASSERT_EQ(lobby()->slotData[kJungleIdol].levelToUnlock, 5);
    EXPECT_TRUE(padlockOn(kJungleIdol));
    EXPECT_FALSE(labelOn(kJungleIdol, "Level 5")) << "only under the pointer";
    hover(kJungleIdol);
    EXPECT_TRUE(labelOn(kJungleIdol, "Level 5"));
    EXPECT_FALSE(padlockOn(0)) << "the first machine is open from the start";
    // A locked entry is still a control, so the press itself succeeds; the scene and the missing
    // machine key show that it did nothing.
    ASSERT_TRUE(press("Entry" + std::to_string(kJungleIdol)));
    frames(1);
    EXPECT_EQ(engine().activeScene(), kLobbyScene) << "a locked machine does nothing";
    EXPECT_FALSE(engine().prefs().hasKey(kMachineKey));
    EXPECT_FALSE(control("PlayFeatured")) << "the card of a locked machine offers no PLAY";
}

TEST_F(LobbyScene, TheLevelIsReadFromTheStoreAtEveryDraw) {
    open(4);
    EXPECT_TRUE(padlockOn(kJungleIdol));
    engine().prefs().setInt(kLevelKey, 5);
    frames(1);
    EXPECT_FALSE(padlockOn(kJungleIdol));
    hover(kJungleIdol);
    EXPECT_FALSE(labelOn(kJungleIdol, "Level 5"));
    ASSERT_TRUE(press("Entry" + std::to_string(kJungleIdol)));
    ASSERT_TRUE(untilScene(DefData::mainScene, 0.5));
    // The choice reaches the slot through the store: the slot scene reads this key when it picks
    // its machine file.
    EXPECT_EQ(engine().prefs().getString(kMachineKey), "jungle-idol");
}

TEST_F(LobbyScene, AbsentLevelCountsAsZero) {
    start(kLobbyScene);  // before the profile exists, nothing is stored
    EXPECT_EQ(lobby()->level(), 0);
    // Level 0 is below the 3 that entry 1 needs but equal to the 0 of entry 0, and an equal level
    // opens a machine.
    EXPECT_TRUE(padlockOn(1));
    EXPECT_FALSE(padlockOn(0));
}

TEST_F(LobbyScene, ComingSoonIsNeverLockedAndOpensNothing) {
    open(0);
    // A reference, so the new level lands in the running lobby and counts from the next draw.
    auto& entries = lobby()->slotData;
    ASSERT_TRUE(entries[3].comingSoon());
    // Far above the player's level 0, so a playable machine would be locked here.
    entries[3].levelToUnlock = 50;
    frames(1);
    EXPECT_FALSE(padlockOn(3));
    hover(3);
    EXPECT_FALSE(labelOn(3, "Level 50"));
    ASSERT_TRUE(press("Entry3"));
    frames(1);
    EXPECT_EQ(engine().activeScene(), kLobbyScene);
}

TEST_F(LobbyScene, PagesStopAtZeroAndFour) {
    open(1);
    auto said = [&](const std::string& text) {
        const auto texts = runner().gui().texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_FALSE(said("More machines are on their way"));
    // Four presses reach the last page and three more must change nothing. Wrapping round would
    // end on page 2 instead.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(press("NextPage"));
    EXPECT_EQ(lobby()->pageNumber, 4);
    // pageNumber counts from 0, the text from 1.
    EXPECT_TRUE(said("PAGE 5 OF 5"));
    EXPECT_TRUE(said("More machines are on their way")) << "an empty page says so";
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(press("PreviousPage"));
    EXPECT_EQ(lobby()->pageNumber, 0);
    // The arrow keys turn them the same way.
    for (int i = 0; i < 6; ++i) {
        runner().key(Key::Right);
        frames(1);
    }
    EXPECT_EQ(lobby()->pageNumber, 4);
    runner().key(Key::Left);
    frames(1);
    EXPECT_EQ(lobby()->pageNumber, 3);
}

TEST_F(LobbyScene, EnterPlaysTheFeaturedMachineWhenItIsOpen) {
    // Exactly the level harbour-lights opens at.
    open(3);
    engine().prefs().setString(kMachineKey, "harbour-lights");  // the machine being played
    frames(1);
    // With no entry under the pointer, the stored machine is the featured one.
    EXPECT_EQ(lobby()->featured(), 1);
    runner().key(Key::Enter);
    frames(1);
    ASSERT_TRUE(untilScene(DefData::mainScene, 0.3));
    EXPECT_EQ(engine().find("MachineTitle").get<TextMesh>()->text, "HARBOUR LIGHTS");
}

TEST_F(LobbyScene, BackAndEscapeReturnToTheSlot) {
    // The second round enters the lobby again from the slot, and open then also checks that the
    // first round's profile is still the only one.
    for (bool key : {false, true}) {
        open(1);
        if (key)
            runner().key(Key::Escape);
        else
            ASSERT_TRUE(press("Back"));
        frames(1);
        EXPECT_TRUE(untilScene(DefData::mainScene, 0.3)) << (key ? "Escape" : "Back");
    }
}

TEST_F(LobbyScene, ItMakesTheProfileATenthOfASecondInUnlessOneExists) {
    start(kLobbyScene);
    EXPECT_EQ(profiles(), 0);
    runner().seconds(0.2);
    EXPECT_EQ(profiles(), 1) << "made when missing";
    // Lobby, slot, lobby again: still one.
    start(DefData::mainScene);
    start(kLobbyScene);
    // Long enough for the lobby to have made a second profile if it had missed the first.
    runner().seconds(0.3);
    EXPECT_EQ(profiles(), 1);
}

// A lobby of seven: entry 5 is the first of page 1, and the row keeps the
// place of an entry without a picture.
class LongLobby : public LobbyScene {
protected:
    // Calls registerGame itself and not FlowTest::SetUp, which would register the shipped lobby.
    void SetUp() override {
        std::string entries;
        for (int i = 0; i < 7; ++i) {
            // Entry 4 gets a scene and a level but no Icon. The levels run from 0 to 6, so the
            // tests' level 10 opens them all.
            const std::string icon = i == 4 ? ""
                                            : "\"Icon\": {\"name\": \"Card " + std::to_string(i) + "\", \"glyph\": \"" +
                                                  std::to_string(i) + "\", \"emoji\": false}, ";
            entries += (i ? ", " : "") + std::string("{") + icon + "\"sceneName\": \"Room" + std::to_string(i) +
                       "\", \"levelToUnlock\": " + std::to_string(i) + "}";
        }
        registerGame(dir.write("lobby.json", "{\"entries\": [" + entries + "]}"));
        ASSERT_TRUE(lobbyFile->ok()) << lobbyFile->errors.front();
        // The entries lead to scenes of these names, which must be registered before a press can
        // load one.
        for (int i = 0; i < 7; ++i)
            engine().registerScene("Room" + std::to_string(i), [](Engine& e) { e.create("Room").add<Camera>(); });
    }
    // A member, so the folder lasts as long as the fixture that reads from it.
    TempDir dir;
};

TEST_F(LongLobby, EntryFiveIsTheFirstOfPageOne) {
    open(10);
    // Refers to the lobby of this scene, so it must not be used once Room5 has loaded.
    const Lobby& l = *lobby();
    EXPECT_FALSE(control("Entry5")) << "on page 0 it lies beyond the row";
    EXPECT_TRUE(control("Entry0"));
    // Taken before the page turns, because entryRect depends on the current page.
    const Rect firstPlace = l.entryRect(0);
    ASSERT_TRUE(press("NextPage"));
    EXPECT_FLOAT_EQ(l.entryRect(5).x, firstPlace.x);
    // Pure arithmetic, as there is no entry 9 among seven. Neighbouring places lie one button
    // width plus 5 apart.
    EXPECT_FLOAT_EQ(l.entryRect(9).x, l.entryRect(4).x + 5 * (l.buttonSize.x + 5)) << "a page further: five places on";
    EXPECT_FALSE(control("Entry0"));
    EXPECT_FALSE(control("Entry4")) << "gone with page 0";
    ASSERT_TRUE(press("Entry5"));
    ASSERT_TRUE(untilScene("Room5", 0.3));
}

TEST_F(LongLobby, AnEntryWithoutAPictureDrawsNothingAndKeepsItsPlace) {
    open(10);
    EXPECT_FALSE(control("Entry4"));
    EXPECT_TRUE(drawnOn(4, GuiCommandKind::Button).empty());
    // The neighbour's single button shows that the empty result for entry 4 is not the helper
    // missing everything.
    EXPECT_EQ(drawnOn(3, GuiCommandKind::Button).size(), 1u);
    EXPECT_FLOAT_EQ(lobby()->entryRect(4).x - lobby()->entryRect(3).x, lobby()->buttonSize.x + 5);
}

TEST(LobbyFileFaults, ABrokenFileClosesTheLobbyAndTheSlotPlaysTheDefault) {
    TempDir dir;
    EngineConfig config;
    config.rethrowErrors = true;
    Engine engine(config);
    HeadlessRunner runner(engine, 0.1f);
    // Must exist before the scenes are registered, since the message is logged during that call.
    LogCapture log;
    // A faulty file is reported, not thrown, and the lobby scene is registered all the same, so it
    // can be loaded below.
    auto file = registerLobbyScenes(engine, dir.write("lobby.json", "{\"entries\": 3}"), machinesDirectory());
    EXPECT_TRUE(log.contains("cannot be used")) << "said at start-up";
    // With no entries to choose from, the choice falls back to the default machine.
    EXPECT_EQ(chosenMachinePath(engine.prefs(), *file), defaultMachinePath());
    ASSERT_TRUE(engine.loadSceneNow(kLobbyScene));
    runner.frames(2);
    Lobby* lobby = engine.findComponent<Lobby>();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->slotData.empty());
    ASSERT_EQ(lobby->faults.size(), 1u);
    EXPECT_EQ(lobby->featuredUi.title.get<UiText>()->text, "The lobby is closed");
    // The card shows the parser's own error line, so the fault can be read on screen without the
    // log.
    EXPECT_NE(lobby->featuredUi.about.get<UiText>()->text.find("lobby.json:entries: must be a list"),
              std::string::npos);
    EXPECT_TRUE(lobby->controlScreenPoint("Back")) << "the way back stays";
}

}  // namespace
}  // namespace velmor::testing
