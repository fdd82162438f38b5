// Stand-ins for the ad tests: a scripted web client, SDKs that record every
// call, a system that can claim to be Android, and a fixture that plays
// application runs against one store.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads.h"
#include "ads/consent.h"
#include "ads/consent_panel.h"
#include "backend/headless/headless_runner.h"
#include "config/game_config.h"
#include "platform/ad_sdks.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/preferences.h"
#include "platform/system.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"

namespace velmor::testing {

// The fixture puts this host into the game configuration. The two addresses below are matched as
// whole strings, query included, so a change to how the game builds its requests turns them into
// unknown URLs that fail.
inline constexpr const char* kHost = "https://maker.test";
inline const std::string kCountryUrl = std::string(kHost) + "/slots/country-code.php";
inline const std::string kAdUrl = std::string(kHost) + "/slots/sourceads.php?bundle=com.velmorgames.slots";
// Mobile-ads ids of the shapes a reply must carry: from this run's server, and saved by an earlier one.
inline const std::string kServerApp = "server-pub-1111222233334444~5555666677";
inline const std::string kServerBanner = "server-pub-1111222233334444/1111111111";
inline const std::string kServerInterstitial = "server-pub-1111222233334444/2222222222";
// The saved ids differ from the server ids in every part before the slash, so a test that finds
// one in the store or in a call can tell which run it came from.
inline const std::string kSavedApp = "stored-pub-9999888877776666~5555666677";
inline const std::string kSavedBanner = "stored-pub-9999888877776666/1111111111";
inline const std::string kSavedInterstitial = "stored-pub-9999888877776666/2222222222";

// Answers by exact URL on the next poll; unknown URLs fail; held ones wait.
class ScriptedHttp : public HttpClient {
public:
    // The fields are checked in the order hold, error, text: a held answer waits even if it has an
    // error, and the text is delivered only when the error is empty. An empty text is still a
    // successful reply.
    struct Answer {
        std::string text;
        std::string error;
        bool hold = false;
    };
    void answer(const std::string& url, Answer a) { answers_[url] = std::move(a); }
    void reply(const std::string& url, std::string text) { answer(url, {std::move(text), {}}); }
    // With no answers left, requests already waiting fail on the next poll, as do later ones,
    // until a new answer is set.
    void failAll() { answers_.clear(); }

    // Nothing is settled here. The request stays pending until poll(), so the caller has its
    // handle before any result arrives, and an answer set after the request was made still counts.
    std::shared_ptr<HttpRequest> get(const std::string& url) override {
        requested.push_back(url);
        auto r = std::make_shared<HttpRequest>(url);
        pending_.push_back(r);
        return r;
    }
    // Each pending request is looked up afresh on every poll, so a held one can be released by
    // replacing its answer. Those still held are gathered apart and become the new pending list;
    // the settled ones drop out.
    void poll() override {
        std::vector<std::shared_ptr<HttpRequest>> still;
        for (auto& r : pending_) {
            auto it = answers_.find(r->url());
            if (it == answers_.end()) {
                r->fail("no route to host");
            } else if (it->second.hold) {
                still.push_back(r);
            } else if (!it->second.error.empty()) {
                r->fail(it->second.error);
            } else {
                r->succeed(it->second.text);
            }
        }
        pending_ = std::move(still);
    }
    // Held requests are failed too, so no caller is left with one that never ends. The URLs stay
    // in the requested list.
    void cancelAll() override {
        for (auto& r : pending_) r->fail("cancelled");
        pending_.clear();
    }
    int count(const std::string& url) const {
        int n = 0;
        for (auto& u : requested) n += u == url;
        return n;
    }

    // newRun empties this list, so count() speaks for the current run. The answers are not emptied
    // there: a reply set for one run also serves the next unless it is replaced or failAll() is
    // called.
    std::vector<std::string> requested;

private:
    std::map<std::string, Answer> answers_;
    std::vector<std::shared_ptr<HttpRequest>> pending_;
};

// Every SDK call in order, as "sdk.operation args", in one log for all three.
using CallLog = std::vector<std::string>;

class RecordingMobileAds : public MobileAdsSdk {
public:
    explicit RecordingMobileAds(CallLog& log) : log_(log) {}
    void loadBanner(const std::string& unit, BannerSize size) override {
        log_.push_back("mobile.loadBanner " + unit + (size == BannerSize::Smart ? " smart" : " standard"));
    }
    void showBanner() override { log_.push_back("mobile.showBanner"); }
    void hideBanner() override { log_.push_back("mobile.hideBanner"); }
    void loadInterstitial(const std::string& unit) override { log_.push_back("mobile.loadInterstitial " + unit); }
    bool interstitialReady() const override { return interstitialLoaded; }
    void showInterstitial() override { log_.push_back("mobile.showInterstitial"); }
    // Set by the test alone. Loading does not turn it on and showing does not turn it off, so a
    // test can choose the state in which the ad layer asks.
    bool interstitialLoaded = false;

private:
    CallLog& log_;
};

class RecordingMediation : public MediationSdk {
public:
    explicit RecordingMediation(CallLog& log) : log_(log) {}
    void askRuntimePermissions() override { log_.push_back("mediation.askRuntimePermissions"); }
    void skipLocationPermissionCheck() override { log_.push_back("mediation.skipLocationPermissionCheck"); }
    void skipStoragePermissionCheck() override { log_.push_back("mediation.skipStoragePermissionCheck"); }
    void start(AdKind k, const std::string& key, bool consent) override {
        log_.push_back(std::string("mediation.start ") + adKindName(k) + " " + key +
                       (consent ? " consent" : " no-consent"));
    }
    // A null listener is stored but not logged, so detaching leaves no entry in the call lists
    // that tests compare.
    void listen(AdKind k, MediationListener* l) override {
        listeners[k] = l;
        if (l) log_.push_back(std::string("mediation.listen ") + adKindName(k));
    }
    void useSmartBanners(bool on) override {
        log_.push_back(std::string("mediation.useSmartBanners ") + (on ? "on" : "off"));
    }
    void showBannerAtBottom(const std::string& placement) override {
        log_.push_back("mediation.showBannerAtBottom " + placement);
    }
    void hideBanner() override { log_.push_back("mediation.hideBanner"); }
    bool interstitialReady() const override { return interstitialLoaded; }
    bool interstitialIsPrecache() const override { return precache; }
    void prefetchInterstitial() override { log_.push_back("mediation.prefetchInterstitial"); }
    void showInterstitial() override { log_.push_back("mediation.showInterstitial"); }
    void showRewardedVideo() override { log_.push_back("mediation.showRewardedVideo"); }
    void switchOffNetwork(const std::string& n) override { log_.push_back("mediation.switchOffNetwork " + n); }
    bool interstitialLoaded = false;
    bool precache = false;
    std::map<AdKind, MediationListener*> listeners;

private:
    CallLog& log_;
};

class RecordingVideoAds : public VideoAdsSdk {
public:
    explicit RecordingVideoAds(CallLog& log) : log_(log) {}
    void start(const std::string& a, const std::string& b) override { log_.push_back("video.start " + a + " " + b); }
    bool hasAdReady() const override { return adReady; }
    void playWithDefaults() override { log_.push_back("video.playWithDefaults"); }
    bool adReady = false;

private:
    CallLog& log_;
};

// Being a component as well as an AdSdks lets it sit on an object in the engine, where the ad
// layer can find it in place of the game's test ads.
class RecordingAdSdks : public Component, public AdSdks {
public:
    MobileAdsSdk& mobileAds() override { return mobile; }
    MediationSdk& mediation() override { return mediationSdk; }
    VideoAdsSdk& videoAds() override { return video; }

