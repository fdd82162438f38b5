/*
 * Exercises the desktop side of the system interface: clock, network check and opening web pages.
 * The rule for network interfaces is tested on made-up lists, then the live answer is compared
 * with that rule applied to the machine's own list. Page opening uses a small shell script in
 * place of a browser, which records its arguments and ends with a chosen status. Openers run
 * beside the caller, so waitForOpeners() comes before anything they leave behind is examined.
 */
#include "backend/desktop/desktop_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "support/temp_dir.h"

namespace velmor {
namespace {

using testing::TempDir;

TEST(DesktopClockTest, ReadsTheSystemClockWithTheLocalOffset) {
    DesktopSystem system;
    auto before = std::chrono::system_clock::now();
    Moment m = system.now();
    auto after = std::chrono::system_clock::now();
    // Times near 1.8 billion seconds are about 0.24 microseconds apart as doubles, so the
    // comparisons below allow one microsecond for rounding.
    auto unix = [](auto t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); };
    EXPECT_GE(m.unixSeconds(), unix(before) - 1e-6);
    EXPECT_LE(m.unixSeconds(), unix(after) + 1e-6);
    // The offset is looked up for the very moment returned, as it can change with daylight saving
    // time.
    std::time_t t = static_cast<std::time_t>(m.unixSeconds());
    std::tm local{};
    localtime_r(&t, &local);
    EXPECT_EQ(m.offsetSeconds, local.tm_gmtoff);
}

TEST(DesktopNetworkTest, OnlyAnInterfaceThatIsUpRunningAndAddressedOtherThanLoopbackCounts) {
    struct Case {
        NetworkInterface interface;
        bool usable;
    };
    // The flags after the name are up, running, loopback and addressed, in that order.
    const Case cases[] = {
        {{"lo", true, true, true, true}, false},      {{"eth0", true, true, false, true}, true},
        {{"eth0", true, false, false, true}, false},   // cable out
        {{"eth0", false, false, false, true}, false},  // switched off
        {{"wlan0", true, true, false, false}, false},  // no address yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(anyNetworkUsable({c.interface}), c.usable)
            << c.interface.name << " up=" << c.interface.up << " running=" << c.interface.running;
    EXPECT_FALSE(anyNetworkUsable({}));
    // One usable interface is enough, even behind an unusable one.
    EXPECT_TRUE(anyNetworkUsable({cases[0].interface, cases[1].interface}));
}

TEST(DesktopNetworkTest, TheMachineAnswerFollowsItsOwnInterfaces) {
    DesktopSystem system;
    // No fixed answer is expected, so the test holds on a machine with or without a network.
    EXPECT_EQ(system.networkReachable(), anyNetworkUsable(listNetworkInterfaces()));
}

TEST(DesktopUrlTest, OnlyWebPagesAreOpened) {
    for (const char* ok : {"https://velmor.example/app", "http://example.org", "HTTPS://Example.org/a?b=c&d=e;f"})
        EXPECT_TRUE(isWebUrl(ok)) << ok;
    // Covers missing hosts, blanks and line breaks, and other schemes. `httpsx` shows that the
    // scheme must match up to its colon, and `--help` would reach the opener as an option.
    for (const char* bad : {"", "https://", "http:///etc/passwd", "file:///etc/passwd", "javascript:alert(1)", "--help",
                            "ftp://example.org", "https://example.org/a b", "https://ex\nample.org",
                            "mailto:someone@example.org", "httpsx://example.org"})
        EXPECT_FALSE(isWebUrl(bad)) << bad;
}

class OpenUrlTest : public ::testing::Test {
protected:
    // An opener that writes its arguments, one per line, next to itself and
    // ends with `status`.
    std::string makeOpener(int status) {
        std::string path = dir.file("opener");
        // The first line written is the argument count, which would expose an address split in
        // two. The temporary stream closes at the end of the statement; Linux refuses to execute a
        // file still open for writing.
        std::ofstream(path) << "#!/bin/sh\n"
                               "printf '%s\\n' \"$#\" > \"$0.args\"\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\n"
                               "exit "
                            << status << "\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    std::string argsWritten() {
        std::ifstream in(dir.file("opener.args"));
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    TempDir dir;
};

TEST_F(OpenUrlTest, ThePageReachesTheOpenerAsOneArgumentUntouched) {
    DesktopSystem system(makeOpener(0));
    // Were it read by a shell, this would make a file.
    const std::string url = "https://example.org/p?q=$(touch${IFS}" + dir.file("pwned") + ")&x=`id`;echo|cat>'f'";
    LogCapture log;
    system.openUrl(url);
    system.waitForOpeners();
    EXPECT_EQ(argsWritten(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0u);
}

TEST_F(OpenUrlTest, ANonWebAddressIsRefusedWithALogLine) {
    DesktopSystem system(makeOpener(0));
    LogCapture log;
    system.openUrl("file:///etc/passwd");
    system.waitForOpeners();
    EXPECT_FALSE(std::filesystem::exists(dir.file("opener.args")));
    EXPECT_TRUE(log.contains("only http and https pages are opened"));
}

TEST_F(OpenUrlTest, AMissingOrFailingBrowserIsLogged) {
    LogCapture log;
    DesktopSystem missing(dir.file("no-such-opener"));
    missing.openUrl("https://example.org");
    // A missing opener is reported by openUrl() itself, so no wait is needed. The failing one
    // below is known to have failed only after it has ended, hence the wait there.
    EXPECT_TRUE(log.contains("no browser is available"));

    log.clear();
    DesktopSystem failing(makeOpener(3));
    failing.openUrl("https://example.org");
    failing.waitForOpeners();
    EXPECT_TRUE(log.contains("no browser could open https://example.org"));
}

}  // namespace
}  // namespace velmor
