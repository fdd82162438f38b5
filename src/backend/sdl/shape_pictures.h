// ShapePictures: pictures of blended, untextured shapes that keep still
// (glows, translucent panels), each drawn once into a texture of its own and
// then copied with its blending every frame. SDL's software renderer blends a
// shape triangle by triangle, each through a scratch picture of its bounding
// box; one copy of the whole shape does the same sums for a fraction of the
// work.
//
// The copy gives the very pixels the triangles give as long as the shape lies
// whole inside the screen and its clip (a triangle cut by an edge is stepped
// from the edge, which rounds its shading differently), so only such shapes
// are taken.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/render_list.h"

namespace velmor {

class ShapePictures {
public:
    ShapePictures(SDL_Renderer* renderer, Uint32 format) : renderer_(renderer), format_(format) {}
    ~ShapePictures() { clear(); }
    ShapePictures(const ShapePictures&) = delete;
    ShapePictures& operator=(const ShapePictures&) = delete;

    // Where a shape would be drawn from a picture: blended triangles of no texture (not a plain rectangle,
    // which the renderer fills cheaply), whole inside the screen and its clip.
    static std::optional<SDL_Rect> place(const DrawCommand& c, int screenWidth, int screenHeight);

    // The picture of `c` (known by `hash`, at `where` from place()), made now if it has none (`madeNow`:
    // the renderer's clip was reset); copy it to `where`. Null if it cannot be made.
    SDL_Texture* find(const DrawCommand& c, uint64_t hash, const SDL_Rect& where, bool& madeNow);

    // Frees, now and then, the pictures not drawn for a while: a lamp that blinks keeps both of its.
    void endFrame();
    static constexpr uint64_t kKeptFrames = 120;
    void clear();

    size_t held() const { return pictures_.size(); }
    uint64_t made() const { return made_; }

private:
    struct Picture {
        SDL_Texture* texture = nullptr;
        uint64_t used = 0;  // the frame it was last drawn in
    };
    SDL_Texture* make(const DrawCommand& c, const SDL_Rect& where);

    SDL_Renderer* renderer_;
    Uint32 format_;
    std::unordered_map<uint64_t, Picture> pictures_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    uint64_t made_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace velmor
