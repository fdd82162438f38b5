// What the profile makes of a store that an older or damaged copy of the
// game left: numbers of the other type, keys that cannot be read, values no
// play can reach, and a store that cannot save at all.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "backend/store/sqlite_preferences.h"
#include "platform/log.h"
#include "profile/saved_numbers.h"
#include "profile/store_notice.h"
#include "profile_fixture.h"
#include "support/raw_db.h"
#include "support/temp_dir.h"

namespace velmor {
namespace {

using testing::ProfileTest;
using Stored = MemoryPreferences::Stored;

// The largest int, used for stored counts because adding one more to it would overflow.
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A profile some way into play, as a sound store holds it.
void writePlayedProfile(Preferences& p) {
    // Each value differs from its first-run one (5432 coins against 1000, level 3 against 1,
    // BonusGame 2 against 4), so a test can tell a kept value from a replaced one. The experience
    // of 4500 lies between the last level's 4000 and the next one's 7000.
    p.setFloat("Coins", 5432);
    p.setInt("Level", 3);
    p.setFloat("Experience", 4500);
    p.setFloat("LastLevelExperience", 4000);
    p.setFloat("ExperienceToLevel", 7000);
    p.setInt("ReviewCounter", 5);
    p.setInt("rateUsCounter", 4);
    p.setInt("BonusGame", 2);
    p.setInt("InterstitialCounter", 1);
    p.setInt("JokerBr", 3);
    p.setInt("TripleXBr", 2);
    p.setString("LastFreeBonus", encodeMoment(testing::kFirstStart));
}

// Stores the value under the type the variant holds, so a table row decides both the number and
// the type that the profile will meet.
void put(Preferences& p, const std::string& key, const Stored& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The choice has to be made at compile time: std::visit builds this lambda for every
            // alternative, and a plain if would also have to compile setInt with a string.
            if constexpr (std::is_same_v<T, int>)
                p.setInt(key, v);
            else if constexpr (std::is_same_v<T, float>)
                p.setFloat(key, v);
            else
                p.setString(key, v);
        },
        value);
}

TEST_F(ProfileTest, NumbersStoredAsTheOtherNumberTypeReadAsTheirNumber) {
    writePlayedProfile(store);
    // These calls come after writePlayedProfile so that they replace its entries, type included.
    store.setInt("Coins", 5432);    // an int under a float key
    store.setFloat("Level", 3.0f);  // and a float under an int key
    store.setInt("Experience", 4500);
    store.setFloat("JokerBr", 3.0f);
    store.setInt("DoubleWinPayoutTimer", 120);
    LogCapture log;
    UserData& profile = start();
    EXPECT_EQ(profile.coins, 5432);
    EXPECT_EQ(profile.level, 3);
    EXPECT_EQ(profile.experience, 4500);
    EXPECT_EQ(profile.jokerBr, 3);
    EXPECT_EQ(profile.doubleWinPayoutTimer, 120);
    EXPECT_EQ(profile.coinText.get<UiText>()->text, "5432");
    // Reading an int as a float, or the reverse, is no repair: it must give the number without a
    // warning.
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0u);
}

TEST_F(ProfileTest, AProfileThatLostItsCoinsKeyKeepsItsProgress) {
    writePlayedProfile(store);
    // The keys are dropped by copying: everything but the two goes into a second store, the
    // fixture's store is emptied, and the rest is copied back.
    MemoryPreferences lost;  // the same, with "Coins" and "BonusGame" gone
    for (const auto& [key, value] : store.entries())
        if (key != "Coins" && key != "BonusGame") lost.set(key, value);
    // Assigning a new object empties the store in place, so whatever refers to the fixture's store
    // still refers to the right one.
    store = testing::RecordingPreferences{};
    for (const auto& [key, value] : lost.entries()) store.set(key, value);
    LogCapture log;
    UserData& profile = start();
    // Never the first run over it: the progress that is there stays.
    EXPECT_EQ(profile.level, 3);
    EXPECT_EQ(profile.experience, 4500);
    EXPECT_EQ(profile.experienceToLevel, 7000);
    EXPECT_EQ(profile.jokerBr, 3);
    // The saved 5 plus one for this start.
    EXPECT_EQ(profile.reviewCounter, 6);
    // Only what is missing gets its first-run value.
    EXPECT_EQ(profile.coins, 1000);
    EXPECT_EQ(profile.bonusGame, 4);
    EXPECT_EQ(store.getInt("Level"), 3);
    // Both missing keys are named together in one log line.
    EXPECT_TRUE(log.contains("lacks BonusGame, Coins"));
}

