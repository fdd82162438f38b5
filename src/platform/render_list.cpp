/*
 * Turns the world, the laid-out UI and the GUI's commands into one flat list of screen-space draw
 * commands, in painting order. For each enabled camera, from low depth to high, the collectors
 * project components to pixels and push items, which are sorted and moved into the list. The UI
 * follows the cameras and the GUI comes last, so later layers cover earlier ones. Drawables is
 * gathered once per list, while Projector and ClipFinder belong to a single camera. Positions are
 * pixels from the top-left corner, with y growing downwards.
 */
#include "platform/render_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/camera.h"
#include "platform/clip_area.h"
#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/light.h"
#include "platform/line_renderer.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace velmor {

size_t RenderList::count(DrawSource source) const {
    return static_cast<size_t>(
        std::count_if(commands.begin(), commands.end(), [&](const DrawCommand& c) { return c.source == source; }));
}

size_t RenderList::triangleCount() const {
    size_t n = 0;
    // Clear and text commands are built here without indices, so they add nothing to the sum.
    for (const DrawCommand& c : commands) n += c.indices.size() / 3;
    return n;
}

namespace {

constexpr float kPi = 3.14159265358979323846f;

// A world point on screen: top-left pixels plus the distance in front of the camera.
struct ScreenPoint {
    Vec2 p;
    float depth;
};

// Holds a reference to the camera, which must outlive it. The matrices are computed once in the
// constructor, so a camera moved afterwards needs a new Projector.
struct Projector {
    const Camera& camera;
    Mat4 view;
    Mat4 projection;
    float width, height;

    Vec3 up;  // the camera's up, in the world

    explicit Projector(const Camera& cam, int w, int h)
        : camera(cam),
          view(cam.viewMatrix()),
          projection(cam.projectionMatrix()),
          width(static_cast<float>(w)),
          height(static_cast<float>(h)),
          up(Mat4::rotationEuler(cam.object().eulerAngles()).transformDirection({0, 1, 0})) {}

    // Maps normalised x from -1..1 to 0..width and flips y so that it grows downwards. On an 800
    // by 600 screen, (0.5, 0.5) lands at (600, 150). View space looks along negative z, hence the
    // minus that makes depth positive in front of the camera.
    ScreenPoint operator()(Vec3 world) const {
        Vec3 v = view.transformPoint(world);
        Vec3 ndc = projection.transformPoint(v);
        return {{(ndc.x + 1) / 2 * width, (1 - ndc.y) / 2 * height}, -v.z};
    }
    // Tests depth alone. A point beyond the sides of the screen still counts as visible, so shapes
    // that are partly off screen are kept.
    bool visible(const ScreenPoint& s) const { return s.depth >= camera.nearClip && s.depth <= camera.farClip; }
    // Whether the camera draws the object's layer.
    bool sees(const Component& c) const {
        // With every layer bit set the node lookup is skipped. With any other mask, an object
        // whose node is not found is not drawn.
        if (camera.cullingMask == 0xFFFFFFFFu) return true;
        const Node* n = c.world().node(c.object().id());
        return n && camera.sees(n->layer);
    }
};

Color scaledAlpha(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}

// Room for `more` at once, growing as push_back would: a shape's corners go in without the
// vector growing one, two, four... for each command of every frame.
template <class T>
void roomFor(std::vector<T>& v, size_t more) {
    // Doubling matters when many shapes go into one command: reserving just the size needed would
    // reallocate on nearly every call. With size 7, capacity 8 and 4 more, this reserves max(16,
    // 11) = 16.
    if (v.capacity() < v.size() + more) v.reserve(std::max(2 * v.capacity(), v.size() + more));
}

// Indices start at the current vertex count, so calls can be repeated on one command, as the
// particles do. The two triangles share the diagonal from top-left to bottom-right.
void addQuad(DrawCommand& cmd, const Vec2 corners[4], Color color, Vec2 uv0, Vec2 uv1) {
    // corners: top-left, top-right, bottom-right, bottom-left; uv0 top-left, uv1 bottom-right.
    int base = static_cast<int>(cmd.vertices.size());
    roomFor(cmd.vertices, 4);
    roomFor(cmd.indices, 6);
    cmd.vertices.push_back({corners[0], color, {uv0.x, uv0.y}});
    cmd.vertices.push_back({corners[1], color, {uv1.x, uv0.y}});
    cmd.vertices.push_back({corners[2], color, {uv1.x, uv1.y}});
    cmd.vertices.push_back({corners[3], color, {uv0.x, uv1.y}});
    for (int i : {0, 1, 2, 0, 2, 3}) cmd.indices.push_back(base + i);
}

void addRectQuad(DrawCommand& cmd, Rect r, Color color, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1}) {
    Vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    addQuad(cmd, corners, color, uv0, uv1);
}

// A fan of triangles around a centre vertex; different inner and outer colours give a radial fade.
// With 8 segments it adds 9 vertices and 24 indices, and the modulo makes the last triangle return
// to the first rim vertex.
void addDisc(DrawCommand& cmd, Vec2 centre, float radius, Color inner, Color outer, int segments) {
    int base = static_cast<int>(cmd.vertices.size());
    roomFor(cmd.vertices, static_cast<size_t>(segments) + 1);
    roomFor(cmd.indices, 3 * static_cast<size_t>(segments));
    cmd.vertices.push_back({centre, inner, {0.5f, 0.5f}});
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * i / segments;
        Vec2 d{std::cos(a), std::sin(a)};
        cmd.vertices.push_back({centre + d * radius, outer, {0.5f + d.x / 2, 0.5f + d.y / 2}});
    }
    for (int i = 0; i < segments; ++i) {
        cmd.indices.push_back(base);
        cmd.indices.push_back(base + 1 + i);
        cmd.indices.push_back(base + 1 + (i + 1) % segments);
    }
}

