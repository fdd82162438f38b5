// The maker's two plain-text replies, read by pure functions so that they
// can be tested and fuzzed without an engine.
//
// Both replies are "|"-separated fields. A reply without any "|" is not
// split at all and counts as no reply.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// The reply split at every "|", or nothing when it has no "|".
std::optional<std::vector<std::string>> splitReply(std::string_view reply);

// Country lookup: consent must be asked for only when field 1 is exactly "1".
bool consentRequired(const std::optional<std::vector<std::string>>& values);

// A decimal integer as the maker's server writes it: optional blanks around
// an optional sign and digits. Anything else, or a value out of range, is none.
std::optional<int> parseDecimal(std::string_view field);

// What an ad-configuration reply asks for. Only the fields it sets are set.
struct AdReplyPlan {
    bool accepted = false;  // split, and field 0 is "ad"
    std::vector<std::string> values;
    // Fields 1..4: banner, interstitial, video, second video source; a code
    // outside 1..3 (or not a number, or missing) is none.
    std::array<std::optional<int>, 4> sources{};
    std::optional<int> netPosition;        // index of the last "net" field
    std::optional<int> numOfNet;           // the count after it, when it is a number
    std::vector<std::string> networksOff;  // names after the count that exist
    // Key fields: the field after the last "keyFromServer", "admobAppId",
    // "admobBanner", "admobInterstitial" (a key as the last field has no value).
    std::optional<std::string> keyFromServer, mobileAppId, mobileBannerId, mobileInterstitialId;
    // Fields that did not have their shape, each with why (already safe to log).
    std::vector<std::string> rejected;
};

constexpr int kNumberOfSource = 3;

AdReplyPlan parseAdReply(std::string_view reply);

// Shapes of what a reply may carry; each is "" when the value fits, else why not.
// Ids have the shape the configuration file enforces (adIdProblem).
std::string keySwitchProblem(std::string_view value);
std::string networkNameProblem(std::string_view name);
constexpr size_t kLongestNetworkName = 64;

// Bytes of a server text that one log line quotes.
constexpr size_t kQuotedReply = 200;


}  // namespace velmor
