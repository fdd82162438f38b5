// The race's data file: the shipped one reads clean, and each kind of
// fault names its field.
#include "bonus/race/race_definition.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace velmor::race {
namespace {

// Puts the shipped file through the real loader first, then returns it as plain JSON. Tests change
// that copy, so a fault they find comes from their own change.
nlohmann::json shipped() {
    RaceLoad load = loadRaceDefinition(defaultRacePath());
    EXPECT_TRUE(load.ok()) << (load.errors.empty() ? "" : load.errors.front());
    std::ifstream in(defaultRacePath());
    return nlohmann::json::parse(in);
}

TEST(RaceDefinition, TheShippedRaceReadsClean) {
    RaceLoad load = loadRaceDefinition(defaultRacePath());
    ASSERT_TRUE(load.ok()) << load.errors.front();
    const RaceDefinition& r = *load.race;
    // Horses are found by index, so the file's order has to match kColours.
    for (int i = 0; i < kHorseCount; ++i)
        EXPECT_EQ(r.horses[static_cast<size_t>(i)].colour, kColours[static_cast<size_t>(i)]);
    EXPECT_FLOAT_EQ(r.trackWidth(), r.trackPieces * r.pieceWidth);
    EXPECT_LT(r.finishLine, r.trackWidth());
}

// Each case changes one field of a fresh copy and expects the first error to name it. The finish
// line and camera cases rely on the shipped track's measures, so changing those may call for new
// values here.
TEST(RaceDefinition, EveryFaultNamesItsField) {
    const struct {
        const char* pointer;  // JSON pointer of the field to change
        nlohmann::json value;
        const char* says;
    } cases[] = {
        {"/horses/2/colour", "Lime", "f.json:horses[2].colour: must be \"Green\""},
        {"/horses/0/name", "<color=red>Hi", "f.json:horses[0].name: must be 1 to 20 characters"},
        {"/horses/0/name", "", "f.json:horses[0].name: must be 1 to 20"},
        {"/horses/5/silks", "yellow", "f.json:horses[5].silks: must be a colour written #rrggbb, not 'yellow'"},
        {"/horses/5/coat", 12, "f.json:horses[5].coat: must be text"},
        {"/horses/1/speed", 9, "f.json:horses[1].speed: unknown field"},
        {"/horse/radius", 0, "f.json:horse.radius: must be from 0.05 to 5, not 0"},
        {"/horse/startVelocity", "fast", "f.json:horse.startVelocity: must be a number"},
        {"/track/pieces", 2.5, "f.json:track.pieces: must be a whole number from 1 to 64"},
        {"/track/finishLine", 1.0, "f.json:track.finishLine: must lie after track.startLine"},
        {"/track/finishLine", 54.8, "f.json:track.finishLine: must lie before the track's end"},
        {"/camera/startX", 80, "f.json:camera.startX: must not lie past the finish line"},
        {"/camera", 3, "f.json:camera: must be an object"},
        {"/extra", true, "f.json:extra: unknown field"},
    };
    for (const auto& c : cases) {
        nlohmann::json j = shipped();
        // Writing through the pointer creates a key that isn't there, which is how the unknown
        // fields get in.
        j[nlohmann::json::json_pointer(c.pointer)] = c.value;
        RaceLoad load = parseRaceDefinition(j.dump(), "f.json");
        EXPECT_FALSE(load.ok()) << c.pointer;
        ASSERT_FALSE(load.errors.empty()) << c.pointer;
        // A search and not an exact match, because some expected texts are only the start of the
        // message.
        EXPECT_NE(load.errors.front().find(c.says), std::string::npos) << load.errors.front();
    }
}

// Removing the track and one horse must give both errors in a single read, horses first. Text that
// isn't JSON and a path without a file come back as errors in the same list.
TEST(RaceDefinition, MissingPartsAndBrokenFilesAreFaultsToo) {
    nlohmann::json j = shipped();
    j.erase("track");
    j["horses"].erase(5);
    RaceLoad load = parseRaceDefinition(j.dump(), "f.json");
    ASSERT_FALSE(load.ok());
    ASSERT_EQ(load.errors.size(), 2u);
    EXPECT_EQ(load.errors[0],
              "f.json:horses: must be a list of six horses: Blue, Cyan, Green, Pink, Red, Yellow in "
              "this order");
    EXPECT_EQ(load.errors[1], "f.json:track: missing (expected an object)");
    EXPECT_NE(parseRaceDefinition("{\"horses\": [", "f.json").errors.front().find("f.json: not a JSON file"),
              std::string::npos);
    EXPECT_EQ(loadRaceDefinition("/no/such/race.json").errors.front(), "/no/such/race.json: no such file");
}

TEST(RaceDefinition, ATrackOfOddWidthIsMeasuredAsItIsDrawn) {
    nlohmann::json j = shipped();
    j["track"]["pieceWidth"] = 4.333;
    // Twelve pieces of 4.333 make a track of about 52 units, which must still reach past the
    // shipped finish line for the load to succeed.
    j["track"]["pieces"] = 12;
    RaceLoad load = parseRaceDefinition(j.dump(), "f.json");
    ASSERT_TRUE(load.ok()) << load.errors.front();
    // A piece is drawn in whole pixels, 100 to the unit: 4.333 becomes 433 pixels, which measure
    // 4.33 units. Over twelve pieces the difference adds up to 0.036.
    EXPECT_EQ(load.race->piecePixels(), 433);
    EXPECT_FLOAT_EQ(load.race->drawnPieceWidth(), 4.33f);
}

}  // namespace
}  // namespace velmor::race
