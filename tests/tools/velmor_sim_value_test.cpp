// velmor-sim values the whole game, as a slot maker runs it: the scene bonus
// games at their mean prizes beside what the slot scene pays, with content of
// the maker's own; the whole game per bet index for every machine, written
// to the docs; and the double-up's guesses through the deck's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "sim_process.h"
#include "slot/machine/machine.h"
#include "support/temp_dir.h"

namespace velmor {
namespace {

using testing::ProcessRun;

class VelmorSimValue : public testing::SimProcessTest {};

TEST_F(VelmorSimValue, TheRunValuesEverySceneGameAndTheWholeGameAddsUp) {
    const nlohmann::json j = json("run --spins 300000 --threads 3 --seed 4 --bet 2");
    const double spins = j["spins"], totalBet = j["totalBet"];
    ASSERT_EQ(totalBet, 200.0);
    const nlohmann::json& scenes = j["sceneGames"];
    // The shipped content: the wheel's 16 rewards, the memory game's pictures, the race's pay table.
    EXPECT_DOUBLE_EQ(scenes["wheel"]["meanPrize"].get<double>(), 1875);
    EXPECT_NEAR(scenes["memory"]["meanPrize"].get<double>(), 17500.0 / 6, 1e-9);
    EXPECT_NEAR(scenes["race"]["meanPrize"].get<double>(), 20000.0 / 6, 1e-9);
    EXPECT_EQ(scenes["dice"]["meanPrize"].get<double>(), 0);
    EXPECT_TRUE(scenes["wheel"]["oneTurnAVisit"].get<bool>());
    // Neither the wheel nor the memory game pays more on average than the race.
    EXPECT_LE(scenes["wheel"]["meanPrize"].get<double>(), scenes["race"]["meanPrize"].get<double>());
    EXPECT_LE(scenes["memory"]["meanPrize"].get<double>(), scenes["race"]["meanPrize"].get<double>());

    uint64_t visits = 0, fewest = UINT64_MAX, most = 0;
    double parts = 0;
    for (const auto& [game, key] : {std::pair{"wheel", "rtpWheel"}, std::pair{"memory", "rtpMemory"},
                                    std::pair{"race", "rtpRace"}, std::pair{"dice", "rtpDice"}}) {
        const uint64_t v = scenes[game]["visits"];
        visits += v;
        parts += j[key].get<double>();
        // Each visit at its mean prize, none following the bet.
        EXPECT_NEAR(j[key].get<double>() * spins * totalBet, v * scenes[game]["meanPrize"].get<double>(), 1e-6 * spins)
            << game;
        fewest = std::min(fewest, v);
        most = std::max(most, v);
    }
    // The rotation takes the four scenes in turn (and the pick bonus between
    // them), afresh in each chunk of the run: a new player at the slot.
    EXPECT_LE(most - fewest, j["chunks"].get<uint64_t>());
    EXPECT_GT(fewest, 1000u);
    EXPECT_NEAR(static_cast<double>(visits), j["externalGameRate"].get<double>() * spins, 1e-6);
    EXPECT_EQ(j["rtpDice"].get<double>(), 0);
    EXPECT_NEAR(j["rtpWholeGame"].get<double>(), j["rtp"].get<double>() + parts, 1e-12);
    EXPECT_GT(j["rtpWholeGameCI95"].get<double>(), j["rtpCI95"].get<double>() * 0.5);
    // rtp stays what the slot scene pays: line wins, free spins, the pick bonus.
    EXPECT_NEAR(j["rtp"].get<double>(),
                j["rtpLine"].get<double>() + j["rtpFreeSpins"].get<double>() + j["rtpPickBonus"].get<double>(), 1e-9);

    // The same run at the top of the ladder: the scene games' share falls with the stake.
    const nlohmann::json top = json("run --spins 300000 --threads 3 --seed 4 --bet 6");
    EXPECT_NEAR(top["rtpRace"].get<double>() * 4000, j["rtpRace"].get<double>() * 200, 1e-9);
    EXPECT_NEAR(top["rtp"].get<double>(), j["rtp"].get<double>(), 1e-9);
}

TEST_F(VelmorSimValue, ContentOfTheMakersOwnValuesTheSceneGamesAndABadFileIsOneLine) {
    std::string rewards;
    for (int i = 0; i < 16; ++i)
        rewards += std::string(i ? "," : "") + "{\"rewardQuantity\": " + (i < 8 ? "100" : "300") +
                   ", \"rewardType\": \"" + (i == 15 ? "Diamond" : "Coin") + "\"}";
    write("wheel.json", "{\"freeTurn\": true, \"rewarItem\": [" + rewards + "]}");
    write("deck.json", R"({"pictures": [{"name": "A", "glyph": "a", "color": "#101010", "value": 100},
                                        {"name": "B", "glyph": "b", "color": "#202020", "value": 500}]})");
    const nlohmann::json j =
        json("run --spins 50000 --threads 2 --setup " + path("wheel.json") + " --deck " + path("deck.json"));
    // Eight slices of 100, seven of 300 and a diamond that pays no coins.
    EXPECT_NEAR(j["sceneGames"]["wheel"]["meanPrize"].get<double>(), (8 * 100 + 7 * 300) / 16.0, 1e-9);
    EXPECT_DOUBLE_EQ(j["sceneGames"]["memory"]["meanPrize"].get<double>(), 300);
    EXPECT_EQ(j["sceneGames"]["wheel"]["setup"], path("wheel.json"));

