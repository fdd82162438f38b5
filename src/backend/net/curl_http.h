// CurlHttp: the desktop HTTP client, libcurl's multi interface polled once
// per frame. Nothing here blocks the frame and no thread is started by us.
//
// Every transfer is bounded so that a hostile or broken server costs at most
// a few seconds and 64 KiB: a connect timeout, a total timeout, a few
// redirects to http/https only, and a reply cap enforced while receiving.
// TLS peers are always verified. A reply outside 2xx is a failure.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/http.h"

namespace velmor {

struct CurlHttpLimits {
    long connectTimeoutMs = 3000;
    long totalTimeoutMs = 8000;
    long maxRedirects = 3;
    size_t maxReplyBytes = 64 * 1024;
};

class CurlHttp final : public HttpClient {
public:
    explicit CurlHttp(CurlHttpLimits limits = {});
    ~CurlHttp() override;  // cancels whatever is in flight
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    std::shared_ptr<HttpRequest> get(const std::string& url) override;
    void poll() override;
    void cancelAll() override;

    const CurlHttpLimits& limits() const { return limits_; }
    // Transfers started and not yet finished.
    size_t inFlight() const;

private:
    struct Impl;
    CurlHttpLimits limits_;
    std::unique_ptr<Impl> impl_;
};

// Whether a URL may be fetched at all: http:// or https:// with a host.
bool isWebUrl(const std::string& url);

}  // namespace velmor
