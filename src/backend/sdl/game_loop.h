// The frame loop of the desktop game, in a window or offscreen.
//
// Each frame: window events become input (or, offscreen, nothing does);
// the hooks add scripted input; the engine runs a frame and a GUI pass;
// audio sources are mirrored onto mixer channels; the render list is drawn;
// the hooks may capture the picture; it is shown; then the sprites the logic
// asked for ahead (the engine's SpritePrefetch) are handed to the art
// worker, and pictures it finished are uploaded within a small budget.
//
// Sprite pictures are made by the art worker (art_cache.h), so no frame
// waits for one: a frame drawn before its picture is ready leaves it out (or
// shows an animation frame's base). The first frame, and any frame captured,
// waits for all its art instead, so that it shows everything. In a window,
// the frames of a new scene whose art is still on its way are not shown (the
// last frame stays up) for at most half a second. The loop ends when the
// window closes, the logic asks to quit, the hooks are finished or the
// game-time limit is reached, and then runs the engine's quit entry points.
//
// In a window the clock is real time (steps capped at 0.1 s); offscreen it
// is virtual: exactly 1/60 s per frame, as fast as the machine allows.
#pragma once

#include <cstdint>
#include <string>

#include "backend/sdl/frame_work.h"
#include "backend/sdl/image.h"
#include "backend/sdl/painter.h"

namespace velmor {

class Engine;
struct InputState;

struct LoopConfig {
    bool headless = false;
    // Offscreen: the screen size. In a window: the first size, or fit to the desktop when 0.
    int width = 0;
    int height = 0;
    double seconds = -1;  // game seconds to run; negative: until quit
    std::string title = "Velmor Slots";
    Image icon;
    // Makes the pictures in place of the art rasteriser (tests).
    ArtWorker::Maker artMaker;
    // Offscreen: where to write what the game sounds like (a WAV file), when given.
    std::string mixPath;
};

class FrameCapture {
public:
    virtual ~FrameCapture() = default;
    // The game's area of the frame just drawn, as it will be shown.
    virtual Image capture() = 0;
};

class LoopHooks {
public:
    virtual ~LoopHooks() = default;
    virtual void beforeFrame(Engine&, InputState&) {}
    virtual void afterDraw(Engine&, FrameCapture&) {}
    virtual bool finished() const { return false; }
};

struct LoopReport {
    uint64_t frames = 0;
    std::string renderer;           // the SDL renderer used
    ArtCacheStats artAtFirstFrame;  // what the first frame had to make
    ArtCacheStats art;              // the art cache at the end
    LayerStats layers;              // how much was drawn from the layer of what stays the same
    uint64_t heldFrames = 0;        // frames of a new scene not shown while its art was made
    double firstFrameSeconds = 0;   // loop start to the first shown frame
    FrameWork frameWork;            // every shown frame after the first
    bool audio = false;
    // Offscreen with a mix path: the recording's length, its loudest sample
    // (0..1 of full scale) and the samples that passed full scale.
    double mixSeconds = 0;
    float mixPeak = 0;
    size_t mixClipped = 0;
    bool mixWritten = false;
    std::string error;  // set when the loop could not start
};

LoopReport runGameLoop(Engine& engine, const LoopConfig& config, LoopHooks& hooks);

}  // namespace velmor
