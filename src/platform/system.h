// System services: the calendar clock, network reachability, opening pages
// in the system browser, and which platform this is.
#pragma once

#include <string>
#include <vector>

#include "platform/moment.h"

namespace velmor {

class SystemServices {
public:
    virtual ~SystemServices() = default;
    virtual Moment now() = 0;
    virtual bool networkReachable() = 0;
    virtual void openUrl(const std::string& url) = 0;
    virtual bool isAndroid() const { return false; }
};

// A scriptable system for tests and headless runs: a settable clock, a
// network switch, and a list of opened pages.
class FixedSystem : public SystemServices {
public:
    explicit FixedSystem(Moment start = Moment::fromUnixSeconds(1'798'000'000)) : now_(start) {}
    Moment now() override { return now_; }
    bool networkReachable() override { return network; }
    void openUrl(const std::string& url) override { opened.push_back(url); }

    void setNow(Moment m) { now_ = m; }
    void advance(double seconds) { now_ = now_.plusSeconds(seconds); }

    bool network = false;
    std::vector<std::string> opened;

private:
    Moment now_;
};

}  // namespace velmor
