// The game executable starts on the slot machine, and a script's "press
// Spin" reaches its button through the real pointer path.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/process_run.h"

namespace {

namespace fs = std::filesystem;

class SlotApp : public ::testing::Test {
protected:
    // Runs a script with a fresh data folder (or the named one, kept between
    // runs) and returns the final dump.
    nlohmann::json play(const std::string& seed, const std::string& script, const std::string& keptData = "") {
        static int run = 0;
        const std::string data = dir.file(keptData.empty() ? "data" + std::to_string(++run) : keptData);
        dir.write("script.txt", script);
        const auto r =
            velmor::testing::runProcess(std::string("'") + VELMOR_EXE + "' --headless --scene ZuzaziDiz --seed " + seed +
                                            " --data-dir '" + data + "' --script script.txt --dump-state end.json",
                                        dir.path());
        EXPECT_EQ(r.code, 0) << r.err;
        return nlohmann::json::parse(dir.read("end.json"));
    }

    velmor::testing::TempDir dir;
};

TEST_F(SlotApp, StartsOnTheSlotAndAScriptedPressSpins) {
    const std::string script = "0.5 press Spin\n4.5 quit\n";
    nlohmann::json first = play("11", script);
    EXPECT_EQ(first["scene"], "ZuzaziDiz");
    EXPECT_EQ(first["spinning"], false);
    EXPECT_EQ(first["experience"], 40.0) << "one spin of 40 lines at a line bet of 1";
    float won = 0;
    for (const auto& line : first["lines"]) won += std::max(0.0f, line["winningValue"].get<float>());
    EXPECT_FLOAT_EQ(first["Coins"].get<float>(), 1000 - 40 + won);

    // The same seed plays the same spin; only the calendar moment of the run differs.
    nlohmann::json again = play("11", script);
    for (nlohmann::json* j : {&first, &again}) {
        j->erase("lastFreeBonus");
        j->erase("lastFreeBonusDate");
    }
    EXPECT_EQ(again.dump(), first.dump());
}

TEST_F(SlotApp, YesOnTheQuitQuestionEndsTheRunAndWhatThePlayerSetIsKept) {
    play("3", "0.5 press IncreaseBet\n1 key escape\n1.5 press Yes\n5 dump late.json\n9 quit\n", "kept");
    EXPECT_FALSE(fs::exists(dir.path() / "late.json")) << "the run ended at Yes";
    // The bet is saved as the game quits, so the next start has it.
    nlohmann::json next = play("3", "0.5 quit\n", "kept");
    EXPECT_EQ(next["currentBet"], 1.0);
}

// A headless run records what it would have sounded like, and says how loud
// it got: spins landing one by one and slammed, a win, its count-up.
TEST_F(SlotApp, AHeadlessRunWritesItsMixAndItsPeakBelowFullScale) {
    dir.write("script.txt", "0.2 call MusicLouder\n0.3 key space\n3 key space\n3.4 key space\n4.5 quit\n");
    const auto r = velmor::testing::runProcess(std::string("'") + VELMOR_EXE +
                                                   "' --headless --scene ZuzaziDiz --seed 4 --data-dir '" +
                                                   dir.file("data") + "' --script script.txt --mix-wav mix.wav",
                                               dir.path());
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string wav = dir.read("mix.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    // 16-bit mono at 44.1 kHz: four and a half seconds of it.
    EXPECT_NEAR(static_cast<double>(wav.size() - 44) / (2 * 44100), 4.5, 0.1);
    const size_t at = r.err.find("mix: ");
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
    EXPECT_NE(line.find(" 0 samples past full scale"), std::string::npos) << line;
    const size_t peakAt = line.find("dBFS (");
    ASSERT_NE(peakAt, std::string::npos) << line;
    const float peak = std::stof(line.substr(peakAt + 6));
    EXPECT_GT(peak, 0.05f) << line;
    EXPECT_LT(peak, 1.0f) << line;
    // Without --headless there is nothing to record.
    const auto windowed = velmor::testing::runProcess(std::string("'") + VELMOR_EXE + "' --mix-wav x.wav", dir.path());
    EXPECT_EQ(windowed.code, 2);
    EXPECT_NE(windowed.err.find("--mix-wav"), std::string::npos);
}

}  // namespace
