// The player's own records in the store, and how the leaderboard writes them.
#include "leaderboard/records.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "leaderboard/board_player.h"
#include "leaderboard/board_text.h"
#include "platform/log.h"
#include "platform/preferences.h"

namespace velmor {
namespace {

// Exercises the player's stored records, the text they are shown as, and the identity kept for the
// leaderboard, all on in-memory stores. The record tests write with raiseRecords and read back
// with loadRecords, so they check what the store holds as well as the returned count. Both moments
// are fixed, so no result depends on the real clock.
const Moment kMonday = Moment::fromUnixSeconds(1'798'000'000);  // 23 Dec 2026, 04:26 UTC
const Moment kLater = kMonday.plusSeconds(86400 * 3);

TEST(Records, EachRecordRisesOnlyWhenBeatenAndKeepsItsDay) {
    MemoryPreferences store;
    // The braces hold balance, win and level. 1000 and level 1 both beat 0, but a win of 0 does
    // not, hence 2.
    EXPECT_EQ(raiseRecords(store, {1000, 0, 1}, kMonday), 2) << "a balance and a level; no spin yet";
    PlayerRecords r = loadRecords(store, 0);
    EXPECT_EQ(r.bestBalance.value, 1000);
    EXPECT_EQ(r.bestBalance.when, kMonday);
    EXPECT_EQ(r.highestLevel.value, 1);
    EXPECT_EQ(r.biggestWin.value, 0);
    EXPECT_FALSE(r.biggestWin.when);

    EXPECT_EQ(raiseRecords(store, {960, 0, 1}, kLater), 0) << "a stake lowers the balance, not the record";
    // 1460 is the 960 left after the stake plus the win of 500. Level 1 only equals its record,
    // and a tie raises nothing.
    EXPECT_EQ(raiseRecords(store, {1460, 500, 1}, kLater), 2);
    EXPECT_EQ(raiseRecords(store, {1400, 120, 2}, kLater), 1) << "a smaller win is no record; a level is";
    r = loadRecords(store, 3600);
    EXPECT_EQ(r.bestBalance.value, 1460);
    EXPECT_EQ(r.biggestWin.value, 500);
    EXPECT_EQ(r.highestLevel.value, 2);
    ASSERT_TRUE(r.biggestWin.when);
    // Ticks and offset are compared apart, because the stored instant is read back here at another
    // offset.
    EXPECT_EQ(r.biggestWin.when->utcTicks, kLater.utcTicks);
    EXPECT_EQ(r.biggestWin.when->offsetSeconds, 3600) << "shown at the local offset asked for";
    EXPECT_EQ(r.bestBalance.when->utcTicks, kLater.utcTicks);
    EXPECT_EQ(r.highestLevel.when->utcTicks, kLater.utcTicks);
}

TEST(Records, BrokenStoredRecordsReadAsNeverSetAndAreBeaten) {
    MemoryPreferences store;
    // Written straight to the keys, since raiseRecords would not store such values.
    store.setFloat(kBestBalanceKey, NAN);
    store.setFloat(kBiggestWinKey, -40);
    store.setInt(kHighestLevelKey, 3);
    store.setString(kHighestLevelDateKey, "yesterday");
    LogCapture log;
    PlayerRecords r = loadRecords(store, 0);
    EXPECT_EQ(r.bestBalance.value, 0);
    EXPECT_EQ(r.biggestWin.value, 0);
    EXPECT_TRUE(log.contains("'RecordBalance' is not a count"));
    EXPECT_EQ(r.highestLevel.value, 3) << "an unreadable day loses the day, not the record";
    EXPECT_FALSE(r.highestLevel.when);
    // The balance and the win now beat 0, while level 1 stays below the 3 that survived its
    // unreadable day.
    EXPECT_EQ(raiseRecords(store, {10, 5, 1}, kMonday), 2);
    r = loadRecords(store, 0);
    EXPECT_EQ(r.bestBalance.value, 10);
    EXPECT_EQ(r.biggestWin.value, 5);
    // Infinity would win a plain comparison with 5, so it has to be refused as a value.
    EXPECT_EQ(raiseRecords(store, {NAN, INFINITY, 0}, kMonday), 0) << "nothing that is not a count is kept";
}

TEST(Records, DaysAndNumbersAreWrittenForPeople) {
    EXPECT_EQ(dayText(Moment::fromUnixSeconds(0)), "1 Jan 1970");
    EXPECT_EQ(dayText(Moment::fromUnixSeconds(951'782'400)), "29 Feb 2000");
    EXPECT_EQ(dayText(kMonday), "23 Dec 2026");
    EXPECT_EQ(dayText(Moment::fromUnixSeconds(1'798'000'000, -5 * 3600)), "22 Dec 2026") << "local, not UTC";
    // One second before the epoch must round down to the previous day, not towards zero.
    EXPECT_EQ(dayText(Moment::fromUnixSeconds(-1)), "31 Dec 1969");
    EXPECT_EQ(dayText({0, 0}), "1 Jan 1");
    EXPECT_EQ(groupedNumber(0), "0");
    EXPECT_EQ(groupedNumber(999), "999");
    EXPECT_EQ(groupedNumber(1000), "1,000");
    EXPECT_EQ(groupedNumber(1234567), "1,234,567");
    EXPECT_EQ(groupedNumber(-45000), "-45,000");
    // The magnitude of INT64_MIN does not fit in int64_t, so negating it first would overflow.
    EXPECT_EQ(groupedNumber(INT64_MIN), "-9,223,372,036,854,775,808");
}

TEST(Records, ThePlayerKeepsOneIdentityAndABrokenOneIsMadeAgain) {
    MemoryPreferences store;
    const BoardPlayer first = boardPlayer(store, 42);
    EXPECT_EQ(first.id.size(), 16u);
    // The name shows the last four of the id's sixteen characters, in upper case.
    std::string tag = first.id.substr(12);
    for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(first.name, "Player " + tag);
    EXPECT_EQ(boardPlayer(store, 99).id, first.id) << "kept, whatever the seed later";
    MemoryPreferences other;
    EXPECT_NE(boardPlayer(other, 43).id, first.id);
    // Too long, and with capitals where a made id has lower-case hex digits.
    store.setString(kBoardPlayerKey, "0123456789ABCDEF&x=1");
    const BoardPlayer fresh = boardPlayer(store, 7);
    EXPECT_NE(fresh.id, "0123456789ABCDEF&x=1");
    EXPECT_EQ(fresh.id.find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
}  // namespace velmor
