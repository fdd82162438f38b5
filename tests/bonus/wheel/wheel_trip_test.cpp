// The whole trip in the headless game: seeded spins on the slot until its
// bonus rotation sends the player to the wheel, a free turn there, collect,
// and the slot crediting exactly what the wheel handed over.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "ads/ads.h"
#include "ads/test_ads.h"
#include "bonus/wheel/spin_wheel.h"
#include "bonus/wheel/ui_manager.h"
#include "bonus/wheel/wheel_scene.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/log.h"
#include "platform/scriptable.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "profile/coin_carriers.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"
#include "slot/controller/bonus_object_value.h"
#include "slot/scene/slot_scene.h"
#include "slot/controller/velmor_slots.h"
#include "support/engine_fixture.h"

namespace velmor::testing {
namespace {

using namespace velmor::Quillon;

// Plays the slot through clicks alone until its bonus rotation loads the wheel, takes the free
// turn, collects, and follows the coins back into the player's balance. The prize travels in
// WheelScore::coins: the slot clears it on the way out, the wheel adds to it, and the slot credits
// it on return. The scene's controllers last only as long as their scene, so slots has to be found
// again after the trip, while user is used on both sides. Time is virtual, so thousands of seconds
// of play are affordable.
class WheelTrip : public EngineTest {
protected:
    WheelTrip() : EngineTest(0.1f, 7) {}

    void SetUp() override {
        // The network is switched on and the system installed before the scenes load, so that the
        // ads find it when they start.
        system.network = true;
        engine().setSystem(&system);
        ASSERT_TRUE(registerSlotScene(engine()));
        registerWheelScene(engine());
        ASSERT_TRUE(engine().loadSceneNow(kSlotSceneName));
        frames(2);
        slots = engine().findComponent<VelmorSlots>();
        user = findProfile(engine());
        ASSERT_TRUE(slots && user);
        // The interstitial at the end of the trip needs working ads, so play waits for them. The
        // pointer is tested first because it may still be null.
        ASSERT_TRUE(runner().until([&] { return user->ads && user->ads->initialized(); }, 2));
    }

    // Asks each script in the world for the control and takes the first that has it on screen;
    // nullopt means that it cannot be pressed now.
    std::optional<Vec2> control(std::string_view name) {
        for (Scriptable* s : engine().world().findComponents<Scriptable>())
            if (auto p = s->controlScreenPoint(name)) return p;
        return std::nullopt;
    }
    // For buttons found by object name in the laid-out UI instead of through a script. False means
    // nothing was clicked, so the caller can try its next option.
    bool clickNamed(const char* name) {
        for (const UiItem& item : layoutUi(engine().world(), engine().screenWidth(), engine().screenHeight()))
            if (item.object.name() == name && item.object.activeInHierarchy()) {
                runner().clickGui(item.screenRect.center());
                return true;
            }
        return false;
    }
    // One step of a player on the slot: close an ad, answer a panel, open a
    // chest of the pick bonus, or press Spin when the machine is free.
    void playSlot() {
        // The branches are in order of priority and each step takes one action at most: whatever
        // may cover the machine is dealt with before the machine itself.
        if (auto close = control("CloseAd")) return runner().click(*close);
        if (slots->BonusSpinPanel.activeSelf() && clickNamed("PLAY BONUS")) return;
        if (slots->DoubleWinPanel.activeSelf() && clickNamed("NOT NOW")) return;
        if (slots->picks > 0) {
            const Camera* cam = slots->bonusInfo.bonusCamera.get<Camera>();
            // Takes the first chest that is visible and whose collider is still enabled. If none
            // can be clicked yet, the step falls through and just lets time pass.
            for (const BonusItemInfo& item : slots->bonusInfo.bonusItemInfo)
                if (item.object.activeInHierarchy() && item.object.get<BoxCollider>()->enabled()) {
                    // The chests are world objects under the bonus camera, so their position has
                    // to go through that camera to become a click point.
                    const Vec3 p = cam->worldToScreenPoint(item.object.position());
                    return runner().click({p.x, p.y});
                }
        }
        if (!slots->spinning && !user->inBonusGame && !slots->machineBlocked())
            if (auto spin = control("Spin")) return runner().click(*spin);
        // With nothing to press, a frame has to pass, or the game would stand still and the loop
        // around this step would not end.
        frames(1);
    }

