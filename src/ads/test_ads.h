// TestAdSdks: the game's own stand-ins for the three ad SDKs, drawn by the
// game itself as screen-space UI and marked "Test ad".
//
//   banner        a strip along the bottom of the screen;
//   interstitial  a full-screen page with a close button;
//   rewarded      a full-screen page that counts down kVideoSeconds and then
//   video         earns its reward; closing it before the end earns nothing.
//
// Full-screen pages cover the whole screen and take every press meant for
// the UI under them. The reward is reported to the mediation listener only,
// as a real SDK would; the game never learns whether a video was watched.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ad_sdks.h"
#include "platform/behavior.h"
#include "platform/scriptable.h"

namespace velmor {

class TestAdSdks : public Behavior, public AdSdks, public Scriptable {
public:
    static constexpr float kVideoSeconds = 5;
    static constexpr float kBannerHeight = 60;  // reference pixels

    TestAdSdks();
    ~TestAdSdks() override;

    MobileAdsSdk& mobileAds() override;
    MediationSdk& mediation() override;
    VideoAdsSdk& videoAds() override;

    enum class Page { None, Interstitial, Video };

    bool bannerShown() const;
    Page page() const { return page_; }
    // Which SDK serves what is shown: "mobile-ads SDK", "mediation SDK", "video-ads SDK".
    const std::string& bannerProvider() const { return bannerProvider_; }
    const std::string& pageProvider() const { return pageProvider_; }
    float videoSecondsLeft() const { return videoLeft_; }
    int rewardsEarned() const { return rewards_; }
    const std::vector<std::string>& switchedOffNetworks() const;

    // The close button of the page on show.
    void CloseAd();
    // A press on the banner.
    void ClickBanner();

    GameObject bannerObject() const { return banner_; }
    GameObject interstitialObject() const { return interstitial_; }
    GameObject videoObject() const { return video_; }

    void onCreate() override;
    void onFrame() override;
    void inspect(nlohmann::json& out) const override;
    // "CloseAd" while a page is shown.
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override;

protected:
    void declareOperations(Operations& ops) override;

private:
    class Mobile;
    class Mediation;
    class Video;
    friend class Mobile;
    friend class Mediation;
    friend class Video;

    void refreshBanner();
    void openPage(Page page, std::string provider, bool fromMediation);
    void refreshVideo();

    std::unique_ptr<Mobile> mobile_;
    std::unique_ptr<Mediation> mediation_;
    std::unique_ptr<Video> video_sdk_;

    Page page_ = Page::None;
    bool pageFromMediation_ = false;
    std::string bannerProvider_, pageProvider_;
    float videoLeft_ = 0;
    int rewards_ = 0;

    GameObject banner_, bannerText_;
    GameObject interstitial_, interstitialText_;
    GameObject video_, videoText_, videoCountdown_, videoBar_, videoClose_;
};

}  // namespace velmor
