#include "backend/sdl/game_loop.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "backend/sdl/audio_mirror.h"
#include "backend/sdl/mixdown.h"
#include "backend/sdl/offscreen.h"
#include "backend/sdl/quit_signals.h"
#include "backend/sdl/sdl_audio.h"
#include "backend/sdl/sdl_input.h"
#include "backend/sdl/synth.h"
#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/render_list.h"
#include "platform/ui.h"

namespace velmor {

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Whether the machine has a graphics device for OpenGL to use. Without one, OpenGL draws on
// the processor through a general rasteriser: slower for this game's flat 2D frames than the
// software renderer, and it holds a compiler and its caches in memory.
bool graphicsDevicePresent() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
}

// Game seconds a new scene's frames may stay off screen while their art is made.
constexpr double kHoldNewScene = 0.5;

// Keeps the audio chunks in step with clips added by scenes, then mirrors the sources.
struct AudioOut {
    SdlAudio mixer;
    AudioMirror mirror{mixer};
    size_t clips = static_cast<size_t>(-1);

    void update(const Engine& engine) {
        if (engine.assets().clipCount() != clips) {
            clips = engine.assets().clipCount();
            mixer.prepare(engine.assets());
        }
        mixer.collect();
        mirror.update(engine.audio(), engine.deltaTime(), engine.paused());
    }
};

// What a player would hear, recorded on the game clock for a headless run.
struct MixRecording {
    Mixdown mix;
    AudioMirror mirror{mix};

    explicit MixRecording(const Engine& engine) : mix(engine.assets()) {}
    void update(const Engine& engine, double seconds) {
        mirror.update(engine.audio(), engine.deltaTime());
        mix.render(seconds);
    }
    void finish(const std::string& path, LoopReport& report) {
        report.mixSeconds = mix.seconds();
        report.mixPeak = mix.recordedPeak();
        report.mixClipped = mix.clippedSamples();
        report.mixWritten = writeWavFile(path, mix.samples(), mix.sampleRate());
        if (!report.mixWritten) log::error("mix: cannot write '", path, "'");
    }
};

void runGuiPass(Engine& engine, Gui& gui) {
    gui.begin(engine.screenWidth(), engine.screenHeight(), engine.input());
    engine.runGui(gui);
    gui.end();
}

// Between frames: the art asked for ahead goes to the worker, and what it finished is
// uploaded, a few milliseconds' worth a frame.
void handArt(Painter& painter, Engine& engine) {
    if (!engine.spritePrefetch().empty()) painter.prepare(engine.assets(), engine.spritePrefetch());
    painter.collectArt(0.003);
}

// Draws a frame as it is to be seen; the first frame of the loop waits for its pictures.
template <class Draw>
void drawFrame(Painter& painter, uint64_t frame, Draw draw) {
    draw();
    if (frame == 0 && !painter.lastFrameComplete()) {
        painter.finishArt();
        draw();
    }
}

// A capture shows the real art: a frame drawn without some of it is drawn again once it is made.
template <class Draw>
void completeForCapture(Painter& painter, Draw draw) {
    if (painter.lastFrameComplete()) return;
    painter.finishArt();
    draw();
}

void finishReport(LoopReport& report, const Painter& painter) {
    report.art = painter.artStats();
    report.layers = painter.layerStats();
}

long frameLimit(double seconds, double step) {
    if (seconds < 0) return -1;
    long n = static_cast<long>(seconds / step + 0.5);
    return n < 1 && seconds > 0 ? 1 : n;
}

class OffscreenCapture : public FrameCapture {
public:
    explicit OffscreenCapture(OffscreenRenderer& r) : r_(r) {}
    Image capture() override {
        completeForCapture(r_.painter(), [&] { r_.redraw(); });
        return r_.read();
    }

private:
    OffscreenRenderer& r_;
};

