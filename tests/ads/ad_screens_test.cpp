// What the player sees of the consent panel and the test ads, drawn by the
// software renderer. Set VELMOR_SHOTS_DIR to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "ad_test_support.h"
#include "ads/test_ads.h"
#include "backend/sdl/offscreen.h"

namespace velmor {
namespace {

using testing::AdsRunTest;
using testing::kAdUrl;
using testing::kCountryUrl;

// Alpha is left out of the comparison. The tolerance is inclusive and applies to each channel on
// its own: with the default of 24, a green of 214 accepts 190 to 238.
bool near(Pixel p, Pixel q, int tolerance = 24) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}

constexpr Pixel kBadge{255, 214, 64, 255};

class AdScreensTest : public AdsRunTest {
protected:
    AdScreensTest() : screen(600, 1024) {}

    // The picture is rendered and returned whether or not the directory is set; the variable
    // decides only about the PNG.
    Image shot(const char* name) {
        Image image = screen.render(*engine);
        if (const char* dir = std::getenv("VELMOR_SHOTS_DIR")) {
            std::filesystem::create_directories(dir);
            image.savePng((std::filesystem::path(dir) / name).string());
        }
        return image;
    }
    // The cast is to a reference, so it throws std::bad_cast when the ad layer runs on the
    // recording SDKs. Tests here therefore begin with startWithOwnSdks, not startScene.
    TestAdSdks& testAds() { return dynamic_cast<TestAdSdks&>(ads->sdks()); }

    OffscreenRenderer screen;
};

TEST_F(AdScreensTest, TheConsentPanelShowsItsCardAndButtonsAndTheRefusalInYellow) {
    http.reply(kCountryUrl, "EU|1");
    startWithOwnSdks();
    seconds(0.5);
    Image asked = shot("consent-panel.png");
    EXPECT_TRUE(near(asked.at(100, 740), Pixel{46, 170, 86, 255})) << "the Agree button";
    EXPECT_TRUE(near(asked.at(300, 153), Pixel{255, 196, 60, 255})) << "the card's trim";
    EXPECT_TRUE(near(asked.at(10, 10), Pixel{6, 8, 18, 255}, 30)) << "the dimmed screen around the card";

    consent->DisAgree();
    Image refused = shot("consent-refused.png");
    int yellow = 0;
    // Counting over the whole text area avoids depending on where single glyphs fall. With a
    // tolerance of 40 the card's trim is not counted, since its blue of 60 is 56 away from 4.
    for (int y = 266; y < 596; ++y)
        for (int x = 72; x < 528; ++x) yellow += near(refused.at(x, y), Pixel{255, 235, 4, 255}, 40);
    EXPECT_GT(yellow, 500) << "the refusal message is written in yellow";
}

TEST_F(AdScreensTest, EachTestAdIsDrawnAndMarked) {
    store.setInt("AgreeBool", 1);
    // Source 1 sends the banner through the mobile-ads side, and the 2s send the interstitial and
    // the videos through mediation, so both sides of the test ads get drawn.
    http.reply(kAdUrl, "ad|1|2|2|2");
    startWithOwnSdks();
    seconds(0.5);
    ASSERT_TRUE(testAds().bannerShown());
    Image banner = shot("test-banner.png");
    EXPECT_TRUE(near(banner.at(14, 1024 - 60 + 18), kBadge)) << "the badge at the banner's left";
    EXPECT_TRUE(near(banner.at(580, 1024 - 30), Pixel{24, 30, 54, 255})) << "the strip reaches the right edge";

    ads->ShowInterstitial();
    Image interstitial = shot("test-interstitial.png");
    EXPECT_TRUE(near(interstitial.at(214, 144), kBadge));
    EXPECT_TRUE(near(interstitial.at(30, 900), Pixel{12, 14, 26, 255}, 30)) << "it covers the screen";
    // The video's badge is sampled at the same point as the interstitial's, so an interstitial
    // left open could pass for the video.
    testAds().CloseAd();

    ads->ShowVideo();
    seconds(2);
    Image video = shot("test-video.png");
    EXPECT_TRUE(near(video.at(214, 144), kBadge));
    EXPECT_TRUE(near(video.at(120, 639), Pixel{90, 200, 255, 255})) << "the progress bar has begun";
    EXPECT_FALSE(near(video.at(480, 639), Pixel{90, 200, 255, 255})) << "and is not yet full";
}

}  // namespace
}  // namespace velmor
