// Quitting, a crash or a pause at any moment loses nothing the game decided,
// and a paused game stands still. A crash here is a run that ends with no
// quit step at all: the store keeps exactly what was written before it.
#include <gtest/gtest.h>

#include <numeric>

#include "backend/store/sqlite_preferences.h"
#include "game_run.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "slot/controller/bonus_object_value.h"
#include "support/raw_db.h"
#include "support/temp_dir.h"

namespace velmor::testing {
namespace {

void pressSpin(GameRun& run) {
    ASSERT_TRUE(pressOperation(*run.slots, *run.runner, "Spin"));
}

// The first seed from `first` whose first spin wins on its lines alone:
// no scatters, no bonus symbols.
uint64_t seedOfAPlainWin(uint64_t first) {
    for (uint64_t seed = first; seed < first + 200; ++seed) {
        MemoryPreferences store;
        FixedSystem system;
        GameRun run(store, system, seed);
        pressSpin(run);
        const PayoutSummary& p = run.slots->lastPayout();
        run.crashed = true;
        if (p.total > 0 && p.tempScatter == 0 && p.tempBonusState == 0) return seed;
    }
    ADD_FAILURE() << "no plain win among 200 seeds";
    return first;
}

// Both tests take the same one: found once.
uint64_t plainWinSeed() {
    static const uint64_t seed = seedOfAPlainWin(1);
    return seed;
}

// ---- a spin's stake and its win ----------------------------------------------------------

TEST(NothingLost, TheStakeAndTheWinAreInTheFileAsTheSpinStartsAndACrashInMotionFindsThemPaid) {
    const uint64_t seed = plainWinSeed();
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    FixedSystem system;
    float start = 0, stake = 0, win = 0;
    {
        SqlitePreferences store(path);
        GameRun run(store, system, seed);
        start = run.user->coins;
        stake = run.slots->GetTotalBet();
        pressSpin(run);
        ASSERT_TRUE(reelsMoving(*run.slots));
        win = run.slots->lastPayout().total;
        ASSERT_GT(win, 0);
        EXPECT_FLOAT_EQ(run.user->fluxCoins, start - stake) << "the player sees the stake go";
        // What another program reading the file finds while the reels move.
        RawDb file(path);
        EXPECT_EQ(std::stof(file.text("SELECT value FROM prefs WHERE key = 'Coins'")), start - stake + win);
        EXPECT_EQ(std::stof(file.text("SELECT value FROM prefs WHERE key = 'Experience'")), stake);
        run.crashed = true;  // killed before the reels stop
    }
    SqlitePreferences store(path);
    GameRun again(store, system, seed + 1);
    EXPECT_FLOAT_EQ(again.user->coins, start - stake + win) << "neither refunded nor unpaid";
    EXPECT_FLOAT_EQ(again.user->experience, stake);
    EXPECT_FLOAT_EQ(again.user->pendingCredit, 0);
}

TEST(NothingLost, AQuitWhileTheReelsMoveStoresTheDecidedWinOnce) {
    const uint64_t seed = plainWinSeed();
    MemoryPreferences store;
    FixedSystem system;
    float start = 0, stake = 0, win = 0;
    {
        GameRun run(store, system, seed);
        start = run.user->coins;
        stake = run.slots->GetTotalBet();
        pressSpin(run);
        ASSERT_TRUE(reelsMoving(*run.slots));
        win = run.slots->lastPayout().total;
    }  // the window closes: every quit step runs
    EXPECT_FLOAT_EQ(store.getFloat("Coins"), start - stake + win);
    GameRun again(store, system, seed);
    EXPECT_FLOAT_EQ(again.user->coins, start - stake + win);
}

// ---- free spins ------------------------------------------------------------------------------

TEST(NothingLost, FreeSpinsLeftAndTheirPotPlayOnAfterACrashAtTheirLinesAndBet) {
    MemoryPreferences store;
    FixedSystem system;
    int left = 0;
    float pot = 0, balance = 0;
    {
        GameRun run(store, system, 3);
        VelmorSlots& s = *run.slots;
        UserData& u = *run.user;
        u.coins = u.fluxCoins = 5000;
        for (int i = 0; i < 10; ++i) s.DecreaseLines();  // 30 lines
        s.IncreaseBet();                                 // 2 a line
        pressSpin(run);
        ASSERT_TRUE(s.spinning);
        // Four scatters land: eight free spins.
        for (LineInfo& l : s.linesInfo.lineInfo) l.winningValue = 0, l.winner = false;
        s.tempScatter = 8;
        s.tempBonusState = 0;
        ASSERT_TRUE(run.runner->until([&] { return u.scattersLeft == 8 && !s.spinning; }, 10));
        // Two free spins have started; the crash comes during the second one's reels.
        ASSERT_TRUE(run.runner->until([&] { return u.scattersLeft == 6 && reelsMoving(s); }, 20));
        left = u.scattersLeft + s.tempScatter;
        pot = u.totalFreeCoins + s.lastPayout().total;
        balance = u.coins;
        run.crashed = true;
    }
    GameRun again(store, system, 4);
    VelmorSlots& s = *again.slots;
    UserData& u = *again.user;
    EXPECT_EQ(u.scattersLeft, left);
    EXPECT_TRUE(u.scatterSpinning);
    EXPECT_FLOAT_EQ(u.totalFreeCoins, pot) << "the pot, with the win of the spin cut short";
    EXPECT_FLOAT_EQ(u.coins, balance);
    EXPECT_EQ(s.lineCount, 30);
    EXPECT_FLOAT_EQ(s.lineBet(), 2);
    EXPECT_EQ(s.background.get<SpriteRenderer>()->sprite, s.freeSpinBackgroundImage);
    ASSERT_TRUE(again.runner->until([&] { return s.spinning; }, 4)) << "they play on by themselves";
    EXPECT_EQ(u.scattersLeft, left - 1);
    EXPECT_FLOAT_EQ(u.coins, balance) << "a free spin costs nothing";
    // Played to their end, the pot is paid once.
    ASSERT_TRUE(again.runner->until([&] { return !u.scatterSpinning && !s.spinning; }, 120));
    EXPECT_FLOAT_EQ(u.totalFreeCoins, 0);
    EXPECT_GE(u.coins, balance + pot);
}

// ---- the pick bonus ----------------------------------------------------------------------------

class PickBonusCut : public ::testing::Test {
protected:
    // Starts the pick bonus with three picks and opens `opened` chests, left to right.
    void play(GameRun& run, int opened) {
        VelmorSlots& s = *run.slots;
        run.user->bonusGame = 5;
        s.tempBonusState = 3;
        s.CallBonus();
        ASSERT_TRUE(run.runner->until([&] { return !s.slotCamera.get<Camera>()->enabled(); }, 5));
        const Camera* cam = s.bonusInfo.bonusCamera.get<Camera>();
        for (int i = 0; i < opened; ++i) {
            GameObject item = s.bonusInfo.bonusItemInfo[static_cast<size_t>(i)].object;
            const Vec3 p = cam->worldToScreenPoint(item.position());
            run.runner->click({p.x, p.y});
        }
        ASSERT_EQ(s.picks, 3 - opened);
    }
    // The chests opened, and the mean of those still closed.
    static std::pair<float, float> board(const VelmorSlots& s, int opened) {
        float sum = 0, closed = 0;
        int n = 0;
        for (size_t i = 0; i < s.bonusInfo.bonusItemInfo.size(); ++i) {
            const float v = s.bonusInfo.bonusItemInfo[i].object.get<BonusObjectValue>()->Value;
            if (static_cast<int>(i) < opened)
                sum += v;
            else
                closed += v, ++n;
        }
        return {sum, closed / static_cast<float>(n)};
    }

