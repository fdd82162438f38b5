// The memory game's scene played on the virtual clock: the deal, turning
// cards by the pointer's ray, the triple and the end in its order, the
// reveal, the way back in every state, and what scripts see.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "bonus/memory/card_cursor.h"
#include "bonus/memory/card_mesh.h"
#include "bonus/memory/click_controller.h"
#include "bonus/memory/load_level_button.h"
#include "bonus/memory/memory_rules.h"
#include "bonus/memory/memory_score_info.h"
#include "memory_fixture.h"
#include "platform/audio_source.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/ui.h"
#include "support/temp_dir.h"

namespace velmor::testing {
namespace {

using Memory::GameState;

// Fixture that loads the memory scene and lets its deal happen before each test body, on an engine
// stepped by 0.05 s a frame. Tests act through the table helper, which presses cards by deck
// position and controls by name, then read the result from the cards, the logic and the static
// MemoryScore::coins. That static outlives scenes and tests, so SetUp clears it first. Leaving the
// game loads kReturnScene, which here holds nothing but a camera.
class MemoryGame : public EngineTest {
protected:
    // Seed 1 is also what the deal test replays with its own Random, so the two must change
    // together.
    explicit MemoryGame(uint64_t seed = 1) : EngineTest(0.05f, seed) {}

    void SetUp() override {
        MemoryScore::coins = 0;  // as the slot's hand-off leaves it
        // The buttons load this scene by name, so it has to be registered before a test leaves the
        // table.
        engine().registerScene(Memory::kReturnScene, [](Engine& e) { e.create("SlotStandIn").add<Camera>(); });
        ASSERT_TRUE(Memory::registerMemoryScene(engine()));
        enter();
    }
    // Reloading the scene starts a new visit. The two frames let the new objects start and the
    // cards be dealt before a test looks at them.
    void enter() {
        ASSERT_TRUE(engine().loadSceneNow(Memory::kMemorySceneName));
        frames(2);
    }
    // Turns the cards at these deck positions, one press each.
    void turn(const std::vector<size_t>& positions) {
        for (size_t p : positions) table.press(p);
    }
    bool onSlot() { return engine().activeScene() == Memory::kReturnScene; }
    // Hidden objects cannot be found by name: the banner is reached through its controller.
    GameObject banner() { return engine().findComponent<Memory::MemoryScoreInfo>()->endtexton; }

