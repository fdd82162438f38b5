/*
 * Paints sprite recipes into pictures on the CPU. recipeOf first copies a sprite, its chain of
 * bases and its parts out of the assets, so the painting itself needs only that copy. make then
 * walks the chain down to the sprite without a base, paints its layers and parts, and applies the
 * effects on the way back up. Painting happens on a float canvas in premultiplied colour, which is
 * turned into straight alpha when a picture is finished. Pictures of bases are kept in a list
 * ordered by last use, so looks that share a base at one size need not paint it again.
 */
#include "backend/sdl/art_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "backend/sdl/fonts.h"
#include "platform/log.h"

namespace velmor {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Colour already multiplied by its alpha, so that sums and averages of pixels are not tainted by
// the colour of transparent ones.
struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
};

// Coverage scales the alpha before it multiplies the colour: red at alpha 0.5, half covered,
// becomes r 0.25 and a 0.25.
Premul premul(Color c, float coverage = 1) {
    float a = clamp01(c.a * coverage);
    return {c.r * a, c.g * a, c.b * a, a};
}

// Puts s in front of d, both premultiplied. Two layers of alpha 0.5 give 0.5 + 0.5 * 0.5 = 0.75.
Premul over(Premul s, Premul d) {
    float k = 1 - s.a;
    return {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k};
}

// Starts fully clear. at() checks no bounds, so whoever writes through it must clip first, as draw
// and drawShape do.
struct Canvas {
    int w, h;
    std::vector<Premul> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_) {}
    Premul& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }

    // Divides the alpha back out. Clear pixels are skipped, as the division would be by zero.
    Image toImage() const {
        Image out(w, h);
        for (size_t i = 0; i < px.size(); ++i) {
            const Premul& p = px[i];
            if (p.a <= 0) continue;
            out.pixels()[i] = toPixel({p.r / p.a, p.g / p.a, p.b / p.a, p.a});
        }
        return out;
    }
    // The offset may be negative and the picture larger than the canvas: what falls outside is
    // clipped. scaledAboutCentre relies on this to crop.
    void draw(const Image& img, int x0, int y0) {
        for (int y = 0; y < img.height(); ++y) {
            int ty = y0 + y;
            if (ty < 0 || ty >= h) continue;
            for (int x = 0; x < img.width(); ++x) {
                int tx = x0 + x;
                if (tx < 0 || tx >= w) continue;
                Pixel p = img.row(y)[x];
                if (p.a == 0) continue;
                at(tx, ty) = over(premul(toColor(p)), at(tx, ty));
            }
        }
    }
};

