// The three ad SDKs the ad layer can use: a mobile-ads SDK, an ad-mediation
// SDK and a video-ads SDK. Only their operations the game calls are here;
// how they load and draw ads is theirs.
//
// A platform provides them as one component (AdSdks) on a persistent
// object; the ad layer looks for it when it is created. None of these calls
// reports to the game whether an ad was seen: the listeners only hear about
// it.
#pragma once

#include <string>

namespace velmor {

enum class AdKind { Banner, Interstitial, RewardedVideo };

const char* adKindName(AdKind kind);

enum class BannerSize {
    Smart,     // fills the screen width; for screens at most 720 dp high
    Standard,  // the fixed-size banner, for taller screens
};

class MobileAdsSdk {
public:
    virtual ~MobileAdsSdk() = default;
    // Loads a banner at the bottom of the screen, replacing any earlier one.
    virtual void loadBanner(const std::string& unitId, BannerSize size) = 0;
    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;
    // Loads an interstitial, replacing any earlier one.
    virtual void loadInterstitial(const std::string& unitId) = 0;
    virtual bool interstitialReady() const = 0;
    // Shows the loaded interstitial; nothing when none is loaded.
    virtual void showInterstitial() = 0;
};

// Events of the mediation SDK for one kind of ad.
class MediationListener {
public:
    virtual ~MediationListener() = default;
    virtual void adLoaded(AdKind kind, bool precache) = 0;
    virtual void adFailedToLoad(AdKind kind) = 0;
    virtual void adShown(AdKind kind) = 0;
    virtual void adClicked(AdKind kind) = 0;
    virtual void adClosed(AdKind kind, bool finished) = 0;
    // A rewarded video was watched to its end.
    virtual void rewardEarned(double amount, const std::string& currency) = 0;
};

class MediationSdk {
public:
    virtual ~MediationSdk() = default;
    // Asked once, when the game's adapter is made.
    virtual void askRuntimePermissions() = 0;
    virtual void skipLocationPermissionCheck() = 0;
    virtual void skipStoragePermissionCheck() = 0;

    // Starts serving one kind with the app key and the player's consent.
    virtual void start(AdKind kind, const std::string& appKey, bool consent) = 0;
    // The listener stays owned by the caller and must outlive the SDK's use of it.
    virtual void listen(AdKind kind, MediationListener* listener) = 0;

    virtual void useSmartBanners(bool on) = 0;
    virtual void showBannerAtBottom(const std::string& placement) = 0;
    virtual void hideBanner() = 0;

    virtual bool interstitialReady() const = 0;
    // A precache is a cheaper ad loaded ahead; the game does not show one.
    virtual bool interstitialIsPrecache() const = 0;
    virtual void prefetchInterstitial() = 0;
    virtual void showInterstitial() = 0;
    virtual void showRewardedVideo() = 0;

    virtual void switchOffNetwork(const std::string& network) = 0;
};

class VideoAdsSdk {
public:
    virtual ~VideoAdsSdk() = default;
    // The SDK takes an app id per store platform; the game gives the same one twice.
    virtual void start(const std::string& appId, const std::string& otherPlatformAppId) = 0;
    virtual bool hasAdReady() const = 0;
    virtual void playWithDefaults() = 0;
};

// The SDKs of this platform. Implemented by a component (also a Component)
// on a persistent object.
class AdSdks {
public:
    virtual ~AdSdks() = default;
    virtual MobileAdsSdk& mobileAds() = 0;
    virtual MediationSdk& mediation() = 0;
    virtual VideoAdsSdk& videoAds() = 0;
};

inline const char* adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::RewardedVideo:
            return "rewarded video";
    }
    return "?";
}

}  // namespace velmor
