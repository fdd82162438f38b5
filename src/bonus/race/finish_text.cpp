/*
 * Writes one horse's result into six label copies, once, when the component starts; later changes
 * of place do not reach them.
 */
#include "bonus/race/finish_text.h"

#include "bonus/race/game.h"
#include "bonus/race/horse.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace velmor::race {

void FinishText::onStart() {
    game = engine().findComponent<Game>();
    horse = engine().findComponent<Horse>();
    if (!game) {
        log::info("Prazna");
        return;
    }
    if (!horse) return;
    const std::string text = std::to_string(horse->Place) + game->getOrdinalSuffix(horse->Place) + horse->Name;
    for (int i = 0; i < 6; ++i) {
        GameObject copy = engine().instantiate(labelTemplate);
        // A failed copy ends the loop, while a copy lacking the child label is merely left
        // unwritten.
        if (!copy) return;
        copy.setParent(object(), false);
        GameObject label = copy.findChild("Textfinis");
        if (!label) continue;
        // The label may carry either kind of text component, so both are tried.
        if (auto* t = label.get<UiText>()) t->text = text;
        if (auto* t = label.get<TextMesh>()) t->text = text;
    }
}

}  // namespace velmor::race