TEST_F(ProfileTest, ACoinsRowThatCannotBeReadNeverStartsTheProfileAgain) {
    testing::TempDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    {
        // The block closes this store before the raw connection changes the file, and the raw one
        // is closed in turn before the store is opened again.
        SqlitePreferences sqlite(path);
        writePlayedProfile(sqlite);
    }
    {
        testing::RawDb raw(path);
        // The row stays but its value is gone, which is a different case from a missing key: the
        // store still lists Coins and yet has no number to give.
        raw.exec("UPDATE prefs SET value = NULL WHERE key = 'Coins'");
    }
    SqlitePreferences sqlite(path);
    EngineConfig config;
    config.rethrowErrors = true;
    Engine next(config);
    // The store and the clock have to be in place before ensureProfile, since the profile reads
    // its saved values as it is made.
    next.setPreferences(&sqlite);
    next.setSystem(&clock);
    LogCapture log;
    UserData* profile = ensureProfile(next);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->level, 3);
    EXPECT_EQ(profile->experience, 4500);
    EXPECT_EQ(profile->bonusGame, 2);
    EXPECT_EQ(profile->coins, 1000) << "a balance that cannot be read gets the first-run one";
    EXPECT_TRUE(log.contains("saved 'Coins'"));
    EXPECT_EQ(sqlite.getFloat("Coins"), 1000) << "and the store is sound again";
    // Detaches the store, so that nothing the engine does while it is torn down reaches it.
    next.setPreferences(nullptr);
}

// One damaged entry: the key, what is stored under it, how to read the matching field, and what
// the field must hold after a start. Fields are read as float so that one comparison serves ints
// too; the small whole numbers expected here are exact in a float.
struct Absurd {
    const char* key;
    Stored stored;
    float (*field)(const UserData&);
    float replacement;
};

// Three kinds of damage: floats that are not finite, numbers outside the range of play, and text
// where a number belongs. The text "3" for Level is refused although it spells a valid level,
// while a float 3.0 under the same key is accepted in the test of mixed number types above.
const Absurd kAbsurd[] = {
    {"Coins", NAN, [](const UserData& u) { return u.coins; }, 1000},
    {"Coins", kInf, [](const UserData& u) { return u.coins; }, 1000},
    {"Coins", -5.0f, [](const UserData& u) { return u.coins; }, 1000},
    {"Coins", std::string("lots"), [](const UserData& u) { return u.coins; }, 1000},
    {"Level", 0, [](const UserData& u) { return static_cast<float>(u.level); }, 1},
    {"Level", kIntMax, [](const UserData& u) { return static_cast<float>(u.level); }, 1},
    {"Level", std::string("3"), [](const UserData& u) { return static_cast<float>(u.level); }, 1},
    {"Experience", -kInf, [](const UserData& u) { return u.experience; }, 0},
    {"LastLevelExperience", NAN, [](const UserData& u) { return u.lastLevelExperience; }, 0},
    {"ExperienceToLevel", kInf, [](const UserData& u) { return u.experienceToLevel; }, 1000},
    {"ReviewCounter", kIntMax, [](const UserData& u) { return static_cast<float>(u.reviewCounter); }, 2},
    {"rateUsCounter", kIntMax, [](const UserData& u) { return static_cast<float>(u.counterrateUs); }, 1},
    {"BonusGame", 99, [](const UserData& u) { return static_cast<float>(u.bonusGame); }, 4},
    {"InterstitialCounter", -7, [](const UserData& u) { return static_cast<float>(u.interstitialCounter); }, 0},
    {"interstitialBonusCounter", kIntMax,
     [](const UserData& u) { return static_cast<float>(u.interstitialBonusCounter); }, 0},
    {"JokerBr", -1, [](const UserData& u) { return static_cast<float>(u.jokerBr); }, 1},
    {"TripleXBr", kIntMax, [](const UserData& u) { return static_cast<float>(u.TripleXBr); }, 0},
    {"CurrentBet", NAN, [](const UserData& u) { return u.currentBet; }, 0},
    {"DoubleWinPayoutTimer", kInf, [](const UserData& u) { return u.doubleWinPayoutTimer; }, 0},
    {"MoreScatterTimer", NAN, [](const UserData& u) { return u.moreScatterTimer; }, 0},
};

