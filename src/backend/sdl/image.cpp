/*
 * Reads and writes single pixels, counts, resamples, saves and composites pictures held as
 * straight-alpha bytes. Arithmetic that mixes pixels is done in floats weighted by alpha:
 * resized() converts source pixels with premul(), averages or interpolates them, and goes back
 * through unpremul() once per destination pixel, while drawOver() blends in place into dst.
 * Coordinates outside a picture are skipped, clipped or clamped here, so rectangles and positions
 * may hang over its edges.
 */
#include "backend/sdl/image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace velmor {

Pixel Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Image::set(int x, int y, Pixel p) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = p;
}

int Image::countOpaque(int x, int y, int w, int h, uint8_t alpha) const {
    int n = 0;
    // Clipping the bounds here lets the loop index pixels_ directly. The test is strict, so the
    // default of 0 counts even faintly visible pixels and 255 counts none.
    for (int j = std::max(0, y); j < std::min(height_, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(width_, x + w); ++i)
            if (pixels_[static_cast<size_t>(j) * width_ + i].a > alpha) ++n;
    return n;
}

namespace {

// Premultiplied float channels, so resampling never bleeds colour from transparent pixels.
struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
};

Premul premul(Pixel p) {
    float a = p.a / 255.0f;
    return {p.r / 255.0f * a, p.g / 255.0f * a, p.b / 255.0f * a, a};
}

Pixel unpremul(Premul p) {
    // Avoids dividing by zero. A wholly transparent result loses its colour and becomes all zeros.
    if (p.a <= 0) return {};
    auto c = [&](float v) { return static_cast<uint8_t>(std::clamp(v / p.a, 0.0f, 1.0f) * 255 + 0.5f); };
    return {c(p.r), c(p.g), c(p.b), static_cast<uint8_t>(std::clamp(p.a, 0.0f, 1.0f) * 255 + 0.5f)};
}

}  // namespace

Image Image::resized(int w, int h) const {
    // Sizes below 1 become 1. An empty source gives a transparent picture of that size, before the
    // clamps below would get an upper bound of -1.
    Image out(std::max(1, w), std::max(1, h));
    if (empty()) return out;
    float sx = static_cast<float>(width_) / out.width_, sy = static_cast<float>(height_) / out.height_;
    for (int y = 0; y < out.height_; ++y) {
        for (int x = 0; x < out.width_; ++x) {
            Premul acc;
            // One shrinking axis selects averaging for both; the other then repeats source pixels.
            // From 100x10 to 50x20, rows 0 and 1 both read source row 0.
            if (sx > 1 || sy > 1) {
                // Average every source pixel the destination pixel covers.
                int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
                // Spans are whole pixels, at least one long, and meet without overlap: 10 pixels
                // into 4 gives 0-2, 2-5, 5-7 and 7-10, ends excluded.
                int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
                x1 = std::min(x1, width_);
                y1 = std::min(y1, height_);
                int n = 0;
                for (int j = y0; j < y1; ++j)
                    for (int i = x0; i < x1; ++i, ++n) {
                        Premul p = premul(pixels_[static_cast<size_t>(j) * width_ + i]);
                        acc.r += p.r, acc.g += p.g, acc.b += p.b, acc.a += p.a;
                    }
                if (n > 0) acc = {acc.r / n, acc.g / n, acc.b / n, acc.a / n};
            } else {
                // Lines up pixel centres. Growing 2 pixels to 4, x = 1 gives fx = 0.25: three
                // quarters of pixel 0 and a quarter of pixel 1.
                float fx = (x + 0.5f) * sx - 0.5f, fy = (y + 0.5f) * sy - 0.5f;
                // At x = 0 there, fx is -0.25; floor gives -1 and a weight of 0.75, where a plain
                // cast would give 0 and a negative weight. sample() clamps the -1 to the edge
                // pixel.
                int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
                float tx = fx - ix, ty = fy - iy;
                auto sample = [&](int i, int j) {
                    return premul(at(std::clamp(i, 0, width_ - 1), std::clamp(j, 0, height_ - 1)));
                };
                Premul p00 = sample(ix, iy), p10 = sample(ix + 1, iy), p01 = sample(ix, iy + 1),
                       p11 = sample(ix + 1, iy + 1);
                auto mix = [&](float a, float b, float c, float d) {
                    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
                };
                acc = {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g),
                       mix(p00.b, p10.b, p01.b, p11.b), mix(p00.a, p10.a, p01.a, p11.a)};
            }
            out.pixels_[static_cast<size_t>(y) * out.width_ + x] = unpremul(acc);
        }
    }
    return out;
}

bool Image::savePng(const std::string& path) const {
    if (empty()) {
        log::error("cannot write '", path, "': the image is empty");
        return false;
    }
    // The surface borrows pixels_ without copying, so the image must outlive it, and freeing it
    // leaves the pixels alone. RGBA32 means r, g, b, a in byte order on any machine, matching
    // Pixel.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(pixels_.data()), width_, height_, 32,
                                                        width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log::error("cannot write '", path, "': ", SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log::error("cannot write '", path, "': ", IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

void drawOver(Image& dst, const Image& src, int x, int y, float alphaScale) {
    for (int j = 0; j < src.height(); ++j) {
        int ty = y + j;
        if (ty < 0 || ty >= dst.height()) continue;
        const Pixel* s = src.row(j);
        Pixel* d = dst.row(ty);
        for (int i = 0; i < src.width(); ++i) {
            int tx = x + i;
            if (tx < 0 || tx >= dst.width()) continue;
            float sa = s[i].a / 255.0f * alphaScale;
            // Leaves dst untouched, and ensures oa is above zero for the division in ch.
            if (sa <= 0) continue;
            float da = d[tx].a / 255.0f;
            float oa = sa + da * (1 - sa);
            auto ch = [&](uint8_t sc, uint8_t dc) {
                // With opaque pixels and alphaScale 0.5, 200 over 100 gives (100 + 50) / 1 = 150.
                // Nothing is clamped, so alphaScale must not exceed 1.
                return static_cast<uint8_t>((sc * sa + dc * da * (1 - sa)) / oa + 0.5f);
            };
            d[tx] = {ch(s[i].r, d[tx].r), ch(s[i].g, d[tx].g), ch(s[i].b, d[tx].b),
                     static_cast<uint8_t>(oa * 255 + 0.5f)};
        }
    }
}

Pixel toPixel(Color c) {
    // Clamping first keeps out-of-range channels from wrapping in the cast; adding 0.5 rounds to
    // nearest, so 0.5 becomes 128.
    auto q = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

Color toColor(Pixel p) {
    return Color::rgb8(p.r, p.g, p.b, p.a);
}

}  // namespace velmor
