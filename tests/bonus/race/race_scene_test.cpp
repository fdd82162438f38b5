// The race scene played as a player plays it: the bet, the start, the
// placings and their pay, the results board, the collect and the way back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "bonus/race/camera_follow_horse.h"
#include "bonus/race/finish_text.h"
#include "bonus/race/gallop.h"
#include "bonus/race/race_model.h"
#include "bonus/race/track_manager.h"
#include "platform/audio_source.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/sprite_renderer.h"
#include "race_fixture.h"
#include "support/temp_dir.h"

namespace velmor::race::testing {
namespace {

using Race = RaceTest;

TEST_F(Race, ItOpensOnTheBetWithTheStakeOfAThousand) {
    EXPECT_EQ(game->state(), "Betting");
    // PlayerCredits is static and set when the scene opens. The fixture leaves bet mode off and
    // the carrier at 0, so the stake is the fixed 1000.
    EXPECT_FLOAT_EQ(Game::PlayerCredits, 1000);
    EXPECT_TRUE(shown(game->ButtonHorseOff));
    EXPECT_FALSE(shown(game->Horse)) << "the horses show when the race starts";
    EXPECT_FALSE(shown(game->resultsBoard));
    // controlScreenPoint gives no point for a control the player cannot use at the moment, so it
    // doubles as a test of what is on offer.
    for (std::string_view c : kColours) EXPECT_TRUE(game->controlScreenPoint("ButtonHorse" + std::string(c))) << c;
    EXPECT_FALSE(game->controlScreenPoint("Collect"));
    EXPECT_TRUE(game->controlScreenPoint("Back"));
    // The table shows amounts for the current stake, 10 * 1000 for first place. Its fourth entry
    // stands for places four to six together.
    EXPECT_EQ(game->payTable[0].get<UiText>()->text, "1st\n<color=#ffd84a>10000</color>");
    EXPECT_EQ(game->payTable[3].get<UiText>()->text, "4th-6th\n<color=#ffd84a>1000</color>");
}

TEST_F(Race, OneTapBacksAColourAndStartsTheRace) {
    ASSERT_TRUE(press("ButtonHorsePink"));
    EXPECT_EQ(game->state(), "Racing");
    EXPECT_TRUE(game->IsStarted);
    // The index is the colour's number, the same one StartRace takes and horse() looks up.
    EXPECT_EQ(game->backedIndex(), 3);
    EXPECT_EQ(game->playerHorse, &horse(3));
    EXPECT_FALSE(shown(game->ButtonHorseOff));
    EXPECT_TRUE(shown(game->Horse));
    EXPECT_EQ(game->CameraFollowerScript->HorseTransform, horse(3).object());
    EXPECT_TRUE(game->StartRaceAudio.get<AudioSource>()->isPlaying());
    EXPECT_TRUE(game->HorsesNoiseAudio.get<AudioSource>()->isPlaying());
    EXPECT_FALSE(game->controlScreenPoint("ButtonHorseBlue")) << "the buttons are gone";
    // A second bet, even called by name, changes nothing.
    LogCapture log;
    // Calling by name gets past the hidden button, so only StartRace's own check for a running
    // race can refuse the bet.
    game->invoke("ButtonHorseRed");
    EXPECT_EQ(game->playerHorse, &horse(3));
    EXPECT_TRUE(log.contains("StartRace(4) ignored: the race has started"));
    // 9 is outside the six colours and must leave the backed horse alone as well.
    game->StartRace(9);
    EXPECT_EQ(game->playerHorse, &horse(3));
}

TEST_F(Race, HorsesSetUpWhenTheyShowThenRunAndGallopWithTheirSpeed) {
    // The horses' parent is inactive until the bet, so their start has not run yet.
    for (int c = 0; c < kHorseCount; ++c) EXPECT_FALSE(horse(c).started());
    ASSERT_TRUE(press("ButtonHorseBlue"));
    // The press only shows the horses; their setup, with the first speed draw, needs a frame.
    frames(1);
    for (int c = 0; c < kHorseCount; ++c) {
        EXPECT_TRUE(horse(c).started());
        EXPECT_GE(horse(c).newVelocity, kSpeedMin);
        EXPECT_LE(horse(c).newVelocity, kSpeedMax);
    }
    runner().seconds(4);
    std::set<float> speeds;
    for (int c = 0; c < kHorseCount; ++c) {
        race::Horse& h = horse(c);
        EXPECT_GT(h.newPos.x, 0.8f + 1) << "moving";
        // Compared exactly: the position on screen is the model's value, not a second sum that
        // could drift from it.
        EXPECT_EQ(h.object().position().x, h.newPos.x);
        EXPECT_EQ(h.collisionSphere.Center, h.newPos.xy());
        EXPECT_FLOAT_EQ(h.animator->speed, h.Velocity * 0.5f) << "the gallop follows the speed";
        EXPECT_GT(h.TrackCompletionPercentage(), 0);
        speeds.insert(h.Velocity);
    }
    // A set drops equal values, so six entries mean no two horses share a speed.
    EXPECT_EQ(speeds.size(), 6u) << "each horse has a speed of its own";
}

// The backed horse's place sets the pay, written at once into the carrier.
TEST_F(Race, EachPlacePaysItsShareAndOnlyTheBackedLineIsLime) {
    const float pays[] = {10000, 5000, 2000, 1000, 1000, 1000};
    for (int place = 1; place <= kHorseCount; ++place) {
        // The carrier is static and outlives the scene, so the last round's pay has to be cleared
        // before the next race.
        BetScore::coins = 0;
        startRace();
        ASSERT_TRUE(press("ButtonHorseGreen"));
        // Lets the horses run their setup before they are held; from then on only cross() moves
        // anyone over the line.
        frames(1);
        holdHorses();
        // The other five cross in colour order, the backed one (Green) in `place`.
        std::vector<int> order{0, 1, 3, 4, 5};
        // Green is colour 2. For place 1 the order becomes 2,0,1,3,4,5, and for place 4 it becomes
        // 0,1,3,2,4,5.
        order.insert(order.begin() + (place - 1), 2);
        for (int c : order) {
            cross(c);
            // The flag is set by the first horse over the line and holds while the others come in,
            // whether or not the backed one has finished.
            EXPECT_TRUE(game->IsEnded);
        }
        EXPECT_EQ(horse(2).Place, place);
        EXPECT_FLOAT_EQ(game->PlayerWins, pays[place - 1]) << "place " << place;
        EXPECT_FLOAT_EQ(BetScore::coins, pays[place - 1]);
        EXPECT_FLOAT_EQ(game->betScore.tempCoins, pays[place - 1]);
        for (size_t i = 0; i < 6; ++i) {
            const bool backed = static_cast<int>(i) == place - 1;
            // rfind from position 0 is a test for the prefix. It must hold for the backed horse's
            // row and fail for the other five.
            EXPECT_EQ(line(i).rfind("<color=lime>", 0) == 0, backed) << line(i);
        }
        EXPECT_EQ(line(static_cast<size_t>(place - 1)),
                  "<color=lime>" + std::to_string(place) + ordinalSuffix(place) + " Lucky Clover</color>");
        // The first six texts are the placings and the seventh is the pay line.
        EXPECT_EQ(line(6), std::to_string(static_cast<int>(pays[place - 1])) + " COINS ");
    }
}

TEST_F(Race, TheBoardFillsAsHorsesFinishAndCollectComesThreeSecondsAfterTheFifth) {
    ASSERT_TRUE(press("ButtonHorseYellow"));
    frames(1);
    holdHorses();
    cross(4);
    // The first finisher alone moves the race from Racing to Finishing and brings up the board.
    EXPECT_EQ(game->state(), "Finishing");
    EXPECT_TRUE(shown(game->TextOn));
    EXPECT_TRUE(shown(game->resultsBoard));
    EXPECT_EQ(line(0), "1st Ruby Blaze");
    // Rows without a finisher are empty strings, not missing labels.
    EXPECT_EQ(line(1), "");
    // Yellow is colour 5, so it comes fourth behind 4, 0 and 1 and earns the plain stake of 1000.
    for (int c : {0, 1, 5}) cross(c);
    EXPECT_EQ(line(3), "<color=lime>4th Sunny Gold</color>");
    EXPECT_EQ(line(6), "1000 COINS ");
    cross(3);  // the fifth: one horse is left running
    // Taken right after the fifth crossing, since the three seconds run from there and not from
    // the backed horse's finish.
    const double fifth = engine().time();
    runner().until([&] { return shown(game->buttoncollect); }, 5);
    // The clock moves in steps of 1/60, so the button may show up to a frame away from three
    // seconds; one and a half frames allow for that.
    EXPECT_NEAR(engine().time() - fifth, 3, 1.5 / 60);
    EXPECT_EQ(game->state(), "Results");
    EXPECT_FALSE(shown(game->TextOn));
    EXPECT_TRUE(shown(game->youWinText));
    EXPECT_EQ(line(5), "") << "the last horse has not finished";
    // Placing goes on in the Results state: the last horse still gets its place and its row.
    cross(2);
    EXPECT_EQ(line(4), "5th Rose Petal");
    EXPECT_EQ(line(5), "6th Lucky Clover");
    EXPECT_EQ(horse(2).Place, 6);
}

TEST_F(Race, CollectAndBackLeaveForTheSlotWithWhatTheCarrierHolds) {
    ASSERT_TRUE(press("ButtonHorseRed"));
    frames(1);
    holdHorses();
    // Red, colour 4, wins. The other four have to cross as well, because Collect waits for the
    // fifth finisher.
    for (int c : {4, 0, 1, 2, 3}) cross(c);
    ASSERT_TRUE(runner().until([&] { return shown(game->buttoncollect); }, 4));
    // The click loads the slot scene, so the fixture's game pointer must not be used from here on
    // until startRace sets it again.
    ASSERT_TRUE(press("Collect"));
    EXPECT_EQ(engine().activeScene(), kSlotSceneName);
    EXPECT_FLOAT_EQ(BetScore::coins, 10000);
}

TEST_F(Race, LeavingBeforeTheBackedHorseIsPlacedHandsOverNothing) {
    const struct {
        const char* how;
        bool bet;
    } ways[] = {{"Back button before the bet", false}, {"Back button mid-race", true}, {"Escape mid-race", true}};
    for (const auto& way : ways) {
        // Each way out ends in the slot, so the race is loaded anew and game points at the new
        // scene.
        startRace();
        if (way.bet) {
            ASSERT_TRUE(press("ButtonHorseBlue"));
            frames(1);
            holdHorses();
            cross(1);  // another horse wins; Blue is still running
        }
        // The text of the case picks the way out. The key needs a frame of its own before the
        // scene has changed.
        if (std::string(way.how).rfind("Escape", 0) == 0)
            runner().key(Key::Escape), frames(1);
        else
            ASSERT_TRUE(press("Back"));
        EXPECT_EQ(engine().activeScene(), kSlotSceneName) << way.how;
        EXPECT_FLOAT_EQ(BetScore::coins, 0) << way.how;
    }
}

TEST_F(Race, MMutesAndUnmutesTheSound) {
    EXPECT_FALSE(engine().audio().paused());
    runner().key(Key::M);
    frames(1);
    EXPECT_TRUE(engine().audio().paused());
    runner().key(Key::M);
    frames(1);
    EXPECT_FALSE(engine().audio().paused());
}

TEST_F(Race, InBetModeTheCarriedAmountIsTheStakeAndOnlyTheFirstThreePay) {
    // SetUp has already opened a race with a stake of 1000. The stake is read when the scene
    // opens, so both statics must be set before the reload.
    BetScore::isBetGame = true;
    BetScore::coins = 300;
    startRace();
    EXPECT_FLOAT_EQ(Game::PlayerCredits, 300);
    EXPECT_FLOAT_EQ(game->betScore.tempCoins, 300);
    EXPECT_EQ(game->CheckMiltiplier(4), 0);
    ASSERT_TRUE(press("ButtonHorseCyan"));
    frames(1);
    holdHorses();
    // Cyan is colour 1 and comes third, which pays 300 * 2 = 600. The pay replaces the carried
    // stake and is not added to it.
    for (int c : {0, 2, 1}) cross(c);
    EXPECT_FLOAT_EQ(BetScore::coins, 600);
    // The flag is static and would outlive this test.
    BetScore::isBetGame = false;
}

// ---- the run, the camera and the minimap in a real race -----------------------------------

TEST_F(Race, AWholeRaceEndsWithEveryHorseStoppedAtTheTracksEndAndTheCameraAtTheFinish) {
    ASSERT_TRUE(press("ButtonHorseCyan"));
    auto* follower = game->CameraFollowerScript;
    GameObject cam = follower->object();
    const float finish = engine().findWithTag("FinishLine").position().x;
    const float end = engine().findComponent<TrackManager>()->TrackWidth();
    // Position and speed are kept from the frame before, since both rules compare neighbouring
    // frames.
    float previousX = cam.position().x, previousSpeed = follower->follow.cameraSpeed;
    const float y = cam.position().y, z = cam.position().z;
    int followedFrames = 0;
    // The time limit ends the loop if Collect never shows; the assertion after it then reports the
    // failure.
    while (engine().time() < 60 && !shown(game->buttoncollect)) {
        // Following has to hold both before and after the frame. That leaves out the jump to the
        // horse and the frame that stops at the line, neither of which is bound by the 30 % limit.
        const bool following = follower->follow.startFollowing && follower->enabled();
        frames(1);
        EXPECT_GE(cam.position().x, previousX) << "the camera never goes back";
        EXPECT_LE(cam.position().x, finish);
        if (following && follower->enabled()) {
            EXPECT_LE(std::fabs(follower->follow.cameraSpeed - previousSpeed), 0.3f * previousSpeed * 1.0001f);
            ++followedFrames;
        }
        previousX = cam.position().x;
        previousSpeed = follower->follow.cameraSpeed;
    }
    ASSERT_TRUE(shown(game->buttoncollect));
    // More than 300 frames is over five seconds of following, so the speed limit was really put to
    // the test.
    EXPECT_GT(followedFrames, 300);
    EXPECT_FLOAT_EQ(cam.position().x, finish) << "stopped at the line";
    EXPECT_FALSE(follower->enabled());
    EXPECT_EQ(cam.position().y, y);
    EXPECT_EQ(cam.position().z, z);
    // Collect depends on five finishers only, so the sixth may still be short of the line, and
    // others may be between the line and the track's end.
    runner().seconds(6);  // the last horses run out to the end
    std::set<int32_t> places;
    for (int c = 0; c < kHorseCount; ++c) {
        race::Horse& h = horse(c);
        // A horse switches its own component off at the end, and the position taken below must
        // then stay the same for a second.
        EXPECT_FALSE(h.enabled()) << h.Name << " stopped";
        EXPECT_GE(h.newPos.x, end);
        // The top speed of 4 moves a horse at most 4 / 60 = 0.067 in a frame, so 0.1 covers the
        // last step.
        EXPECT_LT(h.newPos.x, end + 0.1f);
        EXPECT_FLOAT_EQ(h.TrackCompletionPercentage(), 1);
        places.insert(h.Place);
    }
    EXPECT_EQ(places, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
    const float stoppedAt = horse(0).newPos.x;
    runner().seconds(1);
    EXPECT_EQ(horse(0).newPos.x, stoppedAt);
}

// The same source, frame time and start give the same race as numbers:
// what velmor-sim measures is what the scene plays.
TEST_F(Race, TheSceneRunsTheRaceTheSimulatorPlays) {
    // Read from the default path, the same one registerRaceScene uses when it is given none.
    const RaceDefinition race = *loadRaceDefinition(defaultRacePath()).race;
    for (int visit = 0; visit < 3; ++visit) {
        startRace();
        // The visits wait 0, 7 and 14 frames, so agreement cannot depend on one starting time.
        frames(visit * 7);  // another moment, and another place in the random stream
        // The press: the model starts from this frame's clock and the game's source as it stands.
        Random source = engine().random();
        // No frame may pass between copying the source, reading the clock and StartRace, or the
        // model would start from another state than the scene.
        const double pressTime = engine().time();
        game->StartRace(visit);
        // Runs on the copied source, so its draws do not disturb those of the scene.
        const RaceOutcome expected = runRace(race, source, runner().step(), pressTime);
        ASSERT_TRUE(expected.complete);
        ASSERT_TRUE(runner().until(
            [&] {
                for (int c = 0; c < kHorseCount; ++c)
                    if (!horse(c).placed()) return false;
                return true;
            },
            60));
        for (int c = 0; c < kHorseCount; ++c)
            EXPECT_EQ(horse(c).Place, expected.place[static_cast<size_t>(c)]) << "visit " << visit << ", colour " << c;
        // The wait ends in the frame that places the last horse, which is the largest finish time
        // counted from the press. The tolerance is far below one frame, so the frame itself must
        // match.
        EXPECT_NEAR(engine().time() - pressTime,
                    *std::max_element(expected.finishTime.begin(), expected.finishTime.end()), 1e-6);
    }
}

TEST_F(Race, TheMinimapBandAndMarkersAreDrawnAtTheReferenceScreen) {
    frames(1);
    // Gathers the boxes of the latest GUI pass as copies, so they stay valid when later frames
    // draw again.
    auto boxes = [&] {
        std::vector<GuiCommand> out;
        for (const GuiCommand& c : runner().gui().commands())
            if (c.kind == GuiCommandKind::Box) out.push_back(c);
        return out;
    };
    EXPECT_TRUE(boxes().empty()) << "no minimap before the start";
    ASSERT_TRUE(press("ButtonHorseRed"));
    runner().seconds(5);
    // The layout is given for 480 by 800 and scaled to the 600 by 1024 screen: 1.25 across and
    // 1.28 down.
    const float kx = 600.0f / 480, ky = 1024.0f / 800;
    const auto drawn = boxes();
    ASSERT_FALSE(drawn.empty());
    // The band comes before the markers in the command list, so the markers are painted over it.
    const GuiCommand& band = drawn.front();
    EXPECT_NEAR(band.rect.x, 2 * kx, 1e-3f);
    EXPECT_NEAR(band.rect.y, 2 * ky, 1e-3f);
    EXPECT_NEAR(band.rect.width, 476 * kx, 1e-3f);
    EXPECT_NEAR(band.rect.height, 60 * ky, 1e-3f);
    // The 60 high band less a margin of 6 and five gaps of 4 leaves 34 for six markers, about 5.67
    // each.
    const float s = (60.0f - 6 - 20) / 6;
    // The row follows the position in HorsesInfo, which the placings sort, and not the colour
    // number.
    for (size_t k = 0; k < game->HorsesInfo.size(); ++k) {
        const race::Horse& h = *game->HorsesInfo[k].HorseScripts;
        auto marker = std::find_if(drawn.begin(), drawn.end(), [&](const GuiCommand& c) {
            return c.background == h.MinimapColor * h.MinimapColor && std::fabs(c.rect.width - s * kx) < 1e-3f;
        });
        // The GUI colour tints the marker's own colours: it is drawn in the colour times itself.
        ASSERT_NE(marker, drawn.end()) << h.Name;
        EXPECT_EQ(marker->color, h.MinimapColor * h.MinimapColor);
        // The left edge is 2 + 2.4 = 4.4 and the travel is 480 - 4.8 - 5.67 - 6 = 463.53. Half-way
        // that is about 236.2, or 295.2 on the screen.
        const float x = 2 + 480 * 0.005f + (480 - 2 * 480 * 0.005f - s - 6) * h.TrackCompletionPercentage();
        EXPECT_NEAR(marker->rect.x, x * kx, 0.01f) << h.Name;
        // The first row starts at 6 * 1.28 = 7.68 and the second at (6 + 9.67) * 1.28, about
        // 20.05.
        EXPECT_NEAR(marker->rect.y, (2 + 800 * 0.005f + static_cast<float>(k) * (s + 4)) * ky, 0.01f) << h.Name;
    }
}

// ---- the pieces of the scene ----------------------------------------------------------------

TEST_F(Race, TheTrackIsLaidEdgeToEdgeFromItsFirstPiece) {
    GameObject parent = engine().create("TestTrack");
    auto& track = parent.add<TrackManager>();
    const float widths[] = {3, 1.5f, 2};
    for (int i = 0; i < 3; ++i) {
        GameObject piece = engine().create("Piece", parent);
        // Only the first piece is put where the track should begin. The others start at a wrong x
        // and y, and all three at z 5, so layOut has to correct them.
        piece.setLocalPosition({i == 0 ? 10.0f : -4.0f, i == 0 ? 2.0f : 7.0f, 5});
        // The width is given in pixels at 100 to the unit, so 300 pixels make a piece 3 units
        // wide.
        SpriteDesc d{"test piece " + std::to_string(i), static_cast<int>(widths[i] * 100), 50, 100};
        piece.add<SpriteRenderer>().sprite = engine().assets().addSprite(d);
    }
    track.layOut();
    EXPECT_FLOAT_EQ(track.TrackWidth(), 6.5f);
    EXPECT_EQ(parent.child(0).localPosition(), (Vec3{10, 2, 0}));
    // Each piece moves on by the full width of the one before it: 10 + 3 = 13, then 13 + 1.5 =
    // 14.5. Height comes from the first piece and z is set to 0.
    EXPECT_EQ(parent.child(1).localPosition(), (Vec3{13, 2, 0}));
    EXPECT_EQ(parent.child(2).localPosition(), (Vec3{14.5f, 2, 0}));
    // The scene's own track: as wide as its file says.
    EXPECT_FLOAT_EQ(engine().findComponent<TrackManager>()->TrackWidth(), 54);
}

TEST_F(Race, FinishTextWritesSixLabelsOrSaysPraznaWithoutARace) {
    game->StartRace(0);  // the horses show, so the first of them is found
    frames(1);
    GameObject holder = engine().create("FinishTexts");
    auto& finish = holder.add<FinishText>();
    // The component finds the game and makes its labels in its start, which needs a frame.
    frames(1);
    EXPECT_EQ(finish.game, game);
    ASSERT_EQ(holder.childCount(), 6u);
    for (GameObject copy : holder.children()) {
        EXPECT_EQ(copy.name(), "FinishLabel(Clone)");
        // The number is the place of a horse that has not finished, written out with its suffix
        // and no space before the name. The six labels repeat the same first horse.
        EXPECT_EQ(copy.findChild("Textfinis").get<UiText>()->text, "2147483647thSapphire Dash");
    }

    // Loading the slot takes the race away, so a new FinishText finds no game. It then only logs
    // the word and makes no labels.
    ASSERT_TRUE(engine().loadSceneNow(kSlotSceneName));
    LogCapture log;
    GameObject lone = engine().create("Lone");
    lone.add<FinishText>();
    frames(1);
    EXPECT_TRUE(log.contains("Prazna"));
    EXPECT_EQ(lone.childCount(), 0u);
}

TEST_F(Race, TheStateDumpShowsTheRace) {
    ASSERT_TRUE(press("ButtonHorseGreen"));
    runner().seconds(2);
    nlohmann::json out;
    game->inspect(out);
    const nlohmann::json& r = out["race"];
    EXPECT_EQ(r["state"], "Racing");
    EXPECT_EQ(r["backed"], "Green");
    EXPECT_EQ(r["BetScore"]["coins"], 0);
    EXPECT_EQ(r["PlayerWins"], 0);
    ASSERT_EQ(r["HorsesInfo"].size(), 6u);
    // No horse can finish within two seconds, so the list is still in colour order and index 2 is
    // Green.
    EXPECT_EQ(r["HorsesInfo"][2]["colour"], "Green");
    EXPECT_EQ(r["HorsesInfo"][2]["Place"], kUnplaced);
    EXPECT_GT(r["HorsesInfo"][2]["TrackCompletionPercentage"].get<float>(), 0);
    EXPECT_GT(r["HorsesInfo"][2]["Velocity"].get<float>(), 0);
}

// Uses an engine of its own in place of the race fixture, whose setup requires the registration to
// succeed.
TEST(RaceFile, ARaceFileWithFaultsIsNeverRaced) {
    velmor::testing::TempDir dir;
    // Readable JSON with an empty list, so it is the check of the contents that must refuse it and
    // not the parser.
    const std::string path = dir.write("race.json", "{\"horses\": []}");
    Engine engine;
    LogCapture log;
    EXPECT_FALSE(registerRaceScene(engine, path));
    EXPECT_FALSE(engine.hasScene(kRaceSceneName));
    EXPECT_TRUE(log.contains("cannot be run"));
    // A fault is reported as the file's path, the field and the reason, so it can be found in the
    // file.
    EXPECT_TRUE(log.contains(path + ":horses: must be a list of six horses"));
}

}  // namespace
}  // namespace velmor::race::testing
