// Paylines: the cell centres they run through, their drawing from the
// numbered box across the five cells, the cut at a framed cell's edge, the
// cell outlines, and the boxes drawn in the GUI pass.
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/line_renderer.h"
#include "platform/log.h"
#include "platform/modal.h"
#include "platform/ui_layout.h"
#include "slot/controller/velmor_slots.h"
#include "slot/machine/line_geometry.h"

namespace velmor {

namespace {
// How far the last segment runs on past the last reel.
constexpr float kTail = 5;
}  // namespace

void VelmorSlots::GenerateLineInfo() {
    linePositions.assign(kFaceSize, Vec3{});
    for (int r = 0; r < kReelCount; ++r) {
        for (int k = 0; k < kRowCount; ++k) {
            Vec3 p;
            if (r < static_cast<int>(reelInfo.size()) && static_cast<int>(reelInfo[r].slotOrder.size()) > k) {
                const auto& cells = reelInfo[r].slotOrder;
                p = cells[cells.size() - 1 - k].sprite.position() + Vec3{0, 0, -0.5f};
            } else {
                p = cellCentre({reelOffsetX, reelSpaceX, reelOffsetY}, r, k, {0.85f, 0.85f});
            }
            linePositions[r * kRowCount + k] = p;
        }
    }
    for (int i = 0; i < static_cast<int>(linesInfo.lineInfo.size()); ++i) {
        LineInfo& line = linesInfo.lineInfo[i];
        line.lineNumbers = lineNumbersOf(line.LineNumbers);
        if (!line.lineParent) continue;
        line.lineParent.setActive(false);
        if (auto* lead = line.lineParent.get<LineRenderer>()) {
            lead->material.shader = linesInfo.lineShader;
            lead->material.color = line.thisColor;
        }
        if (line.lineBoxPosition.x <= 0)
            LineVisuals(i);
        else
            ReverseLineVisuals(i);
    }
}

void VelmorSlots::LineVisuals(int ID) {
    LineInfo& line = linesInfo.lineInfo[static_cast<size_t>(ID)];
    auto* lead = line.lineParent.get<LineRenderer>();
    if (!lead) return;
    auto P = [&](int i) { return linePositions[static_cast<size_t>(line.lineNumbers[i])]; };
    const float w = linesInfo.lineWidth;
    lead->points = {line.lineBoxPosition + Vec3{0.5f, 0, -0.5f}, P(0)};
    lead->setWidth(w, w);
    for (int k = 0; k < kReelCount; ++k) {
        GameObject child = line.lineParent.child(static_cast<size_t>(k));
        auto* seg = child ? child.get<LineRenderer>() : nullptr;
        if (!seg) continue;
        seg->material = lead->material;
        seg->points = {P(k), k < 4 ? P(k + 1) : P(4) + Vec3{kTail, 0, 0}};
        seg->setWidth(w, w);
    }
}

void VelmorSlots::ReverseLineVisuals(int ID) {
    LineInfo& line = linesInfo.lineInfo[static_cast<size_t>(ID)];
    auto* lead = line.lineParent.get<LineRenderer>();
    if (!lead) return;
    auto P = [&](int i) { return linePositions[static_cast<size_t>(line.lineNumbers[i])]; };
    const float w = linesInfo.lineWidth;
    lead->points = {line.lineBoxPosition - Vec3{0.5f, 0, 0.5f}, P(4)};
    lead->setWidth(w, w);
    for (int k = kReelCount - 1; k >= 0; --k) {
        GameObject child = line.lineParent.child(static_cast<size_t>(k));
        auto* seg = child ? child.get<LineRenderer>() : nullptr;
        if (!seg) continue;
        seg->material = lead->material;
        seg->points = {P(k), k >= 1 ? P(k - 1) : P(0) - Vec3{kTail, 0, 0}};
        seg->setWidth(w, w);
    }
}

// ---- cell outlines ------------------------------------------------------------------

void VelmorSlots::MakeSquares() {
    square.clear();
    for (int i = 0; i < kReelCount; ++i) {
        square.emplace_back(engine(), "Square " + std::to_string(i));
        MakeSquareLines(i);
        square.back().setSize(spriteSize, spriteSizeY);
    }
}

void VelmorSlots::MakeSquareLines(int n) {
    Square& sq = square[static_cast<size_t>(n)];
    for (int i = 0; i < 4; ++i) {
        sq.lineObject[i] = Line::make(engine(), "LineObject " + std::to_string(i), sq.object);
        sq.line[i] = sq.lineObject[i].object.get<LineRenderer>();
        sq.line[i]->material.shader = linesInfo.lineShader;
    }
}

void VelmorSlots::HideSquares() {
    for (Square& sq : square) sq.setActive(false);
}

// ---- the cut ---------------------------------------------------------------------------

// The framed cell's half size: reel r's top strip cell, as the outline is drawn from it.
static Vec2 halfCell(const VelmorSlots& s, int r) {
    if (r < 0 || r >= static_cast<int>(s.reelInfo.size()) || s.reelInfo[r].slotOrder.empty()) return {};
    return s.reelInfo[r].slotOrder.back().size * 0.5f;
}

void VelmorSlots::CutLine(int r) {
    if (winningLineCount < 0 || winningLineCount >= static_cast<int>(linesInfo.lineInfo.size())) return;
    if (r < 0 || r >= kReelCount) return;
    LineInfo& line = linesInfo.lineInfo[static_cast<size_t>(winningLineCount)];
    if (!line.lineParent) return;
    auto* lead = line.lineParent.get<LineRenderer>();
    auto segment = [&](int k) -> LineRenderer* {
        GameObject c = line.lineParent.child(static_cast<size_t>(k));
        return c ? c.get<LineRenderer>() : nullptr;
    };
    auto P = [&](int i) { return linePositions[static_cast<size_t>(line.lineNumbers[i])]; };
    const Vec2 half = halfCell(*this, r);
    const float x = half.x, y = half.y;
    if (x <= 0 || y <= 0) return;
    auto set = [](LineRenderer* l, size_t point, Vec3 p) {
        if (l) l->setPosition(point, p);
    };
    auto edge = [&](int from, int towards) { return P(from) + CutSize(P(from), P(towards), x, y); };

    if (line.lineBoxPosition.x <= 0) {
        // Drawn left to right: the lead-in meets reel 0, child k runs from reel k to k + 1.
        if (r == 0) {
            set(lead, 1, P(0) + Vec3{-x, 0, 0});
            set(segment(0), 0, edge(0, 1));
        } else if (r == 4) {
            set(segment(3), 1, edge(4, 3));
            set(segment(4), 0, P(4) + Vec3{x, 0, 0});
        } else {
            set(segment(r - 1), 1, edge(r, r - 1));
            set(segment(r), 0, edge(r, r + 1));
        }
    } else {
        // Drawn right to left: the lead-in meets reel 4 from the right, child k
        // runs from reel k to k - 1 and child 0 is the tail leaving on the left.
        if (r == 4) {
            set(lead, 1, P(4) + Vec3{x, 0, 0});
            set(segment(4), 0, edge(4, 3));
        } else if (r == 0) {
            set(segment(1), 1, edge(0, 1));
            set(segment(0), 0, P(0) + Vec3{-x, 0, 0});
        } else {
            set(segment(r + 1), 1, edge(r, r + 1));
            set(segment(r), 0, edge(r, r - 1));
        }
    }
}

// ---- new line objects ------------------------------------------------------------------

void VelmorSlots::CreateLine() {
    generatingLine = true;
}

void VelmorSlots::GenerateNewLine() {
    if (!lines) lines = engine().create("LineManager");
    GameObject line = engine().create("NewLine");
    line.add<LineRenderer>();
    for (int k = 0; k < kReelCount; ++k) engine().create("Segment " + std::to_string(k), line).add<LineRenderer>();
    line.setParent(lines);
    line.setActive(false);
    generatingLine = false;
    log::info("new line object made under ", lines.name());
}

// ---- the GUI pass ------------------------------------------------------------------------

void VelmorSlots::DrawOutline(Gui& gui, Rect position, const std::string& text, Color outColor) {
    const Color kept = gui.color;
    gui.color = outColor;
    // The outline is drawn in outColor, so the label's own text colour must not tint it.
    GuiStyle style = gui.labelStyle;
    const Color textColor = style.textColor;
    style.textColor = Color::white();
    for (Vec2 d : {Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, -1}, Vec2{0, 1}})
        gui.label({position.x + d.x, position.y + d.y, position.width, position.height}, text, style);
    gui.color = kept;
    style.textColor = textColor;
    gui.label(position, text, style);
}

