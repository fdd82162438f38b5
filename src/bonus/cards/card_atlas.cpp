/*
 * Looks shapes up by id and packs separate pictures into one texture. PackAtlas measures the
 * pictures, places them in rows, then writes one shape per item with its texture rectangle. The
 * placed list and the item list run in parallel, so index i means the same picture in both.
 */
#include "bonus/cards/card_atlas.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace velmor {

const CardShape* CardAtlas::FindById(std::string_view id) const {
    if (id.empty()) return nullptr;
    // The pointer returned points into ShapeList, so it must not be kept across another PackAtlas,
    // which clears that list.
    for (const CardShape& s : ShapeList)
        if (s.Id == id) return &s;
    return nullptr;
}

std::string CardAtlas::name() const {
    return object() ? object().name() : std::string();
}

std::string AtlasDesc::Validate() const {
    if (!Atlas) return "Atlas property is not set.";
    if (List.empty()) return "List of shapes is empty.";
    return {};
}

SpriteId PackAtlas(Assets& assets, AtlasDesc& desc, const std::string& textureName) {
    if (std::string problem = desc.Validate(); !problem.empty()) {
        log::error(textureName, ": ", problem);
        return {};
    }
    struct Placed {
        int x, y, w, h;
    };
    const int pad = std::max(0, desc.Padding);
    std::vector<Placed> placed;
    long area = 0;
    int widest = 0;
    for (const AtlasItem& item : desc.List) {
        // An item without a picture still takes a 1x1 place, which keeps the two lists in step.
        const SpriteDesc* picture = assets.valid(item.Image) ? &assets.sprite(item.Image) : nullptr;
        const int w = picture ? picture->width : 1, h = picture ? picture->height : 1;
        if (!picture) log::error(textureName, ": shape '", item.AtlasShape, "' has no picture");
        placed.push_back({0, 0, w, h});
        area += static_cast<long>(w + pad) * (h + pad);
        // With a margin on both sides counted, the widest picture always fits a fresh row.
        widest = std::max(widest, w + 2 * pad);
    }
    // Rows of pictures in the given order, as wide as a square of the same area would be.
    const int width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.15)));
    // Four 10x10 pictures with padding 2 have area 576, so the width is 28: two fit in a row, the
    // third wraps to y = 14, and the height becomes 26.
    int x = pad, y = pad, rowHeight = 0;
    for (Placed& p : placed) {
        if (x + p.w + pad > width) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        p.x = x;
        p.y = y;
        x += p.w + pad;
        rowHeight = std::max(rowHeight, p.h);
    }
    const int height = y + rowHeight + pad;

    SpriteDesc texture{textureName, width, height, 100};
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    desc.Atlas->ShapeList.clear();
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        const AtlasItem& item = desc.List[i];
        if (assets.valid(item.Image)) texture.parts.push_back({item.Image, {p.x / W, p.y / H, p.w / W, p.h / H}});
        // Half the shorter side is the limit, so Min never passes Max.
        const float b = std::clamp(item.BorderPixels, 0.0f, std::min(p.w, p.h) / 2.0f);
        CardShape shape;
        shape.Id = item.AtlasShape;
        // Places count down from the top, texture coordinates up from the bottom: y 10, height 20
        // and border 2 in a texture 100 high give 0.72 to 0.88.
        shape.Min = {(p.x + b) / W, 1 - (p.y + p.h - b) / H};
        shape.Max = {(p.x + p.w - b) / W, 1 - (p.y + b) / H};
        desc.Atlas->ShapeList.push_back(std::move(shape));
    }
    desc.Target = assets.addSprite(std::move(texture));
    // The id exists only once the texture is added, hence this second pass.
    for (CardShape& shape : desc.Atlas->ShapeList) shape.Image = desc.Target;
    return desc.Target;
}

}  // namespace velmor
