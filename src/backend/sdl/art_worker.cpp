/*
 * Turns queued jobs into finished pictures on the worker's thread. A job goes through makePicture,
 * which renders a text block or has the maker draw a sprite and then shrinks it; both branches end
 * in handOver, which settles the texel format. The queue calls pictureWork on its own thread, so
 * the fonts and rasteriser built there stay with it.
 */
#include "backend/sdl/art_worker.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "backend/sdl/fonts.h"

namespace velmor {

namespace {

using Work = BackgroundQueue<ArtJob, ArtPicture>::Work;

Work pictureWork(ArtWorker::Maker maker) {
    auto fonts = std::make_shared<FontLibrary>();
    if (!maker) {
        // The rasteriser is given a bare pointer to the fonts, so the closure holds both shared
        // pointers.
        auto rasterizer = std::make_shared<ArtRasterizer>(fonts.get());
        maker = [fonts, rasterizer](const ArtJob& job) {
            return rasterizer->rasterize(job.recipe, job.width, job.height);
        };
    }
    return [maker, fonts](ArtJob& job) { return makePicture(job, *fonts, maker); };
}

}  // namespace

ArtPicture makePicture(const ArtJob& job, FontLibrary& fonts, const ArtWorker::Maker& maker) {
    const auto start = std::chrono::steady_clock::now();
    ArtPicture picture;
    if (job.textKey != 0) {
        TextPicture text = renderText(fonts, job.text);
        picture = handOver(0, std::move(text.image), job.formats);
        picture.textKey = job.textKey;
        picture.blockWidth = text.blockWidth;
        picture.blockHeight = text.blockHeight;
        picture.originX = text.originX;
        picture.originY = text.originY;
    } else {
        picture = handOver(job.sprite, shrunk(maker(job), job.level), job.formats);
        picture.level = job.level;
    }
    picture.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return picture;
}

Image shrunk(Image image, int level) {
    if (level <= 0 || image.empty()) return image;
    // The floor of 1 keeps thin pictures: 100 x 3 at level 2 becomes 25 x 1, not 25 x 0.
    return image.resized(std::max(1, image.width() >> level), std::max(1, image.height() >> level));
}

ArtPicture handOver(uint32_t sprite, Image image, const TexelFormats& formats) {
    ArtPicture picture;
    picture.sprite = sprite;
    const auto& px = image.pixels();
    // all_of is true for no pixels, hence the separate test for an empty picture.
    picture.opaque = !px.empty() && std::all_of(px.begin(), px.end(), [](const Pixel& p) { return p.a == 255; });
    picture.format = SDL_PIXELFORMAT_RGBA32;
    const uint32_t format = picture.opaque ? formats.opaque : formats.alpha;
    if (format != 0 && format != SDL_PIXELFORMAT_RGBA32 && !image.empty()) {
        // Converting into a second image means a failure leaves the RGBA texels and their format
        // still matching.
        Image texels(image.width(), image.height());
        if (SDL_ConvertPixels(image.width(), image.height(), SDL_PIXELFORMAT_RGBA32, image.pixels().data(),
                              image.width() * 4, format, texels.pixels().data(), image.width() * 4) == 0) {
            image = std::move(texels);
            picture.format = format;
        }
    }
    picture.image = std::move(image);
    return picture;
}

ArtWorker::ArtWorker(Maker maker) : queue_([maker] { return pictureWork(maker); }) {}

}  // namespace velmor
