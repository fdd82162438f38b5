/*
 * Chooses an SDK for each kind of ad and passes the show and hide requests on to it. onCreate
 * builds the adapters and fills the source codes and ids from the configuration and the saved
 * preferences. Begin then lets LoadAdConfig overwrite them from the server's reply, waits until
 * Consent::windowClosed is set, and calls Initialize once. That order matters: the Init methods
 * read the codes, the unit ids and the consent flag at the moment they start an SDK.
 */
#include "ads/ads.h"

#include <nlohmann/json.hpp>

#include "ads/consent.h"
#include "ads/server_replies.h"
#include "ads/test_ads.h"
#include "config/game_config.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace velmor {

namespace {
// Saved keys from an older build may predate the checks at the door: they are
// used only when they have the shapes a reply must have today.
bool storedKeysFit(Preferences& prefs) {
    // Each check runs only while the ones before it found nothing, so the warning names the first
    // problem. One bad value rejects the whole set, which keeps ids from different sources from
    // being mixed.
    std::string why = keySwitchProblem(prefs.getString("KeyFromServer"));
    if (why.empty()) why = adIdProblem(prefs.getString("AdmobAppId"), '~');
    if (why.empty()) why = adIdProblem(prefs.getString("AdmobBanner"), '/');
    if (why.empty()) why = adIdProblem(prefs.getString("AdmobInterstitial"), '/');
    if (why.empty()) return true;
    log::warning("saved ad keys do not fit (", why, "); the built-in ids are used");
    return false;
}

// Ties a preference key to the member that holds its code and to the code used when nothing is
// saved.
struct SourceKey {
    const char* key;
    int Ads::*field;
    int fallback;
};

// The order must match AdReplyPlan::sources, because SetAdsSource walks both with the same index.
constexpr SourceKey kSources[] = {
    {"BannerSource", &Ads::bannerSource, 1},
    {"InterstitialSource", &Ads::interstitialSource, 1},
    {"VideoSource", &Ads::videoSource, 2},
    {"VideoSource2", &Ads::videoSource2, 2},
};

}  // namespace

AdSdks& findOrMakeAdSdks(Engine& engine) {
    // The search goes through the Component base and casts, so a platform can supply its own
    // AdSdks component under any concrete type.
    for (Component* c : engine.world().findComponents<Component>(true))
        if (auto* sdks = dynamic_cast<AdSdks*>(c)) return *sdks;
    GameObject host = engine.create("TestAds");
    host.markPersistent();
    return host.add<TestAdSdks>();
}

void Ads::onCreate() {
    // This has to come first: both adapters below are built on references taken from these SDKs.
    sdks_ = &findOrMakeAdSdks(engine());
    mobileAds = std::make_unique<MobileAdsAdapter>(sdks_->mobileAds(), screenHeightDp());
    const GameConfig& config = gameConfig();
    mediationAds = std::make_unique<MediationAdapter>(sdks_->mediation(), config.mediationAppKey);

    bundle = config.bundle;
    videoAppId = config.videoAppId;
    numberOfSource = kNumberOfSource;
    URL = adConfigEndpoint(config) + "?bundle=" + bundle;
    state = 0;
    MobileAdsAdapter::androidAppID = config.mobileAppId;
    MobileAdsAdapter::androidBannerKey = config.mobileBannerId;
    MobileAdsAdapter::androidInterstitialKey = config.mobileInterstitialId;

    Preferences& prefs = engine().prefs();
    for (const SourceKey& s : kSources) {
        // A code of 0 counts as not saved. On a first run the four members become 1, 1, 2 and 2,
        // and the same values are written back, so later runs read them as saved codes.
        this->*s.field = prefs.getInt(s.key);
        if (this->*s.field == 0) {
            this->*s.field = s.fallback;
            prefs.setInt(s.key, s.fallback);
        }
    }

    // KeyFromServer() writes all four keys together, so the presence of this one stands for the
    // set. The saved ids go only into the members, where they fill the gaps of a partial reply;
    // the adapter's static ids keep the configured values until a reply in this run replaces them.
    if (prefs.hasKey("KeyFromServer") && storedKeysFit(prefs)) {
        keyFromServer = prefs.getString("KeyFromServer");
        mobileAppId = prefs.getString("AdmobAppId");
        mobileBannerId = prefs.getString("AdmobBanner");
        mobileInterstitialId = prefs.getString("AdmobInterstitial");
    } else {
        keyFromServer = "no";
        mobileAppId = config.mobileAppId;
        mobileBannerId = config.mobileBannerId;
        mobileInterstitialId = config.mobileInterstitialId;
    }
}

