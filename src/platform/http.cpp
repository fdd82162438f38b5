/*
 * Holds each request as pending until the next poll() or cancelAll() completes it with an error
 * and drops the client's reference to it.
 */
#include "platform/http.h"

namespace velmor {

std::shared_ptr<HttpRequest> OfflineHttp::get(const std::string& url) {
    auto r = std::make_shared<HttpRequest>(url);
    pending_.push_back(r);
    ++requests_;
    return r;
}

void OfflineHttp::poll() {
    for (auto& r : pending_) r->fail("network unreachable");
    pending_.clear();
}

void OfflineHttp::cancelAll() {
    for (auto& r : pending_) r->fail("cancelled");
    pending_.clear();
}

}  // namespace velmor
