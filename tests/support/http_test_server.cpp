#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace velmor::testing {

namespace {

// A throw-away self-signed certificate for 127.0.0.1, made in memory.
struct SelfSigned {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;

    SelfSigned() {
        key = EVP_RSA_gen(2048);
        cert = X509_new();
        if (!key || !cert) throw std::runtime_error("cannot make a test certificate");
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago to an hour ahead, so the dates are not what makes a client refuse
        // it.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        // Clients check an IP address against this extension, so the address matches and only the
        // unknown issuer is left to object to.
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(cert, san, -1);
        X509_EXTENSION_free(san);
        // Signing comes last because the signature covers every field set above.
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

}  // namespace

struct HttpTestServer::Impl {
    // Members are destroyed in reverse order, so the server goes before the certificate it was
    // built from.
    std::unique_ptr<SelfSigned> certificate;
    std::unique_ptr<httplib::Server> server;
};

HttpTestServer::HttpTestServer(Kind kind) : kind_(kind), impl_(std::make_unique<Impl>()) {
    if (kind_ == Kind::Garbage) {
        garbageSocket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (garbageSocket_ < 0 || ::bind(garbageSocket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(garbageSocket_, 16) != 0 ||
            ::getsockname(garbageSocket_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("cannot open the test socket");
        // Binding to port 0 let the system choose; getsockname has since written the chosen port
        // into addr.
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { runGarbage(); });
        return;
    }

    if (kind_ == Kind::Https) {
        impl_->certificate = std::make_unique<SelfSigned>();
        impl_->server = std::make_unique<httplib::SSLServer>(impl_->certificate->cert, impl_->certificate->key);
    } else {
        impl_->server = std::make_unique<httplib::Server>();
    }
    httplib::Server& svr = *impl_->server;
    svr.set_keep_alive_timeout(1);
    svr.set_tcp_nodelay(true);  // replies in one go, not held back for a delayed ack
    svr.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        // Counted before answering, so a request that is left hanging already shows in hits().
        count(req.path);
        Route r = routeFor(req.path);
        switch (r.answer) {
            case Answer::Reply:
                res.status = r.status;
                res.set_content(r.body, "text/plain");
                break;
            case Answer::Hang:
                pause(3600);
                res.status = 503;
                break;
            case Answer::Trickle: {
                // The provider runs after this handler has returned and `r` is gone, so it shares
                // ownership of the body.
                auto body = std::make_shared<std::string>(r.body.empty() ? std::string(100, 'a') : r.body);
                res.set_chunked_content_provider("text/plain", [this, body](size_t offset, httplib::DataSink& sink) {
                    if (offset >= body->size()) {
                        sink.done();
                        return true;
                    }
                    if (!sink.write(body->data() + offset, 1)) return false;
                    // One byte a call, then a second's wait: "abc" is sent at offsets 0, 1 and 2,
                    // and offset 3 ends it after about three seconds. A false return, when the
                    // server is stopping, aborts the reply.
                    return pause(1.0);
                });
                break;
            }
            case Answer::RedirectLoop:
                res.set_redirect(req.path, 302);
                break;
            case Answer::RedirectTo:
                res.set_redirect(r.location, 302);
                break;
            case Answer::Huge:
                res.set_content(std::string(r.bytes, 'x'), "text/plain");
                break;
            case Answer::HugeChunked: {
                size_t total = r.bytes;
                res.set_chunked_content_provider("text/plain", [total](size_t offset, httplib::DataSink& sink) {
                    if (offset >= total) {
                        sink.done();
                        return true;
                    }
                    // The last chunk is cut to what remains: 10,000,000 bytes go out as 152 chunks
                    // of 65,536 and one of 38,528. No total length is announced, unlike Huge.
                    std::string chunk(std::min<size_t>(64 * 1024, total - offset), 'y');
                    return sink.write(chunk.data(), chunk.size());
                });
                break;
            }
        }
    });
    port_ = svr.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot open the test server");
    thread_ = std::thread([&svr] { svr.listen_after_bind(); });
    // stop() only ends a server that is already running, so wait for it to run.
    while (!svr.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpTestServer::~HttpTestServer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that pause() cannot check the flag, miss the notification and
        // then sleep on.
        stop_ = true;
    }
    stopping_.notify_all();
    // Sleepers must be woken first: the listening thread waits for its running handlers, and a
    // Hang would hold the join below for up to an hour.
    if (impl_->server) impl_->server->stop();
    if (garbageSocket_ >= 0) ::shutdown(garbageSocket_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    // Closed only after the join, so the garbage loop never polls a descriptor number that has
    // been given to something else.
    if (garbageSocket_ >= 0) ::close(garbageSocket_);
}

std::string HttpTestServer::base() const {
    return std::string(kind_ == Kind::Https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void HttpTestServer::route(std::string path, Route r) {
    std::lock_guard lock(mutex_);
    routes_[std::move(path)] = std::move(r);
}

void HttpTestServer::fallback(Route r) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(r);
}

int HttpTestServer::hits(std::string_view path) const {
    std::lock_guard lock(mutex_);
    // Uses find rather than [], so asking about a path never requested adds no entry.
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

int HttpTestServer::totalHits() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [path, count] : hits_) n += count;
    return n;
}

// Returns a copy made under the lock, so a test may replace the route while an answer is still
// being sent.
Route HttpTestServer::routeFor(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = routes_.find(path);
    return it == routes_.end() ? fallback_ : it->second;
}

void HttpTestServer::count(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++hits_[path];
}

bool HttpTestServer::pause(double seconds) {
    std::unique_lock lock(mutex_);
    // The wait releases the mutex, so other requests are counted and routed meanwhile; the
    // predicate keeps a spurious wake-up from ending the pause early.
    stopping_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stop_.load(); });
    return !stop_;
}

void HttpTestServer::runGarbage() {
    static const char kGarbage[] = "\x16\x03\x01\xff\xfe garbage \x00\x01|ad|1|2|3|4\r\n\r\n\x7f\x80\x81";
    while (!stop_) {
        pollfd p{garbageSocket_, POLLIN, 0};
        // The 50 ms limit brings the loop back to check stop_ even when nobody connects.
        if (::poll(&p, 1, 50) <= 0 || !(p.revents & POLLIN)) continue;
        int client = ::accept(garbageSocket_, nullptr, nullptr);
        if (client < 0) continue;
        // No request is parsed here, so every connection is counted under this one key.
        count("*");
        // Let the request arrive, then answer with bytes no HTTP client can read.
        pollfd c{client, POLLIN, 0};
        // Connections are served one at a time, so a silent client delays the next by up to half a
        // second. Reading first matters because closing a socket with unread input can reset the
        // connection and lose the reply.
        if (::poll(&c, 1, 500) > 0) {
            char sink[4096];
            (void)!::recv(client, sink, sizeof sink, MSG_DONTWAIT);
        }
        (void)!::send(client, kGarbage, sizeof kGarbage - 1, MSG_NOSIGNAL);
        ::close(client);
    }
}

}  // namespace velmor::testing
