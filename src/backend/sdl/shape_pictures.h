// ShapePictures: pictures of untextured shapes that keep still (glows,
// translucent panels, cell outlines), each drawn once into a texture of its
// own and then copied with its blending every frame. SDL's software renderer
// steps a shape triangle by triangle over each one's bounding box (blended,
// through a scratch picture of it); one copy of the whole shape does the same
// sums for a fraction of the work.
//
// A glow adds its light: the renderer's own blit for that is its slowest, so
// on the software renderer the picture is kept as the very amounts that blit
// would add, and they are added to the frame's pixels here.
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
    // `targetFormat`: the pixel format of what the renderer draws into.
    ShapePictures(SDL_Renderer* renderer, Uint32 targetFormat);
    ~ShapePictures();
    ShapePictures(const ShapePictures&) = delete;
    ShapePictures& operator=(const ShapePictures&) = delete;

    // Where a shape would be drawn from a picture: triangles of no texture (not a plain rectangle, which
    // the renderer fills cheaply), whole inside the screen and its clip.
    static std::optional<SDL_Rect> place(const DrawCommand& c, int screenWidth, int screenHeight);

    // Whether shapes can be drawn from pictures here: the software renderer, drawing pixel for pixel.
    bool usable() const;

    struct Picture {
        SDL_Texture* texture = nullptr;  // blended as the shape is
        std::vector<uint32_t> light;     // or what it adds to each pixel, in the frame's byte order
        int width = 0, height = 0;
        uint64_t used = 0;  // the frame it was last drawn in
    };
    // The picture of `c` (known by `hash`, at `where` from place()), made now if it has none and `make`
    // (it has kept still: a lamp that blinks finds its pictures of both looks; `madeNow`: the
    // renderer's clip was reset). Null if there is none.
    const Picture* find(const DrawCommand& c, uint64_t hash, const SDL_Rect& where, bool mayMake, bool& madeNow);
    // Draws it at `where`, within the renderer's clip.
    void draw(const Picture& picture, const SDL_Rect& where);

    // Frees, now and then, the pictures not drawn for a while: a lamp that blinks keeps both of its.
    void endFrame();
    static constexpr uint64_t kKeptFrames = 120;
    // Pictures held at most (a shape fading a step every other frame would make one a step).
    static constexpr size_t kMostBytes = 32u << 20;
    void clear();

    size_t held() const { return pictures_.size(); }
    uint64_t made() const { return made_; }

private:
    bool make(const DrawCommand& c, const SDL_Rect& where, Picture& into);
    void addLight(const Picture& picture, const SDL_Rect& where);

    SDL_Renderer* renderer_;
    Uint32 format_;       // of the pictures
    Uint32 lightFormat_;  // the frame's pixels as read and written for light added here; 0: blitted
    bool software_ = false;
    SDL_Texture* scratch_ = nullptr;  // pixels that had light added, on their way back
    int scratchWidth_ = 0, scratchHeight_ = 0;
    std::vector<uint32_t> pixels_;
    std::unordered_map<uint64_t, Picture> pictures_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    uint64_t made_ = 0;
    size_t bytes_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace velmor
