#include "app/state_dump.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/scriptable.h"
#include "platform/log.h"

namespace velmor {

nlohmann::json stateOf(const Engine& engine) {
    nlohmann::json out = nlohmann::json::object();
    out["scene"] = engine.activeScene();
    for (Scriptable* i : engine.world().findComponents<Scriptable>(true)) i->inspect(out);
    return out;
}

bool writeState(const Engine& engine, const std::string& path) {
    std::ofstream f(path, std::ios::trunc);
    if (f) f << stateOf(engine).dump(2) << '\n';
    if (!f) {
        log::error("cannot write the state to '", path, "'");
        return false;
    }
    log::info("state written: ", path);
    return true;
}

}  // namespace velmor
