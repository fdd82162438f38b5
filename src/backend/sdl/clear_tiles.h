// ClearTiles: which tiles of a large picture are wholly clear, so that a
// blended copy of it at its own size (a reel frame around its window) skips
// them: blending a clear pixel leaves the frame's pixel as it was, so the
// copy of the other tiles alone gives the very same frame.
//
// Found once per picture (known by its art version) by drawing it into a
// texture and reading its alpha back; forgotten when not used for a while.
// A picture drawn at another size is scaled once into a picture of that size,
// which is then copied at its own size.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace velmor {

class ClearTiles {
public:
    static constexpr int kTile = 16;  // pixels a side
    // Pictures smaller than this many pixels are copied whole.
    static constexpr int kSmallest = 128 * 128;
    // Pictures drawn at another size are scaled once from this many pixels (scaling costs more than
    // blending).
    static constexpr int kSmallestScaled = 24 * 24;
    // Scaled pictures held at most (a sprite fading a step every other frame would make one a step).
    static constexpr size_t kMostBytes = 32u << 20;

    explicit ClearTiles(SDL_Renderer* renderer) : renderer_(renderer) {}

    struct Map {
        int columns = 0, rows = 0;
        std::vector<uint8_t> drawn;  // per tile, row by row: 1 where any pixel is not clear
        bool anyClear = false;
        SDL_Texture* picture = nullptr;  // findScaled's: the picture at the size it is drawn
    };
    // The map of `texture` (`version` tells its pictures apart), found now if need be (the
    // renderer's target is restored; its clip is not). Null if it cannot be read.
    const Map* find(SDL_Texture* texture, uint64_t version);

    // A picture of `src` of `texture` scaled to `width` x `height` as the renderer scales it (with its
    // own scale mode, unblended), with its map; made now if need be, as find() does.
    const Map* findScaled(SDL_Texture* texture, uint64_t version, const SDL_Rect& src, int width, int height);

    ~ClearTiles();
    ClearTiles(const ClearTiles&) = delete;
    ClearTiles& operator=(const ClearTiles&) = delete;

    // The map of `area` of a target texture as it stands (a run of lines drawn into one), its tiles
    // counted from the area's corner.
    bool mapOf(SDL_Texture* target, const SDL_Rect& area, Map& into);

    size_t held() const { return maps_.size() + scaled_.size(); }

    // Frees, now and then, the maps of pictures not copied for a while.
    void endFrame();

private:
    static void fill(const std::vector<uint32_t>& argb, int width, int height, Map& into);
    // Draws `src` of `texture` unblended into a new target of `width` x `height` and maps it; keeps the
    // target as the map's picture when `keep`.
    bool map(SDL_Texture* texture, const SDL_Rect* src, int width, int height, bool keep, Map& into);
    struct Entry {
        Map map;
        bool valid = false;
        uint64_t used = 0;
    };
    SDL_Renderer* renderer_;
    std::unordered_map<uint64_t, Entry> maps_;    // by art version
    std::unordered_map<uint64_t, Entry> scaled_;  // by art version, part and size
    uint64_t frame_ = 0;
    size_t bytes_ = 0;  // of the scaled pictures
};

// Copies the tiles of `from` not clear: the `width` x `height` pixels from `src` on, to `to`, with
// SDL_RenderCopyExF when `asCopyEx` (unturned, unflipped), else SDL_RenderCopyF, as the whole was to be.
void copyTiles(SDL_Renderer* renderer, SDL_Texture* from, const ClearTiles::Map& tiles, SDL_Point src, SDL_FPoint to,
               int width, int height, bool asCopyEx);

}  // namespace velmor
