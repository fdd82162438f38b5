// A whole game's scene flow in the headless engine: a new player's first
// start, the lobby from the slot's LOBBY button, a machine locked and then
// opened by the stored level, and a bonus game that comes back to the
// machine it was entered from.
#include <gtest/gtest.h>

#include "lobby_fixture.h"
#include "profile/coin_carriers.h"

namespace velmor::testing {
namespace {

class Flow : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        engine().setPreferences(&store);
    }
    void TearDown() override {
        engine().quit();
        engine().setPreferences(nullptr);
    }
    std::string machineTitle() {
        VelmorSlots* s = slots();
        GameObject title = engine().find("MachineTitle");
        return s && title ? title.get<TextMesh>()->text : "";
    }
    std::vector<std::string> symbolNames() {
        std::vector<std::string> names;
        if (VelmorSlots* s = slots())
            for (const IconInfo& i : s->iconInfo) names.push_back(i.Name);
        return names;
    }
    MemoryPreferences store;
};

TEST_F(Flow, ANewPlayerGoesThroughConsentAndTheLoadingBarToTheSlot) {
    std::vector<std::string> scenes;
    ASSERT_TRUE(engine().loadSceneNow(kStartUpScene));
    scenes.push_back(engine().activeScene());
    ASSERT_TRUE(untilScene(kConsentScreenScene, 0.5));
    scenes.push_back(engine().activeScene());
    frames(1);
    ASSERT_TRUE(press("onNoClick"));
    ASSERT_TRUE(press("onCloseClick"));
    ASSERT_TRUE(untilScene(kLoadingBarScene, 0.5));
    scenes.push_back(engine().activeScene());
    ASSERT_TRUE(untilScene(DefData::mainScene, 3));
    scenes.push_back(engine().activeScene());
    EXPECT_EQ(scenes, (std::vector<std::string>{"loading", "GDPR", "AdsDemo", "ZuzaziDiz"}));
    frames(2);
    EXPECT_EQ(machineTitle(), "ROYAL ORCHARD") << "a new player plays the default machine";
    EXPECT_EQ(profiles(), 1);
}

TEST_F(Flow, TheLobbyOpensFromTheSlotAndALockedMachineStaysShut) {
    start(DefData::mainScene);
    frames(1);
    ASSERT_EQ(findProfile(engine())->level, 1);
    ASSERT_TRUE(press("Lobby"));
    ASSERT_TRUE(untilScene(kLobbyScene, 0.5));
    frames(2);
    ASSERT_TRUE(press("Entry2"));  // Jungle Idol, open from level 5
    frames(2);
    EXPECT_EQ(engine().activeScene(), kLobbyScene);
    ASSERT_TRUE(press("Back"));
    ASSERT_TRUE(untilScene(DefData::mainScene, 0.5));
    frames(1);
    EXPECT_EQ(machineTitle(), "ROYAL ORCHARD");
    EXPECT_EQ(profiles(), 1);
}

TEST_F(Flow, AtTheStoredLevelAMachineOpensPlaysItsOwnSymbolsAndABonusGameReturnsToIt) {
    start(DefData::mainScene);
    frames(1);
    const std::vector<std::string> orchard = symbolNames();
    std::vector<SpriteId> orchardArt;
    for (const IconInfo& i : slots()->iconInfo) orchardArt.push_back(i.sprite);
    store.setInt(kLevelKey, 5);
    ASSERT_TRUE(press("Lobby"));
    ASSERT_TRUE(untilScene(kLobbyScene, 0.5));
    frames(2);
    ASSERT_TRUE(press("Entry2"));
    ASSERT_TRUE(untilScene(DefData::mainScene, 0.5));
    frames(2);
    EXPECT_EQ(machineTitle(), "JUNGLE IDOL");
    const std::vector<std::string> jungle = symbolNames();
    EXPECT_NE(jungle, orchard);
    EXPECT_EQ(jungle[14], "Stone Idol");
    // Same names (the wild's pieces, the blank) at the same places, other pictures.
    ASSERT_EQ(jungle[9], orchard[9]);
    for (size_t i = 0; i < orchardArt.size(); ++i) EXPECT_NE(slots()->iconInfo[i].sprite, orchardArt[i]) << i;

    // A spin shows this machine's symbols.
    VelmorSlots* s = slots();
    UserData* user = findProfile(engine());
    user->coins = user->fluxCoins = 5000;
    ASSERT_TRUE(press("Spin"));
    ASSERT_TRUE(runner().until([&] { return !s->spinning; }, 10));
    for (int32_t id : s->faceIcons) {
        ASSERT_GE(id, 0);
        ASSERT_LT(id, static_cast<int32_t>(jungle.size()));
    }

    // The wheel of fortune, and back: the same machine.
    user->bonusGame = 1;
    s->tempBonusState = 3;
    s->CallBonus();
    ASSERT_TRUE(untilScene("demo", 6));
    WheelScore().setCoins(120);
    const float before = user->coins;
    start(DefData::mainScene);
    frames(2);
    EXPECT_EQ(machineTitle(), "JUNGLE IDOL");
    ASSERT_TRUE(runner().until([&] { return user->coins == before + 120; }, 5)) << "the wheel's prize is credited";
}

}  // namespace
}  // namespace velmor::testing