LoopReport runOffscreen(Engine& engine, const LoopConfig& config, LoopHooks& hooks) {
    LoopReport report;
    auto start = Clock::now();
    // Offscreen needs no display and must never make a sound on a fast clock.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    int w = config.width > 0 ? config.width : static_cast<int>(kReferenceWidth);
    int h = config.height > 0 ? config.height : static_cast<int>(kReferenceHeight);
    std::unique_ptr<OffscreenRenderer> screen;
    try {
        screen = std::make_unique<OffscreenRenderer>(w, h);
    } catch (const std::exception& e) {
        report.error = e.what();
        return report;
    }
    report.renderer = "software (offscreen)";
    screen->painter().useArtWorker(config.artMaker);
    engine.setScreenSize(w, h);
    AudioOut audio;
    report.audio = audio.mixer.open();
    OffscreenCapture capture(*screen);
    std::unique_ptr<MixRecording> recording;
    if (!config.mixPath.empty()) recording = std::make_unique<MixRecording>(engine);
    Gui gui;
    InputState input;
    const float step = 1.0f / 60.0f;
    long limit = frameLimit(config.seconds, step);
    // Installed after the renderer and the mixer, which may set handlers of their own.
    QuitSignals signals;
    for (long frame = 0; limit < 0 || frame < limit; ++frame) {
        if (hooks.finished() || engine.quitRequested() || engine.quitDone() || signals.received()) break;
        const auto began = Clock::now();
        hooks.beforeFrame(engine, input);
        engine.runFrame(step, input);
        runGuiPass(engine, gui);
        audio.update(engine);
        if (recording) recording->update(engine, step);
        screen->painter().beginScene(engine.sceneLoads(), engine.activeScene());
        drawFrame(screen->painter(), report.frames, [&] { screen->draw(engine, &gui); });
        hooks.afterDraw(engine, capture);
        if (report.frames++ == 0) {
            report.firstFrameSeconds = since(start);
            report.artAtFirstFrame = screen->painter().artStats();
        }
        handArt(screen->painter(), engine);
        input.nextFrame();
        if (report.frames > 1) report.frameWork.add(since(began), report.frames - 1);
    }
    finishReport(report, screen->painter());
    engine.quit();
    if (recording) recording->finish(config.mixPath, report);
    return report;
}