TEST_F(ProfileTest, ValuesNoPlayCanReachAreLoggedAndReplacedByTheirFirstRunValues) {
    for (const Absurd& c : kAbsurd) {
        const std::string what =
            std::string(c.key) + " = " + std::visit([](const auto& v) { return log::concat(v); }, c.stored);
        // Every round begins with a full, sound profile and damages one key, so a wrong value
        // elsewhere can be blamed on that key alone.
        store = testing::RecordingPreferences{};
        writePlayedProfile(store);
        put(store, c.key, c.stored);
        LogCapture log;
        UserData& profile = start();
        EXPECT_EQ(c.field(profile), c.replacement) << what;
        EXPECT_TRUE(log.contains(std::string("saved '") + c.key + "'")) << what;
        // The rest of the profile is kept.
        if (std::string(c.key) != "Coins") {
            // Skipped when Coins is the damaged key, because then the balance is rightly 1000 and
            // no longer 5432. Level is treated the same way below.
            EXPECT_EQ(profile.coins, 5432) << what;
        }
        if (std::string(c.key) != "Level") {
            EXPECT_EQ(profile.level, 3) << what;
        }
        // The store holds a sound value again.
        const Stored& now = store.entries().at(c.key);
        // The repair has to reach the store as well as the field: after "lots" under Coins, the
        // entry must hold a number again, or the next start would meet the same damage.
        EXPECT_FALSE(std::holds_alternative<std::string>(now)) << what;
        // get_if gives null when an int is stored, and an int needs no check for being finite.
        if (const float* f = std::get_if<float>(&now)) {
            EXPECT_TRUE(std::isfinite(*f)) << what;
        }
    }
}

