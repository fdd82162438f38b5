// StoreNotice: a line under the title bar that tells the player when their
// progress cannot be saved (the store's health, platform/preferences.h), and
// again when it is saved again. Each change shows for a few seconds; play
// goes on meanwhile, the store keeping the changes in memory.
#pragma once

#include <string>

#include "platform/behavior.h"
#include "platform/preferences.h"
#include "platform/scriptable.h"

namespace velmor {

class StoreNotice : public Behavior, public Scriptable {
public:
    static constexpr float kShowSeconds = 6;

    GameObject panel;  // shown while a notice is up
    GameObject label;  // its text

    // What the line says when the store's health becomes `health`.
    static std::string textFor(StoreHealth health);

    void onFrame() override;
    void inspect(nlohmann::json& out) const override;

private:
    StoreHealth seen_ = StoreHealth::Saving;
    float left_ = 0;
};

}  // namespace velmor
