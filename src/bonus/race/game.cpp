/*
 * Runs the horse race from the bet to the collect button. StartRace() fixes the backed horse,
 * wakes the horses and gives the camera its target; from then on onFrame() has place() look for
 * finishers, and placed() settles the pay and starts endtext(), which fills the results board.
 * HorsesInfo is shared by all of these and is in colour order only until endtext() first sorts it,
 * so a colour index is valid for it only before the race.
 */
#include "bonus/race/game.h"

#include <nlohmann/json.hpp>

#include "bonus/race/camera_follow_horse.h"
#include "bonus/race/horse.h"
#include "bonus/race/race_places.h"
#include "bonus/race/race_rules.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace velmor::race {

namespace {
// Gives the shared race rules access to the horse behind an entry. The pointer is not tested, so
// each entry needs its horse set before the first frame.
HorseRun& runOf(const Game::HorseInfo& entry) {
    return *entry.HorseScripts;
}
}  // namespace

void Game::onStart() {
    // The stake has to be settled before the loop below, which multiplies it into the pay table.
    PlayerCredits = kStake;
    if (BetScore::isBetGame) PlayerCredits = stakeFor(true, betScore.getCoins());
    // Four chips cover the six places: the last one is labelled "4th-6th" and shows the pay of
    // place 4.
    for (int place = 1; place <= 4; ++place)
        if (GameObject chip = payTable[static_cast<size_t>(place - 1)])
            if (auto* t = chip.get<UiText>())
                t->text = (place == 4 ? std::string("4th-6th") : std::to_string(place) + getOrdinalSuffix(place)) +
                          "\n<color=#ffd84a>" + decimal(PlayerCredits * static_cast<float>(CheckMiltiplier(place))) +
                          "</color>";
}

void Game::onFrame() {
    const InputState& in = engine().input();
    if (in.keyDown(Key::Escape)) Back();
    if (in.keyDown(Key::M)) {
        engine().audio().setPaused(!engine().audio().paused());
        log::info("sound ", engine().audio().paused() ? "off" : "on");
    }
    place();
}

void Game::place() {
    // tmp goes along as the next place to give, and placed() is the callback for a horse that has
    // received one.
    placeFinishers(HorsesInfo, tmp, runOf, [this](const HorseInfo& entry) { placed(*entry.HorseScripts); });
}

void Game::placed(race::Horse& horse) {
    // The backed horse's pay is settled before the board is written, so its
    // pay line never reads 0 (the last horse's placing writes it only once).
    if (&horse == playerHorse) {
        PlayerWins = PlayerCredits * static_cast<float>(CheckMiltiplier(horse.Place));
        play(EndRaceAudio);
        if (HorsesNoiseAudio)
            if (auto* a = HorsesNoiseAudio.get<AudioSource>()) a->stop();
        // Written at the placing and not on collecting, so leaving with Back during the results
        // delay still takes the pay to the slot.
        BetScore::coins = PlayerWins;
        betScore.tempCoins = PlayerWins;
        log::info("the horse race pays ", decimal(PlayerWins), " for ", horse.Name, " in place ", horse.Place);
    }
    show(resultsBoard, true);
    show(TextOn, true);
    // Started for each placed horse, the backed one or not, so the board gains a line per
    // finisher.
    startRoutine(endtext());
    IsEnded = true;
}

// Rewrites the board from the current places. Horses still short of the finish are skipped, so
// their lines stay as they were.
Routine Game::endtext() {
    sortByPlace(HorsesInfo, runOf);
    for (size_t i = 0; i < HorsesInfo.size(); ++i) {
        race::Horse* horse = HorsesInfo[i].HorseScripts;
        if (horse->TrackCompletionPercentage() < 1) continue;
        // Place is 0-based here only after subtracting 1, so the range test keeps the index within
        // the six place lines; slot 6 belongs to the pay line.
        if (horse->Place >= 1 && horse->Place <= 6)
            if (auto* t = FinishText[static_cast<size_t>(horse->Place - 1)].get<UiText>())
                t->text = placeLine(horse->Place, horse->Name, horse == playerHorse);
        if (horse == playerHorse)
            if (auto* t = FinishText[6].get<UiText>()) t->text = payLine(PlayerWins);
        // tmp is one ahead of the places given: with six horses it equals 6 once five are placed,
        // so the results open without waiting for the last horse.
        if (tmp == static_cast<int32_t>(HorsesInfo.size())) {
            co_await waitSeconds(kResultsDelay);
            show(TextOn, false);
            show(youWinText, true);
            show(buttoncollect, true);
            centreBoard();
        }
    }
}

