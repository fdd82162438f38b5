/*
 * Checks how JSON text becomes a game configuration plus a list of problems. Text goes through
 * parseGameConfig and files through loadGameConfig; both give a ConfigLoad that starts from the
 * built-in defaults, takes the good fields and carries a message for a rejected one. The tests
 * therefore look at both halves: what was reported, and what the configuration still holds.
 * useGameConfigFile is the one call here that changes the configuration shared by the whole run,
 * and the fixture's destructor puts the defaults back after each test.
 */
#include "config/game_config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace velmor {
namespace {

// Restores the run's configuration after a test changes it.
class GameConfigTest : public ::testing::Test {
protected:
    // Done in the destructor so that it also runs when an ASSERT leaves the test body early;
    // otherwise the next test would start with this one's settings.
    ~GameConfigTest() override { setGameConfig(defaultGameConfig()); }

    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned. Binary mode keeps line endings as given.
    std::string writeFile(const std::string& name, const std::string& text) {
        auto path = std::filesystem::path(::testing::TempDir()) / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

// Compares field by field with EXPECT, so one run shows all the differences. A field added to
// GameConfig has to be added here too, or the tests that rely on this helper will not notice it
// changing.
void expectSame(const GameConfig& a, const GameConfig& b) {
    EXPECT_EQ(a.makerHost, b.makerHost);
    EXPECT_EQ(a.bundle, b.bundle);
    EXPECT_EQ(a.videoAppId, b.videoAppId);
    EXPECT_EQ(a.mediationAppKey, b.mediationAppKey);
    EXPECT_EQ(a.mobileAppId, b.mobileAppId);
    EXPECT_EQ(a.mobileBannerId, b.mobileBannerId);
    EXPECT_EQ(a.mobileInterstitialId, b.mobileInterstitialId);
    EXPECT_EQ(a.storeAppPage, b.storeAppPage);
    EXPECT_EQ(a.storeWebPage, b.storeWebPage);
    EXPECT_EQ(a.privacyPolicyPage, b.privacyPolicyPage);
    EXPECT_EQ(a.adPrivacyPolicyPage, b.adPrivacyPolicyPage);
    EXPECT_EQ(a.leaderboardAddress, b.leaderboardAddress);
}

TEST_F(GameConfigTest, ShippedFileIsCleanAndMatchesTheBuiltInDefaults) {
    // The message after the check is evaluated only on failure, when the list has an entry;
    // calling front() on an empty list would be undefined.
    ConfigLoad load = loadGameConfig(defaultGameConfigPath());
    EXPECT_TRUE(load.problems.empty()) << load.problems.front();
    expectSame(load.config, defaultGameConfig());
    // Every built-in value passes the loader's own checks.
    const GameConfig d = defaultGameConfig();
    // The defaults are written out as JSON and read back, so a built-in value that breaks a
    // field's rule shows up as a problem. The leaderboard address is not in this list; its blank
    // value is covered by the test of that field.
    nlohmann::json j = {{"makerHost", d.makerHost},
                        {"bundle", d.bundle},
                        {"videoAppId", d.videoAppId},
                        {"mediationAppKey", d.mediationAppKey},
                        {"mobileAppId", d.mobileAppId},
                        {"mobileBannerId", d.mobileBannerId},
                        {"mobileInterstitialId", d.mobileInterstitialId},
                        {"storeAppPage", d.storeAppPage},
                        {"storeWebPage", d.storeWebPage},
                        {"privacyPolicyPage", d.privacyPolicyPage},
                        {"adPrivacyPolicyPage", d.adPrivacyPolicyPage}};
    EXPECT_TRUE(parseGameConfig(j.dump(), "built-in").problems.empty());
}

TEST_F(GameConfigTest, GoodFieldsReplaceTheDefaultsAndTheHostLosesItsTrailingSlash) {
    ConfigLoad load = parseGameConfig(R"({"makerHost": "http://127.0.0.1:8080/", "bundle": "org.test.Game_2",
        "videoAppId": "0123456789abcdef01234567",
        "mobileBannerId": "studio-pub-1111222233334444/0000000001"})",
                                      "c.json");
    EXPECT_TRUE(load.problems.empty());
    EXPECT_EQ(load.config.makerHost, "http://127.0.0.1:8080");
    EXPECT_EQ(load.config.bundle, "org.test.Game_2");
    EXPECT_EQ(load.config.videoAppId, "0123456789abcdef01234567");
    EXPECT_EQ(load.config.mobileBannerId, "studio-pub-1111222233334444/0000000001");
    EXPECT_EQ(load.config.mediationAppKey, defaultGameConfig().mediationAppKey) << "absent fields keep defaults";
    // The endpoint paths begin with a slash, so a host kept with its trailing slash would give
    // "8080//slots".
    EXPECT_EQ(adConfigEndpoint(load.config), "http://127.0.0.1:8080/slots/sourceads.php");
    EXPECT_EQ(countryLookupEndpoint(load.config), "http://127.0.0.1:8080/slots/country-code.php");
}

// One row of the bad-field table. The json text is pasted between braces after a good bundle
// field, so it must be a complete name and value with no comma at its end.
struct BadField {
    const char* json;  // one field
    const char* field;
    const char* problem;  // part of the message
};

// WithParamInterface adds only the parameter, because the fixture already brings the Test base
// class; TestWithParam would bring in a second one.
class GameConfigBadFieldTest : public GameConfigTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(GameConfigBadFieldTest, IsReportedByFileAndFieldAndKeepsItsDefault) {
    const BadField& c = GetParam();
    // A good field beside the bad one still applies.
    std::string text = std::string("{\"bundle\": \"net.other.app\", ") + c.json + "}";
    ConfigLoad load = parseGameConfig(text, "my.json");
    // ASSERT rather than EXPECT, since the next line reads the first entry.
    ASSERT_EQ(load.problems.size(), 1u) << text;
    const std::string& p = load.problems[0];
    // rfind with position 0 can match only at the start, so this is a prefix test: for the first
    // row the message must begin "my.json:makerHost: ".
    EXPECT_EQ(p.rfind(std::string("my.json:") + c.field + ": ", 0), 0u) << p;
    // Only a telling part of the wording is required, so the rest of a message can be reworded
    // without touching the table.
    EXPECT_NE(p.find(c.problem), std::string::npos) << p;
    EXPECT_EQ(load.config.bundle, "net.other.app");
    // Comparing against the defaults plus the good bundle shows two things at once: the bad field
    // kept its default, and no other compared field moved.
    GameConfig expected = defaultGameConfig();
    expected.bundle = "net.other.app";
    expectSame(load.config, expected);
}

// Neighbouring rows break one rule each. The first videoAppId has the right 24 characters but in
// capitals, the second is lowercase but has 23. Port 99999 is above the largest possible 65535.
// The javascript row needs the R"x( delimiter because its text contains a bracket followed by a
// quote, which would end a plain raw string early.
INSTANTIATE_TEST_SUITE_P(
    Fields, GameConfigBadFieldTest,
    ::testing::Values(BadField{R"("makerHost": "ftp://host")", "makerHost", "https://"},
                      BadField{R"("makerHost": "https://host/slots")", "makerHost", "no path"},
                      BadField{R"("makerHost": "https://host:99999")", "makerHost", "https://"},
                      BadField{R"("makerHost": "https://ho st")", "makerHost", "https://"},
                      BadField{R"("makerHost": 7)", "makerHost", "must be a text, not number"},
                      BadField{R"("videoAppId": "5F3A9C1E7B2D4A6F8E0C1B3D")", "videoAppId", "24 lowercase hexadecimal"},
                      BadField{R"("videoAppId": "5f3a9c1e7b2d4a6f8e0c1b3")", "videoAppId", "24 lowercase hexadecimal"},
                      BadField{R"("mediationAppKey": "xyz")", "mediationAppKey", "48 lowercase hexadecimal"},
                      BadField{R"("mobileAppId": "velmor-pub-4816203957142638/5093817264")", "mobileAppId", "\"~\""},
                      BadField{R"("mobileInterstitialId": "velmor-pub-481620395714263/50938172645")",
                               "mobileInterstitialId", "publisher id"},
                      BadField{R"("mobileBannerId": null)", "mobileBannerId", "not null"},
                      BadField{R"x("storeWebPage": "javascript:alert(1)")x", "storeWebPage", "http or https"},
                      BadField{R"("privacyPolicyPage": "https://a b")", "privacyPolicyPage", "http or https"},
                      BadField{R"("storeAppPage": "no scheme here")", "storeAppPage", "scheme"},
                      BadField{R"("leaderboardAddress": "ftp://board.example")", "leaderboardAddress", "https://"},
                      BadField{R"("leaderboardAddress": "https://board.example/top?x=1")", "leaderboardAddress",
                               "optional path"},
                      BadField{R"("leaderboardAddress": "https://board.example/a/../b")", "leaderboardAddress",
                               "optional path"},
                      BadField{R"("leaderboardAddress": "https://bo ard.example")", "leaderboardAddress", "https://"},
                      BadField{R"("colour": "blue")", "colour", "unknown field"}));

TEST_F(GameConfigTest, TheLeaderboardAddressIsOptionalAndMayCarryAPath) {
    EXPECT_FALSE(hasLeaderboard(defaultGameConfig())) << "no online board unless the file names one";
    struct Case {
        const char* given;
        const char* kept;
    };
    // A trailing slash is dropped whether or not a path stands before it. The empty text is a
    // valid value that means no board, so it must raise no problem.
    for (const Case& c : {Case{"https://board.example", "https://board.example"},
                          Case{"http://127.0.0.1:8123/", "http://127.0.0.1:8123"},
                          Case{"https://board.example/velmor/v1/", "https://board.example/velmor/v1"},
                          Case{"", ""}}) {
        ConfigLoad load = parseGameConfig(nlohmann::json{{"leaderboardAddress", c.given}}.dump(), "l.json");
        EXPECT_TRUE(load.problems.empty()) << c.given;
        EXPECT_EQ(load.config.leaderboardAddress, c.kept);
        // A board is expected exactly when the kept text is not empty.
        EXPECT_EQ(hasLeaderboard(load.config), *c.kept != '\0');
    }
}

TEST_F(GameConfigTest, ABundleThatWouldChangeTheQueryIsRefused) {
    // "&" and "#" have a meaning of their own inside a URL, so they could add a parameter or cut
    // the query short. The other rows lack a dot, have an empty part between or before dots, or
    // end in a space.
    for (const char* bundle : {"com.game&x=1", "com.game#top", "nodots", "com..game", ".com.game", "com.game "}) {
        // Dumping the name through the JSON library quotes and escapes it, so the text stays valid
        // JSON and only the bundle rule can fail.
        std::string text = std::string("{\"bundle\": ") + nlohmann::json(bundle).dump() + "}";
        ConfigLoad load = parseGameConfig(text, "b.json");
        ASSERT_EQ(load.problems.size(), 1u) << bundle;
        EXPECT_EQ(load.problems[0].rfind("b.json:bundle: ", 0), 0u);
        EXPECT_EQ(load.config.bundle, defaultGameConfig().bundle) << bundle;
    }
}

TEST_F(GameConfigTest, AFileThatIsNotAConfigurationGivesTheDefaults) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // The first two texts do not parse at all; the last two are valid JSON whose root is not an
    // object, and the message names the type found.
    for (const Case& c : {Case{"{\"bundle\": \"a.b\"", "not valid JSON"}, Case{"", "not valid JSON"},
                          Case{"[1, 2]", "must be a JSON object, not array"},
                          Case{"\"com.a.b\"", "must be a JSON object, not string"}}) {
        ConfigLoad load = parseGameConfig(c.text, "x.json");
        ASSERT_EQ(load.problems.size(), 1u) << c.text;
        EXPECT_EQ(load.problems[0], std::string("x.json: ") + c.problem);
        expectSame(load.config, defaultGameConfig());
    }
    // 2 << 20 is 2,097,152 spaces, twice the limit. Blank text is not valid JSON either, so
    // getting the size message shows that the size is judged first.
    ConfigLoad big = parseGameConfig(std::string(2 << 20, ' '), "big.json");
    ASSERT_EQ(big.problems.size(), 1u);
    EXPECT_NE(big.problems[0].find("larger than 1 MiB"), std::string::npos);
}

TEST_F(GameConfigTest, AnUnreadableFileIsOneProblemAndTheDefaults) {
    std::string path = (std::filesystem::path(::testing::TempDir()) / "absent-config.json").string();
    // Clears a leftover from an earlier run. Removing a file that does not exist is not an error.
    std::filesystem::remove(path);
    ConfigLoad load = loadGameConfig(path);
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_EQ(load.problems[0].rfind(path + ": cannot be read", 0), 0u);
    expectSame(load.config, defaultGameConfig());
}

TEST_F(GameConfigTest, UsingAFileSetsTheRunsConfigurationAndLogsNoIdInFull) {
    // The three ids are well formed, so they are accepted and come near the log; a rejected id
    // would not test how accepted ones are logged.
    const std::string video = "00112233445566778899aabb";
    const std::string key = "ffeeddccbbaa99887766554433221100ffeeddccbbaa9988";
    const std::string app = "studio-pub-1111222233334444~9999999999";
    std::string path = writeFile("use.json", nlohmann::json{{"makerHost", "https://cfg.example"},
                                                            {"videoAppId", video},
                                                            {"mediationAppKey", key},
                                                            {"mobileAppId", app},
                                                            {"mobileBannerId", "bad"}}
                                                 .dump());
    // Must exist before the file is used, or the lines logged while loading would be missed.
    LogCapture logs;
    // The result is the number of problems: only mobileBannerId is bad, so 1, and the good fields
    // still take effect.
    EXPECT_EQ(useGameConfigFile(path), 1);
    EXPECT_EQ(gameConfig().makerHost, "https://cfg.example");
    EXPECT_EQ(gameConfig().videoAppId, video);
    EXPECT_EQ(gameConfig().mobileBannerId, defaultGameConfig().mobileBannerId);
    EXPECT_TRUE(logs.contains(path + ":mobileBannerId: "));
    EXPECT_TRUE(logs.contains("https://cfg.example"));
    // The default banner id is searched for as well, because it is the one in force after "bad"
    // was refused.
    for (const LogLine& line : logs.lines()) {
        for (const std::string& id : {video, key, app, defaultGameConfig().mobileBannerId})
            EXPECT_EQ(line.text.find(id), std::string::npos) << line.text;
    }
}

TEST(MaskIdTest, ShowsOnlyAFewCharacters) {
    // The first four characters stay and the rest become stars, one for each, so the length is
    // kept. "short" is hidden whole, since showing four of its five characters would give nearly
    // all of it away.
    EXPECT_EQ(maskId("5f3a9c1e7b2d4a6f8e0c1b3d"), "5f3a********************");
    EXPECT_EQ(maskId("short"), "*****");
    EXPECT_EQ(maskId(""), "");
}

}  // namespace
}  // namespace velmor
