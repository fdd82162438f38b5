/*
 * Runs the dice table as a guarded cycle: a call is chosen, Roll draws both values, Tumble
 * animates the dice towards them over several frames, and finish scores the result and repaints
 * the labels. The outcome is fixed before the first frame of animation, so nothing in the flight
 * can change it. The rolling flag ties the steps together: it blocks new calls and rolls from the
 * start of Tumble until finish has returned. The tally holds the running score, and its best round
 * is the one number kept in the preferences between visits.
 */
#include "bonus/dice/dice_table.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "bonus/dice/die_mesh.h"
#include "effects/dressing.h"
#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/collider_button.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"

namespace velmor {

namespace {

constexpr const char* kSlotScene = "ZuzaziDiz";
constexpr Vec3 kRestTilt{-24, 16, 0};        // shows the top and the right side as well as the face
constexpr Vec3 kLight{-0.3f, 0.55f, -0.8f};  // where the light comes from: in front, above, left
constexpr float kSecondDieLag = 0.08f;       // the second die leaves the hand a moment later
constexpr Color kGold = Color::rgb8(255, 214, 90);
constexpr Color kIvory = Color::rgb8(255, 248, 225);
constexpr Color kMuted = Color::rgb8(200, 190, 230);

// Cubic ease-out: quick at first, slow at the end. Halfway through the time it gives 1 - 0.125 =
// 0.875 of the way, and at t = 1 exactly 1, so a die ends precisely on its rest position.
float easeOut(float t) {
    const float u = 1 - t;
    return 1 - u * u * u;
}

// Height of a die above the felt as it lands: two bounces that die away.
float bounce(float t) {
    // The sine is zero at t = 0.4 and t = 0.8, the two touches of the felt; the fading factor
    // brings the last arc to zero at t = 1. The first peak, at t = 0.2, is about 0.64 high. t must
    // stay within 0..1, since a negative base with the power 1.5 gives NaN.
    return std::fabs(std::sin(t * 3.14159265f * 2.5f)) * std::pow(1 - t, 1.5f) * 0.9f;
}

void setText(TextMesh* t, const std::string& text, Color color) {
    if (!t) return;
    t->text = text;
    t->color = color;
}

// The colours depend on the body's world matrix, so this has to run again after every change to
// the holder's or the body's rotation.
void shade(const DieView& die) {
    if (!die.body) return;
    if (auto* filter = die.body.get<MeshFilter>()) shadeDie(filter->mesh, die.body.localToWorld(), kLight);
}

}  // namespace

void DiceTable::onStart() {
    // A missing preference reads as 0, and a negative one is raised to 0.
    tally.bestRound = std::max(0, engine().prefs().getInt(kBestRoundKey, 0));
    for (DieView& die : dice) {
        if (die.holder) die.holder.setPosition(die.rest);
        if (die.body) die.body.setLocalEulerAngles(faceTowardsCamera(die.value));
        // Shading comes after the turn, because it reads the matrix that the turn has just
        // changed.
        shade(die);
    }
    showGuess();
    showTally();
}

void DiceTable::onFrame() {
    const InputState& in = engine().input();
    // Returns at once, so no roll or call is handled in the frame that leaves the scene.
    if (in.keyDown(Key::Escape)) return Back();
    if (in.keyDown(Key::Space) || in.keyDown(Key::Enter)) Roll();
    if (in.keyDown(Key::Left)) Guess(DiceGuess::Low);
    if (in.keyDown(Key::Up)) Guess(DiceGuess::Seven);
    if (in.keyDown(Key::Right)) Guess(DiceGuess::High);
    if (in.keyDown(Key::Down)) Guess(DiceGuess::Doubles);
}

void DiceTable::Guess(DiceGuess g) {
    // finish reads the guess when the dice have stopped, so a change during the roll would be
    // scored in place of the call it was rolled under. The call survives a roll: the next one may
    // start without calling again.
    if (rolling || g == DiceGuess::None) return;
    guess = g;
    showGuess();
    setText(verdictText, std::string(guessName(g)) + " called: roll the dice!", kIvory);
}

void DiceTable::Roll() {
    if (rolling) return;
    if (guess == DiceGuess::None) {
        setText(verdictText, "Call LOW, SEVEN, HIGH or DOUBLES first", kGold);
        return;
    }
    // Two separate declarations keep the draws in order, a before b. Written as arguments of
    // Tumble they could be evaluated in either order, and a seeded game would no longer repeat.
    const int a = engine().random().range(1, 7), b = engine().random().range(1, 7);
    startRoutine(Tumble(a, b));
}

void DiceTable::Back() {
    // Nothing to hand back: the slot credits the carrier it zeroed before the trip.
    log::info("leaving the dice table after ", tally.rolls, " rolls");
    engine().loadScene(kSlotScene);
}

// A coroutine that sets up both throws, then poses the dice once a frame. With the second die's
// delay it takes 1.15 + 0.08 = 1.23 seconds until both are at rest.
Routine DiceTable::Tumble(int a, int b) {
    // The flag stops the keys and the scripted operations, which do not pass through the buttons;
    // the next line stops the buttons.
    rolling = true;
    setButtonsLive(false);
    setText(verdictText, "Rolling...", kMuted);
    setText(totalText, "", kIvory);
    // How the dice fly is decoration: it draws from the effects' stream, not the game's.
    Random& random = engine().particles().random();
    // One die's flight: where it starts, the extra rotation that unwinds to nothing, the final
    // turn that shows its value, and how many knocks have been played.
    struct Throw {
        Vec3 from, spin, turn;
        int bouncesHeard = 0;
    };
    std::array<Throw, 2> throws;
    const int values[2] = {a, b};
    for (size_t i = 0; i < dice.size(); ++i) {
        DieView& die = dice[i];
        die.value = values[i];
        const float side = i == 0 ? -1.0f : 1.0f;
        // The offsets from rest are -1.5 for the first die and -0.3 for the second, both 2.2
        // below, so the dice come in from the lower left.
        throws[i].from = die.rest + Vec3{side * 0.6f - 0.9f, -2.2f, 0};
        auto turns = [&] { return 360.0f * static_cast<float>(random.range(1, 3)) * (random.range(0, 2) ? 1 : -1); };
        throws[i].spin = {turns(), turns(), turns()};
        throws[i].turn = faceTowardsCamera(values[i]);
        // The holder keeps this tilt while the body tumbles inside it. Two objects keep the
        // resting slant out of the Euler angles that choose the face.
        if (die.holder) die.holder.setLocalEulerAngles(kRestTilt + Vec3{0, 0, random.range(-20.0f, 20.0f)});
    }
    const double start = engine().time();
    for (bool moving = true; moving;) {
        moving = false;
        for (size_t i = 0; i < dice.size(); ++i) {
            DieView& die = dice[i];
            Throw& th = throws[i];
            const float lag = static_cast<float>(i) * kSecondDieLag;
            // The times are subtracted as doubles before narrowing, which keeps small steps exact
            // in a long session. For the second die, 0.655 seconds after the start gives (0.655 -
            // 0.08) / 1.15 = 0.5. The clamp holds it at 0 during its lag and holds the first die
            // at 1 while the second finishes.
            const float t = std::clamp((static_cast<float>(engine().time() - start) - lag) / kRollSeconds, 0.0f, 1.0f);
            // The loop goes on until both dice have reached 1, and that last pass still poses
            // them, so they stop on their exact final values.
            moving = moving || t < 1;
            const float k = easeOut(t);
            const float height = bounce(t);
            if (die.holder) die.holder.setPosition(lerp(th.from, die.rest, k) + Vec3{0, height, 0});
            // The spin shrinks with 1 - k and is zero at the end, which leaves just the turn for
            // the rolled value.
            if (die.body) die.body.setLocalEulerAngles(th.turn + th.spin * (1 - k));
            if (die.shadow) {
                // The shadow follows the die sideways but keeps its own height on the felt. A die
                // 0.64 up shrinks it to 1 - 0.35 * 0.64, about 0.78.
                const Vec3 p = die.holder ? die.holder.position() : die.rest;
                die.shadow.setPosition({p.x + 0.06f, die.rest.y - 0.42f, die.rest.z + 0.5f});
                const float s = 1 - 0.35f * std::min(1.0f, height);
                die.shadow.setLocalScale({s, s, 1});
            }
            shade(die);
            // A knock each time the die meets the felt.
            const int heard = t >= 0.8f ? 2 : t >= 0.4f ? 1 : 0;
            // 0.4 and 0.8 are where bounce touches zero. Comparing with the count already heard
            // gives one knock per touch; a slow frame that jumps over both gives a single knock.
            if (heard > th.bouncesHeard) play(Sound::ReelStop, 0.5f);
            th.bouncesHeard = heard;
        }
        if (moving) co_await waitFrame();
    }
    // Scoring comes before the flag is cleared, so the call cannot change while it is being
    // judged.
    finish(a, b);
    rolling = false;
    setButtonsLive(true);
}

void DiceTable::finish(int a, int b) {
    const DiceGuess called = guess;
    // The tally goes through recordRoll before any label is written, since the banner, the saved
    // best and showTally read their numbers from it.
    const RollOutcome out = recordRoll(tally, called, a, b);
    const int total = a + b;
    setText(totalText,
            std::to_string(a) + " + " + std::to_string(b) + " = " + std::to_string(total) + (a == b ? "  PAIR" : ""),
            kIvory);
    if (out.right) {
        setText(verdictText, std::string(guessName(called)) + " called right!  +" + std::to_string(out.points), kGold);
        for (const DieView& die : dice) addSparkBurst(engine(), die.rest + Vec3{0, 0.2f, -0.5f}, kGold, 18);
        addFloatingText(engine(), {0, dice[0].rest.y + 0.35f, -1}, "+" + std::to_string(out.points), kGold, 0.55f, 1.2f,
                        0.5f);
        play(Sound::WinChime, 0.8f);
    } else if (called == DiceGuess::Doubles) {
        // A missed pair has its own line, because naming the total's band would not explain why
        // the call failed.
        setText(verdictText, "No pair this time", kMuted);
    } else {
        setText(verdictText, std::to_string(total) + " is " + totalBand(total) + ", not " + guessName(called), kMuted);
    }
    if (out.roundOver) {
        // Written at the end of a round, and just when the record was beaten; tally.bestRound
        // already holds the new value.
        if (out.newBest) engine().prefs().setInt(kBestRoundKey, tally.bestRound);
        if (roundBannerText)
            roundBannerText->text =
                "ROUND " + std::to_string(tally.round) + " OVER\n<color=#FFD65A>" + std::to_string(tally.roundPoints) +
                " POINTS</color>\n<size=20>" +
                (out.newBest ? std::string("A new best round!") : "Best round: " + std::to_string(tally.bestRound)) +
                "</size>";
        if (roundBanner) {
            roundBanner.setActive(true);
            if (auto* anim = roundBanner.get<Animation>()) anim->play("Show");
        }
        play(out.newBest ? Sound::BigWinFanfare : Sound::BonusEnd, 0.8f);
    }
    showTally();
}

void DiceTable::showTally() {
    const int made = tally.roundRoll;
    setText(rollText, std::to_string(made) + " / " + std::to_string(DiceTally::kRollsPerRound), kIvory);
    setText(pointsText, std::to_string(tally.roundPoints), kIvory);
    setText(streakText, std::to_string(tally.streak), tally.streak >= 3 ? kGold : kIvory);
    setText(recordText,
            "Round " + std::to_string(tally.round) + "   Best round " + std::to_string(tally.bestRound) + "   Right " +
                std::to_string(tally.right) + " of " + std::to_string(tally.rolls),
            kMuted);
}

void DiceTable::showGuess() {
    for (auto& [g, button] : guessButtons) {
        if (!button) continue;
        // The lit sprite becomes the button's resting look. A call without an entry in the map
        // keeps the sprite it had.
        const auto& looks = g == guess ? guessLitLooks : guessLooks;
        if (auto it = looks.find(g); it != looks.end()) button->up = it->second;
        button->refresh();
    }
}

// The back button is left alone, and Back does not look at rolling, so the player can leave while
// the dice are in the air.
void DiceTable::setButtonsLive(bool live) {
    for (auto& [g, button] : guessButtons)
        if (button) button->interactable = live;
    if (rollButton) rollButton->interactable = live;
}

void DiceTable::play(Sound sound, float volume) {
    if (sounds) sounds->playOneShot(soundClip(engine().assets(), sound), volume);
}

GameObject DiceTable::control(std::string_view name) const {
    if (name == "Roll") return rollButton ? rollButton->object() : GameObject{};
    if (name == "Back") return backButton ? backButton->object() : GameObject{};
    for (const auto& [g, button] : guessButtons) {
        // Captions are matched with a capital first letter and the rest in lower case, as in
        // "DOUBLES" to "Doubles". The name must not be empty, as the range starts at its second
        // character.
        std::string caption = guessName(g);
        std::transform(caption.begin() + 1, caption.end(), caption.begin() + 1,
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (button && name == caption) return button->object();
    }
    return {};
}

std::optional<Vec2> DiceTable::controlScreenPoint(std::string_view name) const {
    GameObject o = control(name);
    const Camera* camera = engine().mainCamera();
    // No point is given for an unknown name, an unwired or hidden button, or a scene without a
    // camera.
    if (!o || !o.activeInHierarchy() || !camera) return std::nullopt;
    return camera->worldToScreenPoint(o.position()).xy();
}

void DiceTable::inspect(nlohmann::json& out) const {
    out["diceTable"] = {
        {"guess", guessName(guess)},
        {"rolling", rolling},
        {"dice", {dice[0].value, dice[1].value}},
        {"round", tally.round},
        {"roundRoll", tally.roundRoll},
        {"roundPoints", tally.roundPoints},
        {"bestRound", tally.bestRound},
        {"rolls", tally.rolls},
        {"right", tally.right},
        {"streak", tally.streak},
        {"bestStreak", tally.bestStreak},
        {"message", verdictText ? verdictText->text : ""},
    };
}

void DiceTable::declareOperations(Operations& ops) {
    ops.add("Roll", [this] { Roll(); });
    ops.add("Back", [this] { Back(); });
    ops.add("Guess", [this](std::string name) {
        // A name that parseGuess does not recognise leaves the current call as it is.
        if (auto g = parseGuess(name)) Guess(*g);
    });
    ops.add("GuessLow", [this] { Guess(DiceGuess::Low); });
    ops.add("GuessSeven", [this] { Guess(DiceGuess::Seven); });
    ops.add("GuessHigh", [this] { Guess(DiceGuess::High); });
    ops.add("GuessDoubles", [this] { Guess(DiceGuess::Doubles); });
}

}  // namespace velmor