void VelmorSlots::onGui(Gui& gui) {
    drawLineBoxes(gui);
    drawBonusValues(gui);
    gui.color = Color::white();
}

// The payline number boxes beside the reels, all 40, active or not. They
// belong to the slot camera's view and go with it while the pick bonus fills the screen.
void VelmorSlots::drawLineBoxes(Gui& gui) {
    const Camera* cam = camera();
    // The open paytable covers the reels and their boxes, and so does any
    // panel on a dimmed screen (these are the GUI, drawn over the UI).
    if (!cam || !cam->enabled() || showPayTable || machineBlocked()) return;
    // Boxes are sized for the 600-pixel-wide reference screen and scale with it.
    const float k = uiScale(gui.screenWidth());
    for (size_t i = 0; i < linesInfo.lineInfo.size(); ++i) {
        const LineInfo& line = linesInfo.lineInfo[i];
        Vec3 s = cam->worldToScreenPoint(line.lineBoxPosition);
        float x = s.x, y = static_cast<float>(gui.screenHeight()) - s.y;
        const float bw = linesInfo.lineBoxSize.x * k, bh = linesInfo.lineBoxSize.y * k;
        gui.color = line.thisColor;
        gui.drawTexture({x - bw / 2, y - bh / 2, bw, bh}, linesInfo.lineBlock);
        GuiStyle style;
        style.alignment = TextAnchor::MiddleCenter;
        style.fontSize = static_cast<int>(linesInfo.lineNumberSize * k);
        style.textColor = Color::black();
        style.bold = true;
        gui.color = Color::white();
        gui.label({x - 25 * k, y - 25 * k, 50 * k, 50 * k}, std::to_string(i + 1), style);
    }
    gui.color = Color::white();
}

}  // namespace velmor
