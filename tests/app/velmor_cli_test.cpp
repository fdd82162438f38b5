// The real executable: exit codes, one-line errors, headless runs with a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/process_run.h"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using Outcome = testing::ProcessRun;

// Runs the built program in a temporary folder of its own, so relative names in scripts and
// options land there and can be read back through `dir`. Runs within one test share that folder;
// later runs can see what earlier ones left.
class VelmorCliTest : public ::testing::Test {
protected:
    // The executable's path is quoted here, but `args` goes to the shell as it stands, so callers
    // must quote paths themselves.
    Outcome velmor(const std::string& args) {
        return testing::runProcess(std::string("'") + VELMOR_EXE + "' " + args, dir.path());
    }
    std::string write(const std::string& name, const std::string& text) { return dir.write(name, text); }
    // Passing this keeps a run away from the saved game of whoever runs the tests.
    std::string data() const { return "--data-dir '" + dir.file("data") + "'"; }

    testing::TempDir dir;
};

TEST_F(VelmorCliTest, HelpAndVersion) {
    Outcome help = velmor("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--script FILE"), std::string::npos);
    Outcome version = velmor("--version");
    EXPECT_EQ(version.code, 0);
    // rfind() with start position 0 can match only at the beginning, so this checks a prefix, here
    // and for the error lines below.
    EXPECT_EQ(version.out.rfind("velmor ", 0), 0u);
}

TEST_F(VelmorCliTest, BadOptionsExitWithTwoAndOneLine) {
    // A scene name that doesn't exist is reported just like a malformed option: code 2 and a
    // single line, even though that line also lists the scenes.
    for (const char* args : {"--seconds -2", "--frobnicate", "--headless --scene NoSuchScene", "--seed x"}) {
        Outcome r = velmor(std::string(args) + " " + data());
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_EQ(r.err.rfind("velmor: ", 0), 0u) << r.err;
    }
    const std::string unknown = velmor("--headless --scene NoSuchScene " + data()).err;
    for (const char* scene : {"scenes: ", "Blackjack", "DemoA", "ZuzaziDiz", "loading"})
        EXPECT_NE(unknown.find(scene), std::string::npos) << scene << " in: " << unknown;
}

TEST_F(VelmorCliTest, BadScriptLineStopsEverythingBeforeItRuns) {
    // The first line is valid and due at time 0. If commands ran while the script was still being
    // read, first.png would exist.
    std::string script = write("bad.txt", "0 screenshot first.png\n1 hop\n");
    Outcome r = velmor("--headless " + data() + " --script '" + script + "'");
    EXPECT_EQ(r.code, 2);
    // The whole text is compared: the program's name, then the parser's own file and line prefix,
    // then the list of commands that would have been accepted.
    EXPECT_EQ(r.err,
              "velmor: " + script + ":2: unknown command 'hop' (press, click, key, call, screenshot, dump, quit)\n");
    EXPECT_FALSE(fs::exists(dir.path() / "first.png")) << "nothing ran";
}

TEST_F(VelmorCliTest, HeadlessRunPlaysTheScriptAndDumpsTheState) {
    // Frames run at 60 per second of game time, so the 0.1 s between press and dump is about six
    // frames, enough for the button to go down and up. The `shots` folder doesn't exist
    // beforehand, so the run has to create it.
    std::string script = write("play.txt",
                               "0.2 screenshot shots/start.png\n"
                               "0.5 press Spin\n"
                               "0.6 dump mid.json\n"
                               "1.2 quit\n");
    Outcome r =
        velmor("--headless --scene DemoA --seed 7 " + data() + " --script '" + script + "' --dump-state end.json");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(fs::exists(dir.path() / "shots" / "start.png"));
    EXPECT_GT(fs::file_size(dir.path() / "shots" / "start.png"), 10000u) << "a full frame, not a blank";
    nlohmann::json mid = nlohmann::json::parse(dir.read("mid.json"));
    EXPECT_EQ(mid["scene"], "DemoA");
    EXPECT_EQ(mid["demo"]["spins"], 1) << "the press reached the button";
    nlohmann::json end = nlohmann::json::parse(dir.read("end.json"));
    // The state counts whole seconds, so 1.2 s reads as 1.
    EXPECT_EQ(end["demo"]["seconds"], 1) << "quit at 1.2 s of game time";
    EXPECT_TRUE(fs::is_directory(dir.path() / "data"));
}

