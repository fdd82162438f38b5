// The dice table played as a player plays it: through its buttons, its keys
// and the names a script uses.
#include "bonus/dice/dice_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "bonus/dice/dice_scene.h"
#include "bonus/dice/die_mesh.h"
#include "platform/camera.h"
#include "platform/collider_button.h"
#include "platform/mesh.h"
#include "platform/text.h"
#include "profile/coin_carriers.h"
#include "support/engine_fixture.h"

namespace velmor {
namespace {

class DiceTableTest : public testing::EngineTest {
protected:
    explicit DiceTableTest(uint64_t seed = 7) : EngineTest(1.0f / 30, seed) {}

    void SetUp() override {
        registerDiceScene(engine());
        engine().registerScene("ZuzaziDiz", [](Engine& e) { e.create("Slot Stand-In").add<Camera>(); });
        open();
    }
    // Also used in mid-test to reopen the table. Loading the scene builds a new DiceTable, so the
    // pointer is looked up again and any older copy must not be used.
    void open() {
        ASSERT_TRUE(engine().loadSceneNow(kDiceSceneName));
        frames(1);
        table = engine().findComponent<DiceTable>();
        ASSERT_NE(table, nullptr);
    }
    // Presses a control where the player sees it.
    void press(const char* control) {
        // The position is asked for at each press, and an unknown control fails the test here
        // instead of clicking somewhere at random.
        auto p = table->controlScreenPoint(control);
        ASSERT_TRUE(p) << control;
        runner().click(*p);
    }
    bool untilRolled() {
        // Gives up after three seconds and returns false, so a roll that never ends fails the test
        // rather than hanging it.
        return runner().until([&] { return !table->rolling; }, 3);
    }
    // The face of each die that looks at the camera.
    int shownFace(size_t die) { return faceAlong(table->dice[die].body.localToWorld(), {0, 0, -1}); }
    std::string verdict() { return table->verdictText->text; }

