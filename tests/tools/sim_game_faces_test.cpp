// The exact stream against the game itself: the executable, played headless
// with a seed, shows on its reels the faces the simulator draws with that seed.
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "sim_test_support.h"
#include "slot/machine/game_math.h"
#include "support/process_run.h"

namespace velmor {
namespace {

TEST(ExactStream, ShowsTheFacesTheGameShows) {
    constexpr uint64_t kSeed = 7;
    constexpr int kSpins = 3;
    // The simulator's faces: the first build's, then one per spin.
    GameOptions options;
    options.exactStream = true;
    std::vector<std::array<int32_t, kFaceSize>> faces;
    const FaceObserver watch = [&](std::span<const int32_t> face, int) {
        std::array<int32_t, kFaceSize> f{};
        std::copy(face.begin(), face.end(), f.begin());
        faces.push_back(f);
    };
    Random random(kSeed);
    GameStats stats;
    GameMath(defaultMachine(), options).play(kSpins, random, stats, nullptr, &watch);
    // Spins that lead nowhere else: each press is one spin and one face.
    ASSERT_EQ(stats.freeSpins, 0u);
    ASSERT_EQ(stats.bonusTriggers + stats.offers, 0u);
    ASSERT_EQ(faces.size(), static_cast<size_t>(kSpins + 1));

    const testing::TempDir dir;
    std::ostringstream script;
    script << "0.25 dump face0.json\n";
    // A spin's reels are still by 3.25 seconds after the press.
    for (int i = 1; i <= kSpins; ++i)
        script << 4 * i - 3.25 << " press Spin\n" << 4 * i << " dump face" << i << ".json\n";
    script << 4 * kSpins + 0.5 << " quit\n";
    dir.write("script.txt", script.str());
    const testing::ProcessRun r =
        testing::runProcess(std::string("'") + VELMOR_EXE + "' --headless --scene ZuzaziDiz --seed " +
                                std::to_string(kSeed) + " --data-dir '" + dir.file("data") + "' --script script.txt",
                            dir.path());
    ASSERT_EQ(r.code, 0) << r.err;

    for (int i = 0; i <= kSpins; ++i) {
        const nlohmann::json j = nlohmann::json::parse(dir.read("face" + std::to_string(i) + ".json"));
        ASSERT_EQ(j["spinning"], false) << "face " << i;
        std::array<int32_t, kFaceSize> shown{};
        for (int k = 0; k < kFaceSize; ++k) shown[k] = j["faceIcons"][k].get<int32_t>();
        EXPECT_EQ(shown, faces[static_cast<size_t>(i)]) << "face " << i;
    }
}

}  // namespace
}  // namespace velmor
