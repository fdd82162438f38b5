// A painter over a software renderer of its own, drawing into a viewport `at` from the corner of a
// surface `margin` pixels wider and taller (as a window shows the game with bars beside it).
#pragma once

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "backend/sdl/painter.h"
#include "platform/render_list.h"

namespace velmor {

struct SoftwareScreen {
    SoftwareScreen(int width, int height, SDL_Point viewportAt = {}, int surfaceMargin = 0)
        : w(width), h(height), at(viewportAt), margin(surfaceMargin) {}
    ~SoftwareScreen() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SoftwareScreen(const SoftwareScreen&) = delete;
    SoftwareScreen& operator=(const SoftwareScreen&) = delete;

    // The whole surface after a frame of `list` (RGBA bytes).
    std::vector<uint32_t> draw(const RenderList& list, const Assets& assets) {
        SDL_RenderSetViewport(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect viewport{at.x, at.y, w, h};
        SDL_RenderSetViewport(renderer, &viewport);
        painter.draw(list, assets);
        SDL_RenderSetViewport(renderer, nullptr);
        std::vector<uint32_t> pixels(static_cast<size_t>(w + margin) * (h + margin));
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), (w + margin) * 4);
        return pixels;
    }

    // Counts the frames whose pixels differ from another screen's, and the most pixels one differed in.
    struct Differences {
        int frames = 0, worst = 0;
        void add(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
            int d = 0;
            for (size_t p = 0; p < a.size() && p < b.size(); ++p) d += a[p] != b[p];
            frames += d > 0;
            worst = std::max(worst, d);
        }
    };

    int w, h;
    SDL_Point at;
    int margin;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w + margin, h + margin, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    Painter painter{renderer};
};

}  // namespace velmor