// The screen rectangle of the nearest enabled ClipArea above an object.
class ClipFinder {
public:
    ClipFinder(const World& world, const Projector& project) : world_(world), project_(project) {}

    // The search starts at the parent, so an object is not clipped by an area of its own. If the
    // parent has no enabled area the call recurses upwards. The nearest area wins outright; its
    // rectangle is not intersected with those further up.
    std::optional<Rect> clipFor(ObjectId id) {
        const Node* n = world_.node(id);
        if (!n) return std::nullopt;
        ObjectId parent = n->parent;
        if (!parent) return std::nullopt;
        auto it = cache_.find(key(parent));
        if (it != cache_.end()) return it->second;
        std::optional<Rect> result = own(parent);
        if (!result) result = clipFor(parent);
        // Stored under the parent, so siblings share one lookup, and "no clip" is remembered too.
        // The rectangles are in this camera's pixels, so the cache must not be reused with another
        // Projector.
        cache_[key(parent)] = result;
        return result;
    }

private:
    // The index takes the high 32 bits and the generation goes in below it, so ids that share an
    // index but differ in generation get separate entries.
    static uint64_t key(ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }

    std::optional<Rect> own(ObjectId id) const {
        GameObject o(const_cast<World*>(&world_), id);
        auto* area = o.get<ClipArea>();
        if (!area || !area->enabled()) return std::nullopt;
        Vec3 c = o.position() + Vec3{area->offset.x, area->offset.y, 0};
        Vec3 s = o.lossyScale();
        // The absolute value keeps the half extents positive when the object is mirrored by a
        // negative scale.
        float hx = std::fabs(area->size.x * s.x) / 2, hy = std::fabs(area->size.y * s.y) / 2;
        ScreenPoint a = project_({c.x - hx, c.y + hy, c.z});
        ScreenPoint b = project_({c.x + hx, c.y - hy, c.z});
        // The two projected corners can change sides when the camera is rolled, so they are put in
        // order to keep width and height from going negative.
        float x0 = std::min(a.p.x, b.p.x), x1 = std::max(a.p.x, b.p.x);
        float y0 = std::min(a.p.y, b.p.y), y1 = std::max(a.p.y, b.p.y);
        return Rect{x0, y0, x1 - x0, y1 - y0};
    }

    const World& world_;
    const Projector& project_;
    std::unordered_map<uint64_t, std::optional<Rect>> cache_;
};

// A finished command with the keys appendWorld sorts by. The keys are dropped when the command
// moves into the list.
struct WorldItem {
    DrawCommand command;
    int order;
    float depth;
    uint64_t creation;
};

// Projects the point and a second one a unit away along the camera's up, then measures the gap in
// pixels. Using the camera's own up keeps the step parallel to the image plane, so it isn't
// foreshortened. A gap of (3, -4) gives 5 pixels per unit.
float pixelsPerUnitFor(const Projector& project, const Camera&, Vec3 world) {
    ScreenPoint a = project(world), b = project(world + project.up);
    float dx = b.p.x - a.p.x, dy = b.p.y - a.p.y;
    return std::sqrt(dx * dx + dy * dy);
}

// What the world draws, gathered once a frame for every camera.
struct Drawables {
    // These pointers are borrowed from the world and must stay valid while the list is built. The
    // collectors test enabled state, layer and depth later, since layer and depth depend on the
    // camera.
    std::vector<SpriteRenderer*> sprites;
    std::vector<TextMesh*> texts;
    std::vector<LineRenderer*> lines;
    std::vector<MeshRenderer*> meshes;
    std::vector<ParticleEmitter*> particles;
    std::vector<Light*> lights;

    explicit Drawables(const World& w)
        : sprites(w.findComponents<SpriteRenderer>()),
          texts(w.findComponents<TextMesh>()),
          lines(w.findComponents<LineRenderer>()),
          meshes(w.findComponents<MeshRenderer>()),
          particles(w.findComponents<ParticleEmitter>()),
          lights(w.findComponents<Light>()) {}
};

