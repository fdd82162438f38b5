// Gui: the immediate-mode GUI drawn after the world each frame.
//
// Behaviours call it from onGui. Every call records a command in screen
// pixels (top-left origin); a backend draws the commands, tests read them.
// Buttons and sliders answer from the frame's pointer state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/text.h"

namespace velmor {

struct GuiStyle {
    int fontSize = 0;  // 0: the default (16 px)
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color textColor = Color::white();
    bool bold = false;
    SpriteId background{};  // for boxes and buttons
    bool wordWrap = false;
};

enum class GuiCommandKind { Label, Box, Texture, Button, Slider };

struct GuiCommand {
    GuiCommandKind kind = GuiCommandKind::Label;
    Rect rect{};        // screen pixels after the matrix and group offsets
    Rect clip{};        // the enclosing group's clip rect (screen pixels)
    std::string text;
    SpriteId texture{};
    Color color = Color::white();            // GUI colour x content colour
    Color background = Color::white();       // GUI colour x background colour
    Color textColor = Color::white();        // the style's text colour
    int fontSize = 16;                       // after the matrix scale
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    float value = 0;  // sliders: 0..1 position
    bool hot = false; // a button or slider under a held pointer
};

class Gui {
public:
    // Starts a pass: the screen size and the frame's input.
    void begin(int screenWidth, int screenHeight, const InputState& input);
    void end();

    // Global state, as in most immediate GUIs; reset at begin().
    Color color = Color::white();
    Color contentColor = Color::white();
    Color backgroundColor = Color::white();
    GuiStyle labelStyle{};
    GuiStyle boxStyle{};
    GuiStyle buttonStyle{};
    // Scale applied to every rect and font size, then an offset in pixels.
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    void label(Rect r, std::string_view text);
    void label(Rect r, std::string_view text, const GuiStyle& style);
    void label(Rect r, SpriteId texture);
    void box(Rect r, std::string_view text = {});
    void box(Rect r, std::string_view text, const GuiStyle& style);
    void drawTexture(Rect r, SpriteId texture);
    bool button(Rect r, std::string_view text);
    bool button(Rect r, std::string_view text, const GuiStyle& style);
    bool button(Rect r, SpriteId texture);
    float horizontalSlider(Rect r, float value, float min, float max);
    void beginGroup(Rect r);
    void beginGroup(Rect r, const GuiStyle& style);
    void endGroup();

    const std::vector<GuiCommand>& commands() const { return commands_; }
    // Texts of all label and button commands, in order (for tests).
    std::vector<std::string> texts() const;

private:
    Rect toScreen(Rect r) const;
    Rect currentClip() const;
    GuiCommand make(GuiCommandKind kind, Rect r, const GuiStyle& style);
    bool clicked(Rect screenRect) const;
    Vec2 pointerGui() const;
    Vec2 pressGui() const;

    std::vector<GuiCommand> commands_;
    struct Group {
        Vec2 origin;  // screen position of the group's corner
        Rect clip;    // overlap with the enclosing clip
    };
    std::vector<Group> groups_;
    InputState input_{};
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

}  // namespace velmor
