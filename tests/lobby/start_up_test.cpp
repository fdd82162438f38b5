// The start-up flow: the first scene sends a player who has never answered
// the consent screen there, everyone else to the loading bar, which leads
// to the slot once it is full.
#include <gtest/gtest.h>

#include "config/game_config.h"
#include "lobby/gdpr.h"
#include "lobby/lobby_x.h"
#include "lobby_fixture.h"
#include "platform/ui.h"

namespace velmor::testing {
namespace {

using StartUp = FlowTest;

// A null handle counts as not shown, and so does a panel that is active itself under an inactive
// parent.
bool shown(GameObject o) {
    return o && o.activeInHierarchy();
}

TEST_F(StartUp, AnEmptyStoreShowsTheConsentScreenAndAnAnswerIsAskedOnce) {
    struct Case {
        const char* button;
        int answer;
    } cases[] = {{"onYesClick", 1}, {"onNoClick", 0}};
    MemoryPreferences stores[2];  // outlive the engine's use of them
    for (size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        MemoryPreferences& store = stores[i];
        // The store has to be in place before the start, because the first scene picks the next
        // one from it. The engine keeps a plain pointer, which is why the test ends by handing it
        // null before the array goes away.
        engine().setPreferences(&store);
        start(kStartUpScene);
        ASSERT_TRUE(untilScene(kConsentScreenScene, 0.5));
        frames(1);
        GDPR* gdpr = engine().findComponent<GDPR>();
        ASSERT_NE(gdpr, nullptr);
        EXPECT_EQ(gdpr->mainText.get<UiText>()->text, GDPR::MainString);
        EXPECT_FALSE(store.hasKey(kConsentAnsweredKey)) << "showing it answers nothing";

        ASSERT_TRUE(press(c.button)) << c.button;
        // Two keys are kept: one says that an answer was given and is 1 for both buttons, the
        // other holds the answer. A refusal, stored as 0, can thus be told from a player who was
        // never asked.
        EXPECT_EQ(store.getInt(kConsentAnsweredKey), 1) << c.button;
        EXPECT_EQ(store.getInt(kConsentAnswerKey), c.answer) << c.button;
        EXPECT_GE(store.flushes(), 1) << "kept at once";
        EXPECT_FALSE(shown(gdpr->mainPanel));
        // The answer picks the panel that replaces the question: 1 shows yesPanel alone, 0 shows
        // noPanel alone.
        EXPECT_EQ(shown(gdpr->yesPanel), c.answer == 1);
        EXPECT_EQ(shown(gdpr->noPanel), c.answer == 0);
        EXPECT_FALSE(control("onYesClick")) << "the question is gone";

        ASSERT_TRUE(press("onCloseClick"));
        ASSERT_TRUE(untilScene(kLoadingBarScene, 0.5));
        // Every later start goes straight to the loading bar.
        start(kStartUpScene);
        ASSERT_TRUE(untilScene(kLoadingBarScene, 0.5)) << c.button;
    }
    engine().setPreferences(nullptr);
}

// A stored 0 counts the same as a missing key, so the screen is shown. The values 2 and -1 skip it
// just as 1 does, so the check is for non-zero and not for exactly 1.
TEST_F(StartUp, AnyAnswerStoredOtherThanZeroSkipsTheScreen) {
    const std::pair<int, const char*> cases[] = {
        {0, kConsentScreenScene}, {1, kLoadingBarScene}, {2, kLoadingBarScene}, {-1, kLoadingBarScene}};
    MemoryPreferences stores[4];
    for (size_t i = 0; i < 4; ++i) {
        const auto& [stored, next] = cases[i];
        MemoryPreferences& store = stores[i];
        store.setInt(kConsentAnsweredKey, stored);
        engine().setPreferences(&store);
        start(kStartUpScene);
        EXPECT_TRUE(untilScene(next, 0.5)) << stored;
    }
    engine().setPreferences(nullptr);
}

TEST_F(StartUp, ThePrivacyLinkOpensTheAdProvidersPolicyAndAnswersNothing) {
    start(kConsentScreenScene);
    ASSERT_TRUE(press("onPLClick"));
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(system.opened.size(), 1u);
    EXPECT_EQ(system.opened[0], gameConfig().adPrivacyPolicyPage);
    EXPECT_FALSE(engine().prefs().hasKey(kConsentAnsweredKey));
    EXPECT_TRUE(shown(engine().findComponent<GDPR>()->mainPanel));
}

// At 50 a second the amount reaches 100 after two seconds. After 1 s it is about 50, with the
// image half filled, and after 1.8 s about 90, so the scene must not have changed yet.
TEST_F(StartUp, AtSpeedFiftyTheBarIsFullInTwoSecondsAndLeadsToTheSlot) {
    start(kLoadingBarScene);
    LobbyX* bar = engine().findComponent<LobbyX>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->loading);
    EXPECT_FLOAT_EQ(bar->speed, 50);
    runner().seconds(1);
    // The slack is what the bar gains in a tenth of a second, 5, plus a little for rounding. The
    // fill amount below has the same slack on its scale of 0 to 1.
    EXPECT_NEAR(bar->currentAmount, 50, 5.01);
    EXPECT_NEAR(bar->LoadingBar.get<UiImage>()->fillAmount, 0.5f, 0.051f);
    runner().seconds(0.8);
    EXPECT_EQ(engine().activeScene(), kLoadingBarScene) << "not full yet";
    ASSERT_TRUE(untilScene(DefData::mainScene, 0.5));
    EXPECT_NEAR(engine().time(), 2.1, 0.15);
    EXPECT_NE(slots(), nullptr);
}

TEST_F(StartUp, TheBarAsksForTheSlotsArtAhead) {
    start(kLoadingBarScene);
    // The requests are read and drained while the loading bar is still the active scene, so what
    // is found was asked for before the slot existed.
    SpritePrefetch& asked = engine().spritePrefetch();
    // Nothing draws here, so the requests stay; they hold the slot's symbols and the title bar.
    ASSERT_GT(asked.waiting(), 100u);
    std::vector<uint32_t> queued;
    while (!asked.empty()) queued.push_back(asked.front().value), asked.pop();
    ASSERT_TRUE(untilScene(DefData::mainScene, 3));
    VelmorSlots* s = slots();
    ASSERT_NE(s, nullptr);
    // Ids are compared, not names: the slot must end up with the same sprite ids that the loading
    // bar queued.
    auto wasAsked = [&](SpriteId id) { return std::find(queued.begin(), queued.end(), id.value) != queued.end(); };
    for (const IconInfo& icon : s->iconInfo) EXPECT_TRUE(wasAsked(icon.sprite)) << icon.Name;
    for (const ButtonInfo& b : s->buttonInfo) {
        // A button without a sprite has no art to ask for, so it is left out of the check.
        if (!b.sprite) continue;
        EXPECT_TRUE(wasAsked(b.buttonUp)) << enumName(b.functionType);
    }
    EXPECT_FALSE(engine().findComponent<LobbyX>());
}

}  // namespace
}  // namespace velmor::testing
