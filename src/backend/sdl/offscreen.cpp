/*
 * Paints an engine's frame onto a memory surface through SDL's software renderer and hands it back
 * as an Image. draw() builds the render list and keeps it, with a pointer to the engine's assets,
 * so that redraw() can paint it again. Those assets must therefore outlive any later redraw().
 */
#include "backend/sdl/offscreen.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/render_list.h"

namespace velmor {

OffscreenRenderer::OffscreenRenderer(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("offscreen size must be positive");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // A failed surface leaves renderer_ null, so one test covers both failures. The destructor
    // does not run when a constructor throws, hence the surface is freed here, after the error
    // text is copied.
    if (!renderer_) {
        std::string why = SDL_GetError();
        if (surface_) SDL_FreeSurface(surface_);
        throw std::runtime_error("cannot make an offscreen renderer: " + why);
    }
    painter_ = std::make_unique<Painter>(renderer_);
}

OffscreenRenderer::~OffscreenRenderer() {
    // The painter's textures belong to the renderer, so the painter goes first, and the renderer
    // goes before the surface it draws on.
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::draw(Engine& engine, const Gui* gui) {
    if (engine.screenWidth() != width_ || engine.screenHeight() != height_) engine.setScreenSize(width_, height_);
    list_ = gui ? buildRenderList(engine, *gui) : buildRenderList(engine);
    assets_ = &engine.assets();
    redraw();
}

void OffscreenRenderer::redraw() {
    if (!assets_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    painter_->draw(list_, *assets_);
    SDL_RenderPresent(renderer_);
}

Image OffscreenRenderer::render(Engine& engine, const Gui* gui) {
    draw(engine, gui);
    return read();
}

Image OffscreenRenderer::read() const {
    Image out(width_, height_);
    SDL_LockSurface(surface_);
    // Rows are copied singly because the surface's pitch may be wider than width * 4 bytes.
    for (int y = 0; y < height_; ++y)
        std::memcpy(out.row(y), static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch,
                    static_cast<size_t>(width_) * 4);
    SDL_UnlockSurface(surface_);
    // What a window shows is opaque.
    for (Pixel& p : out.pixels()) p.a = 255;
    return out;
}

}  // namespace velmor
