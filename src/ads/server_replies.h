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
};

constexpr int kNumberOfSource = 3;

AdReplyPlan parseAdReply(std::string_view reply);

// A server text made safe for one log line: control characters become "?",
// and it is cut to `limit` bytes.
std::string printable(std::string_view text, size_t limit = 200);

}  // namespace velmor
