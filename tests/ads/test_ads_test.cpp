/*
 * Runs the on-screen test ads inside a real scene, from the server's reply to the player's press
 * on a close button. The start helper stores an agreement, so ads begin without the consent panel,
 * and scripts a reply whose first code picks the provider of the banner and whose second picks
 * that of the interstitial: 1 is the mobile-ads SDK and 2 the mediation SDK. Ads are then shown
 * through the ads object, while the page, its provider and the rewards are read from TestAdSdks.
 */
#include "ads/test_ads.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ad_test_support.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace velmor {
namespace {

using testing::AdsRunTest;
using testing::kAdUrl;
using Page = TestAdSdks::Page;

class TestAdsTest : public AdsRunTest {
protected:
    // The agreement and the reply must be in place before the scene starts, and the 0.3 seconds
    // let the ads start and load. EXPECT is used for the cast because ASSERT cannot stand in a
    // function that returns a value.
    TestAdSdks& start(const char* reply) {
        store.setInt("AgreeBool", 1);
        http.reply(kAdUrl, reply);
        startWithOwnSdks();
        seconds(0.3);
        auto* sdks = dynamic_cast<TestAdSdks*>(&ads->sdks());
        EXPECT_NE(sdks, nullptr);
        return *sdks;
    }
    // Lays out the whole UI anew on each call, so the result fits the current frame. An object
    // that is not in the layout gives an empty Rect.
    Rect screenRect(GameObject o) {
        for (const UiItem& item : layoutUi(engine->world(), engine->screenWidth(), engine->screenHeight()))
            if (item.object == o) return item.screenRect;
        return {};
    }
    void click(GameObject o) { runner->clickGui(screenRect(o).center()); }
    // Every test ad carries the badge.
    bool marked(GameObject page) {
        for (UiText* t : page.getAllInChildren<UiText>())
            if (t->text == "Test ad") return true;
        return false;
    }
};

TEST_F(TestAdsTest, TheBannerIsAStripAlongTheBottomMarkedTestAd) {
    TestAdSdks& sdks = start("ad|1|1|2|2");
    ASSERT_TRUE(sdks.bannerShown());
    EXPECT_EQ(sdks.bannerProvider(), "mobile-ads SDK");
    EXPECT_TRUE(marked(sdks.bannerObject()));
    Rect r = screenRect(sdks.bannerObject());
    // The origin is at the top left, so the strip touches the bottom when its y plus its height
    // equals the screen height.
    EXPECT_EQ(r.y + r.height, engine->screenHeight());
    EXPECT_EQ(r.width, engine->screenWidth());
    ads->HideBanner();
    EXPECT_FALSE(sdks.bannerShown());
}

TEST_F(TestAdsTest, AMediationBannerSaysWhoServesIt) {
    TestAdSdks& sdks = start("ad|2|2|2|2");
    ASSERT_TRUE(sdks.bannerShown());
    EXPECT_EQ(sdks.bannerProvider(), "mediation SDK");
    ads->HideBanner();
    EXPECT_FALSE(sdks.bannerShown());
}

TEST_F(TestAdsTest, AnInterstitialCoversTheScreenUntilItsCloseButton) {
    TestAdSdks& sdks = start("ad|1|2|2|2");
    ads->ShowInterstitial();
    ASSERT_EQ(sdks.page(), Page::Interstitial);
    EXPECT_EQ(sdks.pageProvider(), "mediation SDK");
    EXPECT_TRUE(marked(sdks.interstitialObject()));
    Rect r = screenRect(sdks.interstitialObject());
    EXPECT_EQ(r, (Rect{0, 0, 600, 1024}));
    // Far longer than any countdown here, to show that the page does not close by itself.
    seconds(30);
    EXPECT_EQ(sdks.page(), Page::Interstitial) << "it waits for the player";
    click(sdks.interstitialObject().findChild("CloseInterstitial"));
    EXPECT_EQ(sdks.page(), Page::None);
    // The page object is only switched off, so it can still be queried after closing.
    EXPECT_FALSE(sdks.interstitialObject().activeSelf());
    ads->ShowInterstitial();
    EXPECT_EQ(sdks.page(), Page::Interstitial) << "the mediation SDK has loaded the next one";
}

TEST_F(TestAdsTest, AMobileAdsInterstitialIsShownOnceAndTheNextIsAskedFor) {
    TestAdSdks& sdks = start("ad|1|1|2|2");
    ads->ShowInterstitial();
    ASSERT_EQ(sdks.page(), Page::Interstitial);
    EXPECT_EQ(sdks.pageProvider(), "mobile-ads SDK");
    // Closes the page directly, without a press on its button, since this test is about loading
    // the next ad.
    sdks.CloseAd();
    ads->ShowInterstitial();
    EXPECT_EQ(sdks.page(), Page::Interstitial) << "showing asked for the next one";
}

TEST_F(TestAdsTest, ARewardedVideoCountsDownThenEarnsItsReward) {
    TestAdSdks& sdks = start("ad|1|1|2|2");
    LogCapture logs;
    ads->ShowVideo();
    ASSERT_EQ(sdks.page(), Page::Video);
    EXPECT_TRUE(marked(sdks.videoObject()));
    auto& countdown = *sdks.videoObject().findChild("VideoCountdown").get<UiText>();
    EXPECT_EQ(countdown.text, "Reward in 5 s");
    // Of the 5 seconds 2.95 are left, and the text rounds up to 3. The extra 0.05 keeps the check
    // clear of the moment when the number changes.
    seconds(2.05);
    EXPECT_EQ(countdown.text, "Reward in 3 s");
    EXPECT_EQ(sdks.rewardsEarned(), 0);
    // Brings the total to 5.05 seconds, just past the end of the countdown.
    seconds(3);
    EXPECT_EQ(sdks.rewardsEarned(), 1);
    EXPECT_EQ(countdown.text, "Reward earned");
    EXPECT_TRUE(logs.contains("ad reward"));
    EXPECT_EQ(sdks.page(), Page::Video) << "the player closes it";
    click(sdks.videoObject().findChild("CloseVideo"));
    EXPECT_EQ(sdks.page(), Page::None);
    EXPECT_TRUE(logs.contains("ad closed: rewarded video (finished)"));
}

TEST_F(TestAdsTest, ClosingAVideoEarlyEarnsNothing) {
    TestAdSdks& sdks = start("ad|1|1|2|2");
    LogCapture logs;
    ads->ShowVideo();
    seconds(4.5);
    click(sdks.videoObject().findChild("CloseVideo"));
    EXPECT_EQ(sdks.page(), Page::None);
    // Takes the time since the start to 7.5 seconds, past the full 5, so a countdown that kept
    // running after the close would have paid out by now.
    seconds(3);
    EXPECT_EQ(sdks.rewardsEarned(), 0);
    EXPECT_FALSE(logs.contains("ad reward"));
    EXPECT_TRUE(logs.contains("ad closed: rewarded video"));
    EXPECT_FALSE(logs.contains("(finished)"));
}

TEST_F(TestAdsTest, APageTakesPressesMeantForTheUiUnderIt) {
    struct Target : Behavior {
        int presses = 0;
        void declareOperations(Operations& ops) override {
            ops.add("Spin", [this] { ++presses; });
        }
    };
    GameObject under = engine->create("SpinButton");
    under.add<UiRect>(Rect{0, 600, 600, 200});
    auto& target = under.add<Target>();
    under.add<UiButton>().operation = "Spin";
    TestAdSdks& sdks = start("ad|1|1|2|2");
    ads->ShowVideo();
    // The button covers y 600 to 800, so this point lies on it. The same press is repeated after
    // CloseAd, and only that one may count.
    runner->clickGui({300, 700});
    EXPECT_EQ(target.presses, 0);
    sdks.CloseAd();
    runner->clickGui({300, 700});
    EXPECT_EQ(target.presses, 1);
}

// Follows one name all the way from the reply, through the parsed plan, to the SDK that has to
// leave the network out.
TEST_F(TestAdsTest, TheNetworksAReplySwitchesOffReachTheMediationSdk) {
    TestAdSdks& sdks = start("ad|2|2|2|2|net|1|GammaNet");
    EXPECT_EQ(sdks.switchedOffNetworks(), (std::vector<std::string>{"GammaNet"}));
}

}  // namespace
}  // namespace velmor
