/*
 * Closes the memory game on screen: the "GameFinished" operation plays this object's sound, shows
 * the banner and writes the prize read from the rules component on the main camera.
 */
#include "bonus/memory/memory_score_info.h"

#include <string>

#include "bonus/memory/logic.h"
#include "bonus/memory/memory_card.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace velmor::Memory {

void MemoryScoreInfo::GameFinished() {
    if (auto* sound = object().get<AudioSource>()) sound->play();
    // Fetched only now, because winScore is read at the end of the game.
    if (GameObject cam = engine().find(kMainCameraName)) logic = cam.get<Logic>();
    if (endtexton) endtexton.setActive(true);
    if (!youWinText || !logic) return;
    if (auto* t = youWinText.get<UiText>()) t->text = std::to_string(logic->winScore) + " coins";
}

void MemoryScoreInfo::declareOperations(Operations& ops) {
    ops.add("GameFinished", [this] { GameFinished(); });
}

}  // namespace velmor::Memory
