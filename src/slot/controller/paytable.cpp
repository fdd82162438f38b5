#include "slot/controller/paytable.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/text.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {

std::string paytableScoreText(float totalBet, int32_t paylines, float xFive, float xFour, float xThree) {
    const float lines = static_cast<float>(paylines);
    return "<color=yellow>X5</color>-" + floatText(totalBet * (xFive / lines)) + "\n<color=yellow>X4</color>-" +
           floatText(totalBet * (xFour / lines)) + "\n<color=yellow>X3</color>-" +
           floatText(totalBet * (xThree / lines));
}

size_t longestLine(const std::string& richText) {
    size_t longest = 0, line = 0;
    bool inTag = false;
    for (char c : richText) {
        if (c == '<') inTag = true;
        if (c == '\n') line = 0;
        // A UTF-8 character counts once: its continuation bytes do not.
        else if (!inTag && (static_cast<unsigned char>(c) & 0xC0) != 0x80)
            longest = std::max(longest, ++line);
        if (c == '>') inTag = false;
    }
    return longest;
}

static void setText(GameObject o, const std::string& text) {
    if (!o) return;
    if (auto* t = o.get<TextMesh>()) t->text = text;
}

void Paytable::onCreate() {
    if (GameObject slot = engine().find("SlotCamera")) velmorSlots = slot.get<VelmorSlots>();
}

void Paytable::onStart() {
    if (!paytableBack) {
        log::warning("the paytable has no overlay to show");
        return;
    }
    // Children are found by name only while their root is shown.
    paytableBack.setActive(true);
    setText(engine().find("WildText"), wildText);
    setText(engine().find("ScatterText"), scatterText);
    setText(engine().find("BonusText"), bonusText);
    GameObject* labels[] = {&wildScore, &qScore, &aScore, &ic4Score, &ic1Score};
    for (size_t i = 0; i < kLabels.size(); ++i) *labels[i] = engine().find(kLabels[i].objectName);
    if (wildScore)
        if (auto* t = wildScore.get<TextMesh>()) scoreSize_ = t->characterSize;
    paytableBack.setActive(false);
    SetScore();
}

void Paytable::Show() {
    SetScore();
    if (paytableBack) paytableBack.setActive(true);
}

void Paytable::Hide() {
    if (paytableBack) paytableBack.setActive(false);
}

void Paytable::SetScore() {
    if (!velmorSlots) return;
    totalBet = velmorSlots->GetTotalBet();
    const GameObject labels[] = {wildScore, qScore, aScore, ic4Score, ic1Score};
    for (size_t i = 0; i < kLabels.size(); ++i) {
        const size_t symbol = static_cast<size_t>(kLabels[i].symbol);
        if (symbol >= velmorSlots->iconInfo.size()) continue;  // a machine with fewer symbols
        const IconInfo& icon = velmorSlots->iconInfo[symbol];
        setText(labels[i], paytableScoreText(totalBet, paylines, icon.xFive, icon.xFour, icon.xThree));
    }
    fitScores();
}

// Pays of many digits (a high bet, or an odd line count's decimals) would
// run into the next tile: the five labels shrink together until the longest fits.
void Paytable::fitScores() {
    if (scoreWidth <= 0 || scoreSize_ <= 0) return;
    // A bold digit, "X" or outline of the label's font is at most this wide, per unit of line height.
    constexpr float kCharacterWidth = 0.74f;
    const GameObject labels[] = {wildScore, qScore, aScore, ic4Score, ic1Score};
    size_t longest = 0;
    for (GameObject o : labels)
        if (auto* t = o ? o.get<TextMesh>() : nullptr) longest = std::max(longest, longestLine(t->text));
    float size = scoreSize_;
    if (longest > 0) size = std::min(size, scoreWidth / (kCharacterWidth * static_cast<float>(longest)));
    for (GameObject o : labels)
        if (auto* t = o ? o.get<TextMesh>() : nullptr) t->characterSize = size;
}

void Paytable::declareOperations(Operations& ops) {
    ops.add("Show", [this] { Show(); });
    ops.add("Hide", [this] { Hide(); });
    ops.add("SetScore", [this] { SetScore(); });
}

}  // namespace velmor