    write("bad.json", R"({"pictures": [{"name": "A", "glyph": "a", "color": "#101010", "value": -4}]})");
    for (const std::string& args :
         {"run --spins 10 --deck " + path("bad.json"), "table --spins 10 --deck " + path("bad.json"),
          "run --spins 10 --setup " + path("missing.json")}) {
        const ProcessRun r = run(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(args.find("missing") != std::string::npos ? "missing.json: no such file" : "value"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(VelmorSimValue, TableAllShowsEveryMachinePerBetIndexAndWritesTheirPages) {
    std::filesystem::create_directory(dir_.path() / "pages");
    const ProcessRun all = run("table --all --docs pages --spins 50000 --threads 2 --no-progress");
    ASSERT_EQ(all.code, 0) << all.err;
    size_t machines = 0;
    for (const auto& e : std::filesystem::directory_iterator(machinesDirectory())) {
        if (e.path().extension() != ".json") continue;
        ++machines;
        const MachineLoad load = loadMachine(e.path().string());
        ASSERT_TRUE(load.ok()) << e.path();
        const std::string title = load.machine->layout.title.empty() ? load.machine->name : load.machine->layout.title;
        const size_t at = all.out.find("## " + title + " (" + e.path().filename().string() + ")");
        ASSERT_NE(at, std::string::npos) << title << "\n" << all.out;
        // A row per bet index, each with the whole game's RTP.
        const std::string section = all.out.substr(at, all.out.find("\n## ", at + 1) - at);
        for (int i = 0; i <= load.machine->maxBet; ++i)
            EXPECT_NE(section.find("\n| " + std::to_string(i) + " | "), std::string::npos) << title << " " << i;
        EXPECT_NE(section.find("**whole game**"), std::string::npos);
        const std::string page = read("pages/machine-" + e.path().stem().string() + ".md");
        if (e.path().filename() == "default.json") {
            // The page is the single machine's table, to the byte.
            const ProcessRun one =
                run("table --machine " + e.path().string() + " --spins 50000 --threads 3 --no-progress");
            ASSERT_EQ(one.code, 0) << one.err;
            EXPECT_EQ(page, one.out) << e.path();
        }
        for (const char* part : {"## RTP per bet index", "**Why the return falls as the bet rises.**",
                                 "**What a slot maker can tune", "## The double-up (simulated)", "| **total** |"})
            EXPECT_NE(page.find(part), std::string::npos) << part;
    }
    EXPECT_GE(machines, 3u);

    for (const auto& [args, says] :
         {std::pair<std::string, std::string>{"table --all --machine x.json", "leave --machine out"},
          {"table --docs nowhere", "--docs nowhere is not a folder"}}) {
        const ProcessRun r = run(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
    }
}

TEST_F(VelmorSimValue, TheDoubleUpIsFairForAGuesserAndCountingTheCardsGainsALittle) {
    const nlohmann::json j = json("bonus doubleup --guesses 1M --seed 2");
    EXPECT_EQ(j["guesses"], 1000000);
    for (const char* kind : {"colour", "suit", "all", "firstCard", "laterCards"}) {
        const nlohmann::json& t = j[kind];
        const double low = t["meanFactorInterval95"][0], high = t["meanFactorInterval95"][1];
        EXPECT_LT(low, 1.0) << kind;
        EXPECT_GT(high, 1.0) << kind << ": a guess gives its stake back on average";
        EXPECT_LT(high - low, 0.02) << kind;
    }
    EXPECT_NEAR(j["colour"]["rightShare"].get<double>(), 0.5, 0.004);
    EXPECT_NEAR(j["suit"]["rightShare"].get<double>(), 0.25, 0.004);
    EXPECT_EQ(j["colour"]["guesses"].get<uint64_t>() + j["suit"]["guesses"].get<uint64_t>(), 1000000u);
    // Cards dealt are not put back: a player who counts them calls better than even.
    EXPECT_GT(j["countingPlayer"]["meanFactorInterval95"][0].get<double>(), 1.0);

    EXPECT_EQ(run("bonus doubleup --guesses 20000 --seed 5").out, run("bonus doubleup --guesses 20000 --seed 5").out);
    EXPECT_NE(run("bonus doubleup --guesses 20000 --seed 5").out, run("bonus doubleup --guesses 20000 --seed 6").out);
    for (const auto& [args, says] : {std::pair<std::string, std::string>{"bonus doubleup", "needs --guesses N"},
                                     {"bonus doubleup --guesses 0", "--guesses must be"},
                                     {"bonus doubleup --guesses 5 --visits 5", "does not take --visits"}}) {
        const ProcessRun r = run(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.err.find(says), std::string::npos) << args << ": " << r.err;
    }
}

}  // namespace
}  // namespace velmor
