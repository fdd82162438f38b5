/*
 * Stands in for the three ad SDKs: small classes keep what was loaded, started or shown, and one
 * shared host draws it. Banner calls set a flag and let refreshBanner work out the strip again;
 * page calls go through openPage, which first needs page_ to be None, so one page is up at a time
 * across the SDKs. onFrame runs the video countdown and CloseAd ends either page. Only what came
 * through the mediation SDK is reported to a listener, from inside the call that caused it, so
 * state is set before notify runs.
 */
#include "ads/test_ads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "ads/ui_build.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace velmor {

namespace {

constexpr Color kBannerColor = Color::rgb8(24, 30, 54);
constexpr Color kPageColor = Color::rgb8(12, 14, 26, 245);
constexpr Color kBadgeColor = Color::rgb8(255, 214, 64);
constexpr Color kAccent = Color::rgb8(90, 200, 255);

// The result indexes the three-element arrays started and listeners, so an AdKind used here must
// have the value 0, 1 or 2.
int kindIndex(AdKind kind) {
    return static_cast<int>(kind);
}

// "Test ad" in a yellow badge, as every test ad carries.
void badge(Engine& engine, GameObject parent, Rect rect, float fontSize) {
    GameObject b = ui::box(engine, "TestAdBadge", parent, rect, kBadgeColor, 8);
    b.add<UiText>();
    auto* t = b.get<UiText>();
    t->text = "Test ad";
    t->fontSize = fontSize;
    t->color = Color::black();
}

}  // namespace

// ---- the three SDKs ---------------------------------------------------------

class TestAdSdks::Mobile : public MobileAdsSdk {
public:
    // The host owns this object and outlives it, so a plain reference is enough. It is handed over
    // while the host is still being constructed, so it may only be stored here, not called.
    explicit Mobile(TestAdSdks& host) : host_(host) {}
    void loadBanner(const std::string& unitId, BannerSize size) override {
        bannerUnit = unitId;
        smart = size == BannerSize::Smart;
        bannerLoaded = true;
    }
    // A call before loadBanner does nothing and is not remembered: a later load does not bring the
    // banner up by itself.
    void showBanner() override {
        if (!bannerLoaded) return;
        bannerVisible = true;
        host_.refreshBanner();
    }
    void hideBanner() override {
        // The flag changes first because refreshBanner reads it. bannerLoaded stays set, so the
        // banner can be shown again without another load.
        bannerVisible = false;
        host_.refreshBanner();
    }
    void loadInterstitial(const std::string& unitId) override {
        interstitialUnit = unitId;
        interstitialLoaded = true;
    }
    bool interstitialReady() const override { return interstitialLoaded; }
    void showInterstitial() override {
        // While another page is up the call is dropped and the ad stays loaded for a later try.
        if (!interstitialLoaded || host_.page_ != Page::None) return;
        interstitialLoaded = false;  // shown once; the game asks for the next
        host_.openPage(Page::Interstitial, "mobile-ads SDK", false);
    }

    std::string bannerUnit, interstitialUnit;
    bool smart = false, bannerLoaded = false, bannerVisible = false, interstitialLoaded = false;

private:
    TestAdSdks& host_;
};

class TestAdSdks::Mediation : public MediationSdk {
public:
    explicit Mediation(TestAdSdks& host) : host_(host) {}
    void askRuntimePermissions() override {}
    void skipLocationPermissionCheck() override {}
    void skipStoragePermissionCheck() override {}

