/*
 * Draws a render list through an SDL renderer with as little work as it can: triangles sharing
 * texture, blend and clip gather in one batch, many upright quads become copies or fills, and what
 * holds still is kept in pictures. draw() turns each command into an item with a hash and the
 * pixels it covers, gets a plan from plan_, brings the layer and run textures up to date, then
 * draws the remaining commands. Batch, clip and render target are shared state: queued triangles
 * must be flushed before anything draws directly or switches target, and clipSet_ is dropped after
 * a switch.
 */
#include "backend/sdl/painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backend/sdl/cleared_target.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/rich_text.h"

namespace velmor {

namespace {

// Out-of-range values are held to 0..1 and the half rounds to nearest: 0.5 gives 127.5 + 0.5 =
// 128.
Uint8 channel(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
}

// Presence is compared first, so both clips are known to be set by the time they are dereferenced.
bool sameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// A command's identity from frame to frame: its plain values mixed a word at a time.
struct Hasher {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void word(uint64_t w) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    }
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (; n >= 8; n -= 8, b += 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            word(w);
        }
        // Fewer than eight bytes remain here, perhaps none, and the tail word is mixed in either
        // way. Eleven bytes make one full word and a tail of three, with the 3 placed in the top
        // byte.
        uint64_t last = 0;
        std::memcpy(&last, b, n);
        word(last ^ (static_cast<uint64_t>(n) << 56));  // the length tells "a" from "a\0"
    }
    // Hashes the raw bytes of the object, so it suits types without padding. 0.0 and -0.0 compare
    // equal but hash differently.
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    void text(const std::string& s) {
        value(s.size());
        bytes(s.data(), s.size());
    }
};

// Where a command draws, whatever it draws there.
uint64_t placeHash(const DrawCommand& c) {
    Hasher h;
    h.value(c.kind);
    h.value(c.source);
    h.value(c.clip.has_value());
    if (c.clip) h.value(*c.clip);
    h.value(c.vertices.size());
    // Positions only: colour, texture and wording are left out, so a label whose words or colour
    // change in the same box keeps its place hash. drawText() and planItems() both hand this value
    // to art_ beside the key of the exact text.
    for (const RenderVertex& v : c.vertices) h.value(v.position);
    if (c.kind == DrawKind::Text) {
        h.value(c.box);
        h.value(c.rotation);
    }
    return h.h;
}

// Covers what the command looks like as well as where it stands. The caller passes the version of
// the texture or text picture, so a command whose own values are unchanged still gets a new hash
// when its picture is replaced. drawShapePicture() uses the same hash to look pictures up.
uint64_t commandHash(const DrawCommand& c, uint64_t textureVersion) {
    Hasher h;
    h.value(c.kind);
    h.value(c.source);
    h.value(c.clip.has_value());
    if (c.clip) h.value(*c.clip);
    h.value(c.color);
    h.value(c.texture.value);
    h.value(textureVersion);
    h.value(c.blend);
    h.value(c.vertices.size());
    // Eight floats with no padding between them: a field of another size would stop the build here
    // instead of letting stray bytes into the hash.
    static_assert(sizeof(RenderVertex) == 8 * sizeof(float), "vertices are hashed as their bytes");
    if (!c.vertices.empty()) h.bytes(c.vertices.data(), c.vertices.size() * sizeof(RenderVertex));
    h.value(c.indices.size());
    if (!c.indices.empty()) h.bytes(c.indices.data(), c.indices.size() * sizeof(int));
    if (c.kind == DrawKind::Text) {
        h.text(c.text);
        h.value(c.box);
        h.value(c.anchor);
        h.value(c.alignment);
        h.value(c.size);
        h.value(c.sizeUnit);
        h.value(c.bold);
        h.value(c.outline);
        h.value(c.wrap);
        h.value(c.rotation);
    }
    return h.h;
}

// Pixels a rectangle may touch, a pixel wider each way for filtering, within the clip and the screen.
CellRect touched(float x0, float y0, float x1, float y1, const std::optional<Rect>& clip, int w, int h) {
    if (clip) {
        x0 = std::max(x0, clip->x), y0 = std::max(y0, clip->y);
        x1 = std::min(x1, clip->x + clip->width), y1 = std::min(y1, clip->y + clip->height);
    }
    // Ends are exclusive. A span from 10.3 to 20.6 becomes 9 to 22, that is floor 10 less one and
    // ceiling 21 plus one. The clip is applied before this widening, so the result can reach a
    // pixel past the clip.
    CellRect r{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
               static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
    r.x0 = std::max(r.x0, 0), r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, w), r.y1 = std::min(r.y1, h);
    if (r.x1 <= r.x0 || r.y1 <= r.y0) r = {};
    return r;
}

// The pixels an upright copy or fill covers, as the renderer counts them, within the clip.
CellRect covered(int x0, int y0, int x1, int y1, const std::optional<Rect>& clip, int w, int h) {
    // The clip is rounded outwards just as setClip() rounds it, so the pixels counted here agree
    // with those the renderer lets through.
    if (clip) {
        x0 = std::max(x0, static_cast<int>(std::floor(clip->x)));
        y0 = std::max(y0, static_cast<int>(std::floor(clip->y)));
        x1 = std::min(x1, static_cast<int>(std::ceil(clip->x + clip->width)));
        y1 = std::min(y1, static_cast<int>(std::ceil(clip->y + clip->height)));
    }
    CellRect r{std::max(x0, 0), std::max(y0, 0), std::min(x1, w), std::min(y1, h)};
    if (r.x1 <= r.x0 || r.y1 <= r.y0) r = {};
    return r;
}

