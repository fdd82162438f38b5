/*
 * Lays a card out around the origin as quads and corner fans, grouped into one sub-mesh per
 * texture. BuildCardMesh looks the shapes up in the atlas, derives its corner points from the
 * stock's size and borders, and has a Builder add the paper, the middle, the corner marks and the
 * back in turn. The caller's last material goes in and out by reference, so that successive cards
 * can share it. toMesh then joins the sub-meshes into one vertex list. The face looks towards
 * negative z, and corners are listed clockwise as seen from the side they face.
 */
#include "bonus/cards/card_mesh.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "bonus/cards/card_atlas.h"
#include "bonus/cards/card_stock.h"
#include "platform/log.h"

namespace velmor {

// Both lists grow together, so material i belongs to sub-mesh i; Card::Rebuild fills the renderer
// in this same order.
SubMesh& CardMesh::NewSubMesh(std::shared_ptr<Material> mat) {
    Materials.push_back(std::move(mat));
    return MeshList.emplace_back();
}

// The three combined lists walk MeshList in the same order, so one index finds a vertex's
// position, texture coordinate and colour, as long as each sub-mesh keeps its own three lists
// equally long.
std::vector<Vec3> CardMesh::GetCombinedVertices() const {
    std::vector<Vec3> out;
    for (const SubMesh& m : MeshList) out.insert(out.end(), m.VertexList.begin(), m.VertexList.end());
    return out;
}

std::vector<Vec2> CardMesh::GetCombinedTexCoords() const {
    std::vector<Vec2> out;
    for (const SubMesh& m : MeshList) out.insert(out.end(), m.TexCoords.begin(), m.TexCoords.end());
    return out;
}

std::vector<Color> CardMesh::GetCombinedColors() const {
    std::vector<Color> out;
    for (const SubMesh& m : MeshList) out.insert(out.end(), m.Colors.begin(), m.Colors.end());
    return out;
}

Mesh CardMesh::toMesh() const {
    Mesh mesh;
    mesh.vertices = GetCombinedVertices();
    mesh.uv = GetCombinedTexCoords();
    mesh.colors = GetCombinedColors();
    // Indices count from 0 within each sub-mesh and must be shifted by the vertices before it:
    // after a sub-mesh of 4 vertices, index 3 of the next becomes 7.
    uint32_t offset = 0;
    for (const SubMesh& m : MeshList) {
        std::vector<uint32_t>& indices = mesh.submeshes.emplace_back();
        indices.reserve(m.IndexList.size());
        for (int32_t i : m.IndexList) indices.push_back(offset + static_cast<uint32_t>(i));
        offset += static_cast<uint32_t>(m.VertexList.size());
    }
    mesh.recalculateBounds();
    return mesh;
}

Color GetSymbolColor(std::string_view shape) {
    // Any other name, an empty one included, gives black.
    return shape == "Heart" || shape == "Diamond" ? Color{1, 0, 0, 1} : Color{0, 0, 0, 1};
}

namespace {

constexpr float kPi = 3.14159265358979323846f;

// One rebuild: the texture table and the mesh being filled.
class Builder {
public:
    // Both references are kept, so the stock and the caller's material pointer must outlive the
    // builder.
    Builder(const CardStock& stock, std::shared_ptr<Material>& lastMat) : stock_(stock), lastMat_(lastMat) {}

    // The sub-mesh of a shape's texture; the first shape of a texture opens it.
    size_t subMeshFor(const CardShape& shape) {
        // PackAtlas gives all its shapes the same texture id, so a card drawn from such an atlas
        // ends up with a single sub-mesh.
        for (const auto& [texture, index] : table_)
            if (texture == shape.Image) return index;
        const Material& base = *stock_.DefaultMaterial;
        std::shared_ptr<Material> mat;
        // Only texture and shader decide whether the previous card's material is reused.
        if (lastMat_ && lastMat_->texture == shape.Image && lastMat_->shader == base.shader) {
            mat = lastMat_;
        } else {
            // A copy, so that setting the texture leaves the stock's own material as it was.
            mat = std::make_shared<Material>(base);
            mat->texture = shape.Image;
            lastMat_ = mat;
        }
        // Recorded before the sub-mesh is added, while the list's size is still the index the new
        // one will get.
        table_.emplace_back(shape.Image, mesh_.MeshList.size());
        mesh_.NewSubMesh(std::move(mat));
        return mesh_.MeshList.size() - 1;
    }

