// Painter: draws a render list with an SDL renderer. Sprite recipes are
// rasterised into textures once and cached (the art cache); a mesh drawn
// smaller than its texture samples a shrunk copy of it; text lines are
// rendered once per look and reused while they stay on screen. Everything is
// drawn into the renderer's current viewport.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backend/sdl/art_rasterizer.h"
#include "backend/sdl/fonts.h"
#include "platform/render_list.h"
#include "platform/sprite_prefetch.h"

namespace velmor {

class Assets;

struct ArtCacheStats {
    size_t sprites = 0;  // textures made so far
    double seconds = 0;  // time spent rasterising and uploading them
};

class Painter {
public:
    explicit Painter(SDL_Renderer* renderer);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Rasterises sprites the assets hold that have no texture yet, until
    // `budgetSeconds` are spent; returns how many are still waiting. Drawing
    // makes any missing texture at once, so this only keeps later frames smooth.
    size_t prepare(const Assets& assets, double budgetSeconds = 1e9);
    // Rasterises the sprites asked for ahead, oldest first, until
    // `budgetSeconds` are spent (at least one is made); returns how many wait.
    size_t prepare(const Assets& assets, SpritePrefetch& requests, double budgetSeconds = 1e9);
    void draw(const RenderList& list, const Assets& assets);

    const ArtCacheStats& artStats() const { return stats_; }
    size_t cachedTexts() const { return texts_.size(); }
    FontLibrary& fonts() { return fonts_; }
    ArtRasterizer& rasterizer() { return rasterizer_; }

    // The texture of a sprite (rasterised now if needed); null for an unknown id.
    SDL_Texture* texture(const Assets& assets, SpriteId id);

private:
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    struct Piece {
        std::string text;
        int pixels;
        Color color;
        TextSize size;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0, height = 0, ascent = 0;
    };

    void flushBatch();
    void drawTriangles(const DrawCommand& c, const Assets& assets);
    bool blitQuad(const DrawCommand& c, SDL_Texture* texture);
    void drawMesh(const DrawCommand& c, const Assets& assets, SDL_Texture* texture);
    // The sprite's picture shrunk 2^level times (a box filter), made once.
    SDL_Texture* reduced(const Assets& assets, SpriteId id, int level);
    void drawText(const DrawCommand& c);
    std::vector<Line> layout(const DrawCommand& c);
    TextEntry* textTexture(const Piece& p, bool bold, int outline);
    void setClip(const std::optional<Rect>& clip);
    void evictTexts();

    SDL_Renderer* renderer_;
    FontLibrary fonts_;
    ArtRasterizer rasterizer_;
    std::unordered_map<uint32_t, SDL_Texture*> sprites_;
    std::unordered_map<uint64_t, SDL_Texture*> reduced_;  // sprite id << 8 | level
    std::unordered_set<SDL_Texture*> opaque_;
    std::unordered_map<std::string, TextEntry> texts_;
    ArtCacheStats stats_;
    uint64_t frame_ = 0;

    // Consecutive triangles with the same texture, blend and clip go out in one call.
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    SDL_Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Alpha;
    bool batchOpaque_ = true;
    std::optional<Rect> batchClip_;
    std::optional<Rect> currentClip_;
    bool clipSet_ = false;
};

}  // namespace velmor
