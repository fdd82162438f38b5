// DiceTable: the controller of the dice table "demoDice". The player calls
// a guess, rolls two dice (the button or Space), and the tally counts the
// round. It hands no coins back: the trip's carrier stays as the slot left it.
#pragma once

#include <array>
#include <map>

#include "art/sounds.h"
#include "bonus/dice/dice_rules.h"
#include "platform/behavior.h"
#include "platform/scriptable.h"

namespace velmor {

class AudioSource;
class ColliderButton;
class TextMesh;

inline constexpr const char* kDiceSceneName = "demoDice";

struct DieView {
    GameObject holder;  // moves across the felt and carries the resting tilt
    GameObject body;    // the cube; turns while it tumbles
    GameObject shadow;
    Vec3 rest{};  // where it lands
    int value = 1;
};

class DiceTable : public Behavior, public Scriptable {
public:
    static constexpr float kRollSeconds = 1.15f;
    static constexpr const char* kBestRoundKey = "DiceBestRound";

    // Wired by the scene.
    std::array<DieView, 2> dice;
    std::map<DiceGuess, ColliderButton*> guessButtons;
    std::map<DiceGuess, SpriteId> guessLooks, guessLitLooks;
    ColliderButton* rollButton = nullptr;
    ColliderButton* backButton = nullptr;
    TextMesh* totalText = nullptr;    // "4 + 4 = 8"
    TextMesh* verdictText = nullptr;  // "HIGH - right! +1"
    TextMesh* rollText = nullptr;     // "3 / 10"
    TextMesh* pointsText = nullptr;
    TextMesh* streakText = nullptr;
    TextMesh* recordText = nullptr;  // best round, right calls
    GameObject roundBanner;
    TextMesh* roundBannerText = nullptr;
    AudioSource* sounds = nullptr;

    DiceTally tally;
    DiceGuess guess = DiceGuess::None;
    bool rolling = false;

    void Roll();
    void Guess(DiceGuess g);
    void Back();

    void onStart() override;
    void onFrame() override;
    void inspect(nlohmann::json& out) const override;
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override;

protected:
    void declareOperations(Operations& ops) override;

private:
    Routine Tumble(int a, int b);
    void finish(int a, int b);
    void showTally();
    void showGuess();
    void setButtonsLive(bool live);
    void play(Sound sound, float volume = 1);
    GameObject control(std::string_view name) const;
};

}  // namespace velmor