    void start(AdKind kind, const std::string& appKey, bool consentGiven) override {
        // An empty key leaves this kind not started, and clears an earlier start. It is set before
        // the prefetch below, which checks it.
        started[kindIndex(kind)] = !appKey.empty();
        consent = consentGiven;
        if (kind == AdKind::Interstitial) prefetchInterstitial();
    }
    // The pointer is kept but not owned, so the listener must live until it is replaced; null
    // takes it off.
    void listen(AdKind kind, MediationListener* listener) override {
        listeners[kindIndex(kind)] = listener;
        // start may have loaded the interstitial before anyone listened, and that adLoaded went
        // nowhere. It is repeated here so that a late listener still hears of it.
        if (listener && kind == AdKind::Interstitial && interstitialLoaded) listener->adLoaded(kind, false);
    }
    void useSmartBanners(bool on) override { smart = on; }
    void showBannerAtBottom(const std::string& where) override {
        if (!started[kindIndex(AdKind::Banner)]) return;
        placement = where;
        bannerVisible = true;
        host_.refreshBanner();
        notify(AdKind::Banner, [](MediationListener& l) { l.adShown(AdKind::Banner); });
    }
    void hideBanner() override {
        bannerVisible = false;
        host_.refreshBanner();
    }
    bool interstitialReady() const override { return interstitialLoaded; }
    bool interstitialIsPrecache() const override { return false; }
    void prefetchInterstitial() override {
        // An interstitial already loaded is not reported a second time.
        if (!started[kindIndex(AdKind::Interstitial)] || interstitialLoaded) return;
        // Set before the listener is told, so that interstitialReady is already true if it asks
        // from inside adLoaded.
        interstitialLoaded = true;
        notify(AdKind::Interstitial, [](MediationListener& l) { l.adLoaded(AdKind::Interstitial, false); });
    }
    void showInterstitial() override {
        // Unlike the mobile-ads SDK, interstitialLoaded stays true while the page is up; CloseAd
        // clears it. Until then page_ is what stops a second show.
        if (!interstitialLoaded || host_.page_ != Page::None) return;
        host_.openPage(Page::Interstitial, "mediation SDK", true);
        notify(AdKind::Interstitial, [](MediationListener& l) { l.adShown(AdKind::Interstitial); });
    }
    void showRewardedVideo() override {
        // A video that was not started is answered with adFailedToLoad, while one asked for during
        // another page is dropped without a callback.
        if (!started[kindIndex(AdKind::RewardedVideo)]) {
            notify(AdKind::RewardedVideo, [](MediationListener& l) { l.adFailedToLoad(AdKind::RewardedVideo); });
            return;
        }
        if (host_.page_ != Page::None) return;
        host_.openPage(Page::Video, "mediation SDK", true);
        notify(AdKind::RewardedVideo, [](MediationListener& l) { l.adShown(AdKind::RewardedVideo); });
    }
    void switchOffNetwork(const std::string& network) override { switchedOff.push_back(network); }

    // Calls f with the listener of this kind before returning; with no listener the event is lost,
    // not queued.
    template <class F>
    void notify(AdKind kind, F&& f) {
        if (MediationListener* l = listeners[kindIndex(kind)]) f(*l);
    }

    std::array<bool, 3> started{};
    std::array<MediationListener*, 3> listeners{};
    bool consent = false, smart = false, bannerVisible = false, interstitialLoaded = false;
    std::string placement;
    std::vector<std::string> switchedOff;

private:
    TestAdSdks& host_;
};

// Once started with a non-empty app id, a video is always ready, as nothing uses it up. Its pages
// open with fromMediation false, so the reward is counted by the host but not sent to a listener.
class TestAdSdks::Video : public VideoAdsSdk {
public:
    explicit Video(TestAdSdks& host) : host_(host) {}
    void start(const std::string& appId, const std::string&) override { started = !appId.empty(); }
    bool hasAdReady() const override { return started; }
    void playWithDefaults() override {
        if (!started || host_.page_ != Page::None) return;
        host_.openPage(Page::Video, "video-ads SDK", false);
    }
    bool started = false;

private:
    TestAdSdks& host_;
};

// ---- the host ---------------------------------------------------------------

TestAdSdks::TestAdSdks()
    : mobile_(std::make_unique<Mobile>(*this)),
      mediation_(std::make_unique<Mediation>(*this)),
      video_sdk_(std::make_unique<Video>(*this)) {}

// Defined here, where Mobile, Mediation and Video are complete types, because unique_ptr needs
// that to delete them.
TestAdSdks::~TestAdSdks() = default;

MobileAdsSdk& TestAdSdks::mobileAds() {
    return *mobile_;
}
MediationSdk& TestAdSdks::mediation() {
    return *mediation_;
}
VideoAdsSdk& TestAdSdks::videoAds() {
    return *video_sdk_;
}

const std::vector<std::string>& TestAdSdks::switchedOffNetworks() const {
    return mediation_->switchedOff;
}

bool TestAdSdks::bannerShown() const {
    // banner_ refers to no object until onCreate has run, so it is tested before it is asked
    // anything.
    return banner_ && banner_.activeSelf();
}

// These names must match the operation strings that onCreate gives to the buttons.
void TestAdSdks::declareOperations(Operations& ops) {
    ops.add("CloseAd", [this] { CloseAd(); });
    ops.add("ClickBanner", [this] { ClickBanner(); });
}

