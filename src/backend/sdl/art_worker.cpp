#include "backend/sdl/art_worker.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "backend/sdl/fonts.h"

namespace velmor {

namespace {

using Work = BackgroundQueue<ArtJob, ArtPicture>::Work;

Work pictureWork(ArtWorker::Maker maker) {
    if (!maker) {
        auto fonts = std::make_shared<FontLibrary>();
        auto rasterizer = std::make_shared<ArtRasterizer>(fonts.get());
        maker = [fonts, rasterizer](const ArtJob& job) {
            return rasterizer->rasterize(job.recipe, job.width, job.height);
        };
    }
    return [maker](ArtJob& job) {
        const auto start = std::chrono::steady_clock::now();
        ArtPicture picture{job.sprite, maker(job), false, 0};
        const auto& px = picture.image.pixels();
        picture.opaque = !px.empty() && std::all_of(px.begin(), px.end(), [](const Pixel& p) { return p.a == 255; });
        picture.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return picture;
    };
}

}  // namespace

ArtWorker::ArtWorker(Maker maker) : queue_([maker] { return pictureWork(maker); }) {}

}  // namespace velmor