// Takes the bet and starts the race in one step. The guard also protects the lookup by colour,
// because the list is re-sorted only after a start.
void Game::StartRace(int i) {
    // One bet a visit: the buttons are gone after the first, and a scripted call must not change the bet mid-race.
    if (IsStarted || i < 0 || static_cast<size_t>(i) >= HorsesInfo.size()) {
        log::warning("StartRace(", i, ") ignored: ", IsStarted ? "the race has started" : "no such horse");
        return;
    }
    play(StartRaceAudio);
    show(Horse, true);
    play(HorsesNoiseAudio);
    IsStarted = true;
    race::Horse* horse = HorsesInfo[static_cast<size_t>(i)].HorseScripts;
    // The camera stays idle until this assignment gives it a horse.
    if (CameraFollowerScript) CameraFollowerScript->HorseTransform = horse->object();
    playerHorse = horse;
    show(ButtonHorseOff, false);
    if (backedLabel)
        if (auto* t = backedLabel.get<UiText>()) t->text = "YOUR HORSE  " + horse->Name;
    log::info("the horse race starts; backed: ", kColours[static_cast<size_t>(i)], " (", horse->Name, ")");
}

int32_t Game::CheckMiltiplier(int place) const {
    return payMultiplier(place, BetScore::isBetGame);
}

std::string Game::getOrdinalSuffix(int num) const {
    return ordinalSuffix(num);
}

void Game::Back() {
    engine().loadScene(kSlotSceneName);
}

// The results take the middle of the screen once nothing is left to watch.
void Game::centreBoard() {
    if (!resultsBoard) return;
    if (auto* r = resultsBoard.get<UiRect>()) r->rect.x = (kReferenceWidth - r->rect.width) / 2;
}

// Tolerates an unset object, so callers can pass optional scene references directly.
void Game::show(GameObject o, bool shown) {
    if (o) o.setActive(shown);
}

void Game::play(GameObject source) {
    if (source)
        if (auto* a = source.get<AudioSource>()) a->play();
}

// ---- the minimap ---------------------------------------------------------------------------

void Game::onGui(Gui& gui) {
    // A started race implies a non-empty HorsesInfo, since StartRace() checks its index against
    // the size; drawMinimap() divides by that size.
    if (IsStarted) drawMinimap(gui);
}

void Game::drawMinimap(Gui& gui) const {
    const Vec2 scale = gui.scale;
    // Lets the drawing below use 480 x 800 units on any screen: 960 x 1600 pixels give a scale of
    // 2 both ways. The old scale is put back at the end.
    gui.scale = {static_cast<float>(gui.screenWidth()) / native_width,
                 static_cast<float>(gui.screenHeight()) / native_height};
    const float band = native_height * 0.075f;
    gui.beginGroup({2, 2, native_width - 4, band}, MinimapBox);
    const float n = static_cast<float>(HorsesInfo.size());
    // The band is 800 x 0.075 = 60 high, so six horses get markers of (60 - 26) / 6, about 5.67.
    // With gaps of 4 and a top of 4, the sixth ends at 58, inside the band.
    const float s = (band - 6 - 20) / n;
    // The marker's own width is taken off the run, so at progress 1 its right edge, left + run +
    // s, touches the finish line drawn there.
    const float left = native_width * 0.005f, run = native_width - 2 * native_width * 0.005f - s - 6;
    // Beneath the markers: a lane for each row and the finish line where progress is 1.
    GuiStyle plain = MinimapItem;
    plain.background = minimapLane;
    for (size_t k = 0; k < HorsesInfo.size(); ++k)
        gui.box({left, native_height * 0.005f + static_cast<float>(k) * (s + 4) + s / 2 - 0.5f, run + s, 1}, "", plain);
    plain.background = minimapFinish;
    gui.box({left + run + s, 2, 3, band - 4}, "", plain);
    for (size_t k = 0; k < HorsesInfo.size(); ++k) {
        const race::Horse* horse = HorsesInfo[k].HorseScripts;
        const Rect marker{left + run * horse->TrackCompletionPercentage(),
                          native_height * 0.005f + static_cast<float>(k) * (s + 4), s, s};
        // A box 1.5 units larger on every side, drawn first, leaves a rim around the backed
        // horse's marker.
        if (horse == playerHorse) {
            plain.background = minimapLane;
            gui.box({marker.x - 1.5f, marker.y - 1.5f, s + 3, s + 3}, "", plain);
        }
        // The three tints belong to the shared Gui, so they are saved and restored around each
        // marker to keep one horse's colour off the next drawing.
        const Color color = gui.color, background = gui.backgroundColor, content = gui.contentColor;
        gui.color = gui.backgroundColor = gui.contentColor = horse->MinimapColor;
        gui.box(marker, "", MinimapItem);
        gui.color = color;
        gui.backgroundColor = background;
        gui.contentColor = content;
    }
    gui.endGroup();
    gui.scale = scale;
}

