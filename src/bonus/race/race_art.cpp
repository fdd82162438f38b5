/*
 * Builds the race's pictures out of layered shapes and text, hands each finished description to
 * Assets and returns the id it gets back. Most functions place their shapes through a Sketch,
 * which turns design coordinates into fractions of the picture; later layers cover earlier ones,
 * so the order of the calls is part of each drawing. Horses go through lists of Parts computed
 * from a Pose, so one routine draws the stride frames and the standing picture. Scenery takes its
 * irregular details from a Scatter with a fixed seed. Nothing is kept between calls.
 */
#include "bonus/race/race_art.h"

#include <array>
#include <cmath>
#include <string>

#include "art/layers.h"
#include "art/sprites.h"

namespace velmor::race {

namespace {

// A picture drawn in design units: parts are placed by centre and size and
// turned about their centre, clockwise in degrees; the design is scaled
// uniformly to the sprite's pixels.
class Sketch {
public:
    Sketch(std::string name, Vec2 design, float pixelsPerDesignUnit, float pixelsPerUnit) : design_(design) {
        desc_.name = std::move(name);
        // Rounds to whole pixels: the horse's 170 by 130 design at 1.5 pixels a unit becomes 255
        // by 195.
        desc_.width = static_cast<int>(std::lround(design.x * pixelsPerDesignUnit));
        desc_.height = static_cast<int>(std::lround(design.y * pixelsPerDesignUnit));
        desc_.pixelsPerUnit = pixelsPerUnit;
    }