float length2(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Signed distance from a point, measured from the centre, to a box of half sides hx and hy: the
// box is shrunk by the corner radius and the distance then reduced by it. With half sides 10 and
// radius 2, the point (13, 0) gives 5 - 2 = 3, three pixels outside.
float roundedBox(float qx, float qy, float hx, float hy, float r) {
    float dx = std::fabs(qx) - (hx - r), dy = std::fabs(qy) - (hy - r);
    return length2(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - r;
}

// An estimate of the signed distance: k0 is 1 on the edge, and dividing by the slope k1 turns it
// into pixels. It is exact for a circle: radius 10 at (5, 0) gives 0.5 * -0.5 / 0.05 = -5.
float ellipse(float qx, float qy, float a, float b) {
    // A ring thicker than its area passes zero or negative half axes; the floor keeps the
    // divisions below valid.
    a = std::max(a, 0.5f), b = std::max(b, 0.5f);
    float k0 = length2(qx / a, qy / b);
    float k1 = length2(qx / (a * a), qy / (b * b));
    // At the centre the slope vanishes, so the depth is given directly instead of dividing by
    // almost zero.
    if (k1 < 1e-6f) return -std::min(a, b);
    return k0 * (k0 - 1) / k1;
}

struct V2 {
    float x, y;
};

// Exact signed distance to a simple polygon (negative inside).
float polygon(const std::vector<V2>& v, float px, float py) {
    // Distances stay squared until the end, so one square root serves all edges. The outline must
    // have at least one corner.
    float d = (px - v[0].x) * (px - v[0].x) + (py - v[0].y) * (py - v[0].y);
    float s = 1;
    // j trails i and starts at the last corner, which brings in the edge that closes the outline.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        float wx = px - v[i].x, wy = py - v[i].y;
        // Clamping keeps the nearest point on the edge itself: past either end it is the corner.
        // Two equal corners in a row would divide by zero here.
        float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        bool c1 = py >= v[i].y, c2 = py<v[j].y, c3 = ex * wy> ey * wx;
        // Each edge crossed by a ray from the point flips the sign, so an odd count means inside.
        // One height test includes its end and the other does not, so a corner shared by two edges
        // is not counted twice.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Corners around the centre with y pointing down. Other shapes get an empty list, which must not
// reach polygon.
std::vector<V2> outlineOf(ArtShape shape, float hx, float hy) {
    switch (shape) {
        case ArtShape::Diamond:
            return {{0, -hy}, {hx, 0}, {0, hy}, {-hx, 0}};
        case ArtShape::Triangle:
            return {{0, -hy}, {hx, hy}, {-hx, hy}};
        case ArtShape::Star: {
            std::vector<V2> v;
            for (int i = 0; i < 10; ++i) {
                // Ten corners 36 degrees apart, starting straight up. Unshifted, the points span
                // -1 to sin 54 = 0.809 of hy; with the shift below, -0.905 to 0.904.
                float a = (-90 + 36 * i) * kPi / 180;
                float r = i % 2 == 0 ? 1.0f : 0.45f;
                // Shifted down a little so the star sits centred in its box.
                v.push_back({std::cos(a) * hx * r, (std::sin(a) * r + 0.095f) * hy});
            }
            return v;
        }
        default:
            return {};
    }
}

// The largest value within `r` pixels along rows, then along columns: a square pen.
std::vector<float> squareMax(const std::vector<float>& a, int w, int h, int r) {
    // Splitting the square into two passes saves reads: with r = 3 a pixel costs 7 + 7 of them
    // instead of 49.
    std::vector<float> rows(a.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (int i = std::max(0, x - r); i <= std::min(w - 1, x + r); ++i)
                m = std::max(m, a[static_cast<size_t>(y) * w + i]);
            rows[static_cast<size_t>(y) * w + x] = m;
        }
    std::vector<float> out(a.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (int j = std::max(0, y - r); j <= std::min(h - 1, y + r); ++j)
                m = std::max(m, rows[static_cast<size_t>(j) * w + x]);
            out[static_cast<size_t>(y) * w + x] = m;
        }
    return out;
}

// Alpha grown by `r` pixels (a round pen), as a coverage mask.
std::vector<float> dilate(const std::vector<float>& a, int w, int h, float r) {
    if (r <= 0) return a;
    // Rounding up is enough reach: a pixel beyond ir lies at least r + 1 away, where the pen's
    // weight below is already zero.
    int ir = static_cast<int>(std::ceil(r));
    // Where the square pen finds nothing, or the pixel is already full, the round pen adds
    // nothing either: only pixels near an edge pay for it.
    std::vector<float> out = squareMax(a, w, h, ir);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t at = static_cast<size_t>(y) * w + x;
            if (out[at] <= 0 || a[at] >= 1) {
                out[at] = a[at];
                continue;
            }
            float best = 0;
            // Stops once full coverage is found, as no further pixel can raise it.
            for (int j = -ir; j <= ir && best < 1; ++j) {
                int yy = y + j;
                if (yy < 0 || yy >= h) continue;
                for (int i = -ir; i <= ir; ++i) {
                    int xx = x + i;
                    if (xx < 0 || xx >= w) continue;
                    float dist = std::sqrt(static_cast<float>(i * i + j * j));
                    // Gives the pen a soft rim one pixel wide. With r = 2, a pixel at distance 1
                    // counts fully, at 2 by half, and at 2.5 not at all.
                    float k = std::clamp(r + 0.5f - dist, 0.0f, 1.0f);
                    best = std::max(best, a[static_cast<size_t>(yy) * w + xx] * k);
                }
            }
            out[at] = best;
        }
    return out;
}

// Three box blurs in a row come close to a Gaussian. Each keeps a running sum, so the cost does
// not grow with r, and beyond the border the edge pixel is repeated. The argument is taken by
// value because it serves as the working buffer.
std::vector<float> blur(std::vector<float> a, int w, int h, int r) {
    if (r <= 0) return a;
    std::vector<float> tmp(a.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            float sum = 0;
            // Fills the window for x = 0; from then on each step adds the pixel entering on the
            // right and drops the one leaving on the left.
            for (int x = -r; x <= r; ++x) sum += a[static_cast<size_t>(y) * w + std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                tmp[static_cast<size_t>(y) * w + x] = sum / (2 * r + 1);
                sum += a[static_cast<size_t>(y) * w + std::clamp(x + r + 1, 0, w - 1)] -
                       a[static_cast<size_t>(y) * w + std::clamp(x - r, 0, w - 1)];
            }
        }
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int y = -r; y <= r; ++y) sum += tmp[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + x];
            for (int y = 0; y < h; ++y) {
                a[static_cast<size_t>(y) * w + x] = sum / (2 * r + 1);
                sum += tmp[static_cast<size_t>(std::clamp(y + r + 1, 0, h - 1)) * w + x] -
                       tmp[static_cast<size_t>(std::clamp(y - r, 0, h - 1)) * w + x];
            }
        }
    }
    return a;
}

