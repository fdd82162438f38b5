/*
 * Reminders are kept as JSON entries in the preferences store, and these tests read them back
 * after scheduling, replacing and cancelling. A fixed clock supplies the moment of scheduling, so
 * first-showing times can be compared exactly. The last test opens the desktop services as a
 * whole, lends them to an engine, and checks that a value outlives the store that wrote it.
 */
#include "backend/desktop/desktop_notifications.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/desktop/desktop_services.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "support/temp_dir.h"

namespace velmor {
namespace {

// Delay and repeat are both 172,800,000 ms, which is 48 hours. The id is fixed at 1, so scheduling
// two of these is a replacement.
LocalNotification reminder(std::string message, int64_t delayMs = 172'800'000) {
    LocalNotification n;
    n.id = 1;
    n.delayMs = delayMs;
    n.repeatMs = 172'800'000;
    n.title = "Velmor Slots";
    n.message = std::move(message);
    n.color = Color::rgb8(255, 68, 68, 255);
    n.largeIcon = "app_icon";
    return n;
}

class DesktopNotificationsTest : public ::testing::Test {
protected:
    MemoryPreferences store;
    // 2026-01-01 00:00:00 UTC, shown at UTC+1.
    FixedSystem clock{Moment::fromUnixSeconds(1'767'225'600, 3600)};
    // Built from the two members above, so it must stay declared after them: members are
    // constructed in order of declaration.
    DesktopNotifications notifications{store, clock};
};

TEST_F(DesktopNotificationsTest, AScheduledReminderIsKeptInTheStoreAndLogged) {
    LogCapture log;
    notifications.scheduleRepeating(reminder("Your bonus is ready, click here to collect"));
    auto kept = notifications.scheduled(1);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ((*kept)["message"], "Your bonus is ready, click here to collect");
    EXPECT_EQ((*kept)["title"], "Velmor Slots");
    // The four channels become hex pairs with alpha last: 255 is FF and 68 is 44.
    EXPECT_EQ((*kept)["color"], "#FF4444FF");
    EXPECT_EQ((*kept)["repeatMs"], 172'800'000);
    // 48 hours after the moment of scheduling, in local time.
    EXPECT_EQ((*kept)["firstLocal"], "2026-01-03 01:00:00");
    EXPECT_EQ((*kept)["firstUnix"], 1'767'225'600 + 172'800);
    EXPECT_TRUE(log.contains("scheduled for 2026-01-03 01:00:00"));
}

TEST_F(DesktopNotificationsTest, ANewScheduleReplacesTheOldOneAndCancelClearsIt) {
    notifications.scheduleRepeating(reminder("first"));
    // Moving the clock by a minute shows that the replacement counts its delay from its own
    // scheduling, not from the first one's.
    clock.advance(60);
    notifications.scheduleRepeating(reminder("second"));
    EXPECT_EQ(store.entries().size(), 1u);
    EXPECT_EQ((*notifications.scheduled(1))["message"], "second");
    EXPECT_EQ((*notifications.scheduled(1))["firstUnix"], 1'767'225'600 + 60 + 172'800);

    notifications.cancel(2);  // another id leaves it alone
    EXPECT_TRUE(notifications.scheduled(1).has_value());
    LogCapture log;
    notifications.cancel(1);
    EXPECT_FALSE(notifications.scheduled(1).has_value());
    EXPECT_TRUE(log.contains("reminder 1 cancelled"));
}

TEST(DesktopServicesTest, OpensTheStoreInTheDataFolderAndAttachesToTheEngine) {
    testing::TempDir dir;
    std::string dataDir = dir.file("nested/data");
    Engine engine;
    Preferences* defaults = &engine.prefs();
    {
        auto services = openDesktopServices(dataDir);
        ASSERT_TRUE(services->prefs->persistent());
        EXPECT_EQ(services->prefs->path(), dataDir + "/prefs.sqlite3");
        services->attach(engine);
        EXPECT_EQ(&engine.prefs(), services->prefs.get());
        EXPECT_EQ(&engine.system(), services->system.get());
        EXPECT_EQ(&engine.notifications(), services->notifications.get());
        engine.prefs().setInt("Level", 4);
        // The engine must be given back its default services before `services` goes out of scope,
        // or it would be left referring to destroyed objects.
        services->detach(engine);
        EXPECT_EQ(&engine.prefs(), defaults);
    }
    // The first store was closed with the scope above, so the 4 can come only from the file.
    auto reopened = openDesktopServices(dataDir);
    EXPECT_EQ(reopened->prefs->getInt("Level"), 4);
}

}  // namespace
}  // namespace velmor
