#include "backend/sdl/art_cache.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/log.h"
#include "platform/sprite_prefetch.h"

namespace velmor {

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Level 0 leaves the key equal to the sprite id, so a plain lookup by id finds the full picture.
// Sprite 5 at level 2 gets 2 * 2^32 + 5.
uint64_t levelKey(uint32_t sprite, int level) {
    return static_cast<uint64_t>(sprite) | static_cast<uint64_t>(level) << 32;
}

// Four bytes a pixel: 100 by 50 counts as 20000.
size_t bytesOf(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

// A picture drawn this much larger than it was made is made again.
constexpr float kRemakeAbove = 1.15f;
// ... with this much room, so an object that grows a little more keeps it.
constexpr float kRemakeRoom = 1.25f;
// Never made smaller than this share of the recipe: an object that grows in from nothing would
// otherwise be made again at every step.
constexpr float kSmallestScale = 0.25f;
// Derived looks hang from bases at most this deep.
constexpr int kMaxBaseDepth = 8;

}  // namespace

ArtCache::ArtCache(SDL_Renderer* renderer) : renderer_(renderer) {}

// The cache has to go before its renderer, because SDL frees a renderer's textures along with it.
ArtCache::~ArtCache() {
    worker_.reset();  // no picture arrives after this
    for (auto& [id, e] : entries_) release(e);
    for (auto& [key, t] : texts_)
        if (t.text.texture) SDL_DestroyTexture(t.text.texture);
}

FontLibrary& ArtCache::fonts() {
    if (!fonts_) fonts_ = std::make_unique<FontLibrary>();
    return *fonts_;
}

// Runs on the calling thread. The rasterizer is made at first use and kept, and it shares the
// cache's fonts.
ArtPicture ArtCache::makeNow(const ArtJob& job) {
    if (!rasterizer_) rasterizer_ = std::make_unique<ArtRasterizer>(&fonts());
    return makePicture(job, fonts(), [this](const ArtJob& j) { return rasterizer_->rasterize(j.recipe, j.width, j.height); });
}

void ArtCache::useWorker(ArtWorker::Maker maker) {
    worker_ = std::make_unique<ArtWorker>(std::move(maker));
}

// Takes the bytes off by the entry's stored size, so it must run before a new width and height are
// written. Only sprite textures are counted here, not texts.
void ArtCache::release(Entry& e) {
    if (!e.texture) return;
    SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
    stats_.bytes -= bytesOf(e.width, e.height);
    --stats_.held;
}

// Pairs the alpha format with the one without alpha in the target's channel order. It reaches only
// jobs made afterwards; textures already held keep their format.
void ArtCache::setTargetFormat(uint32_t format) {
    switch (format) {
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_XBGR8888:
            formats_ = {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_XBGR8888};
            break;
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_XRGB8888:
            formats_ = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_XRGB8888};
            break;
        default:
            formats_ = {};
    }
}

