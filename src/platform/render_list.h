// RenderList: what one frame shows, as backend-neutral drawing commands in
// screen pixels (top-left origin), in the order they are to be drawn.
//
// Order: for each enabled camera by increasing depth, a clear (when the
// camera clears) and the world seen through it — sprites, texts, lines,
// meshes, particles and lights — sorted by sortingOrder, then far to near,
// then creation order; then the screen-space UI in layout order; then the
// immediate-GUI commands of the pass. Every shape becomes triangles, so a
// backend needs only textured triangles and text. Building the list reads
// the world and never draws from the game's random source.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/text.h"

namespace velmor {

class Engine;
class Gui;
class Camera;

enum class DrawKind { Clear, Triangles, Text };

// What made a command; tests and statistics count by it.
enum class DrawSource { Camera, Sprite, TextMesh, Line, Mesh, Particles, Light, UiImage, UiText, Gui };

enum class BlendMode { Alpha, Add };

struct RenderVertex {
    Vec2 position;  // screen pixels, top-left origin
    Color color = Color::white();
    Vec2 uv;  // 0..1 over the texture's sprite, (0, 0) at its top-left
};

struct DrawCommand {
    DrawKind kind = DrawKind::Triangles;
    DrawSource source = DrawSource::Sprite;
    std::optional<Rect> clip;  // screen pixels; none: the whole screen

    // Clear: the colour. Text: the colour of runs without their own.
    Color color = Color::white();

    // Triangles.
    SpriteId texture{};  // none: untextured, vertex colours only
    BlendMode blend = BlendMode::Alpha;
    std::vector<RenderVertex> vertices;
    std::vector<int> indices;  // three per triangle

    // Text (rich-text markup allowed). Laid out inside `box` by `anchor`;
    // a zero-size box makes the anchor the text's reference point.
    std::string text;
    Rect box{};
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlign alignment = TextAlign::Center;
    float size = 16;     // font size in pixels
    float sizeUnit = 1;  // pixels per unit of a <size=N> run
    bool bold = false;
    float outline = 0;  // black outline, pixels
    bool wrap = false;  // break lines at the box width
    float rotation = 0;  // degrees, clockwise on screen, about the box's top-left corner
};

struct RenderList {
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<DrawCommand> commands;

    size_t count(DrawSource source) const;
    size_t triangleCount() const;
};

// The world through every enabled camera and the screen-space UI.
RenderList buildRenderList(const Engine& engine);
// The same, followed by the GUI commands of the last pass.
RenderList buildRenderList(const Engine& engine, const Gui& gui);

// Appends the GUI commands of a pass (boxes, buttons, sliders get a default
// look unless a texture is given).
void appendGui(RenderList& list, const Gui& gui);

// The size in screen pixels at which a textured command shows its whole
// texture (its span on screen over its span of texture coordinates); zero
// when it shows none of it.
Vec2 textureSizeOnScreen(const DrawCommand& command);

// Screen pixels per world unit at a world point, seen through a camera.
float pixelsPerUnit(const Camera& camera, Vec3 world);

// A rounded rectangle as a triangle fan (radius in pixels; 0: a plain quad).
void appendRoundedRect(DrawCommand& into, Rect r, float radius, Color top, Color bottom);

}  // namespace velmor