TEST_F(VelmorCliTest, StatsAreThePrintedFiguresOfTheRun) {
    Outcome r = velmor("--headless --scene DemoA --seconds 1 --stats " + data());
    ASSERT_EQ(r.code, 0) << r.err;
    // One second is 60 frames, and the first is left out of the figures, hence 59.
    EXPECT_NE(r.out.find("frame work over 59 frames after the first: p50 "), std::string::npos) << r.out;
    // The values depend on the machine, so only the fixed text around them is checked.
    for (const char* figure : {", p99 ", ", max ", " over 16.7 ms\n", "start to first frame ", "; peak memory ",
                               "art: ", " frames drawn while a picture was on its way", "layer: "})
        EXPECT_NE(r.out.find(figure), std::string::npos) << figure << " in: " << r.out;
    EXPECT_EQ(velmor("--headless --scene DemoA --seconds 1 " + data()).out.find("frame work"), std::string::npos)
        << "only when asked";
    Outcome bad = velmor("--stats=yes " + data());
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err, "velmor: --stats takes no value\n");
}

TEST_F(VelmorCliTest, SameSeedSameGame) {
    std::string script = write("spin.txt", "0.1 press Spin\n0.3 quit\n");
    // Each call is a complete run of the program that overwrites s.json, and the result is parsed
    // before the next call. Seed 5 is played twice to show repetition, then against 6 to show that
    // the seed has an effect at all.
    auto faces = [&](const char* seed) {
        Outcome r = velmor(std::string("--headless --scene DemoA --seed ") + seed + " " + data() + " --script '" +
                           script + "' --dump-state s.json");
        EXPECT_EQ(r.code, 0) << r.err;
        return nlohmann::json::parse(dir.read("s.json"))["demo"]["faces"];
    };
    EXPECT_EQ(faces("5"), faces("5"));
    EXPECT_NE(faces("5"), faces("6"));
}

// Without --seed every launch plays spins of its own; the seed it drew is in
// the log and the dump, and replays the launch exactly.
TEST_F(VelmorCliTest, LaunchesWithoutASeedDifferAndTheirSeedReplaysThem) {
    std::string script = write("spin.txt", "0.1 press Spin\n0.3 quit\n");
    auto launch = [&](const std::string& seed) {
        Outcome r = velmor("--headless --scene DemoA " + seed + " " + data() + " --script '" + script +
                           "' --dump-state s.json");
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.err.find("random seed "), std::string::npos) << r.err;
        return nlohmann::json::parse(dir.read("s.json"));
    };
    // Declarators on one line are initialised from left to right, so the second launch starts
    // after the first one's dump has been parsed and may overwrite the file.
    const nlohmann::json first = launch(""), second = launch("");
    EXPECT_NE(first["seed"], second["seed"]);
    EXPECT_NE(first["demo"]["faces"], second["demo"]["faces"]);
    // The seed is read as an unsigned 64-bit integer because a double would lose the low bits of a
    // large one and the replay would then differ.
    const nlohmann::json replay = launch("--seed " + std::to_string(first["seed"].get<uint64_t>()));
    EXPECT_EQ(replay["seed"], first["seed"]);
    EXPECT_EQ(replay["demo"]["faces"], first["demo"]["faces"]);
}

