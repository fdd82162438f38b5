#include "app/state_dump.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scriptable.h"

namespace velmor {

nlohmann::json stateOf(const Engine& engine) {
    nlohmann::json out = nlohmann::json::object();
    out["scene"] = engine.activeScene();
    out["seed"] = engine.seed();
    for (Scriptable* i : engine.world().findComponents<Scriptable>(true)) i->inspect(out);
    return out;
}

bool writeState(const Engine& engine, const std::string& path) {
    std::ofstream f(path, std::ios::trunc);
    // Stored texts come from outside (server replies, older builds): a byte that is
    // not UTF-8 is replaced rather than lose the whole dump.
    if (f) f << stateOf(engine).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!f) {
        log::error("cannot write the state to '", path, "'");
        return false;
    }
    log::info("state written: ", path);
    return true;
}

}  // namespace velmor
