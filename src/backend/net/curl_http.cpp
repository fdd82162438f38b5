/*
 * Fetches web pages through one curl multi handle that is moved forward only when polled. A
 * request becomes either a transfer or an entry in a list of refusals, and the caller gets the
 * same kind of request object in both cases. Polling first fails the refusals, then lets curl
 * work, then settles each finished transfer and frees its handle. Cancelling settles everything at
 * once, and destruction relies on it.
 */
#include "backend/net/curl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace velmor {

namespace {

// The prefix must be lower case, since only the text is folded. The cast matters because tolower
// is undefined for negative char values.
bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Curl's global state is set up once for the whole process, however many clients are made.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool isWebUrl(const std::string& url) {
    size_t hostStart = 0;
    if (startsWithNoCase(url, "https://")) {
        hostStart = 8;
    } else if (startsWithNoCase(url, "http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    // Control characters and blanks never belong in a URL we send.
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

// Curl keeps raw pointers to a Transfer, so each one lives on the heap: the vector may grow and
// move its owners while the Transfer stays in place.
struct CurlHttp::Impl {
    struct Transfer {
        CURL* easy = nullptr;
        std::shared_ptr<HttpRequest> request;
        std::string body;
        size_t cap = 0;
        bool overflowed = false;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
    // Requests refused before any transfer began; they fail on the next poll.
    std::vector<std::pair<std::shared_ptr<HttpRequest>, std::string>> refused;

    static size_t receive(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        // With a cap of 65536 and 60000 bytes held, a chunk of 8192 would make 68192, so the whole
        // chunk is turned away and nothing of it is kept.
        if (t->body.size() + n > t->cap) {
            // Returning short makes curl stop reading at once.
            t->overflowed = true;
            return 0;
        }
        t->body.append(data, n);
        return n;
    }

    // Needs the easy handle still alive, so it runs before drop. The order of the tests matters:
    // stopping an oversize reply surfaces in curl as a write error, and testing the flag first
    // gives the true reason.
    void finish(Transfer& t, CURLcode code, const CurlHttpLimits& limits) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        std::string tooLarge = "reply larger than " + std::to_string(limits.maxReplyBytes) + " bytes";
        if (t.overflowed || code == CURLE_FILESIZE_EXCEEDED) {
            t.request->fail(tooLarge);
        } else if (code != CURLE_OK) {
            // Curl does not fill the error buffer for every failure; the general text for the code
            // stands in.
            std::string detail = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
            t.request->fail(detail);
        } else if (status < 200 || status >= 300) {
            t.request->fail("server answered HTTP " + std::to_string(status));
        } else {
            t.request->succeed(std::move(t.body), status);
            return;
        }
        log::info("web request ", t.request->url(), " failed: ", t.request->error());
    }

    // An easy handle must leave the multi handle before it is cleaned up. The null left behind
    // marks the transfer for removal from the list.
    void drop(Transfer& t) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
};

CurlHttp::CurlHttp(CurlHttpLimits limits) : limits_(limits), impl_(std::make_unique<Impl>()) {
    initialiseCurlOnce();
    impl_->multi = curl_multi_init();
    if (!impl_->multi) log::error("the web client could not start; every request will fail");
}

CurlHttp::~CurlHttp() {
    // Easy handles have to be gone before the multi handle that holds them is cleaned up.
    cancelAll();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

// A refusal is not reported here but at the next poll or cancel, so the caller already holds the
// request when it fails.
std::shared_ptr<HttpRequest> CurlHttp::get(const std::string& url) {
    auto request = std::make_shared<HttpRequest>(url);
    if (!isWebUrl(url)) {
        impl_->refused.emplace_back(request, "refused: only http and https addresses are fetched");
        return request;
    }
    CURL* easy = impl_->multi ? curl_easy_init() : nullptr;
    if (!easy) {
        impl_->refused.emplace_back(request, "the web client is not available");
        return request;
    }
    auto t = std::make_unique<Impl::Transfer>();
    t->easy = easy;
    t->request = request;
    t->cap = limits_.maxReplyBytes;

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // The check above sees only the first address; these two options hold curl to the same schemes
    // there and on every redirect.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Timeouts must not be delivered as signals: the game has other uses for them.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A name still being looked up must not hold up a cancel (quitting): its
    // resolver thread is left to finish on its own.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    // When the server announces the size, an oversize reply is refused before any byte.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    // Lets poll find the Transfer again from the bare handle in curl's message.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "VelmorSlots/" VELMOR_VERSION);

    if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
        // The handle goes first, while the Transfer whose buffers it points to still exists.
        curl_easy_cleanup(easy);
        impl_->refused.emplace_back(request, "the web client could not start the request");
        return request;
    }
    impl_->transfers.push_back(std::move(t));
    return request;
}

void CurlHttp::poll() {
    // The list is emptied before it is walked, so a request refused meanwhile waits for the next
    // poll instead of changing the list under the loop.
    for (auto& [request, why] : std::exchange(impl_->refused, {})) {
        request->fail(why);
        log::info("web request ", request->url(), " failed: ", why);
    }
    if (!impl_->multi || impl_->transfers.empty()) return;
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        // The message belongs to curl and is no longer valid once its handle has been removed.
        if (msg->msg != CURLMSG_DONE) continue;
        Impl::Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        CURLcode code = msg->data.result;  // read before the handle goes
        impl_->finish(*t, code, limits_);
        impl_->drop(*t);
    }
    // Settled transfers are swept out only after the message loop.
    std::erase_if(impl_->transfers, [](const auto& t) { return t->easy == nullptr; });
}

void CurlHttp::cancelAll() {
    for (auto& t : impl_->transfers) {
        if (!t->easy) continue;
        impl_->drop(*t);
        t->request->fail("cancelled");
    }
    impl_->transfers.clear();
    // Refused requests keep their own reason instead of being called cancelled.
    for (auto& [request, why] : std::exchange(impl_->refused, {})) request->fail(why);
}

size_t CurlHttp::inFlight() const {
    return impl_->transfers.size();
}

}  // namespace velmor
