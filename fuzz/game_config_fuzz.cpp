// The configuration file: any bytes give a configuration whose every field
// passes the loader's own checks, so reading it back reports nothing.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "config/game_config.h"

// The input has no terminating zero, so its length travels in the view. A broken rule ends in
// abort, which the fuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    velmor::ConfigLoad load = velmor::parseGameConfig(text, "fuzz.json");
    // rfind from position 0 is a prefix test: each problem has to start with the name given to the
    // parser.
    for (const auto& p : load.problems)
        if (p.rfind("fuzz.json:", 0) != 0) std::abort();
    const velmor::GameConfig& c = load.config;
    // Lists the fields by hand; one left out here is not checked by the second parse.
    nlohmann::json back = {{"makerHost", c.makerHost},
                           {"bundle", c.bundle},
                           {"videoAppId", c.videoAppId},
                           {"mediationAppKey", c.mediationAppKey},
                           {"mobileAppId", c.mobileAppId},
                           {"mobileBannerId", c.mobileBannerId},
                           {"mobileInterstitialId", c.mobileInterstitialId},
                           {"storeAppPage", c.storeAppPage},
                           {"storeWebPage", c.storeWebPage},
                           {"privacyPolicyPage", c.privacyPolicyPage},
                           {"adPrivacyPolicyPage", c.adPrivacyPolicyPage}};
    // dump throws on invalid UTF-8, so the loaded strings must be valid text as well.
    if (!velmor::parseGameConfig(back.dump(), "again.json").problems.empty()) std::abort();
    (void)velmor::maskId(c.mediationAppKey);
    return 0;
}