    MemoryTable table{engine(), runner()};
};

TEST_F(MemoryGame, EighteenCardsAreDealtFaceDownFromTheSeededSource) {
    ASSERT_EQ(table.cards(), 18u);
    // The deal is the game's own shuffle of 0,0,0,1,1,1,... on the engine's one source.
    Random replay(1);
    // Replaying works only while the deal is the first thing to draw from the engine's random
    // source. An extra draw before it would change the dealt order and fail this test.
    std::vector<int32_t> expected = Memory::orderedPictures(6);
    Memory::shuffleDeck(expected, replay);
    std::vector<int32_t> dealt;
    for (size_t p = 0; p < 18; ++p) {
        MemoryCard& c = table.card(p);
        dealt.push_back(c.cardnumber);
        EXPECT_EQ(c.object().position(), Memory::cardPosition(static_cast<int>(p), 18)) << p;
        EXPECT_FALSE(c.faceUp());
        // The dealer's value and cards lists are parallel and indexed by picture number, not by
        // deck position.
        EXPECT_EQ(c.cardValue, table.dealer().value[static_cast<size_t>(c.cardnumber)]);
        EXPECT_EQ(c.faceTexture(), table.dealer().cards[static_cast<size_t>(c.cardnumber)]) << "material 1";
    }
    EXPECT_EQ(dealt, expected);
    EXPECT_EQ(table.logic().setsofcards, 6);
    const Camera* cam = engine().mainCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->object().name(), "Main Camera");
    EXPECT_FALSE(cam->orthographic) << "a perspective camera looks down on the table";
    EXPECT_FLOAT_EQ(cam->aspect, 0.5859375f);
}

// Compares the fixture's deal with one from a second engine seeded with 2. The orders must differ
// while the sorted lists agree, so a seed changes where the pictures lie but not which ones are
// dealt.
TEST_F(MemoryGame, AnotherSeedDealsAnotherOrder) {
    std::vector<int32_t> first;
    for (size_t p = 0; p < table.cards(); ++p) first.push_back(table.picture(p));
    EngineConfig config;
    config.seed = 2;
    config.rethrowErrors = true;
    Engine other(config);
    ASSERT_TRUE(Memory::registerMemoryScene(other));
    ASSERT_TRUE(other.loadSceneNow(Memory::kMemorySceneName));
    HeadlessRunner run(other, 0.05f);
    run.frames(2);
    MemoryTable t(other, run);
    std::vector<int32_t> second;
    for (size_t p = 0; p < t.cards(); ++p) second.push_back(t.picture(p));
    EXPECT_NE(first, second);
    // Sorting comes after the order check because it destroys the order. What remains is how many
    // copies of each picture were dealt.
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(first, second);
}

TEST_F(MemoryGame, APressTurnsTheCardUnderItOnceWithItsTurnAndSound) {
    table.press(4);
    MemoryCard& c = table.card(4);
    EXPECT_TRUE(c.selected);
    EXPECT_TRUE(table.model(4).isPlaying(Memory::kFlipShow));
    const auto& plays = engine().audio().plays();
    EXPECT_TRUE(std::any_of(plays.begin(), plays.end(), [](const AudioPlay& p) { return p.clip == "memory-flip"; }));
    EXPECT_EQ(table.logic().nroftries, 1);
    // Longer than the turn animation, so the angle read next is the resting one and not one on the
    // way.
    runner().seconds(0.6);
    EXPECT_FALSE(table.model(4).isPlaying());
    EXPECT_NEAR(table.model(4).object().localEulerAngles().z, 180, 1e-3f) << "turned over: the face is up";

    table.press(4);
    EXPECT_EQ(table.logic().nroftries, 1) << "a face-up card cannot be turned again";
    EXPECT_FALSE(table.model(4).isPlaying());
    // A press on the bare table between two columns, and one on the rail, turn nothing.
    const Camera* cam = engine().mainCamera();
    // The midpoint of two neighbouring card centres. Projecting it to the screen makes the click's
    // ray pass through that very point of the table.
    const Vec3 gap = (table.card(0).object().position() + table.card(1).object().position()) * 0.5f;
    runner().click(cam->worldToScreenPoint(gap).xy());
    runner().click({5, 5});
    EXPECT_EQ(table.logic().nroftries, 1);
}

TEST_F(MemoryGame, TwoPairsThenATripleEndTheGameInItsOrder) {
    // Pictures 0 and 5 are turned alternately, so the match count printed per turn runs 1, 1, 2, 2
    // and then 3. The fifth turn completes picture 5 and ends the game, while picture 0 stays a
    // pair and must not win.
    const std::vector<size_t> a = table.copiesOf(0), b = table.copiesOf(5);
    // Capturing has to start before the first turn, or the first match lines would be lost.
    LogCapture log;
    turn({a[0], b[0], a[1], b[1]});
    EXPECT_FALSE(table.logic().ended());
    EXPECT_FALSE(banner().activeSelf());
    turn({b[2]});
    Logic& logic = table.logic();
    EXPECT_TRUE(logic.ended());
    EXPECT_EQ(logic.winScore, table.card(b[0]).cardValue);
    EXPECT_FLOAT_EQ(MemoryScore::coins, static_cast<float>(logic.winScore));
    for (size_t p = 0; p < table.cards(); ++p) {
        const bool shouldWin = std::find(b.begin(), b.end(), p) != b.end();
        EXPECT_EQ(table.card(p).winner, shouldWin) << p;
        EXPECT_EQ(table.card(p).lit(), shouldWin) << p;
    }
    EXPECT_FALSE(engine().mainCamera()->object().get<Memory::ClickController>()->enabled());
    // The lines of the rules and of the end, word for word and in order.
    std::vector<std::string> lines;
    for (const LogLine& l : log.lines())
        if (l.text.starts_with("Broj") || l.text.starts_with("Game has") || l.text.starts_with("dobili"))
            lines.push_back(l.text);
    // The same number is expected in three places: the carrier, the last log line and the banner.
    const std::string value = std::to_string(logic.winScore);
    EXPECT_EQ(lines, (std::vector<std::string>{"Broj karata koje se poklapaju: 1", "Broj karata koje se poklapaju: 1",
                                               "Broj karata koje se poklapaju: 2", "Broj karata koje se poklapaju: 2",
                                               "Broj karata koje se poklapaju: 3", "Game has ended, number of tries: 5",
                                               "dobili ste: " + value}));
    // The banner shows at once, with the prize.
    ASSERT_TRUE(banner().activeInHierarchy());
    EXPECT_EQ(engine().find("YouWin").get<UiText>()->text, value + " coins");
    // Nothing turns any more: not a press, not the keyboard.
    const size_t other = table.copiesOf(1)[0];
    table.press(other);
    runner().key(Key::Space);
    frames(2);
    EXPECT_FALSE(table.card(other).selected);
    EXPECT_EQ(logic.nroftries, 5);
}

// Follows the reveal by the clock. One stray card and a triple are turned, which leaves 18 - 4 =
// 14 cards face down. The test checks that no card is dimmed before the first second, records when
// each hidden card starts to turn, and then compares those times with the schedule.
TEST_F(MemoryGame, TheRevealDimsTheRestAfterASecondAndTurnsTheHiddenCardsInBoardOrder) {
    const std::vector<size_t> w = table.copiesOf(2);
    const size_t stray = table.copiesOf(3)[0];
    turn({stray, w[0], w[1], w[2]});
    ASSERT_TRUE(table.logic().ended());
    EXPECT_EQ(table.logic().state(), GameState::Revealing);
    const double ended = engine().time() - runner().step();  // the press came a frame before its release
    // Stops just short of the one second mark, where each card must still have its full colour.
    runner().until([&] { return engine().time() >= ended + 0.9; }, 2);
    for (size_t p = 0; p < table.cards(); ++p) EXPECT_EQ(table.card(p).faceColor(), Color::white()) << p;
    // Record when each card starts its turn.
    std::map<size_t, double> startedAt;
    // The condition doubles as a recorder and runs until the logic reports Finished. The 14th
    // hidden card is due at 1.0 + 0.3 * 13 = 4.9 s, well inside the limit of 8.
    runner().until(
        [&] {
            // Only the first frame of a card's turn is stored. The revealed flag tells the
            // reveal's own turns from those the player made, which use the same animation.
            for (size_t p = 0; p < table.cards(); ++p)
                if (!startedAt.count(p) && table.model(p).isPlaying(Memory::kFlipShow) && table.card(p).revealed)
                    startedAt[p] = engine().time() - ended;
            return table.logic().state() == GameState::Finished;
        },
        8);
    for (size_t p = 0; p < table.cards(); ++p) {
        const bool won = std::find(w.begin(), w.end(), p) != w.end();
        EXPECT_EQ(table.card(p).faceColor(), won ? Color::white() : Color(0.5f, 0.5f, 0.5f, 0.5f)) << p;
    }
    // Every card the player left face down turns, 0.3 s apart, from the first second on.
    std::vector<size_t> hidden;
    for (size_t p = 0; p < table.cards(); ++p)
        if (!table.card(p).selected) hidden.push_back(p);
    // If the counts differed, the lookups below would insert a start time of 0 for a missing card,
    // so both sizes are asserted first.
    ASSERT_EQ(hidden.size(), 14u);
    ASSERT_EQ(startedAt.size(), hidden.size());
    // The tolerance of 0.06 is a little more than one frame of 0.05 s, since a start can only be
    // seen on a frame.
    for (size_t i = 0; i < hidden.size(); ++i)
        EXPECT_NEAR(startedAt[hidden[i]], 1.0 + 0.3 * i, 0.06) << "card " << hidden[i];
    for (size_t p : w) EXPECT_FALSE(table.card(p).revealed) << "face up already: skipped";
    // Gives the card that started last time to finish its turn.
    runner().seconds(0.6);
    for (size_t p = 0; p < table.cards(); ++p)
        EXPECT_NEAR(table.model(p).object().localEulerAngles().z, 180, 1e-3f) << "every card shows its face";
}

TEST_F(MemoryGame, ThePrizeIsThePicturesValueWhateverTheTurns) {
    // The same picture's triple, reached on the 3rd and on the 11th turn.
    const int32_t target = 4;
    const int32_t value = table.card(table.copiesOf(target)[0]).cardValue;
    const std::vector<size_t> t = table.copiesOf(target);
    turn(t);
    EXPECT_EQ(table.logic().nroftries, 3);
    EXPECT_EQ(table.logic().winScore, value);

    enter();  // a new visit, a new deal
    // The carrier still holds the first visit's prize, which is the same value. Clearing it lets
    // the last check show that the second game wrote it again.
    MemoryScore::coins = 0;
    std::vector<size_t> first;
    // Two copies of each of the five other pictures make ten turns without a triple. The target's
    // three copies follow, so the game ends on turn 13, the longest six pictures allow: 6 * 2 + 1.
    for (int32_t pic = 0; pic < 6; ++pic) {
        if (pic == target) continue;
        const std::vector<size_t> c = table.copiesOf(pic);
        first.insert(first.end(), {c[0], c[1]});
    }
    const std::vector<size_t> u = table.copiesOf(target);
    turn(first);
    turn(u);
    EXPECT_EQ(table.logic().nroftries, 13);
    EXPECT_EQ(table.logic().winScore, value);
    EXPECT_FLOAT_EQ(MemoryScore::coins, static_cast<float>(value));
}

// One way of leaving the table: how far the game has gone, how long to wait and which control to
// use. The label is only for failure messages.
struct Leaving {
    const char* when;
    int turned;       // cards turned before leaving; 99: to the end
    double after;     // seconds waited after that
    const char* how;  // "Back", "Collect", "escape", "call"
};

TEST_F(MemoryGame, TheWayBackWorksInEveryStateAndHandsOverWhatTheGameWrote) {
    const Leaving cases[] = {
        {"at once", 0, 0, "Back"},
        {"with two cards up", 2, 0, "Back"},
        {"by Escape, playing", 1, 0, "escape"},
        {"while revealing", 99, 0.5, "Back"},
        {"when finished", 99, 7, "Back"},
        {"by collect", 99, 7, "Collect"},
        {"by Escape, revealing", 99, 1.5, "escape"},
        {"by a script's call", 99, 7, "call"},
    };
    for (const Leaving& c : cases) {
        enter();
        MemoryScore::coins = 0;
        if (c.turned == 99) {
            table.playToTheEnd();
        } else {
            // Turn cards of distinct pictures: never a triple.
            for (int32_t pic = 0; pic < c.turned; ++pic) table.press(table.copiesOf(pic)[0]);
        }
        // The waits pick the state. A finished game has 5 to 15 hidden cards, so the last starts
        // to turn between 2.2 and 5.2 s. Waits of 0.5 and 1.5 s therefore fall inside the reveal,
        // and 7 s lies past it.
        runner().seconds(c.after);
        // Read before leaving, because the logic belongs to the scene that is about to be
        // replaced.
        const float prize = table.logic().ended() ? static_cast<float>(table.logic().winScore) : 0.0f;
        const std::string how = c.how;
        if (how == "escape") {
            runner().key(Key::Escape);
        } else if (how == "call") {
            // Calls the button's component by function name, with no pointer or key involved.
            engine().findComponent<Memory::LoadLevelButton>()->invoke("Back");
        } else {
            ASSERT_TRUE(table.pressControl(how)) << c.when;
        }
        frames(2);
        EXPECT_TRUE(onSlot()) << c.when;
        EXPECT_FLOAT_EQ(MemoryScore::coins, prize) << c.when;
        if (c.turned != 99) {
            EXPECT_FLOAT_EQ(MemoryScore::coins, 0) << c.when << ": leaving before a triple hands 0";
        }
    }
}

// With the scene name emptied, the Back press still reaches its button but loads nothing, and
// Escape leaves the scene alone too.
TEST_F(MemoryGame, ABackButtonWithoutASceneNameDoesNothing) {
    for (Memory::LoadLevelButton* b : engine().world().findComponents<Memory::LoadLevelButton>(true)) b->LevelName = "";
    ASSERT_TRUE(table.pressControl("Back"));
    runner().key(Key::Escape);
    frames(3);
    EXPECT_EQ(engine().activeScene(), Memory::kMemorySceneName);
    EXPECT_FALSE(table.pressControl("Collect")) << "the collect button shows only at the end";
}

// The deck lacks a colour and a value, and both faults must be logged from one read. Registration
// reports failure yet still leaves a scene that can be entered, with no cards and with a working
// way back.
TEST_F(MemoryGame, ABrokenDeckFileDealsNothingShowsTheTableClosedAndHandsOverZero) {
    TempDir dir;
    const std::string path = dir.write("deck.json", R"({"pictures": [{"name": "A", "glyph": "a"}]})");
    LogCapture log;
    Engine& e = engine();
    // Registers the scene a second time under the same name, replacing the good one from SetUp.
    EXPECT_FALSE(Memory::registerMemoryScene(e, path));
    EXPECT_TRUE(log.contains(path + ":pictures[0].color: missing"));
    EXPECT_TRUE(log.contains(path + ":pictures[0].value: missing"));
    enter();
    EXPECT_EQ(table.cards(), 0u);
    EXPECT_TRUE(e.find("Closed"));
    // The card key on an empty board must neither fail nor count as a turn that could end the
    // game.
    runner().key(Key::Space);
    runner().seconds(1);
    EXPECT_FALSE(table.logic().ended()) << "nothing dealt: the game cannot end";
    EXPECT_EQ(table.logic().setsofcards, 0);
    ASSERT_TRUE(table.pressControl("Back"));
    frames(2);
    EXPECT_TRUE(onSlot());
    EXPECT_FLOAT_EQ(MemoryScore::coins, 0);
}

TEST_F(MemoryGame, SceneListsOfDifferentLengthsDealOnlyWhatPairsUp) {
    Shuffle& s = table.dealer();
    // A copy, because the dealer it comes from is gone once the next scene loads. The lambda below
    // captures it by value for the same reason.
    std::vector<SpriteId> faces = s.cards;
    LogCapture log;
    // A scene that lists more faces than values.
    engine().registerScene("lopsided", [faces](Engine& e) {
        Memory::buildMemoryScene(e, {});
        Shuffle* d = e.findComponent<Shuffle>();
        d->cards = faces;
        // The lists are filled in while the scene is being built, before the deal reads them. With
        // six faces and two values only two pictures pair up, which gives 2 * 3 = 6 cards.
        d->value = {10, 20};
    });
    ASSERT_TRUE(engine().loadSceneNow("lopsided"));
    frames(2);
    EXPECT_EQ(table.cards(), 6u);
    EXPECT_TRUE(log.contains("6 pictures but 2 values; dealing 2"));
}

TEST_F(MemoryGame, TheKeyboardTurnsTheCardUnderItsCursor) {
    auto* cursor = engine().findComponent<Memory::CardCursor>();
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(cursor->marker.activeSelf()) << "hidden until the first key";
    // The first key only brings up the marker and does not move it, so the position read next is
    // the starting one.
    runner().key(Key::Right);
    frames(1);
    ASSERT_TRUE(cursor->marker.activeSelf());
    const int start = cursor->position;
    // Positions count three columns to a row, so 10 is row 3, column 1 of the six rows.
    EXPECT_EQ(start, 3 * 3 + 1) << "the middle of the board";
    EXPECT_NEAR(cursor->marker.position().x, table.card(static_cast<size_t>(start)).object().position().x, 1e-5f);
    runner().key(Key::Left);
    frames(1);
    runner().key(Key::Up);
    frames(1);
    // From 10, left gives 9 and up adds a row of three, giving 12: row 4, column 0.
    EXPECT_EQ(cursor->position, start - 1 + 3) << "left a column, up a row (up the table)";
    runner().key(Key::Space);
    frames(1);
    EXPECT_TRUE(table.card(static_cast<size_t>(cursor->position)).selected);
    EXPECT_FALSE(cursor->marker.activeSelf()) << "no cursor over a face-up card";
    // Nine presses are more than the board has rows, so the extra ones must be stopped at row 0
    // instead of taking the position below zero.
    for (int i = 0; i < 9; ++i) {
        runner().key(Key::Down);
        frames(1);
    }
    EXPECT_EQ(cursor->position / 3, 0) << "the cursor stays on the board";
    // Enter turns a card just as Space does, and the card reached here is a new one, so the count
    // rises to 2.
    runner().key(Key::Enter);
    frames(1);
    EXPECT_TRUE(table.card(static_cast<size_t>(cursor->position)).selected);
    EXPECT_EQ(table.logic().nroftries, 2);
}

TEST_F(MemoryGame, TheDumpShowsTheDealTheTurnsAndThePrize) {
    const std::vector<size_t> w = table.copiesOf(1);
    turn(w);
    nlohmann::json out;
    table.logic().inspect(out);
    const nlohmann::json& m = out["memory"];
    ASSERT_EQ(m["deck"].size(), 18u);
    EXPECT_EQ(m["deck"][w[0]], table.dealer().names[1]);
    EXPECT_EQ(m["deckNumbers"][w[2]], 1);
    // Cards are recorded by deck position in the order they were turned, which here is the order
    // of the winning copies.
    EXPECT_EQ(m["turned"], nlohmann::json(w));
    EXPECT_EQ(m["winners"], nlohmann::json(w));
    EXPECT_EQ(m["nroftries"], 3);
    EXPECT_EQ(m["numMatchedCards"], 3);
    EXPECT_EQ(m["winScore"], table.card(w[0]).cardValue);
    EXPECT_EQ(m["MemoryScore.coins"], static_cast<float>(table.card(w[0]).cardValue));
    EXPECT_EQ(m["state"], "Revealing");
    // Valid names run from Card0 to Card17. One past the end, a number with a letter behind it and
    // a name without a number must each give no screen point.
    EXPECT_FALSE(table.logic().controlScreenPoint("Card18")) << "no such card";
    EXPECT_FALSE(table.logic().controlScreenPoint("Card1x"));
    EXPECT_FALSE(table.logic().controlScreenPoint("Card"));
}

// Calls the operations directly on the logic and a card. Two cards can't make a triple, so the
// game is still running while they are tried.
TEST_F(MemoryGame, TheOtherCardAndRuleOperationsDoWhatTheirNamesSay) {
    turn({0, 1});
    MemoryCard& a = table.card(0);
    // Lets the first turn finish before the card is turned back.
    runner().seconds(0.6);
    a.Hide();
    EXPECT_FALSE(a.selected);
    EXPECT_TRUE(table.model(0).isPlaying(Memory::kFlipHide));
    table.logic().CardsNotMatching();
    EXPECT_FALSE(table.card(1).selected);
    // A matched pair leaves the table half a second after turning back.
    const GameObject first = a.object(), second = table.card(1).object();
    // Two sets are left, so the first match brings the count to 1 and the second, further down, to
    // 0, which ends the game.
    table.logic().SetSetsOfCards(2);
    table.logic().CardsMatching();
    EXPECT_EQ(table.logic().setsofcards, 1);
    EXPECT_FALSE(table.logic().ended());
    // Checks at 0.45 and 0.55 s bracket the removal at half a second, one frame to either side.
    runner().seconds(0.45);
    EXPECT_TRUE(first.alive());
    runner().seconds(0.1);
    EXPECT_FALSE(first.alive());
    EXPECT_FALSE(second.alive());
    EXPECT_EQ(table.dealer().card(0), nullptr) << "a removed card is gone from the board";
    nlohmann::json out;
    table.logic().inspect(out);  // the record still names the removed cards, safely
    // Each removed card keeps its place in the record but is written as -1, since it no longer has
    // a deck position.
    EXPECT_EQ(out["memory"]["turned"], nlohmann::json({-1, -1}));
    table.logic().CardsMatching();  // the last set: the game ends
    EXPECT_TRUE(table.logic().ended());
    EXPECT_EQ(table.logic().setsofcards, 0);
}

TEST_F(MemoryGame, SoundTogglesByItsButtonAndByM) {
    ASSERT_FALSE(engine().audio().paused());
    GameObject sound = engine().find("Sound");
    ASSERT_TRUE(sound);
    const UiRect* r = sound.get<UiRect>();
    // The button's rect is in units of the reference width. One factor scales both axes, and the
    // click goes to the rect's centre.
    const float k = engine().screenWidth() / kReferenceWidth;
    runner().clickGui(Vec2{(r->rect.x + r->rect.width / 2) * k, (r->rect.y + r->rect.height / 2) * k});
    frames(1);
    EXPECT_TRUE(engine().audio().paused());
    EXPECT_EQ(sound.get<UiText>()->text, "SOUND\nOFF");
    runner().key(Key::M);
    frames(1);
    EXPECT_FALSE(engine().audio().paused());
    EXPECT_EQ(table.logic().nroftries, 0) << "a press on a button turns no card under it";
}

}  // namespace
}  // namespace velmor::testing
