/*
 * Builds the race scene's object tree and registers it with the engine. registerRaceScene reads
 * the definition once and leaves a builder with the engine; when that runs, buildRaceScene creates
 * the Game controller, then the track, the horses, the camera, the sounds and the screens. The
 * build functions share no changing globals: they pass the Game reference along and store in its
 * fields the objects it needs during play. Order counts, since the horses keep pointers to the
 * controller and the track.
 */
#include "bonus/race/race_scene.h"

#include <memory>

#include "art/scene_music.h"
#include "art/sprites.h"
#include "bonus/race/camera_follow_horse.h"
#include "bonus/race/finish_text.h"
#include "bonus/race/gallop.h"
#include "bonus/race/game.h"
#include "bonus/race/horse.h"
#include "bonus/race/race_art.h"
#include "bonus/race/race_scenery.h"
#include "bonus/race/race_sounds.h"
#include "bonus/race/track_manager.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"

namespace velmor::race {

namespace {

constexpr float kCameraZ = -10;
// Half the view's height: 1024 pixels at 100 a unit are 10.24 units. With the 600 x 1024 aspect
// the view is 6 units wide.
constexpr float kOrthographicSize = 5.12f;  // 100 reference pixels a world unit
constexpr float kAspect = kReferenceWidth / kReferenceHeight;

// Drawing order, back to front.
constexpr int kSkyOrder = -30, kHillsOrder = -25, kStandsOrder = -20, kTrackOrder = -10, kMarkerOrder = -4,
              kPostOrder = -3, kShadowOrder = 1, kHorseOrder = 10, kDustOrder = 30;

constexpr Color kGold = Color::rgb8(255, 214, 90);
constexpr Color kIvory = Color::rgb8(255, 248, 225);

GameObject spriteObject(Engine& e, std::string name, GameObject parent, Vec3 at, SpriteId sprite, int order) {
    GameObject o = e.create(std::move(name), parent);
    // The same argument means a place relative to the parent or, without one, a place in the
    // world.
    if (parent)
        o.setLocalPosition(at);
    else
        o.setPosition(at);
    auto& r = o.add<SpriteRenderer>();
    r.sprite = sprite;
    r.sortingOrder = order;
    return o;
}

// Screen-space UI in reference pixels of the 600 x 1024 screen, relative to the parent.
GameObject uiRect(Engine& e, std::string name, GameObject parent, Rect rect) {
    GameObject o = e.create(std::move(name), parent);
    o.add<UiRect>(rect);
    return o;
}

GameObject uiImage(Engine& e, std::string name, GameObject parent, Rect rect, SpriteId sprite,
                   Color color = Color::white(), float corner = 0) {
    GameObject o = uiRect(e, std::move(name), parent, rect);
    auto& image = o.add<UiImage>();
    image.sprite = sprite;
    image.color = color;
    image.cornerRadius = corner;
    return o;
}

// Returns the component, where the other UI helpers return the object, so callers that keep the
// object for later ask it for object().
UiText& uiText(Engine& e, std::string name, GameObject parent, Rect rect, std::string text, float size,
               Color color = kIvory, TextAlign align = TextAlign::Center, float outline = 2) {
    GameObject o = uiRect(e, std::move(name), parent, rect);
    auto& t = o.add<UiText>();
    t.text = std::move(text);
    t.fontSize = size;
    t.color = color;
    t.alignment = align;
    t.outline = outline;
    return t;
}

GameObject uiButton(Engine& e, std::string name, GameObject parent, Rect rect, SpriteId look, GameObject target,
                    std::string operation) {
    GameObject o = uiImage(e, std::move(name), parent, rect, look);
    auto& b = o.add<UiButton>();
    b.target = target;
    b.operation = std::move(operation);
    return o;
}

GameObject audioSource(Engine& e, const char* name, ClipId clip, bool loop, float volume) {
    GameObject o = e.create(name);
    auto& a = o.add<AudioSource>();
    a.clip = clip;
    a.loop = loop;
    a.volume = volume;
    return o;
}

float laneY(int lane) {
    return kTopLaneY - kLaneHeight * static_cast<float>(lane);
}

// ---- the world -------------------------------------------------------------------------------

TrackManager& buildTrack(Engine& e, const RaceDefinition& race) {
    Assets& art = e.assets();
    GameObject track = e.create("Track");
    auto& manager = track.add<TrackManager>();
    // Taken from the drawn width, not pieceWidth, so the pieces meet at whole pixels and end where
    // trackWidth() says.
    const float w = race.drawnPieceWidth();
    // The stands face the finish; trees and the second stand alternate along the rest.
    const int finishPiece = static_cast<int>(race.finishLine / w);
    // Each piece is centred half a width past its left edge, at 3, 9, 15 and so on for a width of
    // 6, which puts the track's left end at 0.
    for (int i = 0; i < race.trackPieces; ++i) {
        // Laid where the track will lay them, so the first frame already shows the track whole.
        GameObject piece = spriteObject(e, "TrackPiece " + std::to_string(i), track,
                                        {w / 2 + w * static_cast<float>(i), kPieceCentreY, 0},
                                        trackPiece(art, race, i % 3), kTrackOrder);
        // For a finish at 44 and pieces 6 wide, finishPiece is 7, so pieces 6, 7 and 8 get variant
        // 0; the others take 1 when even and 2 when odd.
        const int variant = std::abs(i - finishPiece) <= 1 ? 0 : (i % 2 ? 2 : 1);
        // The stand is a child of the piece, so the piece's own height is taken off to bring the
        // stand to kStandCentreY in the world.
        spriteObject(e, "Stands", piece, {0, kStandCentreY - kPieceCentreY, 1}, stands(art, race, variant),
                     kStandsOrder);
    }
    // The markers the horses run between.
    GameObject start = spriteObject(e, "StartLine", {}, {race.startLine, -0.38f, 0}, startGate(art), kMarkerOrder);
    start.setTag("StartLine");
    GameObject finish = spriteObject(e, "FinishLine", {}, {race.finishLine, -0.03f, 0}, finishLine(art), kMarkerOrder);
    finish.setTag("FinishLine");
    // Distance posts every 100 m (ten units) before the finish.
    for (int metres = 100; race.finishLine - metres / 10.0f > race.startLine + 1; metres += 100)
        spriteObject(e, "Distance " + std::to_string(metres), {}, {race.finishLine - metres / 10.0f, 2.32f, 0},
                     distancePost(art, metres), kPostOrder);
    return manager;
}

CameraFollowHorse& buildCamera(Engine& e, const RaceDefinition& race) {
    Assets& art = e.assets();
    GameObject cam = e.create("RaceCamera");
    cam.setTag("MainCamera");
    cam.setPosition({race.cameraStartX, 0, kCameraZ});
    auto& camera = cam.add<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = kOrthographicSize;
    camera.aspect = kAspect;
    camera.background = Color::rgb8(46, 128, 50);
    auto& follower = cam.add<CameraFollowHorse>();
    // The sky travels with the camera; the hills drift behind the stands.
    spriteObject(e, "Sky", cam, {0, 3.62f, 40}, sky(art), kSkyOrder);
    // As the camera's child the hills would stand still on the screen; the Parallax added below
    // gives them their own movement. They lie one unit nearer than the sky and also have the
    // higher drawing order.
    GameObject far = spriteObject(e, "Hills", cam, {0, 3.55f, 39}, hills(art), kHillsOrder);
    auto& parallax = far.add<Parallax>();
    parallax.factor = 0.3f;
    parallax.period = 6;
    return follower;
}

// Needs the controller and the finished track, because each Horse stores pointers to both; they
// have to outlive the horses.
void buildHorses(Engine& e, Game& game, TrackManager& track, const RaceDefinition& race) {
    Assets& art = e.assets();
    game.Horse = e.create("Horses");
    const SpriteId shadow = horseShadow(art), dust = hoofDust(art);
    for (int k = 0; k < kHorseCount; ++k) {
        const HorseLook& look = race.horses[static_cast<size_t>(k)];
        const HorseArt looks = horseArt(art, look, k + 1);
        // Orders rise with the lane, so a horse in a lower lane covers the one above it. Shadows
        // take 1 to 6, horses 10 to 15 and dust 30 to 35; the gaps keep the three groups apart.
        GameObject o = spriteObject(e, "Horse " + look.colour, game.Horse, {race.startX, laneY(k) + 0.33f, 0},
                                    looks.stride.front(), kHorseOrder + k);
        auto& horse = o.add<Horse>();
        horse.Name = look.name;
        horse.MinimapColor = look.silks;
        horse.colour = k;
        // Start speed, speed delta and place begin as they do in runRace; if they differed, the
        // simulated race and the one on screen would part ways. placeFinishers also passes over a
        // horse whose place is not kUnplaced.
        horse.Velocity = race.startVelocity;
        horse.AnimationSpeedDelta = race.animationSpeedDelta;
        horse.Place = kUnplaced;
        // Must keep the sprite's own centre: the 0.33 lift over the lane appears in both places
        // and has to change in both.
        horse.collisionSphere = Sphere2({race.startX, laneY(k) + 0.33f}, race.radius);
        horse.game = &game;
        horse.trackManager = &track;
        auto& gallop = o.add<GallopAnimator>();
        gallop.frames = looks.stride;
        spriteObject(e, "Shadow", o, {-0.05f, -0.6f, 0.1f}, shadow, kShadowOrder + k);
        GameObject kick = e.create("Dust", o);
        kick.setLocalPosition({-0.55f, -0.56f, -0.1f});
        auto& p = kick.add<ParticleEmitter>();
        p.sprite = dust;
        p.rate = 0;
        p.lifetime = 0.55f;
        p.speedMin = 0.4f;
        p.speedMax = 1.2f;
        p.angle = 160;
        p.spread = 25;
        p.gravity = {0, -1.2f, 0};
        p.startSize = 0.22f;
        p.endSize = 0.5f;
        p.startColor = Color::rgb8(226, 190, 150, 170);
        p.endColor = Color::rgb8(226, 190, 150, 0);
        p.area = {0.5f, 0.05f};
        p.sortingOrder = kDustOrder + k;
        kick.add<HoofDust>().horse = &horse;
        // Filled in kColours order, so the position here is the colour index. The list and
        // HoofDust keep the component's address, so it must not move afterwards.
        game.HorsesInfo.push_back({&horse});
    }
    // Hidden until the race starts: each horse sets up when it first shows.
    game.Horse.setActive(false);
}

// ---- the screens -----------------------------------------------------------------------------

void buildBetting(Engine& e, Game& game, GameObject canvas, const RaceDefinition& race) {
    Assets& art = e.assets();
    // Parent of everything on this screen, so switching it off clears the title, pay chips and
    // horse buttons in one go. It fills the canvas from 0, 0, which makes its children's
    // coordinates canvas coordinates.
    game.ButtonHorseOff = uiRect(e, "ButtonHorseOff", canvas, {0, 0, kReferenceWidth, kReferenceHeight});
    uiImage(e, "Shade", game.ButtonHorseOff, {0, 292, 600, 608}, {}, Color::rgb8(6, 10, 24, 150));
    uiText(e, "Title", game.ButtonHorseOff, {0, 298, 600, 52}, "PICK YOUR HORSE", 40, kGold, TextAlign::Center, 3);
    for (size_t i = 0; i < game.payTable.size(); ++i) {
        GameObject chip =
            uiImage(e, "Pay " + std::to_string(i + 1), game.ButtonHorseOff,
                    {24 + 140 * static_cast<float>(i), 352, 132, 46}, {}, Color::rgb8(10, 16, 32, 190), 12);
        game.payTable[i] = uiText(e, "PayText", chip, {0, 0, 132, 46}, "", 18, kIvory, TextAlign::Center, 2).object();
    }
    for (int k = 0; k < kHorseCount; ++k) {
        const HorseLook& look = race.horses[static_cast<size_t>(k)];
        // Two columns, filled row by row: horse 3 is odd and 3 / 2 is 1, so it goes to x 308, y
        // 572. The division must stay in whole numbers, before the cast, or the right column would
        // sit lower than the left.
        const float x = k % 2 ? 308 : 20, y = 408 + static_cast<float>(k / 2) * 164;
        const std::string colour(kColours[static_cast<size_t>(k)]);
        GameObject button = uiButton(e, "ButtonHorse" + colour, game.ButtonHorseOff, {x, y, 272, 150},
                                     colourButtonPlate(art, look), game.object(), "ButtonHorse" + colour);
        // Uses the same look and number as buildHorses, so the picture on the button belongs to
        // the horse that runs.
        uiImage(e, "Portrait", button, {2, 10, 170, 130}, horseArt(art, look, k + 1).standing);
        std::string caption = colour;
        // toupper is undefined for a negative char other than EOF, hence the step through unsigned
        // char.
        for (char& c : caption) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        uiText(e, "Colour", button, {146, 18, 120, 40}, caption, 26, Color::white(), TextAlign::Center, 3);
        uiText(e, "Name", button, {132, 78, 136, 52}, look.name, 19, kIvory, TextAlign::Center, 2);
        game.colourButtons[static_cast<size_t>(k)] = button;
    }
}

void buildBoard(Engine& e, Game& game, GameObject canvas) {
    Assets& art = e.assets();
    // An opaque body under the framed panel: the track must not show through the results.
    game.resultsBoard = uiImage(e, "ResultsBoard", canvas, {304, 316, 290, 572}, {}, Color::rgb8(14, 20, 38, 250), 22);
    GameObject board = game.resultsBoard;
    uiImage(e, "Frame", board, {0, 0, 290, 572}, boardPanel(art));
    game.TextOn = uiText(e, "TextOn", board, {0, 12, 290, 60}, "FINISH!", 44, kGold, TextAlign::Center, 3).object();
    game.youWinText =
        uiText(e, "YouWinText", board, {0, 12, 290, 60}, "YOU WIN", 44, kGold, TextAlign::Center, 3).object();
    // Rows start 56 apart from 84, so the sixth ends at 364 + 48 = 412, clear of the pay line at
    // 426. Entries 0 to 5 of FinishText are these rows and entry 6 is the pay.
    for (size_t i = 0; i < 6; ++i) {
        const float y = 84 + 56 * static_cast<float>(i);
        uiImage(e, "Row " + std::to_string(i + 1), board, {14, y, 262, 48}, {}, Color::white().withAlpha(0.07f), 10);
        game.FinishText[i] = uiText(e, "FinishText " + std::to_string(i + 1), board, {24, y + 6, 250, 36}, "", 21,
                                    Color::white(), TextAlign::Left, 2)
                                 .object();
    }
    game.FinishText[6] =
        uiText(e, "FinishText Pay", board, {0, 426, 290, 46}, "", 34, kGold, TextAlign::Center, 3).object();
    // Sends the same "Back" operation as the info bar's button, so the controller is asked for the
    // same thing by either one.
    game.buttoncollect = uiButton(e, "Collect", board, {35, 484, 220, 74},
                                  buttonLooks(art, "race collect", "COLLECT", Color::rgb8(40, 170, 80), 220, 74).up,
                                  game.object(), "Back");
    // Hidden one by one as well as with the board, because showing the board would otherwise bring
    // up the button and both headings, which share one rectangle.
    game.TextOn.setActive(false);
    game.youWinText.setActive(false);
    game.buttoncollect.setActive(false);
    board.setActive(false);
}

void buildInfoBar(Engine& e, Game& game, GameObject canvas) {
    Assets& art = e.assets();
    // Above the bottom 60 reference pixels, which an ad banner may take.
    GameObject bar = uiImage(e, "InfoBar", canvas, {0, 898, 600, 66}, {}, Color::rgb8(10, 16, 32, 230));
    uiImage(e, "InfoBarLine", bar, {0, 0, 600, 3}, {}, kGold);
    game.backButton =
        uiButton(e, "Back", bar, {12, 6, 150, 56},
                 buttonLooks(art, "race back", "BACK", Color::rgb8(110, 70, 160), 150, 58).up, game.object(), "Back");
    game.backedLabel =
        uiText(e, "BackedLabel", bar, {170, 8, 420, 52}, "TAP A HORSE TO START", 24, kIvory, TextAlign::Center, 2)
            .object();
}

}  // namespace

Game& buildRaceScene(Engine& e, const RaceDefinition& race) {
    Assets& art = e.assets();
    // The controller comes first: each frame it places the horses before they run on.
    GameObject controller = e.create("RaceController");
    auto& game = controller.add<Game>();
    TrackManager& track = buildTrack(e, race);
    buildHorses(e, game, track, race);
    game.CameraFollowerScript = &buildCamera(e, race);

    game.StartRaceAudio = audioSource(e, "StartRaceAudio", raceClip(art, RaceSound::Start), false, 0.9f);
    game.HorsesNoiseAudio = audioSource(e, "HorsesNoiseAudio", raceClip(art, RaceSound::Hooves), true, 0.8f);
    game.EndRaceAudio = audioSource(e, "EndRaceAudio", raceClip(art, RaceSound::End), false, 0.9f);
    addSceneMusic(e, Sound::RaceMusic, 0.4f);  // under the hooves

    game.MinimapBox.background = minimapBand(art);
    game.MinimapItem.background = minimapMarker(art);
    game.minimapLane = minimapLane(art);
    game.minimapFinish = minimapFinish(art);

    GameObject canvas = e.create("RaceCanvas");
    canvas.add<UiCanvas>().sortingOrder = 5;
    buildBetting(e, game, canvas, race);
    buildBoard(e, game, canvas);
    buildInfoBar(e, game, canvas);
    return game;
}

// On any fault it logs them all, returns false and registers neither the scene nor the label
// template, so callers must not open the scene then.
bool registerRaceScene(Engine& engine, const std::string& racePath) {
    RaceLoad load = loadRaceDefinition(racePath);
    if (!load.ok()) {
        log::error("the horse race '", racePath, "' cannot be run; its file has ", load.errors.size(),
                   load.errors.size() == 1 ? " fault:" : " faults:");
        for (const std::string& fault : load.errors) log::error(fault);
        return false;
    }
    // The builder outlives this function and may run more than once, so it shares ownership of the
    // definition; later builds reuse it without reading the file again.
    auto race = std::make_shared<RaceDefinition>(*load.race);
    engine.registerScene(kRaceSceneName, [race](Engine& e) { buildRaceScene(e, *race); });
    engine.registerTemplate(kFinishLabelTemplate, [](Engine& e, GameObject root) {
        root.add<UiRect>(Rect{0, 0, 280, 40});
        // The text sits on the child Textfinis, not on the template's root, so whoever fills the
        // label has to look one level down.
        GameObject label = e.create("Textfinis", root);
        label.add<UiRect>(Rect{0, 0, 280, 40});
        label.add<UiText>().fontSize = 24;
    });
    return true;
}

}  // namespace velmor::race