// Carries each sprite's four local corners through the object's matrix and then the projection, so
// rotation, scale and perspective all end up in the quad's pixel corners.
void collectSprites(const Engine& engine, const Drawables& world, const Projector& project, ClipFinder& clips,
                    std::vector<WorldItem>& out) {
    const Assets& assets = engine.assets();
    for (SpriteRenderer* r : world.sprites) {
        if (!r->enabled() || !assets.valid(r->sprite) || !project.sees(*r)) continue;
        GameObject o = r->object();
        Color tint = r->tint();
        if (tint.a <= 0) continue;
        Vec2 size = assets.spriteSize(r->sprite);
        Mat4 m = o.localToWorld();
        float hw = size.x / 2, hh = size.y / 2;
        // Local y points up, so +hh is the top edge. The order must stay top-left, top-right,
        // bottom-right, bottom-left, as addQuad expects.
        Vec3 local[4] = {{-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}, {-hw, -hh, 0}};
        Vec2 corners[4];
        bool visible = true;
        for (int i = 0; i < 4; ++i) {
            ScreenPoint s = project(m.transformPoint(local[i]));
            // All four corners must lie within the clip distances. A sprite that crosses the near
            // or far plane is dropped whole rather than cut.
            visible = visible && project.visible(s);
            corners[i] = s.p;
        }
        if (!visible) continue;
        DrawCommand cmd;
        cmd.source = DrawSource::Sprite;
        cmd.texture = r->sprite;
        cmd.clip = clips.clipFor(o.id());
        // A flip swaps texture coordinates and leaves the corners alone. With flipX only, uv0 is
        // (1, 0) and uv1 is (0, 1), so the left edge samples the right side of the picture.
        Vec2 uv0{r->flipX ? 1.0f : 0.0f, r->flipY ? 1.0f : 0.0f};
        Vec2 uv1{r->flipX ? 0.0f : 1.0f, r->flipY ? 0.0f : 1.0f};
        addQuad(cmd, corners, tint, uv0, uv1);
        // Sorting uses the depth of the object's origin, not of its corners, so a tilted sprite
        // still has a single place in the order.
        out.push_back({std::move(cmd), r->sortingOrder, project(o.position()).depth, r->creationOrder()});
    }
}

// How far an object's up direction is turned on screen, clockwise in degrees.
float screenTurn(const Projector& project, GameObject o) {
    const Vec3 at = o.position();
    const Vec3 up = o.localToWorld().transformDirection({0, 1, 0});
    const ScreenPoint a = project(at), b = project(at + up);
    const float dx = b.p.x - a.p.x, dy = b.p.y - a.p.y;
    // An up direction with almost no sideways part gives exactly 0 or 180, which keeps upright
    // text free of tiny angles. Otherwise dx = 10, dy = 0 gives atan2(10, 0), a quarter turn
    // clockwise, or 90.
    if (std::fabs(dx) < 1e-4f) return dy <= 0 ? 0.0f : 180.0f;
    return std::atan2(dx, -dy) / kPi * 180;
}

void collectTexts(const Drawables& world, const Projector& project, const Camera& camera, ClipFinder& clips,
                  std::vector<WorldItem>& out) {
    for (TextMesh* t : world.texts) {
        if (!t->enabled() || t->text.empty() || t->color.a <= 0 || !project.sees(*t)) continue;
        GameObject o = t->object();
        ScreenPoint s = project(o.position());
        if (!project.visible(s)) continue;
        // Text height in pixels: a characterSize of 0.5, a scale of 2 and 40 pixels per unit make
        // 40. Anything under one pixel is skipped on the next line.
        float em = t->characterSize * std::fabs(o.lossyScale().y) * pixelsPerUnitFor(project, camera, o.position());
        if (em < 1) continue;
        DrawCommand cmd;
        cmd.kind = DrawKind::Text;
        cmd.source = DrawSource::TextMesh;
        cmd.text = t->text;
        // A box without width or height marks a point: the text is placed around the projected
        // origin by its anchor alone.
        cmd.box = {s.p.x, s.p.y, 0, 0};
        cmd.anchor = t->anchor;
        cmd.alignment = t->alignment;
        cmd.size = em;
        // Pixels per font size unit, so size / sizeUnit gives fontSize back, as it does for UI
        // text. An em of 40 at fontSize 20 gives 2. A fontSize of zero or less falls back to 1 and
        // avoids the division.
        cmd.sizeUnit = t->fontSize > 0 ? em / t->fontSize : 1;
        cmd.color = t->color;
        cmd.bold = t->bold;
        cmd.outline = t->outline;
        cmd.clip = clips.clipFor(o.id());
        cmd.rotation = screenTurn(project, o);
        out.push_back({std::move(cmd), t->sortingOrder, s.depth, t->creationOrder()});
    }
}