void TestAdSdks::onCreate() {
    Engine& e = engine();
    GameObject root = object();
    // A canvas already on the object is kept with its own sorting order; 1000 applies only to one
    // added here.
    if (!root.get<UiCanvas>()) root.add<UiCanvas>().sortingOrder = 1000;

    // y counts down from the top: 1024 - 60 puts the upper edge of the strip at 964.
    banner_ = ui::box(e, "TestBanner", root, {0, kReferenceHeight - kBannerHeight, kReferenceWidth, kBannerHeight},
                      kBannerColor);
    auto& bannerPress = banner_.add<UiButton>();
    // The press goes to the root, since that is the object whose behavior declares ClickBanner.
    bannerPress.target = root;
    bannerPress.operation = "ClickBanner";
    badge(e, banner_, {10, 14, 100, 32}, 18);
    bannerText_ = ui::label(e, "BannerText", banner_, {122, 0, 468, kBannerHeight}, "", 20, Color::white(),
                            TextAlign::Left, false);
    banner_.setActive(false);

    interstitial_ = ui::blocker(e, "TestInterstitial", root, kPageColor);
    badge(e, interstitial_, {210, 140, 180, 52}, 28);
    ui::label(e, "InterstitialTitle", interstitial_, {40, 380, 520, 80}, "Interstitial", 48, kAccent);
    interstitialText_ = ui::label(e, "InterstitialText", interstitial_, {40, 470, 520, 60}, "", 24, Color::white(),
                                  TextAlign::Center, false);
    // controlScreenPoint finds this button by its name, so the two must change together.
    ui::button(e, "CloseInterstitial", interstitial_, {516, 24, 60, 60}, "X", Color::rgb8(70, 74, 92), root, "CloseAd",
               30);
    interstitial_.setActive(false);

    video_ = ui::blocker(e, "TestVideo", root, kPageColor);
    badge(e, video_, {210, 140, 180, 52}, 28);
    ui::label(e, "VideoTitle", video_, {40, 360, 520, 80}, "Rewarded video", 48, kAccent);
    videoText_ =
        ui::label(e, "VideoText", video_, {40, 450, 520, 60}, "", 24, Color::white(), TextAlign::Center, false);
    videoCountdown_ = ui::label(e, "VideoCountdown", video_, {40, 540, 520, 60}, "", 32);
    GameObject track = ui::box(e, "VideoTrack", video_, {100, 630, 400, 18}, Color::rgb8(60, 64, 84), 9);
    // The bar has the full size of its track; progress shows through fillAmount, not through its
    // width.
    videoBar_ = ui::box(e, "VideoProgress", track, {0, 0, 400, 18}, kAccent, 9);
    videoClose_ =
        ui::button(e, "CloseVideo", video_, {516, 24, 60, 60}, "X", Color::rgb8(70, 74, 92), root, "CloseAd", 30);
    video_.setActive(false);
}

// Derives the strip from both SDKs' flags. When both want a banner the mediation SDK is named, and
// hiding that one leaves the mobile-ads banner on show.
void TestAdSdks::refreshBanner() {
    bool mediationBanner = mediation_->bannerVisible;
    bool shown = mobile_->bannerVisible || mediationBanner;
    bannerProvider_ = !shown ? "" : mediationBanner ? "mediation SDK" : "mobile-ads SDK";
    // Before onCreate there is nothing to draw on, but bannerProvider_ is already up to date for
    // inspect.
    if (!banner_) return;
    banner_.setActive(shown);
    if (auto* t = bannerText_.get<UiText>()) t->text = "Banner, served by the " + bannerProvider_;
}

// Does not look at page_ itself: callers must have found it None. fromMediation is kept until the
// page closes, to decide whether the reward and the closing are reported.
void TestAdSdks::openPage(Page page, std::string provider, bool fromMediation) {
    page_ = page;
    pageProvider_ = std::move(provider);
    pageFromMediation_ = fromMediation;
    log::info("test ad: ", page == Page::Video ? "rewarded video" : "interstitial", " from the ", pageProvider_);
    if (page == Page::Interstitial) {
        if (auto* t = interstitialText_.get<UiText>()) t->text = "served by the " + pageProvider_;
        if (interstitial_) interstitial_.setActive(true);
    } else {
        // Must be set before refreshVideo, which draws from it; otherwise the page would open with
        // the last video's end state.
        videoLeft_ = kVideoSeconds;
        if (auto* t = videoText_.get<UiText>()) t->text = "served by the " + pageProvider_;
        if (video_) video_.setActive(true);
        refreshVideo();
    }
}

