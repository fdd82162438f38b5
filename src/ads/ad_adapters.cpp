/*
 * Picks the banner size for the mobile-ads SDK and starts the mediation SDK one kind of ad at a
 * time, each with its own listener, which turns SDK events into debug log lines.
 */
#include "ads/ad_adapters.h"

#include "platform/log.h"

namespace velmor {

std::string MobileAdsAdapter::androidAppID;
std::string MobileAdsAdapter::androidBannerKey;
std::string MobileAdsAdapter::androidInterstitialKey;

void MobileAdsAdapter::RequestBanner() {
    // A height of 720 still gets the smart banner, 721 the standard one.
    sdk_.loadBanner(androidBannerKey, screenHeightDp_ <= 720 ? BannerSize::Smart : BannerSize::Standard);
}

void AdEventLog::adLoaded(AdKind kind, bool precache) {
    log::debug("ad loaded: ", adKindName(kind), precache ? " (precache)" : "");
}
void AdEventLog::adFailedToLoad(AdKind kind) {
    log::debug("ad failed to load: ", adKindName(kind));
}
void AdEventLog::adShown(AdKind kind) {
    log::debug("ad shown: ", adKindName(kind));
}
void AdEventLog::adClicked(AdKind kind) {
    log::debug("ad clicked: ", adKindName(kind));
}
void AdEventLog::adClosed(AdKind kind, bool finished) {
    log::debug("ad closed: ", adKindName(kind), finished ? " (finished)" : "");
}
void AdEventLog::rewardEarned(double amount, const std::string& currency) {
    log::debug("ad reward: ", amount, " ", currency);
}

MediationAdapter::MediationAdapter(MediationSdk& sdk, std::string appKey) : sdk_(sdk), appKey_(std::move(appKey)) {
    sdk_.askRuntimePermissions();
    sdk_.skipLocationPermissionCheck();
    sdk_.skipStoragePermissionCheck();
}

void MediationAdapter::startKind(AdKind kind, bool consent) {
    sdk_.start(kind, appKey_, consent);
    // Anything but a banner or an interstitial gets the video listener. The SDK receives a plain
    // pointer into this adapter, so it has to be cleared before the adapter goes, as
    // Ads::onDestroy does.
    AdEventLog* listener = kind == AdKind::Banner         ? &bannerListener
                           : kind == AdKind::Interstitial ? &interstitialListener
                                                          : &videoListener;
    sdk_.listen(kind, listener);
}

}  // namespace velmor
