// velmor: the game's executable. Until the front end lands it runs the
// engine demo on the virtual clock.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/demo_scene.h"
#include "backend/headless/headless_runner.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

int usage(FILE* out) {
    std::fprintf(out,
                 "usage: velmor [--headless] [--seconds S] [--seed N]\n"
                 "  --headless    run without a window on a virtual clock\n"
                 "  --seconds S   run S seconds of game time, then quit\n"
                 "  --seed N      seed of the game's random source\n"
                 "  --help, --version\n");
    return out == stdout ? 0 : 2;
}

bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    double seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](double& out) {
            if (i + 1 >= argc || !parseNumber(argv[i + 1], out) || out < 0) {
                std::fprintf(stderr, "velmor: %s needs a non-negative number\n", a.c_str());
                std::exit(2);
            }
            ++i;
        };
        if (a == "--help") return usage(stdout);
        if (a == "--version") {
            std::printf("velmor %s\n", VELMOR_VERSION);
            return 0;
        }
        if (a == "--headless") continue;
        if (a == "--seconds") {
            value(seconds);
        } else if (a == "--seed") {
            value(seed);
        } else if (a == "--demo" && i + 1 < argc) {
            ++i;  // screenshots need the renderer; nothing to write yet
        } else {
            std::fprintf(stderr, "velmor: unknown option '%s'\n", a.c_str());
            return usage(stderr);
        }
    }
    velmor::addStderrSink();
    velmor::EngineConfig config;
    config.seed = static_cast<uint64_t>(seed);
    velmor::Engine engine(config);
    velmor::registerDemoScenes(engine);
    engine.loadSceneNow("DemoA");
    velmor::HeadlessRunner runner(engine);
    runner.seconds(seconds);
    engine.quit();
    return 0;
}
