/*
 * Answers for the clock, the network and web pages through direct Linux and POSIX calls. Opening a
 * page starts a child process and returns at once; the child is kept in a list with its address.
 * Later requests for the time or for another page sweep that list without blocking, which collects
 * ended children and logs those that failed. The network answer is worked out afresh from the
 * interface list at each question.
 */
#include "backend/desktop/desktop_system.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "platform/log.h"

extern char** environ;

namespace velmor {

// getifaddrs gives one record per address, so an eth0 with an IPv4 and an IPv6 address comes up at
// least twice. Records are merged by name, and a flag once seen stays true. A failed call gives an
// empty list, which then counts as no network.
std::vector<NetworkInterface> listNetworkInterfaces() {
    std::vector<NetworkInterface> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        NetworkInterface* entry = nullptr;
        for (auto& i : out)
            if (i.name == a->ifa_name) entry = &i;
        if (!entry) {
            out.push_back({a->ifa_name});
            entry = &out.back();
        }
        entry->up = entry->up || (a->ifa_flags & IFF_UP);
        entry->running = entry->running || (a->ifa_flags & IFF_RUNNING);
        entry->loopback = entry->loopback || (a->ifa_flags & IFF_LOOPBACK);
        // ifa_addr is null for an interface that has no address.
        if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
            entry->hasAddress = true;
    }
    freeifaddrs(list);
    return out;
}

bool anyNetworkUsable(const std::vector<NetworkInterface>& interfaces) {
    for (const auto& i : interfaces)
        if (i.up && i.running && !i.loopback && i.hasAddress) return true;
    return false;
}

bool isWebUrl(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    size_t hostStart = startsWith("https://") ? 8 : startsWith("http://") ? 7 : 0;
    if (hostStart == 0 || url.size() == hostStart || url.size() > 4096) return false;
    if (url[hostStart] == '/') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

DesktopSystem::DesktopSystem(std::string opener) : opener_(std::move(opener)) {}

DesktopSystem::~DesktopSystem() {
    reap(false);
}

Moment DesktopSystem::now() {
    reap(false);  // cheap, and lets an opener's failure reach the log soon
    using namespace std::chrono;
    // One reading feeds both values, so the offset belongs to that very moment. The ticks stay in
    // UTC; the zone offset in seconds, daylight saving included, goes beside them.
    auto since = system_clock::now().time_since_epoch();
    int64_t ticks = duration_cast<duration<int64_t, std::ratio<1, kTicksPerSecond>>>(since).count();
    std::time_t seconds = static_cast<std::time_t>(duration_cast<std::chrono::seconds>(since).count());
    std::tm local{};
    localtime_r(&seconds, &local);
    return {kUnixEpochTicks + ticks, static_cast<int32_t>(local.tm_gmtoff)};
}

bool DesktopSystem::networkReachable() {
    return anyNetworkUsable(listNetworkInterfaces());
}

void DesktopSystem::openUrl(const std::string& url) {
    reap(false);
    if (!isWebUrl(url)) {
        log::warning("not opening \"", url, "\": only http and https pages are opened");
        return;
    }
    // The page is one argument of the opener, so nothing in it can act as a
    // command or an option.
    char* argv[] = {opener_.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns its error code rather than setting errno.
    int rc = posix_spawnp(&pid, opener_.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        if (rc == ENOENT)
            log::warning("cannot open ", url, ": no browser is available (", opener_, " is not installed)");
        else
            log::warning("cannot open ", url, ": starting ", opener_, " failed (", std::strerror(rc), ")");
        return;
    }
    log::info("opening ", url, " in the browser");
    openers_.push_back({pid, url});
}

void DesktopSystem::waitForOpeners() {
    reap(true);
}

// Without waiting, waitpid gives 0 for a child still running, which stays listed for the next
// sweep. An exit code of 3 is logged as 3, and death by a signal as -1.
void DesktopSystem::reap(bool wait) {
    for (auto it = openers_.begin(); it != openers_.end();) {
        int status = 0;
        pid_t done = waitpid(it->pid, &status, wait ? 0 : WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        if (done == it->pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            log::warning("no browser could open ", it->url, " (", opener_, " ended with status ", code, ")");
        }
        it = openers_.erase(it);
    }
}

}  // namespace velmor