TEST_F(ProfileTest, AStoredLevelAtTheIntLimitCannotOverflowAndTheLadderEndsAtItsTop) {
    writePlayedProfile(store);
    store.setInt("Level", kIntMax);
    UserData& profile = start();
    // The stored limit was replaced by level 1 at the start, so the levels this experience brings
    // are counted up from there.
    profile.AddExperience(10'000);
    EXPECT_GE(profile.level, 1);
    EXPECT_LE(profile.level, UserData::kMaxLevel);

    // A level at the top of the ladder stays there, however much is earned.
    store.setInt("Level", UserData::kMaxLevel);
    UserData& top = start();
    ASSERT_EQ(top.level, UserData::kMaxLevel);
    // Two gifts of 1e30 add up to about 2e30, still far below the largest float, so it is the end
    // of the ladder that is tested here and not an infinite sum.
    top.AddExperience(1e30f);
    top.AddExperience(1e30f);
    EXPECT_EQ(top.level, UserData::kMaxLevel);
    EXPECT_EQ(store.getInt("Level"), UserData::kMaxLevel);
    // Counters at their largest sound value can still be counted on.
    store.setInt("ReviewCounter", kMaxSavedCount);
    store.setInt("rateUsCounter", kMaxSavedCount);
    UserData& counted = start();
    EXPECT_EQ(counted.reviewCounter, kMaxSavedCount + 1);
    EXPECT_EQ(counted.counterrateUs, kMaxSavedCount + 1);
}

TEST_F(ProfileTest, LogLinesCapTheStoredTextTheyQuote) {
    writePlayedProfile(store);
    // Ten thousand digits followed by an escape sequence that clears a terminal and a line break.
    // No log line of the start may grow to 300 characters or carry either control character.
    store.setString("LastFreeBonus", std::string(10'000, '9') + "\x1b[2J\n");
    LogCapture log;
    start();
    ASSERT_TRUE(log.contains("saved moment 'LastFreeBonus'"));
    for (const LogLine& line : log.lines()) {
        EXPECT_LT(line.text.size(), 300u);
        EXPECT_EQ(line.text.find_first_of("\x1b\n"), std::string::npos) << line.text;
    }
}

// A store whose health a test sets.
class AilingPreferences : public MemoryPreferences {
public:
    // Reports whatever the test last put in `now`. Reads and writes still go to the memory store,
    // so the profile works as usual while the health is bad.
    StoreHealth health() const override { return now; }
    StoreHealth now = StoreHealth::Saving;
};

TEST(StoreNoticeTest, ThePlayerIsToldOnceWhenProgressCannotBeSavedAndOnceWhenItIsAgain) {
    AilingPreferences store;
    Engine engine;
    engine.setPreferences(&store);
    HeadlessRunner runner(engine, 0.1f);
    ensureProfile(engine);
    auto* notice = engine.findComponent<StoreNotice>();
    ASSERT_NE(notice, nullptr);
    // Goes through inspect, as the notice's state is reported there. Gives an empty string while
    // the notice is hidden, even if it still holds the text of its last message.
    auto shown = [&] {
        nlohmann::json out;
        notice->inspect(out);
        return out["storeNotice"]["shown"].get<bool>() ? out["storeNotice"]["text"].get<std::string>() : "";
    };
    runner.frames(5);
    EXPECT_EQ(shown(), "") << "nothing to tell while progress is saved";

    store.now = StoreHealth::DiskFull;
    // A single frame is enough for the notice to see the changed health.
    runner.frame();
    EXPECT_EQ(shown(), StoreNotice::textFor(StoreHealth::DiskFull));
    EXPECT_NE(shown().find("the disk is full"), std::string::npos);
    GameObject panel = notice->panel;
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel.name(), "StoreNotice");
    EXPECT_TRUE(panel.activeInHierarchy());
    // Half a second more than the message lasts, so the 0.1 second frames need not add up exactly.
    // The disk is still full at this point, so an empty result shows that the message is not
    // repeated.
    runner.seconds(StoreNotice::kShowSeconds + 0.5);
    EXPECT_EQ(shown(), "") << "told once, not for the rest of the outage";
    EXPECT_FALSE(panel.activeInHierarchy());

    store.now = StoreHealth::Saving;
    runner.frame();
    // Told because trouble came before it: the same healthy state at the beginning of the test
    // showed nothing.
    EXPECT_EQ(shown(), "Progress is saved again.");
    runner.seconds(StoreNotice::kShowSeconds + 0.5);
    EXPECT_EQ(shown(), "");
    engine.setPreferences(nullptr);
}

TEST(StoreNoticeTest, EveryKindOfTroubleHasItsOwnWords) {
    std::set<std::string> texts;
    for (StoreHealth h : {StoreHealth::Saving, StoreHealth::DiskFull, StoreHealth::ReadOnly, StoreHealth::Locked,
                          StoreHealth::Unavailable})
        texts.insert(StoreNotice::textFor(h));
    // A set drops equal texts, so five remain only if no two kinds share their words.
    EXPECT_EQ(texts.size(), 5u);
}

}  // namespace
}  // namespace velmor