std::vector<float> alphaOf(const Image& img) {
    std::vector<float> a(img.pixels().size());
    for (size_t i = 0; i < a.size(); ++i) a[i] = img.pixels()[i].a / 255.0f;
    return a;
}

// A picture with a coloured mask drawn beneath it.
Image underlay(const Image& img, const std::vector<float>& mask, Color color) {
    Canvas c(img.width(), img.height());
    // The mask is indexed like the canvas, row by row, so it must have been made for a picture of
    // the same size.
    for (size_t i = 0; i < mask.size(); ++i) c.px[i] = premul(color, mask[i]);
    c.draw(img, 0, 0);
    return c.toImage();
}

// Paints one shape from its signed distance: for each pixel near it, the distance gives the edge
// coverage, the glow and the outline. The layer's area is in fractions of the canvas, while glow
// and outline are in pixels.
void drawShape(Canvas& canvas, const ArtLayer& layer) {
    float W = static_cast<float>(canvas.w), H = static_cast<float>(canvas.h);
    float ax = layer.area.x * W, ay = layer.area.y * H, aw = layer.area.width * W, ah = layer.area.height * H;
    // Also keeps the gradient below from dividing by a zero height.
    if (aw <= 0 || ah <= 0) return;
    float cx = ax + aw / 2, cy = ay + ah / 2, hx = aw / 2, hy = ah / 2;
    float shorter = std::min(aw, ah);
    float rot = layer.rotation * kPi / 180, cr = std::cos(rot), sr = std::sin(rot);
    // Built once for the whole layer; the threads below only read it.
    std::vector<V2> poly = outlineOf(layer.shape, hx, hy);
    // How far beyond the shape pixels can still change: the glow, plus two pixels of margin for
    // the soft edge.
    float reach = std::max(0.0f, layer.glow) + 2;
    // A turned shape never reaches further than its half diagonal, whatever the angle, so that
    // bounds both directions. Zero means not turned, and the half sides serve instead.
    float extent = layer.rotation != 0 ? length2(hx, hy) : 0;
    int x0 = std::max(0, static_cast<int>(cx - (extent ? extent : hx) - reach));
    int x1 = std::min(canvas.w, static_cast<int>(cx + (extent ? extent : hx) + reach + 1));
    int y0 = std::max(0, static_cast<int>(cy - (extent ? extent : hy) - reach));
    int y1 = std::min(canvas.h, static_cast<int>(cy + (extent ? extent : hy) + reach + 1));
    auto rows = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            for (int x = x0; x < x1; ++x) {
                float px = x + 0.5f - cx, py = y + 0.5f - cy;
                // Clockwise rotation on screen: sample the shape turned back.
                float qx = px * cr + py * sr, qy = -px * sr + py * cr;
                float d;
                switch (layer.shape) {
                    case ArtShape::Fill:
                        d = roundedBox(qx, qy, hx, hy, 0);
                        break;
                    case ArtShape::RoundedRect:
                        // The radius is a fraction of the shorter side: 0.25 on a 100 by 40 area
                        // gives 10 pixels. It is capped at the half sides, since the box shrunk by
                        // it must not turn inside out.
                        d = roundedBox(qx, qy, hx, hy, std::clamp(layer.radius * shorter, 0.0f, std::min(hx, hy)));
                        break;
                    case ArtShape::Ellipse:
                        d = ellipse(qx, qy, hx, hy);
                        break;
                    case ArtShape::Ring: {
                        // For a ring, radius is the thickness, at least one pixel. The middle line
                        // is drawn in by half of it so that the outer edge stays on the area: 0.1
                        // on 100 by 100 gives a band from 40 to 50 pixels out.
                        float t = std::max(1.0f, layer.radius * shorter);
                        d = std::fabs(ellipse(qx, qy, hx - t / 2, hy - t / 2)) - t / 2;
                        break;
                    }
                    case ArtShape::Diamond:
                    case ArtShape::Star:
                    case ArtShape::Triangle:
                        d = polygon(poly, qx, qy);
                        break;
                    default:
                        // Leaves the switch and goes on with the next pixel, so an unhandled shape
                        // paints nothing.
                        continue;
                }
                // Spreads the edge over one pixel: full at d = -0.5, half on the edge itself, none
                // at 0.5.
                float coverage = clamp01(0.5f - d);
                Premul glow{};
                // Worked out only where the shape does not fully cover the pixel. The square makes
                // it fade softly: with a glow of 10, five pixels out gives 0.5 * 0.5 * 0.85, about
                // 0.21.
                if (layer.glow > 0 && d > -0.5f) {
                    float g = clamp01(1 - std::max(0.0f, d) / layer.glow);
                    glow = premul(layer.color, g * g * 0.85f);
                }
                if (coverage <= 0 && glow.a <= 0) continue;
                // Uses the turned-back coordinate, so the gradient runs from the shape's own top
                // to its bottom and rotates with it.
                Color fill = layer.gradient ? lerp(layer.color, layer.color2, clamp01((qy + hy) / ah)) : layer.color;
                // The outline lies inside the edge and does not enlarge the shape. With outline 3,
                // a pixel at d = -1 takes the outline colour and one at d = -5 the fill.
                if (layer.outline > 0) fill = lerp(layer.outlineColor, fill, clamp01(0.5f - (d + layer.outline)));
                Premul shape = premul(fill, coverage);
                canvas.at(x, y) = over(over(shape, glow), canvas.at(x, y));
            }
        }
    };
    // Rows are independent: a big layer (backgrounds, frames) is shared out between a few threads.
    long area = static_cast<long>(std::max(0, x1 - x0)) * std::max(0, y1 - y0);
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // thread.
    int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    // Below the area of a 256 by 256 square the calling thread does it alone, as starting threads
    // has a cost too.
    if (area < 65536 || threads == 1) {
        rows(y0, y1);
        return;
    }
    std::vector<std::thread> pool;
    // Rounded up so the bands cover every row with no more than `threads` of them: 100 rows on 8
    // threads make seven bands of 13 and one of 9.
    int band = (y1 - y0 + threads - 1) / threads;
    for (int from = y0; from < y1; from += band) pool.emplace_back(rows, from, std::min(y1, from + band));
    // The threads refer to locals of this call, and the next layer blends over these pixels, so
    // all must end before returning.
    for (std::thread& t : pool) t.join();
}

}  // namespace

