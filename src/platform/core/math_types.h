#pragma once
// Small value types shared by the node tree, the components and the assets.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace engine {

// Linear RGBA in 0..1, like the colours written in scene files.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    friend bool operator==(const Color&, const Color&) = default;
};

// Axis-aligned rectangle: x, y is the minimum corner (y up, as in the world and canvas).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    glm::vec2 size() const { return {width, height}; }
    bool contains(glm::vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    bool overlaps(const Rect& o) const {
        return o.xMax() >= x && o.x <= xMax() && o.yMax() >= y && o.y <= yMax();
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Axis-aligned box in world units (the drawn bounds of a sprite).
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f}; // half the size

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }

    static Bounds fromMinMax(glm::vec3 lo, glm::vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

} // namespace engine
