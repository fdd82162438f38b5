// OffscreenRenderer: draws frames into memory with the software renderer,
// exactly as the window would show them at that size. For tests, headless
// screenshots and benchmarks.
#pragma once

#include <SDL2/SDL.h>

#include <memory>

#include "backend/sdl/image.h"
#include "backend/sdl/painter.h"
#include "platform/render_list.h"

namespace velmor {

class Engine;
class Gui;

class OffscreenRenderer {
public:
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // Sets the engine's screen to this size, draws its world, UI and (when
    // given) the GUI pass, and returns the picture.
    Image render(Engine& engine, const Gui* gui = nullptr);
    Image render(Engine& engine, const Gui& gui) { return render(engine, &gui); }
    // Draws without reading back (benchmarks).
    void draw(Engine& engine, const Gui* gui = nullptr);
    // Draws the frame last drawn again (its art may have come meanwhile).
    void redraw();
    Image read() const;

    Painter& painter() { return *painter_; }
    SDL_Renderer* renderer() { return renderer_; }

private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Painter> painter_;
    RenderList list_;
    const Assets* assets_ = nullptr;
};

}  // namespace velmor