// The result keeps the source's size: growing crops the rim, shrinking leaves a clear border. At
// 1.1 a side of 100 becomes 110 and is drawn from -5.
Image scaledAboutCentre(const Image& src, float scale) {
    if (scale <= 0) return Image(src.width(), src.height());
    int w = std::max(1, static_cast<int>(src.width() * scale + 0.5f));
    int h = std::max(1, static_cast<int>(src.height() * scale + 0.5f));
    Image big = src.resized(w, h);
    Canvas c(src.width(), src.height());
    c.draw(big, (src.width() - w) / 2, (src.height() - h) / 2);
    return c.toImage();
}

// Goes through the output pixels and turns each back into the source, so no holes appear. The size
// stays the same, so corners turned out of the picture are lost.
Image rotatedAboutCentre(const Image& src, float degrees) {
    Image out(src.width(), src.height());
    float a = degrees * kPi / 180, ca = std::cos(a), sa = std::sin(a);
    float cx = src.width() / 2.0f, cy = src.height() / 2.0f;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            float px = x + 0.5f - cx, py = y + 0.5f - cy;
            // Taking half a pixel off makes whole numbers fall on pixel centres, so floor finds
            // the upper left of the four neighbours to mix.
            float sx = px * ca + py * sa + cx - 0.5f, sy = -px * sa + py * ca + cy - 0.5f;
            int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            float tx = sx - ix, ty = sy - iy;
            Premul acc;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    float k = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
                    // Turned corners sample beyond the source, so this relies on src.at accepting
                    // such coordinates. Mixing is done premultiplied so clear neighbours do not
                    // tint the edge.
                    Premul p = premul(toColor(src.at(ix + i, iy + j)));
                    acc.r += p.r * k, acc.g += p.g * k, acc.b += p.b * k, acc.a += p.a * k;
                }
            if (acc.a > 0) out.set(x, y, toPixel({acc.r / acc.a, acc.g / acc.a, acc.b / acc.a, acc.a}));
        }
    }
    return out;
}

