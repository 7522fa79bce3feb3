#pragma once

#include <cmath>

namespace vortello::engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float k) const { return {x * k, y * k}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    bool operator==(const Vector2&) const = default;
};

// Positions carry a depth coordinate so that cameras and layers keep their distances; physics and
// drawing use x and y only.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector2 xy() const { return {x, y}; }
    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    bool operator==(const Vector3&) const = default;
};

struct Colour {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    bool operator==(const Colour&) const = default;
};

// Axis-aligned rectangle by its minimum corner and size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    bool Overlaps(const Rect& o) const {
        return x <= o.xMax() && o.x <= xMax() && y <= o.yMax() && o.y <= yMax();
    }
    bool operator==(const Rect&) const = default;
};

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// A turn by an angle, worked out once to turn many points.
struct Turn {
    explicit Turn(float degrees) {
        const float r = degrees * kDegreesToRadians;
        c = std::cos(r);
        s = std::sin(r);
    }
    Vector2 Apply(Vector2 v) const { return {v.x * c - v.y * s, v.x * s + v.y * c}; }
    float c;
    float s;
};

inline Vector2 Rotate(Vector2 v, float degrees) { return Turn(degrees).Apply(v); }

}  // namespace vortello::engine
