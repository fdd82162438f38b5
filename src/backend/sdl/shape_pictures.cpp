#include "backend/sdl/shape_pictures.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/cleared_target.h"

namespace velmor {

namespace {

Uint8 channel(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
}

}  // namespace

std::optional<SDL_Rect> ShapePictures::place(const DrawCommand& c, int screenWidth, int screenHeight) {
    if (c.kind != DrawKind::Triangles || c.texture || c.vertices.empty() || c.indices.size() < 3) return std::nullopt;
    // One quad goes out as a rectangle fill or two cheap triangles.
    if (c.vertices.size() <= 4 && c.indices.size() <= 6) return std::nullopt;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const RenderVertex& v : c.vertices) {
        x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
    }
    // An opaque shape's picture is opaque where the shape is and clear around it: blended, it writes the
    // shape's pixels and leaves the rest.
    if (!(x0 > -1e8f && x1 < 1e8f && y0 > -1e8f && y1 < 1e8f)) return std::nullopt;
    // A pixel beyond the corners each way, where SDL's stepping may still reach.
    SDL_Rect r{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0, 0};
    r.w = static_cast<int>(std::ceil(x1)) + 1 - r.x;
    r.h = static_cast<int>(std::ceil(y1)) + 1 - r.y;
    int left = 0, top = 0, right = screenWidth, bottom = screenHeight;
    if (c.clip) {
        left = std::max(left, static_cast<int>(std::floor(c.clip->x)));
        top = std::max(top, static_cast<int>(std::floor(c.clip->y)));
        right = std::min(right, static_cast<int>(std::ceil(c.clip->x + c.clip->width)));
        bottom = std::min(bottom, static_cast<int>(std::ceil(c.clip->y + c.clip->height)));
    }
    if (r.x < left || r.y < top || r.x + r.w > right || r.y + r.h > bottom) return std::nullopt;
    return r;
}