void Ads::onStart() {
    startRoutine(Begin());
}

void Ads::onDestroy() {
    // The SDK outlives this component; it must not call our listeners afterwards.
    if (sdks_ && mediationAds) {
        // Clears the pointers that startKind registered, which point into mediationAds and would
        // dangle once it is destroyed.
        for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::RewardedVideo})
            sdks_->mediation().listen(kind, nullptr);
    }
}

void Ads::inspect(nlohmann::json& out) const {
    out["ads"] = {{"bannerSource", bannerSource},
                  {"interstitialSource", interstitialSource},
                  {"videoSource", videoSource},
                  {"videoSource2", videoSource2},
                  {"state", state},
                  {"webPageLoaded", webPageLoaded},
                  {"initialized", initialized_},
                  {"keyFromServer", keyFromServer},
                  {"mobileBannerId", maskId(mobileBannerId)}};
}

void Ads::declareOperations(Operations& ops) {
    ops.add("ShowInterstitial", [this] { ShowInterstitial(); });
    ops.add("ShowVideo", [this] { ShowVideo(); });
    ops.add("HideBanner", [this] { HideBanner(); });
}

Routine Ads::Begin() {
    // The load is a routine of its own, and this one waits for its end rather than its success:
    // after a failed request or a rejected reply the ads still start, with the codes already in
    // place.
    RoutineId request = startRoutine(LoadAdConfig());
    co_await waitUntil([this, request] { return !routineRunning(request); });
    if (engine().quitDone()) co_return;
    webPageLoaded = true;
    while (true) {
        // Polled ten times a second, as the player may take any length of time to answer the
        // consent panel.
        if (Consent::windowClosed) {
            log::info("reklama inicializacija");
            Initialize();
            co_return;
        }
        co_await waitSeconds(0.1f);
    }
}

// Has three outcomes. A failed request sets state to 2 and leaves codes and preferences alone; a
// reply that is not accepted changes only `values`; an accepted one is applied and saved.
Routine Ads::LoadAdConfig() {
    std::shared_ptr<HttpRequest> request = engine().http().get(URL);
    co_await waitRequest(request);
    if (!request->error().empty()) {
        state = 2;
        co_return;
    }
    values = splitReply(request->text());
    AdReplyPlan plan = parseAdReply(request->text());
    for (const std::string& why : plan.rejected) log::warning("ad configuration: ", why, "; ignored");
    if (!plan.accepted) {
        // A reply without a separator leaves `values` empty and is dropped without this line.
        if (values) log::info("ad configuration ignored: ", log::excerpt(request->text(), kQuotedReply));
        co_return;
    }
    SetAdsSource(plan);
    KeyFromServer(plan);
}

void Ads::SetAdsSource(const AdReplyPlan& plan) {
    Preferences& prefs = engine().prefs();
    for (size_t i = 0; i < 4; ++i) {
        // A code absent from the plan keeps both its member and its saved value.
        if (!plan.sources[i]) continue;
        this->*kSources[i].field = *plan.sources[i];
        prefs.setInt(kSources[i].key, *plan.sources[i]);
    }
    if (plan.netPosition) netPosition = *plan.netPosition;
    // An accepted reply has "ad" as its first field, so "net" can be found at position 1 at the
    // earliest, and a netPosition of 0 means that no network list has been seen.
    if (netPosition >= 1 && plan.numOfNet) numOfNet = *plan.numOfNet;
    // Begin waits for this routine before it calls Initialize, so the networks are switched off
    // before Initialize starts the mediation kinds.
    for (const std::string& network : plan.networksOff) {
        mediationAds->sdk().switchOffNetwork(network);
        log::info(log::excerpt(network, kQuotedReply));
    }
}

