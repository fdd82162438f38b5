// Scriptable: what a scene controller exposes to scripts and state dumps.
//
// The executable's --script and --dump-state find every component that is
// also a Scriptable. `inspect` adds the controller's state under its own
// keys; `controlScreenPoint` answers where a named control (a slot button
// function such as "Spin") is on screen, so a script can press it through
// the real pointer path.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "platform/math.h"

namespace velmor {

class Scriptable {
public:
    virtual ~Scriptable() = default;
    virtual void inspect(nlohmann::json& out) const = 0;
    // Screen pixels, bottom-left origin; none when the control is unknown or hidden.
    virtual std::optional<Vec2> controlScreenPoint(std::string_view /*control*/) const { return std::nullopt; }
};

}  // namespace velmor