ShapePictures::ShapePictures(SDL_Renderer* renderer, Uint32 targetFormat) : renderer_(renderer) {
    // Pictures in the frame's byte order where that is one of the common ones.
    switch (targetFormat) {
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_XBGR8888:
            format_ = lightFormat_ = SDL_PIXELFORMAT_ABGR8888;
            break;
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_XRGB8888:
            format_ = lightFormat_ = SDL_PIXELFORMAT_ARGB8888;
            break;
        default:
            format_ = SDL_PIXELFORMAT_ARGB8888;
            lightFormat_ = 0;
    }
    SDL_RendererInfo info{};
    software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
                (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

ShapePictures::~ShapePictures() {
    clear();
    if (scratch_) SDL_DestroyTexture(scratch_);
}

bool ShapePictures::usable() const {
    if (!software_) return false;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
    return sx == 1 && sy == 1 && lw == 0 && lh == 0;
}

bool ShapePictures::make(const DrawCommand& c, const SDL_Rect& where, Picture& into) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, where.w, where.h);
    if (!t) return false;
    SDL_SetTextureBlendMode(t, c.blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    // The shape's own colours, unblended over clear, a whole number of pixels from where it is drawn: the
    // renderer steps it exactly as there, and the copy blends what the triangles would have blended.
    vertices_.clear();
    indices_.clear();
    const float dx = static_cast<float>(where.x), dy = static_cast<float>(where.y);
    for (const RenderVertex& v : c.vertices)
        vertices_.push_back({{v.position.x - dx, v.position.y - dy},
                             {channel(v.color.r), channel(v.color.g), channel(v.color.b), channel(v.color.a)},
                             {v.uv.x, v.uv.y}});
    for (int i : c.indices)
        if (i >= 0 && i < static_cast<int>(c.vertices.size())) indices_.push_back(i);
    SDL_Texture* target = targetCleared(renderer_, t);
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    into.width = where.w;
    into.height = where.h;
    into.texture = t;
    if (c.blend == BlendMode::Add && lightFormat_) {
        // What the blit adds: each colour times its alpha (whole when opaque), rounded down.
        std::vector<uint32_t> light(static_cast<size_t>(where.w) * where.h);
        if (SDL_RenderReadPixels(renderer_, nullptr, lightFormat_, light.data(), where.w * 4) == 0) {
            for (uint32_t& p : light) {
                const uint32_t a = p >> 24;
                if (a == 255) {
                    p &= 0xFFFFFFu;
                    continue;
                }
                const uint32_t b0 = (p & 0xFF) * a / 255, b1 = ((p >> 8) & 0xFF) * a / 255,
                               b2 = ((p >> 16) & 0xFF) * a / 255;
                p = b0 | (b1 << 8) | (b2 << 16);
            }
            into.light = std::move(light);
            SDL_DestroyTexture(t);
            into.texture = nullptr;
        }
    }
    SDL_SetRenderTarget(renderer_, target);
    ++made_;
    return true;
}

const ShapePictures::Picture* ShapePictures::find(const DrawCommand& c, uint64_t hash, const SDL_Rect& where,
                                                  bool mayMake, bool& madeNow) {
    madeNow = false;
    if (auto it = pictures_.find(hash); it != pictures_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    const size_t bytes = static_cast<size_t>(where.w) * where.h * 4;
    if (!mayMake || bytes_ + bytes > kMostBytes) return nullptr;  // drawn as it is
    Picture p;
    p.used = frame_;
    madeNow = true;
    if (!make(c, where, p)) return nullptr;
    bytes_ += bytes;
    return &pictures_.emplace(hash, std::move(p)).first->second;
}

void ShapePictures::draw(const Picture& picture, const SDL_Rect& where) {
    if (picture.texture) {
        SDL_RenderCopy(renderer_, picture.texture, nullptr, &where);
        return;
    }
    addLight(picture, where);
}

void ShapePictures::addLight(const Picture& picture, const SDL_Rect& where) {
    const int w = picture.width, h = picture.height;
    if (!scratch_ || scratchWidth_ < w || scratchHeight_ < h) {
        if (scratch_) SDL_DestroyTexture(scratch_);
        scratchWidth_ = std::max(scratchWidth_, w);
        scratchHeight_ = std::max(scratchHeight_, h);
        scratch_ =
            SDL_CreateTexture(renderer_, lightFormat_, SDL_TEXTUREACCESS_STREAMING, scratchWidth_, scratchHeight_);
        if (!scratch_) return;
        SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_NONE);
    }
    // The frame's pixels there (read in the target's own terms, past the viewport's corner), the light
    // added to each colour up to white, their alpha kept: what the blit does.
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    const SDL_Rect from{viewport.x + where.x, viewport.y + where.y, w, h};
    pixels_.resize(static_cast<size_t>(w) * h);
    if (SDL_RenderReadPixels(renderer_, &from, lightFormat_, pixels_.data(), w * 4) != 0) return;
    // Byte by byte, saturating: the light's alpha bytes are 0, so each pixel's alpha stays.
    const auto* light = reinterpret_cast<const uint8_t*>(picture.light.data());
    auto* frame = reinterpret_cast<uint8_t*>(pixels_.data());
    for (size_t i = 0, n = pixels_.size() * 4; i < n; ++i)
        frame[i] = static_cast<uint8_t>(std::min(255, frame[i] + light[i]));
    const SDL_Rect part{0, 0, w, h};
    SDL_UpdateTexture(scratch_, &part, pixels_.data(), w * 4);
    SDL_RenderCopy(renderer_, scratch_, &part, &where);
}

void ShapePictures::endFrame() {
    if (++frame_ % kKeptFrames != 0) return;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (frame_ - it->second.used > kKeptFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            bytes_ -= static_cast<size_t>(it->second.width) * it->second.height * 4;
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

void ShapePictures::clear() {
    for (auto& [hash, p] : pictures_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    pictures_.clear();
    bytes_ = 0;
}

}  // namespace velmor