// An even vertical smear over `radius` pixels each way, in premultiplied
// colour so transparent edges do not darken it; beyond the picture is clear.
Image verticalSmear(const Image& src, float radius) {
    const int r = static_cast<int>(std::lround(radius));
    if (r <= 0) return src;
    const int w = src.width(), h = src.height();
    Canvas out(w, h);
    // The divisor stays the full window even near the top and bottom, so the smear fades out
    // there.
    const float k = 1.0f / static_cast<float>(2 * r + 1);
    std::vector<Premul> column(static_cast<size_t>(h));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) column[y] = premul(toColor(src.row(y)[x]));
        Premul sum;
        auto add = [&](int y, float sign) {
            if (y < 0 || y >= h) return;
            const Premul& p = column[y];
            sum.r += sign * p.r, sum.g += sign * p.g, sum.b += sign * p.b, sum.a += sign * p.a;
        };
        // Holds one row less than the window, as the loop below adds row y + r before it writes
        // row y and drops y - r after.
        for (int y = -r; y < r; ++y) add(y, 1);
        for (int y = 0; y < h; ++y) {
            add(y + r, 1);
            // Adding and subtracting floats can leave a sum slightly below zero; the limits remove
            // that.
            out.at(x, y) = {std::max(0.0f, sum.r * k), std::max(0.0f, sum.g * k), std::max(0.0f, sum.b * k),
                            clamp01(sum.a * k)};
            add(y - r, -1);
        }
    }
    return out.toImage();
}

// The halo is the picture's own alpha, grown by a third of the radius and then blurred: radius 12
// grows by 4 and blurs with a box of 4. The size is unchanged, so callers must leave room around
// the picture if the glow is to show.
Image withGlow(const Image& src, float radius, Color color) {
    if (radius <= 0) return src;
    int w = src.width(), h = src.height();
    std::vector<float> halo =
        blur(dilate(alphaOf(src), w, h, radius / 3), w, h, std::max(1, static_cast<int>(radius / 3)));
    // Makes up for what the blur thins out: 0.5 becomes 0.8, and from 0.625 up the halo is full.
    for (float& v : halo) v = clamp01(v * 1.6f);
    return underlay(src, halo, color);
}

