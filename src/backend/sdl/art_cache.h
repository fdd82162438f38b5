// ArtCache: the textures of sprite recipes and of text blocks, made once and
// kept while their scene may show them (texts: while they are drawn).
//
// Made two ways. At once, on the calling thread, at the recipe's size: what
// tests and tools get, and what a painter does unless told otherwise. Or, for
// the frame loop, by an ArtWorker thread: a frame that draws a sprite with no
// picture yet asks for it and goes on without waiting; until it comes, a
// derived look (an animation frame) is drawn from its base picture and any
// other sprite is left out of the frame. Pictures asked for ahead (the
// loading bar's) are made at the screen size or less, those first asked for
// by a frame at the size that frame draws them; one later drawn larger is
// made again, larger, while the smaller one stands in.
//
// A picture belongs to the scene that last drew it (one asked for ahead, to
// the scene that comes next); at a change of scene, pictures that belong to
// neither the new scene nor the one just left are freed, so art of scenes
// left is not held, while going to a scene and back keeps both.
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "backend/sdl/art_rasterizer.h"
#include "backend/sdl/art_worker.h"
#include "backend/sdl/fonts.h"
#include "backend/sdl/text_art.h"
#include "platform/assets.h"
#include "platform/math.h"

namespace velmor {

class SpritePrefetch;

struct ArtCacheStats {
    size_t sprites = 0;  // pictures made so far (a picture made again larger counts again)
    double seconds = 0;  // time spent making them (on the worker too) and uploading them
    size_t held = 0;     // textures held now
    size_t bytes = 0;    // their pixels
    size_t peakBytes = 0;
    size_t texts = 0;               // text blocks made so far
    size_t freed = 0;               // textures freed with the scenes left
    uint64_t framesMissingArt = 0;  // frames drawn while a picture they needed was being made
};

class ArtCache {
public:
    explicit ArtCache(SDL_Renderer* renderer);
    ~ArtCache();
    ArtCache(const ArtCache&) = delete;
    ArtCache& operator=(const ArtCache&) = delete;

    // The layout of the frame the textures are drawn into: they take it.
    void setTargetFormat(uint32_t format);
    const TexelFormats& formats() const { return formats_; }

    // From now on pictures are made on a worker (with `maker`, or the art rasteriser).
    void useWorker(ArtWorker::Maker maker = {});
    bool hasWorker() const { return worker_ != nullptr; }

    struct Found {
        SDL_Texture* texture = nullptr;  // null: nothing to draw yet
        bool opaque = false;             // every pixel of it is
    };
    // For a frame that draws the sprite at `drawn` pixels (zero: not known).
    Found find(const Assets& assets, SpriteId id, Vec2 drawn);
    // A picture 2^level times smaller than the one `find` gave, for the parts of a mesh drawn that
    // much smaller; nothing until it is made (the larger one stands in).
    Found findReduced(const Assets& assets, SpriteId id, int level);
    // Made now if missing, whatever the mode; null for an unknown id.
    SDL_Texture* make(const Assets& assets, SpriteId id);
    // Changes whenever the sprite's picture does (0: none yet), so what was drawn with it can tell.
    uint64_t version(SpriteId id) const;
    // Whether the sprite's picture is made and every pixel of it opaque (asking for nothing).
    bool opaque(SpriteId id) const;
    // The size of its picture (zero while none is made).
    Vec2 size(SpriteId id) const;

    struct Text {
        SDL_Texture* texture = nullptr;                                 // null: nothing to draw (yet)
        int width = 0, height = 0;                                      // of the texture
        int blockWidth = 0, blockHeight = 0, originX = 0, originY = 0;  // see text_art.h
        uint64_t version = 0;                                           // 0 until it is made
    };
    // The block of a text a frame draws at `place`: made now without a worker, else asked for
    // when missing; meanwhile the text last shown in that place stands in (a counter shows
    // its value of a frame before rather than nothing).
    const Text& findText(const TextRequest& request, uint64_t key, uint64_t place);
    // What findText would draw now, asking for nothing; null: nothing.
    const Text* peekText(uint64_t key, uint64_t place) const;
    // Whether the text's own block is made (not a stand-in for it).
    bool textMade(uint64_t key) const;

    // Every sprite of the assets without a picture, until the budget is spent; returns how
    // many are left. With a worker: none (pictures are made when asked for ahead or drawn).
    size_t prepareAll(const Assets& assets, double budgetSeconds);
    // The requests, oldest first: made now until the budget is spent (at least one), or
    // all handed to the worker. Returns how many wait in `requests`.
    size_t prepare(const Assets& assets, SpritePrefetch& requests, double budgetSeconds);

    // Uploads pictures the worker finished, until the budget is spent (at least one).
    void collect(double budgetSeconds);
    // Waits for the worker to finish all it was asked for, and uploads it (screenshots).
    void finish();

    void beginFrame(int screenWidth, int screenHeight);
    // Whether every sprite and text drawn since beginFrame had its own picture; whether none was
    // left out (some may have shown a stand-in).
    bool frameComplete() const { return !missing_ && !standIn_; }
    bool frameShowsAll() const { return !missing_; }
    void endFrame();
    // The scene shown from now on: `visit` counts scene loads, `scene` tells scenes apart.
    void beginScene(uint64_t visit, uint64_t scene);

    const ArtCacheStats& stats() const { return stats_; }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;
        bool pending = false;
        uint64_t scene = 0;    // the scene it belongs to
        uint64_t askedIn = 0;  // the visit it was asked for ahead in (0: not asked ahead)
        uint64_t version = 0;
    };
    struct TextEntry {
        Text text;
        bool pending = false;
        uint64_t lastUsed = 0;
    };
    void ask(const Assets& assets, SpriteId id, Entry& e, Vec2 size, bool urgent);
    void upload(const ArtPicture& picture);
    void uploadText(const ArtPicture& picture);
    SDL_Texture* texture(const ArtPicture& picture);
    void release(Entry& e);
    void evictTexts();
    FontLibrary& fonts();
    // Without a worker: what the worker would make, made here.
    ArtPicture makeNow(const ArtJob& job);
    Vec2 aheadSize(const SpriteDesc& desc) const;

    SDL_Renderer* renderer_;
    // Without a worker pictures are made here, with fonts opened when first needed.
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<ArtRasterizer> rasterizer_;
    std::unique_ptr<ArtWorker> worker_;
    std::unordered_map<uint64_t, Entry> entries_;  // sprite id, with a level above bit 32
    std::unordered_map<uint64_t, TextEntry> texts_;
    std::unordered_map<uint64_t, uint64_t> shownAt_;  // place: the text last drawn there
    uint64_t frame_ = 0;
    std::vector<ArtPicture> finished_;  // taken from the worker, not uploaded yet
    ArtCacheStats stats_;
    TexelFormats formats_;
    uint64_t visit_ = 0;
    uint64_t scene_ = 0, previousScene_ = 0;
    uint64_t uploads_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    bool missing_ = false;  // something drawn this frame had no picture at all
    bool standIn_ = false;  // ... was drawn from a stand-in
};

}  // namespace velmor