// Inputs of any size are refused with one line before anything runs.
TEST_F(VelmorCliTest, AScriptPastItsCapIsRefusedUnread) {
    // 307200 `#` characters form one long comment line, which the parser would accept, so the size
    // is the only ground for refusal.
    const std::string big = write("big.txt", std::string(300 * 1024, '#'));
    Outcome r = velmor("--headless --scene DemoA " + data() + " --script '" + big + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("larger than"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(VelmorCliTest, SecondsEndTheRunThroughTheQuitPath) {
    Outcome r = velmor("--headless --seconds 0.5 --scene DemoB " + data() + " --dump-state s.json");
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json s = nlohmann::json::parse(dir.read("s.json"));
    EXPECT_EQ(s["scene"], "DemoB");
    // Half a second at 60 frames per second is 30 frames.
    EXPECT_NE(r.err.find("ran 30 frames"), std::string::npos) << r.err;
}

// A file the script asked for that could not be written fails the run, as a
// failed --dump-state does; the rest of the script still plays.
TEST_F(VelmorCliTest, AScreenshotOrDumpThatCannotBeWrittenFailsTheRun) {
    // With a plain file named `blocker`, no folder of that name can be made, so both paths beneath
    // it must fail whatever rights the user has.
    write("blocker", "a file where a folder should be");
    for (const char* line : {"0.2 screenshot blocker/shot.png\n", "0.2 dump blocker/state.json\n"}) {
        std::string script = write("bad.txt", std::string(line) + "0.4 dump ok.json\n0.6 quit\n");
        Outcome r = velmor("--headless --scene DemoA " + data() + " --script '" + script + "'");
        // Code 1 marks a run that took place but failed in part; code 2 is kept for input refused
        // before the start.
        EXPECT_EQ(r.code, 1) << line << r.err;
        EXPECT_NE(r.err.find("could not be written"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::exists(dir.path() / "ok.json")) << line;
        // Without this the second round would find the first round's ok.json and pass even if its
        // own dump had been skipped.
        fs::remove(dir.path() / "ok.json");
    }
}

// A second copy on the same saved game says on screen that the first keeps
// its progress, and what it plays is not saved over the first's.
TEST_F(VelmorCliTest, ASecondCopyOnOneSavedGameSaysTheFirstKeepsItsProgress) {
    const std::string data = dir.file("shared");
    const std::string exe = std::string("'") + VELMOR_EXE + "'";
    // The second copy dumps its state before its press, so the notice is checked as it stands at
    // the start, and it then gets over two seconds to play the spin.
    write("second.txt", "0.5 dump second.json\n0.6 press Spin\n3 quit\n");
    write("third.txt", "0.5 dump third.json\n0.6 quit\n");
    // The first copy runs in the background until its lock file appears, plus half a second to
    // settle, and the second then runs to its end beside it. Exit code 9 tells a failure of the
    // second copy from one of the first. `wait` is the last command, so a final 0 also means that
    // the first copy ended well after the TERM signal.
    const std::string both = write(
        "both.sh", exe + " --headless --seconds 600 --scene ZuzaziDiz --data-dir '" + data + "' &\n" +
                       "first=$!\n"
                       "while [ ! -e '" +
                       data +
                       "/prefs.sqlite3.lock' ]; do sleep 0.05; done\n"
                       "sleep 0.5\n" +
                       exe + " --headless --scene ZuzaziDiz --data-dir '" + data + "' --script second.txt || exit 9\n" +
                       "kill -TERM $first\n"
                       "wait $first\n");
    Outcome r = testing::runProcess("sh '" + both + "'", dir.path());
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json second = nlohmann::json::parse(dir.read("second.json"));
    EXPECT_TRUE(second["storeNotice"]["shown"]);
    EXPECT_NE(second["storeNotice"]["text"].get<std::string>().find("Another copy of the game is open"),
              std::string::npos);
    EXPECT_NE(r.err.find("it keeps its progress"), std::string::npos) << r.err;

    // The second copy's spin cost coins there, but the saved game is the first copy's.
    Outcome third = velmor("--headless --scene ZuzaziDiz --data-dir '" + data + "' --script third.txt");
    ASSERT_EQ(third.code, 0) << third.err;
    // The first copy never spins, so its game still holds 1000 coins. A lower or changed sum would
    // mean the second copy had written its own game over it.
    EXPECT_EQ(nlohmann::json::parse(dir.read("third.json"))["Coins"], 1000.0);
}

// Stopping a headless run from outside is a quit like any other: the profile is
// saved, the state dump written, and the run counts as a success.
TEST_F(VelmorCliTest, SigintAndSigtermEndAHeadlessRunAsAQuit) {
    for (const std::string signal : {"INT", "TERM"}) {
        // A folder for each signal, so a lock file left by the first round can't end the second
        // round's waiting loop too early.
        const std::string data = dir.file("data-" + signal);
        // Signalled once the game holds its store, so the signal meets the frame loop.
        const std::string script = write(
            "stop-" + signal + ".sh", "'" + std::string(VELMOR_EXE) + "' --headless --seconds 600 --scene ZuzaziDiz" +
                                          " --data-dir '" + data + "' --dump-state s-" + signal + ".json &\n" +
                                          "pid=$!\n"
                                          "while [ ! -e '" +
                                          data +
                                          "/prefs.sqlite3.lock' ]; do sleep 0.05; done\n"
                                          "sleep 0.5\n"
                                          "kill -" +
                                          signal +
                                          " $pid\n"
                                          "wait $pid\n");
        Outcome r = testing::runProcess("sh '" + script + "'", dir.path());
        ASSERT_EQ(r.code, 0) << signal << ": " << r.err;
        nlohmann::json s = nlohmann::json::parse(dir.read("s-" + signal + ".json"));
        EXPECT_EQ(s["scene"], "ZuzaziDiz");
        EXPECT_NE(r.err.find("ran "), std::string::npos) << r.err;
        // 600 seconds at 60 frames per second would be 36000 frames.
        EXPECT_EQ(r.err.find("ran 36000 frames"), std::string::npos) << "the run ended at the signal, not its limit";
    }
}

}  // namespace
}  // namespace velmor
