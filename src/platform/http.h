// HTTP GET client, driven from the frame loop: get() returns at once with a
// request that completes on a later poll(); a routine waits for it with
// Behavior::waitRequest. A failed request has a non-empty error text.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velmor {

class HttpRequest {
public:
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    bool done() const { return done_; }
    const std::string& text() const { return text_; }
    const std::string& error() const { return error_; }
    long status() const { return status_; }

    // For clients.
    void succeed(std::string body, long status = 200) {
        text_ = std::move(body);
        status_ = status;
        done_ = true;
    }
    void fail(std::string error) {
        error_ = error.empty() ? std::string("request failed") : std::move(error);
        done_ = true;
    }

private:
    std::string url_;
    std::string text_;
    std::string error_;
    long status_ = 0;
    bool done_ = false;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::shared_ptr<HttpRequest> get(const std::string& url) = 0;
    // Advances transfers; called once per frame by the engine. Never blocks.
    virtual void poll() = 0;
    // Ends every transfer at once (their requests fail with "cancelled").
    virtual void cancelAll() = 0;
};

// No network: every request fails on the next poll.
class OfflineHttp : public HttpClient {
public:
    std::shared_ptr<HttpRequest> get(const std::string& url) override;
    void poll() override;
    void cancelAll() override;
    int requestCount() const { return requests_; }

private:
    std::vector<std::shared_ptr<HttpRequest>> pending_;
    int requests_ = 0;
};

}  // namespace velmor
