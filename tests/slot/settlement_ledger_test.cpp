// The game and its simulator keep one ledger: the same seeded spins played
// through the headless game and through velmor-sim's path settle to the same
// coins, pot, free spins, bonus rotation and big wins, spin by spin.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/camera.h"
#include "platform/collider.h"
#include "slot/machine/game_math.h"
#include "slot_fixture.h"

namespace velmor::testing {
namespace {

constexpr uint64_t kSeed = 20240611;
constexpr int kPaidSpins = 20000;
constexpr float kStartCoins = 1e6f;

// One spin's line in the ledger, taken once the spin and its offer are settled.
struct Entry {
    std::array<int32_t, kFaceSize> face{};
    bool freeSpin = false;
    float win = 0;
    bool bigWin = false;
    float coins = 0;  // the balance, with every credit made before the next spin
    float pot = 0;
    int32_t scattersLeft = 0;
    bool scatterSpinning = false;
    int32_t bonusGame = 0;
    int32_t counterBonus = 0;
    float totalPayout = 0;
    bool winDoubleBet = false;
};

void expectSame(const Entry& game, const Entry& sim, size_t i) {
    ASSERT_EQ(game.face, sim.face) << "spin " << i;
    EXPECT_EQ(game.freeSpin, sim.freeSpin) << "spin " << i;
    EXPECT_EQ(game.win, sim.win) << "spin " << i;
    EXPECT_EQ(game.bigWin, sim.bigWin) << "spin " << i;
    EXPECT_EQ(game.coins, sim.coins) << "spin " << i;
    EXPECT_EQ(game.pot, sim.pot) << "spin " << i;
    EXPECT_EQ(game.scattersLeft, sim.scattersLeft) << "spin " << i;
    EXPECT_EQ(game.scatterSpinning, sim.scatterSpinning) << "spin " << i;
    EXPECT_EQ(game.bonusGame, sim.bonusGame) << "spin " << i;
    EXPECT_EQ(game.counterBonus, sim.counterBonus) << "spin " << i;
    EXPECT_EQ(game.totalPayout, sim.totalPayout) << "spin " << i;
    EXPECT_EQ(game.winDoubleBet, sim.winDoubleBet) << "spin " << i;
}

// The slot scene played by a player who spins whenever the machine is free,
// takes every bonus-spin offer at once and opens the chests left to right.
// This build has no bonus-game scenes, so the rotation's other games are
// dropped as they come, paying nothing, as the simulator counts them.
class SettlementLedger : public SlotTest {
protected:
    SettlementLedger() : SlotTest(kSeed) {}

    void SetUp() override {
        SlotTest::SetUp();
        // The machine's rules alone: no level-up reward, no double-payout offer.
        user->experienceToLevel = 1e30f;
        user->doubleWinEnabled = false;
        user->coins = user->fluxCoins = kStartCoins;
        ASSERT_FALSE(user->doubleWinPayout || user->tripleWinPayout || user->isMoreBonus || user->isMoreScatter);
        // Seconds-long frames: a spin's reels land within two, free spins wait for one or two.
        runner().setStep(1.0f);
    }

    bool idle() const {
        return !slots->spinning && !user->inBonusGame && user->scattersLeft == 0 && slots->tempBonusState == 0 &&
               !shown(slots->BonusSpinPanel);
    }
    static bool shown(GameObject o) { return o && o.activeSelf(); }

    Entry entryNow(bool freeSpin) const {
        Entry e;
        std::copy(slots->faceIcons.begin(), slots->faceIcons.end(), e.face.begin());
        e.freeSpin = freeSpin;
        for (const LineInfo& l : slots->linesInfo.lineInfo)
            if (l.winningValue > 0) e.win += l.winningValue;
        e.bigWin = slots->displayWinningEffects;
        e.coins = user->coins;
        e.pot = user->totalFreeCoins;
        e.scattersLeft = user->scattersLeft;
        e.scatterSpinning = user->scatterSpinning;
        e.bonusGame = user->bonusGame;
        e.counterBonus = user->counterBonus;
        e.totalPayout = slots->totalPayout;
        e.winDoubleBet = user->winDoubleBet;
        return e;
    }

    // What the player does between frames: take the offer, open a chest.
    void play() {
        if (shown(slots->BonusSpinPanel) && !user->inBonusGame && !slots->spinning) {
            slots->BonusSpinWin();
            ++offersTaken;
            // The offer belongs to the spin that brought it.
            ledger.back().counterBonus = user->counterBonus;
            ledger.back().bonusGame = user->bonusGame;
        }
        if (user->inBonusGame && !user->inExternalBonusGame && slots->picks > 0) openNextChest();
    }