// Builds a ribbon for each line: two edge points per line point, joined by quads into a single
// command. If one point is outside the clip distances, the whole line is left out.
void collectLines(const Drawables& world, const Projector& project, const Camera& camera, ClipFinder& clips,
                  std::vector<WorldItem>& out) {
    for (LineRenderer* l : world.lines) {
        // At least two points are required: the code below reads the neighbour of the first point
        // and divides by n - 1.
        if (!l->enabled() || l->points.size() < 2 || !project.sees(*l)) continue;
        std::vector<Vec3> points = l->worldPoints();
        size_t n = points.size();
        std::vector<ScreenPoint> s(n);
        bool visible = true;
        for (size_t i = 0; i < n; ++i) {
            s[i] = project(points[i]);
            visible = visible && project.visible(s[i]);
        }
        if (!visible) continue;
        // Widths and colours run along the length, as a fraction of the whole.
        std::vector<float> along(n, 0);
        // Distances are measured in the world, not on screen, so perspective does not shift widths
        // and colours along the line. Segments of length 3 and 1 put the points at 0, 0.75 and 1.
        for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + length(points[i] - points[i - 1]);
        float total = along.back();
        DrawCommand cmd;
        cmd.source = DrawSource::Line;
        cmd.texture = l->material.texture;
        cmd.clip = clips.clipFor(l->object().id());
        float depth = 0;
        std::vector<RenderVertex> pairs;  // two edge points per line point
        pairs.reserve(2 * n);
        for (size_t i = 0; i < n; ++i) {
            // When all points coincide the total is zero, and the fraction comes from the point's
            // index instead of from 0 / 0.
            float t = total > 0 ? along[i] / total : static_cast<float>(i) / (n - 1);
            float halfWidth = lerp(l->startWidth, l->endWidth, t) * pixelsPerUnitFor(project, camera, points[i]) / 2;
            // Direction: the average of the segments meeting here (a mitre, limited so sharp turns stay tidy).
            Vec2 d0 = i > 0 ? s[i].p - s[i - 1].p : s[i + 1].p - s[i].p;
            // The first and last points touch one segment only, so d0 and d1 are equal there and
            // the ribbon ends square to it.
            Vec2 d1 = i + 1 < n ? s[i + 1].p - s[i].p : d0;
            // Repeated points give a zero vector, and so does a + b when the line doubles straight
            // back. The fallback direction avoids dividing by zero.
            auto unit = [](Vec2 v) {
                float len = std::sqrt(v.x * v.x + v.y * v.y);
                return len > 1e-6f ? v * (1 / len) : Vec2{1, 0};
            };
            Vec2 a = unit(d0), b = unit(d1);
            Vec2 tangent = unit(a + b);
            Vec2 normal{-tangent.y, tangent.x};
            Vec2 na{-a.y, a.x};
            float cosine = normal.x * na.x + normal.y * na.y;
            // Dividing by the cosine keeps the ribbon's width constant through a bend. In a
            // right-angle turn the cosine is about 0.71, so a half width of 10 becomes about 14.1.
            // The floor of 0.5 limits the offset to twice the half width.
            float miter = halfWidth / std::max(0.5f, cosine);
            Color c = lerp(l->startColor, l->endColor, t) * l->material.color;
            // The pair order is relied on below: even entries lie on the +normal edge with v = 0,
            // odd ones on the other edge with v = 1. u runs along the line.
            pairs.push_back({s[i].p + normal * miter, c, {t, 0}});
            pairs.push_back({s[i].p - normal * miter, c, {t, 1}});
            // Adds up to the mean depth of the points, which then serves as the sort depth of the
            // whole line.
            depth += s[i].depth / n;
        }
        // Long segments are cut into short pieces of the same outline: rasterisers that walk a
        // triangle's bounding box (software ones) then touch a thin diagonal's pixels, not a square.
        auto mix = [](const RenderVertex& a, const RenderVertex& b, float f) {
            return RenderVertex{a.position + (b.position - a.position) * f, lerp(a.color, b.color, f),
                                a.uv + (b.uv - a.uv) * f};
        };
        auto distance = [](Vec2 a, Vec2 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); };
        roomFor(cmd.vertices, 2 * n + 8);
        roomFor(cmd.indices, 6 * n + 24);
        cmd.vertices.push_back(pairs[0]);
        cmd.vertices.push_back(pairs[1]);
        for (size_t i = 0; i + 1 < n; ++i) {
            const RenderVertex &a0 = pairs[2 * i], &a1 = pairs[2 * i + 1], &b0 = pairs[2 * i + 2],
                               &b1 = pairs[2 * i + 3];
            float len = std::max(distance(a0.position, b0.position), distance(a1.position, b1.position));
            // One piece per 24 pixels of the longer edge: 100 pixels give 5. A segment without
            // length still gets one piece, and beyond 1536 pixels the cap of 64 makes the pieces
            // longer.
            int pieces = std::clamp(static_cast<int>(std::ceil(len / 24)), 1, 64);
            for (int k = 1; k <= pieces; ++k) {
                float f = static_cast<float>(k) / pieces;
                // Points at the last pair pushed, so neighbouring pieces share vertices and each
                // piece adds just two. This is why pairs[0] and pairs[1] go in before the loop.
                // The last piece of a segment ends at f = 1, on the pair where the next segment
                // starts.
                int base = static_cast<int>(cmd.vertices.size()) - 2;
                cmd.vertices.push_back(mix(a0, b0, f));
                cmd.vertices.push_back(mix(a1, b1, f));
                for (int j : {base, base + 2, base + 1, base + 1, base + 2, base + 3}) cmd.indices.push_back(j);
            }
        }
        out.push_back({std::move(cmd), l->sortingOrder, depth, l->creationOrder()});
    }
}

