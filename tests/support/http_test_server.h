// A loopback web server for network tests, started by the test itself on a
// free port of 127.0.0.1. Each path answers in one of the ways a real or a
// hostile server might: a normal reply, never, one byte a second, a redirect
// loop, a redirect elsewhere, or 10 MB. A Garbage server answers every
// connection with bytes that are not HTTP at all; an Https server has a
// self-signed certificate no client should trust.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace velmor::testing {

enum class Answer { Reply, Hang, Trickle, RedirectLoop, RedirectTo, Huge, HugeChunked };

struct Route {
    Answer answer = Answer::Reply;
    std::string body;           // Reply and Trickle
    int status = 200;           // Reply
    std::string location;       // RedirectTo
    size_t bytes = 10'000'000;  // Huge and HugeChunked
};

class HttpTestServer {
public:
    enum class Kind { Http, Https, Garbage };

    explicit HttpTestServer(Kind kind = Kind::Http);
    ~HttpTestServer();  // releases hanging and trickling answers, then stops
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (https for an Https server).
    std::string base() const;
    std::string url(std::string_view path) const { return base() + std::string(path); }

    // How a path answers; a path without a route gets the fallback (404 by default).
    void route(std::string path, Route r);
    void fallback(Route r);
    // Shorthand for a normal 200 reply.
    void reply(std::string path, std::string body) { route(std::move(path), Route{Answer::Reply, std::move(body)}); }

    // Requests received (for a Garbage server: connections accepted).
    int hits(std::string_view path) const;
    int totalHits() const;

private:
    struct Impl;
    Route routeFor(const std::string& path);
    void count(const std::string& path);
    // Sleeps up to `seconds`; false when the server is stopping.
    bool pause(double seconds);
    void runGarbage();

    Kind kind_;
    int port_ = 0;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    std::atomic<bool> stop_{false};
    std::map<std::string, Route, std::less<>> routes_;
    Route fallback_{Answer::Reply, "not found", 404};
    std::map<std::string, int, std::less<>> hits_;
    int garbageSocket_ = -1;
};

}  // namespace velmor::testing
