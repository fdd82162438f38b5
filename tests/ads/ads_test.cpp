/*
 * Plays application runs against scripted replies and checks what the ad layer stores, holds in
 * memory and asks of the recording SDKs. A reply is a list of fields split by bars: the mark "ad",
 * four source codes for banner, interstitial, video and second video, then optional network and
 * key fields. A run loads or writes the stored values at creation, applies the reply when it
 * comes, and starts the SDKs once the consent step has ended. Replies and stored values therefore
 * have to be set before a scene starts, and newRun begins the next run on the same store.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ad_test_support.h"
#include "platform/log.h"
#include "platform/utf8.h"

namespace velmor {
namespace {

using testing::AdsRunTest;
using testing::CallLog;
using testing::kAdUrl;
using testing::kCountryUrl;
using testing::kServerApp;
using testing::kServerBanner;
using testing::kServerInterstitial;

// The fixture changes only the host in the active configuration, so ids and keys taken from this
// copy of the defaults match the ones the ad layer uses. It stands above kKey because globals of
// one source file are initialized in the order they are written.
const GameConfig kConfig = defaultGameConfig();
const std::string kKey = kConfig.mediationAppKey;

class AdsTest : public AdsRunTest {
protected:
    // A run whose consent step ends at once (stored agreement).
    testing::RecordingAdSdks& agreedRun() {
        // The flag has to be stored before the scene starts. The ten frames that follow cover both
        // the poll that delivers the reply and the 0.1 s check that starts the ads.
        store.setInt("AgreeBool", 1);
        auto& sdks = startScene();
        seconds(0.5);
        return sdks;
    }
    // Reads the store, while sources() reads the component's fields; comparing both catches a
    // value that was applied but not saved, or saved but not applied. Both use the order of the
    // reply's fields.
    std::array<int, 4> storedSources() {
        return {store.getInt("BannerSource"), store.getInt("InterstitialSource"), store.getInt("VideoSource"),
                store.getInt("VideoSource2")};
    }
    std::array<int, 4> sources() const {
        return {ads->bannerSource, ads->interstitialSource, ads->videoSource, ads->videoSource2};
    }
};

TEST_F(AdsTest, FirstRunWithoutNetworkUsesTheDefaultsAndWaitsForConsent) {
    http.reply(kCountryUrl, "EU|1");  // the ad request itself fails
    auto& sdks = startScene();
    // Read before any frame has run, so no reply or failure can have had a part in these values.
    EXPECT_EQ(storedSources(), (std::array<int, 4>{1, 1, 2, 2})) << "written at creation";
    seconds(3);
    EXPECT_EQ(ads->state, 2);
    EXPECT_TRUE(ads->webPageLoaded);
    EXPECT_FALSE(ads->initialized());
    // Three seconds are far more than the start check needs, so the empty list shows that the ads
    // are waiting for consent and not for time.
    EXPECT_TRUE(sdks.adCalls().empty());

    consent->invoke("Agree");
    // Three frames: the check comes up to 0.1 s after the consent step ends, which is two frames,
    // and one is to spare.
    seconds(0.15);
    ASSERT_TRUE(ads->initialized());
    // Banner and interstitial have source 1 and go to mobile ads. Both video sources are 2, and
    // each one starts and listens to rewarded video for itself, so that pair of calls appears
    // twice.
    CallLog expected{"mobile.loadBanner " + kConfig.mobileBannerId + " standard",
                     "mobile.showBanner",
                     "mobile.loadInterstitial " + kConfig.mobileInterstitialId,
                     "mediation.start rewarded video " + kKey + " consent",
                     "mediation.listen rewarded video",
                     "mediation.start rewarded video " + kKey + " consent",
                     "mediation.listen rewarded video"};
    EXPECT_EQ(sdks.adCalls(), expected);
    EXPECT_EQ(sdks.calls.at(0), "mediation.askRuntimePermissions");
    EXPECT_EQ(store.getString("KeyFromServer"), "") << "a failed request writes no keys";
    // A missing string reads as empty, so hasKey is needed to tell "never written" from "written
    // empty".
    EXPECT_FALSE(store.hasKey("KeyFromServer"));
}

TEST_F(AdsTest, AReplyMovingBannersToMediationAndVideosToTheVideoSdk) {
    http.reply(kAdUrl, "ad|2|2|3|2");
    // Source 3 for videos starts the video SDK only on Android, so this has to be set before the
    // run begins.
    system.android = true;
    auto& sdks = agreedRun();
    EXPECT_EQ(storedSources(), (std::array<int, 4>{2, 2, 3, 2}));
    EXPECT_EQ(sources(), (std::array<int, 4>{2, 2, 3, 2}));
    ASSERT_TRUE(ads->initialized());
    // The smart-banner switch comes before the banner's start, and the banner is shown only after
    // its listener is attached. The first video source is 3 and gives the one video.start; the
    // second is 2 and adds the rewarded video pair.
    CallLog expected{"mediation.useSmartBanners off",
                     "mediation.start banner " + kKey + " consent",
                     "mediation.listen banner",
                     "mediation.showBannerAtBottom default",
                     "mediation.start interstitial " + kKey + " consent",
                     "mediation.listen interstitial",
                     "video.start " + kConfig.videoAppId + " " + kConfig.videoAppId,
                     "mediation.start rewarded video " + kKey + " consent",
                     "mediation.listen rewarded video"};
    EXPECT_EQ(sdks.adCalls(), expected);
}

TEST_F(AdsTest, OffAndroidTheVideoSdkIsNeverStarted) {
    http.reply(kAdUrl, "ad|2|2|3|3");
    auto& sdks = agreedRun();
    // rfind with position 0 can match only at the beginning, so npos means that the entry does not
    // start with "video.". The full log is searched, with both video sources set to 3.
    for (const std::string& c : sdks.calls) EXPECT_EQ(c.rfind("video.", 0), std::string::npos) << c;
}

TEST_F(AdsTest, CodesOutsideOneToThreeLeaveThoseSourcesAsTheyWere) {
    // The starting values differ from the defaults 1, 1, 2, 2 in every place, so a source that
    // fell back to its default would not pass for one that was kept.
    for (auto [key, v] :
         {std::pair{"BannerSource", 3}, {"InterstitialSource", 2}, {"VideoSource", 3}, {"VideoSource2", 3}})
        store.setInt(key, v);
    // Each field is judged by itself: 0 and 4 are out of range and leave 3 and 2 in place, while
    // the two 2s are accepted and replace both video sources' 3s.
    http.reply(kAdUrl, "ad|0|4|2|2");
    agreedRun();
    EXPECT_EQ(storedSources(), (std::array<int, 4>{3, 2, 2, 2}));
    EXPECT_EQ(sources(), (std::array<int, 4>{3, 2, 2, 2}));
}

TEST_F(AdsTest, RepliesWithoutABarOrNotMarkedAdAreIgnored) {
    // The mark has to be the entire first field in lower case: "<html>ad" and "AD" fail that test,
    // and "2|2|2|2" has no mark at all.
    for (const char* reply : {"ad", "2|2|2|2", "AD|2|2|2|2", "<html>ad|2|2|2|2</html>", ""}) {
        // The configuration is requested once per run, so each reply needs a run of its own. The
        // store survives newRun, which is why the values are written again on each pass.
        newRun();
        for (const char* key : {"BannerSource", "InterstitialSource", "VideoSource", "VideoSource2"})
            store.setInt(key, 3);
        store.setString("KeyFromServer", "yes");
        store.setString("AdmobBanner", "kept");
        http.reply(kAdUrl, reply);
        agreedRun();
        EXPECT_EQ(storedSources(), (std::array<int, 4>{3, 3, 3, 3})) << reply;
        EXPECT_EQ(ads->state, 0) << reply;
        EXPECT_EQ(store.getString("AdmobBanner"), "kept") << reply;
        EXPECT_TRUE(ads->initialized()) << "a bad reply still lets the ads start";
    }
}

TEST_F(AdsTest, TheNetFieldSwitchesOffExactlyTheNamedNetworksAndLogsThem) {
    // Counting from zero, "net" is field 5, its count is field 6 and the names begin at field 7.
    // The count of 2 takes AlphaAds and BetaMedia and leaves GammaNet, in field 9, switched on.
    http.reply(kAdUrl, "ad|1|1|2|2|net|2|AlphaAds|BetaMedia|GammaNet");
    // Created before the run so that it catches the lines logged while the reply is applied.
    LogCapture logs;
    auto& sdks = agreedRun();
    CallLog off;
    for (auto& c : sdks.calls)
        if (c.rfind("mediation.switchOffNetwork", 0) == 0) off.push_back(c);
    EXPECT_EQ(off, (CallLog{"mediation.switchOffNetwork AlphaAds", "mediation.switchOffNetwork BetaMedia"}));
    EXPECT_TRUE(logs.contains("AlphaAds"));
    EXPECT_TRUE(logs.contains("BetaMedia"));
    EXPECT_EQ(ads->netPosition, 5);
    EXPECT_EQ(ads->numOfNet, 2);
}

TEST_F(AdsTest, AReplyWithoutKeysStillWritesTheKeysHeldAtThatMoment) {
    http.reply(kAdUrl, "ad|1|1|2|2");
    agreedRun();
    // The run started from an empty store, so the values held are "no" and the built-in ids.
    // Compare the failed request in the first test, which leaves these keys absent.
    EXPECT_EQ(store.getString("KeyFromServer"), "no");
    EXPECT_EQ(store.getString("AdmobAppId"), kConfig.mobileAppId);
    EXPECT_EQ(store.getString("AdmobBanner"), kConfig.mobileBannerId);
    EXPECT_EQ(store.getString("AdmobInterstitial"), kConfig.mobileInterstitialId);
}

TEST_F(AdsTest, ServerIdsAreUsedOnlyWhenThisRunsReplySaysYes) {
    // The key fields are pairs of name and value, and the ids count only together with the "yes".
    http.reply(kAdUrl, "ad|1|1|2|2|keyFromServer|yes|admobAppId|" + kServerApp + "|admobBanner|" + kServerBanner +
                           "|admobInterstitial|" + kServerInterstitial);
    auto& sdks = agreedRun();
    // Entry 0 loads the banner, entry 1 shows it and entry 2 loads the interstitial.
    EXPECT_EQ(sdks.adCalls().at(0), "mobile.loadBanner " + kServerBanner + " standard");
    EXPECT_EQ(sdks.adCalls().at(2), "mobile.loadInterstitial " + kServerInterstitial);
    EXPECT_EQ(MobileAdsAdapter::androidAppID, kServerApp);
    EXPECT_EQ(store.getString("AdmobBanner"), kServerBanner);

    // A run without a reply reads the saved ids but asks with the built-in ones.
    newRun();
    // Needed because the scripted answers outlive newRun; without it, this run would receive the
    // first run's keys again.
    http.failAll();
    auto& offline = agreedRun();
    EXPECT_EQ(ads->keyFromServer, "yes");
    EXPECT_EQ(ads->mobileBannerId, kServerBanner);
    // Having the saved id in mobileBannerId is not enough: it takes a reply in this run for the
    // saved "yes" to have effect.
    EXPECT_EQ(offline.adCalls().at(0), "mobile.loadBanner " + kConfig.mobileBannerId + " standard");

    // A reply without keys keeps the saved "yes", so the saved ids apply again.
    newRun();
    // The same store as in the run before, but now a reply arrives, and that alone moves the
    // banner from the built-in id to the saved one.
    http.reply(kAdUrl, "ad|1|1|2|2");
    auto& online = agreedRun();
    EXPECT_EQ(online.adCalls().at(0), "mobile.loadBanner " + kServerBanner + " standard");
    EXPECT_EQ(store.getString("KeyFromServer"), "yes");
}

// Hostile replies through the real ad path: nothing that lacks its shape is
// stored or used, every log line stays one clean line, and later runs start
// from sound saved values.
TEST_F(AdsTest, HostileRepliesNeverReachTheStoreOrTheAdapters) {
    const std::string huge(60000, '7');
    // Each reply has four good source codes followed by one bad part: invalid UTF-8, a zero byte,
    // an oversized id, or terminal escapes. The second gives its length, 45, because the zero byte
    // would end a plain literal after "ab", at 42 characters.
    const std::vector<std::string> replies = {
        "ad|1|1|1|1|keyFromServer|\xff\xfe",
        std::string("ad|1|1|1|1|keyFromServer|yes|admobAppId|ab\0cd", 45),
        "ad|1|1|1|1|keyFromServer|yes|admobBanner|" + huge,
        "ad|1|1|1|1|keyFromServer|yes|admobInterstitial|\x1b]0;title\x07",
        "ad|1|1|1|1|net|2|\x1b[2J|" + huge,
    };
    for (const std::string& reply : replies) {
        // The store is not emptied between passes, so a bad value that slipped in with one reply
        // would also show up in the checks of the next.
        newRun();
        http.reply(kAdUrl, reply);
        // Made anew on each pass, so the count of "ignored" below belongs to this reply and cannot
        // be met by an earlier one.
        LogCapture logs;
        agreedRun();
        // Both values are possible: three of the replies carry a well-formed "yes" and lose only
        // the id after it.
        EXPECT_TRUE(ads->keyFromServer == "yes" || ads->keyFromServer == "no") << log::excerpt(reply, 60);
        EXPECT_EQ(store.getString("AdmobAppId"), kConfig.mobileAppId) << log::excerpt(reply, 60);
        EXPECT_EQ(store.getString("AdmobBanner"), kConfig.mobileBannerId);
        EXPECT_EQ(store.getString("AdmobInterstitial"), kConfig.mobileInterstitialId);
        EXPECT_EQ(MobileAdsAdapter::androidBannerKey, kConfig.mobileBannerId);
        EXPECT_GE(logs.count("ignored"), 1u) << "the rejection is logged";
        for (const LogLine& line : logs.lines()) {
            EXPECT_TRUE(isValidUtf8(line.text));
            // The length of 4 is given because the set starts with a zero byte, without which the
            // search would look for nothing. Line breaks are in the set because a value carrying
            // one could pose as a separate log entry.
            EXPECT_EQ(line.text.find_first_of(std::string("\0\x1b\n\r", 4)), std::string::npos) << line.text;
            // The oversized values have 60000 characters, so a line that quoted one in full would
            // break this bound.
            EXPECT_LT(line.text.size(), 5000u);
        }
        EXPECT_EQ(ads->bannerSource, 1) << "the fields that fit still apply";
    }

    // Values saved by an older build that took anything: set aside, never used.
    newRun();
    store.setString("KeyFromServer", "\xff\xfe");
    store.setString("AdmobAppId", "\x1b[31m");
    // With no reply in this run, the values checked below can come only from loading the store and
    // rejecting what was saved there.
    http.failAll();
    agreedRun();
    EXPECT_EQ(ads->keyFromServer, "no");
    EXPECT_EQ(ads->mobileAppId, kConfig.mobileAppId);
}

TEST_F(AdsTest, TheConfigurationIsFetchedOncePerRun) {
    struct Elsewhere : Behavior {};
    engine->registerScene("Elsewhere", [](Engine& e) { e.create("Nothing").add<Elsewhere>(); });
    http.reply(kAdUrl, "ad|2|2|2|2");
    agreedRun();
    // A scene change followed by 100 frames gives the ad component the occasion to ask again.
    ASSERT_TRUE(engine->loadScene("Elsewhere"));
    seconds(5);
    EXPECT_EQ(http.count(kAdUrl), 1);
    // Being at the front also shows that the run sent no other request before this one.
    EXPECT_EQ(http.requested.front(), kAdUrl) << "the request carries the bundle";
}

TEST_F(AdsTest, BlockedAdsMeanNoBannerOrInterstitialButVideosStill) {
    http.reply(kAdUrl, "ad|1|1|2|2");
    store.setInt("AgreeBool", 1);
    store.setInt("BlockAllAds", 1);
    store.setFloat("Coins", 500);  // not a first run, so the stored flag is loaded
    auto& sdks = startScene();
    // Makes sure that the block was loaded before the call list is read; otherwise a wrong setup
    // would look like a fault in the ads.
    ASSERT_TRUE(profile->BlockAllAds);
    seconds(0.5);
    ASSERT_TRUE(ads->initialized());
    ads->ShowInterstitial();
    ads->ShowVideo();
    // With the block on, sources 1 and 1 produce no mobile-ads call at start, and ShowInterstitial
    // adds none either. The list is the start of the two video sources followed by the one video
    // shown.
    CallLog expected{"mediation.start rewarded video " + kKey + " consent", "mediation.listen rewarded video",
                     "mediation.start rewarded video " + kKey + " consent", "mediation.listen rewarded video",
                     "mediation.showRewardedVideo"};
    EXPECT_EQ(sdks.adCalls(), expected);
}

// ShowVideo, ShowInterstitial and HideBanner for rows of the source tables.
struct ShowCase {
    const char* name;
    std::array<int, 4> sources;  // banner, interstitial, video, second video
    // The table fills these five flags by position, so keep their order: swapping two would still
    // compile and quietly test another case.
    bool failedRequest;
    bool videoAdReady;
    bool mobileLoaded;
    bool mediationLoaded;
    bool precache;
    // The exact calls expected from ShowVideo, ShowInterstitial and HideBanner; an empty list
    // means that the SDKs are not called at all.
    CallLog video, interstitial, hide;
};

class AdsShowTest : public AdsTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(AdsShowTest, EachSourceServesItsKind) {
    const ShowCase& c = GetParam();
    std::string reply = "ad|" + std::to_string(c.sources[0]) + "|" + std::to_string(c.sources[1]) + "|" +
                        std::to_string(c.sources[2]) + "|" + std::to_string(c.sources[3]);
    // With no answer set, the address is unknown to the scripted client, so the request fails and
    // the state becomes 2.
    if (!c.failedRequest) http.reply(kAdUrl, reply);
    // The same codes go into the store, because a failed request leaves the run with the stored
    // sources. Both kinds of row thus test the codes they name.
    for (auto [key, v] : {std::pair{"BannerSource", c.sources[0]},
                          {"InterstitialSource", c.sources[1]},
                          {"VideoSource", c.sources[2]},
                          {"VideoSource2", c.sources[3]}})
        store.setInt(key, v);
    // Lets source 3 start the video SDK, so its rows differ by readiness and fallback and not by
    // platform.
    system.android = true;
    auto& sdks = agreedRun();
    ASSERT_EQ(ads->state, c.failedRequest ? 2 : 0);
    // Set after the ads have started, since readiness is asked for when an ad is to be shown.
    sdks.video.adReady = c.videoAdReady;
    sdks.mobile.interstitialLoaded = c.mobileLoaded;
    sdks.mediationSdk.interstitialLoaded = c.mediationLoaded;
    sdks.mediationSdk.precache = c.precache;

    // Drops the start-up calls. The log is emptied again before each later step, so a list holds
    // the calls of one method alone.
    sdks.calls.clear();
    ads->ShowVideo();
    EXPECT_EQ(sdks.calls, c.video) << "video";
    sdks.calls.clear();
    ads->ShowInterstitial();
    EXPECT_EQ(sdks.calls, c.interstitial) << "interstitial";
    sdks.calls.clear();
    ads->HideBanner();
    EXPECT_EQ(sdks.calls, c.hide) << "banner";
}

const CallLog kMediationVideo{"mediation.showRewardedVideo"};
const CallLog kNothing{};
// A video of source 3 plays on the video SDK if an ad is ready, otherwise the second source
// decides: 2 falls back to mediation, 3 shows nothing. After a failed request the video SDK is
// passed over even with an ad ready. A loaded mobile interstitial is shown and the next one
// requested; an unloaded one is just requested. Mediation shows a full interstitial but prefetches
// when it has none or a precache. For banners and interstitials, 3 acts like 2.
INSTANTIATE_TEST_SUITE_P(SourceTable, AdsShowTest,
                         ::testing::Values(ShowCase{"all_one",
                                                    {1, 1, 1, 1},
                                                    false,
                                                    true,
                                                    true,
                                                    true,
                                                    false,
                                                    kNothing,
                                                    {"mobile.showInterstitial",
                                                     "mobile.loadInterstitial " + kConfig.mobileInterstitialId},
                                                    {"mobile.hideBanner"}},
                                           ShowCase{"mobile_interstitial_not_loaded",
                                                    {1, 1, 2, 2},
                                                    false,
                                                    false,
                                                    false,
                                                    false,
                                                    false,
                                                    kMediationVideo,
                                                    {"mobile.loadInterstitial " + kConfig.mobileInterstitialId},
                                                    {"mobile.hideBanner"}},
                                           ShowCase{"mediation_everything",
                                                    {2, 2, 2, 2},
                                                    false,
                                                    true,
                                                    false,
                                                    true,
                                                    false,
                                                    kMediationVideo,
                                                    {"mediation.showInterstitial"},
                                                    {"mediation.hideBanner"}},
                                           ShowCase{"mediation_precache_only",
                                                    {3, 3, 2, 1},
                                                    false,
                                                    false,
                                                    false,
                                                    true,
                                                    true,
                                                    kMediationVideo,
                                                    {"mediation.prefetchInterstitial"},
                                                    {"mediation.hideBanner"}},
                                           ShowCase{"mediation_not_loaded",
                                                    {2, 2, 2, 2},
                                                    false,
                                                    false,
                                                    false,
                                                    false,
                                                    false,
                                                    kMediationVideo,
                                                    {"mediation.prefetchInterstitial"},
                                                    {"mediation.hideBanner"}},
                                           ShowCase{"video_sdk_ready",
                                                    {2, 2, 3, 2},
                                                    false,
                                                    true,
                                                    false,
                                                    true,
                                                    false,
                                                    {"video.playWithDefaults"},
                                                    {"mediation.showInterstitial"},
                                                    {"mediation.hideBanner"}},
                                           ShowCase{"video_sdk_empty_falls_back",
                                                    {2, 2, 3, 2},
                                                    false,
                                                    false,
                                                    false,
                                                    true,
                                                    false,
                                                    kMediationVideo,
                                                    {"mediation.showInterstitial"},
                                                    {"mediation.hideBanner"}},
                                           ShowCase{"video_sdk_empty_no_fallback",
                                                    {2, 2, 3, 3},
                                                    false,
                                                    false,
                                                    false,
                                                    true,
                                                    false,
                                                    kNothing,
                                                    {"mediation.showInterstitial"},
                                                    {"mediation.hideBanner"}},
                                           ShowCase{"after_a_failed_request_the_video_sdk_is_skipped",
                                                    {1, 1, 3, 2},
                                                    true,
                                                    true,
                                                    false,
                                                    false,
                                                    false,
                                                    kMediationVideo,
                                                    {"mobile.loadInterstitial " + kConfig.mobileInterstitialId},
                                                    {"mobile.hideBanner"}}),
                         [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_F(AdsTest, AdsStartWithinATenthOfASecondOfTheConsentStepEnding) {
    http.reply(kCountryUrl, "EU|1");
    http.reply(kAdUrl, "ad|1|1|2|2");
    startScene();
    seconds(1);
    // Twenty frames have passed and the ad reply is in, so consent is the one thing still missing,
    // and the frames below measure the delay after it.
    ASSERT_FALSE(ads->initialized());
    consent->invoke("Agree");
    runner->frame();  // the check runs at most 0.1 s later (two frames of 0.05 s)
    runner->frame();
    runner->frame();
    EXPECT_TRUE(ads->initialized());
}

}  // namespace
}  // namespace velmor
