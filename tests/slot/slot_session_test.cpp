// Long seeded sessions through the real frame loop: presses at the Spin
// button's screen point, panels answered, ads closed and chests picked as a
// player would, every credit traced to what the player was shown.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "backend/headless/headless_runner.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/scriptable.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"
#include "slot/controller/bonus_object_value.h"
#include "slot/controller/velmor_slots.h"
#include "slot/scene/slot_scene.h"
#include "slot_fixture.h"

namespace velmor {
namespace {

using testing::showsSymbol;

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

    bool reelsMoving() const { return testing::reelsMoving(*slots); }

    // Starts the next spin: a press when no free spins are left, else the
    // machine's own next free spin. Answers what stops the machine first.
    bool startSpin() {
        for (int attempt = 0; attempt < 6; ++attempt) {
            answerPanels();
            // A bonus the offer panel started is played first.
            if (user->inBonusGame || slots->spinning) {
                untilIdle();
                continue;
            }
            if (user->scattersLeft == 0 && !slots->machineBlocked()) runner_->click(*slots->controlScreenPoint("Spin"));
            if (runner_->until([&] { return reelsMoving() || slots->machineBlocked(); }, 5) && reelsMoving())
                return true;
        }
        return false;
    }

    bool untilStopped() {
        return runner_->until([&] { return !reelsMoving(); }, 10);
    }

    // Frames until whatever the end of the spin started is over: the
    // level-up celebration, a pick bonus (played here as a player would).
    bool untilIdle() {
        bool levelShown = false;
        return runner_->until(
            [&] {
                const bool banner = slots->nextLevel.activeSelf();
                if (banner && !levelShown) levelRewards += shownLevelReward();
                levelShown = banner;
                if (user->inBonusGame) pickChest();
                return !slots->spinning && !user->inBonusGame && slots->tempBonusState == 0 && !banner;
            },
            60);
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
                        if (showsSymbol(slots->iconInfo[id], shown))
                            face[r * kRowCount + row] = static_cast<int32_t>(id);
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
    int offersDeclined = 0, bonusOffersTaken = 0, bonusesPlayed = 0, adsClosed = 0;
    float levelRewards = 0;  // as the level-up banners said
    float chestsOpened = 0;  // the values of the chests this player opened

private:
    std::optional<Vec2> findControl(std::string_view control) const {
        for (Scriptable* i : engine_->world().findComponents<Scriptable>())
            if (auto p = i->controlScreenPoint(control)) return p;
        return std::nullopt;
    }

    void answerPanels() {
        // An interstitial after a level-up or a bonus: closed at its X.
        if (auto close = findControl("CloseAd")) {
            runner_->click(*close);
            ++adsClosed;
            return;
        }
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

    // The reward on the level-up banner: the number in its last colour run.
    float shownLevelReward() const {
        const std::string& t = slots->nextLevel.findChild("Level Text").get<TextMesh>()->text;
        const size_t end = t.rfind("</color>");
        return std::stof(t.substr(t.rfind('>', end) + 1));
    }

    // Opens the first chest that can be opened, where the player sees it.
    void pickChest() {
        if (slots->picks <= 0) return;
        const Camera* cam = slots->bonusInfo.bonusCamera.get<Camera>();
        for (const BonusItemInfo& item : slots->bonusInfo.bonusItemInfo) {
            auto* collider = item.object.get<BoxCollider>();
            if (!item.object.activeInHierarchy() || !collider->enabled()) continue;
            const float value = item.object.get<BonusObjectValue>()->Value;
            Vec3 p = cam->worldToScreenPoint(item.object.position());
            runner_->click({p.x, p.y});
            if (!collider->enabled()) {
                chestsOpened += value;
                if (slots->picks == 0) ++bonusesPlayed;
            }
            return;
        }
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<HeadlessRunner> runner_;
};

// Every coin the balance gains is a line win, a free-spin pot, a chest the
// player opened or a level-up reward the banner announced.
TEST(SlotSession, TheReelsShowWhatWasPaid) {
    Session s(20260101);
    const float start = 200000;
    s.user->coins = s.user->fluxCoins = start;
    float stakes = 0, lineWins = 0, pots = 0, pot = 0;
    auto expected = [&] { return start - stakes + lineWins + pots + s.levelRewards + s.chestsOpened; };
    int freeSpins = 0, wins = 0;
    for (int spin = 0; spin < 1000; ++spin) {
        ASSERT_TRUE(s.startSpin()) << "spin " << spin << " " << s.dump();
        const bool free = s.user->scatterSpinning;
        if (!free) stakes += s.slots->GetTotalBet();
        freeSpins += free;
        ASSERT_FLOAT_EQ(s.user->coins, expected()) << "spin " << spin << ": the stake";
        const std::vector<int32_t> evaluated = s.slots->faceIcons;
        const float win = s.spinWin();
        wins += win > 0;

        ASSERT_TRUE(s.untilStopped()) << "spin " << spin;
        ASSERT_TRUE(s.untilSettled()) << "spin " << spin;
        ASSERT_EQ(s.visibleFace(), evaluated) << "spin " << spin;
        ASSERT_TRUE(s.untilIdle()) << "spin " << spin << " " << s.dump();
        if (free)
            pot += win;
        else
            lineWins += win;
        if (free && !s.user->scatterSpinning) {  // the last free spin pays the pot
            pots += pot;
            pot = 0;
        }
        ASSERT_FLOAT_EQ(s.user->coins, expected()) << "spin " << spin << " won " << win;
        ASSERT_GE(s.user->coins, 0);
    }
    // The session went through the features it claims to check.
    EXPECT_GT(freeSpins, 0);
    EXPECT_GT(pots, 0);
    EXPECT_GT(wins, 100);
    EXPECT_GT(s.bonusesPlayed, 0);
    EXPECT_GT(s.chestsOpened, 0);
    EXPECT_GT(s.levelRewards, 0);
    EXPECT_GT(s.offersDeclined + s.bonusOffersTaken, 0);
    EXPECT_GT(s.adsClosed, 0);
}

TEST(SlotSession, ASeedReplaysTheSameSession) {
    auto play = [](uint64_t seed) {
        Session s(seed);
        for (int spin = 0; spin < 200; ++spin) {
            if (!s.startSpin() || !s.untilIdle()) return std::string("stuck at spin ") + std::to_string(spin);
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
