// Drives a real web client the way the frame loop does, with a short wall
// clock pause between polls, until a condition holds or a deadline passes.
#pragma once

#include <chrono>
#include <thread>

#include "platform/http.h"

namespace velmor::testing {

template <class Done>
bool pumpUntil(HttpClient& http, Done done, double wallSeconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline bool pumpUntilDone(HttpClient& http, const HttpRequest& r, double wallSeconds = 20) {
    return pumpUntil(
        http, [&r] { return r.done(); }, wallSeconds);
}

}  // namespace velmor::testing
