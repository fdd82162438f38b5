// FinishText: a finish label maker. When it first becomes active it finds
// the race controller and a horse, writes the horse's place, suffix and
// name with nothing between them, and puts that text into six copies of
// the finish-label template made under itself (each copy's child label
// "Textfinis"). Without a controller it logs "Prazna" and does nothing.
#pragma once

#include <string>

#include "platform/behavior.h"

namespace velmor::race {

class Game;
class Horse;

inline constexpr const char* kFinishLabelTemplate = "FinishLabel";

class FinishText : public Behavior {
public:
    Game* game = nullptr;
    Horse* horse = nullptr;
    std::string labelTemplate = kFinishLabelTemplate;

    void onStart() override;
};

}  // namespace velmor::race
