#include "backend/sdl/shape_pictures.h"

#include <algorithm>
#include <cmath>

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
    bool blended = c.blend == BlendMode::Add;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const RenderVertex& v : c.vertices) {
        blended = blended || v.color.a < 1;
        x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
    }
    // Opaque shapes are written, not blended: a copy of their picture would write its clear corners too.
    if (!blended || !(x0 > -1e8f && x1 < 1e8f && y0 > -1e8f && y1 < 1e8f)) return std::nullopt;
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

SDL_Texture* ShapePictures::make(const DrawCommand& c, const SDL_Rect& where) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, where.w, where.h);
    if (!t) return nullptr;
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
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    SDL_SetRenderTarget(renderer_, target);
    ++made_;
    return t;
}

SDL_Texture* ShapePictures::find(const DrawCommand& c, uint64_t hash, const SDL_Rect& where, bool& madeNow) {
    madeNow = false;
    auto [it, added] = pictures_.try_emplace(hash);
    Picture& p = it->second;
    p.used = frame_;
    if (added) {
        p.texture = make(c, where);
        madeNow = true;
    }
    return p.texture;
}

void ShapePictures::endFrame() {
    if (++frame_ % kKeptFrames != 0) return;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (frame_ - it->second.used > kKeptFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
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
}

}  // namespace velmor
