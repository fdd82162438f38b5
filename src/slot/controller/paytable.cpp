#include "slot/controller/paytable.h"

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
}

void Paytable::declareOperations(Operations& ops) {
    ops.add("Show", [this] { Show(); });
    ops.add("Hide", [this] { Hide(); });
    ops.add("SetScore", [this] { SetScore(); });
}

}  // namespace velmor