    // The returned reference points into the layer list, which the next add or text may move. Set
    // outlines and other extras on it at once, as the callers here do, and don't hold it across
    // another call.
    ArtLayer& add(ArtShape shape, Vec2 centre, Vec2 size, Color top, Color bottom, float rotation = 0,
                  float radius = 0.5f) {
        ArtLayer l = layer(shape, area(centre, size), top, bottom, radius);
        l.rotation = rotation;
        desc_.layers.push_back(l);
        return desc_.layers.back();
    }
    ArtLayer& add(ArtShape shape, Vec2 centre, Vec2 size, Color color, float rotation = 0, float radius = 0.5f) {
        return add(shape, centre, size, color, color, rotation, radius);
    }
    ArtLayer& text(std::string_view s, Vec2 centre, Vec2 size, Color color, ArtFont font = ArtFont::SansBold) {
        desc_.layers.push_back(glyph(s, area(centre, size), color, font));
        return desc_.layers.back();
    }
    // Moves the description out, so this has to be the last call on a sketch.
    SpriteId finish(Assets& assets) { return assets.addSprite(std::move(desc_)); }
    const std::string& name() const { return desc_.name; }

private:
    // Turns a centre and size into a left, top, width and height, each a fraction of the design.
    // In a 16 by 16 design, centre 8 and size 14 give a left edge of (8 - 7) / 16 = 0.0625 and a
    // width of 0.875. Nothing is clipped here, so shapes may reach past the edges.
    Rect area(Vec2 c, Vec2 s) const {
        return {(c.x - s.x / 2) / design_.x, (c.y - s.y / 2) / design_.y, s.x / design_.x, s.y / design_.y};
    }
    Vec2 design_;
    SpriteDesc desc_;
};

// A fixed sequence of pseudo-random numbers for scattered details, so a
// picture is the same on every run and no game draw is spent on looks.
class Scatter {
public:
    // The shifts and xors in next() can never leave a state of zero; the + 1 keeps seed 0 from
    // starting there.
    explicit Scatter(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Yields steps of 1/10000 from 0 to 0.9999, never 1, so multiplying by a table's size
        // gives a valid index.
        return static_cast<float>(state_ % 10000) / 10000.0f;
    }
    float between(float a, float b) { return a + (b - a) * next(); }

private:
    uint32_t state_;
};

// ---- the horses ---------------------------------------------------------------------------

// A part of the horse, drawn twice: its outline, then its fill.
struct Part {
    ArtShape shape;
    Vec2 centre, size;
    float rotation = 0;
    Color top, bottom;
    float radius = 0.5f;
};

// A leg segment hanging from `joint` at `angle` degrees (clockwise from straight down; the horse faces right).
Part segment(Vec2 joint, float angle, float length, float width, Color top, Color bottom, Vec2& end) {
    // With y pointing down, angle 0 gives (0, 1). Positive angles swing the free end left, towards
    // the tail, and negative ones swing it forward: -80 gives about (0.98, 0.17), almost level and
    // ahead.
    const float a = angle * kDegToRad;
    const Vec2 dir{-std::sin(a), std::cos(a)};
    end = joint + dir * length;
    // The drawn length is 0.6 of the width longer than the bone, 0.3 past each end, so that
    // neighbouring segments overlap at the joint instead of showing a gap when it bends. `end`
    // stays at the true joint. A segment 30 long and 13 wide is drawn 37.8 long.
    return {ArtShape::RoundedRect, joint + dir * (length / 2), {width, length + width * 0.6f}, angle, top, bottom};
}

struct LegPose {
    // Both angles are absolute: `lower` is not added to `upper`. In {28, 95} the upper part leans
    // back by 28 degrees while the lower one lies just past level, its end slightly higher than
    // the knee.
    float upper, lower;  // degrees from straight down
};

struct Pose {
    // The pose tables are filled by position, so the order of these fields matters: hind before
    // fore, far before near, then bob, nod and tail.
    LegPose hindFar, hindNear, foreFar, foreNear;
    float bob;   // the body's rise (negative) or fall, design units
    float nod;   // the neck's turn, degrees
    float tail;  // the tail's turn, degrees
};

// One stride of the gallop, from the gathered moment in the air through
// the hind feet, then the fore feet, striking the ground.
constexpr std::array<Pose, 6> kStride = {{
    {{-38, -8}, {-30, 0}, {28, 95}, {40, 105}, -3, -4, -14},
    {{-22, -12}, {-40, -24}, {6, 70}, {-14, 55}, -1, -1, -8},
    {{6, 2}, {-14, -6}, {-38, -25}, {-55, -62}, 0, 3, -2},
    {{30, 22}, {14, 6}, {-22, -14}, {-42, -40}, 1, 5, 2},
    {{46, 66}, {34, 40}, {6, 2}, {-18, -10}, 2, 2, -4},
    {{18, 75}, {6, 62}, {34, 22}, {14, 6}, 0, -2, -10},
}};
constexpr Pose kStanding = {{4, 2}, {-4, -2}, {2, 0}, {-5, -3}, 0, 6, 18};

constexpr Color kEdge = Color::rgb8(28, 16, 10);
constexpr Color kHoof = Color::rgb8(40, 32, 28);
constexpr Color kSkin = Color::rgb8(236, 190, 150);
constexpr Color kBoot = Color::rgb8(26, 22, 24);
constexpr float kEdgeWidth = 1.4f;

// Draws every outline before any fill. The fills then hide the edges between parts of the same
// list, leaving a dark line only around the joint silhouette. Parts that should be outlined
// against each other, such as a near leg and the body, must go in separate calls.
void drawParts(Sketch& s, const std::vector<Part>& parts) {
    for (const Part& p : parts)
        s.add(p.shape, p.centre, {p.size.x + 2 * kEdgeWidth, p.size.y + 2 * kEdgeWidth}, kEdge, p.rotation, p.radius);
    for (const Part& p : parts) s.add(p.shape, p.centre, p.size, p.top, p.bottom, p.rotation, p.radius);
}

// Appends one leg from the top down: upper part, lower part, optional wrap, hoof. The wrap and
// hoof come later so that their fills lie over the lower part. `wrap` is ignored unless `wrapped`
// is set.
void addLeg(std::vector<Part>& parts, Vec2 joint, LegPose pose, float upperLength, float upperWidth, Color top,
            Color bottom, bool wrapped, Color wrap) {
    Vec2 knee, hoof;
    parts.push_back(segment(joint, pose.upper, upperLength, upperWidth, top, bottom, knee));
    parts.push_back(segment(knee, pose.lower, 22, 6.2f, bottom, bottom, hoof));
    if (wrapped) {
        Vec2 unused;
        // Starts 35% down the lower part, 7.7 of its 22 units, and takes the same angle, so the
        // band follows the leg. It is wider than the leg, 7.4 against 6.2, to show on both sides.
        // Its far end is of no interest, but segment always writes one.
        Part w = segment(knee + (hoof - knee) * 0.35f, pose.lower, 9, 7.4f, wrap, darker(wrap, 0.85f), unused);
        w.radius = 0.25f;
        parts.push_back(w);
    }
    const float a = pose.lower * kDegToRad;
    // The hoof's centre sits 1.5 units beyond the end of the leg along the leg's own direction,
    // and it turns with the leg.
    parts.push_back({ArtShape::RoundedRect,
                     hoof + Vec2{-std::sin(a), std::cos(a)} * 1.5f,
                     {8.5f, 5.5f},
                     pose.lower,
                     kHoof,
                     kHoof,
                     0.35f});
}

SpriteId horseFrame(Assets& assets, const std::string& name, const HorseLook& look, int number, const Pose& pose) {
    constexpr float kDesignPixels = 1.5f;  // 170 x 130 design units at 150 pixels a world unit
    // 150 pixels a world unit make the picture 1.7 by 1.3 units, matching kHorseWidth and
    // kHorseHeight. Changing the design size means changing those too.
    Sketch s(name, {170, 130}, kDesignPixels, 100 * kDesignPixels);
    const Color coat = look.coat, light = lighter(coat, 0.22f), shade = darker(coat, 0.72f);
    const Color far = darker(coat, 0.62f), mane = darker(coat, 0.38f);
    // Added to the y of the body parts and the leg joints alike, so the whole horse rises and
    // falls together, hooves included.
    const float dy = pose.bob;
    const Color silks = look.silks, silksLight = lighter(look.silks, 0.25f), silksDark = darker(look.silks, 0.7f);

    // The legs on the far side, behind the body and darker.
    std::vector<Part> farLegs;
    // A separate, earlier group, so that the body covers the tops of these legs.
    addLeg(farLegs, {54, 68 + dy}, pose.hindFar, 30, 12, far, darker(far, 0.85f), false, silks);
    addLeg(farLegs, {108, 72 + dy}, pose.foreFar, 27, 10, far, darker(far, 0.85f), false, silks);
    drawParts(s, farLegs);

    std::vector<Part> body;
    body.push_back({ArtShape::Ellipse, {18, 56 + dy}, {36, 12}, pose.tail, mane, mane});  // the tail, streaming back
    body.push_back({ArtShape::Ellipse, {56, 60 + dy}, {48, 42}, 0, light, shade});        // hindquarters
    body.push_back({ArtShape::Ellipse, {85, 64 + dy}, {84, 34}, 0, light, shade});        // barrel
    body.push_back({ArtShape::Ellipse, {112, 61 + dy}, {36, 40}, 0, light, shade});       // chest
    body.push_back({ArtShape::RoundedRect, {129, 39 + dy}, {22, 46}, 40 + pose.nod, light, coat, 0.45f});  // neck
    // The head hangs from the poll, long and tapering to the muzzle.
    const float nod = pose.nod * 0.4f;
    // Parts turn about their own centres, so turning the neck doesn't carry the head along. The
    // head is moved by hand instead, 0.4 units down for each degree of nod: a nod of 5 lowers it
    // by 2. The muzzle, eye and nostril use the same offset and must stay in step with it.
    body.push_back({ArtShape::RoundedRect, {152, 31 + dy + nod}, {37, 16}, 50 + pose.nod, light, coat, 0.45f});
    body.push_back({ArtShape::Ellipse, {161.5f, 43 + dy + nod}, {13, 11.5f}, 20, coat, shade});  // muzzle
    body.push_back({ArtShape::Triangle, {139, 11 + dy}, {7, 11}, 18 + pose.nod, coat, shade});   // ear
    drawParts(s, body);
    // Mane, eye, nostril and the sheen of a groomed coat.
    s.add(ArtShape::RoundedRect, {123.5f, 33 + dy}, {7, 40}, mane, 40 + pose.nod, 0.5f);
    s.add(ArtShape::Ellipse, {147, 25 + dy + nod}, {4.2f, 4.2f}, Color::rgb8(16, 10, 8));
    s.add(ArtShape::Ellipse, {165, 45 + dy + nod}, {3, 3}, Color::rgb8(24, 14, 10));
    s.add(ArtShape::Ellipse, {52, 48 + dy}, {26, 10}, Color::white().withAlpha(0.16f), -10);
    s.add(ArtShape::Ellipse, {110, 50 + dy}, {16, 9}, Color::white().withAlpha(0.14f), -20);

    // Saddle cloth with the number, and the saddle.
    ArtLayer& cloth = s.add(ArtShape::RoundedRect, {86, 55 + dy}, {30, 22}, silksLight, silksDark, 0, 0.2f);
    cloth.outline = 2;
    cloth.outlineColor = Color::white();
    ArtLayer& digit = s.text(std::to_string(number), {87, 56 + dy}, {14, 15}, Color::white());
    digit.outline = 1.5f;
    digit.outlineColor = Color::rgb8(20, 20, 30);
    s.add(ArtShape::RoundedRect, {94, 44.5f + dy}, {24, 6}, Color::rgb8(60, 36, 22), 0, 0.5f);

    // The legs on the near side, with wraps in the stable's colour.
    std::vector<Part> nearLegs;
    // Drawn after the body and the saddle cloth, so the near legs lie over both, with an outline
    // of their own.
    addLeg(nearLegs, {58, 70 + dy}, pose.hindNear, 30, 13, coat, shade, true, Color::white());
    addLeg(nearLegs, {113, 73 + dy}, pose.foreNear, 27, 10.5f, coat, shade, true, Color::white());
    drawParts(s, nearLegs);

    // The jockey, crouched over the withers; he rides the gallop more smoothly than the horse moves.
    const float j = dy * 0.4f;
    std::vector<Part> jockey;
    Vec2 knee, foot;
    // Angles follow the leg convention, so -80 puts the thigh almost level and forward. The boot
    // then starts at the knee that this call writes, so the thigh has to come first.
    jockey.push_back(segment({94, 36 + j}, -80, 12, 8, Color::white(), Color::rgb8(220, 220, 228), knee));  // thigh
    jockey.push_back(segment(knee, 35, 15, 6.5f, kBoot, kBoot, foot));                                      // boot
    jockey.push_back({ArtShape::RoundedRect, {104, 26 + j}, {32, 15}, -28, silksLight, silksDark, 0.45f});  // body
    Vec2 hands;
    // Writes `hands`, which the hand and the reins below depend on. With j at 0 they come out near
    // (128.1, 33.7).
    jockey.push_back(segment({114, 21 + j}, -48, 19, 6.5f, silks, silksDark, hands));      // arm
    jockey.push_back({ArtShape::Ellipse, {120, 13 + j}, {15, 13}, 0, silksLight, silks});  // cap
    drawParts(s, jockey);
    s.add(ArtShape::RoundedRect, {106, 24 + j}, {22, 3.5f}, Color::white().withAlpha(0.75f), -28, 0.5f);  // a sash
    s.add(ArtShape::Ellipse, {127.5f, 15.5f + j}, {9, 4}, silksDark, 8);  // the cap's peak
    s.add(ArtShape::Ellipse, {124, 19 + j}, {6.5f, 6.5f}, kSkin);
    s.add(ArtShape::Ellipse, {hands.x, hands.y}, {5, 5}, kSkin);
    // Reins from the hands to the bit.
    const Vec2 bit{159, 44 + dy + pose.nod * 0.4f};
    // The reins are one thin bar centred halfway between hands and bit, as long as their distance
    // and turned to their slope. When standing, the bit is at (159, 46.4), giving a bar about 33.4
    // long turned by 22 degrees. The bit repeats the head's nod offset so that the reins keep
    // meeting the muzzle.
    const Vec2 mid = (hands + bit) * 0.5f, d = bit - hands;
    s.add(ArtShape::RoundedRect, mid, {std::sqrt(d.x * d.x + d.y * d.y), 1.6f}, Color::rgb8(40, 24, 16),
          std::atan2(d.y, d.x) / kDegToRad, 0.5f);
    return s.finish(assets);
}

}  // namespace

// Makes seven sprites per horse: six stride frames in the order of kStride, then the standing
// pose. The names carry the look's colour but not the number, so only the colour tells two horses'
// sprites apart.
HorseArt horseArt(Assets& assets, const HorseLook& look, int number) {
    HorseArt art;
    const std::string base = "race horse " + look.colour;
    for (size_t i = 0; i < kStride.size(); ++i)
        art.stride.push_back(horseFrame(assets, base + " stride " + std::to_string(i), look, number, kStride[i]));
    art.standing = horseFrame(assets, base + " standing", look, number, kStanding);
    return art;
}

SpriteId horseShadow(Assets& assets) {
    // 160 by 30 pixels at 100 a unit is 1.6 by 0.3 world units, slightly narrower than the horse.
    // The ellipse below is given directly in fractions of the picture, not in design units.
    SpriteDesc d{"race horse shadow", 160, 30, 100};
    ArtLayer l = layer(ArtShape::Ellipse, {0.05f, 0.1f, 0.9f, 0.8f}, Color::black().withAlpha(0.28f),
                       Color::black().withAlpha(0.28f));
    l.glow = 6;
    l.color = Color::black().withAlpha(0.22f);
    d.layers.push_back(l);
    return assets.addSprite(std::move(d));
}

SpriteId hoofDust(Assets& assets) {
    SpriteDesc d{"race dust", 32, 32, 100};
    // A margin of 20% on each side, 6.4 of the 32 pixels, surrounds the puff.
    ArtLayer l = layer(ArtShape::Ellipse, {0.2f, 0.2f, 0.6f, 0.6f}, Color::rgb8(226, 190, 150, 200),
                       Color::rgb8(200, 160, 120, 200));
    l.glow = 6;
    d.layers.push_back(l);
    return assets.addSprite(std::move(d));
}

// ---- the track ----------------------------------------------------------------------------

namespace {

constexpr Color kRail = Color::rgb8(250, 250, 246), kRailShade = Color::rgb8(196, 200, 206);
constexpr Color kGrass = Color::rgb8(62, 156, 62), kGrassDark = Color::rgb8(46, 128, 50);
constexpr Color kDirt = Color::rgb8(204, 146, 92), kDirtDark = Color::rgb8(178, 118, 66);

// A white rail along y (design pixels) with posts every 50 pixels.
void rail(Sketch& s, float width, float y, float postHeight) {
    // The first post stands half a step in. When the width is a multiple of 50, the last post is
    // also 25 from its edge and the spacing carries on unbroken into the next piece.
    for (float x = 25; x < width; x += 50) {
        s.add(ArtShape::RoundedRect, {x + 2, y + postHeight / 2 + 2}, {6, postHeight}, Color::black().withAlpha(0.18f),
              0, 0.3f);
        s.add(ArtShape::RoundedRect, {x, y + postHeight / 2}, {6, postHeight}, kRail, kRailShade, 0, 0.3f);
    }
    // Four pixels wider than the piece, so the bar's rounded ends run off both sides. It comes
    // after the posts to cover their tops.
    s.add(ArtShape::RoundedRect, {width / 2, y + 3}, {width + 4, 7}, kRail, kRailShade, 0, 0.5f);
    s.add(ArtShape::Fill, {width / 2, y + 8.5f}, {width, 3}, Color::black().withAlpha(0.14f));
}

}  // namespace

SpriteId trackPiece(Assets& assets, const RaceDefinition& race, int variant) {
    // At 100 pixels a unit the height is 724, which is where the infield's band, centred on 662
    // and 124 high, ends. The y values below are fixed pixels and don't follow a change of
    // kPieceHeight.
    const float w = static_cast<float>(race.piecePixels()), h = kPieceHeight * RaceDefinition::kPixelsPerUnit;
    Sketch s("race track piece " + std::to_string(race.piecePixels()) + " " + std::to_string(variant), {w, h}, 1,
             RaceDefinition::kPixelsPerUnit);
    // Grass behind the outer rail, the dirt, the infield.
    s.add(ArtShape::Fill, {w / 2, 22}, {w, 44}, kGrass, kGrassDark);
    s.add(ArtShape::Fill, {w / 2, 312}, {w, 544}, kDirt, kDirtDark);
    // Dark stripes 60 wide with gaps of 60. The translucent grass laid over them next softens the
    // contrast.
    for (float x = 0; x < w; x += 120) s.add(ArtShape::Fill, {x + 30, 662}, {60, 124}, kGrassDark, kGrassDark);
    s.add(ArtShape::Fill, {w / 2, 662}, {w, 124}, kGrass.withAlpha(0.55f), kGrassDark.withAlpha(0.55f));
    // Harrow marks and lane lines in the dirt.
    Scatter scatter(static_cast<uint32_t>(17 + variant));
    for (int i = 0; i < 70; ++i) {
        // The range 50 to 576 keeps the marks within the dirt, which spans 40 to 584.
        const float x = scatter.between(0, w), y = scatter.between(50, 576);
        s.add(ArtShape::Ellipse, {x, y}, {scatter.between(6, 16), scatter.between(2, 4)},
              darker(kDirtDark, 0.85f).withAlpha(0.45f));
    }
    for (int i = 0; i < 40; ++i) {
        const float x = scatter.between(0, w), y = scatter.between(50, 576);
        s.add(ArtShape::Ellipse, {x, y}, {scatter.between(4, 10), 2}, lighter(kDirt, 0.35f).withAlpha(0.5f));
    }
    // Only the borders between lanes get a line, so six horses need five, at 130, 220 and so on to
    // 490. The 90 pixels are kLaneHeight, and the first lane's centre at 85 matches kTopLaneY: the
    // piece's top is at -1.5 + 3.62 = 2.12, and 2.12 - 0.85 = 1.27. Change these together.
    for (int k = 1; k < kHorseCount; ++k)
        s.add(ArtShape::Fill, {w / 2, 40 + 90.0f * static_cast<float>(k)}, {w, 2},
              lighter(kDirt, 0.3f).withAlpha(0.7f));
    // Shade under the outer rail, then both rails.
    s.add(ArtShape::Fill, {w / 2, 50}, {w, 12}, Color::black().withAlpha(0.16f), Color::black().withAlpha(0));
    // The rails come last so that they stand over the grass, dirt and lane lines.
    rail(s, w, 12, 34);
    rail(s, w, 588, 30);
    return s.finish(assets);
}

SpriteId stands(Assets& assets, const RaceDefinition& race, int variant) {
    const float w = static_cast<float>(race.piecePixels()), h = kStandHeight * RaceDefinition::kPixelsPerUnit;
    Sketch s("race stands " + std::to_string(race.piecePixels()) + " " + std::to_string(variant), {w, h}, 1,
             RaceDefinition::kPixelsPerUnit);
    // Each variant shifts the seed and so gets its own arrangement. The draws form one sequence:
    // adding or removing one changes every random detail after it.
    Scatter scatter(static_cast<uint32_t>(101 + variant));
    const float ground = h - 10;  // where the stands meet the grass behind the rail
    if (variant == 2) {
        // A hedge with trees behind it.
        for (int i = 0; i < 9; ++i) {
            // The radius sizes the crown and also lifts its centre, so bigger trees stand taller.
            // The trunks' lower ends disappear behind the hedge, which is drawn after the loop.
            const float x = scatter.between(0, w), r = scatter.between(34, 56);
            s.add(ArtShape::RoundedRect, {x, ground - 50}, {10, 70}, Color::rgb8(92, 62, 38), 0, 0.3f);
            s.add(ArtShape::Ellipse, {x, ground - 80 - r * 0.5f}, {r * 2, r * 1.7f}, Color::rgb8(70, 150, 70),
                  Color::rgb8(34, 98, 44));
            s.add(ArtShape::Ellipse, {x - r * 0.3f, ground - 92 - r * 0.6f}, {r * 0.9f, r * 0.6f},
                  Color::white().withAlpha(0.12f));
        }
        // Reaches 10 pixels past each side, pushing the rounded ends over the picture's edges.
        s.add(ArtShape::RoundedRect, {w / 2, ground - 22}, {w + 20, 44}, Color::rgb8(54, 132, 58),
              Color::rgb8(34, 96, 40), 0, 0.5f);
        s.add(ArtShape::Fill, {w / 2, ground + 5}, {w, 10}, kGrass);
        return s.finish(assets);
    }
    // The stand: a building of its own on each piece, with a striped canopy
    // on posts, rows of spectators and a front wall; the sky shows between stands.
    const float inset = 12, left = inset, right = w - inset, span = right - left, mid = (left + right) / 2;
    // `roof` is the canopy's lower edge and `wall` the top of the front wall. With the picture 260
    // pixels high, ground is 250 and wall 206, leaving 162 pixels for the spectators.
    const float roof = 44, wall = ground - 44;
    s.add(ArtShape::Fill, {mid, (roof + wall) / 2}, {span, wall - roof}, Color::rgb8(52, 58, 88),
          Color::rgb8(30, 32, 54));
    static constexpr std::array<Color, 10> kClothes = {
        Color::rgb8(230, 70, 70),   Color::rgb8(70, 120, 230), Color::rgb8(250, 210, 60), Color::rgb8(240, 240, 240),
        Color::rgb8(60, 180, 110),  Color::rgb8(240, 130, 40), Color::rgb8(180, 90, 200), Color::rgb8(40, 40, 50),
        Color::rgb8(250, 150, 190), Color::rgb8(90, 200, 220)};
    static constexpr std::array<Color, 4> kFaces = {Color::rgb8(240, 200, 165), Color::rgb8(200, 150, 110),
                                                    Color::rgb8(150, 100, 70), Color::rgb8(250, 215, 185)};
    const int rows = 6;
    for (int row = 0; row < rows; ++row) {
        // The 24 keeps the first row's heads below the canopy. With wall at 206 the rows are (206
        // - 44 - 24) / 6 = 23 pixels apart, from 68 to 183, and the lowest bodies end at 199,
        // above the wall.
        const float y = roof + 24 + row * ((wall - roof - 24) / rows);
        // Odd rows start 8 pixels further in, and the random step of 16 to 20 breaks up the
        // columns. Stopping 8 short of the right edge leaves room for half of a 13 pixel wide
        // body.
        for (float x = left + (row % 2) * 8.0f + 10; x < right - 8; x += 16 + scatter.between(0, 4)) {
            // Scaling a draw below 1 by the table's size picks an entry evenly; the remainder
            // keeps the index in range whatever the draw.
            const Color cloth = kClothes[static_cast<size_t>(scatter.next() * kClothes.size()) % kClothes.size()];
            const Color face = kFaces[static_cast<size_t>(scatter.next() * kFaces.size()) % kFaces.size()];
            const float lift = scatter.next() < 0.15f ? 5 : 0;  // a few stand up to see
            s.add(ArtShape::RoundedRect, {x, y + 9 - lift}, {13, 14}, cloth, darker(cloth, 0.75f), 0, 0.45f);
            s.add(ArtShape::Ellipse, {x, y - 2 - lift}, {9, 9}, face);
            if (scatter.next() < 0.08f)  // a raised arm
                s.add(ArtShape::RoundedRect, {x + 6, y - 12}, {3, 14}, face, 20, 0.5f);
        }
    }
    // Posts are 8 wide, so starting 4 in and stepping a quarter of (span - 8) spaces them evenly
    // and sets the outer ones flush with the stand's sides. They come after the crowd and so stand
    // in front of it.
    for (float x = left + 4; x < right; x += (span - 8) / 4)
        s.add(ArtShape::Fill, {x, (roof + wall) / 2}, {8, wall - roof}, Color::rgb8(230, 230, 236),
              Color::rgb8(170, 172, 184));
    s.add(ArtShape::Fill, {right - 4, (roof + wall) / 2}, {8, wall - roof}, Color::rgb8(230, 230, 236),
          Color::rgb8(170, 172, 184));
    // Canopy stripes in the stand's colours, scalloped, with its shadow.
    const Color a = variant == 0 ? Color::rgb8(214, 40, 52) : Color::rgb8(30, 110, 70);
    const Color cream = Color::rgb8(250, 248, 240);
    // The count is rounded down and the width then recomputed, so that whole stripes fill the span
    // exactly. A span of 476 gives 23 stripes of about 20.7 pixels. The minimum of 2 keeps the
    // division valid on a very narrow piece.
    const int stripes = std::max(2, static_cast<int>(span / 20));
    const float stripe = span / static_cast<float>(stripes);
    for (int i = 0; i < stripes; ++i) {
        const float x = left + stripe * (static_cast<float>(i) + 0.5f);
        const Color c = i % 2 ? cream : a;
        s.add(ArtShape::Fill, {x, roof - 14}, {stripe, 28}, c, darker(c, 0.85f));
        // Centred on the canopy's lower edge, so 6 pixels of each ellipse hang below it as a
        // scallop.
        s.add(ArtShape::Ellipse, {x, roof}, {stripe, 12}, c);
    }
    s.add(ArtShape::Fill, {mid, roof + 9}, {span, 10}, Color::black().withAlpha(0.3f), Color::black().withAlpha(0));
    // The front wall with its boards.
    s.add(ArtShape::Fill, {mid, wall + 17}, {span, 34}, Color::rgb8(246, 244, 236), Color::rgb8(206, 204, 196));
    s.add(ArtShape::Fill, {mid, wall + 2}, {span, 4}, palette::gold);
    // One board for each full 200 pixels of span, but at least one. Each is centred in an equal
    // share of the wall, so a 150 wide board keeps clear of its neighbours once the span reaches
    // 200.
    const int boards = std::max(1, static_cast<int>(span / 200));
    for (int i = 0; i < boards; ++i) {
        const float x = left + span * (static_cast<float>(i) + 0.5f) / static_cast<float>(boards);
        s.add(ArtShape::RoundedRect, {x, wall + 18}, {150, 24}, Color::rgb8(24, 70, 40), Color::rgb8(14, 46, 26), 0,
              0.2f);
        s.text(variant == 0 ? "VELMOR DOWNS" : "GOOD LUCK!", {x, wall + 18}, {130, 16}, palette::gold);
    }
    s.add(ArtShape::Fill, {w / 2, ground + 5}, {w, 10}, kGrass);
    return s.finish(assets);
}

SpriteId sky(Assets& assets) {
    Sketch s("race sky", {600, 300}, 1, 100);
    s.add(ArtShape::Fill, {300, 150}, {600, 300}, Color::rgb8(74, 156, 232), Color::rgb8(190, 228, 250));
    Scatter scatter(7);
    for (int cloud = 0; cloud < 4; ++cloud) {
        // Clouds are spaced 160 apart with up to 20 of jitter either way, so they stay spread
        // across the 600 wide sky. The outer ones may be cut off at the sides.
        const float cx = 60 + cloud * 160 + scatter.between(-20, 20), cy = 60 + scatter.between(0, 60);
        for (int puff = 0; puff < 5; ++puff) {
            const float r = scatter.between(18, 34);
            // Five puffs sit 20 apart, from -40 to 40 around the cloud's centre. The second and
            // fourth are raised by 10 to make the top uneven, and with radii of at least 18
            // neighbours always overlap.
            s.add(ArtShape::Ellipse, {cx + (puff - 2) * 20.0f, cy - (puff % 2) * 10.0f}, {r * 2, r * 1.5f},
                  Color::white().withAlpha(0.92f), Color::rgb8(226, 236, 248, 235));
        }
    }
    return s.finish(assets);
}

SpriteId hills(Assets& assets) {
    Sketch s("race hills", {1200, 120}, 1, 100);
    Scatter scatter(3);
    for (int i = 0; i < 9; ++i) {
        // Centres are 150 apart and jitter by up to 30, so two neighbours are at most 210 apart.
        // Half widths of at least 130 each reach further than that, so no gap opens between hills.
        const float x = i * 150.0f + scatter.between(-30, 30);
        // Centred at 110 in a picture 120 high, so only the upper parts show. Heights of 120 to
        // 170 put the crests between 50 and 25 from the top.
        s.add(ArtShape::Ellipse, {x, 110}, {scatter.between(260, 380), scatter.between(120, 170)},
              Color::rgb8(120, 178, 120), Color::rgb8(84, 140, 92));
    }
    for (int i = 0; i < 40; ++i) {
        // This height range keeps the bushes on the hillsides, below even the lowest crest at 50.
        const float x = scatter.between(0, 1200), y = scatter.between(70, 100);
        s.add(ArtShape::Ellipse, {x, y}, {12, 16}, Color::rgb8(64, 120, 72));
    }
    return s.finish(assets);
}

// Markers stand from the top of the stands (screen y 150) to the inner rail (880).
SpriteId startGate(Assets& assets) {
    Sketch s("race start gate", {90, 660}, 1, 100);
    // A white line across the lanes, and a gantry with the stalls' partitions.
    s.add(ArtShape::Fill, {45, 400}, {8, 540}, Color::white().withAlpha(0.9f));
    // The <= is deliberate: six lanes have seven borders, counting both outer ones. They are 90
    // apart, the same lane step as on the track piece.
    for (int k = 0; k <= kHorseCount; ++k) {
        const float y = 130 + 90.0f * static_cast<float>(k);
        s.add(ArtShape::RoundedRect, {45, y - 10}, {52, 18}, Color::rgb8(40, 150, 80), Color::rgb8(20, 96, 50), 0, 0.3f)
            .outline = 1.5f;
        s.add(ArtShape::Fill, {45, y - 17}, {52, 3}, Color::white().withAlpha(0.6f));
    }
    ArtLayer& board =
        s.add(ArtShape::RoundedRect, {45, 60}, {86, 40}, Color::rgb8(40, 150, 80), Color::rgb8(20, 96, 50), 0, 0.25f);
    // Set before the next add, which may invalidate `board`.
    board.outline = 3;
    board.outlineColor = Color::white();
    // Spans 80 to 120, from the board's lower edge down into the first partition, joining the two.
    s.add(ArtShape::RoundedRect, {45, 100}, {8, 40}, Color::rgb8(230, 230, 236), Color::rgb8(170, 172, 184), 0, 0.3f);
    s.text("START", {45, 60}, {72, 24}, Color::white());
    return s.finish(assets);
}

SpriteId finishLine(Assets& assets) {
    // The checkered strip has 27 rows of 20 centred from 200 to 720, so it covers 190 to 730, the
    // bottom edge. That is 540 high, six lanes of 90. Its two columns span 50 to 70, centred in
    // the width of 120, and the parity of row + col alternates the squares.
    Sketch s("race finish line", {120, 730}, 1, 100);
    // The checkered strip across the lanes (screen y 340..880).
    for (int row = 0; row < 27; ++row)
        for (int col = 0; col < 2; ++col)
            s.add(ArtShape::Fill, {55 + col * 10.0f, 200 + row * 20.0f}, {10, 20},
                  (row + col) % 2 ? Color::rgb8(20, 20, 24) : Color::rgb8(250, 250, 250));
    // The winning post: a tall pole with its round sign above the stands.
    s.add(ArtShape::RoundedRect, {62, 130}, {9, 150}, Color::white(), Color::rgb8(190, 190, 196), 0, 0.4f);
    s.add(ArtShape::Fill, {62, 204}, {9, 4}, Color::black().withAlpha(0.25f));
    // Reaches down to 86, over the pole's top at 55, so it must be drawn after the pole.
    ArtLayer& sign = s.add(ArtShape::Ellipse, {62, 44}, {84, 84}, Color::rgb8(240, 60, 60), Color::rgb8(170, 20, 30));
    sign.outline = 4;
    sign.outlineColor = Color::white();
    s.add(ArtShape::Ellipse, {62, 44}, {50, 50}, Color::white().withAlpha(0.18f));
    s.text("FINISH", {62, 44}, {66, 22}, Color::white());
    return s.finish(assets);
}

SpriteId distancePost(Assets& assets, int metres) {
    Sketch s("race distance " + std::to_string(metres), {80, 140}, 1, 100);
    // Five bands of 16 stack without gaps from 58 to 138, with white at both ends.
    for (int i = 0; i < 5; ++i)
        s.add(ArtShape::Fill, {40, 66 + i * 16.0f}, {8, 16}, i % 2 ? Color::rgb8(210, 30, 40) : Color::white());
    ArtLayer& board =
        s.add(ArtShape::RoundedRect, {40, 30}, {72, 46}, Color::white(), Color::rgb8(226, 226, 232), 0, 0.2f);
    board.outline = 3;
    board.outlineColor = Color::rgb8(210, 30, 40);
    s.text(std::to_string(metres), {40, 30}, {58, 30}, Color::rgb8(30, 30, 40));
    return s.finish(assets);
}

// ---- screens ------------------------------------------------------------------------------

SpriteId colourButtonPlate(Assets& assets, const HorseLook& look) {
    // The colour is part of the name because each look gets its own plate, shaded from its silks.
    Sketch s("race colour button " + look.colour, {272, 150}, 1.5f, 100);
    ArtLayer& body = s.add(ArtShape::RoundedRect, {136, 75}, {264, 142}, lighter(look.silks, 0.2f),
                           darker(look.silks, 0.55f), 0, 0.18f);
    body.outline = 3;
    body.outlineColor = Color::white();
    s.add(ArtShape::RoundedRect, {136, 26}, {244, 34}, Color::white().withAlpha(0.28f), Color::white().withAlpha(0), 0,
          0.5f);
    // A darker recess in the lower right, from 126 to 262 across and 76 to 132 down; this function
    // puts nothing in it.
    s.add(ArtShape::RoundedRect, {194, 104}, {136, 56}, Color::black().withAlpha(0.28f), 0, 0.3f);
    return s.finish(assets);
}

SpriteId boardPanel(Assets& assets) {
    return panelFrame(assets, "race results board", 560, 600, Color::rgb8(16, 22, 40), palette::gold);
}

SpriteId minimapBand(Assets& assets) {
    Sketch s("race minimap band", {476, 60}, 2, 100);
    // Two units smaller than the picture on every side, which leaves a margin around the band.
    ArtLayer& band = s.add(ArtShape::RoundedRect, {238, 30}, {472, 56}, Color::rgb8(20, 60, 30, 240),
                           Color::rgb8(10, 34, 18, 240), 0, 0.22f);
    band.outline = 2;
    band.outlineColor = Color::rgb8(255, 214, 90);
    return s.finish(assets);
}

SpriteId minimapMarker(Assets& assets) {
    Sketch s("race minimap marker", {16, 16}, 2, 100);
    // Plain white: the function takes no look, so a single sprite serves whichever horse it marks.
    ArtLayer& dot = s.add(ArtShape::RoundedRect, {8, 8}, {14, 14}, Color::white(), 0, 0.3f);
    dot.outline = 1.5f;
    dot.outlineColor = Color::rgb8(10, 10, 14);
    return s.finish(assets);
}

SpriteId minimapLane(Assets& assets) {
    Sketch s("race minimap lane", {8, 8}, 1, 100);
    // One flat translucent colour with no edge detail, so the picture can be stretched to any
    // length without visible distortion.
    s.add(ArtShape::Fill, {4, 4}, {8, 8}, Color::white().withAlpha(0.35f));
    return s.finish(assets);
}

SpriteId minimapFinish(Assets& assets) {
    // As tall as the minimap band's 60 units. Ten rows of 6 and two columns of 3 fill the picture
    // exactly.
    Sketch s("race minimap finish", {6, 60}, 2, 100);
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 2; ++col)
            s.add(ArtShape::Fill, {1.5f + col * 3.0f, 3 + row * 6.0f}, {3, 6},
                  (row + col) % 2 ? Color::rgb8(20, 20, 24) : Color::white());
    return s.finish(assets);
}

}  // namespace velmor::race