    DiceTable* table = nullptr;
};

TEST_F(DiceTableTest, ACalledRollLandsOnItsDiceAndIsCounted) {
    press("High");
    EXPECT_EQ(table->guess, DiceGuess::High);
    EXPECT_EQ(table->guessButtons[DiceGuess::High]->up, table->guessLitLooks[DiceGuess::High]) << "the call is lit";
    EXPECT_EQ(table->guessButtons[DiceGuess::Low]->up, table->guessLooks[DiceGuess::Low]);
    press("Roll");
    ASSERT_TRUE(table->rolling);
    EXPECT_FALSE(table->rollButton->interactable);
    // Both presses come while the dice are in the air. The call must stay HIGH, and the tally of
    // one roll further down shows that the second Roll was not queued either.
    press("Seven");
    press("Roll");
    EXPECT_EQ(table->guess, DiceGuess::High) << "the call holds while the dice fly";
    ASSERT_TRUE(untilRolled());
    const int a = table->dice[0].value, b = table->dice[1].value;
    // shownFace works from the body's rotation in the world, not from the stored value, so this
    // ties the picture to the number that is scored.
    EXPECT_EQ(shownFace(0), a);
    EXPECT_EQ(shownFace(1), b);
    EXPECT_EQ(table->tally.rolls, 1);
    const bool right = a + b >= 8;
    EXPECT_EQ(table->tally.right, right ? 1 : 0);
    EXPECT_EQ(table->tally.roundPoints, right ? 1 : 0);
    const std::string sum = std::to_string(a) + " + " + std::to_string(b) + " = " + std::to_string(a + b);
    // Only the start of the text is compared, for example "3 + 5 = 8", because more may follow the
    // sum.
    EXPECT_EQ(table->totalText->text.rfind(sum, 0), 0u) << table->totalText->text;
    EXPECT_EQ(verdict().find("called right") != std::string::npos, right) << verdict();
    EXPECT_TRUE(table->rollButton->interactable);
    EXPECT_EQ(table->rollText->text, "1 / 10");

    nlohmann::json state;
    table->inspect(state);
    EXPECT_EQ(state["diceTable"]["guess"], "HIGH");
    EXPECT_EQ(state["diceTable"]["dice"], nlohmann::json::array({a, b}));
    EXPECT_EQ(state["diceTable"]["rolls"], 1);
}

TEST_F(DiceTableTest, TheKeysCallRollAndLeave) {
    // With no call made, a roll key must start nothing and only ask for a call.
    runner().key(Key::Space);
    frames(1);
    EXPECT_FALSE(table->rolling) << "no call yet";
    EXPECT_EQ(verdict(), "Call LOW, SEVEN, HIGH or DOUBLES first");
    // Right comes last, so HIGH is the call in force for the rolls that follow.
    const std::pair<Key, DiceGuess> keys[] = {{Key::Left, DiceGuess::Low},
                                              {Key::Up, DiceGuess::Seven},
                                              {Key::Down, DiceGuess::Doubles},
                                              {Key::Right, DiceGuess::High}};
    for (auto [key, guess] : keys) {
        runner().key(key);
        frames(1);
        EXPECT_EQ(table->guess, guess);
    }
    runner().key(Key::Enter);
    frames(1);
    EXPECT_TRUE(table->rolling);
    ASSERT_TRUE(untilRolled());
    // No new call is made here: the last one carries over to the next roll.
    runner().key(Key::Space);
    frames(1);
    ASSERT_TRUE(untilRolled());
    EXPECT_EQ(table->tally.rolls, 2);
    runner().key(Key::Escape);
    frames(1);
    EXPECT_EQ(engine().activeScene(), "ZuzaziDiz");
}

TEST_F(DiceTableTest, ARoundOfTenShowsItsBannerAndKeepsTheBestRound) {
    // Stored before the table is opened again, because the test expects the new table to pick the
    // value up from the store.
    engine().prefs().setInt(DiceTable::kBestRoundKey, 2);
    open();
    EXPECT_EQ(table->tally.bestRound, 2) << "read back from the store";
    EXPECT_TRUE(table->invoke("GuessDoubles"));
    // Each roll has to come to rest before the next is asked for, as the table takes no roll while
    // one is running.
    for (int i = 0; i < DiceTally::kRollsPerRound; ++i) {
        EXPECT_TRUE(table->invoke("Roll"));
        ASSERT_TRUE(untilRolled());
    }
    EXPECT_EQ(table->tally.roundRoll, 10);
    EXPECT_TRUE(table->roundBanner.activeSelf());
    EXPECT_NE(table->roundBannerText->text.find(std::to_string(table->tally.roundPoints) + " POINTS"),
              std::string::npos);
    // One right DOUBLES is worth 3 and already beats the stored 2. A round without any leaves the
    // 2 in place, so the check holds for whatever the seed rolls.
    EXPECT_EQ(engine().prefs().getInt(DiceTable::kBestRoundKey), std::max(2, table->tally.roundPoints));
    runner().seconds(3);
    EXPECT_FALSE(table->roundBanner.activeSelf()) << "the banner goes by itself";
    EXPECT_TRUE(table->invoke("Roll"));
    ASSERT_TRUE(untilRolled());
    EXPECT_EQ(table->tally.round, 2);
    EXPECT_EQ(table->rollText->text, "1 / 10");
}

TEST_F(DiceTableTest, ThePlayHandsNoCoinsBack) {
    MemoryScore::coins = 0;  // what the slot's hand-off leaves in the carrier
    table->Guess(DiceGuess::Low);
    for (int i = 0; i < 4; ++i) {
        table->Roll();
        ASSERT_TRUE(untilRolled());
    }
    press("Back");
    frames(1);
    EXPECT_EQ(engine().activeScene(), "ZuzaziDiz");
    EXPECT_EQ(MemoryScore::coins, 0);
}

TEST_F(DiceTableTest, EachDieIsTintedFromTheTableSet) {
    for (const DieView& die : table->dice) {
        const Color tint = die.body.get<MeshRenderer>()->materials.at(0).color;
        // The smallest of the three channels is tested, so one strong colour cannot hide a dark
        // one.
        EXPECT_GT(std::min({tint.r, tint.g, tint.b}), 0.85f) << "pale enough for dark pips to read";
        EXPECT_EQ(tint.a, 1);
    }
}

}  // namespace
}  // namespace velmor