    // A quad p0..p3 with the shape's corners, flipped as asked.
    void square4(size_t sub, const CardShape& s, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, bool vflip, bool hflip) {
        const Vec2 uv[4] = {s.UV0(), s.UV1(), s.UV2(), s.UV3()};
        // Rows are none, vertical, horizontal and both. With both flips the top-left corner takes
        // UV2, the shape's bottom-right, which turns the picture by 180 degrees.
        static constexpr int kOrder[4][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 0, 3, 2}, {2, 3, 0, 1}};
        const int* order = kOrder[(vflip ? 1 : 0) + (hflip ? 2 : 0)];
        SubMesh& m = mesh_.MeshList[sub];
        const int32_t base = m.vertexCount();
        const Vec3 p[4] = {p0, p1, p2, p3};
        for (int i = 0; i < 4; ++i) m.AddVertex(p[i], uv[order[i]], Color::white());
        m.AddTriangle(base, base + 1, base + 2);
        m.AddTriangle(base, base + 2, base + 3);
    }

    // A fan of three triangles about p4 (a strip of the back around its middle point).
    void square5(size_t sub, const CardShape& s, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, bool flip) {
        const Vec2 uv[4] = {s.UV0(), s.UV1(), s.UV2(), s.UV3()};
        SubMesh& m = mesh_.MeshList[sub];
        const int32_t base = m.vertexCount();
        const Vec3 p[4] = {p0, p1, p2, p3};
        for (int i = 0; i < 4; ++i) m.AddVertex(p[i], uv[flip ? i : 3 - i], Color::white());
        // p4 lies on the edge from p3 to p0, so it takes the coordinate halfway between theirs,
        // with or without the flip. That edge needs no triangle of its own.
        m.AddVertex(p4, {s.Min.x, (s.Min.y + s.Max.y) / 2}, Color::white());
        m.AddTriangle(base + 4, base, base + 1);
        m.AddTriangle(base + 4, base + 1, base + 2);
        m.AddTriangle(base + 4, base + 2, base + 3);
    }

    // A mark centred on `pos` with half-extents `size`.
    void square(size_t sub, const CardShape& s, Vec3 pos, Vec2 size, Color color) {
        SubMesh& m = mesh_.MeshList[sub];
        const int32_t base = m.vertexCount();
        m.AddVertex(pos + Vec3{-size.x, size.y, 0}, s.UV0(), color);
        m.AddVertex(pos + Vec3{size.x, size.y, 0}, s.UV1(), color);
        m.AddVertex(pos + Vec3{size.x, -size.y, 0}, s.UV2(), color);
        m.AddVertex(pos + Vec3{-size.x, -size.y, 0}, s.UV3(), color);
        m.AddTriangle(base, base + 1, base + 2);
        m.AddTriangle(base, base + 2, base + 3);
    }

    // A quarter-ellipse fan about p0 from p1 to p2, with `Smooth` points between.
    void corner3(size_t sub, const CardShape& s, Vec3 p0, Vec3 p1, Vec3 p2) {
        SubMesh& m = mesh_.MeshList[sub];
        const int32_t base = m.vertexCount();
        const int32_t smooth = stock_.Smooth;
        m.AddVertex(p0, s.UV(0, 1), Color::white());
        m.AddVertex(p1, s.UV(0, 1), Color::white());
        m.AddVertex(p2, s.UV(1, 0), Color::white());
        for (int32_t k = 1; k <= smooth; ++k) {
            // With Smooth at 2 the points lie at 30 and 60 degrees, running from p1 towards p2.
            // Unequal borders stretch the arc into an ellipse.
            const float theta = (kPi / 2) / static_cast<float>(smooth + 1) * static_cast<float>(k);
            const float sn = std::sin(theta), cs = std::cos(theta);
            m.AddVertex(p0 + (p2 - p0) * sn + (p1 - p0) * cs, s.UV(sn, cs), Color::white());
        }
        // The arc points follow p2 in the vertex list, so the ends are special cases. For Smooth 2
        // the triangles are (0, 1, 3), (0, 3, 4) and (0, 4, 2), counted from base.
        for (int32_t i = 0; i <= smooth; ++i)
            m.AddTriangle(base, base + (i == 0 ? 1 : i + 2), base + (i < smooth ? i + 3 : 2));
    }