    // The calls after the adapters' own set-up calls at creation.
    CallLog adCalls() const {
        // The three permission calls of the mediation SDK all have "Permission" in their names,
        // and no other recorded operation does. Tests on those calls read the full log instead.
        CallLog out;
        for (auto& c : calls)
            if (c.find("Permission") == std::string::npos) out.push_back(c);
        return out;
    }

    // Declared before the three SDKs because each keeps a reference to it: members are built in
    // this order and destroyed in reverse, so the log outlives its writers. One shared log also
    // keeps the order of calls across SDKs.
    CallLog calls;
    RecordingMobileAds mobile{calls};
    RecordingMediation mediationSdk{calls};
    RecordingVideoAds video{calls};
};

class AndroidSystem : public FixedSystem {
public:
    bool isAndroid() const override { return android; }
    // Set it before the scene starts, since the choice to start the video SDK is made while the
    // ads initialize. It belongs to the fixture, so it carries over from one newRun to the next.
    bool android = false;
};

// One application run after another against the same store.
class AdsRunTest : public ::testing::Test {
protected:
    AdsRunTest() {
        // The configuration is shared by the whole process, so it is replaced before the first
        // engine exists and put back to the default in the destructor for the tests that follow.
        GameConfig config = defaultGameConfig();
        config.makerHost = kHost;
        setGameConfig(config);
        newRun();
    }
    ~AdsRunTest() override {
        runner.reset();
        engine.reset();
        setGameConfig(defaultGameConfig());
    }

    // A fresh engine: the class-wide flags start as at a process start.
    void newRun() {
        // The runner was built on a reference to the engine, so it has to go first. The store is
        // left as it is, which is what makes the next engine a later run of the same installation.
        runner.reset();
        engine.reset();
        // These are static members and would outlive the old engine: without the reset, a second
        // run would begin with the consent of the first.
        Consent::AgreeBool = false;
        Consent::windowClosed = false;
        EngineConfig c;
        c.rethrowErrors = true;
        engine = std::make_unique<Engine>(c);
        engine->setPreferences(&store);
        engine->setHttp(&http);
        engine->setSystem(&system);
        http.requested.clear();
        // One frame is 0.05 s of virtual time, so seconds(0.5) plays ten frames and 0.15 s is
        // three.
        runner = std::make_unique<HeadlessRunner>(*engine, 0.05f);
        registerProfileTemplate(*engine);
    }

    // Adds the recording SDKs, then the consent panel and the profile (with
    // its ad component), as the first scene that needs them does.
    RecordingAdSdks& startScene(bool withConsent = true) {
        // The recorder has to be in place before the profile brings in the ad component, which
        // otherwise settles on the test ads. The returned reference is good until the next newRun,
        // which destroys the engine that holds it.
        GameObject host = engine->create("RecordedSdks");
        host.markPersistent();
        RecordingAdSdks& sdks = host.add<RecordingAdSdks>();
        startWithOwnSdks(withConsent);
        return sdks;
    }
    // The same with whatever SDKs the ad layer finds (by default the game's test ads).
    void startWithOwnSdks(bool withConsent = true) {
        // Without consent the pointer is left as it was, which is null in a first run. The ads
        // pointer is null when no profile could be made.
        if (withConsent) consent = &addConsentPanel(*engine);
        profile = ensureProfile(*engine);
        ads = profile ? profile->ads : nullptr;
    }

    void seconds(double s) { runner->seconds(s); }

    MemoryPreferences store;
    ScriptedHttp http;
    AndroidSystem system;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessRunner> runner;
    // These three point into the current engine and are not cleared by newRun, so start a scene
    // again before using them in a new run.
    Consent* consent = nullptr;
    UserData* profile = nullptr;
    Ads* ads = nullptr;
};

}  // namespace velmor::testing