    void openNextChest() {
        const Camera* cam = slots->bonusInfo.bonusCamera.get<Camera>();
        ASSERT_NE(cam, nullptr);
        for (const BonusItemInfo& item : slots->bonusInfo.bonusItemInfo) {
            auto* box = item.object.get<BoxCollider>();
            if (!box || !box->enabled()) continue;  // opened, or the screen is not up yet
            const Vec3 p = cam->worldToScreenPoint(item.object.position());
            slots->ClickBonus({p.x, p.y});
            ++chestsOpened;
            return;
        }
    }

    // One frame; a spin that ended in it goes into the ledger.
    void frame() {
        const bool wasSpinning = slots->spinning;
        const bool freeSpin = user->scatterSpinning;
        runner().frame();
        if (wasSpinning && !slots->spinning) ledger.push_back(entryNow(freeSpin));
        play();
    }

    void playGame() {
        for (int paid = 0; paid < kPaidSpins; ++paid) {
            for (int guard = 0; !idle(); ++guard) {
                ASSERT_LT(guard, 1000) << "the machine never came back after paid spin " << paid;
                frame();
            }
            slots->Spin(slots->GetTotalBet());
            ASSERT_TRUE(slots->spinning) << "paid spin " << paid << " was refused";
            frame();
        }
        for (int guard = 0; !idle(); ++guard) {
            ASSERT_LT(guard, 1000);
            frame();
        }
    }

    std::vector<Entry> ledger;
    int offersTaken = 0;
    int chestsOpened = 0;
};

// The simulator's path: the exact stream with the game's own evaluation,
// its spins settled by the shared rules, its pick bonuses opened as the
// player above opens them.
std::vector<Entry> simulatorLedger(const MachineInfo& machine, int firstBonusGame, float totalBet, GameStats& stats,
                                   float& finalCoins) {
    GameOptions options;
    options.exactStream = true;
    options.gamePayout = true;
    options.firstBonusGame = firstBonusGame;
    const GameMath math(machine, options);
    std::vector<Entry> ledger;
    std::vector<std::array<int32_t, kFaceSize>> faces;
    const FaceObserver watchFaces = [&](std::span<const int32_t> face, int) {
        std::array<int32_t, kFaceSize> f{};
        std::copy(face.begin(), face.end(), f.begin());
        faces.push_back(f);
    };
    float coins = kStartCoins;
    const SpinObserver watchSpins = [&](const SpinRecord& s) {
        if (!s.freeSpin) coins -= totalBet;
        if (s.outcome.lineCredit > 0) coins += s.outcome.lineCredit;
        if (s.outcome.noFreeSpinsLeft) coins += s.outcome.potCredit;
        Entry e;
        e.face = faces.back();
        e.freeSpin = s.freeSpin;
        e.win = s.outcome.win;
        e.bigWin = s.outcome.bigWin;
        e.coins = coins;
        e.pot = s.round.totalFreeCoins;
        e.scattersLeft = s.round.scattersLeft;
        e.scatterSpinning = s.round.scatterSpinning;
        e.bonusGame = s.round.bonusGame;
        e.counterBonus = s.round.counterBonus;
        e.totalPayout = s.round.totalPayout;
        e.winDoubleBet = s.round.winDoubleBet;
        ledger.push_back(e);
        // The chests opened left to right are paid after the spin, before the next.
        float pick = 0;
        for (int i = 0; i < s.picks && i < static_cast<int>(s.chests.size()); ++i)
            pick += s.chests[static_cast<size_t>(i)] * math.lineBet();
        coins += pick;
    };
    Random random(kSeed);
    math.play(kPaidSpins, random, stats, nullptr, &watchFaces, &watchSpins);
    finalCoins = coins;
    return ledger;
}

TEST_F(SettlementLedger, GameAndSimulatorSettleEverySpinAlike) {
    const int firstBonusGame = user->bonusGame;
    const float totalBet = slots->GetTotalBet();
    playGame();

    const MachineLoad machine = loadMachine(defaultMachinePath());
    ASSERT_TRUE(machine.ok()) << machine.report();
    GameStats stats;
    float simCoins = 0;
    const std::vector<Entry> sim = simulatorLedger(*machine.machine, firstBonusGame, totalBet, stats, simCoins);
    ASSERT_EQ(ledger.size(), sim.size());
    for (size_t i = 0; i < ledger.size(); ++i) {
        expectSame(ledger[i], sim[i], i);
        if (HasFailure()) return;
    }
    EXPECT_EQ(user->coins, simCoins) << "after the last pick bonus";

    // The run reached every rule it checks.

    EXPECT_GT(stats.freeSpinTriggers, 50u);
    EXPECT_GT(stats.freeSpinRetriggers, 0u);
    EXPECT_GT(stats.bonusTriggers, 10u);
    EXPECT_GT(stats.offers, 100u);
    EXPECT_EQ(static_cast<uint64_t>(offersTaken), stats.offers);
    EXPECT_GT(stats.pickBonuses, 20u);
    EXPECT_GT(stats.bigWins, 100u);
    EXPECT_GT(chestsOpened, 60);
}

}  // namespace
}  // namespace velmor::testing
