// The consent panel over the real slot scene: the machine cannot be played
// until the player agrees.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ad_test_support.h"
#include "slot/controller/velmor_slots.h"
#include "slot/scene/slot_scene.h"

namespace velmor {
namespace {

using testing::kCountryUrl;

class ConsentSlotTest : public testing::AdsRunTest {
protected:
    // Loads the real slot scene and runs it for half a second, long enough for the lookup to be
    // answered, so a test scripts its reply before calling this. It returns void because the
    // ASSERT macros need that.
    void enterSlot() {
        registerSlotScene(*engine);
        engine->loadSceneNow(kSlotSceneName);
        seconds(0.5);
        slots = engine->findComponent<VelmorSlots>();
        consent = engine->findComponent<Consent>();
        profile = findProfile(*engine);
        ASSERT_NE(slots, nullptr);
        ASSERT_NE(consent, nullptr);
        ASSERT_NE(profile, nullptr);
    }
    VelmorSlots* slots = nullptr;
};

TEST_F(ConsentSlotTest, TheMachineWaitsForAgreement) {
    http.reply(kCountryUrl, "EU|1");
    enterSlot();
    ASSERT_TRUE(consent->panelShown());
    // Taken before any press, so the comparison below shows whether a stake was deducted.
    const float coins = profile->coins;
    auto spin = slots->controlScreenPoint("Spin");
    ASSERT_TRUE(spin);
    // Both ways of starting a spin are tried, the button and the space key, because the panel has
    // to hold back each of them.
    runner->click(*spin);
    runner->key(Key::Space);
    seconds(0.5);
    EXPECT_FALSE(slots->spinning);
    EXPECT_EQ(profile->coins, coins) << "no stake is taken behind the panel";

    // The same key press now starts a spin and costs coins, which shows that the panel alone was
    // holding the machine.
    consent->Agree();
    runner->key(Key::Space);
    EXPECT_TRUE(runner->until([&] { return slots->spinning; }, 1));
    EXPECT_LT(profile->coins, coins);
}

TEST_F(ConsentSlotTest, WithoutAQuestionTheMachineIsFreeAtOnce) {
    http.reply(kCountryUrl, "EU|0");
    enterSlot();
    EXPECT_FALSE(consent->panelShown());
    EXPECT_TRUE(Consent::windowClosed);
    runner->key(Key::Space);
    EXPECT_TRUE(runner->until([&] { return slots->spinning; }, 1));
}

}  // namespace
}  // namespace velmor
