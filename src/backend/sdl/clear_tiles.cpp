/*
 * Reads pictures back through the renderer, marks the tiles that hold any alpha, and copies only
 * those. find and findScaled look up a cached entry and call map on a miss; map and mapOf both
 * leave the marking to fill, and copyTiles draws from the resulting map. Lookups stamp entries
 * with the frame counter that endFrame advances, and its sweep drops the stale ones. Kept pictures
 * are textures of the renderer, so this object must go before the renderer does.
 */
#include "backend/sdl/clear_tiles.h"

#include <algorithm>

#include "backend/sdl/cleared_target.h"

namespace velmor {

namespace {

// Both the sweep interval and the age limit, so an unused entry goes 121 to 240 frames after its
// last use.
constexpr uint64_t kKeptFrames = 120;

}  // namespace

void ClearTiles::fill(const std::vector<uint32_t>& pixels, int w, int h, Map& m) {
    // Rounded up so that a partial tile at the edge counts: 100 pixels give 7 columns, the last
    // covering 4 pixels.
    m.columns = (w + kTile - 1) / kTile;
    m.rows = (h + kTile - 1) / kTile;
    m.drawn.assign(static_cast<size_t>(m.columns) * m.rows, 0);
    // Alpha is the top byte of an ARGB8888 value, and an alpha of 1 is enough to mark a tile. With
    // 7 columns, pixel (17, 20) marks entry 1 * 7 + 1 = 8.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixels[static_cast<size_t>(y) * w + x] >> 24)
                m.drawn[static_cast<size_t>(y / kTile) * m.columns + x / kTile] = 1;
    m.anyClear = std::find(m.drawn.begin(), m.drawn.end(), 0) != m.drawn.end();
}

bool ClearTiles::mapOf(SDL_Texture* target, const SDL_Rect& area, Map& into) {
    if (area.w <= 0 || area.h <= 0) return false;
    std::vector<uint32_t> pixels(static_cast<size_t>(area.w) * area.h);
    SDL_Texture* was = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, target);
    const bool read = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), area.w * 4) == 0;
    // Restored before the result is checked, so a failed read leaves the caller's target in place
    // too.
    SDL_SetRenderTarget(renderer_, was);
    if (!read) return false;
    fill(pixels, area.w, area.h, into);
    return true;
}

void copyTiles(SDL_Renderer* renderer, SDL_Texture* from, const ClearTiles::Map& tiles, SDL_Point src, SDL_FPoint to,
               int width, int height, bool asCopyEx) {
    constexpr int kTile = ClearTiles::kTile;
    // Each row of tiles as runs of those not clear, copied as the whole would copy them.
    for (int row = 0; row < tiles.rows; ++row) {
        const uint8_t* drawn = &tiles.drawn[static_cast<size_t>(row) * tiles.columns];
        for (int col = 0; col < tiles.columns;) {
            if (!drawn[col]) {
                ++col;
                continue;
            }
            int end = col;
            while (end < tiles.columns && drawn[end]) ++end;
            const int x = col * kTile, y = row * kTile;
            // The last column and row may be partial, so the run is cut at the picture's edge: at
            // width 100, columns 4 to 6 start at 64 and are 36 wide, not 48.
            const SDL_Rect part{src.x + x, src.y + y, std::min(end * kTile, width) - x, std::min(kTile, height - y)};
            const SDL_FRect at{to.x + static_cast<float>(x), to.y + static_cast<float>(y), static_cast<float>(part.w),
                               static_cast<float>(part.h)};
            if (asCopyEx)
                SDL_RenderCopyExF(renderer, from, &part, &at, 0, nullptr, SDL_FLIP_NONE);
            else
                SDL_RenderCopyF(renderer, from, &part, &at);
            col = end;
        }
    }
}

ClearTiles::~ClearTiles() {
    for (auto& [key, e] : scaled_)
        if (e.map.picture) SDL_DestroyTexture(e.map.picture);
}

bool ClearTiles::map(SDL_Texture* texture, const SDL_Rect* src, int w, int h, bool keep, Map& m) {
    // A kept picture is drawn later and takes the texture's own format; a throwaway one only needs
    // to be read.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (keep) SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    SDL_Texture* scratch = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!scratch) return false;
    // The picture's own pixels, copied unblended and unmodulated.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    // The texture's blend mode and modulation are changed for this copy only, then put back before
    // any failure returns.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(texture, &mode);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_Texture* target = targetCleared(renderer_, scratch);
    const SDL_FRect whole{0, 0, static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderCopyExF(renderer_, texture, src, &whole, 0, nullptr, SDL_FLIP_NONE);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    // The scratch texture outlives this call only when it was both read and wanted; then the map
    // owns it.
    if (!read || !keep) SDL_DestroyTexture(scratch);
    if (!read) return false;
    if (keep) {
        SDL_SetTextureBlendMode(scratch, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(scratch, SDL_ScaleModeNearest);
        m.picture = scratch;
    }
    fill(pixels, w, h, m);
    return true;
}

const ClearTiles::Map* ClearTiles::find(SDL_Texture* texture, uint64_t version) {
    auto [it, added] = maps_.try_emplace(version);
    Entry& e = it->second;
    e.used = frame_;
    // A failed attempt stays cached as invalid, so the read is not repeated at each call. The
    // returned pointer holds until endFrame erases the entry.
    if (added) {
        int w = 0, h = 0;
        e.valid = SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0 && w > 0 && h > 0 &&
                  map(texture, nullptr, w, h, false, e.map);
    }
    return e.valid ? &e.map : nullptr;
}

const ClearTiles::Map* ClearTiles::findScaled(SDL_Texture* texture, uint64_t version, const SDL_Rect& src, int w,
                                              int h) {
    uint64_t key = version * 0x9E3779B97F4A7C15ull;
    // Multiplying after each value makes their order count. The cast stops a negative coordinate
    // from filling the key's upper half with sign bits.
    for (int v : {src.x, src.y, src.w, src.h, w, h}) key = (key ^ static_cast<uint32_t>(v)) * 0xFF51AFD7ED558CCDull;
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    auto it = scaled_.find(key);
    if (it == scaled_.end()) {
        // Nothing is evicted to make room, and no entry is added, so a later call can succeed once
        // endFrame has freed some. At 4 bytes a pixel, eight 1024 x 1024 pictures fill the budget.
        if (bytes_ + bytes > kMostBytes) return nullptr;  // copied as it is
        it = scaled_.try_emplace(key).first;
        Entry& made = it->second;
        made.valid = map(texture, &src, w, h, true, made.map);
        if (made.map.picture) bytes_ += bytes;
    }
    Entry& e = it->second;
    e.used = frame_;
    return e.valid ? &e.map : nullptr;
}

void ClearTiles::endFrame() {
    if (++frame_ % kKeptFrames != 0) return;
    std::erase_if(maps_, [&](const auto& e) { return frame_ - e.second.used > kKeptFrames; });
    std::erase_if(scaled_, [&](const auto& e) {
        if (frame_ - e.second.used <= kKeptFrames) return false;
        if (SDL_Texture* t = e.second.map.picture) {
            int w = 0, h = 0;
            SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
            // Gives back the same width * height * 4 that findScaled added, so the size is queried
            // before the texture is destroyed.
            bytes_ -= static_cast<size_t>(w) * h * 4;
            SDL_DestroyTexture(t);
        }
        return true;
    });
}

}  // namespace velmor
