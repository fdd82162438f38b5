// Painter: draws a render list with an SDL renderer. Sprite pictures and
// text blocks come from the art cache (art_cache.h, text_art.h), made once
// and reused while they stay on screen; a mesh drawn smaller than its
// texture samples a smaller picture of it. What stays the same from frame to
// frame is drawn once into a layer and copied from it (layer_plan.h), which
// changes no pixel of the frame. On the software renderer, what keeps still
// but must be drawn over what moves is drawn cheaper the same way: shapes
// from pictures of their own (shape_pictures.h), large blended pictures by
// their tiles that are not clear (clear_tiles.h). Everything is drawn into the
// renderer's current viewport.
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backend/sdl/art_cache.h"
#include "backend/sdl/clear_tiles.h"
#include "backend/sdl/layer_plan.h"
#include "backend/sdl/shape_pictures.h"
#include "platform/render_list.h"
#include "platform/sprite_prefetch.h"

namespace velmor {

class Assets;

class Painter {
public:
    // `targetFormat`: the pixel format of what the renderer draws into, which the layer
    // takes so that drawing into it is drawing into the frame.
    explicit Painter(SDL_Renderer* renderer, Uint32 targetFormat = SDL_PIXELFORMAT_RGBA32);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Pictures are made by a worker thread from now on (see art_cache.h); `maker`
    // stands in for the rasteriser in tests.
    void useArtWorker(ArtWorker::Maker maker = {}) { art_.useWorker(std::move(maker)); }

    // Rasterises sprites the assets hold that have no texture yet, until
    // `budgetSeconds` are spent; returns how many are still waiting. Drawing
    // makes any missing texture at once, so this only keeps later frames smooth.
    // With a worker it does nothing: art is made when asked for ahead or drawn.
    size_t prepare(const Assets& assets, double budgetSeconds = 1e9);
    // Rasterises the sprites asked for ahead, oldest first, until
    // `budgetSeconds` are spent (at least one is made); returns how many wait.
    // With a worker, hands them all to it.
    size_t prepare(const Assets& assets, SpritePrefetch& requests, double budgetSeconds = 1e9);
    void draw(const RenderList& list, const Assets& assets);

    // Between frames: uploads the pictures the worker finished, within the budget.
    void collectArt(double budgetSeconds) { art_.collect(budgetSeconds); }
    // Whether the last frame drawn had every picture it needed; whether it left none out (some
    // may have shown a stand-in: an animation frame's base, a text's value of a frame before).
    bool lastFrameComplete() const { return art_.frameComplete(); }
    bool lastFrameShowsAll() const { return art_.frameShowsAll(); }
    // Waits for every picture the worker was asked for (screenshots show the real art).
    void finishArt() { art_.finish(); }
    // The scene shown from now on (`visit` counts scene loads): art of scenes other than it
    // and the one just left is freed.
    void beginScene(uint64_t visit, std::string_view scene) {
        art_.beginScene(visit, std::hash<std::string_view>{}(scene));
    }

    // Off: every command is drawn every frame (for comparisons).
    void setLayerCaching(bool on);

    const ArtCacheStats& artStats() const { return art_.stats(); }
    const LayerStats& layerStats() const { return plan_.stats(); }
    const ShapePictures& shapePictures() const { return shapes_; }
    const ClearTiles& clearTiles() const { return clearTiles_; }

    // The texture of a sprite (rasterised now if needed); null for an unknown id.
    SDL_Texture* texture(const Assets& assets, SpriteId id) { return art_.make(assets, id); }

private:
    // The commands in the layer (or out of it), the plan's run drawn as one picture when given.
    void drawCommands(const RenderList& list, const Assets& assets, const std::vector<uint8_t>* inLayer, bool layer,
                      const LayerPlan::Plan* run);
    void buildRun(const RenderList& list, const Assets& assets, const LayerPlan::Plan& plan);
    void drawRun(const CellRect& bounds);
    bool solid(const DrawCommand& c) const;
    void drawCommand(const RenderList& list, const Assets& assets, const DrawCommand& c);
    bool drawShapePicture(const RenderList& list, size_t index, bool still);
    void drawLayer(const RenderList& list, const Assets& assets, const LayerPlan::Plan& plan);
    void repairLayer(const RenderList& list, const Assets& assets, const LayerPlan::Plan& plan);
    bool clipSafe(const DrawCommand& c) const;
    bool ensureLayer(int width, int height);
    void planItems(const RenderList& list);
    void flushBatch();
    void drawTriangles(const DrawCommand& c, const Assets& assets);
    bool blitQuad(const DrawCommand& c, SDL_Texture* texture, bool opaque);
    // Whether a copy to these pixels lies whole inside the viewport and the clip.
    bool wholeInside(int x, int y, int w, int h, const std::optional<Rect>& clip) const;
    bool fillQuad(const DrawCommand& c);
    void drawMesh(const DrawCommand& c, const Assets& assets, SDL_Texture* texture, bool opaque);
    void drawText(const DrawCommand& c);
    // Where a text's block goes on screen (its texture's top-left corner); none while it is made.
    std::optional<SDL_FRect> textPlace(const DrawCommand& c, const ArtCache::Text& text) const;
    void setClip(const std::optional<Rect>& clip);

    SDL_Renderer* renderer_;
    ArtCache art_;
    uint64_t frame_ = 0;

    // The layer of what stays the same, and what the plan is made from.
    LayerPlan plan_;
    bool layerCaching_ = true;
    Uint32 targetFormat_;
    SDL_Texture* layer_ = nullptr;
    SDL_Texture* run_ = nullptr;
    int layerWidth_ = 0, layerHeight_ = 0;
    std::vector<LayerItem> items_;
    std::vector<CellRect> rects_;
    // Shapes that keep still, each copied from a picture of its own; the plan's word on what keeps
    // still while the frame's own commands are drawn. A picture costs about what drawing the shape
    // does, so one is made as soon as a shape is seen the same twice.
    ShapePictures shapes_;
    const std::vector<uint8_t>* stillFor_ = nullptr;
    static constexpr uint8_t kPictureSteadyFrames = 1;
    ClearTiles clearTiles_;
    // The run's clear tiles, found when it is made, for the bounds it was made for.
    ClearTiles::Map runTiles_;
    CellRect runTilesFor_;
    bool runTilesValid_ = false;
    bool drawingStill_ = false;  // the command being drawn has kept still (the frame's own pass)

    // Consecutive triangles with the same texture, blend and clip go out in one call.
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    SDL_Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Alpha;
    bool batchOpaque_ = true;
    bool batchTextureOpaque_ = false;
    std::optional<Rect> batchClip_;
    std::optional<Rect> currentClip_;
    std::optional<Rect> outerClip_;  // while part of the layer is drawn again
    bool clipSet_ = false;
};

}  // namespace velmor