void collectMeshes(const Drawables& world, const Projector& project, std::vector<WorldItem>& out) {
    for (MeshRenderer* r : world.meshes) {
        if (!r->enabled() || !project.sees(*r)) continue;
        GameObject o = r->object();
        auto* filter = o.get<MeshFilter>();
        if (!filter) continue;
        const Mesh& mesh = filter->mesh;
        Mat4 m = o.localToWorld();
        std::vector<ScreenPoint> s(mesh.vertices.size());
        // Each vertex is projected once and shared by all submeshes. s keeps the mesh's vertex
        // numbering, so the mesh's indices can be used on it directly.
        for (size_t i = 0; i < s.size(); ++i) s[i] = project(m.transformPoint(mesh.vertices[i]));
        float depth = project(o.position()).depth;
        for (size_t sub = 0; sub < mesh.submeshes.size(); ++sub) {
            // Submeshes beyond the last material reuse it: with two materials, submeshes 1, 2 and
            // 3 all take index 1. The empty case has to be tested first, because size() - 1 would
            // wrap around on an empty list.
            Material mat = r->materials.empty() ? Material{} : r->materials[std::min(sub, r->materials.size() - 1)];
            DrawCommand cmd;
            cmd.source = DrawSource::Mesh;
            cmd.texture = mat.texture;
            // Maps mesh vertex numbers to this command's own. Only vertices of triangles that
            // survive the tests are copied, each of them once.
            std::unordered_map<uint32_t, int> remap;
            const auto& idx = mesh.submeshes[sub];
            // Indices left over after the last full triple are ignored: 7 indices make two
            // triangles. The bounds test below skips a triangle that names a vertex the mesh does
            // not have.
            for (size_t t = 0; t + 2 < idx.size(); t += 3) {
                uint32_t tri[3] = {idx[t], idx[t + 1], idx[t + 2]};
                if (tri[0] >= s.size() || tri[1] >= s.size() || tri[2] >= s.size()) continue;
                const ScreenPoint &a = s[tri[0]], &b = s[tri[1]], &c = s[tri[2]];
                // Triangles are not cut at the clip planes; one corner outside the range removes
                // the whole triangle.
                if (!project.visible(a) || !project.visible(b) || !project.visible(c)) continue;
                // A face is seen when its corners run clockwise on screen; the back of a card is culled.
                float cross = (b.p.x - a.p.x) * (c.p.y - a.p.y) - (c.p.x - a.p.x) * (b.p.y - a.p.y);
                // With y pointing down, clockwise gives a positive value: (0, 0), (10, 0), (10,
                // 10) gives 100. Zero means the triangle is seen edge-on or has no area, so it
                // goes too.
                if (cross <= 0) continue;
                for (uint32_t v : tri) {
                    // The number offered is the position the vertex would take. When it is new it
                    // must be pushed at once, so that the map and the vertex array stay in step.
                    auto [it, fresh] = remap.try_emplace(v, static_cast<int>(cmd.vertices.size()));
                    if (fresh) {
                        Color vc = v < mesh.colors.size() ? mesh.colors[v] : Color::white();
                        // Mesh v grows upwards and command v downwards, so 0.25 becomes 0.75.
                        // Vertices without a stored colour are white, and those without
                        // coordinates get (0, 0).
                        Vec2 uv = v < mesh.uv.size() ? Vec2{mesh.uv[v].x, 1 - mesh.uv[v].y} : Vec2{};
                        cmd.vertices.push_back({s[v].p, vc * mat.color, uv});
                    }
                    cmd.indices.push_back(it->second);
                }
            }
            if (cmd.indices.empty()) continue;
            // Submeshes of one renderer get equal sort keys; the stable sort in appendWorld keeps
            // them in submesh order.
            out.push_back({std::move(cmd), r->sortingOrder, depth, r->creationOrder()});
        }
    }
}

// Gathers all drawn particles of an emitter into one command. They keep the emitter's order inside
// it, and the command is sorted by the depth of the emitter's origin.
void collectParticles(const Engine& engine, const Drawables& world, const Projector& project, const Camera& camera,
                      std::vector<WorldItem>& out) {
    for (ParticleEmitter* e : world.particles) {
        if (!e->enabled() || e->particles().empty() || !project.sees(*e)) continue;
        DrawCommand cmd;
        cmd.source = DrawSource::Particles;
        // Without a valid sprite the texture stays empty, and the loop below draws eight-sided
        // discs instead of quads.
        cmd.texture = engine.assets().valid(e->sprite) ? e->sprite : SpriteId{};
        // Measured once at the emitter, so a particle's own distance from the camera does not
        // change its size.
        float ppu = pixelsPerUnitFor(project, camera, e->object().position());
        for (const Particle& p : e->particles()) {
            ScreenPoint s = project(p.position);
            if (!project.visible(s)) continue;
            // The fraction of life used up: age 1 of 4 gives 0.25. A particle with no lifetime
            // takes its end size and colour.
            float t = p.life > 0 ? clamp01(p.age / p.life) : 1;
            float half = lerp(e->startSize, e->endSize, t) * ppu / 2;
            Color c = lerp(e->startColor, e->endColor, t);
            if (half <= 0 || c.a <= 0) continue;
            if (!cmd.texture) {
                addDisc(cmd, s.p, half, c, c, 8);
                continue;
            }
            // Turns the square clockwise on screen. At 0 degrees the first corner is top-left at
            // (-half, -half); at 90 it has moved to (half, -half), the top right, and takes its
            // texture corner along.
            float a = p.rotation * kDegToRad, ca = std::cos(a) * half, sa = std::sin(a) * half;
            Vec2 corners[4] = {s.p + Vec2{-ca + sa, -sa - ca}, s.p + Vec2{ca + sa, sa - ca},
                               s.p + Vec2{ca - sa, sa + ca}, s.p + Vec2{-ca - sa, -sa + ca}};
            addQuad(cmd, corners, c, {0, 0}, {1, 1});
        }
        if (cmd.indices.empty()) continue;
        out.push_back({std::move(cmd), e->sortingOrder, project(e->object().position()).depth, e->creationOrder()});
    }
}

