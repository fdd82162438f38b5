// DesktopSystem: the system services of a Linux desktop. The clock is the
// local calendar clock; the network counts as reachable when an interface
// other than loopback is up with an address (nothing is sent to find out);
// pages open in the user's browser through xdg-open, started directly and
// never through a shell.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace velmor {

struct NetworkInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool hasAddress = false;  // an IPv4 or IPv6 address
};

// The interfaces of this machine, one entry per interface.
std::vector<NetworkInterface> listNetworkInterfaces();
// Whether any of them could reach another machine.
bool anyNetworkUsable(const std::vector<NetworkInterface>& interfaces);

// Only web pages are handed to the browser: "http://" or "https://" (any
// case) followed by a host, no spaces or control characters.
bool isWebUrl(std::string_view url);

class DesktopSystem : public SystemServices {
public:
    // `opener` is the program that opens a page, found on the PATH.
    explicit DesktopSystem(std::string opener = "xdg-open");
    ~DesktopSystem() override;
    DesktopSystem(const DesktopSystem&) = delete;
    DesktopSystem& operator=(const DesktopSystem&) = delete;

    Moment now() override;
    bool networkReachable() override;
    void openUrl(const std::string& url) override;

    // Waits for every started opener to finish and logs the ones that failed.
    void waitForOpeners();

private:
    struct Opener {
        pid_t pid;
        std::string url;
    };
    void reap(bool wait);

    std::string opener_;
    std::vector<Opener> openers_;
};

}  // namespace velmor
