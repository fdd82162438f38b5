#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "art/sounds.h"
#include "platform/audio_source.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "profile_fixture.h"

namespace velmor {
namespace {

using testing::ProfileTest;

// Counts by name over the whole world, because findProfile returns a single pointer and could not
// show that a second profile exists.
size_t profileObjects(Engine& e) {
    size_t n = 0;
    for (GameObject o : e.world().all())
        if (o.name() == "UserData(Clone)") ++n;
    return n;
}

// Stand-ins for the two scenes that make sure the profile exists: the slot
// at its creation, the lobby a tenth of a second after it starts.
class SlotStandIn : public Behavior {
public:
    UserData* userData = nullptr;
    void onCreate() override { userData = ensureProfile(engine(), object()); }
};

class LobbyStandIn : public Behavior {
public:
    UserData* userData = nullptr;
    void onStart() override { startRoutine(MakeSureOfProfile()); }
    Routine MakeSureOfProfile() {
        // userData stays null until this wait is over, so a test has to run the engine for more
        // than 0.1 seconds before it reads the pointer.
        co_await waitSeconds(0.1f);
        userData = ensureProfile(engine(), object());
    }
};

TEST_F(ProfileTest, LobbyThenSlotThenLobbyLeavesExactlyOneProfile) {
    start();
    engine->destroy(engine->find("UserData(Clone)"));  // begin with no profile at all
    frames(1);
    // Proves that the profile counted after the lobby loads is one the lobby made, not the one
    // start() left.
    ASSERT_EQ(profileObjects(*engine), 0u);
    engine->registerScene("Lobby", [](Engine& e) { e.create("Lobby").add<LobbyStandIn>(); });
    engine->registerScene("ZuzaziDiz", [](Engine& e) {
        GameObject slot = e.create("SlotCamera");
        slot.setPosition({1, 2, 3});
        slot.add<SlotStandIn>();
    });

    engine->loadSceneNow("Lobby");
    seconds(0.3);
    ASSERT_EQ(profileObjects(*engine), 1u);
    UserData* first = findProfile(*engine);
    ASSERT_NE(first, nullptr);
    // Marks this profile: 250 on top of the first-run 1000 makes the 1250 checked at the end, so
    // neither scene may reset the balance or pay it twice.
    first->AddCoins(250, false, 1);

    engine->loadScene("ZuzaziDiz");
    frames(2);
    EXPECT_EQ(profileObjects(*engine), 1u);
    EXPECT_EQ(engine->find("SlotCamera").get<SlotStandIn>()->userData, first);

    engine->loadScene("Lobby");
    seconds(0.3);
    EXPECT_EQ(profileObjects(*engine), 1u);
    EXPECT_EQ(engine->find("Lobby").get<LobbyStandIn>()->userData, first);
    EXPECT_EQ(first->coins, 1250);
}

TEST_F(ProfileTest, TheProfileIsMadeAtTheAskersPlaceAndFoundByItsTag) {
    start();
    engine->destroy(engine->find("UserData(Clone)"));
    frames(1);
    GameObject asker = engine->create("Asker");
    asker.setPosition({4, 5, 6});
    asker.setLocalEulerAngles({0, 0, 30});
    UserData* profile = ensureProfile(*engine, asker);
    ASSERT_NE(profile, nullptr);
    GameObject root = profile->object();
    EXPECT_EQ(root.name(), "UserData(Clone)");
    EXPECT_EQ(root.tag(), "Player");
    EXPECT_EQ(root.position(), (Vec3{4, 5, 6}));
    EXPECT_EQ(root.eulerAngles(), (Vec3{0, 0, 30}));
    EXPECT_EQ(findProfile(*engine), profile);
}

TEST_F(ProfileTest, TheTemplateCarriesThePanelsLabelsBarAndSounds) {
    UserData& profile = start();
    GameObject root = profile.object();
    for (const char* panel : {"CoinInfo", "ExpInfo", "LevelInfo"}) {
        GameObject p = root.findChild(panel);
        ASSERT_TRUE(p) << panel;
        // The search over the whole world must reach the profile's own panel, so another object of
        // the same name found first would break it.
        EXPECT_EQ(engine->find(panel), p) << panel;  // the slot finds them by name
    }
    EXPECT_EQ(profile.coinText, root.findChild("CoinInfo/CoinText"));
    EXPECT_EQ(profile.levelText, root.findChild("LevelInfo/LevelText"));
    EXPECT_EQ(profile.expText, root.findChild("ExpInfo/ExpText"));
    EXPECT_EQ(profile.expBar, root.findChild("ExpInfo/ExpBar"));
    ASSERT_NE(profile.profileAudio.get<AudioSource>(), nullptr);
    ASSERT_EQ(profile.audioInfo.size(), 2u);
    EXPECT_EQ(engine->assets().clip(profile.audioInfo[0].audioClip).name, soundName(Sound::CoinCountUp));
    EXPECT_EQ(engine->assets().clip(profile.audioInfo[1].audioClip).name, soundName(Sound::InstantCredit));
    // Left empty for the slot scene to fill.
    EXPECT_FALSE(profile.objCoinInfo);
}

TEST_F(ProfileTest, TheExperienceBarFillsItsTrackAtFullScaleAndStaysInTheTitleBar) {
    UserData& profile = start();
    // Lays the whole interface out anew on each call, so a rectangle taken after AddExperience
    // shows the new bar width. An object without a layout item fails the test and yields an empty
    // rectangle.
    auto rectOf = [&](GameObject o) {
        for (const UiItem& item : layoutUi(engine->world(), 600, 1024))
            if (item.object == o) return item.screenRect;
        ADD_FAILURE() << o.name() << " is not laid out";
        return Rect{};
    };
    GameObject track = profile.object().findChild("ExpInfo/ExpBarTrack");
    // Just short of the 1000 that the first level needs, so the bar is as full as it gets without
    // a level gain. On a track 600 wide the gap is about 0.0006, well inside the 0.01 allowed
    // below.
    profile.AddExperience(999.999f);
    Rect bar = rectOf(profile.expBar);
    EXPECT_NEAR(bar.width, rectOf(track).width, 0.01f);
    EXPECT_EQ(bar.x, rectOf(track).x);
    for (const char* panel : {"CoinInfo", "ExpInfo", "LevelInfo"}) {
        Rect r = rectOf(profile.object().findChild(panel));
        EXPECT_GE(r.x, 0) << panel;
        EXPECT_LE(r.x + r.width, 600) << panel;
        EXPECT_LE(r.y + r.height, kTitleBarHeight) << panel;
    }
}

}  // namespace
}  // namespace velmor
