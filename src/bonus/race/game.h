// Game: the horse race's controller, on the scene object "RaceController".
//
// The player backs one of six colours with one tap, and the tap starts the
// race. Each frame the controller places the horses that have reached the
// finish line; the backed horse's place sets the pay, written at once into
// the carrier BetScore. The results board fills in as horses finish, and
// three seconds after the placing that leaves one horse running it offers
// the collect button, which goes back to the slot ("ZuzaziDiz"), where the
// slot credits the carrier. Back (or Escape) leaves at any time: before the
// backed horse is placed the carrier holds the 0 the slot put there.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behavior.h"
#include "platform/gui.h"
#include "platform/scriptable.h"
#include "profile/coin_carriers.h"

namespace velmor::race {

class Horse;
class CameraFollowHorse;

inline constexpr const char* kRaceSceneName = "HorseRaceGame";
inline constexpr const char* kSlotSceneName = "ZuzaziDiz";

class Game : public Behavior, public Scriptable {
public:
    struct HorseInfo {
        race::Horse* HorseScripts = nullptr;
    };

    static inline float PlayerCredits = 0;  // the stake
    float PlayerWins = 0;                   // the backed horse's pay; 0 until it is placed
    GuiStyle MinimapItem{}, MinimapBox{};
    GameObject StartRaceAudio, HorsesNoiseAudio, EndRaceAudio;
    std::vector<HorseInfo> HorsesInfo;  // index 0..5 = Blue, Cyan, Green, Pink, Red, Yellow; re-sorted by place
    GameObject ButtonHorseOff;          // the six colour buttons
    GameObject TextOn;                  // shown while horses finish
    GameObject Horse;                   // the group of horses, hidden until the start
    GameObject youWinText;
    GameObject buttoncollect;
    std::array<GameObject, 7> FinishText{};  // 0..5: places 1..6; 6: the pay line
    race::CameraFollowHorse* CameraFollowerScript = nullptr;
    bool IsStarted = false;
    bool IsEnded = false;
    race::Horse* playerHorse = nullptr;
    int32_t tmp = 1;  // the next place to give
    BetScore betScore;
    float native_width = 480, native_height = 800;  // the minimap's reference screen

    // Presentation the scene adds: the colour buttons by colour, the back
    // button, and the minimap's look beyond its band and markers.
    std::array<GameObject, 6> colourButtons{};
    GameObject backButton;
    GameObject backedLabel;                // names the backed horse once the race runs
    std::array<GameObject, 4> payTable{};  // the pays for 1st, 2nd, 3rd and 4th-6th at this visit's stake
    GameObject resultsBoard;  // holds TextOn, the lines, youWinText and the collect button; shown at the first placing
    SpriteId minimapLane{}, minimapFinish{};

    void onStart() override;
    void onFrame() override;
    void onGui(Gui& gui) override;

    void ButtonHorseBlue() { StartRace(0); }
    void ButtonHorseCyan() { StartRace(1); }
    void ButtonHorseGreen() { StartRace(2); }
    void ButtonHorsePink() { StartRace(3); }
    void ButtonHorseRed() { StartRace(4); }
    void ButtonHorseYellow() { StartRace(5); }
    void StartRace(int i);
    int32_t CheckMiltiplier(int place) const;
    std::string getOrdinalSuffix(int num) const;
    Routine endtext();
    void Back();

    // Betting, Racing, Finishing or Results.
    std::string state() const;
    int backedIndex() const;  // the backed colour's index, -1 before the bet

    void inspect(nlohmann::json& out) const override;
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override;

protected:
    void declareOperations(Operations& ops) override;

private:
    void place();
    void placed(race::Horse& horse);
    void drawMinimap(Gui& gui) const;
    void centreBoard();
    void show(GameObject o, bool shown);
    void play(GameObject source);
};

}  // namespace velmor::race