// Gives null for an empty image or when SDL cannot make the texture. SDL copies the pixels, so the
// picture may go afterwards.
SDL_Texture* ArtCache::texture(const ArtPicture& picture) {
    const Image& image = picture.image;
    if (image.empty()) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, picture.format, SDL_TEXTUREACCESS_STATIC, image.width(), image.height());
    if (!t) {
        log::error("art: cannot make a ", image.width(), "x", image.height(), " texture: ", SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, image.pixels().data(), image.width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// The version rises even when no texture came out, as for an empty image. A nonzero version means
// made, so such a text is not asked for again.
void ArtCache::uploadText(const ArtPicture& picture) {
    const auto start = Clock::now();
    TextEntry& e = texts_[picture.textKey];
    e.pending = false;
    if (e.text.texture) SDL_DestroyTexture(e.text.texture);
    e.text = {texture(picture),    picture.image.width(), picture.image.height(), picture.blockWidth,
              picture.blockHeight, picture.originX,       picture.originY,        ++uploads_};
    ++stats_.texts;
    stats_.seconds += picture.seconds + since(start);
}

void ArtCache::upload(const ArtPicture& picture) {
    if (picture.textKey != 0) {
        uploadText(picture);
        return;
    }
    const auto start = Clock::now();
    const Image& image = picture.image;
    Entry& e = entries_[levelKey(picture.sprite, picture.level)];
    // Cleared before the texture is tried, so after a failure the sprite can be asked for again.
    // An older texture then stays in use.
    e.pending = false;
    SDL_Texture* t = texture(picture);
    if (!t) return;
    release(e);
    e.texture = t;
    e.width = image.width();
    e.height = image.height();
    e.opaque = picture.opaque;
    e.version = ++uploads_;
    ++stats_.held;
    stats_.bytes += bytesOf(e.width, e.height);
    stats_.peakBytes = std::max(stats_.peakBytes, stats_.bytes);
    ++stats_.sprites;
    stats_.seconds += picture.seconds + since(start);
    // What was drawn with the sprite changes with any picture of it.
    if (picture.level > 0)
        if (auto full = entries_.find(picture.sprite); full != entries_.end()) full->second.version = ++uploads_;
}

// Gives the picture halved once per level, and nothing until the full one exists. A full 300 by
// 200 at level 2 gives 75 by 50; a side that would shift down to 0 becomes 1.
ArtCache::Found ArtCache::findReduced(const Assets& assets, SpriteId id, int level) {
    auto full = entries_.find(id.value);
    if (level <= 0 || full == entries_.end() || !full->second.texture) return {};
    const int fullWidth = full->second.width, fullHeight = full->second.height;
    const int w = std::max(1, fullWidth >> level), h = std::max(1, fullHeight >> level);
    Entry& e = entries_[levelKey(id.value, level)];
    e.scene = scene_;
    // The size test catches a full picture remade larger since: the old reduced one no longer fits
    // and is made again.
    if (e.texture && e.width == w && e.height == h) return {e.texture, e.opaque};
    if (e.pending) return {};
    ArtJob job{id.value, fullWidth, fullHeight, level, recipeOf(assets, id), formats_};
    if (!worker_) {
        upload(makeNow(job));
        return {e.texture, e.opaque};
    }
    e.pending = true;
    worker_->submit(std::move(job), true);
    return {};
}

// Makes the sprite at its recipe's full size before returning, whatever size it is drawn at. A
// failed try leaves no texture, so the next call tries again.
SDL_Texture* ArtCache::make(const Assets& assets, SpriteId id) {
    if (!assets.valid(id)) return nullptr;
    if (auto it = entries_.find(id.value); it != entries_.end() && it->second.texture) return it->second.texture;
    const SpriteDesc& d = assets.sprite(id);
    upload(makeNow({id.value, std::max(1, d.width), std::max(1, d.height), 0, recipeOf(assets, id), formats_}));
    return entries_[id.value].texture;
}

// The key stands for the text and its look, the place for the spot where it is shown. When a
// counter goes from 41 to 42, the place goes on showing 41 until 42 is ready.
const ArtCache::Text& ArtCache::findText(const TextRequest& request, uint64_t key, uint64_t place) {
    auto [it, added] = texts_.try_emplace(key);
    TextEntry& e = it->second;
    e.lastUsed = frame_;
    if (e.text.version != 0) {
        shownAt_[place] = key;
        return e.text;
    }
    auto job = [&] {
        ArtJob j;
        j.textKey = key;
        j.text = request;
        j.formats = formats_;
        return j;
    };
    if (!worker_) {
        uploadText(makeNow(job()));
        shownAt_[place] = key;
        return e.text;
    }
    if (!e.pending) {
        e.pending = true;
        worker_->submit(job(), true);
    }
    if (auto shown = shownAt_.find(place); shown != shownAt_.end())
        if (auto last = texts_.find(shown->second); last != texts_.end() && last->second.text.texture) {
            last->second.lastUsed = frame_;
            standIn_ = true;
            return last->second.text;
        }
    missing_ = true;
    return e.text;
}

// Picks the same text as findText but changes nothing: no job is submitted and no use is recorded,
// so peeking alone does not keep a text alive.
const ArtCache::Text* ArtCache::peekText(uint64_t key, uint64_t place) const {
    if (auto it = texts_.find(key); it != texts_.end() && it->second.text.version != 0) return &it->second.text;
    if (auto shown = shownAt_.find(place); shown != shownAt_.end())
        if (auto last = texts_.find(shown->second); last != texts_.end() && last->second.text.texture)
            return &last->second.text;
    return nullptr;
}

bool ArtCache::textMade(uint64_t key) const {
    auto it = texts_.find(key);
    return it != texts_.end() && it->second.text.version != 0;
}

void ArtCache::evictTexts() {
    // Texts not drawn for two seconds of frames go, so counters that change every frame never pile up.
    for (auto it = texts_.begin(); it != texts_.end();) {
        TextEntry& e = it->second;
        // The check comes round every 60 frames, so an unused text goes 121 to 180 frames after
        // its last use. A pending one stays, since its picture is still to come.
        if (!e.pending && frame_ - e.lastUsed > 120) {
            if (e.text.texture) SDL_DestroyTexture(e.text.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    // A place whose text has gone has nothing left to stand in.
    std::erase_if(shownAt_, [&](const auto& s) { return !texts_.count(s.second); });
}

Vec2 ArtCache::size(SpriteId id) const {
    auto it = entries_.find(id.value);
    if (it == entries_.end() || !it->second.texture) return {};
    return {static_cast<float>(it->second.width), static_cast<float>(it->second.height)};
}

bool ArtCache::opaque(SpriteId id) const {
    auto it = entries_.find(id.value);
    return it != entries_.end() && it->second.texture && it->second.opaque;
}

uint64_t ArtCache::version(SpriteId id) const {
    auto it = entries_.find(id.value);
    return it == entries_.end() ? 0 : it->second.version;
}

// Keeps the proportions: a 2000 by 1000 recipe on a 1000 by 800 screen is scaled by 0.5 to 1000 by
// 500. Before the first frame the screen size is unknown and the recipe's own size is used.
Vec2 ArtCache::aheadSize(const SpriteDesc& desc) const {
    // Nothing is drawn larger than the screen it is drawn on, so no more is made ahead.
    float k = 1;
    if (screenWidth_ > 0 && screenHeight_ > 0)
        k = std::min({1.0f, static_cast<float>(screenWidth_) / std::max(1, desc.width),
                      static_cast<float>(screenHeight_) / std::max(1, desc.height)});
    return {desc.width * k, desc.height * k};
}

// Needs a worker and a valid id. The size is held between one pixel and the recipe's own, and the
// added 0.01 keeps a computed 99.995 from dropping to 99.
void ArtCache::ask(const Assets& assets, SpriteId id, Entry& e, Vec2 size, bool urgent) {
    const SpriteDesc& d = assets.sprite(id);
    // Whole pixels as the renderer takes them (it drops the fraction), so the picture is copied, not resampled.
    const int w = std::clamp(static_cast<int>(std::floor(size.x + 0.01f)), 1, std::max(1, d.width));
    const int h = std::clamp(static_cast<int>(std::floor(size.y + 0.01f)), 1, std::max(1, d.height));
    e.pending = true;
    worker_->submit({id.value, w, h, 0, recipeOf(assets, id), formats_}, urgent);
}

ArtCache::Found ArtCache::find(const Assets& assets, SpriteId id, Vec2 drawn) {
    if (!assets.valid(id)) return {};
    if (!worker_) {
        SDL_Texture* t = make(assets, id);
        Entry& e = entries_[id.value];
        e.scene = scene_;
        return {t, e.opaque};
    }
    Entry& e = entries_[id.value];
    e.scene = scene_;
    const SpriteDesc& d = assets.sprite(id);
    // The scale the frame draws it at, by its larger side; the recipe's own at most.
    const float drawnScale = std::max(drawn.x / std::max(1, d.width), drawn.y / std::max(1, d.height));
    if (e.texture) {
        // A picture 100 wide is made again from about 116. The old one is still returned until the
        // larger arrives, so nothing blinks.
        const bool grown = drawn.x >= e.width * kRemakeAbove + 1 || drawn.y >= e.height * kRemakeAbove + 1;
        if (grown && !e.pending && (e.width < d.width || e.height < d.height)) {
            // A 400 wide recipe drawn at 120 has scale 0.3; with the room added it becomes 0.375,
            // a picture 150 wide.
            const float k = std::min(1.0f, drawnScale * kRemakeRoom);
            ask(assets, id, e, {d.width * k, d.height * k}, true);
        }
        return {e.texture, e.opaque};
    }
    if (e.pending) {
        // The job may have been submitted ahead of need as not urgent, and now a frame wants it.
        worker_->hurry(id.value);
    } else if (drawnScale > 0) {
        const float k = std::clamp(drawnScale, kSmallestScale, 1.0f);
        ask(assets, id, e, {d.width * k, d.height * k}, true);
    } else {
        // The drawn size says nothing here, so the size for making ahead is used.
        ask(assets, id, e, aheadSize(d), true);
    }
    // Until it comes, an animation frame is drawn as the picture it is derived from.
    SpriteId base = d.base;
    // The nearest base that has a texture wins. The depth limit also ends the walk if bases ever
    // form a loop.
    for (int depth = 0; depth < kMaxBaseDepth && assets.valid(base); ++depth, base = assets.sprite(base).base) {
        auto it = entries_.find(base.value);
        if (it != entries_.end() && it->second.texture) {
            standIn_ = true;
            return {it->second.texture, it->second.opaque};
        }
    }
    missing_ = true;
    return {};
}

// Works only without a worker. Once the budget is spent the loop goes on counting, so the result
// is the number of sprites still to make.
size_t ArtCache::prepareAll(const Assets& assets, double budgetSeconds) {
    if (worker_) return 0;
    const auto start = Clock::now();
    size_t waiting = 0;
    for (uint32_t v = 1; v <= assets.spriteCount(); ++v) {
        if (auto it = entries_.find(v); it != entries_.end() && it->second.texture) continue;
        if (since(start) >= budgetSeconds) {
            ++waiting;
            continue;
        }
        make(assets, SpriteId{v});
    }
    return waiting;
}

// The result counts requests left in the queue, not jobs the worker still has.
size_t ArtCache::prepare(const Assets& assets, SpritePrefetch& requests, double budgetSeconds) {
    const auto start = Clock::now();
    while (!requests.empty()) {
        const SpriteId id = requests.front();
        requests.pop();
        if (!assets.valid(id)) continue;
        Entry& e = entries_[id.value];
        // Asked for the scene that comes next: it will belong to that one.
        e.askedIn = visit_;
        // Submitting costs little, so the budget is not looked at here and the whole queue is
        // handed over.
        if (worker_) {
            if (!e.texture && !e.pending)
                ask(assets, id, e, requests.expectedSize(id).value_or(aheadSize(assets.sprite(id))), false);
            continue;
        }
        make(assets, id);  // one already made costs a lookup
        // Checked after the work, so even a zero budget makes one picture and repeated calls get
        // through the queue.
        if (since(start) >= budgetSeconds) break;
    }
    return requests.waiting();
}

// Uploads at least one waiting picture per call, however small the budget. The rest stay in
// finished_ in their order for the next call.
void ArtCache::collect(double budgetSeconds) {
    if (!worker_) return;
    for (ArtPicture& p : worker_->takeFinished()) finished_.push_back(std::move(p));
    const auto start = Clock::now();
    size_t done = 0;
    while (done < finished_.size()) {
        upload(finished_[done++]);
        if (since(start) >= budgetSeconds) break;
    }
    finished_.erase(finished_.begin(), finished_.begin() + static_cast<long>(done));
}

// Blocks until the worker has drained, then uploads everything in one go; the huge budget switches
// the time limit off.
void ArtCache::finish() {
    if (!worker_) return;
    worker_->drain();
    for (ArtPicture& p : worker_->takeFinished(true)) finished_.push_back(std::move(p));
    collect(1e9);
}

void ArtCache::beginFrame(int screenWidth, int screenHeight) {
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    // Both flags gather over the frame's lookups and are read in endFrame, which counts the frame
    // once however many pictures were lacking.
    missing_ = standIn_ = false;
    if (++frame_ % 60 == 0) evictTexts();
}

void ArtCache::endFrame() {
    if (missing_ || standIn_) ++stats_.framesMissingArt;
}

void ArtCache::beginScene(uint64_t visit, uint64_t scene) {
    // Repeating the current visit changes nothing. Showing the same scene again under a new visit
    // number does count as a change.
    if (visit == visit_) return;
    const bool next = visit == visit_ + 1;
    visit_ = visit;
    previousScene_ = scene_;
    scene_ = scene;
    // The scene just left may well be shown again; art of any other goes.
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        // A sprite prefetched during visit 4 joins the scene of visit 5. Until it is handed over,
        // its mark protects it from the test below.
        if (e.askedIn != 0 && next && e.askedIn + 1 == visit_) {
            e.scene = scene_;
            e.askedIn = 0;
        }
        // A pending entry is kept whatever its scene, because the worker will still deliver a
        // picture for it.
        if (!e.pending && e.askedIn == 0 && e.scene != scene_ && e.scene != previousScene_) {
            if (e.texture) ++stats_.freed;
            release(e);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace velmor
