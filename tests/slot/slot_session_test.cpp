// Long seeded sessions through the real frame loop: presses at the Spin
// button's screen point, panels answered as a player would answer them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "backend/headless/headless_runner.h"
#include "platform/engine.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"
#include "slot/slot_scene.h"
#include "slot/velmor_slots.h"

namespace velmor {
namespace {

// Plays the default machine on its own engine.
class Session {
public:
    explicit Session(uint64_t seed) {
        EngineConfig config;
        config.seed = seed;
        config.rethrowErrors = true;
        engine_ = std::make_unique<Engine>(config);
        runner_ = std::make_unique<HeadlessRunner>(*engine_, 0.1f);
        registerSlotScene(*engine_);
        engine_->loadSceneNow(kSlotSceneName);
        runner_->frames(2);
        slots = engine_->findComponent<VelmorSlots>();
        user = findProfile(*engine_);
    }

    // Starts the next spin: a press when no free spins are left, else the
    // machine's own next free spin. Answers the panels that stop the machine.
    bool startSpin() {
        for (int attempt = 0; attempt < 4; ++attempt) {
            answerPanels();
            if (user->scattersLeft == 0) runner_->click(*slots->controlScreenPoint("Spin"));
            if (runner_->until([&] { return slots->spinning || slots->machineBlocked(); }, 5) && slots->spinning)
                return true;
        }
        return false;
    }

    bool untilStopped() {
        return runner_->until([&] { return !slots->spinning; }, 10);
    }

    bool untilSettled() {
        return runner_->until(
            [&] {
                for (const ReelInfo& r : slots->reelInfo)
                    if (std::fabs(r.reel.position().y - r.targetPosition) > 1e-3f) return false;
                return true;
            },
            5);
    }

    // The symbol each row of each reel shows, read from the cell drawn there.
    std::vector<int32_t> visibleFace() const {
        std::vector<int32_t> face(kFaceSize, -1);
        for (int r = 0; r < kReelCount; ++r)
            for (const SlotInfo& cell : slots->reelInfo[r].slotOrder) {
                const float y = cell.sprite.position().y;
                for (int row = 0; row < kRowCount; ++row) {
                    if (std::fabs(y - (slots->reelOffsetY + (1 - row) * 0.85f)) > 0.05f) continue;
                    SpriteId shown = cell.sprite.get<SpriteRenderer>()->sprite;
                    for (size_t id = 0; id < slots->iconInfo.size(); ++id)
                        if (slots->iconInfo[id].sprite == shown) face[r * kRowCount + row] = static_cast<int32_t>(id);
                }
            }
        return face;
    }

    float spinWin() const {
        float win = 0;
        for (const LineInfo& l : slots->linesInfo.lineInfo)
            if (l.winningValue > 0) win += l.winningValue;
        return win;
    }

    std::string dump() const {
        nlohmann::json j;
        slots->inspect(j);
        nlohmann::json profile;
        user->inspect(profile);
        j["profile"] = profile;
        return j.dump();
    }

    VelmorSlots* slots = nullptr;
    UserData* user = nullptr;
    int offersDeclined = 0, bonusOffersTaken = 0;

private:
    void answerPanels() {
        const char* answer = slots->DoubleWinPanel.activeSelf()   ? "NOT NOW"
                             : slots->BonusSpinPanel.activeSelf() ? "PLAY BONUS"
                                                                  : nullptr;
        if (!answer) return;
        for (const UiItem& item : layoutUi(engine_->world(), engine_->screenWidth(), engine_->screenHeight()))
            if (item.object.name() == answer) {
                runner_->clickGui(item.screenRect.center());
                (std::string(answer) == "NOT NOW" ? offersDeclined : bonusOffersTaken) += 1;
                return;
            }
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<HeadlessRunner> runner_;
};

TEST(SlotSession, TheReelsShowWhatWasPaid) {
    Session s(20260101);
    s.user->coins = s.user->fluxCoins = 200000;
    float expected = s.user->coins;
    float pot = 0;
    int freeSpins = 0, wins = 0;
    for (int spin = 0; spin < 1000; ++spin) {
        ASSERT_TRUE(s.startSpin()) << "spin " << spin;
        const bool free = s.user->scatterSpinning;
        if (!free) expected -= s.slots->GetTotalBet();
        freeSpins += free;
        ASSERT_FLOAT_EQ(s.user->coins, expected) << "spin " << spin << ": the stake";
        const std::vector<int32_t> evaluated = s.slots->faceIcons;
        const float win = s.spinWin();
        wins += win > 0;

        ASSERT_TRUE(s.untilStopped()) << "spin " << spin;
        ASSERT_TRUE(s.untilSettled()) << "spin " << spin;
        ASSERT_EQ(s.visibleFace(), evaluated) << "spin " << spin;
        if (free)
            pot += win;
        else
            expected += win;
        if (free && !s.user->scatterSpinning) {  // the last free spin pays the pot
            expected += pot;
            pot = 0;
        }
        ASSERT_FLOAT_EQ(s.user->coins, expected) << "spin " << spin << " won " << win;
        ASSERT_GE(s.user->coins, 0);
    }
    // The session went through the features it claims to check.
    EXPECT_GT(freeSpins, 0);
    EXPECT_GT(wins, 100);
    EXPECT_GT(s.offersDeclined + s.bonusOffersTaken, 0);
}

TEST(SlotSession, ASeedReplaysTheSameSession) {
    auto play = [](uint64_t seed) {
        Session s(seed);
        for (int spin = 0; spin < 200; ++spin) {
            if (!s.startSpin() || !s.untilStopped()) return std::string("stuck at spin ") + std::to_string(spin);
        }
        return s.dump();
    };
    const std::string first = play(77);
    EXPECT_EQ(first.rfind("stuck", 0), std::string::npos) << first;
    EXPECT_EQ(play(77), first);
    EXPECT_NE(play(78), first);
}

}  // namespace
}  // namespace velmor
