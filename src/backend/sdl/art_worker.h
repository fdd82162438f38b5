// ArtWorker: the backend's thread that makes sprite pictures and text blocks
// while the frame loop goes on (see background_queue.h). It is handed copied
// recipes and texts and hands back finished pictures; pictures a frame needs
// now go before those asked for ahead.
//
// The worker draws with a rasteriser and fonts of its own: the game's fonts
// are open on this thread only. Tests give it a maker of sprite pictures of
// their own instead (one that blocks, to show that nothing waits).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "backend/sdl/art_rasterizer.h"
#include "backend/sdl/background_queue.h"
#include "backend/sdl/image.h"
#include "backend/sdl/text_art.h"

namespace velmor {

class FontLibrary;

// The texture formats pictures are handed over in: the frame's own layout,
// with alpha or (for opaque pictures) without, so the renderer copies and
// blends them on its fastest paths.
struct TexelFormats {
    uint32_t alpha = 0;  // an SDL pixel format; 0: the image's own (RGBA bytes)
    uint32_t opaque = 0;
};

struct ArtJob {
    uint32_t sprite = 0;        // a sprite's picture; 0 with a text key: a text's
    int width = 0, height = 0;  // the picture to make
    int level = 0;              // then shrunk 2^level times (meshes drawn small)
    ArtRecipe recipe;
    TexelFormats formats;
    uint64_t textKey = 0;
    TextRequest text;
};

struct ArtPicture {
    uint32_t sprite = 0;
    int level = 0;
    uint64_t textKey = 0;
    Image image;          // at the size the job asked for; its memory holds texels in `format`
    uint32_t format = 0;  // the SDL pixel format of the texels
    bool opaque = false;  // every pixel of it is
    double seconds = 0;   // spent making it
    // A text's block within the picture (text_art.h).
    int blockWidth = 0, blockHeight = 0, originX = 0, originY = 0;
};

// The picture shrunk 2^level times, each pixel the mean of those it covers: fine detail
// drawn small shows its average, not whichever texel a pixel happens to hit.
Image shrunk(Image image, int level);

// The picture's pixels turned into the format it is handed over in.
ArtPicture handOver(uint32_t sprite, Image image, const TexelFormats& formats);

class ArtWorker {
public:
    using Maker = std::function<Image(const ArtJob&)>;

    // Without a maker: the art rasteriser, with fonts of the worker's own.
    explicit ArtWorker(Maker maker = {});

    // An urgent job goes before every job asked for ahead.
    void submit(ArtJob job, bool urgent) { queue_.submit(std::move(job), urgent); }
    // Moves a queued job of this sprite to the front (a frame needs it now).
    void hurry(uint32_t sprite) {
        queue_.hurry([sprite](const ArtJob& j) { return j.sprite == sprite; });
    }
    // The pictures finished since the last call; unless told to wait, never blocks.
    std::vector<ArtPicture> takeFinished(bool wait = false) { return queue_.takeFinished(wait); }
    // Blocks until every job submitted so far is done (screenshots wait for the real art).
    void drain() { queue_.drain(); }

private:
    BackgroundQueue<ArtJob, ArtPicture> queue_;
};

// What a job asks for, made now and timed (`maker` makes sprite pictures): the worker's work, and a
// painter's without one.
ArtPicture makePicture(const ArtJob& job, FontLibrary& fonts, const ArtWorker::Maker& maker);

}  // namespace velmor
