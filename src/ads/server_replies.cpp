/*
 * Turns the raw text of the two server replies into checked values without touching any game
 * state. splitReply cuts the text into fields; consentRequired reads the country answer from them,
 * while parseAdReply splits its own text and fills a plan. Fields that fail a shape check land in
 * the plan's rejected list with a reason, and the rest of the reply still counts.
 */
#include "ads/server_replies.h"

#include <charconv>

#include "config/game_config.h"
#include "platform/log.h"

namespace velmor {

std::optional<std::vector<std::string>> splitReply(std::string_view reply) {
    if (reply.find('|') == std::string_view::npos) return std::nullopt;
    std::vector<std::string> values;
    size_t start = 0;
    while (true) {
        // Empty fields are kept, so positions stay stable: "a||b|" gives "a", "", "b" and "". A
        // split reply therefore has at least two fields.
        size_t bar = reply.find('|', start);
        if (bar == std::string_view::npos) {
            values.emplace_back(reply.substr(start));
            return values;
        }
        values.emplace_back(reply.substr(start, bar - start));
        start = bar + 1;
    }
}

bool consentRequired(const std::optional<std::vector<std::string>>& values) {
    if (!values || values->size() < 2) return false;
    // Servers end their text with a line ending of either kind; it is not part of the field.
    std::string_view field = (*values)[1];
    // The two-byte ending is tested first, because "1\r\n" also ends with '\n' and would otherwise
    // be left as "1\r".
    if (field.ends_with("\r\n")) field.remove_suffix(2);
    else if (field.ends_with('\n')) field.remove_suffix(1);
    return field == "1";
}

std::optional<int> parseDecimal(std::string_view field) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!field.empty() && blank(field.front())) field.remove_prefix(1);
    while (!field.empty() && blank(field.back())) field.remove_suffix(1);
    // from_chars takes a minus but no plus, so the plus is removed by hand; "+-5" is refused here,
    // or it would pass as -5.
    if (!field.empty() && field.front() == '+') {
        field.remove_prefix(1);
        if (!field.empty() && field.front() == '-') return std::nullopt;
    }
    if (field.empty()) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Stopping early counts as failure too, so "12x" is none rather than 12.
    if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return value;
}

AdReplyPlan parseAdReply(std::string_view reply) {
    AdReplyPlan plan;
    auto values = splitReply(reply);
    if (!values || values->front() != "ad") return plan;
    plan.accepted = true;
    plan.values = std::move(*values);
    const auto& v = plan.values;
    const int count = static_cast<int>(v.size());

    for (int i = 0; i < 4; ++i) {
        if (i + 1 >= count) break;
        auto code = parseDecimal(v[i + 1]);
        if (code && *code >= 1 && *code <= kNumberOfSource) plan.sources[i] = *code;
    }

    // Searching from the end makes the last "net" win when there are several.
    for (int i = count - 1; i >= 0; --i) {
        if (v[i] == "net") {
            plan.netPosition = i;
            break;
        }
    }
    if (plan.netPosition && *plan.netPosition >= 1 && *plan.netPosition + 1 < count) {
        plan.numOfNet = parseDecimal(v[*plan.netPosition + 1]);
        if (plan.numOfNet && *plan.numOfNet >= 1) {
            // A count that runs past the end switches off the names that are there.
            long long last = static_cast<long long>(*plan.netPosition) + 1 + *plan.numOfNet;
            // In "ad|1|2|3|1|net|2|x|y" the marker is at 5 and the count at 6, so names run from 7
            // to 5 + 1 + 2 = 8. The sum is 64-bit because a count near the int limit would
            // overflow.
            for (long long i = *plan.netPosition + 2; i <= last && i < count; ++i) {
                if (std::string why = networkNameProblem(v[i]); !why.empty())
                    plan.rejected.push_back("network name " + log::excerpt(v[i], kQuotedReply) + ": " + why);
                else
                    plan.networksOff.push_back(v[i]);
            }
        }
    }

    // Key fields are checked at the door: what does not fit is never stored or used.
    auto take = [&plan](std::optional<std::string>& into, const std::string& key, const std::string& value,
                        const std::string& why) {
        if (why.empty())
            into = value;
        else  // ids are masked in logs, even ones that are not quite ids
            plan.rejected.push_back(key + " " + maskId(log::excerpt(value, kQuotedReply)) + ": " + why);
    };
    // Stopping one short keeps v[i + 1] in range. On a repeated key the last fitting value wins,
    // since a rejected one leaves the earlier value in place.
    for (int i = 0; i + 1 < count; ++i) {
        const std::string& f = v[i];
        const std::string& value = v[i + 1];
        if (f == "keyFromServer")
            take(plan.keyFromServer, f, value, keySwitchProblem(value));
        else if (f == "admobAppId")
            take(plan.mobileAppId, f, value, adIdProblem(value, '~'));
        else if (f == "admobBanner")
            take(plan.mobileBannerId, f, value, adIdProblem(value, '/'));
        else if (f == "admobInterstitial")
            take(plan.mobileInterstitialId, f, value, adIdProblem(value, '/'));
    }
    return plan;
}

std::string keySwitchProblem(std::string_view value) {
    return value == "yes" || value == "no" ? std::string() : std::string("must be \"yes\" or \"no\"");
}

std::string networkNameProblem(std::string_view name) {
    auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    };
    // Length is tested in bytes, before the character scan.
    if (name.empty() || name.size() > kLongestNetworkName) return "must be 1 to 64 characters";
    for (char c : name)
        if (!allowed(c)) return "may hold only letters, digits, '_', '-' and '.'";
    return {};
}


}  // namespace velmor
