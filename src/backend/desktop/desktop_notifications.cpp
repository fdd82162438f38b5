/*
 * Keeps each reminder as one JSON text in the preferences store and does no delivery itself.
 * Scheduling overwrites the id's entry, cancelling blanks it, and reading parses it back; an empty
 * text stands for no reminder throughout.
 */
#include "backend/desktop/desktop_notifications.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/system.h"

namespace velmor {

namespace {

std::string localTimeText(const Moment& m) {
    // The zone offset is added first, so gmtime_r, which applies no zone, yields local wall time:
    // Unix 0 with offset 3600 prints 1970-01-01 01:00:00.
    std::time_t t = static_cast<std::time_t>(std::floor(m.unixSeconds())) + m.offsetSeconds;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

std::string colorText(Color c) {
    // Clamps before scaling so each channel fits two hex digits: 0.5 gives 127.5, rounded to 128,
    // written 80.
    auto channel = [](float v) { return static_cast<int>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255)); };
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    return buffer;
}

}  // namespace

std::string DesktopNotifications::storeKey(int id) {
    return "LocalNotification." + std::to_string(id);
}

void DesktopNotifications::cancel(int id) {
    if (store_.getString(storeKey(id)).empty()) return;
    store_.setString(storeKey(id), "");
    log::info("reminder ", id, " cancelled");
}

void DesktopNotifications::scheduleRepeating(const LocalNotification& n) {
    Moment now = clock_.now();
    Moment first = now.plusSeconds(static_cast<double>(n.delayMs) / 1000.0);
    nlohmann::json entry = {
        {"id", n.id},
        {"title", n.title},
        {"message", n.message},
        {"firstLocal", localTimeText(first)},
        {"firstUnix", std::floor(first.unixSeconds())},
        {"delayMs", n.delayMs},
        {"repeatMs", n.repeatMs},
        {"color", colorText(n.color)},
        {"sound", n.sound},
        {"vibrate", n.vibrate},
        {"lights", n.lights},
        {"largeIcon", n.largeIcon},
    };
    // The strings must be valid UTF-8, as dump throws otherwise and nothing is stored.
    store_.setString(storeKey(n.id), entry.dump());
    log::info("reminder ", n.id, " \"", n.title, ": ", n.message, "\" scheduled for ", localTimeText(first),
              " (local), then every ", n.repeatMs / 1000, " s");
}

std::optional<nlohmann::json> DesktopNotifications::scheduled(int id) const {
    std::string text = store_.getString(storeKey(id));
    if (text.empty()) return std::nullopt;
    // With exceptions turned off, unreadable text comes back as a discarded value and is reported
    // as no reminder.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

}  // namespace velmor
