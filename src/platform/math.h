// Small value types shared by the scene model, the renderers and the logic.
#pragma once

#include <cmath>
#include <cstdint>

namespace velmor {

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Compares the floats exactly, so 0.1f + 0.2f need not equal 0.3f, and a NaN component makes a
    // vector unequal even to itself.
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    // Leaving z out puts the point in the z = 0 plane.
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr Vec2 xy() const { return {x, y}; }
};

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: x cross y gives +z, (1,0,0) and (0,1,0) yielding (0,0,1), while swapping the
// arguments negates the result.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 v) { return std::sqrt(dot(v, v)); }
// A zero vector comes back as zero instead of dividing by zero into NaN; (3,4,0) has length 5 and
// gives (0.6,0.8,0).
inline Vec3 normalized(Vec3 v) {
    float l = length(v);
    return l > 0 ? v / l : Vec3{};
}
constexpr Vec3 scaled(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// RGBA, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    // Multiplies channel by channel, alpha included, so white leaves a colour unchanged and a
    // half-transparent tint halves the alpha.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // Transparent black, not transparent white: blending from it with lerp also passes through
    // darker colours. To fade only the opacity, start from withAlpha(0) of the target.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color lime() { return {0, 1, 0, 1}; }
    // Maps 0..255 onto 0..1 without clamping: rgb8(255, 128, 0) gives about (1, 0.502, 0, 1).
    static constexpr Color rgb8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

// Axis-aligned rectangle; (x, y) is the top-left corner in GUI space.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    // The left and top edges are inside, the right and bottom ones outside, so a point on the
    // border between two touching rectangles belongs to just one. With x = 0 and width = 10, 0 is
    // in and 10 is out. A zero or negative size contains nothing.
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool operator==(const Rect&) const = default;
};

// Column-major 4x4 matrix; points are column vectors (p' = M * p).
struct Mat4 {
    // The default is the identity. The values are listed column by column, so the last four form
    // the translation column.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Takes row first although storage runs by column: at(0, 3) is m[12], the x translation.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t);
    static Mat4 scaling(Vec3 s);
    // Euler angles in degrees, applied about z first, then x, then y.
    static Mat4 rotationEuler(Vec3 degrees);
    static Mat4 trs(Vec3 t, Vec3 eulerDegrees, Vec3 s);
    static Mat4 orthographic(float left, float right, float bottom, float top, float near, float far);
    static Mat4 perspective(float fovYDegrees, float aspect, float near, float far);

    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;      // with perspective divide
    Vec3 transformDirection(Vec3 d) const;  // ignores translation
    Vec3 translationPart() const { return {m[12], m[13], m[14]}; }
    Mat4 inverse() const;  // general inverse; identity when singular
};

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// NaN fails both comparisons and passes through unchanged.
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// t is not clamped: lerp(2, 6, 0.25) is 3, but t = 1.5 overshoots to 8. Callers that need to stay
// between a and b pass t through clamp01 first.
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
// Moves current towards target by at most maxDelta, never past it.
inline float moveTowards(float current, float target, float maxDelta) {
    // Returns target itself on the last step, so callers can test arrival with ==. From 0 to 10 by
    // 3 the values run 3, 6, 9, 10. A negative maxDelta never passes this test and moves current
    // away from target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace velmor
