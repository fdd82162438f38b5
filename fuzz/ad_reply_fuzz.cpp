// The ad-configuration reply: any bytes must parse without fault into a plan
// whose codes are valid and whose network list never runs past the reply.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ads/server_replies.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view reply(reinterpret_cast<const char*>(data), size);
    velmor::AdReplyPlan plan = velmor::parseAdReply(reply);
    if (!plan.accepted) {
        if (!plan.values.empty() || plan.netPosition || !plan.networksOff.empty()) std::abort();
        return 0;
    }
    if (plan.values.empty() || plan.values.front() != "ad") std::abort();
    for (const auto& s : plan.sources)
        if (s && (*s < 1 || *s > velmor::kNumberOfSource)) std::abort();
    if (plan.netPosition) {
        int p = *plan.netPosition;
        if (p < 0 || p >= static_cast<int>(plan.values.size()) || plan.values[p] != "net") std::abort();
    }
    if (!plan.networksOff.empty()) {
        if (!plan.numOfNet || static_cast<long long>(plan.networksOff.size()) > *plan.numOfNet) std::abort();
        if (*plan.netPosition + 2 + plan.networksOff.size() > plan.values.size()) std::abort();
    }
    (void)velmor::log::excerpt(reply, 64);
    return 0;
}
