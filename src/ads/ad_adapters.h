// The game's side of two ad SDKs: the mobile-ads adapter (which unit ids it
// asks for) and the mediation adapter (the app key, and the permission calls
// made when it is created), plus the listeners the game registers with the
// mediation SDK. The listeners only write log lines: no ad event changes the
// game.
#pragma once

#include <string>

#include "platform/ad_sdks.h"

namespace velmor {

class MobileAdsAdapter {
public:
    // The mobile-ads ids in use: the built-in ones, unless this run's
    // ad-configuration reply replaced them. The unit ids are read at every request.
    static std::string androidAppID;
    static std::string androidBannerKey;
    static std::string androidInterstitialKey;

    // `screenHeightDp` picks the banner size (smart up to 720).
    MobileAdsAdapter(MobileAdsSdk& sdk, int screenHeightDp) : sdk_(sdk), screenHeightDp_(screenHeightDp) {}

    void RequestBanner();
    void ShowBanner() { sdk_.showBanner(); }
    void HideBanner() { sdk_.hideBanner(); }
    void RequestInterstitial() { sdk_.loadInterstitial(androidInterstitialKey); }
    bool IsInterstitialLoaded() const { return sdk_.interstitialReady(); }
    void ShowInterstitial() { sdk_.showInterstitial(); }

private:
    MobileAdsSdk& sdk_;
    int screenHeightDp_;
};

class AdEventLog : public MediationListener {
public:
    void adLoaded(AdKind kind, bool precache) override;
    void adFailedToLoad(AdKind kind) override;
    void adShown(AdKind kind) override;
    void adClicked(AdKind kind) override;
    void adClosed(AdKind kind, bool finished) override;
    void rewardEarned(double amount, const std::string& currency) override;
};

class MediationAdapter {
public:
    MediationAdapter(MediationSdk& sdk, std::string appKey);

    MediationSdk& sdk() { return sdk_; }
    const std::string& appKey() const { return appKey_; }
    // Starts one kind with the app key and the consent flag, and registers its listener.
    void startKind(AdKind kind, bool consent);

    AdEventLog bannerListener, interstitialListener, videoListener;

private:
    MediationSdk& sdk_;
    std::string appKey_;
};

}  // namespace velmor
