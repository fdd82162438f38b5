// Ads: the ad layer. One per run, on the profile's object.
//
// For each kind of ad (banner, interstitial, rewarded video) a source code
// says which SDK serves it. The codes come from the maker's ad-configuration
// endpoint, fetched once per run, and are kept in the preferences store, so
// a run without network uses the codes of the last good reply (or the
// defaults). No ad starts before the consent step is over.
//
//   code | banner, interstitial | video              | second video source
//   1    | mobile-ads SDK       | none               | mediation not prepared
//   2    | mediation SDK        | mediation SDK      | mediation prepared, the fallback
//   3    | mediation SDK        | video-ads SDK      | mediation prepared, no fallback
//
// The video-ads SDK is only used on Android and never after a failed request.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_adapters.h"
#include "platform/behavior.h"
#include "platform/scriptable.h"

namespace velmor {

class AdSdks;
struct AdReplyPlan;

class Ads : public Behavior, public Scriptable {
public:
    std::unique_ptr<MobileAdsAdapter> mobileAds;
    std::unique_ptr<MediationAdapter> mediationAds;
    // The profile's BlockAllAds, read through this when it is given (the
    // profile's template gives it); without it ads are never blocked.
    std::function<bool()> blockedBy;
    int bannerSource = 0, interstitialSource = 0, videoSource = 0, videoSource2 = 0;
    int numberOfSource = 0;
    int netPosition = 0, numOfNet = 0;
    std::string URL;
    std::string bundle;
    std::string videoAppId;
    std::string keyFromServer;
    std::string mobileAppId, mobileBannerId, mobileInterstitialId;
    int state = 0;  // 2: the configuration request failed
    std::optional<std::vector<std::string>> values;
    bool webPageLoaded = false;

    void Initialize();
    void InitBanner(int source);
    void InitInterstitial(int source);
    void InitVideo(int source, int source2);
    void ShowInterstitial();
    void ShowVideo();
    void HideBanner();

    // Whether Initialize has run (it runs once).
    bool initialized() const { return initialized_; }
    // The SDKs this component talks to.
    AdSdks& sdks() { return *sdks_; }

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void inspect(nlohmann::json& out) const override;

protected:
    void declareOperations(Operations& ops) override;

private:
    Routine Begin();
    Routine LoadAdConfig();
    void SetAdsSource(const AdReplyPlan& plan);
    void KeyFromServer(const AdReplyPlan& plan);
    bool blockAllAds() const;
    bool consentFlag() const;
    int screenHeightDp() const;

    AdSdks* sdks_ = nullptr;
    bool initialized_ = false;
};

// The SDKs of this platform: the first AdSdks component in the world, or,
// when there is none, the game's own test-ad providers on a new persistent
// object named "TestAds".
AdSdks& findOrMakeAdSdks(Engine& engine);

}  // namespace velmor