// Draws each light as a flat additive disc around its projected position. Directional lights are
// left out, as there is no spot on screen to centre a disc on.
void collectLights(const Drawables& world, const Projector& project, const Camera& camera,
                   std::vector<WorldItem>& out) {
    for (Light* l : world.lights) {
        if (!l->enabled() || l->kind == LightKind::Directional || l->intensity <= 0 || l->range <= 0 ||
            !project.sees(*l))
            continue;
        Vec3 at = l->object().position();
        ScreenPoint s = project(at);
        if (!project.visible(s)) continue;
        DrawCommand cmd;
        cmd.source = DrawSource::Light;
        cmd.blend = BlendMode::Add;
        // Intensity 1 gives an alpha factor of 0.5; from intensity 2 upwards it stays at 1.
        float strength = std::min(1.0f, 0.5f * l->intensity);
        // The rim has the same colour at zero alpha, so the glow fades out exactly at the light's
        // range, measured in pixels at the light's own distance.
        addDisc(cmd, s.p, l->range * pixelsPerUnitFor(project, camera, at), scaledAlpha(l->color, strength),
                l->color.withAlpha(0), 24);
        // A glow brightens what is under it, so lights come after the rest of the camera's world.
        out.push_back({std::move(cmd), std::numeric_limits<int>::max(), s.depth, l->creationOrder()});
    }
}

void appendWorld(const Engine& engine, RenderList& list) {
    std::vector<Camera*> cameras;
    for (Camera* c : engine.world().findComponents<Camera>())
        if (c->enabled()) cameras.push_back(c);
    // Cameras of equal depth keep the order in which the world returned them.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    const Drawables world(engine.world());
    for (Camera* camera : cameras) {
        // A camera that does not clear draws on top of what the cameras before it left in the
        // list.
        if (camera->clearBackground) {
            DrawCommand clear;
            clear.kind = DrawKind::Clear;
            clear.source = DrawSource::Camera;
            clear.color = camera->background;
            list.commands.push_back(std::move(clear));
        }
        // The ClipFinder keeps a reference to the Projector, so the Projector has to be declared
        // first and both are made afresh for each camera.
        Projector project(*camera, list.screenWidth, list.screenHeight);
        ClipFinder clips(engine.world(), project);
        std::vector<WorldItem> items;
        collectSprites(engine, world, project, clips, items);
        collectTexts(world, project, *camera, clips, items);
        collectLines(world, project, *camera, clips, items);
        // From here on the collectors get no ClipFinder: a ClipArea limits sprites, texts and
        // lines, but not meshes, particles or lights.
        collectMeshes(world, project, items);
        collectParticles(engine, world, project, *camera, items);
        collectLights(world, project, *camera, items);
        // Lower sorting order paints first, then the farther item, then the one with the lower
        // creation number. In one order, depth 10 is painted before depth 5, so the nearer item
        // covers it.
        std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.creation < b.creation;
        });
        list.commands.reserve(list.commands.size() + items.size());
        for (WorldItem& item : items) list.commands.push_back(std::move(item.command));
    }
}

// Horizontal alignment picks the side; vertically, UI text is centred in its box in each case.
TextAnchor anchorFor(TextAlign a) {
    switch (a) {
        case TextAlign::Left:
            return TextAnchor::MiddleLeft;
        case TextAlign::Right:
            return TextAnchor::MiddleRight;
        case TextAlign::Center:
            break;
    }
    return TextAnchor::MiddleCenter;
}

// Alpha is left as it is, so a dimmed element gets darker but no more transparent.
Color shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Follows the order layoutUi returns. Within one object the image is pushed before the text, so a
// caption lies on top of its own background.
void appendUi(const Engine& engine, RenderList& list) {
    // The scale depends on the screen's width alone. It is applied below to corner radius, font
    // size and outline; the rectangles from layoutUi are used as they come.
    float k = uiScale(list.screenWidth);
    const Rect screen{0, 0, static_cast<float>(list.screenWidth), static_cast<float>(list.screenHeight)};
    for (const UiItem& item : layoutUi(engine.world(), list.screenWidth, list.screenHeight)) {
        GameObject o = item.object;
        if (!o.activeInHierarchy()) continue;
        std::optional<Rect> clip;
        // A clip that equals the whole screen is left unset.
        if (!(item.clip == screen)) clip = item.clip;
        auto* button = o.get<UiButton>();
        float dim = 1;
        // Pressed is tested before interactable, so a pressed button is shaded 0.75 in either
        // case. A disabled button component has no effect, and the factor reaches only the image
        // and text on this same object.
        if (button && button->enabled()) dim = button->pressed ? 0.75f : (button->interactable ? 1.0f : 0.6f);
        if (auto* image = o.get<UiImage>(); image && image->enabled() && image->color.a > 0) {
            DrawCommand cmd;
            cmd.source = DrawSource::UiImage;
            cmd.clip = clip;
            float fill = clamp01(image->fillAmount);
            Rect r = item.screenRect;
            // The fill shortens the rectangle from the right. For a sprite, u stops at the same
            // fraction, so the picture is cropped and not squeezed: 200 pixels at 0.25 show the
            // left quarter, 50 pixels wide.
            r.width *= fill;
            Color c = shade(image->color, dim);
            if (fill > 0) {
                if (engine.assets().valid(image->sprite)) {
                    cmd.texture = image->sprite;
                    addRectQuad(cmd, r, c, {0, 0}, {fill, 1});
                } else {
                    appendRoundedRect(cmd, r, image->cornerRadius * k, c, c);
                }
                list.commands.push_back(std::move(cmd));
            }
        }
        if (auto* text = o.get<UiText>(); text && text->enabled() && !text->text.empty()) {
            DrawCommand cmd;
            cmd.kind = DrawKind::Text;
            cmd.source = DrawSource::UiText;
            cmd.clip = clip;
            cmd.text = text->text;
            cmd.box = item.screenRect;
            cmd.anchor = anchorFor(text->alignment);
            cmd.alignment = text->alignment;
            cmd.size = text->fontSize * k;
            cmd.sizeUnit = k;
            cmd.color = shade(text->color, dim);
            cmd.bold = text->bold;
            cmd.outline = text->outline * k;
            cmd.wrap = true;
            list.commands.push_back(std::move(cmd));
        }
    }
}