// An upright quad of one colour (textured with upright texture coordinates when asked): where it stands.
std::optional<Rect> uprightQuad(const DrawCommand& c, bool textured) {
    // The corners must run round the rectangle: 0 and 1 share one horizontal edge, 2 and 3 the
    // other, 0 and 3 share a side, and so do 1 and 2. Mirrored quads pass too, and the result is
    // put in order with min and max; blitQuad() works out the flip from the vertices itself.
    if (c.vertices.size() != 4 || c.indices.size() != 6) return std::nullopt;
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (!std::equal(c.indices.begin(), c.indices.end(), kQuad)) return std::nullopt;
    const RenderVertex* v = c.vertices.data();
    if (v[0].position.y != v[1].position.y || v[2].position.y != v[3].position.y ||
        v[0].position.x != v[3].position.x || v[1].position.x != v[2].position.x)
        return std::nullopt;
    if (textured &&
        (v[0].uv.y != v[1].uv.y || v[0].uv.x != v[3].uv.x || v[1].uv.x != v[2].uv.x || v[2].uv.y != v[3].uv.y))
        return std::nullopt;
    // A copy or a fill takes a single colour, so a gradient has to go out as triangles.
    for (int i = 1; i < 4; ++i)
        if (!(v[i].color == v[0].color)) return std::nullopt;
    const float x0 = std::min(v[0].position.x, v[1].position.x), x1 = std::max(v[0].position.x, v[1].position.x);
    const float y0 = std::min(v[0].position.y, v[3].position.y), y1 = std::max(v[0].position.y, v[3].position.y);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// A copy to a rectangle in fractional pixels starts and spans whole pixels, the fractions dropped.
int copyStart(float v) {
    // 3.7 starts at pixel 3 and -0.5 at pixel -1. The cast alone would round a negative value
    // towards zero and start it at 0.
    return v >= 0 ? static_cast<int>(v) : static_cast<int>(std::floor(v));
}

// A fill covers the pixels whose centres lie inside.
int fillEdge(float v) {
    // A span from 10.5 to 12.5 gives edges 10 and 12, so pixels 10 and 11 are filled. A centre
    // exactly on the left edge counts and one on the right edge does not, so fills that abut
    // neither overlap nor leave a gap.
    return static_cast<int>(std::ceil(v - 0.5f));
}

// This is twice the area, and the absolute value makes the winding irrelevant. drawMesh() mostly
// uses the ratio of two such values, where the factor cancels; its test for pixels >= 1 means half
// a pixel of real area.
float triangleArea(Vec2 p, Vec2 q, Vec2 r) {
    return std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));
}

Vec2 fullSize(const Assets& assets, SpriteId id) {
    if (!assets.valid(id)) return {};
    const SpriteDesc& d = assets.sprite(id);
    return {static_cast<float>(d.width), static_cast<float>(d.height)};
}

// The pixels a copy of `dst` turned about `pivot` may touch.
CellRect turnedBounds(const SDL_FRect& dst, Vec2 pivot, float degrees, const std::optional<Rect>& clip, int w, int h) {
    // Turns the four corners about the pivot and takes the box round them. With y pointing down, a
    // positive angle turns clockwise, as SDL's rotated copy does: at 90 degrees a corner 10 to the
    // right of the pivot lands 10 below it.
    const float a = degrees / 180 * 3.14159265f, cs = std::cos(a), sn = std::sin(a);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec2 p : {Vec2{dst.x, dst.y}, Vec2{dst.x + dst.w, dst.y}, Vec2{dst.x, dst.y + dst.h},
                         Vec2{dst.x + dst.w, dst.y + dst.h}}) {
        const float dx = p.x - pivot.x, dy = p.y - pivot.y;
        const float x = pivot.x + cs * dx - sn * dy, y = pivot.y + sn * dx + cs * dy;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    return touched(x0, y0, x1, y1, clip, w, h);
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, Uint32 targetFormat)
    : renderer_(renderer),
      art_(renderer),
      targetFormat_(targetFormat),
      shapes_(renderer, targetFormat),
      clearTiles_(renderer) {
    art_.setTargetFormat(targetFormat);
}

// Both textures belong to the renderer, so the renderer has to be alive still when the painter is
// destroyed.
Painter::~Painter() {
    if (layer_) SDL_DestroyTexture(layer_);
    if (run_) SDL_DestroyTexture(run_);
}

size_t Painter::prepare(const Assets& assets, double budgetSeconds) {
    return art_.prepareAll(assets, budgetSeconds);
}

size_t Painter::prepare(const Assets& assets, SpritePrefetch& requests, double budgetSeconds) {
    return art_.prepare(assets, requests, budgetSeconds);
}

void Painter::setLayerCaching(bool on) {
    layerCaching_ = on;
    // Whichever way the switch goes, the plan and the shape pictures start afresh, so nothing
    // remembered from before it is matched against the next frame. The layer and run textures
    // themselves stay allocated.
    plan_.forget();
    shapes_.clear();
}