// Paints the layers alone, in order, later ones on top; bases, parts and effects are left to make.
Image ArtRasterizer::rasterize(const SpriteDesc& desc) {
    int w = std::clamp(desc.width, 1, 4096), h = std::clamp(desc.height, 1, 4096);
    Canvas canvas(w, h);
    for (const ArtLayer& layer : desc.layers) {
        if (layer.shape != ArtShape::Glyph) {
            drawShape(canvas, layer);
            continue;
        }
        // Without usable fonts the glyph layers are left out and the other shapes still drawn.
        if (!fonts_ || !fonts_->ready() || layer.text.empty()) continue;
        float aw = layer.area.width * w, ah = layer.area.height * h;
        if (aw < 1 || ah < 1) continue;
        bool emoji = layer.font == ArtFont::Emoji;
        // Text is drawn white and coloured here, so a gradient can run over it; emoji keep their colours.
        int outline = static_cast<int>(std::ceil(std::max(0.0f, layer.outline)));
        bool bold = layer.font == ArtFont::SansBold;
        // Measured first, then drawn at the size that fits, so the glyphs are rarely resampled.
        int pixels = std::max(4, static_cast<int>(ah));
        TextSize probe = fonts_->measure(layer.text, bold, pixels);
        if (probe.width > 0 && probe.height > 0) {
            // The outline needs room on both sides. On a 100 by 40 area with outline 2, text
            // measured 160 by 48 fits by min(96 / 160, 36 / 48) = 0.6, so 40 pixels become 24. The
            // size is only ever reduced, and not below 4.
            float fit = std::min((aw - 2 * outline) / probe.width, (ah - 2 * outline) / probe.height);
            pixels = std::max(4, static_cast<int>(pixels * std::min(1.0f, fit)));
        }
        Image glyphs = fonts_->render(layer.text, bold, pixels, Color::white());
        if (glyphs.empty()) continue;
        // Fitted again on the real glyphs, whose size need not follow the measured one exactly.
        float k = std::min((aw - 2 * outline) / glyphs.width(), (ah - 2 * outline) / glyphs.height());
        int gw = std::max(1, static_cast<int>(glyphs.width() * k)),
            gh = std::max(1, static_cast<int>(glyphs.height() * k));
        Image fitted = std::move(glyphs);
        // A picture that already fits and is at most 3% too small is left alone, as resampling
        // would blur it; hence the size is read again afterwards.
        if (k < 0.97f || k > 1.0f) fitted = fitted.resized(gw, gh);
        gw = fitted.width();
        gh = fitted.height();
        for (int y = 0; y < gh; ++y) {
            // The gradient spans the glyphs' height, not the area's; a single row takes the first
            // colour, avoiding a division by zero.
            Color c = layer.gradient ? lerp(layer.color, layer.color2, gh > 1 ? static_cast<float>(y) / (gh - 1) : 0)
                                     : layer.color;
            for (int x = 0; x < gw; ++x) {
                Pixel& p = fitted.row(y)[x];
                Color pc = toColor(p);
                // White text takes the layer's colour by multiplication; emoji take only its
                // alpha.
                p = toPixel(emoji ? pc.withAlpha(pc.a * c.a) : pc * c);
            }
        }
        // Clear margin on all sides, so that the outline and glow are not cut off at the glyphs'
        // edge.
        int pad = outline + static_cast<int>(std::ceil(layer.glow));
        Image framed(gw + 2 * pad, gh + 2 * pad);
        {
            Canvas f(framed.width(), framed.height());
            f.draw(fitted, pad, pad);
            framed = f.toImage();
        }
        // The outline comes before the glow, so the halo grows from the outlined text, and
        // rotation comes last to turn them all together.
        if (outline > 0)
            framed = underlay(framed, dilate(alphaOf(framed), framed.width(), framed.height(), layer.outline),
                              layer.outlineColor);
        if (layer.glow > 0) framed = withGlow(framed, layer.glow, layer.color);
        if (layer.rotation != 0) framed = rotatedAboutCentre(framed, layer.rotation);
        // The margin is the same on all sides, so centring the framed picture also centres the
        // text in its area.
        float cx = layer.area.x * w + aw / 2, cy = layer.area.y * h + ah / 2;
        canvas.draw(framed, static_cast<int>(cx - framed.width() / 2.0f),
                    static_cast<int>(cy - framed.height() / 2.0f));
    }
    return canvas.toImage();
}

