// Assets: sprites and sound clips, described as data.
//
// The game ships no images or recordings. A sprite is a recipe of drawn
// layers (shapes, emoji glyphs, text) that a rendering backend rasterises
// once; a clip is a recipe of synthesised tones. The logic only needs the
// recipe's size and length, so it runs the same with or without a backend.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math.h"

namespace velmor {

struct SpriteId {
    uint32_t value = 0;
    constexpr explicit operator bool() const { return value != 0; }
    constexpr bool operator==(const SpriteId&) const = default;
};

struct ClipId {
    uint32_t value = 0;
    constexpr explicit operator bool() const { return value != 0; }
    constexpr bool operator==(const ClipId&) const = default;
};

enum class ArtShape {
    Fill,         // the whole area
    RoundedRect,  // corner radius = `radius` x the shorter side
    Ellipse,
    Ring,  // ellipse outline, thickness = `radius` x the shorter side
    Diamond,
    Star,      // five points
    Triangle,  // pointing up
    Glyph,     // one or more characters drawn to fit the area
};

enum class ArtFont { Sans, SansBold, Emoji };

// One drawn layer; `area` is a fraction of the image (top-left origin).
struct ArtLayer {
    ArtShape shape = ArtShape::RoundedRect;
    Rect area{0, 0, 1, 1};
    Color color = Color::white();
    Color color2 = Color::white();  // bottom of a vertical gradient when `gradient`
    bool gradient = false;
    float radius = 0.2f;
    float outline = 0;  // outline thickness in pixels, drawn in outlineColor
    Color outlineColor = Color::black();
    float glow = 0;  // soft halo radius in pixels, in `color`
    std::string text;
    ArtFont font = ArtFont::SansBold;
    float rotation = 0;  // degrees, clockwise
};

// Another sprite drawn into an area of this one at that area's size: one
// texture made of several recipes (an atlas), each kept inside its cell.
struct SpritePart {
    SpriteId sprite{};
    Rect area{0, 0, 1, 1};  // a fraction of the image (top-left origin)
};

// A derived look of another sprite (animation frames are made this way).
// MotionBlur smears it up and down over `amount` pixels each way, as a
// picture moving fast past the eye.
enum class ArtEffect { None, Pulse, Glow, Rotate, Brighten, Darken, Tint, MotionBlur };

struct SpriteDesc {
    std::string name;  // unique; adding a second desc of the same name returns the first
    int width = 128;
    int height = 128;
    float pixelsPerUnit = 100;
    std::vector<ArtLayer> layers;
    std::vector<SpritePart> parts;  // drawn over the layers, in order
    SpriteId base{};                // when set, this sprite is `base` with `effect` applied
    ArtEffect effect = ArtEffect::None;
    float amount = 0;  // effect strength: scale delta, glow px, degrees, brightness...
    Color tint = Color::white();
};

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Tone {
    Wave wave = Wave::Sine;
    float start = 0;  // seconds into the clip
    float length = 0.1f;
    float frequency = 440;
    float frequencyEnd = 0;  // 0: constant pitch; else a glide to this
    float volume = 0.5f;
    float attack = 0.005f;
    float release = 0.05f;
};

struct ClipDesc {
    std::string name;
    float length = 0.2f;  // seconds
    std::vector<Tone> tones;
};

class Assets {
public:
    SpriteId addSprite(SpriteDesc desc);
    SpriteId findSprite(std::string_view name) const;
    const SpriteDesc& sprite(SpriteId id) const;  // throws for an unknown id
    bool valid(SpriteId id) const { return id.value > 0 && id.value <= sprites_.size(); }
    // Size in world units at scale 1 (pixels / pixels per unit).
    Vec2 spriteSize(SpriteId id) const;
    size_t spriteCount() const { return sprites_.size(); }
    // Adds every sprite of another store, in its order and by name as
    // addSprite does (derived looks keep their base); returns their ids here.
    std::vector<SpriteId> addSprites(const Assets& other);

    ClipId addClip(ClipDesc desc);
    ClipId findClip(std::string_view name) const;
    const ClipDesc& clip(ClipId id) const;
    bool valid(ClipId id) const { return id.value > 0 && id.value <= clips_.size(); }
    float clipLength(ClipId id) const { return valid(id) ? clip(id).length : 0.0f; }
    size_t clipCount() const { return clips_.size(); }

private:
    std::vector<SpriteDesc> sprites_;
    std::unordered_map<std::string, SpriteId> spriteByName_;
    std::vector<ClipDesc> clips_;
    std::unordered_map<std::string, ClipId> clipByName_;
};

}  // namespace velmor
