// The country-lookup reply: any bytes must split without fault, and consent is
// asked for exactly when the second field is "1", with or without a line ending.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ads/server_replies.h"
#include "platform/log.h"
#include "platform/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view reply(reinterpret_cast<const char*>(data), size);
    auto values = velmor::splitReply(reply);
    bool asked = velmor::consentRequired(values);
    if (values) {
        // Splitting loses nothing but the separators.
        size_t total = values->size() - 1;
        for (const auto& v : *values) total += v.size();
        if (total != size) std::abort();
        const bool one = values->size() > 1 &&
                         ((*values)[1] == "1" || (*values)[1] == "1\n" || (*values)[1] == "1\r\n");
        if (asked != one) std::abort();
    } else if (asked || reply.find('|') != std::string_view::npos) {
        std::abort();
    }
    if (!velmor::isValidUtf8(velmor::log::excerpt(reply, velmor::kQuotedReply))) std::abort();
    return 0;
}
