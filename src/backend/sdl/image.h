// Image: an RGBA picture in memory (straight alpha, 8 bits a channel, rows
// from the top). What the art rasteriser makes and what offscreen frames
// and screenshots are read back as.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace velmor {

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Pixel&) const = default;
};

class Image {
public:
    Image() = default;
    Image(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }

    // Out-of-range reads give a transparent pixel.
    Pixel at(int x, int y) const;
    void set(int x, int y, Pixel p);
    Pixel* row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const Pixel* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    std::vector<Pixel>& pixels() { return pixels_; }
    const std::vector<Pixel>& pixels() const { return pixels_; }

    // A resampled copy (box filter when shrinking, bilinear when growing).
    Image resized(int width, int height) const;
    // Pixels whose alpha is above `alpha` inside a rectangle (for tests and checks).
    int countOpaque(int x, int y, int w, int h, uint8_t alpha = 0) const;

    // Writes a PNG; false (and a log line) when the file cannot be written.
    bool savePng(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
};

// Draws `src` over `dst` with its top-left corner at (x, y), straight alpha, its alpha scaled.
void drawOver(Image& dst, const Image& src, int x, int y, float alphaScale = 1);

Pixel toPixel(Color c);
Color toColor(Pixel p);

}  // namespace velmor