// Fields missing from the reply keep the values onCreate chose, and the full set is saved again so
// that the four keys stay together.
void Ads::KeyFromServer(const AdReplyPlan& plan) {
    if (plan.keyFromServer) keyFromServer = *plan.keyFromServer;
    if (plan.mobileAppId) mobileAppId = *plan.mobileAppId;
    if (plan.mobileBannerId) mobileBannerId = *plan.mobileBannerId;
    if (plan.mobileInterstitialId) mobileInterstitialId = *plan.mobileInterstitialId;
    Preferences& prefs = engine().prefs();
    prefs.setString("KeyFromServer", keyFromServer);
    prefs.setString("AdmobAppId", mobileAppId);
    prefs.setString("AdmobBanner", mobileBannerId);
    prefs.setString("AdmobInterstitial", mobileInterstitialId);
    // The ids are saved whatever the switch says, but only "yes" puts them into use. The first
    // banner and interstitial requests come later, in Initialize, and so pick them up.
    if (keyFromServer == "yes") {
        MobileAdsAdapter::androidAppID = mobileAppId;
        MobileAdsAdapter::androidBannerKey = mobileBannerId;
        MobileAdsAdapter::androidInterstitialKey = mobileInterstitialId;
    }
}

bool Ads::blockAllAds() const {
    return blockedBy && blockedBy();
}
bool Ads::consentFlag() const {
    return Consent::AgreeBool;
}
// A desktop pixel counts as one density-independent pixel.
int Ads::screenHeightDp() const {
    return engine().screenHeight();
}

void Ads::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    InitBanner(bannerSource);
    InitInterstitial(interstitialSource);
    InitVideo(videoSource, videoSource2);
}

// Code 1 goes to the mobile-ads SDK and every other code to mediation. The banner style is set
// before the kind is started, and the banner is shown last.
void Ads::InitBanner(int source) {
    if (blockAllAds()) return;
    if (source == 1) {
        mobileAds->RequestBanner();
        mobileAds->ShowBanner();
        return;
    }
    MediationSdk& m = mediationAds->sdk();
    m.useSmartBanners(screenHeightDp() <= 720);
    mediationAds->startKind(AdKind::Banner, consentFlag());
    m.showBannerAtBottom("default");
}

void Ads::InitInterstitial(int source) {
    if (blockAllAds()) return;
    if (source == 1) {
        mobileAds->RequestInterstitial();
        return;
    }
    mediationAds->startKind(AdKind::Interstitial, consentFlag());
}

// Unlike the banner and the interstitial, video does not consult blockAllAds, neither here nor in
// ShowVideo. With codes 3 and 2, the video-ads SDK starts on Android unless the request failed,
// and mediation is then started as the fallback.
void Ads::InitVideo(int source, int source2) {
    if (source == 3) {
        if (engine().system().isAndroid() && state != 2) sdks_->videoAds().start(videoAppId, videoAppId);
    } else if (source != 1) {
        mediationAds->startKind(AdKind::RewardedVideo, consentFlag());
    }
    if (source2 != 1) mediationAds->startKind(AdKind::RewardedVideo, consentFlag());
}

void Ads::ShowInterstitial() {
    if (blockAllAds()) return;
    if (interstitialSource == 1) {
        if (mobileAds->IsInterstitialLoaded()) mobileAds->ShowInterstitial();
        // Asks for the next ad at once, also when none was ready; in that case this call shows
        // nothing and a later one may.
        mobileAds->RequestInterstitial();
        return;
    }
    MediationSdk& m = mediationAds->sdk();
    // A precached ad is not shown; a new one is fetched instead, for a later call.
    if (m.interstitialReady() && !m.interstitialIsPrecache()) {
        m.showInterstitial();
    } else {
        m.prefetchInterstitial();
    }
}

void Ads::ShowVideo() {
    if (videoSource == 1) return;
    if (videoSource == 3) {
        // With codes 3 and 2, a missing video or a failed configuration request falls through to
        // mediation. With 3 and 3 the call does nothing in that case.
        if (sdks_->videoAds().hasAdReady() && state != 2) {
            sdks_->videoAds().playWithDefaults();
        } else if (videoSource2 == 2) {
            mediationAds->sdk().showRewardedVideo();
        }
        return;
    }
    mediationAds->sdk().showRewardedVideo();
}

void Ads::HideBanner() {
    // Must split on the same code as InitBanner, or the hide request would reach the SDK that is
    // not showing the banner.
    if (bannerSource == 1) {
        mobileAds->HideBanner();
    } else {
        mediationAds->sdk().hideBanner();
    }
}

}  // namespace velmor
