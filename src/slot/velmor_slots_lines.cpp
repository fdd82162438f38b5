// Paylines: the cell centres they run through, their drawing from the
// numbered box across the five cells, and the boxes drawn in the GUI pass.
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/line_renderer.h"
#include "platform/ui_layout.h"
#include "slot/line_geometry.h"
#include "slot/velmor_slots.h"

namespace velmor {

namespace {
// How far the last segment runs on past the last reel.
constexpr float kTail = 5;
}  // namespace

// Fills linePositions first, since the drawing helpers index it, then hides each line and draws it
// from the side its number box stands on. Spin calls this before the old strips are removed.
void VelmorSlots::GenerateLineInfo() {
    linePositions.assign(kFaceSize, Vec3{});
    for (int r = 0; r < kReelCount; ++r) {
        for (int k = 0; k < kRowCount; ++k) {
            Vec3 p;
            // Strips are stored bottom to top, so row k counted from the top is cell size - 1 - k.
            // Without enough cells the centre comes from the layout figures instead.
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
        // Refreshed even for a line without a scene object, because StopReel looks up symbols
        // through lineNumbers too.
        line.lineNumbers = lineNumbersOf(line.LineNumbers);
        if (!line.lineParent) continue;
        line.lineParent.setActive(false);
        if (auto* lead = line.lineParent.get<LineRenderer>()) {
            lead->material.shader = linesInfo.lineShader;
            lead->material.color = line.thisColor;
        }
        // A box at x = 0 or left of it starts the line on the left; a positive x starts it on the
        // right.
        if (line.lineBoxPosition.x <= 0)
            LineVisuals(i);
        else
            ReverseLineVisuals(i);
    }
}

// Draws box to first cell with the parent's renderer, then cell k to k + 1 with child k. Needs a
// live lineParent and filled lineNumbers, both ensured by GenerateLineInfo; a missing child leaves
// a gap.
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
        // The fifth segment has no next cell, so it runs kTail units to the right.
        seg->points = {P(k), k < 4 ? P(k + 1) : P(4) + Vec3{kTail, 0, 0}};
        seg->setWidth(w, w);
    }
}

// Mirror of LineVisuals for boxes on the right: the lead goes to the fifth cell, child k runs back
// to cell k - 1, and child 0 carries the tail out to the left.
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

void VelmorSlots::HideSquares() {
    // The cell outlines belong to the win presentation; there are none to hide yet.
}

// The payline number boxes beside the reels, all 40, active or not.
void VelmorSlots::onGui(Gui& gui) {
    const Camera* cam = camera();
    if (!cam) return;
    // Boxes are sized for the 600-pixel-wide reference screen and scale with it.
    const float k = uiScale(gui.screenWidth());
    for (size_t i = 0; i < linesInfo.lineInfo.size(); ++i) {
        const LineInfo& line = linesInfo.lineInfo[i];
        Vec3 s = cam->worldToScreenPoint(line.lineBoxPosition);
        // Screen y grows upwards and GUI y downwards: at a height of 1024, a point at 1000 is
        // drawn at 24.
        float x = s.x, y = static_cast<float>(gui.screenHeight()) - s.y;
        const float bw = linesInfo.lineBoxSize.x * k, bh = linesInfo.lineBoxSize.y * k;
        gui.color = line.thisColor;
        gui.drawTexture({x - bw / 2, y - bh / 2, bw, bh}, linesInfo.lineBlock);
        GuiStyle style;
        style.alignment = TextAnchor::MiddleCenter;
        style.fontSize = static_cast<int>(linesInfo.lineNumberSize * k);
        style.textColor = Color::black();
        style.bold = true;
        // Back to white before the label, so the line's colour tints the box but not the number.
        gui.color = Color::white();
        gui.label({x - 25 * k, y - 25 * k, 50 * k, 50 * k}, std::to_string(i + 1), style);
    }
    gui.color = Color::white();
}

}  // namespace velmor
