#include "backend/sdl/painter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/rich_text.h"

namespace velmor {

namespace {

SDL_Texture* upload(SDL_Renderer* renderer, const Image& img) {
    if (img.empty()) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width(), img.height());
    if (!t) {
        log::error("art: cannot make a ", img.width(), "x", img.height(), " texture: ", SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, img.pixels().data(), img.width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

Uint8 channel(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
}

bool sameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer), rasterizer_(&fonts_) {}

Painter::~Painter() {
    std::unordered_set<SDL_Texture*> own;
    for (auto& [key, t] : reduced_)
        if (t) own.insert(t);
    for (auto& [id, t] : sprites_) own.erase(t);
    for (SDL_Texture* t : own) SDL_DestroyTexture(t);
    for (auto& [id, t] : sprites_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [key, e] : texts_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

SDL_Texture* Painter::texture(const Assets& assets, SpriteId id) {
    if (!assets.valid(id)) return nullptr;
    if (auto it = sprites_.find(id.value); it != sprites_.end()) return it->second;
    auto start = std::chrono::steady_clock::now();
    Image img = rasterizer_.rasterize(assets, id);
    SDL_Texture* t = upload(renderer_, img);
    if (t && std::all_of(img.pixels().begin(), img.pixels().end(), [](const Pixel& p) { return p.a == 255; }))
        opaque_.insert(t);
    stats_.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++stats_.sprites;
    sprites_[id.value] = t;
    return t;
}

size_t Painter::prepare(const Assets& assets, double budgetSeconds) {
    auto start = std::chrono::steady_clock::now();
    size_t waiting = 0;
    for (uint32_t v = 1; v <= assets.spriteCount(); ++v) {
        if (sprites_.count(v)) continue;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= budgetSeconds) {
            ++waiting;
            continue;
        }
        texture(assets, SpriteId{v});
    }
    return waiting;
}

size_t Painter::prepare(const Assets& assets, SpritePrefetch& requests, double budgetSeconds) {
    auto start = std::chrono::steady_clock::now();
    while (!requests.empty()) {
        texture(assets, requests.front());  // one already made costs a lookup
        requests.pop();
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= budgetSeconds) break;
    }
    return requests.waiting();
}

void Painter::setClip(const std::optional<Rect>& clip) {
    if (clipSet_ && sameClip(clip, currentClip_)) return;
    clipSet_ = true;
    currentClip_ = clip;
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
    int x1 = static_cast<int>(std::ceil(clip->x + clip->width)),
        y1 = static_cast<int>(std::ceil(clip->y + clip->height));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    // An empty clip rect means "no clip" to SDL; a one-pixel rect far outside hides everything instead.
    if (r.w == 0 || r.h == 0) r = {-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer_, &r);
}

void Painter::flushBatch() {
    if (batchIndices_.empty()) return;
    setClip(batchClip_);
    // Opaque colours on an opaque texture (or none) look the same unblended, for much less work.
    bool solid = batchBlend_ == BlendMode::Alpha && batchOpaque_ && (!batchTexture_ || opaque_.count(batchTexture_));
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
    batchOpaque_ = true;
}

bool Painter::blitQuad(const DrawCommand& c, SDL_Texture* tex) {
    // One textured, upright, evenly coloured quad: the renderer's copy is far cheaper than triangles.
    if (!tex || c.vertices.size() != 4 || c.indices.size() != 6) return false;
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (!std::equal(c.indices.begin(), c.indices.end(), kQuad)) return false;
    const RenderVertex* v = c.vertices.data();
    if (v[0].position.y != v[1].position.y || v[2].position.y != v[3].position.y ||
        v[0].position.x != v[3].position.x || v[1].position.x != v[2].position.x)
        return false;
    if (v[0].uv.y != v[1].uv.y || v[0].uv.x != v[3].uv.x || v[1].uv.x != v[2].uv.x || v[2].uv.y != v[3].uv.y)
        return false;
    for (int i = 1; i < 4; ++i)
        if (!(v[i].color == v[0].color)) return false;
    float x0 = v[0].position.x, x1 = v[1].position.x, y0 = v[0].position.y, y1 = v[3].position.y;
    float u0 = v[0].uv.x, u1 = v[1].uv.x, t0 = v[0].uv.y, t1 = v[3].uv.y;
    int flip = SDL_FLIP_NONE;
    // Mirrored positions or texture coordinates both come out as a flip of the copy.
    if ((x1 < x0) != (u1 < u0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((y1 < y0) != (t1 < t0)) flip |= SDL_FLIP_VERTICAL;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    float su0 = std::min(u0, u1), su1 = std::max(u0, u1), st0 = std::min(t0, t1), st1 = std::max(t0, t1);
    if (su0 < 0 || su1 > 1 || st0 < 0 || st1 > 1) return false;
    SDL_Rect src{static_cast<int>(std::lround(su0 * tw)), static_cast<int>(std::lround(st0 * th)),
                 static_cast<int>(std::lround((su1 - su0) * tw)), static_cast<int>(std::lround((st1 - st0) * th))};
    if (src.w <= 0 || src.h <= 0) return true;
    SDL_FRect dst{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    flushBatch();
    setClip(c.clip);
    const Color& k = v[0].color;
    SDL_SetTextureColorMod(tex, channel(k.r), channel(k.g), channel(k.b));
    SDL_SetTextureAlphaMod(tex, channel(k.a));
    // Blending an opaque picture changes nothing but costs most of a software frame.
    bool solid = c.blend == BlendMode::Alpha && k.a >= 1 && opaque_.count(tex);
    SDL_SetTextureBlendMode(tex, c.blend == BlendMode::Add ? SDL_BLENDMODE_ADD
                                 : solid                   ? SDL_BLENDMODE_NONE
                                                           : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

void Painter::drawTriangles(const DrawCommand& c, const Assets& assets) {
    if (c.indices.empty()) return;
    SDL_Texture* tex = c.texture ? texture(assets, c.texture) : nullptr;
    if (c.texture && !tex) return;
    if (c.source == DrawSource::Mesh) {
        drawMesh(c, assets, tex);
        return;
    }
    if (blitQuad(c, tex)) return;
    if (tex != batchTexture_ || c.blend != batchBlend_ || !sameClip(c.clip, batchClip_)) {
        flushBatch();
        batchTexture_ = tex;
        batchBlend_ = c.blend;
        batchClip_ = c.clip;
    }
    int base = static_cast<int>(batchVertices_.size());
    for (const RenderVertex& v : c.vertices) {
        batchOpaque_ = batchOpaque_ && v.color.a >= 1;
        batchVertices_.push_back({{v.position.x, v.position.y},
                                  {channel(v.color.r), channel(v.color.g), channel(v.color.b), channel(v.color.a)},
                                  {v.uv.x, v.uv.y}});
    }
    for (int i : c.indices)
        if (i >= 0 && i < static_cast<int>(c.vertices.size())) batchIndices_.push_back(base + i);
}

// A mesh goes out triangle by triangle, each with corners of its own: SDL's
// software renderer draws two triangles that make a rectangle, given with
// shared corners, as a filled rectangle whose rounded-down edges leave a
// crack beside the next quad of a mesh (the strips of a card's face).
void Painter::drawMesh(const DrawCommand& c, const Assets& assets, SDL_Texture* tex) {
    int tw = 0, th = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const int n = static_cast<int>(c.vertices.size());
    int level = 0;
    for (size_t t = 0; t + 2 < c.indices.size(); t += 3) {
        const int a = c.indices[t], b = c.indices[t + 1], d = c.indices[t + 2];
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
        const RenderVertex* v[3] = {&c.vertices[a], &c.vertices[b], &c.vertices[d]};
        SDL_Texture* use = tex;
        if (tex) {
            // How many texels a pixel covers: a mesh draws one texture at many sizes
            // (a card's paper, pips and labels), so each triangle takes the copy that fits.
            auto area = [](Vec2 p, Vec2 q, Vec2 r) {
                return std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));
            };
            const float pixels = area(v[0]->position, v[1]->position, v[2]->position);
            if (pixels >= 1) {
                const float texels = area(v[0]->uv, v[1]->uv, v[2]->uv) * static_cast<float>(tw) * th;
                level = texels >= 4 * pixels ? static_cast<int>(std::floor(0.5f * std::log2(texels / pixels))) : 0;
            }
            int most = 0;
            while (most < 6 && std::min(tw, th) >> (most + 1) >= 4) ++most;
            level = std::clamp(level, 0, most);
            if (level > 0) use = reduced(assets, c.texture, level);
        }
        if (use != batchTexture_ || c.blend != batchBlend_ || !sameClip(c.clip, batchClip_)) {
            flushBatch();
            batchTexture_ = use;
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
        for (int i = 0; i < 3; ++i) batchIndices_.push_back(base + i);
    }
}

SDL_Texture* Painter::reduced(const Assets& assets, SpriteId id, int level) {
    const uint64_t key = (static_cast<uint64_t>(id.value) << 8) | static_cast<uint64_t>(level);
    if (auto it = reduced_.find(key); it != reduced_.end()) return it->second;
    auto start = std::chrono::steady_clock::now();
    Image full = rasterizer_.rasterize(assets, id);
    SDL_Texture* t = nullptr;
    if (!full.empty())
        t = upload(renderer_, full.resized(std::max(1, full.width() >> level), std::max(1, full.height() >> level)));
    if (!t) t = texture(assets, id);
    stats_.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    reduced_[key] = t;
    return t;
}

std::vector<Painter::Line> Painter::layout(const DrawCommand& c) {
    std::vector<Line> lines(1);
    int basePixels = std::max(1, static_cast<int>(std::lround(c.size)));
    auto finishLine = [&] {
        Line& l = lines.back();
        if (l.pieces.empty()) {
            TextSize s = fonts_.measure(" ", c.bold, basePixels);
            l.height = s.height;
            l.ascent = s.ascent;
        }
        lines.emplace_back();
    };
    auto add = [&](std::string text, int pixels, Color color) {
        if (text.empty()) return;
        Line& l = lines.back();
        TextSize s = fonts_.measure(text, c.bold, pixels);
        l.width += s.width;
        l.height = std::max(l.height, s.height);
        l.ascent = std::max(l.ascent, s.ascent);
        l.pieces.push_back({std::move(text), pixels, color, s});
    };
    float limit = c.wrap && c.box.width > 0 ? c.box.width : 0;
    for (const TextRun& run : parseRichText(c.text)) {
        int pixels = run.size ? std::max(1, static_cast<int>(std::lround(*run.size * c.sizeUnit))) : basePixels;
        Color color = run.color ? run.color->withAlpha(run.color->a * c.color.a) : c.color;
        if (limit <= 0) {
            add(run.text, pixels, color);
        } else {
            // Greedy word wrap: a word that does not fit starts the next line.
            size_t i = 0;
            std::string pending;
            while (i < run.text.size()) {
                size_t j = i;
                while (j < run.text.size() && isSpace(run.text[j])) ++j;
                while (j < run.text.size() && !isSpace(run.text[j])) ++j;
                std::string word = run.text.substr(i, j - i);
                int current = lines.back().width + fonts_.measure(pending, c.bold, pixels).width;
                int extra = fonts_.measure(word, c.bold, pixels).width;
                if (current + extra > limit && (current > 0)) {
                    add(pending, pixels, color);
                    pending.clear();
                    finishLine();
                    size_t k = 0;
                    while (k < word.size() && isSpace(word[k])) ++k;
                    word = word.substr(k);
                }
                pending += word;
                i = j;
            }
            add(pending, pixels, color);
        }
        if (run.lineBreakAfter) finishLine();
    }
    if (lines.back().pieces.empty() && lines.size() > 1) lines.pop_back();
    for (Line& l : lines)
        if (l.height == 0) {
            TextSize s = fonts_.measure(" ", c.bold, basePixels);
            l.height = s.height;
            l.ascent = s.ascent;
        }
    return lines;
}

Painter::TextEntry* Painter::textTexture(const Piece& p, bool bold, int outline) {
    std::string key = p.text;
    key += '\x1f';
    key += std::to_string(p.pixels) + (bold ? "b" : "r") + std::to_string(outline) + "#" +
           std::to_string(channel(p.color.r)) + "," + std::to_string(channel(p.color.g)) + "," +
           std::to_string(channel(p.color.b));
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        Image img = fonts_.render(p.text, bold, p.pixels, p.color.withAlpha(1), outline);
        TextEntry e;
        e.texture = upload(renderer_, img);
        e.width = img.width();
        e.height = img.height();
        it = texts_.emplace(std::move(key), e).first;
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

void Painter::drawText(const DrawCommand& c) {
    if (!fonts_.ready() || c.text.empty() || c.color.a <= 0) return;
    std::vector<Line> lines = layout(c);
    int blockW = 0, blockH = 0;
    for (const Line& l : lines) {
        blockW = std::max(blockW, l.width);
        blockH += l.height;
    }
    float x0 = c.box.x, y0 = c.box.y;
    switch (c.anchor) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            x0 += (c.box.width - blockW) / 2;
            break;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            x0 += c.box.width - blockW;
            break;
        default:
            break;
    }
    switch (c.anchor) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            y0 += (c.box.height - blockH) / 2;
            break;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            y0 += c.box.height - blockH;
            break;
        default:
            break;
    }
    int outline = std::max(0, static_cast<int>(std::lround(c.outline)));
    setClip(c.clip);
    float y = y0;
    for (const Line& l : lines) {
        float x = x0;
        if (c.alignment == TextAlign::Center) x += (blockW - l.width) / 2.0f;
        if (c.alignment == TextAlign::Right) x += blockW - l.width;
        for (const Piece& p : l.pieces) {
            TextEntry* e = textTexture(p, c.bold, outline);
            if (e->texture) {
                SDL_SetTextureAlphaMod(e->texture, channel(p.color.a));
                // Pieces of different sizes share the line's baseline.
                SDL_FRect dst{std::round(x) - outline, std::round(y + l.ascent - p.size.ascent) - outline,
                              static_cast<float>(e->width), static_cast<float>(e->height)};
                if (c.rotation == 0) {
                    SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
                } else {
                    // Every piece turns about the text's own point, so the lines keep together.
                    const SDL_FPoint pivot{c.box.x - dst.x, c.box.y - dst.y};
                    SDL_RenderCopyExF(renderer_, e->texture, nullptr, &dst, c.rotation, &pivot, SDL_FLIP_NONE);
                }
            }
            x += p.size.width;
        }
        y += l.height;
    }
}

void Painter::evictTexts() {
    // Texts not drawn for two seconds of frames go, so counters that change every frame never pile up.
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void Painter::draw(const RenderList& list, const Assets& assets) {
    ++frame_;
    clipSet_ = false;
    batchIndices_.clear();
    batchVertices_.clear();
    for (const DrawCommand& c : list.commands) {
        switch (c.kind) {
            case DrawKind::Clear: {
                flushBatch();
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
    flushBatch();
    setClip(std::nullopt);
    if (frame_ % 60 == 0) evictTexts();
}

}  // namespace velmor