class Window : public FrameCapture {
public:
    ~Window() override {
        painter.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    bool open(const LoopConfig& config, std::string& error) {
        int w = config.width, h = config.height;
        if (w <= 0 || h <= 0) {
            // Tall enough to fill most of the desktop, at the game's portrait shape.
            SDL_Rect usable{0, 0, 600, 1024};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 800, 1100};
            h = static_cast<int>(usable.h * 0.92);
            w = static_cast<int>(h * kReferenceWidth / kReferenceHeight);
            if (w > usable.w * 0.92) {
                w = static_cast<int>(usable.w * 0.92);
                h = static_cast<int>(w * kReferenceHeight / kReferenceWidth);
            }
        }
        window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window, 150, 256);
        if (!config.icon.empty()) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(config.icon.pixels().data()),
                                                                config.icon.width(), config.icon.height(), 32,
                                                                config.icon.width() * 4, SDL_PIXELFORMAT_RGBA32);
            if (s) {
                SDL_SetWindowIcon(window, s);
                SDL_FreeSurface(s);
            }
        }
        for (Uint32 flags : {Uint32(SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC),
                             Uint32(SDL_RENDERER_ACCELERATED), Uint32(SDL_RENDERER_SOFTWARE)}) {
            renderer = SDL_CreateRenderer(window, -1, flags);
            if (renderer) break;
        }
        if (!renderer) {
            error = std::string("cannot make a renderer: ") + SDL_GetError();
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        name = info.name ? info.name : "?";
        // The software renderer's present does not wait for the display: it is paced here instead.
        software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && !software;
        if (info.flags & SDL_RENDERER_SOFTWARE) name += " (software)";
        // The software renderer draws into the window's own surface, in the window's format.
        const Uint32 format =
            (info.flags & SDL_RENDERER_SOFTWARE) ? SDL_GetWindowPixelFormat(window) : Uint32(SDL_PIXELFORMAT_ARGB8888);
        painter = std::make_unique<Painter>(
            renderer, format == SDL_PIXELFORMAT_UNKNOWN ? Uint32(SDL_PIXELFORMAT_ARGB8888) : format);
        painter->useArtWorker(config.artMaker);
        return true;
    }

    void updateGeometry(Engine& engine, InputCollector& input) {
        int dw = 1, dh = 1, ww = 1, wh = 1;
        SDL_GetRendererOutputSize(renderer, &dw, &dh);
        SDL_GetWindowSize(window, &ww, &wh);
        box = fitPortrait(dw, dh);
        input.setGeometry(box, static_cast<float>(dw) / std::max(1, ww), static_cast<float>(dh) / std::max(1, wh));
        engine.setScreenSize(box.width, box.height);
    }

    void toggleFullscreen() {
        bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    void draw(const Engine& engine, const Gui& gui) {
        list = buildRenderList(engine, gui);
        assets = &engine.assets();
        redraw();
    }

    void redraw() {
        SDL_RenderSetViewport(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_Rect vp{box.x, box.y, box.width, box.height};
        SDL_RenderSetViewport(renderer, &vp);
        painter->draw(list, *assets);
    }

    Image capture() override {
        completeForCapture(*painter, [&] { redraw(); });
        Image img(box.width, box.height);
        SDL_Rect r{box.x, box.y, box.width, box.height};
        SDL_RenderSetViewport(renderer, nullptr);
        if (SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGBA32, img.pixels().data(), box.width * 4) != 0)
            log::error("screenshot: cannot read the frame: ", SDL_GetError());
        SDL_Rect vp{box.x, box.y, box.width, box.height};
        SDL_RenderSetViewport(renderer, &vp);
        for (Pixel& p : img.pixels()) p.a = 255;
        return img;
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Painter> painter;
    RenderList list;  // the frame last drawn
    const Assets* assets = nullptr;
    Letterbox box;
    std::string name;
    bool vsync = false;
    bool software = false;
};

LoopReport runWindow(Engine& engine, const LoopConfig& config, LoopHooks& hooks) {
    LoopReport report;
    auto start = Clock::now();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Unless told otherwise (SDL_RENDER_DRIVER), no graphics device means the software renderer
    // on the window's own surface, with no OpenGL loaded at all.
    if (!std::getenv("SDL_RENDER_DRIVER") && !graphicsDevicePresent()) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        report.error = std::string("cannot start the video system: ") + SDL_GetError();
        return report;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && !std::getenv("SDL_VIDEODRIVER") &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        log::warning("no display found (video driver '", driver,
                     "'): the window is shown nowhere; run with --headless for screenshots");
    {
        Window win;
        if (!win.open(config, report.error)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return report;
        }
        report.renderer = win.name + (win.vsync ? ", vsync" : "");
        log::info("window: ", report.renderer);
        InputCollector input;
        win.updateGeometry(engine, input);
        AudioOut audio;
        report.audio = audio.mixer.open();
        Gui gui;
        bool closed = false, minimised = false, screenKeptOn = false;
        double gameTime = 0;
        uint64_t shownScene = engine.sceneLoads();
        double holdUntil = 0;
        auto last = Clock::now();
        while (!closed) {
            if (hooks.finished() || engine.quitRequested() || engine.quitDone()) break;
            if (config.seconds >= 0 && gameTime >= config.seconds - 1e-9) break;
            const auto frameStart = Clock::now();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) closed = true;
                if (e.type == SDL_WINDOWEVENT) {
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised) {
                        minimised = true;
                        engine.pause(true);
                    } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED ||
                                e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                               minimised) {
                        minimised = false;
                        engine.pause(false);
                    }
                }
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) win.toggleFullscreen();
                input.handle(e);
            }
            if (closed) break;
            win.updateGeometry(engine, input);
            if (engine.keepScreenOn != screenKeptOn) {
                screenKeptOn = engine.keepScreenOn;
                if (screenKeptOn)
                    SDL_DisableScreenSaver();
                else
                    SDL_EnableScreenSaver();
            }
            auto now = Clock::now();
            float dt = static_cast<float>(std::min(0.1, std::chrono::duration<double>(now - last).count()));
            last = now;
            if (config.seconds >= 0) dt = static_cast<float>(std::min<double>(dt, config.seconds - gameTime));
            dt = std::max(dt, 1e-4f);
            hooks.beforeFrame(engine, input.state());
            engine.runFrame(dt, input.state());
            gameTime += dt;
            runGuiPass(engine, gui);
            audio.update(engine);
            if (minimised) {
                // Nothing to show, and the engine is paused: its frames only poll the network
                // and the store. Screenshots asked for meanwhile wait for a frame that is drawn.
                input.nextFrame();
                ++report.frames;
                SDL_Delay(20);
                continue;
            }
            win.painter->beginScene(engine.sceneLoads(), engine.activeScene());
            if (engine.sceneLoads() != shownScene) {
                shownScene = engine.sceneLoads();
                holdUntil = gameTime + kHoldNewScene;
            }
            drawFrame(*win.painter, report.frames, [&] { win.draw(engine, gui); });
            hooks.afterDraw(engine, win);
            // A new scene's first frames wait off screen for their art, the last frame staying up.
            const bool hold = report.frames > 0 && !win.painter->lastFrameShowsAll() && gameTime < holdUntil;
            const auto presenting = Clock::now();
            if (hold)
                ++report.heldFrames;
            else
                SDL_RenderPresent(win.renderer);
            // With vsync the present waits for the display: that wait is no work of the frame's.
            const double waited = win.vsync && !hold ? since(presenting) : 0;
            if (report.frames++ == 0) {
                report.firstFrameSeconds = since(start);
                report.artAtFirstFrame = win.painter->artStats();
            }
            handArt(*win.painter, engine);
            input.nextFrame();
            if (report.frames > 1) report.frameWork.add(since(frameStart) - waited, report.frames - 1);
            // Without vsync (or with a frame held back from it), do not spin a core drawing frames
            // nobody sees: a held frame takes the display's time all the same.
            if (!win.vsync || hold) {
                const double pace = hold || win.software ? 1.0 / 60 : 1.0 / 120;
                double spent = std::chrono::duration<double>(Clock::now() - now).count();
                if (spent < pace) SDL_Delay(static_cast<Uint32>((pace - spent) * 1000));
            }
        }
        finishReport(report, *win.painter);
        // Closing the window is the application quitting: the profile saves here.
        engine.quit();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return report;
}

}  // namespace

LoopReport runGameLoop(Engine& engine, const LoopConfig& config, LoopHooks& hooks) {
    return config.headless ? runOffscreen(engine, config, hooks) : runWindow(engine, config, hooks);
}

}  // namespace velmor
