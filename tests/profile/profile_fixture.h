// A profile on the virtual clock: a store and a calendar clock that outlive
// the engine, so a test can play several application starts in a row.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/headless/headless_runner.h"
#include "platform/engine.h"
#include "platform/notifications.h"
#include "platform/preferences.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "profile/moment_text.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"

namespace velmor::testing {

// 2026-01-01 00:00:00 UTC, seen at UTC+1.
inline constexpr Moment kFirstStart = Moment::fromUnixSeconds(1'767'225'600, 3600);

// Remembers the order in which keys are read and written.
class RecordingPreferences : public MemoryPreferences {
public:
    int getInt(std::string_view key, int fallback = 0) override {
        reads.emplace_back(key);
        return MemoryPreferences::getInt(key, fallback);
    }
    float getFloat(std::string_view key, float fallback = 0) override {
        reads.emplace_back(key);
        return MemoryPreferences::getFloat(key, fallback);
    }
    std::string getString(std::string_view key, std::string_view fallback = {}) override {
        reads.emplace_back(key);
        return MemoryPreferences::getString(key, fallback);
    }
    void setInt(std::string_view key, int value) override {
        writes.emplace_back(key);
        MemoryPreferences::setInt(key, value);
    }
    void setFloat(std::string_view key, float value) override {
        writes.emplace_back(key);
        MemoryPreferences::setFloat(key, value);
    }
    void setString(std::string_view key, std::string_view value) override {
        writes.emplace_back(key);
        MemoryPreferences::setString(key, value);
    }
    void flush() override {
        writes.emplace_back("<flush>");
        MemoryPreferences::flush();
    }
    void clearRecord() {
        reads.clear();
        writes.clear();
    }
    std::vector<std::string> reads;
    std::vector<std::string> writes;
};

class ProfileTest : public ::testing::Test {
protected:
    // One application start: a new engine on the same store and clock.
    UserData& start() {
        EngineConfig config;
        config.rethrowErrors = true;
        runner.reset();
        engine = std::make_unique<Engine>(config);
        engine->setPreferences(&store);
        engine->setSystem(&clock);
        engine->setNotifications(&notifications);
        runner = std::make_unique<HeadlessRunner>(*engine, 0.1f);
        registerProfileTemplate(*engine);
        UserData* profile = ensureProfile(*engine);
        if (!profile) throw std::runtime_error("no profile was made");
        return *profile;
    }
    void frames(int n) { runner->frames(n); }
    void seconds(double s) { runner->seconds(s); }

    RecordingPreferences store;
    FixedSystem clock{kFirstStart};
    RecordingNotifications notifications;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessRunner> runner;
};

}  // namespace velmor::testing