    FixedSystem system;
    VelmorSlots* slots = nullptr;
    UserData* user = nullptr;
};

TEST_F(WheelTrip, TheRotationReachesTheWheelWhichPaysAFreeTurnThatTheSlotCredits) {
    // Both amounts start equal, so the shown balance is not still counting when play begins.
    user->coins = user->fluxCoins = 100000;  // enough to spin until the rotation comes round
    int pickBonuses = 0;
    bool inPick = false;
    // The limit of 3000 game seconds turns a rotation that never comes round into a failure
    // instead of an endless loop.
    while (engine().activeScene() != kWheelSceneName && engine().time() < 3000) {
        ASSERT_EQ(engine().activeScene(), kSlotSceneName);
        playSlot();
        // Has to come before the next lines, which read slots.
        if (engine().activeScene() != kSlotSceneName) break;  // the slot and its controller are gone
        // A pick bonus lasts many steps, so only the change from no picks to some is counted:
        // picks of 0, 3, 2, 1, 0 make one bonus.
        if (slots->picks > 0 && !inPick) ++pickBonuses;
        inPick = slots->picks > 0;
    }
    ASSERT_EQ(engine().activeScene(), kWheelSceneName) << "after " << engine().time() << " s of play";
    EXPECT_EQ(pickBonuses, 1) << "the rotation: the pick bonus first, then the wheel";
    EXPECT_EQ(user->bonusGame, 2);
    EXPECT_TRUE(user->isWheelScene);
    EXPECT_FLOAT_EQ(WheelScore::coins, 0) << "the hand-off clears the carrier";
    frames(1);

    auto* wheel = engine().findComponent<SpinWheel>();
    auto* ui = engine().findComponent<UIManager>();
    ASSERT_TRUE(wheel && ui);
    EXPECT_EQ(ui->spinTurnType, TurnType::FreeOnly) << "the shipped wheel";
    ASSERT_TRUE(ui->controlScreenPoint("OnClickFreeSpin"));
    runner().click(*ui->controlScreenPoint("OnClickFreeSpin"));
    ASSERT_TRUE(wheel->spinning);
    // The longest spin takes 10 seconds, so 12 leaves some room.
    ASSERT_TRUE(runner().until([&] { return !wheel->spinning; }, 12));
    const int k = wheel->drawnSlice();
    // The expected prize comes from the setup by the drawn slice, independently of what the wheel
    // wrote into the carrier. It must be above 0, or the credit check would prove nothing.
    const float prize = static_cast<float>(SpinWheelSetup::Instance().rewarItem[static_cast<size_t>(k)].rewardQuantity);
    ASSERT_GT(prize, 0);
    EXPECT_FLOAT_EQ(WheelScore::coins, prize);
    EXPECT_EQ(label(ui->collectText), " " + std::to_string(static_cast<int>(prize)) + " COINS");

    // Taken before Collect is pressed, since the slot adds the prize as soon as it is back.
    const float balance = user->coins;
    // Capturing starts before the click, because the ad request is made on the way back.
    LogCapture log;
    ASSERT_TRUE(wheel->controlScreenPoint("Collectbutton"));
    runner().click(*wheel->controlScreenPoint("Collectbutton"));
    frames(1);
    ASSERT_EQ(engine().activeScene(), kSlotSceneName);
    // The slot scene was loaded anew, so the old controller pointer is no longer valid.
    slots = engine().findComponent<VelmorSlots>();
    ASSERT_NE(slots, nullptr);
    EXPECT_FLOAT_EQ(user->coins, balance + prize) << "exactly what the wheel handed over";
    EXPECT_FALSE(user->isWheelScene);
    EXPECT_FALSE(user->inBonusGame || user->inExternalBonusGame);
    // The real balance jumps at once and fluxCoins follows it, so this has to be checked before
    // the wait below lets it catch up.
    EXPECT_LT(user->fluxCoins, user->coins) << "the credit counts up";
    EXPECT_TRUE(runner().until([&] { return user->fluxCoins >= user->coins; }, 20));
    // Counted after the wait, so a second request during the count-up would be noticed too.
    EXPECT_EQ(log.count("interstitial requested"), 1u);
    TestAdSdks* ads = engine().findComponent<TestAdSdks>();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(runner().until([&] { return ads->page() == TestAdSdks::Page::Interstitial; }, 5))
        << "the interstitial shows on return";
}

}  // namespace
}  // namespace velmor::testing
