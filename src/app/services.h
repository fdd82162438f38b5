// The desktop services the game runs with, attached to the engine for the
// whole run and given back (engine defaults) when this object goes.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"

namespace velmor {

class Engine;
class HttpClient;
struct DesktopServices;

class AppServices {
public:
    AppServices(Engine& engine, const AppOptions& options, const std::string& dataDir);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

private:
    Engine& engine_;
    std::unique_ptr<DesktopServices> desktop_;
    std::unique_ptr<HttpClient> http_;
};

}  // namespace velmor
