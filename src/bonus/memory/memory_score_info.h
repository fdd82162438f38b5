// MemoryScoreInfo: the end banner under "UI Root". The rules broadcast
// "GameFinished" to that object when the game ends; the banner then shows
// with the prize as "{prize} coins".
#pragma once

#include "platform/behavior.h"

namespace velmor::Memory {

class Logic;

class MemoryScoreInfo : public Behavior {
public:
    GameObject youWinText;  // a UiText
    GameObject endtexton;   // the banner
    Logic* logic = nullptr;

    void GameFinished();

protected:
    void declareOperations(Operations& ops) override;
};

}  // namespace velmor::Memory