// Shared by labels, boxes and buttons. The horizontal alignment is derived from the anchor's side,
// and the centre anchors fall to the default case.
DrawCommand guiText(const GuiCommand& c, Rect box, TextAnchor anchor) {
    DrawCommand t;
    t.kind = DrawKind::Text;
    t.source = DrawSource::Gui;
    t.clip = c.clip;
    t.text = c.text;
    t.box = box;
    t.anchor = anchor;
    switch (anchor) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            t.alignment = TextAlign::Left;
            break;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            t.alignment = TextAlign::Right;
            break;
        default:
            t.alignment = TextAlign::Center;
            break;
    }
    t.size = static_cast<float>(c.fontSize);
    t.color = c.textColor * c.color;
    t.bold = c.bold;
    return t;
}

}  // namespace

// Builds a new Projector on each call, matrices included, so inside a loop over one camera it is
// cheaper to keep a Projector, as the collectors do.
float pixelsPerUnit(const Camera& camera, Vec3 world) {
    const Engine& e = camera.engine();
    return pixelsPerUnitFor(Projector(camera, e.screenWidth(), e.screenHeight()), camera, world);
}

// Works out how large the whole texture would be on screen, even if the command shows only part of
// it: 50 pixels across u from 0 to 0.25 give 200. It compares bounding boxes, so a rotated quad
// yields the size of its box.
Vec2 textureSizeOnScreen(const DrawCommand& c) {
    if (c.vertices.empty()) return {};
    float x0 = c.vertices[0].position.x, x1 = x0, y0 = c.vertices[0].position.y, y1 = y0;
    float u0 = c.vertices[0].uv.x, u1 = u0, v0 = c.vertices[0].uv.y, v1 = v0;
    for (const RenderVertex& v : c.vertices) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        u0 = std::min(u0, v.uv.x), u1 = std::max(u1, v.uv.x);
        v0 = std::min(v0, v.uv.y), v1 = std::max(v1, v.uv.y);
    }
    // A texture range of almost nothing would make the division blow up, so the result is zero,
    // the same as for a command without vertices.
    if (u1 - u0 < 1e-3f || v1 - v0 < 1e-3f) return {};
    return {(x1 - x0) / (u1 - u0), (y1 - y0) / (v1 - v0)};
}

// Adds to whatever the command already holds, so several shapes can share one command, as the
// slider's track and thumb do.
void appendRoundedRect(DrawCommand& into, Rect r, float radius, Color top, Color bottom) {
    // Beyond half the shorter side the corner arcs would overlap: in a 100 by 20 rectangle, a
    // radius of 30 becomes 10.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
    // The colour depends only on a vertex's height inside the rectangle. One without height takes
    // the top colour, which avoids dividing by zero.
    auto colorAt = [&](float y) { return r.height > 0 ? lerp(top, bottom, clamp01((y - r.y) / r.height)) : top; };
    // Under half a pixel the rounding would not show, so four vertices are enough.
    if (radius < 0.5f) {
        Vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
        int base = static_cast<int>(into.vertices.size());
        for (int i = 0; i < 4; ++i)
            into.vertices.push_back(
                {corners[i], colorAt(corners[i].y), {i == 1 || i == 2 ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f}});
        for (int i : {0, 1, 2, 0, 2, 3}) into.indices.push_back(base + i);
        return;
    }
    // A fan around the centre through the four quarter arcs.
    const int steps = std::clamp(static_cast<int>(radius / 2), 3, 10);
    // The steps per corner grow with the radius: 6 gives 3, 12 gives 6, and from 20 on it stays at
    // 10.
    Vec2 centre = r.center();
    int base = static_cast<int>(into.vertices.size());
    into.vertices.push_back({centre, colorAt(centre.y), {0.5f, 0.5f}});
    struct Corner {
        Vec2 c;
        float start;
    } corners[4] = {{{r.x + r.width - radius, r.y + radius}, -90},
                    {{r.x + r.width - radius, r.y + r.height - radius}, 0},
                    {{r.x + radius, r.y + r.height - radius}, 90},
                    {{r.x + radius, r.y + radius}, 180}};
    // Starts at the top of the top-right corner and goes clockwise, since y points down. Both ends
    // of each arc are included, and the straight sides come from joining one arc's last point to
    // the next arc's first, so the corner order matters.
    for (const Corner& k : corners) {
        for (int i = 0; i <= steps; ++i) {
            float a = (k.start + 90.0f * i / steps) * kDegToRad;
            Vec2 p = k.c + Vec2{std::cos(a), std::sin(a)} * radius;
            Vec2 uv{r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0};
            into.vertices.push_back({p, colorAt(p.y), uv});
        }
    }
    // Counts the rim points without the centre. With 3 steps there are 4 * 4 = 16, which make 16
    // triangles, the last of them closing back to the first point.
    int ring = static_cast<int>(into.vertices.size()) - base - 1;
    for (int i = 0; i < ring; ++i) {
        into.indices.push_back(base);
        into.indices.push_back(base + 1 + i);
        into.indices.push_back(base + 1 + (i + 1) % ring);
    }
}