namespace {

// The recipe drawn at another size: lengths given in pixels (outlines, glows) follow the size.
SpriteDesc resizedDesc(const SpriteDesc& desc, int width, int height) {
    // Areas and corner radii are fractions and need no change. Pixel lengths take the mean of both
    // scales: from 100 by 100 to 200 by 100 they grow by 1.5.
    SpriteDesc d = desc;
    if (width == desc.width && height == desc.height) return d;
    const float k =
        (static_cast<float>(width) / std::max(1, desc.width) + static_cast<float>(height) / std::max(1, desc.height)) /
        2;
    d.width = width;
    d.height = height;
    for (ArtLayer& l : d.layers) {
        l.outline *= k;
        l.glow *= k;
    }
    if (d.effect == ArtEffect::Glow) d.amount *= k;
    return d;
}

// The result has the size of the base. Pulse's amount is added to 1, so 0.05 enlarges by 5%.
Image applyEffect(Image base, const SpriteDesc& desc) {
    switch (desc.effect) {
        case ArtEffect::None:
            return base;
        case ArtEffect::Pulse:
            return scaledAboutCentre(base, 1 + desc.amount);
        case ArtEffect::Glow:
            return withGlow(base, desc.amount, desc.tint);
        case ArtEffect::Rotate:
            return rotatedAboutCentre(base, desc.amount);
        case ArtEffect::MotionBlur:
            return verticalSmear(base, desc.amount);
        case ArtEffect::Brighten:
        case ArtEffect::Darken:
        case ArtEffect::Tint:
            for (Pixel& p : base.pixels()) {
                Color c = toColor(p);
                // Brighten moves each channel towards 1 and Darken towards 0, keeping alpha: at
                // 0.25, a channel of 0.6 becomes 0.7 or 0.45. Tint multiplies by the tint colour
                // and ignores the amount.
                float k = clamp01(desc.amount);
                if (desc.effect == ArtEffect::Brighten)
                    c = {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
                else if (desc.effect == ArtEffect::Darken)
                    c = {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a};
                else
                    c = c * desc.tint;
                p = toPixel(c);
            }
            return base;
    }
    return base;
}

}  // namespace

// chain[0] is the sprite itself and each next entry the base of the one before, with ids in step.
ArtRecipe recipeOf(const Assets& assets, SpriteId id, int depth) {
    ArtRecipe r;
    for (SpriteId at = id; assets.valid(at); at = assets.sprite(at).base) {
        // Ends a loop of bases after nine entries. The last one then still names a base, which is
        // how make notices a looping or missing one.
        if (r.chain.size() > 8) break;
        r.chain.push_back(assets.sprite(at));
        r.ids.push_back(at.value);
        if (!r.chain.back().base || !assets.valid(r.chain.back().base)) break;
    }
    // Parts nest no deeper than bases do; one missing or too deep is left out when drawn (and logged).
    if (depth >= 8) return r;
    for (const SpriteDesc& d : r.chain)
        for (const SpritePart& part : d.parts) {
            // A part used several times is gathered once; withParts looks it up by id for each
            // use.
            if (!assets.valid(part.sprite) || r.part(part.sprite.value)) continue;
            r.partIds.push_back(part.sprite.value);
            r.partRecipes.push_back(recipeOf(assets, part.sprite, depth + 1));
        }
    return r;
}

// The pointer leads into partRecipes, so it holds only while that list is unchanged.
const ArtRecipe* ArtRecipe::part(uint32_t id) const {
    for (size_t i = 0; i < partIds.size(); ++i)
        if (partIds[i] == id) return &partRecipes[i];
    return nullptr;
}

// Draws the parts in order over the sprite's own layers, each through make with its own recipe.
Image ArtRasterizer::withParts(const ArtRecipe& recipe, const SpriteDesc& desc, const Image& under) {
    Canvas canvas(under.width(), under.height());
    canvas.draw(under, 0, 0);
    for (const SpritePart& part : desc.parts) {
        const ArtRecipe* made = recipe.part(part.sprite.value);
        if (!made || made->empty()) {
            log::error("art: sprite '", desc.name, "' has a missing or looping part");
            continue;
        }
        int x0 = static_cast<int>(std::lround(part.area.x * canvas.w));
        int y0 = static_cast<int>(std::lround(part.area.y * canvas.h));
        // Rounds the far edge rather than the width, so adjoining parts meet exactly. On 101
        // pixels two halves become 0 to 51 and 51 to 101, where rounding each width would give 51
        // twice.
        int w = static_cast<int>(std::lround((part.area.x + part.area.width) * canvas.w)) - x0;
        int h = static_cast<int>(std::lround((part.area.y + part.area.height) * canvas.h)) - y0;
        if (w <= 0 || h <= 0) continue;
        // Each part is made on its own at the size of its area, so nothing of it reaches past it.
        Image picture = make(*made, 0, w, h);
        if (picture.empty()) continue;
        // rasterize limits a side to 4096, so a part with a larger area can come back smaller than
        // asked.
        if (picture.width() != w || picture.height() != h) picture = picture.resized(w, h);
        canvas.draw(picture, x0, y0);
    }
    return canvas.toImage();
}

// A hit needs the same id and exact size, and moves to the front without copying pixels. The
// pointer lasts only until keepBase drops that entry, so make copies the picture at once.
const Image* ArtRasterizer::findBase(uint32_t id, int width, int height) {
    for (auto it = bases_.begin(); it != bases_.end(); ++it) {
        if (it->id != id || it->width != width || it->height != height) continue;
        bases_.splice(bases_.begin(), bases_, it);
        return &bases_.front().image;
    }
    return nullptr;
}

// A picture larger than the whole budget is not kept, as it would push out all others. After
// adding, the least recently used go first until the total fits. It does not look for duplicates:
// make calls it only after findBase found nothing.
void ArtRasterizer::keepBase(uint32_t id, const Image& image) {
    const size_t bytes = image.pixels().size() * sizeof(Pixel);
    if (bytes > kBaseBudget) return;
    bases_.push_front({id, image.width(), image.height(), image});
    baseBytes_ += bytes;
    while (baseBytes_ > kBaseBudget && !bases_.empty()) {
        baseBytes_ -= bases_.back().image.pixels().size() * sizeof(Pixel);
        bases_.pop_back();
    }
}

// Makes the picture of chain[at], which must exist, at the given size. Only a sprite without a
// base is painted from layers; a derived one is its base's picture, parts included, with its
// effect applied.
Image ArtRasterizer::make(const ArtRecipe& recipe, size_t at, int width, int height) {
    const SpriteDesc& desc = recipe.chain[at];
    const bool derived = static_cast<bool>(desc.base);
    if (!derived) {
        Image image = rasterize(resizedDesc(desc, width, height));
        return desc.parts.empty() ? image : withParts(recipe, desc, image);
    }
    if (at + 1 >= recipe.chain.size()) {
        log::error("art: sprite '", desc.name, "' derives from a missing or looping base");
        // A picture of the asked size still comes back, so callers can go on after the error.
        return Image(width, height);
    }
    // The base is made at the size that matches, then fitted to this sprite's shape if it differs.
    const SpriteDesc& baseDesc = recipe.chain[at + 1];
    // Scales the base by the same factor as this sprite: a base 64 wide under a sprite 128 wide
    // asked for at 256 is made 128 wide.
    const int bw = std::max(
        1, static_cast<int>(std::lround(static_cast<double>(baseDesc.width) * width / std::max(1, desc.width))));
    const int bh = std::max(
        1, static_cast<int>(std::lround(static_cast<double>(baseDesc.height) * height / std::max(1, desc.height))));
    Image base;
    if (const Image* kept = findBase(recipe.ids[at + 1], bw, bh)) {
        base = *kept;
    } else {
        base = make(recipe, at + 1, bw, bh);
        if (!base.empty()) keepBase(recipe.ids[at + 1], base);
    }
    if (base.empty()) return base;
    if (base.width() != width || base.height() != height) base = base.resized(width, height);
    // The effect comes after the fit, with its amount resized too, so a glow keeps its proportion
    // to the picture.
    return applyEffect(std::move(base), resizedDesc(desc, width, height));
}

// The limits are applied here, before any base size is derived from them. An empty recipe gives an
// empty picture.
Image ArtRasterizer::rasterize(const ArtRecipe& recipe, int width, int height) {
    if (recipe.empty()) return {};
    return make(recipe, 0, std::clamp(width, 1, 4096), std::clamp(height, 1, 4096));
}

Image ArtRasterizer::rasterize(const Assets& assets, SpriteId id) {
    if (!assets.valid(id)) return {};
    const SpriteDesc& d = assets.sprite(id);
    return rasterize(recipeOf(assets, id), std::max(1, d.width), std::max(1, d.height));
}

}  // namespace velmor