// Narrows the wanted clip by outerClip_, then calls SDL only when the result differs from the last
// one set. That shortcut holds while clipSet_ is true, so code that changes the render target, or
// calls something that might, sets clipSet_ to false to force the next call through.
void Painter::setClip(const std::optional<Rect>& wanted) {
    // Drawing part of the layer again clips everything to that part too.
    std::optional<Rect> clip = wanted;
    if (outerClip_) {
        if (!clip) {
            clip = outerClip_;
        } else {
            const float x0 = std::max(clip->x, outerClip_->x), y0 = std::max(clip->y, outerClip_->y);
            const float x1 = std::min(clip->x + clip->width, outerClip_->x + outerClip_->width);
            const float y1 = std::min(clip->y + clip->height, outerClip_->y + outerClip_->height);
            clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
    }
    if (clipSet_ && sameClip(clip, currentClip_)) return;
    clipSet_ = true;
    currentClip_ = clip;
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Rounded outwards, so partly covered pixels stay visible: 10.2 to 19.5 becomes 10 to 20.
    int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
    int x1 = static_cast<int>(std::ceil(clip->x + clip->width)),
        y1 = static_cast<int>(std::ceil(clip->y + clip->height));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    // An empty clip rect means "no clip" to SDL; a one-pixel rect far outside hides everything instead.
    if (r.w == 0 || r.h == 0) r = {-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer_, &r);
}

// Sends the queued triangles to whatever target is current now, under the clip they were queued
// with. Draw order depends on this call: a copy, fill or clear made while triangles wait would end
// up beneath them instead of above. The batch's texture, blend and clip are kept, so later
// triangles of the same kind can go on without a new setup.
void Painter::flushBatch() {
    if (batchIndices_.empty()) return;
    setClip(batchClip_);
    // Opaque colours on an opaque texture (or none) look the same unblended, for much less work.
    bool solid = batchBlend_ == BlendMode::Alpha && batchOpaque_ && (!batchTexture_ || batchTextureOpaque_);
    SDL_BlendMode mode = batchBlend_ == BlendMode::Add ? SDL_BLENDMODE_ADD
                         : solid                       ? SDL_BLENDMODE_NONE
                                                       : SDL_BLENDMODE_BLEND;
    if (batchTexture_)
        SDL_SetTextureBlendMode(batchTexture_, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, batchTexture_, batchVertices_.data(), static_cast<int>(batchVertices_.size()),
                       batchIndices_.data(), static_cast<int>(batchIndices_.size()));
    batchVertices_.clear();
    batchIndices_.clear();
    // Back to true because each queued vertex can only turn it false.
    batchOpaque_ = true;
}

bool Painter::wholeInside(int x, int y, int w, int h, const std::optional<Rect>& clip) const {
    // The viewport gives the size of the current target, so the test holds for the layer texture
    // as well as the screen. Touching an edge exactly still counts as inside.
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    int left = 0, top = 0, right = viewport.w, bottom = viewport.h;
    if (clip) {
        left = std::max(left, static_cast<int>(std::floor(clip->x)));
        top = std::max(top, static_cast<int>(std::floor(clip->y)));
        right = std::min(right, static_cast<int>(std::ceil(clip->x + clip->width)));
        bottom = std::min(bottom, static_cast<int>(std::ceil(clip->y + clip->height)));
    }
    return x >= left && y >= top && x + w <= right && y + h <= bottom;
}

// True means the command is dealt with, even if nothing had to be drawn; false sends the caller on
// to triangles. Each check that answers false stands before flushBatch(), so a refused quad can
// still join the waiting batch.
bool Painter::blitQuad(const DrawCommand& c, SDL_Texture* tex, bool opaque) {
    // One textured, upright, evenly coloured quad: the renderer's copy is far cheaper than triangles.
    if (!tex || !uprightQuad(c, true)) return false;
    const RenderVertex* v = c.vertices.data();
    float x0 = v[0].position.x, x1 = v[1].position.x, y0 = v[0].position.y, y1 = v[3].position.y;
    float u0 = v[0].uv.x, u1 = v[1].uv.x, t0 = v[0].uv.y, t1 = v[3].uv.y;
    int flip = SDL_FLIP_NONE;
    // Mirrored positions or texture coordinates both come out as a flip of the copy.
    if ((x1 < x0) != (u1 < u0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((y1 < y0) != (t1 < t0)) flip |= SDL_FLIP_VERTICAL;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    float su0 = std::min(u0, u1), su1 = std::max(u0, u1), st0 = std::min(t0, t1), st1 = std::max(t0, t1);
    // A source rectangle cannot repeat or extend a texture past its edge, so coordinates outside
    // 0..1 are left to the triangles.
    if (su0 < 0 || su1 > 1 || st0 < 0 || st1 > 1) return false;
    // Texture coordinates become whole texels: 0.25 to 0.75 across a 64-texel texture gives x 16
    // and width 32.
    SDL_Rect src{static_cast<int>(std::lround(su0 * tw)), static_cast<int>(std::lround(st0 * th)),
                 static_cast<int>(std::lround((su1 - su0) * tw)), static_cast<int>(std::lround((st1 - st0) * th))};
    // Less than half a texel wide or high rounds to nothing, and there is nothing to copy.
    if (src.w <= 0 || src.h <= 0) return true;
    SDL_FRect dst{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    flushBatch();
    const Color& k = v[0].color;
    // Blending an opaque picture changes nothing but costs most of a software frame.
    bool solid = c.blend == BlendMode::Alpha && k.a >= 1 && opaque;
    // A large picture blended skips its clear tiles at its own size on whole pixels. One that keeps
    // still, drawn at another size with linear filtering (which the renderer does by scaling it
    // unblended, then blending that), is copied from a picture of it scaled once, and skips the
    // clear tiles of that. Either way the pixels are the same.
    const ClearTiles::Map* tiles = nullptr;
    SDL_Texture* from = tex;
    SDL_FRect at = dst;
    // Positions at or above zero only, because the casts below drop the fraction, which matches
    // rounding down just for those. A version of 0 also leaves the plain copy in place.
    if (layerCaching_ && shapes_.usable() && c.blend == BlendMode::Alpha && !solid && flip == SDL_FLIP_NONE &&
        dst.x >= 0 && dst.y >= 0)
        if (const uint64_t version = art_.version(c.texture)) {
            const int pw = static_cast<int>(dst.w), ph = static_cast<int>(dst.h);
            // Tiles match pixels one to one only if the whole texture is drawn at its own size on
            // whole pixels, hence the exact comparisons.
            if (src.x == 0 && src.y == 0 && src.w == tw && src.h == th && tw * th >= ClearTiles::kSmallest &&
                dst.w == static_cast<float>(tw) && dst.h == static_cast<float>(th) && dst.x == std::floor(dst.x) &&
                dst.y == std::floor(dst.y)) {
                tiles = clearTiles_.find(tex, version);
                // The lookup may leave a different target or clip behind it, so the remembered
                // clip is not relied on; setClip() below runs after the lookups for that reason.
                clipSet_ = false;
            } else if (drawingStill_ && pw * ph >= ClearTiles::kSmallestScaled && k.r >= 1 && k.g >= 1 && k.b >= 1 &&
                       wholeInside(static_cast<int>(dst.x), static_cast<int>(dst.y), pw, ph, c.clip)) {
                SDL_ScaleMode mode = SDL_ScaleModeNearest;
                SDL_GetTextureScaleMode(tex, &mode);
                if (mode == SDL_ScaleModeLinear) {
                    tiles = clearTiles_.findScaled(tex, version, src, pw, ph);
                    clipSet_ = false;
                    if (tiles) {
                        // From here on the scaled picture stands in for the texture: source, place
                        // and size all become those of the whole picture, so the copy below works
                        // the same for both.
                        from = tiles->picture;
                        at = {static_cast<float>(static_cast<int>(dst.x)), static_cast<float>(static_cast<int>(dst.y)),
                              static_cast<float>(pw), static_cast<float>(ph)};
                        src = {0, 0, pw, ph};
                        tw = pw, th = ph;
                    }
                }
            }
        }
    setClip(c.clip);
    SDL_SetTextureColorMod(from, channel(k.r), channel(k.g), channel(k.b));
    SDL_SetTextureAlphaMod(from, channel(k.a));
    SDL_SetTextureBlendMode(from, c.blend == BlendMode::Add ? SDL_BLENDMODE_ADD
                                  : solid                   ? SDL_BLENDMODE_NONE
                                                            : SDL_BLENDMODE_BLEND);
    if (tiles && tiles->anyClear)
        copyTiles(renderer_, from, *tiles, {src.x, src.y}, {at.x, at.y}, tw, th, true);
    else
        SDL_RenderCopyExF(renderer_, from, &src, &at, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    // The scaled picture is used only when red, green and blue are all at least 1, so its colour
    // modulation is already full and just the alpha has to go back.
    if (from != tex) {
        SDL_SetTextureAlphaMod(from, 255);
        return true;
    }
    // The texture is shared with other commands, so its modulation is put back to neutral.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

// Tries the cheapest way first: a mesh goes to drawMesh(), a textured upright quad to a copy, an
// untextured one to a fill, and the rest joins the batch. A command whose texture is not there yet
// draws nothing this frame.
void Painter::drawTriangles(const DrawCommand& c, const Assets& assets) {
    if (c.indices.empty()) return;
    ArtCache::Found art;
    const bool mesh = c.source == DrawSource::Mesh;
    if (c.texture) {
        // A mesh's texture is made whole; where it is drawn small it samples smaller pictures made from that.
        art = art_.find(assets, c.texture, mesh ? fullSize(assets, c.texture) : textureSizeOnScreen(c));
        if (!art.texture) return;  // its picture is on its way
    }
    SDL_Texture* tex = art.texture;
    if (mesh) {
        drawMesh(c, assets, tex, art.opaque);
        return;
    }
    if (blitQuad(c, tex, art.opaque)) return;
    if (!tex && fillQuad(c)) return;
    // One SDL call takes one texture, blend mode and clip, so a change in any of them closes the
    // batch before the new values are stored.
    if (tex != batchTexture_ || c.blend != batchBlend_ || !sameClip(c.clip, batchClip_)) {
        flushBatch();
        batchTexture_ = tex;
        batchTextureOpaque_ = art.opaque;
        batchBlend_ = c.blend;
        batchClip_ = c.clip;
    }
    auto vertex = [](const RenderVertex& v) {
        return SDL_Vertex{{v.position.x, v.position.y},
                          {channel(v.color.r), channel(v.color.g), channel(v.color.b), channel(v.color.a)},
                          {v.uv.x, v.uv.y}};
    };
    // Has to follow the possible flush above, which sets the flag back to true. One translucent
    // vertex makes the whole batch blend.
    for (const RenderVertex& v : c.vertices) batchOpaque_ = batchOpaque_ && v.color.a >= 1;
    int base = static_cast<int>(batchVertices_.size());
    for (const RenderVertex& v : c.vertices) batchVertices_.push_back(vertex(v));
    // Indices are shifted to where this command's vertices start: after a first quad's four
    // vertices, 0 1 2 0 2 3 becomes 4 5 6 4 6 7.
    for (int i : c.indices)
        if (i >= 0 && i < static_cast<int>(c.vertices.size())) batchIndices_.push_back(base + i);
}

bool Painter::fillQuad(const DrawCommand& c) {
    // An upright, evenly coloured rectangle (panel backings, dimmed screens): the renderer's
    // rectangle fill, not two triangles over the whole box.
    const std::optional<Rect> q = uprightQuad(c, false);
    if (!q) return false;
    const RenderVertex* v = c.vertices.data();
    // The pixels whose centres lie inside, as the triangles would cover.
    const int ix0 = fillEdge(q->x), ix1 = fillEdge(q->x + q->width);
    const int iy0 = fillEdge(q->y), iy1 = fillEdge(q->y + q->height);
    // A sliver that holds no pixel centre is finished without drawing: 10.6 to 11.4 gives edges 11
    // and 11.
    if (ix1 <= ix0 || iy1 <= iy0) return true;
    flushBatch();
    setClip(c.clip);
    const Color& k = v[0].color;
    SDL_SetRenderDrawBlendMode(renderer_, c.blend == BlendMode::Add ? SDL_BLENDMODE_ADD
                                          : k.a >= 1                ? SDL_BLENDMODE_NONE
                                                                    : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, channel(k.r), channel(k.g), channel(k.b), channel(k.a));
    const SDL_Rect r{ix0, iy0, ix1 - ix0, iy1 - iy0};
    SDL_RenderFillRect(renderer_, &r);
    return true;
}

// A mesh goes out triangle by triangle, each with corners of its own: SDL's
// software renderer draws two triangles that make a rectangle, given with
// shared corners, as a filled rectangle whose rounded-down edges leave a
// crack beside the next quad of a mesh (the strips of a card's face).
void Painter::drawMesh(const DrawCommand& c, const Assets& assets, SDL_Texture* tex, bool opaque) {
    int tw = 0, th = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const int n = static_cast<int>(c.vertices.size());
    // Kept from one triangle to the next: one too small to measure takes the level of the triangle
    // before it, which also avoids breaking the batch for it.
    int level = 0;
    for (size_t t = 0; t + 2 < c.indices.size(); t += 3) {
        const int a = c.indices[t], b = c.indices[t + 1], d = c.indices[t + 2];
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
        const RenderVertex* v[3] = {&c.vertices[a], &c.vertices[b], &c.vertices[d]};
        SDL_Texture* use = tex;
        bool useOpaque = opaque;
        if (tex) {
            // How many texels a pixel covers: a mesh draws one texture at many sizes
            // (a card's paper, pips and labels), so each triangle takes the picture that fits.
            const float pixels = triangleArea(v[0]->position, v[1]->position, v[2]->position);
            if (pixels >= 1) {
                const float texels = triangleArea(v[0]->uv, v[1]->uv, v[2]->uv) * static_cast<float>(tw) * th;
                // Each level halves both sides, so it quarters the texels, and the level is half
                // the base-two logarithm of the ratio. At 16 texels to a pixel, log2 is 4 and the
                // level is 2; below a ratio of 4 the full picture is used.
                level = texels >= 4 * pixels ? static_cast<int>(std::floor(0.5f * std::log2(texels / pixels))) : 0;
            }
            // The deepest level that leaves the shorter side at least 4 texels, and 6 at most. A
            // side of 64 allows level 4, since 64 >> 4 is 4 and 64 >> 5 is only 2.
            int most = 0;
            while (most < 6 && std::min(tw, th) >> (most + 1) >= 4) ++most;
            level = std::clamp(level, 0, most);
            // If no smaller picture is to be had, the full one set above stays in use.
            if (level > 0)
                if (const ArtCache::Found smaller = art_.findReduced(assets, c.texture, level); smaller.texture) {
                    use = smaller.texture;
                    useOpaque = smaller.opaque;
                }
        }
        if (use != batchTexture_ || c.blend != batchBlend_ || !sameClip(c.clip, batchClip_)) {
            flushBatch();
            batchTexture_ = use;
            batchTextureOpaque_ = useOpaque;
            batchBlend_ = c.blend;
            batchClip_ = c.clip;
        }
        const int base = static_cast<int>(batchVertices_.size());
        for (const RenderVertex* p : v) {
            batchOpaque_ = batchOpaque_ && p->color.a >= 1;
            batchVertices_.push_back(
                {{p->position.x, p->position.y},
                 {channel(p->color.r), channel(p->color.g), channel(p->color.b), channel(p->color.a)},
                 {p->uv.x, p->uv.y}});
        }
        // No corner is shared between triangles, so the three indices simply follow the vertices
        // just added.
        for (int i = 0; i < 3; ++i) batchIndices_.push_back(base + i);
    }
}

// Places the text block in its box by the anchor and returns where the whole picture goes, or
// nothing while there is no texture. planItems() and drawText() both use it, so the pixels planned
// for are the pixels drawn.
std::optional<SDL_FRect> Painter::textPlace(const DrawCommand& c, const ArtCache::Text& t) const {
    if (!t.texture) return std::nullopt;
    float x = c.box.x, y = c.box.y;
    switch (c.anchor) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            x += (c.box.width - t.blockWidth) / 2;
            break;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            x += c.box.width - t.blockWidth;
            break;
        default:
            break;
    }
    switch (c.anchor) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            y += (c.box.height - t.blockHeight) / 2;
            break;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            y += c.box.height - t.blockHeight;
            break;
        default:
            break;
    }
    // The block's corner is rounded before the picture's origin is taken off, which keeps glyphs
    // on whole pixels. A block 51 wide centred in a box at 100, width 200, starts at 174.5 and is
    // moved to 175.
    return SDL_FRect{std::round(x) - t.originX, std::round(y) - t.originY, static_cast<float>(t.width),
                     static_cast<float>(t.height)};
}

// Draws straight to the renderer, so the batch must be empty by now; drawCommand() flushes it
// before calling.
void Painter::drawText(const DrawCommand& c) {
    if (c.text.empty() || c.color.a <= 0) return;
    const TextRequest request = textRequest(c);
    const ArtCache::Text& t = art_.findText(request, textKey(request), placeHash(c));
    const std::optional<SDL_FRect> dst = textPlace(c, t);
    if (!dst) return;  // on its way
    setClip(c.clip);
    // The block fades as a whole; runs of their own alpha carry it in the picture.
    SDL_SetTextureAlphaMod(t.texture, channel(c.color.a));
    if (c.rotation == 0) {
        SDL_RenderCopyF(renderer_, t.texture, nullptr, &*dst);
    } else {
        // The block turns about the text's own point (its box's top-left corner).
        const SDL_FPoint pivot{c.box.x - dst->x, c.box.y - dst->y};
        SDL_RenderCopyExF(renderer_, t.texture, nullptr, &*dst, c.rotation, &pivot, SDL_FLIP_NONE);
    }
}

bool Painter::clipSafe(const DrawCommand& c) const {
    // Only a copy to another size, or turned, samples differently when clipped.
    if (c.kind == DrawKind::Text) return c.rotation == 0;
    if (c.kind != DrawKind::Triangles || !c.texture) return true;
    const std::optional<Rect> q = uprightQuad(c, true);
    if (!q) return true;
    const Vec2 texels = art_.size(c.texture);
    const RenderVertex* v = c.vertices.data();
    const float du = std::fabs(v[1].uv.x - v[0].uv.x), dv = std::fabs(v[3].uv.y - v[0].uv.y);
    // Same size means the whole pixels a copy really spans: 64 texels drawn 64.7 wide still count
    // as 64 and are safe to clip.
    return std::lround(du * texels.x) == static_cast<long>(q->width) &&
           std::lround(dv * texels.y) == static_cast<long>(q->height);
}

// Tells whether the command replaces what lies beneath it wherever it draws. Text and additive
// blending never count, and a single vertex with alpha below 1 rules triangles out.
bool Painter::solid(const DrawCommand& c) const {
    if (c.kind == DrawKind::Clear) return true;
    if (c.kind != DrawKind::Triangles || c.blend != BlendMode::Alpha) return false;
    for (const RenderVertex& v : c.vertices)
        if (v.color.a < 1) return false;
    return !c.texture || art_.opaque(c.texture);
}

// Builds one LayerItem per command, in list order, with its pixel rectangles in the shared rects_
// array. Even a command that draws nothing must get an item, because drawShapePicture() and
// repairLayer() index items_ by the command's position in the list.
void Painter::planItems(const RenderList& list) {
    items_.clear();
    rects_.clear();
    const int w = list.screenWidth, h = list.screenHeight;
    for (const DrawCommand& c : list.commands) {
        LayerItem item;
        item.place = placeHash(c);
        uint64_t version = c.texture ? art_.version(c.texture) : 0;
        item.ready = !c.texture || art_.size(c.texture).x > 0;
        const ArtCache::Text* text = nullptr;
        if (c.kind == DrawKind::Text && !c.text.empty()) {
            const uint64_t key = textKey(textRequest(c));
            text = art_.peekText(key, item.place);
            // The version belongs to the picture that would be shown now, while readiness asks
            // whether the picture for this exact key has been made; the two are looked up
            // separately.
            if (text) version = text->version;
            item.ready = art_.textMade(key);
        }
        item.hash = commandHash(c, version);
        item.solid = solid(c);
        item.clipSafe = clipSafe(c);
        item.firstRect = static_cast<uint32_t>(rects_.size());
        switch (c.kind) {
            case DrawKind::Clear:
                rects_.push_back({0, 0, w, h});
                break;
            case DrawKind::Triangles:
                // Copies and fills cover whole pixels exactly: tiles that abut do not overlap.
                if (const std::optional<Rect> q = uprightQuad(c, c.texture.value != 0)) {
                    if (c.texture) {
                        // A copy at 10.7 with width 20.5 covers pixels 10 to 29: start and width
                        // each lose their fraction, as opposed to rounding the far edge.
                        const int x0 = copyStart(q->x), y0 = copyStart(q->y);
                        rects_.push_back(covered(x0, y0, x0 + static_cast<int>(q->width),
                                                 y0 + static_cast<int>(q->height), c.clip, w, h));
                    } else {
                        rects_.push_back(covered(fillEdge(q->x), fillEdge(q->y), fillEdge(q->x + q->width),
                                                 fillEdge(q->y + q->height), c.clip, w, h));
                    }
                    break;
                }
                // One rectangle for each pair of triangles: a line's quads, a shower's particles.
                for (size_t i = 0; i + 2 < c.indices.size(); i += 6) {
                    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
                    for (size_t k = i; k < std::min(c.indices.size(), i + 6); ++k) {
                        const int v = c.indices[k];
                        if (v < 0 || v >= static_cast<int>(c.vertices.size())) continue;
                        const Vec2 p = c.vertices[static_cast<size_t>(v)].position;
                        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                    }
                    // If no index in the group was usable, x1 is still below x0 and no rectangle
                    // is added.
                    if (x1 >= x0) rects_.push_back(touched(x0, y0, x1, y1, c.clip, w, h));
                }
                break;
            case DrawKind::Text:
                // No picture or no alpha means no pixels, the same cases in which drawText() draws
                // nothing.
                if (text && c.color.a > 0)
                    if (auto dst = textPlace(c, *text)) {
                        if (c.rotation != 0) {
                            rects_.push_back(turnedBounds(*dst, {c.box.x, c.box.y}, c.rotation, c.clip, w, h));
                        } else {
                            const int x0 = copyStart(dst->x), y0 = copyStart(dst->y);
                            rects_.push_back(covered(x0, y0, x0 + static_cast<int>(dst->w),
                                                     y0 + static_cast<int>(dst->h), c.clip, w, h));
                        }
                    }
                break;
        }
        // firstRect and rectCount mark this item's slice of rects_; a count of 0 means it touches
        // no pixels.
        item.rectCount = static_cast<uint32_t>(rects_.size()) - item.firstRect;
        items_.push_back(item);
    }
}

// Draws the commands in list order. Without inLayer it takes them all; with it, only those whose
// flag agrees with layer. Given a run, the commands from runFirst up to runEnd are replaced by one
// copy of the run's picture.
void Painter::drawCommands(const RenderList& list, const Assets& assets, const std::vector<uint8_t>* inLayer,
                           bool layer, const LayerPlan::Plan* run) {
    for (size_t i = 0; i < list.commands.size(); ++i) {
        if (inLayer && ((*inLayer)[i] != 0) != layer) continue;
        // The copy is made at the first command's turn, which keeps its depth among the others.
        // The filter above comes first, so a run's first command must be one this pass would draw.
        if (run && i >= run->runFirst && i < run->runEnd) {
            if (i == run->runFirst) drawRun(run->runBounds);
            continue;
        }
        // stillFor_ is set only for the last pass of a frame. While the layer or the run is being
        // built it is null, and commands are drawn without shape pictures or scaled copies.
        const bool still = stillFor_ && (*stillFor_)[i] >= kPictureSteadyFrames;
        if (stillFor_ && drawShapePicture(list, i, still)) continue;
        drawingStill_ = still;
        drawCommand(list, assets, list.commands[i]);
        drawingStill_ = false;
    }
    // The caller may switch target or finish the frame next, so nothing may stay queued.
    flushBatch();
}

void Painter::drawCommand(const RenderList& list, const Assets& assets, const DrawCommand& c) {
    switch (c.kind) {
        case DrawKind::Clear: {
            flushBatch();
            // A clear ignores the command's own clip, yet while part of the layer is being
            // repaired setClip() still holds it to outerClip_.
            setClip(std::nullopt);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, channel(c.color.r), channel(c.color.g), channel(c.color.b), 255);
            SDL_Rect all{0, 0, list.screenWidth, list.screenHeight};
            SDL_RenderFillRect(renderer_, &all);
            break;
        }
        case DrawKind::Triangles:
            drawTriangles(c, assets);
            break;
        case DrawKind::Text:
            flushBatch();
            drawText(c);
            break;
    }
}

// Returns false when no picture stands in for this command, and drawCommands() then draws it the
// ordinary way. It reads items_, so planItems() must have run on this same list.
bool Painter::drawShapePicture(const RenderList& list, size_t index, bool still) {
    const DrawCommand& c = list.commands[index];
    const std::optional<SDL_Rect> where = ShapePictures::place(c, list.screenWidth, list.screenHeight);
    if (!where) return false;
    // Done before the lookup, since making a picture may change the target and queued triangles
    // land on whichever target is current when they are flushed.
    flushBatch();
    bool made = false;
    const ShapePictures::Picture* picture = shapes_.find(c, items_[index].hash, *where, still, made);
    if (made) clipSet_ = false;
    if (!picture) return false;
    setClip(c.clip);
    shapes_.draw(*picture, *where);
    return true;
}

void Painter::buildRun(const RenderList& list, const Assets& assets, const LayerPlan::Plan& plan) {
    // Clear everywhere but where its commands draw, and there as opaque as on screen.
    flushBatch();
    // targetCleared() returns the target that was current, which is put back once the run is
    // drawn.
    SDL_Texture* screen = targetCleared(renderer_, run_);
    clipSet_ = false;
    for (size_t i = plan.runFirst; i < plan.runEnd; ++i) {
        // Commands already in the layer must not be drawn twice. Of the rest only triangles go in,
        // and drawCommands() skips the whole range, so the run has to consist of them.
        if (plan.inLayer[i]) continue;
        const DrawCommand& c = list.commands[i];
        if (c.kind == DrawKind::Triangles) drawTriangles(c, assets);
    }
    flushBatch();
    setClip(std::nullopt);
    SDL_SetRenderTarget(renderer_, screen);
    clipSet_ = false;
    // Lines leave most of their bounds clear: the copy skips those tiles.
    const CellRect& b = plan.runBounds;
    // The bounds are kept with the tile map, so drawRun() can tell whether the map fits what it is
    // asked to copy.
    runTilesFor_ = b;
    runTilesValid_ = shapes_.usable() && b.x1 > b.x0 && b.y1 > b.y0 &&
                     clearTiles_.mapOf(run_, {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}, runTiles_);
}

void Painter::drawRun(const CellRect& bounds) {
    if (bounds.x1 <= bounds.x0 || bounds.y1 <= bounds.y0) return;
    flushBatch();
    setClip(std::nullopt);
    // run_ is as large as the screen, so the same rectangle serves as source and destination.
    const SDL_Rect r{bounds.x0, bounds.y0, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0};
    const CellRect& t = runTilesFor_;
    // A tile map made for other bounds would skip the wrong places, so any difference falls back
    // to the plain copy.
    if (runTilesValid_ && runTiles_.anyClear && t.x0 == bounds.x0 && t.y0 == bounds.y0 && t.x1 == bounds.x1 &&
        t.y1 == bounds.y1)
        copyTiles(renderer_, run_, runTiles_, {r.x, r.y}, {static_cast<float>(r.x), static_cast<float>(r.y)}, r.w, r.h,
                  false);
    else
        SDL_RenderCopy(renderer_, run_, &r, &r);
}

void Painter::repairLayer(const RenderList& list, const Assets& assets, const LayerPlan::Plan& plan) {
    flushBatch();
    SDL_SetRenderTarget(renderer_, layer_);
    for (const CellRect& r : plan.repairs) {
        // The part as a whole frame would draw it: black, then the layer's commands there, clipped to it.
        outerClip_ = Rect{static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1 - r.x0),
                          static_cast<float>(r.y1 - r.y0)};
        // The outer clip has just changed, so setClip() must not compare with the old one; asked
        // for no clip, it now sets the part itself.
        clipSet_ = false;
        setClip(std::nullopt);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        const SDL_Rect all{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        SDL_RenderFillRect(renderer_, &all);
        for (size_t i = 0; i < list.commands.size(); ++i) {
            if (!plan.inLayer[i]) continue;
            const LayerItem& item = items_[i];
            bool meets = false;
            for (uint32_t k = item.firstRect; k < item.firstRect + item.rectCount && !meets; ++k) {
                const CellRect& c = rects_[k];
                // Ends are exclusive, so 0 to 10 and 10 to 20 do not meet. A command that misses
                // the part is skipped, as it could change nothing there.
                meets = c.x0 < r.x1 && r.x0 < c.x1 && c.y0 < r.y1 && r.y0 < c.y1;
            }
            if (meets) drawCommand(list, assets, list.commands[i]);
        }
        // The batch is clipped when it is flushed, not when it is queued, so it has to go out
        // before outerClip_ moves to the next part.
        flushBatch();
    }
    outerClip_.reset();
    setClip(std::nullopt);
    SDL_SetRenderTarget(renderer_, nullptr);
    clipSet_ = false;
}

void Painter::drawLayer(const RenderList& list, const Assets& assets, const LayerPlan::Plan& plan) {
    // A rebuild redraws the whole layer, so repairs matter only without one.
    if (!plan.rebuild && !plan.repairs.empty()) repairLayer(list, assets, plan);
    if (plan.rebuild) {
        // Drawn as the frame would be: the renderer's own format, over the black every frame starts from.
        SDL_SetRenderTarget(renderer_, layer_);
        clipSet_ = false;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        drawCommands(list, assets, &plan.inLayer, true, nullptr);
        setClip(std::nullopt);
        SDL_SetRenderTarget(renderer_, nullptr);
        clipSet_ = false;
    }
    // The layer is copied without blending and replaces all the pixels of the screen, which is why
    // draw() calls this before it draws the remaining commands.
    setClip(std::nullopt);
    SDL_Rect all{0, 0, list.screenWidth, list.screenHeight};
    SDL_RenderCopy(renderer_, layer_, nullptr, &all);
}

bool Painter::ensureLayer(int width, int height) {
    // Kept while the size stays the same. Any other size replaces both textures, and the plan is
    // forgotten because the new ones hold nothing of earlier frames.
    if (layer_ && layerWidth_ == width && layerHeight_ == height) return true;
    if (layer_) SDL_DestroyTexture(layer_);
    if (run_) SDL_DestroyTexture(run_);
    // Cleared at once, so that an early return below leaves no pointer to a destroyed texture for
    // the destructor.
    layer_ = run_ = nullptr;
    runTilesValid_ = false;
    plan_.forget();
    SDL_RendererInfo info{};
    // A renderer that cannot draw into textures just gets the uncached path. Caching stays
    // switched on, so the question is asked again next frame.
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) return false;
    layer_ = SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_TARGET, width, height);
    run_ = SDL_CreateTexture(renderer_, art_.formats().alpha ? art_.formats().alpha : Uint32(SDL_PIXELFORMAT_ARGB8888),
                             SDL_TEXTUREACCESS_TARGET, width, height);
    if (!layer_ || !run_) {
        log::warning("painter: no layer texture (", SDL_GetError(), "); every command is drawn every frame");
        // Switched off so that a failing allocation is not tried again every frame;
        // setLayerCaching(true) allows another attempt.
        layerCaching_ = false;
        return false;
    }
    SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(layer_, SDL_ScaleModeNearest);
    // The layer replaces what is under it, but the run is clear between its shapes and has to
    // blend. Both are copied at their own size, so nearest sampling is enough.
    SDL_SetTextureBlendMode(run_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(run_, SDL_ScaleModeNearest);
    layerWidth_ = width;
    layerHeight_ = height;
    return true;
}

// Draws one frame. The order matters: items before the plan that reads them, then the layer, which
// covers the whole screen, then the run's picture, and last the pass that draws over the layer and
// copies the run.
void Painter::draw(const RenderList& list, const Assets& assets) {
    ++frame_;
    // Other code may have used the renderer since the last frame, so the remembered clip does not
    // count.
    clipSet_ = false;
    batchIndices_.clear();
    batchVertices_.clear();
    art_.beginFrame(list.screenWidth, list.screenHeight);
    const bool layered = layerCaching_ && list.screenWidth > 0 && list.screenHeight > 0 &&
                         ensureLayer(list.screenWidth, list.screenHeight);
    if (layered) {
        planItems(list);
        const LayerPlan::Plan& plan = plan_.plan(list.screenWidth, list.screenHeight, items_, rects_);
        if (plan.useLayer) drawLayer(list, assets, plan);
        if (plan.rebuildRun) buildRun(list, assets, plan);
        // Points into the plan and is cleared right after the pass, so it cannot outlive the frame
        // it describes.
        if (shapes_.usable()) stillFor_ = &plan.stillFor;
        drawCommands(list, assets, plan.useLayer ? &plan.inLayer : nullptr, false, plan.useRun ? &plan : nullptr);
        stillFor_ = nullptr;
    } else {
        drawCommands(list, assets, nullptr, false, nullptr);
    }
    // Leaves the renderer without a clip for whoever uses it next.
    setClip(std::nullopt);
    if (layered) {
        shapes_.endFrame();
        clearTiles_.endFrame();
    }
    art_.endFrame();
}

}  // namespace velmor
