// The card mesh: its geometry per stock and record, the sub-meshes and the
// shared material, the marks in their places, and every error the builder
// reports while it goes on or stops.
#include "bonus/cards/card_mesh.h"

#include <gtest/gtest.h>

#include "cards_fixture.h"
#include "platform/log.h"
#include "platform/mesh.h"

namespace velmor::testing {
namespace {

// A fourth texture, distinct from the fixture's X, Y and Z, so that each kind of shape can have a
// texture to itself.
constexpr SpriteId W{4};

// Sorting the shapes by texture lets a test pick out one kind of mark, because the builder
// collects quads into sub-meshes by texture. With every shape on one texture the whole card falls
// into a single sub-mesh, which suits the tests that count vertices.
class CardMeshTest : public CardsTest {
protected:
    // Paper and back on X, suits on Y, labels on Z, pictures on W.
    void addSortedShapes() {
        addShapes(X, {"Paper", "Back"});
        addShapes(Y, {"Heart", "Spade", "Diamond", "Club"});
        addShapes(Z, {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"});
        // Only two court pictures are present; a test using another one must add its shape first.
        addShapes(W, {"H-King", "S-Queen"});
    }
    // Each build reads and updates Card::LastMat, so the order of builds within a test decides
    // which materials are shared. A failed build is recorded as a failure and gives an empty mesh.
    CardMesh build(const CardRef& c) {
        std::optional<CardMesh> m = BuildCardMesh(*c, Card::LastMat);
        EXPECT_TRUE(m.has_value());
        return m ? *m : CardMesh{};
    }
    // The sub-mesh drawn with a texture, or null.
    static const SubMesh* on(const CardMesh& m, SpriteId texture) {
        // MeshList and Materials run in parallel, one material per sub-mesh. The pointer returned
        // points into the mesh passed in, so callers keep that mesh in a named variable while they
        // use it.
        for (size_t i = 0; i < m.MeshList.size(); ++i)
            if (m.Materials[i]->texture == texture) return &m.MeshList[i];
        return nullptr;
    }
    // Twice the signed area of a triangle as the camera sees it (screen y runs down): positive is clockwise.
    static float onScreen(const SubMesh& m, size_t t) {
        const Vec3 a = m.VertexList[static_cast<size_t>(m.IndexList[3 * t])];
        const Vec3 b = m.VertexList[static_cast<size_t>(m.IndexList[3 * t + 1])];
        const Vec3 c = m.VertexList[static_cast<size_t>(m.IndexList[3 * t + 2])];
        // For a (0,0), b (0,1), c (1,0) the cross product is 0*0 - 1*1 = -1, negated to 1: up,
        // then right, is clockwise to the camera.
        return -((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    static void expectAt(Vec3 got, Vec3 want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
        EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
        EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
    }
};

// A fan with Smooth 2 has five vertices and three triangles. One-sided, that makes 20 + 20 = 40
// vertices and 10 + 12 = 22 triangles; the back adds 46 and 26, giving 86 and 48. Everything lies
// on X so that the counts cover the whole card.
TEST_F(CardMeshTest, CurvedCornersGiveFiveQuadsAndFourFansInOneSubMesh) {
    addEverything(X);
    stock->Smooth = 2;
    stock->TwoSided = false;
    CardMesh m = build(card("", "", 0));
    ASSERT_EQ(m.MeshList.size(), 1u);
    EXPECT_EQ(m.MeshList[0].VertexList.size(), 5u * 4 + 4u * 5);
    EXPECT_EQ(m.MeshList[0].triangleCount(), 5u * 2 + 4u * 3);
    // Two-sided, the back adds its halves, the paper strips around them and four more fans.
    stock->TwoSided = true;
    m = build(card("", "", 0));
    ASSERT_EQ(m.MeshList.size(), 1u);
    EXPECT_EQ(m.MeshList[0].VertexList.size(), 40u + (8 + 8 + 10 + 4 * 5));
    EXPECT_EQ(m.MeshList[0].triangleCount(), 22u + (4 + 4 + 6 + 4 * 3));
}

// With Smooth 0 the front shrinks to one quad, while each corner of the back is still a fan, now a
// single triangle of three vertices. The totals are 4 + 38 = 42 vertices and 2 + 18 = 20
// triangles.
TEST_F(CardMeshTest, SquareCornersGiveOneQuadButTheBackKeepsItsStrips) {
    addEverything(X);
    stock->Smooth = 0;
    CardMesh m = build(card("", "", 0));
    ASSERT_EQ(m.MeshList.size(), 1u);
    EXPECT_EQ(m.MeshList[0].VertexList.size(), 4u + (8 + 8 + 10 + 4 * 3));
    EXPECT_EQ(m.MeshList[0].triangleCount(), 2u + (4 + 4 + 6 + 4));
    const Vec3 corner = m.MeshList[0].VertexList[0];
    expectAt(corner, {-stock->Size.x / 2, stock->Size.y / 2, 0}, "the front reaches the card's corner");
}

// One percent of 3.5 is 0.035, so a corner of 0.01 is dropped. The build writes Smooth = 0 into
// the stock itself, so later cards on that stock are square too.
TEST_F(CardMeshTest, CornersTooSmallToSeeAreCutSquare) {
    addEverything(X);
    stock->Smooth = 2;
    stock->TwoSided = false;
    stock->CornerSize = 0.01f;  // under 1% of the 3.5 side
    CardMesh m = build(card("", "", 0));
    EXPECT_EQ(stock->Smooth, 0);
    EXPECT_EQ(m.MeshList[0].VertexList.size(), 4u);
}

TEST_F(CardMeshTest, TheFaceTurnsToTheCameraAndTheBackAway) {
    addShapes(X, {"Paper"});
    // Back and suit share Y on purpose: one sub-mesh then holds triangles facing both ways, and
    // the split between them can be checked.
    addShapes(Y, {"Back", "Heart"});
    addShapes(Z, {"7"});
    stock->Smooth = 3;
    CardMesh m = build(card("7", "Heart", 7));
    const SubMesh& front = m.MeshList[0];
    const SubMesh* back = on(m, Y);  // the back, and the suit's marks on the face
    ASSERT_NE(back, nullptr);
    for (size_t t = 0; t < front.triangleCount(); ++t) EXPECT_GT(onScreen(front, t), 0) << "front " << t;
    // The suit's sub-mesh holds the face's pips first; the back's triangles follow.
    const size_t faceMarks = (7 + 2) * 2;
    for (size_t t = 0; t < back->triangleCount(); ++t)
        if (t < faceMarks)
            EXPECT_GT(onScreen(*back, t), 0) << "pip " << t;
        else
            EXPECT_LT(onScreen(*back, t), 0) << "back " << t;
}

// Each mark is a quad of four vertices, so pattern 10 gives 40 + 8 = 48. The text "1" has no
// shape, as the ace's label is "A", but a missing label leaves the suit's sub-mesh unchanged.
TEST_F(CardMeshTest, EachRankHasItsPipsAndTheAceOneLargeInTheMiddle) {
    addSortedShapes();
    for (int pattern = 1; pattern <= 10; ++pattern) {
        CardMesh m = build(card(std::to_string(pattern), "Spade", pattern));
        const SubMesh* suit = on(m, Y);
        ASSERT_NE(suit, nullptr);
        EXPECT_EQ(suit->VertexList.size(), 4u * pattern + 8)
            << "pattern " << pattern << ": its pips and two small symbols";
    }
    CardMesh ace = build(card("A", "Heart", 1));
    const SubMesh& pip = *on(ace, Y);
    // Quads start at the top-left, and vertex 2 is the opposite corner. Marks lie at z -0.01,
    // slightly nearer the camera than the face at 0, so they are not level with the paper.
    expectAt(pip.VertexList[0], {-0.625f, 0.625f, -0.01f}, "the ace's pip, top-left");
    expectAt(pip.VertexList[2], {0.625f, -0.625f, -0.01f}, "the ace's pip, bottom-right");
    EXPECT_EQ(pip.Colors[0], Color::white()) << "pips keep the symbol's own colours";
}

TEST_F(CardMeshTest, LabelsAndSmallSymbolsSitInOppositeCornersInTheSuitColour) {
    addSortedShapes();
    // Size and border are fixed here because the positions below are worked out from them.
    stock->Size = {2.5f, 3.5f};
    stock->Border = {0.25f, 0.25f};
    CardMesh m = build(card("A", "Heart", 1));
    const SubMesh& labels = *on(m, Z);
    ASSERT_EQ(labels.VertexList.size(), 8u);
    // The label's centre is x = 0.2125 - 1.25 = -1.0375 and y = 1.5. With a half size of 0.175 its
    // left edge is at -1.2125 and its top at 1.675. The second label is centred at the negated
    // position.
    const float x = (0.175f + 0.25f) / 2 - 1.25f, y = 1.75f - 0.25f;
    expectAt(labels.VertexList[0], {x - 0.175f, y + 0.175f, -0.01f}, "top-left label");
    expectAt(labels.VertexList[4], {-x - 0.175f, -y + 0.175f, -0.01f}, "bottom-right label, upright");
    EXPECT_EQ(labels.TexCoords[4], (Vec2{0, 1})) << "upright: its top-left corner shows the shape's";
    EXPECT_EQ(labels.Colors[0], (Color{1, 0, 0, 1}));
    const SubMesh& symbols = *on(m, Y);
    // The small symbol hangs below the label with a gap of a third of its half size: 1.5 - 0.175 -
    // 0.0417 - 0.125 = 1.1583. Vertices 0 to 3 belong to the ace's pip, so the small symbols start
    // at 4 and 8.
    const float sy = y - 0.175f - 0.125f / 3 - 0.125f;
    expectAt(symbols.VertexList[4], {x - 0.125f, sy + 0.125f, -0.01f}, "top-left small symbol");
    expectAt(symbols.VertexList[8], {-x - 0.125f, -sy + 0.125f, -0.01f}, "bottom-right small symbol");
    EXPECT_EQ(symbols.Colors[4], (Color{1, 0, 0, 1}));
    CardMesh spade = build(card("A", "Spade", 1));
    EXPECT_EQ(on(spade, Z)->Colors[0], (Color{0, 0, 0, 1}));
    EXPECT_EQ(GetSymbolColor("Diamond"), (Color{1, 0, 0, 1}));
    // A name that is not a known suit gets black, with no failure.
    EXPECT_EQ(GetSymbolColor("Star"), (Color{0, 0, 0, 1}));
}

TEST_F(CardMeshTest, ACourtCardShowsItsPictureTwiceTheLowerHalfTurnedRound) {
    addSortedShapes();
    CardMesh m = build(card("K", "Heart", 0, "H-King"));
    const SubMesh& picture = *on(m, W);
    ASSERT_EQ(picture.VertexList.size(), 8u);
    EXPECT_EQ(picture.triangleCount(), 4u);
    // Half the inner area, which is the card less its border on each side.
    const float ix = stock->Size.x / 2 - stock->Border.x, iy = stock->Size.y / 2 - stock->Border.y;
    expectAt(picture.VertexList[0], {-ix, iy, -0.01f}, "upper half from the inner top-left");
    expectAt(picture.VertexList[4], {-ix, 0, -0.01f}, "lower half from the middle");
    EXPECT_EQ(picture.TexCoords[0], (Vec2{0, 1}));
    // The lower half's top-left vertex takes the texture corner opposite to the upper half's, (1,
    // 0) instead of (0, 1), which turns the picture round without moving the quad.
    EXPECT_EQ(picture.TexCoords[4], (Vec2{1, 0})) << "turned by 180 degrees";
    EXPECT_EQ(on(m, Y)->VertexList.size(), 8u) << "no pips, only the small symbols";

    auto full = card("Q", "Spade", 0, "S-Queen");
    full->FullImage = true;
    CardMesh whole = build(full);
    ASSERT_EQ(on(whole, W)->VertexList.size(), 4u);
    // A full picture is a single quad at z 0, unlike the two halves, which lie at -0.01.
    expectAt(on(whole, W)->VertexList[2], {ix, -iy, 0}, "one picture over the inner area");
}

// These faults are logged and only the marks concerned are dropped; the build still returns a
// mesh, as build() checks each time.
TEST_F(CardMeshTest, MissingShapesAndBadPatternsAreReportedAndLeftOut) {
    addSortedShapes();
    {
        LogCapture log;
        CardMesh m = build(card("A", "Star", 1));
        EXPECT_TRUE(log.contains("Symbol shape 'Star' is not defined in atlas."));
        EXPECT_EQ(on(m, Y), nullptr) << "no pips, no small symbols";
        EXPECT_EQ(on(m, Z)->VertexList.size(), 8u) << "the labels stay";
        EXPECT_NE(on(m, X), nullptr) << "so does the paper";
    }
    // The values just outside the valid range of 0 to 10. The pips are left out, but the two small
    // symbols remain, hence 8 vertices.
    for (int pattern : {11, -1}) {
        LogCapture log;
        CardMesh m = build(card("A", "Heart", pattern));
        EXPECT_TRUE(log.contains("Pattern value '" + std::to_string(pattern) + "' is not valid.")) << pattern;
        EXPECT_EQ(on(m, Y)->VertexList.size(), 8u) << pattern;
    }
    {
        LogCapture log;
        CardMesh m = build(card("Z9", "Heart", 3));
        EXPECT_TRUE(log.contains("Text shape 'Z9' is not defined in atlas."));
        EXPECT_EQ(on(m, Z), nullptr);
        EXPECT_EQ(on(m, Y)->VertexList.size(), 4u * 3 + 8);
    }
    {
        LogCapture log;
        CardMesh m = build(card("", "", 0));
        EXPECT_EQ(log.countAtLeast(LogLevel::Error), 0u) << "a blank card (the deck's pile) is no fault";
    }
}

// Paper is the one shape here whose absence stops the build: the result is empty instead of a
// partial mesh.
TEST_F(CardMeshTest, WithoutPaperThereIsNoMeshAndTheCardIsNotTriedAgain) {
    addSortedShapes();
    stock->Paper = "NoPaper";
    LogCapture log;
    EXPECT_FALSE(BuildCardMesh(*card("A", "Heart", 1), Card::LastMat).has_value());
    EXPECT_TRUE(log.contains("Paper does not exist in atlas = CardsAtlas::NoPaper"));
    GameObject o = engine().create("Card");
    auto& c = o.add<Card>();
    c.Definition = card("A", "Heart", 1);
    // The card marks itself built even when the build fails. Without that it would try again, and
    // log the error, in each of the three frames.
    frames(3);
    EXPECT_TRUE(c.m_built);
    EXPECT_EQ(o.get<MeshFilter>(), nullptr) << "nothing to show";
    EXPECT_EQ(log.count("Paper does not exist"), 2u) << "once here, once for the card";
}

// No frame is run here, so the cards build only when TryBuild is called by hand.
TEST_F(CardMeshTest, ACardWithoutAtlasStockOrMaterialIsNotValid) {
    addSortedShapes();
    GameObject o = engine().create("Card");
    auto& c = o.add<Card>();
    LogCapture log;
    c.TryBuild();
    EXPECT_TRUE(log.contains("The card definition is not valid."));
    auto noMaterial = card("A", "Heart", 1);
    // This local stock has paper but no DefaultMaterial, which alone makes the card invalid. It is
    // only ever seen by IsValid, as the definition is replaced before the card is built.
    CardStock other;
    other.Paper = "Paper";
    noMaterial->Stock = &other;
    Card& d = engine().create("Card").add<Card>();
    d.Definition = noMaterial;
    EXPECT_FALSE(d.IsValid());
    d.Definition = card("A", "Heart", 1);
    EXPECT_TRUE(d.IsValid());
    d.TryBuild();
    auto* filter = d.object().get<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    // The renderer needs one material for each sub-mesh, in step with the list.
    EXPECT_EQ(d.object().get<MeshRenderer>()->materials.size(), d.m_mesh.MeshList.size());
}

// Each case breaks one thing in an otherwise valid stock. An empty error string means Validate
// must repair or accept the value without logging an error.
TEST_F(CardMeshTest, TheStockIsCorrectedAndWhatCannotBeIsReported) {
    struct Case {
        const char* what;
        void (*set)(CardStock&);
        bool (*check)(const CardStock&);
        const char* error;
    } cases[] = {
        {"negative smoothing", [](CardStock& s) { s.Smooth = -3; }, [](const CardStock& s) { return s.Smooth == 0; },
         ""},
        {"too small",
         [](CardStock& s) {
             // Both sides are below the minimum, so each is raised to 0.01 separately.
             s.Size = {0, 0.005f};
         },
         [](const CardStock& s) { return s.Size.x == 0.01f && s.Size.y == 0.01f; }, ""},
        {"corner too large", [](CardStock& s) { s.CornerSize = 5; },
         [](const CardStock& s) { return s.CornerSize == 0.625f && s.Smooth == 2; }, ""},
        {"no paper", [](CardStock& s) { s.Paper.clear(); }, [](const CardStock&) { return true; },
         "Paper must be set to a valid shape from your atlas."},
        {"no back", [](CardStock& s) { s.Back.clear(); }, [](const CardStock&) { return true; },
         "Back must be set to a valid shape from your atlas."},
        {"one-sided needs no back", [](CardStock& s) { s.Back.clear(), s.TwoSided = false; },
         [](const CardStock&) { return true; }, ""},
    };
    for (const Case& c : cases) {
        // A fresh stock for each case keeps corrections from carrying over. It has no
        // DefaultMaterial, and Validate raises no error for that; Card::IsValid is what catches
        // it.
        CardStock s;
        s.Paper = "Paper";
        s.Back = "Back";
        c.set(s);
        LogCapture log;
        s.Validate();
        EXPECT_TRUE(c.check(s)) << c.what;
        if (*c.error)
            EXPECT_TRUE(log.contains(c.error)) << c.what;
        else
            EXPECT_EQ(log.countAtLeast(LogLevel::Error), 0u) << c.what;
    }
}

// Only the last material is remembered, not one per texture. The builds run on X, X, Y, X and
// yield materials 1, 1, 2, 3: the fourth cannot return to the first because Y has replaced it in
// Card::LastMat.
TEST_F(CardMeshTest, CardsBuiltInARowFromOneTextureShareOneMaterial) {
    addShapes(X, {"Paper", "Back", "Heart", "A"});
    CardAtlas& other = holder.add<CardAtlas>();
    // This atlas holds only paper and back, so the card using it must be blank.
    other.ShapeList = {{"Paper", Y, {0, 0}, {1, 1}}, {"Back", Y, {0, 0}, {1, 1}}};
    auto onY = card("", "", 0);
    onY->Atlas = &other;
    CardMesh first = build(card("A", "Heart", 1)), second = build(card("A", "Heart", 1)), third = build(onY),
             fourth = build(card("A", "Heart", 1));
    ASSERT_EQ(first.Materials.size(), 1u);
    EXPECT_EQ(second.Materials[0], first.Materials[0]) << "X after X: the same material";
    EXPECT_NE(third.Materials[0], first.Materials[0]) << "Y after X: a new one";
    EXPECT_EQ(third.Materials[0]->texture, Y);
    EXPECT_NE(fourth.Materials[0], first.Materials[0]) << "X after Y: new again";
    EXPECT_EQ(Card::LastMat, fourth.Materials[0]);
    EXPECT_EQ(first.Materials[0]->shader, "card") << "a copy of the stock's material";
    EXPECT_EQ(first.Materials[0]->texture, X);
}

// Sub-mesh indices start at 0 in each list, but the engine mesh has one shared vertex array. Each
// index must therefore be raised by the number of vertices before its sub-mesh: after one of 4
// vertices, the next one's index 0 becomes 4.
TEST_F(CardMeshTest, TheEngineMeshNumbersEachSubMeshAfterThoseBeforeIt) {
    addSortedShapes();
    const CardMesh m = build(card("3", "Club", 3));
    const Mesh mesh = m.toMesh();
    ASSERT_EQ(mesh.submeshes.size(), m.MeshList.size());
    uint32_t offset = 0;
    for (size_t k = 0; k < m.MeshList.size(); ++k) {
        ASSERT_EQ(mesh.submeshes[k].size(), m.MeshList[k].IndexList.size());
        for (size_t i = 0; i < mesh.submeshes[k].size(); ++i)
            EXPECT_EQ(mesh.submeshes[k][i], offset + static_cast<uint32_t>(m.MeshList[k].IndexList[i]));
        offset += static_cast<uint32_t>(m.MeshList[k].VertexList.size());
    }
    // After the loop offset is the total vertex count, and positions, texture coordinates and
    // colours must all have that length to stay aligned.
    EXPECT_EQ(mesh.vertices.size(), offset);
    EXPECT_EQ(mesh.vertices, m.GetCombinedVertices());
    EXPECT_EQ(mesh.uv.size(), offset);
    EXPECT_EQ(mesh.colors.size(), offset);
    EXPECT_NEAR(mesh.bounds.extents.y, stock->Size.y / 2, 1e-5f);
}

}  // namespace
}  // namespace velmor::testing