    CardMesh take() { return std::move(mesh_); }

private:
    const CardStock& stock_;
    std::shared_ptr<Material>& lastMat_;
    std::vector<std::pair<SpriteId, size_t>> table_;
    CardMesh mesh_;
};

}  // namespace

// The stock, its default material and the atlas are used without a test, so the caller checks them
// first, as Card::Rebuild does with IsValid. Only missing paper stops the build, and it does so
// before lastMat is touched.
std::optional<CardMesh> BuildCardMesh(const CardDef& card, std::shared_ptr<Material>& lastMat) {
    CardStock& stock = *card.Stock;
    const CardAtlas& atlas = *card.Atlas;
    stock.Validate();
    Builder b(stock, lastMat);

    const CardShape* paper = atlas.FindById(stock.Paper);
    if (!paper) {
        log::error("Paper does not exist in atlas = ", atlas.name(), "::", stock.Paper);
        return std::nullopt;
    }

    // A 2 by 3 card with borders of 0.1 has inner corners at 0.9 and 1.4 from the middle: I1 is
    // (-0.9, 1.4), with T1 above it at (-0.9, 1.5) and L2 beside it at (-1, 1.4).
    const float hw = stock.Size.x / 2, hh = stock.Size.y / 2;
    const float ix = hw - stock.Border.x, iy = hh - stock.Border.y;
    const Vec3 I1{-ix, iy}, I2{ix, iy}, I3{ix, -iy}, I4{-ix, -iy};
    const Vec3 M1{-ix, 0}, M2{ix, 0};
    const Vec3 T1{-ix, hh}, T2{ix, hh}, R1{hw, iy}, R2{hw, -iy};
    const Vec3 D1{ix, -hh}, D2{-ix, -hh}, L1{-hw, -iy}, L2{-hw, iy};

    // The face: the paper's sub-mesh comes first, so it is sub-mesh 0.
    const size_t face = b.subMeshFor(*paper);
    if (stock.Smooth < 1) {
        b.square4(face, *paper, {-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}, false, false);
    } else {
        // The inner area and four border strips leave the corners open, and the fans fill them.
        // Each fan gets its inner corner, then its two edge points in clockwise order, so it winds
        // like the quads.
        b.square4(face, *paper, I1, I2, I3, I4, false, false);
        b.square4(face, *paper, T1, T2, I2, I1, false, false);
        b.square4(face, *paper, I2, R1, R2, I3, false, false);
        b.square4(face, *paper, I4, I3, D1, D2, false, false);
        b.square4(face, *paper, L2, I1, I4, L1, false, false);
        b.corner3(face, *paper, I1, L2, T1);
        b.corner3(face, *paper, I2, T2, R1);
        b.corner3(face, *paper, I3, R2, D1);
        b.corner3(face, *paper, I4, D2, L1);
    }

    const float labelColumn = std::max(kLabelHalfSize, kPipHalfSize * 0.5f);
    const CardShape* symbol = atlas.FindById(card.Symbol);
    if (!symbol && !card.Symbol.empty()) log::error("Symbol shape '", card.Symbol, "' is not defined in atlas.");
    // An empty or unknown id finds nothing and logs nothing, and the card falls through to its
    // pips.
    const CardShape* picture = atlas.FindById(card.Image);

    // The middle: a picture, or the pips of the rank.
    const Vec3 lift{0, 0, -0.01f};
    if (picture && card.FullImage) {
        b.square4(b.subMeshFor(*picture), *picture, I1, I2, I3, I4, false, false);
    } else if (picture) {
        const size_t sub = b.subMeshFor(*picture);
        // The lift sets the halves slightly in front of the paper. They meet on the line from M1
        // to M2, the lower one turned round by both flips, so the card looks the same either way
        // up.
        b.square4(sub, *picture, I1 + lift, I2 + lift, M2 + lift, M1 + lift, false, false);
        b.square4(sub, *picture, M1 + lift, M2 + lift, I3 + lift, I4 + lift, true, true);
    } else if (card.Pattern != 0 && symbol) {
        // Entry 0 of the table is never read, as 0 means no pips. Negative values are turned away
        // here, before the cast to an unsigned index.
        if (card.Pattern < 1 || card.Pattern >= static_cast<int32_t>(patternBits.size())) {
            log::error("Pattern value '", card.Pattern, "' is not valid.");
        } else {
            const size_t sub = b.subMeshFor(*symbol);
            const float half = kPipHalfSize * (card.Pattern == 1 ? kAcePipScale : 1.0f);
            const int32_t bits = patternBits[static_cast<size_t>(card.Pattern)];
            for (size_t i = 0; i < patternPos.size(); ++i) {
                // Bit i switches on position i: a value of 5 would place pips at positions 0 and
                // 2.
                if (!(bits & (1 << i))) continue;
                const Vec2 at = patternPos[i];
                // Positions are fractions of the inner area from its top-left, so (0.5, 0.25)
                // lands on the centre line, halfway between the middle and the upper border.
                b.square(sub, *symbol, {lerp(-ix, ix, at.x), lerp(iy, -iy, at.y), -0.01f}, {half, half},
                         Color::white());
            }
        }
    }

    // Rank labels and small suit symbols in the top-left and bottom-right corners, both upright.
    const Color suitColor = GetSymbolColor(card.Symbol);
    // Negative, as it is measured from the left edge: a column of 0.2, a border of 0.1 and a half
    // width of 1 give -0.85. The opposite corner uses the same number with its sign changed.
    const float cornerX = (labelColumn + stock.Border.x) / 2 - hw;
    if (const CardShape* text = atlas.FindById(card.Text)) {
        const size_t sub = b.subMeshFor(*text);
        b.square(sub, *text, {cornerX, hh - stock.Border.y, -0.01f}, {kLabelHalfSize, kLabelHalfSize}, suitColor);
        b.square(sub, *text, {-cornerX, stock.Border.y - hh, -0.01f}, {kLabelHalfSize, kLabelHalfSize}, suitColor);
    } else if (!card.Text.empty()) {
        log::error("Text shape '", card.Text, "' is not defined in atlas.");
    }
    if (symbol) {
        const size_t sub = b.subMeshFor(*symbol);
        // Steps down from the label's centre by half a label, a small gap and half a symbol, so
        // the two never overlap. Changing the label's height above means changing this too.
        const float y = hh - stock.Border.y - kLabelHalfSize - kSmallSymbolHalfSize / 3 - kSmallSymbolHalfSize;
        const Vec2 size{kSmallSymbolHalfSize, kSmallSymbolHalfSize};
        b.square(sub, *symbol, {cornerX, y, -0.01f}, size, suitColor);
        b.square(sub, *symbol, {-cornerX, -y, -0.01f}, size, suitColor);
    }

    // The back faces positive z: every winding reversed. Its border is the paper's.
    if (const CardShape* back = stock.TwoSided ? atlas.FindById(stock.Back) : nullptr) {
        const size_t sub = b.subMeshFor(*back);
        // Seen from behind, I2 is the top-left corner, so the halves start there. The second is
        // turned round, as in the court pictures.
        b.square4(sub, *back, I2, I1, M1, M2, false, false);
        b.square4(sub, *back, M2, M1, I4, I3, true, true);
        // Paper coordinates are used inside the back's sub-mesh, so Paper and Back have to share
        // one texture, as they do after PackAtlas.
        b.square4(sub, *paper, T2, T1, I1, I2, false, false);
        // The side strips need a vertex at M2 and M1, where the two halves of the back meet, so
        // that the edges match point for point.
        b.square5(sub, *paper, I3, R2, R1, I2, M2, false);
        b.square4(sub, *paper, I3, I4, D2, D1, false, false);
        b.square5(sub, *paper, I1, L2, L1, I4, M1, false);
        // The two edge points are swapped compared with the face, which reverses the fan.
        b.corner3(sub, *paper, I2, R1, T2);
        b.corner3(sub, *paper, I3, D1, R2);
        b.corner3(sub, *paper, I4, L1, D2);
        b.corner3(sub, *paper, I1, T1, L2);
    }
    // Moves the mesh out, so the builder must not be used afterwards.
    return b.take();
}

}  // namespace velmor