void TestAdSdks::refreshVideo() {
    if (auto* t = videoCountdown_.get<UiText>()) {
        // Rounded up so that 0 s is never shown while time remains: with 4.2 s left the label says
        // 5 s and the bar is at 1 - 4.2 / 5 = 0.16.
        int seconds = static_cast<int>(std::ceil(videoLeft_));
        t->text = videoLeft_ > 0 ? "Reward in " + std::to_string(seconds) + " s" : "Reward earned";
    }
    if (auto* bar = videoBar_.get<UiImage>()) bar->fillAmount = 1 - videoLeft_ / kVideoSeconds;
}

void TestAdSdks::onFrame() {
    // A finished video stays on screen until closed. The test for time left keeps it from earning
    // its reward again on each frame.
    if (page_ != Page::Video || videoLeft_ <= 0) return;
    // Held at 0, so a long frame cannot push the time below it and the bar past full.
    videoLeft_ = std::max(0.0f, videoLeft_ - engine().deltaTime());
    if (videoLeft_ <= 0) {
        ++rewards_;
        log::info("test ad: reward earned");
        if (pageFromMediation_)
            mediation_->notify(AdKind::RewardedVideo, [](MediationListener& l) { l.rewardEarned(1, "reward"); });
    }
    refreshVideo();
}

void TestAdSdks::CloseAd() {
    if (page_ == Page::None) return;
    // Cleared before the listener is called, so it finds no page open; closing keeps which one it
    // was.
    Page closing = std::exchange(page_, Page::None);
    // An interstitial always counts as finished, a video only when its countdown reached 0: closed
    // with 1.5 s left it gives false. This has to be read before videoLeft_ is reset below.
    bool finished = closing == Page::Interstitial || videoLeft_ <= 0;
    AdKind kind = closing == Page::Interstitial ? AdKind::Interstitial : AdKind::RewardedVideo;
    if (closing == Page::Interstitial) {
        interstitial_.setActive(false);
    } else {
        video_.setActive(false);
        videoLeft_ = 0;
    }
    if (pageFromMediation_) {
        mediation_->notify(kind, [kind, finished](MediationListener& l) { l.adClosed(kind, finished); });
        // The mediation SDK loads the next interstitial by itself.
        if (closing == Page::Interstitial) {
            // Without this prefetchInterstitial would see an ad still loaded and return. The
            // listener gets adClosed first, then adLoaded for the next one.
            mediation_->interstitialLoaded = false;
            mediation_->prefetchInterstitial();
        }
    }
    pageProvider_.clear();
}

void TestAdSdks::inspect(nlohmann::json& out) const {
    const char* page = page_ == Page::Interstitial ? "interstitial" : page_ == Page::Video ? "rewarded video" : "";
    out["testAds"] = {{"banner", bannerProvider_},
                      {"page", page},
                      {"pageProvider", pageProvider_},
                      {"videoSecondsLeft", videoLeft_},
                      {"rewardsEarned", rewards_}};
}

// Finds the close button of the open page in the laid-out UI. Gives nothing for other controls,
// with no page up, or when the button is not in the layout.
std::optional<Vec2> TestAdSdks::controlScreenPoint(std::string_view control) const {
    if (control != "CloseAd" || page_ == Page::None) return std::nullopt;
    GameObject close = page_ == Page::Interstitial ? interstitial_.findChild("CloseInterstitial") : videoClose_;
    const Engine& e = engine();
    for (const UiItem& item : layoutUi(world(), e.screenWidth(), e.screenHeight()))
        if (item.object == close) {
            Vec2 c = item.screenRect.center();
            // Layout y runs down from the top and the result runs up from the bottom. On a 600 x
            // 1024 screen the button's center (546, 54) becomes (546, 970).
            return Vec2{c.x, e.screenHeight() - c.y};
        }
    return std::nullopt;
}

void TestAdSdks::ClickBanner() {
    log::info("test ad: banner pressed");
    // Only the mediation SDK has a listener to tell; a press on the mobile-ads banner is just
    // logged.
    if (mediation_->bannerVisible)
        mediation_->notify(AdKind::Banner, [](MediationListener& l) { l.adClicked(AdKind::Banner); });
}

}  // namespace velmor
