/*
 * Turns GUI calls into a list of draw commands in screen pixels and answers button and slider
 * calls on the spot from one copied input state. A pass runs from begin through the widget calls
 * to end, and the commands stay readable until the next begin. Widget calls place their rect
 * through toScreen and take their clip from the innermost open group, so call order decides both
 * drawing order and nesting.
 */
#include "platform/gui.h"

#include <algorithm>

#include "platform/log.h"

namespace velmor {

// Clears whatever the last pass left, including styles, scale and offset, so callers set these
// again each pass.
void Gui::begin(int w, int h, const InputState& input) {
    screenWidth_ = w;
    screenHeight_ = h;
    input_ = input;
    commands_.clear();
    groups_.clear();
    color = contentColor = backgroundColor = Color::white();
    labelStyle = {};
    boxStyle = {};
    boxStyle.alignment = TextAnchor::UpperCenter;
    buttonStyle = {};
    buttonStyle.alignment = TextAnchor::MiddleCenter;
    scale = {1, 1};
    offset = {0, 0};
}

void Gui::end() {
    if (!groups_.empty()) {
        log::warning("GUI pass ended with ", groups_.size(), " open group(s)");
        groups_.clear();
    }
}

// Group origins are already in screen pixels, so they are added after scaling. With scale 2 and no
// offset, a group at x 10 has origin 20, and a child at x 5 lands at 10 + 20 = 30.
Rect Gui::toScreen(Rect r) const {
    Rect s{r.x * scale.x + offset.x, r.y * scale.y + offset.y, r.width * scale.x, r.height * scale.y};
    if (!groups_.empty()) {
        s.x += groups_.back().origin.x;
        s.y += groups_.back().origin.y;
    }
    return s;
}

// The innermost clip is enough, because beginGroup has already cut it to the clips around it.
Rect Gui::currentClip() const {
    return groups_.empty() ? Rect{0, 0, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)}
                           : groups_.back().clip;
}

// Input y grows upwards and GUI y downwards: on a 1024-pixel screen, input y 1000 becomes 24.
Vec2 Gui::pointerGui() const { return {input_.pointerPosition.x, screenHeight_ - input_.pointerPosition.y}; }
Vec2 Gui::pressGui() const { return {input_.pressPosition.x, screenHeight_ - input_.pressPosition.y}; }

GuiCommand Gui::make(GuiCommandKind kind, Rect r, const GuiStyle& style) {
    GuiCommand c;
    c.kind = kind;
    c.rect = toScreen(r);
    c.clip = currentClip();
    c.color = color * contentColor;
    c.background = color * backgroundColor;
    c.textColor = style.textColor;
    int base = style.fontSize > 0 ? style.fontSize : 16;
    // The cast drops fractions and the floor of 1 keeps tiny scales from giving size 0: 15 at
    // scale 1.5 gives 22.
    c.fontSize = std::max(1, static_cast<int>(base * scale.y));
    c.alignment = style.alignment;
    c.bold = style.bold;
    c.texture = style.background;
    return c;
}

void Gui::label(Rect r, std::string_view text) { label(r, text, labelStyle); }

void Gui::label(Rect r, std::string_view text, const GuiStyle& style) {
    GuiCommand c = make(GuiCommandKind::Label, r, style);
    c.texture = {};
    c.text = std::string(text);
    commands_.push_back(std::move(c));
}

void Gui::label(Rect r, SpriteId texture) {
    GuiCommand c = make(GuiCommandKind::Texture, r, labelStyle);
    c.texture = texture;
    commands_.push_back(std::move(c));
}

void Gui::box(Rect r, std::string_view text) { box(r, text, boxStyle); }

void Gui::box(Rect r, std::string_view text, const GuiStyle& style) {
    GuiCommand c = make(GuiCommandKind::Box, r, style);
    c.text = std::string(text);
    commands_.push_back(std::move(c));
}

void Gui::drawTexture(Rect r, SpriteId texture) {
    GuiCommand c = make(GuiCommandKind::Texture, r, labelStyle);
    c.texture = texture;
    commands_.push_back(std::move(c));
}

bool Gui::clicked(Rect s) const {
    Rect clip = currentClip();
    auto inside = [&](Vec2 p) { return s.contains(p) && clip.contains(p); };
    // Press and release must both fall in the visible part of the rect, so sliding off before
    // release cancels the click.
    return input_.pointerUp && inside(pointerGui()) && inside(pressGui());
}

bool Gui::button(Rect r, std::string_view text) { return button(r, text, buttonStyle); }

bool Gui::button(Rect r, std::string_view text, const GuiStyle& style) {
    GuiCommand c = make(GuiCommandKind::Button, r, style);
    c.text = std::string(text);
    c.hot = input_.pointerHeld && c.rect.contains(pointerGui());
    bool hit = clicked(c.rect);
    commands_.push_back(std::move(c));
    return hit;
}

bool Gui::button(Rect r, SpriteId texture) {
    GuiCommand c = make(GuiCommandKind::Button, r, buttonStyle);
    c.texture = texture;
    c.hot = input_.pointerHeld && c.rect.contains(pointerGui());
    bool hit = clicked(c.rect);
    commands_.push_back(std::move(c));
    return hit;
}

float Gui::horizontalSlider(Rect r, float value, float min, float max) {
    GuiCommand c = make(GuiCommandKind::Slider, r, labelStyle);
    float result = value;
    // Tests where the press began, so a drag goes on when the pointer leaves the rect.
    bool dragging = input_.pointerHeld && c.rect.contains(pressGui());
    if (dragging && c.rect.width > 0) {
        // For a rect at x 100, 200 wide, a pointer at 150 gives 0.25; with range 0 to 10 the
        // result is 2.5.
        float t = clamp01((pointerGui().x - c.rect.x) / c.rect.width);
        result = min + (max - min) * t;
    }
    c.hot = dragging;
    // An empty range would divide by zero, so the knob position is 0.
    c.value = max != min ? clamp01((result - min) / (max - min)) : 0;
    commands_.push_back(std::move(c));
    return result;
}

void Gui::beginGroup(Rect r) { beginGroup(r, GuiStyle{}); }

void Gui::beginGroup(Rect r, const GuiStyle& style) {
    Rect s = toScreen(r);
    // Recorded before the group is pushed, so the background is placed and clipped by the
    // enclosing group.
    if (style.background) {
        GuiCommand c = make(GuiCommandKind::Box, r, style);
        commands_.push_back(std::move(c));
    }
    Rect clip = currentClip();
    float x0 = std::max(s.x, clip.x), y0 = std::max(s.y, clip.y);
    float x1 = std::min(s.x + s.width, clip.x + clip.width), y1 = std::min(s.y + s.height, clip.y + clip.height);
    // The origin stays uncut so children keep their places when the group is partly hidden. A
    // group that misses the clip gets size 0, not a negative one.
    groups_.push_back({{s.x, s.y}, {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)}});
}

void Gui::endGroup() {
    if (groups_.empty()) {
        log::warning("GUI endGroup without beginGroup");
        return;
    }
    groups_.pop_back();
}

// Box captions are included too; commands without text are skipped.
std::vector<std::string> Gui::texts() const {
    std::vector<std::string> out;
    for (auto& c : commands_)
        if (!c.text.empty()) out.push_back(c.text);
    return out;
}

}  // namespace velmor
