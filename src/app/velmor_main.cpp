/*
 * Runs the program from its arguments to its exit code. Options, data folder, script and scene
 * name are checked in that order, and a problem in one of them returns before services are
 * attached or a frame is made. After that the services are attached, the start scene is loaded and
 * the loop runs with the script player as its hooks. Results are then logged and written while the
 * services are still attached, and a failure from this stage is remembered in the exit code
 * without stopping the steps after it.
 */
#include "app/velmor_main.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <random>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/options.h"
#include "app/run_stats.h"
#include "app/scenes.h"
#include "app/script.h"
#include "app/services.h"
#include "app/state_dump.h"
#include "art/sprites.h"
#include "backend/sdl/art_rasterizer.h"
#include "backend/sdl/fonts.h"
#include "backend/sdl/game_loop.h"
#include "backend/sdl/mixdown.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace velmor {

namespace {

// Pictures are made on the art worker and freed on the frame loop's thread, a few hundred
// kilobytes each. The allocator's default moves its threshold for giving such blocks their own
// mappings up after the first is freed, so later ones stay in its heaps, which keep the freed
// space: held fixed, every large picture goes back to the system when freed.
void keepLargeBlocksMapped() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

int fail(const std::string& problem) {
    std::fprintf(stderr, "velmor: %s\n", problem.c_str());
    return 2;
}

// Every launch plays spins of its own unless --seed asks for a replay.
uint64_t systemSeed() {
    std::random_device entropy;
    // Two draws fill the 64 bits, the first in the upper half. The cast has to come before the
    // shift, as shifting a 32-bit value by 32 is undefined.
    return (static_cast<uint64_t>(entropy()) << 32) ^ entropy();
}

std::string fixed(double value, int decimals) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string sceneList(const Engine& engine) {
    std::string list;
    for (const std::string& n : engine.sceneNames()) list += (list.empty() ? "" : ", ") + n;
    return list;
}

}  // namespace

int runVelmor(const std::vector<std::string>& args, void (*moreScenes)(Engine&), LoopReport* reportOut) {
    // Taken before anything else so the time to the first frame includes option parsing, the
    // script check and scene loading.
    auto started = std::chrono::steady_clock::now();
    keepLargeBlocksMapped();
    ParsedOptions parsed = parseOptions(args);
    if (!parsed.error.empty()) return fail(parsed.error);
    // A reference into `parsed`, which lives until the function returns.
    const AppOptions& o = parsed.options;
    if (o.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("velmor %s\n", VELMOR_VERSION);
        return 0;
    }
    std::string dataDir = o.dataDir.empty() ? defaultDataFolder() : o.dataDir;
    if (std::string problem = prepareDataFolder(dataDir); !problem.empty()) return fail(problem);
    // The whole script is checked before anything runs.
    std::vector<ScriptCommand> script;
    if (!o.scriptPath.empty()) {
        ParsedScript s = loadScript(o.scriptPath);
        if (!s.error.empty()) return fail(s.error);
        script = std::move(s.commands);
    }

    EngineConfig config;
    config.seed = o.seed ? *o.seed : systemSeed();
    Engine engine(config);
    registerGameScenes(engine, o);
    // Extra scenes are registered before the start scene is chosen and checked, so --scene can
    // name one of them and the error's list includes them.
    if (moreScenes) moreScenes(engine);
    std::string scene = o.scene.empty() ? defaultStartScene(engine) : o.scene;
    if (!engine.hasScene(scene)) return fail("unknown scene '" + scene + "' (scenes: " + sceneList(engine) + ")");

    // Added after the last early return, so the removal at the end is reached by each return that
    // follows.
    int sink = addStderrSink();
    log::info("random seed ", engine.seed(), o.seed ? "" : " (from the system; --seed replays this run)");
    int code = 0;
    {
        // The inner block ends the services before the engine they point to, and while the log
        // sink is still there for what they say on the way out. What needs them, such as the state
        // dump, has to stay inside it.
        AppServices services(engine, o, dataDir);

        LoopConfig loop;
        loop.headless = o.headless;
        loop.mixPath = o.mixPath;
        if (o.seconds) {
            loop.seconds = *o.seconds;
        } else if (o.headless) {
            // Headless runs end by themselves: at the script's quit, or after its last command.
            bool quits = false;
            // A last command at 12.5 s gives a run of 13.5 s, leaving a second for it to finish; a
            // last command at 3 s, or no script, gives 10 s. An explicit --seconds takes
            // precedence over this.
            double last = 0;
            for (const ScriptCommand& c : script) {
                quits = quits || c.verb == ScriptVerb::Quit;
                last = std::max(last, c.time);
            }
            loop.seconds = quits ? -1 : std::max(10.0, last + 1);
        }
        if (!o.headless) {
            // The rasterizer holds a pointer to the fonts, so they are declared first and
            // destroyed last.
            FontLibrary fonts;
            ArtRasterizer art(&fonts);
            loop.icon = art.rasterize(engine.assets(), appIcon(engine.assets(), 64));
        }
        engine.loadSceneNow(scene);
        // This empties `script`, so the scan for its last command must come before it. The lambda
        // keeps a reference to the engine, which outlives the player.
        ScriptPlayer player(std::move(script), [&engine](const std::string& path) { return writeState(engine, path); });
        auto loopStart = std::chrono::steady_clock::now();
        LoopReport report = runGameLoop(engine, loop, player);
        if (!report.error.empty()) {
            log::error(report.error);
            if (!o.headless) log::error("without a display, run with --headless");
            code = 1;
        } else {
            // Two spans are added: from the start of the run to the loop, and from there to the
            // first frame. 0.4 s of set-up and 0.1 s in the loop give 0.5 s.
            double toFirst = std::chrono::duration<double>(loopStart - started).count() + report.firstFrameSeconds;
            log::info("ran ", report.frames, " frames on ", report.renderer, "; first frame ",
                      static_cast<int>(toFirst * 1000), " ms after start, drawing ", report.artAtFirstFrame.sprites,
                      " sprites (", static_cast<int>(report.artAtFirstFrame.seconds * 1000), " ms); art made ",
                      report.art.sprites, " pictures in ", static_cast<int>(report.art.seconds * 1000), " ms");
            if (o.stats) std::fputs(statsText(report, toFirst).c_str(), stdout);
            // Filled in after a successful loop; on an error the caller's report is left as it
            // was.
            if (reportOut) {
                *reportOut = report;
                reportOut->firstFrameSeconds = toFirst;  // from the start of the run
            }
        }
        if (!o.mixPath.empty() && report.error.empty()) {
            if (report.mixWritten)
                log::info("mix: ", fixed(report.mixSeconds, 2), " s written to ", o.mixPath, "; peak ",
                          fixed(decibelsFullScale(report.mixPeak), 2), " dBFS (", fixed(report.mixPeak, 4),
                          " of full scale), ", report.mixClipped, " samples past full scale");
            else
                code = code ? code : 1;
        }
        if (player.filesFailed() > 0) {
            log::error(player.filesFailed(), " screenshot or state file(s) the script asked for could not be written");
            code = code ? code : 1;
        }
        // Written even when the loop failed, with whatever state the engine has then.
        if (!o.dumpStatePath.empty() && !writeState(engine, o.dumpStatePath)) code = code ? code : 1;
    }
    log::removeSink(sink);
    return code;
}

}  // namespace velmor
