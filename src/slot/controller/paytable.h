// Paytable: the overlay that explains the special symbols and shows what
// three, four and five of a kind of five symbols pay at the current bet. It
// sits on "SlotCamera" beside the slot controller, which opens and closes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/behavior.h"

namespace velmor {

class VelmorSlots;

class Paytable : public Behavior {
public:
    std::string wildText = "WILD \n WILD SUBSTITUTES FOR \n ANY SYMBOL EXCEPT BONUS";
    std::string scatterText = "3 OR MORE SCATTER SYMBOLS \n ACTIVATE FREE SPINS";
    std::string bonusText = "3 OR MORE BONUS SYMBOLS \n ACTIVATE BONUS GAME";
    int32_t paylines = 40;
    float totalBet = 0;
    VelmorSlots* velmorSlots = nullptr;
    GameObject paytableBack;  // the overlay's root
    GameObject wildScore, qScore, aScore, ic4Score, ic1Score;
    // The world width a label of pays may take (its column, up to the next
    // tile); longer pays are drawn smaller, all five alike. 0: no limit.
    float scoreWidth = 0;

    // The value labels: object name and the symbol entry whose multipliers each shows.
    struct Label {
        const char* objectName;
        int symbol;
    };
    static constexpr std::array<Label, 5> kLabels{
        {{"WildScore", 9}, {"QScore", 3}, {"AScore", 2}, {"Ic4Score", 13}, {"Ic1Score", 6}}};

    void Show();
    void Hide();
    void SetScore();
    bool shown() const { return paytableBack && paytableBack.activeSelf(); }

    void onCreate() override;
    void onStart() override;

protected:
    void declareOperations(Operations& ops) override;

private:
    void fitScores();
    float scoreSize_ = 0;  // the labels' own line height, as the scene made them
};

// Characters of the longest line of a label's text, its markup left out.
size_t longestLine(const std::string& richText);

// One label's text: the pays of five, four and three of a kind at `totalBet`.
std::string paytableScoreText(float totalBet, int32_t paylines, float xFive, float xFour, float xThree);

}  // namespace velmor
