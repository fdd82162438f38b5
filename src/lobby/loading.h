// The first scene's component: a player who has not answered the first-run
// consent screen yet is shown it; everyone else goes on to the loading bar.
#pragma once

#include "platform/behavior.h"
#include "platform/scriptable.h"

namespace velmor {

class loading : public Behavior, public Scriptable {
public:
    void onStart() override;
    void inspect(nlohmann::json& out) const override;

    std::string next;  // the scene chosen
};

}  // namespace velmor
