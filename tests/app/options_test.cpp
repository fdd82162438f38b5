/*
 * Checks how command-line words become a ParsedOptions and how the folder for saved data is chosen
 * and made ready. Good input is judged by the parsed fields, bad input by a fragment of the
 * one-line error, so surrounding wording may change without breaking a test. The folder test edits
 * HOME and XDG_DATA_HOME, which the whole process shares, and puts back the values it found.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace velmor {
namespace {

TEST(OptionsTest, GoodOptionsAreRead) {
    // The script has to be a real file: parseOptions() looks at the path itself and refuses a
    // missing or non-regular one, as the table of bad options shows.
    std::string script = ::testing::TempDir() + "velmor_options_script.txt";
    std::ofstream(script) << "1 quit\n";
    ParsedOptions p = parseOptions({"--headless", "--seconds", "2.5", "--seed=42", "--scene", "DemoB", "--data-dir",
                                    "/tmp/x", "--script", script, "--dump-state", "out.json"});
    // ASSERT rather than EXPECT, because the optional `seconds` is dereferenced below and holds a
    // value only if parsing succeeded.
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.headless);
    EXPECT_DOUBLE_EQ(*p.options.seconds, 2.5);
    EXPECT_EQ(p.options.seed, 42u);
    EXPECT_EQ(p.options.scene, "DemoB");
    EXPECT_EQ(p.options.dataDir, "/tmp/x");
    EXPECT_EQ(p.options.scriptPath, script);
    EXPECT_EQ(p.options.dumpStatePath, "out.json");
    // The largest 64-bit seed, 2^64 - 1, must survive without rounding; one more is refused in the
    // next test.
    EXPECT_EQ(parseOptions({"--seed", "18446744073709551615"}).options.seed, 18446744073709551615u);
}

TEST(OptionsTest, BadOptionsNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "-1"}, "'-1'"},
        {{"--seconds", "ten"}, "'ten'"},
        {{"--seconds", "inf"}, "'inf'"},
        {{"--seconds", "nan"}, "'nan'"},
        {{"--seconds", "1e300"}, "--seconds must be at most 10000000"},
        {{"--seconds", "10000001"}, "--seconds must be at most 10000000"},
        {{"--script", "/dev/zero"}, "--script: '/dev/zero' is not a regular file"},
        {{"--seed", "1.5"}, "--seed needs a whole number"},
        {{"--seed", "-3"}, "--seed needs a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--scene", ""}, "--scene needs a non-empty value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--script", "/nonexistent/script.txt"}, "--script: no file '/nonexistent/script.txt'"},
        {{"--config", "/"}, "--config: '/' is a folder"},
        {{"--dump-state", "/"}, "--dump-state: '/' is a folder"},
    };
    for (const Case& c : cases) {
        ParsedOptions p = parseOptions(c.args);
        EXPECT_NE(p.error.find(c.says), std::string::npos) << c.args[0] << " -> " << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(OptionsTest, DataFolderFollowsTheBaseDirectoryRules) {
    std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(defaultDataFolder(), "/data/velmor-slots");
    // A relative XDG_DATA_HOME falls back to HOME plus .local/share, so the result doesn't depend
    // on the working folder.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(defaultDataFolder(), "/home/player/.local/share/velmor-slots") << "a relative XDG_DATA_HOME is ignored";
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // With neither variable set there is no base to build on. The empty result is then turned by
    // prepareDataFolder() into a message naming the option that helps.
    EXPECT_EQ(defaultDataFolder(), "");
    EXPECT_NE(prepareDataFolder("").find("--data-dir"), std::string::npos);
    if (!oldHome.empty()) setenv("HOME", oldHome.c_str(), 1);
    if (!oldXdg.empty()) setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);

    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "velmor_data_test" / "deeper";
    // Clearing the parent first makes sure both missing levels are created by this run and not
    // left from an earlier one.
    std::filesystem::remove_all(dir.parent_path());
    EXPECT_EQ(prepareDataFolder(dir.string()), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    std::ofstream(dir / "file") << "x";
    EXPECT_NE(prepareDataFolder((dir / "file").string()).find("is not a folder"), std::string::npos);
}

}  // namespace
}  // namespace velmor
