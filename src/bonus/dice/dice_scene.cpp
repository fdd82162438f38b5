/*
 * Assembles the dice table in code and hands its DiceTable component pointers to the texts,
 * buttons, dice and banner it works with. The component's object is created first because the
 * buttons take it as the target of their messages: "Back", "Guess" and "Roll". The calls' names,
 * ranges and points come from the dice rules, so the labels follow the rules when those change.
 * registerDiceScene gives the engine this builder under the scene's name.
 */
#include "bonus/dice/dice_scene.h"

#include <string>

#include "art/scene_music.h"
#include "art/sounds.h"
#include "art/sprites.h"
#include "bonus/dice/dice_art.h"
#include "bonus/dice/dice_table.h"
#include "bonus/dice/die_mesh.h"
#include "effects/anim_exit.h"
#include "effects/dressing.h"
#include "effects/random_look.h"
#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/collider_button.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/portrait_scene.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"

namespace velmor {

namespace {

Vec3 at(float x, float y, float z = 0) {
    return portraitPoint(x, y, z);
}

TextMesh& text(Engine& e, const char* name, Vec3 where, const std::string& content, float height, Color color,
               float outline = 0) {
    return addText(e, name, where, content, height, color, TextAnchor::MiddleCenter, outline);
}

// The die tints a visit may draw: bone, ivory, pale gold, rose and sky.
const std::vector<Color> kDieTints = {Color::rgb8(255, 255, 255), Color::rgb8(255, 246, 224),
                                      Color::rgb8(255, 236, 184), Color::rgb8(255, 226, 232),
                                      Color::rgb8(228, 238, 255)};

// A die is a holder with the mesh body as its child, plus a shadow that has no parent. Moving the
// holder therefore carries the body along but leaves the shadow where it was placed.
DieView buildDie(Engine& e, const char* name, Vec3 rest, int value) {
    DieView die;
    die.rest = rest;
    die.value = value;
    // Sorting order 2 puts the shadow above the felt at -5 and below the die at 6.
    die.shadow =
        addSprite(e, std::string(name) + " Shadow", rest + Vec3{0.06f, -0.42f, 0.5f}, dieShadow(e.assets()), 2);
    die.holder = e.create(name);
    die.holder.setPosition(rest);
    die.body = e.create(std::string(name) + " Body", die.holder);
    die.body.add<MeshFilter>().mesh = dieMesh();
    auto& renderer = die.body.add<MeshRenderer>();
    renderer.materials.push_back(Material{dieFaces(e.assets())});
    renderer.sortingOrder = 6;
    auto& look = die.body.add<RandomLook>();
    look.randomcolor = true;
    look.colors = kDieTints;
    return die;
}

// Pops in, stays a while, shrinks away; AnimExit hides it at the end.
AnimationClip bannerClip() {
    AnimationClip clip;
    clip.name = "Show";
    clip.length = 2.8f;
    // The scale overshoots to 1.08 at 0.22 s, settles at 1 by 0.34 s, holds until 2.5 s and
    // shrinks over the last 0.3 s. The final key sits at the clip's length, so a change to one
    // needs the same change to the other.
    clip.tracks.push_back({AnimProperty::Scale,
                           {{0, {0.2f, 0.2f, 1}},
                            {0.22f, {1.08f, 1.08f, 1}},
                            {0.34f, {1, 1, 1}},
                            {2.5f, {1, 1, 1}},
                            {2.8f, {0.05f, 0.05f, 1}}}});
    // This message is meant for the AnimExit component, which has to sit on the same object as the
    // Animation; buildDiceScene adds both to the banner.
    clip.endMessage = AnimExit::kEndMessage;
    return clip;
}

}  // namespace

DiceTable& buildDiceScene(Engine& e) {
    Assets& art = e.assets();
    addPortraitCamera(e, palette::night);
    addFittedBackdrop(e, "Dice Backdrop", background(art, "dice table", Color::rgb8(70, 22, 96), palette::night));

    GameObject director = e.create("Dice Table");
    auto& table = director.add<DiceTable>();
    auto& sounds = director.add<AudioSource>();
    table.sounds = &sounds;
    // One click sound object serves all six buttons.
    GameObject click = addClickSound(e);
    addSceneMusic(e, Sound::DiceMusic);

    // The sign: a marquee of bulbs above and below the name.
    text(e, "Title", at(300, 150), "DICE TABLE", 0.66f, Color::rgb8(255, 214, 90), 3);
    MarqueeStyle bulbs;
    // The bulb rows lie 46 above and 46 below the title's centre at 150, so moving the title means
    // moving both.
    addMarquee(e, {}, at(120, 104, -0.2f), at(480, 104, -0.2f), 13, bulbs);
    addMarquee(e, {}, at(120, 196, -0.2f), at(480, 196, -0.2f), 13, bulbs);
    text(e, "No Stakes", at(300, 236), "Just for fun: no coins at stake", 0.27f, Color::rgb8(200, 190, 230));
    const ButtonLooks back = buttonLooks(art, "dice back", "BACK", palette::plum, 132, 56);
    table.backButton = &addClickButton(e, "Back Button", at(82, 50), back.up, back.down, director, "Back", click);

    // The felt, the dice on it and what they say.
    addSprite(e, "Felt", at(300, 404, 1), diceFelt(art, 564, 310), -5);
    // The dice rest 86 to either side of the centre line at 300. They show opening values of 5 and
    // 2, but the total stays blank because nothing has been rolled yet.
    table.dice[0] = buildDie(e, "Die A", at(214, 368), 5);
    table.dice[1] = buildDie(e, "Die B", at(386, 372), 2);
    table.totalText = &text(e, "Total", at(300, 480), "", 0.42f, Color::rgb8(255, 248, 225), 2);
    table.verdictText =
        &text(e, "Verdict", at(300, 528), "Call the roll, then ROLL", 0.27f, Color::rgb8(255, 248, 225), 1.5f);

    // The four calls, what each covers, and the roll.
    const Color callColours[] = {palette::sapphire, palette::ruby, Color::rgb8(230, 120, 20), palette::plum};
    // callColours and kDiceGuesses are read with the same index, so their orders must match; a
    // further call needs another colour and a higher loop bound.
    for (size_t i = 0; i < 4; ++i) {
        const DiceGuess g = kDiceGuesses[i];
        // Centres fall at 84, 228, 372 and 516. With buttons 136 wide, a step of 144 leaves gaps
        // of 8.
        const float x = 84 + 144 * static_cast<float>(i);
        const ButtonLooks looks =
            buttonLooks(art, std::string("dice call ") + guessName(g), guessName(g), callColours[i], 136, 72);
        // The call's name travels with the "Guess" message, in the spelling that parseGuess
        // accepts.
        table.guessButtons[g] = &addClickButton(e, std::string(guessName(g)) + " Button", at(x, 620), looks.up,
                                                looks.down, director, "Guess", click, std::string(guessName(g)));
        // Both looks are kept per call so that the table can swap a button between plain and lit.
        table.guessLooks[g] = looks.up;
        table.guessLitLooks[g] = looks.lit;
        const int points = guessPoints(g);
        text(e, "Call Range", at(x, 662), guessRange(g), 0.2f, Color::rgb8(230, 222, 245));
        text(e, "Call Points", at(x, 685), std::to_string(points) + (points == 1 ? " point" : " points"), 0.18f,
             Color::rgb8(255, 214, 90));
    }
    const ButtonLooks roll = buttonLooks(art, "dice roll", "ROLL", palette::emerald, 232, 84);
    table.rollButton = &addClickButton(e, "Roll Button", at(300, 760), roll.up, roll.down, director, "Roll", click);
    text(e, "Keys", at(300, 819), "Space rolls   \xE2\x86\x90 \xE2\x86\x91 \xE2\x86\x92 \xE2\x86\x93 call   Esc back",
         0.18f, Color::rgb8(170, 160, 200));

    // The tally.
    addSprite(e, "Tally Panel", at(300, 896, 1), panelFrame(art, "dice tally", 564, 126), -5);
    const char* heads[] = {"ROLL", "POINTS", "STREAK"};
    // These are the addresses of the table's own pointers, so the loop below fills rollText,
    // pointsText and streakText directly. Their order must follow the headings.
    TextMesh** values[] = {&table.rollText, &table.pointsText, &table.streakText};
    for (int i = 0; i < 3; ++i) {
        const float x = 130 + 170 * static_cast<float>(i);
        text(e, "Tally Head", at(x, 858), heads[i], 0.2f, Color::rgb8(255, 214, 90));
        *values[i] = &text(e, "Tally Value", at(x, 894), "0", 0.4f, Color::rgb8(255, 248, 225), 1.5f);
    }
    table.recordText = &text(e, "Tally Record", at(300, 936), "", 0.19f, Color::rgb8(200, 190, 230));

    // The end-of-round banner, shown over the felt and gone by itself.
    table.roundBanner = addSprite(e, "Round Banner", at(300, 404, -2), panelFrame(art, "dice round", 420, 200), 40);
    // The clip scales the banner object, and the text made below is its child, so panel and words
    // grow and shrink together.
    auto& banner = table.roundBanner.add<Animation>();
    banner.clips.push_back(bannerClip());
    table.roundBanner.add<AnimExit>();
    GameObject bannerText = e.create("Round Banner Text", table.roundBanner);
    bannerText.setLocalPosition({0, 0, -0.1f});
    auto& bt = bannerText.add<TextMesh>();
    bt.characterSize = 0.34f;
    bt.outline = 2;
    // One above the panel's 40, so the words are drawn over it.
    bt.sortingOrder = 41;
    table.roundBannerText = &bt;
    // The banner starts hidden, and the table keeps the handle it needs to show it when a round
    // ends.
    table.roundBanner.setActive(false);
    return table;
}

void registerDiceScene(Engine& engine) {
    engine.registerScene(kDiceSceneName, [](Engine& e) { buildDiceScene(e); });
}

}  // namespace velmor
