// The loading bar: it fills at `speed` per second and, once full, leads to
// the slot scene. While it fills, the pictures of the slot's art are made
// ahead (the backend takes them between frames), so the slot's first frames
// find them ready.
#pragma once

#include "platform/behavior.h"
#include "platform/game_object.h"
#include "platform/scriptable.h"

namespace velmor {

class LobbyX : public Behavior, public Scriptable {
public:
    float currentAmount = 0;  // 0 to 100
    GameObject LoadingBar;    // a UiImage whose fill shows the progress
    GameObject percentText;   // a UiText that says it in words
    bool loading = false;
    float speed = 50;  // progress units per second

    void onStart() override;
    void onFrame() override;
    void LodingScreen();

    void inspect(nlohmann::json& out) const override;

protected:
    void declareOperations(Operations& ops) override;

private:
    void prepareSlotArt();

    size_t artAsked_ = 0;
};

}  // namespace velmor