    MemoryPreferences store;
    FixedSystem system;
};

TEST_F(PickBonusCut, TheChestsOpenedArePaidAndThePicksLeftAtTheirExpectationAtTheNextStart) {
    for (int opened : {0, 1, 2, 3}) {
        SCOPED_TRACE(std::to_string(opened) + " chests opened");
        MemoryPreferences fresh;
        float balance = 0, owed = 0;
        {
            GameRun run(fresh, system, 11);
            play(run, opened);
            const auto [sum, mean] = board(*run.slots, opened);
            balance = run.user->coins;
            owed = sum + static_cast<float>(3 - opened) * mean;
            EXPECT_FLOAT_EQ(fresh.getFloat("PickBonusOwed"), owed);
            run.crashed = true;
        }
        GameRun again(fresh, system, 12);
        EXPECT_NEAR(again.user->coins, balance + owed, 1e-3);
        EXPECT_FALSE(again.user->inBonusGame);
        EXPECT_EQ(fresh.getFloat("PickBonusOwed"), 0) << "paid once";
        EXPECT_EQ(fresh.getInt("PendingBonusGame"), 0);
    }
}

TEST_F(PickBonusCut, APickBonusDecidedButNotYetDealtIsWorthItsPicksAtTheMeanOfEveryAmount) {
    float balance = 0, owed = 0;
    {
        GameRun run(store, system, 11);
        VelmorSlots& s = *run.slots;
        run.user->bonusGame = 5;
        s.tempBonusState = 3;
        s.CallBonus();
        run.runner->frames(3);  // the intro: no chest is dealt yet
        ASSERT_TRUE(s.slotCamera.get<Camera>()->enabled());
        const std::vector<float>& amounts = s.bonusInfo.winningAmounts;
        owed = 3 * std::accumulate(amounts.begin(), amounts.end(), 0.0f) / static_cast<float>(amounts.size()) *
               s.lineBet();
        balance = run.user->coins;
        run.crashed = true;
    }
    GameRun again(store, system, 12);
    EXPECT_NEAR(again.user->coins, balance + owed, 1e-3);
}

TEST_F(PickBonusCut, APickBonusPlayedToItsEndIsPaidOnceAndNothingIsOwed) {
    float paid = 0, balance = 0;
    {
        GameRun run(store, system, 11);
        balance = run.user->coins;
        play(run, 3);
        paid = board(*run.slots, 3).first;
        ASSERT_TRUE(run.runner->until([&] { return !run.user->inBonusGame; }, 5));
        EXPECT_FLOAT_EQ(run.user->coins, balance + paid);
        run.crashed = true;
    }
    GameRun again(store, system, 12);
    EXPECT_FLOAT_EQ(again.user->coins, balance + paid);
}

// ---- a bonus game in a scene of its own ----------------------------------------------------------------

// The slot scene with a stand-in for the horse race, on a store that outlives it.
struct RunWithRace {
    RunWithRace(Preferences& store, FixedSystem& system) {
        EngineConfig config;
        config.rethrowErrors = true;
        engine = std::make_unique<Engine>(config);
        engine->setPreferences(&store);
        engine->setSystem(&system);
        engine->registerScene("HorseRaceGame", [](Engine& e) { e.create("StandIn").add<Camera>(); });
        runner = std::make_unique<HeadlessRunner>(*engine, 0.1f);
        EXPECT_TRUE(registerSlotScene(*engine));
        EXPECT_TRUE(engine->loadSceneNow(kSlotSceneName));
        runner->frames(2);
        slots = engine->findComponent<VelmorSlots>();
        user = findProfile(*engine);
    }
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessRunner> runner;
    VelmorSlots* slots = nullptr;
    UserData* user = nullptr;
};

TEST(NothingLost, ABonusGameChosenButNotReachedIsPlayedAtTheNextStartAndOnlyOnce) {
    MemoryPreferences store;
    FixedSystem system;
    {
        RunWithRace run(store, system);
        run.user->bonusGame = 4;  // next: the horse race
        run.slots->tempBonusState = 3;
        run.slots->CallBonus();
        run.runner->seconds(2);  // its intro; the crash comes before the race
        ASSERT_EQ(run.engine->activeScene(), kSlotSceneName);
        EXPECT_EQ(store.getInt("PendingBonusGame"), 5);
    }  // no quit step: a crash
    {
        RunWithRace again(store, system);
        EXPECT_EQ(again.user->bonusGame, 5) << "the rotation does not move twice";
        ASSERT_TRUE(again.runner->until([&] { return again.engine->activeScene() == "HorseRaceGame"; }, 6));
        EXPECT_EQ(store.getInt("PendingBonusGame"), 0) << "the race has it from here";
    }
    RunWithRace third(store, system);
    third.runner->seconds(6);
    EXPECT_EQ(third.engine->activeScene(), kSlotSceneName) << "played once";
}

// ---- the free bonus and a level gained --------------------------------------------------------------

TEST(NothingLost, ACollectedFreeBonusIsNotReadyAgainAfterACrashAndItsGameIsPaid) {
    MemoryPreferences store;
    FixedSystem system;
    float balance = 0, owed = 0;
    {
        GameRun run(store, system, 5);
        UserData& u = *run.user;
        system.advance(4 * 3600.0);  // the free bonus is ready
        run.runner->seconds(6);
        ASSERT_TRUE(u.freeBonusActive);
        run.engine->pause(true);  // the store holds it ready
        run.engine->pause(false);
        u.bonusGame = 5;  // next: the pick bonus
        auto p = run.slots->controlScreenPoint("CollectBonus");
        ASSERT_TRUE(p);
        run.runner->click(*p);
        ASSERT_TRUE(u.inBonusGame);
        balance = u.coins;
        owed = store.getFloat("PickBonusOwed");
        ASSERT_GT(owed, 0);
        run.crashed = true;  // during its intro
    }
    GameRun again(store, system, 6);
    again.runner->seconds(6);
    EXPECT_FALSE(again.user->freeBonusActive) << "collected is collected";
    EXPECT_EQ(again.user->lastFreeBonusDate, system.now()) << "the three hours run from the collection";
    EXPECT_FLOAT_EQ(again.user->coins, balance + owed) << "its game is paid";
}

TEST(NothingLost, ALevelGainedInASpinCutShortIsCelebratedAndRewardedAtTheNextStart) {
    MemoryPreferences store;
    FixedSystem system;
    int level = 0;
    {
        GameRun run(store, system, 7);
        run.user->AddExperience(990);
        pressSpin(run);  // 40 experience: level 2
        ASSERT_TRUE(run.user->isNextLevel);
        level = run.user->level;
        run.crashed = true;
    }
    GameRun again(store, system, 8);
    UserData& u = *again.user;
    EXPECT_EQ(u.level, level);
    ASSERT_TRUE(u.isNextLevel) << "the reward is still to be paid";
    pressSpin(again);
    ASSERT_TRUE(again.runner->until([&] { return again.slots->nextLevel.activeSelf(); }, 10));
    const float before = u.coins;
    again.runner->seconds(0.2);
    EXPECT_FLOAT_EQ(u.coins, before) << "paid once, as the banner comes up";
    EXPECT_EQ(store.getInt(UserData::kLevelUpPendingKey), 0);
}

// ---- pause ---------------------------------------------------------------------------------------------

// While the application is away (minimised, in the background) the window
// loop still runs its frames; nothing of the game may move in them.
class Paused : public SlotTest {
protected:
    void SetUp() override {
        engine().setSystem(&system);
        startSlot();
    }
    FixedSystem system;
};

TEST_F(Paused, NothingMovesWhileAwayAndTheResumeGoesOnFromThere) {
    user->coins = user->fluxCoins = 5000;
    user->SetDoubleWinPayout();
    slots->SetMoreBonus();
    slots->SetMoreScatter();
    user->moreScatterTimer = 1.5f;  // would end while away
    slots->StartAutoplay();
    runner().seconds(1);
    ASSERT_TRUE(slots->spinning);
    const float doubleLeft = user->doubleWinPayoutTimer, bonusLeft = user->moreBonusTimer;
    const float scatterLeft = user->moreScatterTimer, coins = user->coins;
    const int spinsLeft = slots->autoplaySpinsLeft();
    const double time = engine().time();
    std::vector<float> reels;
    for (const ReelInfo& r : slots->reelInfo) reels.push_back(r.reel.position().y);

    engine().pause(true);
    runner().seconds(60);              // the loop goes round while minimised
    system.advance(3 * 3600.0 + 1.0);  // and hours pass on the calendar
    EXPECT_EQ(engine().time(), time) << "the game's clock stands still";
    for (size_t i = 0; i < reels.size(); ++i) EXPECT_EQ(slots->reelInfo[i].reel.position().y, reels[i]) << i;
    EXPECT_EQ(slots->autoplaySpinsLeft(), spinsLeft) << "no spin while away";
    EXPECT_FLOAT_EQ(user->coins, coins);
    EXPECT_FALSE(user->freeBonusActive) << "no clock runs while away";

    engine().pause(false);
    // The resume reads back what the pause saved: the same, never an older save.
    EXPECT_FLOAT_EQ(user->doubleWinPayoutTimer, doubleLeft);
    EXPECT_FLOAT_EQ(user->moreBonusTimer, bonusLeft);
    EXPECT_FLOAT_EQ(user->moreScatterTimer, scatterLeft);
    EXPECT_TRUE(user->doubleWinPayout && user->isMoreBonus && user->isMoreScatter);
    runner().seconds(2);
    EXPECT_FALSE(user->isMoreScatter) << "it ends in play, after its own second and a half";
    EXPECT_FLOAT_EQ(user->doubleWinPayoutTimer, doubleLeft - 2);
    // The free bonus follows the calendar: the hours away count.
    runner().seconds(5);
    EXPECT_TRUE(user->freeBonusActive);
    EXPECT_LT(slots->autoplaySpinsLeft(), spinsLeft) << "autoplay goes on";
}

// A resume reads back only its own pause's save: a second resume (some
// systems send one as the window comes back) cannot wind the profile back to it.
TEST_F(Paused, ASecondResumeNeitherRevivesAnEndedBoostNorReArmsACollectedBonus) {
    user->SetDoubleWinPayout();
    user->doubleWinPayoutTimer = 0.5f;
    user->freeBonusActive = true;
    engine().pause(true);  // saved: the boost on, the bonus ready
    engine().pause(false);
    runner().seconds(1);
    ASSERT_FALSE(user->doubleWinPayout) << "its half second is over";
    user->bonusGame = 5;
    slots->CollectBonus();
    ASSERT_FALSE(user->freeBonusActive);
    engine().pause(false);
    EXPECT_FALSE(user->doubleWinPayout) << "not revived";
    EXPECT_FALSE(user->freeBonusActive) << "not ready again";
    EXPECT_TRUE(user->inBonusGame) << "its game goes on";
}

}  // namespace
}  // namespace velmor::testing