// ---- scripts and state ---------------------------------------------------------------------

std::string Game::state() const {
    if (!IsStarted) return "Betting";
    if (!IsEnded) return "Racing";
    // The collect button's visibility marks the last step, so "Finishing" lasts from the first
    // placing through the results delay.
    return buttoncollect && buttoncollect.activeSelf() ? "Results" : "Finishing";
}

int Game::backedIndex() const {
    // Read from the horse itself, as its position in HorsesInfo changes with sorting.
    return playerHorse ? playerHorse->colour : -1;
}

// Reports the horses in the list's present order, so a reader should match them by colour or name,
// not by position.
void Game::inspect(nlohmann::json& out) const {
    nlohmann::json horses = nlohmann::json::array();
    for (const HorseInfo& e : HorsesInfo) {
        const race::Horse& h = *e.HorseScripts;
        horses.push_back({{"colour", kColours[static_cast<size_t>(h.colour)]},
                          {"Name", h.Name},
                          {"TrackCompletionPercentage", h.TrackCompletionPercentage()},
                          {"Place", h.Place},
                          {"Velocity", h.Velocity},
                          {"newVelocity", h.newVelocity},
                          {"x", h.newPos.x},
                          {"running", h.enabled()}});
    }
    nlohmann::json lines = nlohmann::json::array();
    for (GameObject o : FinishText) {
        const auto* t = o ? o.get<UiText>() : nullptr;
        lines.push_back(t ? t->text : "");
    }
    const int backed = backedIndex();
    // Before a bet "backed" is a JSON null, which keeps the index -1 away from kColours.
    out["race"] = {
        {"state", state()},
        {"IsStarted", IsStarted},
        {"IsEnded", IsEnded},
        {"PlayerCredits", PlayerCredits},
        {"PlayerWins", PlayerWins},
        {"backed", backed < 0 ? nlohmann::json() : nlohmann::json(kColours[static_cast<size_t>(backed)])},
        {"tmp", tmp},
        {"BetScore",
         {{"coins", BetScore::coins}, {"isBetGame", BetScore::isBetGame}, {"tempCoins", betScore.tempCoins}}},
        {"HorsesInfo", horses},
        {"FinishText", lines}};
}

// Finds where a named control can be tapped. An unknown name or a button hidden by itself or a
// parent gives no point, so a caller cannot aim at something off screen.
std::optional<Vec2> Game::controlScreenPoint(std::string_view control) const {
    GameObject button;
    for (int i = 0; i < kHorseCount; ++i)
        if (control == std::string("ButtonHorse") + std::string(kColours[static_cast<size_t>(i)]))
            button = colourButtons[static_cast<size_t>(i)];
    if (control == "Back") button = backButton;
    if (control == "Collect") button = buttoncollect;
    if (!button || !button.activeInHierarchy()) return std::nullopt;
    const Engine& e = engine();
    for (const UiItem& item : layoutUi(world(), e.screenWidth(), e.screenHeight()))
        if (item.object == button) {
            const Vec2 c = item.screenRect.center();
            // Flips y between the layout's origin and the caller's: on a screen 800 high, a centre
            // at 100 becomes 700.
            return Vec2{c.x, static_cast<float>(e.screenHeight()) - c.y};
        }
    return std::nullopt;
}

void Game::declareOperations(Operations& ops) {
    ops.add("ButtonHorseBlue", [this] { ButtonHorseBlue(); });
    ops.add("ButtonHorseCyan", [this] { ButtonHorseCyan(); });
    ops.add("ButtonHorseGreen", [this] { ButtonHorseGreen(); });
    ops.add("ButtonHorsePink", [this] { ButtonHorsePink(); });
    ops.add("ButtonHorseRed", [this] { ButtonHorseRed(); });
    ops.add("ButtonHorseYellow", [this] { ButtonHorseYellow(); });
    // Scripted starts pass through the same guard as the buttons, so a bad index or a second bet
    // is only logged.
    ops.add("StartRace", [this](int i) { StartRace(i); });
    ops.add("Back", [this] { Back(); });
    ops.addRoutine("endtext", [this] { return endtext(); });
}

}  // namespace velmor::race