// Keeps the order in which the GUI issued its commands, so later controls cover earlier ones. A
// clip rectangle without area would hide everything, so such commands are skipped.
void appendGui(RenderList& list, const Gui& gui) {
    for (const GuiCommand& c : gui.commands()) {
        if (c.clip.width <= 0 || c.clip.height <= 0) continue;
        // Background for boxes and buttons. A texture replaces the gradient and the rounded
        // corners entirely, which also means a hot button with a texture is not darkened here.
        auto panel = [&](Color top, Color bottom, float radius) {
            DrawCommand cmd;
            cmd.source = DrawSource::Gui;
            cmd.clip = c.clip;
            if (c.texture) {
                cmd.texture = c.texture;
                Vec2 corners[4] = {{c.rect.x, c.rect.y},
                                   {c.rect.x + c.rect.width, c.rect.y},
                                   {c.rect.x + c.rect.width, c.rect.y + c.rect.height},
                                   {c.rect.x, c.rect.y + c.rect.height}};
                addQuad(cmd, corners, c.background, {0, 0}, {1, 1});
            } else {
                appendRoundedRect(cmd, c.rect, radius, top * c.background, bottom * c.background);
            }
            list.commands.push_back(std::move(cmd));
        };
        switch (c.kind) {
            case GuiCommandKind::Label:
                if (!c.text.empty()) list.commands.push_back(guiText(c, c.rect, c.alignment));
                break;
            case GuiCommandKind::Texture: {
                if (!c.texture) break;
                DrawCommand cmd;
                cmd.source = DrawSource::Gui;
                cmd.clip = c.clip;
                cmd.texture = c.texture;
                addRectQuad(cmd, c.rect, c.color);
                list.commands.push_back(std::move(cmd));
                break;
            }
            case GuiCommandKind::Box:
                panel({0.1f, 0.1f, 0.14f, 0.78f}, {0.05f, 0.05f, 0.08f, 0.78f}, 6);
                if (!c.text.empty()) list.commands.push_back(guiText(c, c.rect, c.alignment));
                break;
            case GuiCommandKind::Button: {
                // A hot button is darkened to 70 percent. Only the panel changes; the text keeps
                // its colour.
                float k = c.hot ? 0.7f : 1.0f;
                panel(shade({0.42f, 0.42f, 0.5f, 0.95f}, k), shade({0.22f, 0.22f, 0.28f, 0.95f}, k), 6);
                if (!c.text.empty()) list.commands.push_back(guiText(c, c.rect, c.alignment));
                break;
            }
            case GuiCommandKind::Slider: {
                // Track and thumb go into one command. The thumb is appended second so that it is
                // drawn over the track.
                DrawCommand cmd;
                cmd.source = DrawSource::Gui;
                cmd.clip = c.clip;
                // Sizes follow the height: at 20 pixels the track is 5 high and starts 7.5 down,
                // and the thumb is 12 wide. The minimums keep both visible on very flat sliders.
                float trackH = std::max(2.0f, c.rect.height * 0.25f);
                Rect track{c.rect.x, c.rect.y + (c.rect.height - trackH) / 2, c.rect.width, trackH};
                appendRoundedRect(cmd, track, trackH / 2, shade(Color::white(), 0.35f) * c.background,
                                  shade(Color::white(), 0.35f) * c.background);
                float thumbW = std::max(8.0f, c.rect.height * 0.6f);
                // The thumb's left edge travels the width minus the thumb, so values from 0 to 1
                // keep it inside: 200 wide with a thumb of 12 and a value of 0.5 gives an offset
                // of 94. If the control is narrower than the thumb, it stays at the left.
                float x = c.rect.x + c.value * std::max(0.0f, c.rect.width - thumbW);
                Color thumb = shade(Color::white(), c.hot ? 0.75f : 0.95f) * c.color;
                appendRoundedRect(cmd, {x, c.rect.y, thumbW, c.rect.height}, thumbW / 3, thumb, thumb);
                list.commands.push_back(std::move(cmd));
                break;
            }
        }
    }
}

// The screen size must be set before the append calls, because projection and UI layout both read
// it from the list.
RenderList buildRenderList(const Engine& engine) {
    RenderList list;
    list.screenWidth = engine.screenWidth();
    list.screenHeight = engine.screenHeight();
    appendWorld(engine, list);
    appendUi(engine, list);
    return list;
}

// The GUI has to be appended after the world and UI are complete, since position in the list is
// all that puts it on top.
RenderList buildRenderList(const Engine& engine, const Gui& gui) {
    RenderList list = buildRenderList(engine);
    appendGui(list, gui);
    return list;
}

}  // namespace velmor
