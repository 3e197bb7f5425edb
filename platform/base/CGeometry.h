/*
 * Plain value types for positions, sizes, rectangles, colours and blend factors, usable in
 * constant expressions. A rectangle stores only its lower left corner and its size; the edges and
 * the centre are worked out on each call, and the hit and overlap tests are built on those edges.
 * Nothing here checks or normalises its input.
 */
#pragma once

#include <cstdint>

// Design coordinates: origin at the bottom left, y up.
struct CPoint {
    float x = 0;
    float y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(float px, float py) : x(px), y(py) {}
    constexpr CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    constexpr CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
    constexpr CPoint operator*(float s) const { return {x * s, y * s}; }
    // Compares floats exactly, so two points reached by different arithmetic may differ in the
    // last bit and count as unequal.
    constexpr bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

struct CSize {
    float width = 0;
    float height = 0;
    constexpr CSize() = default;
    constexpr CSize(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const CSize& o) const { return width == o.width && height == o.height; }
};

// Both sides are expected to be zero or more: with a negative width the right edge lies left of
// the left one, and no point is inside.
struct CRect {
    CPoint origin;
    CSize size;
    constexpr CRect() = default;
    constexpr CRect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    // All four edges belong to the rectangle: one at (0, 0) of size 10 by 10 contains (10, 10), so
    // a point on a shared border is in both neighbours.
    constexpr bool containsPoint(const CPoint& p) const
    {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Two rectangles miss each other only when one ends strictly before the other begins on some
    // axis. Touching therefore counts: x ranges 0..10 and 10..20 meet, as 10 < 10 is false.
    constexpr bool intersectsRect(const CRect& r) const
    {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const CRect& o) const { return origin == o.origin && size == o.size; }
};

// Starts as white, which leaves a colour unchanged when multiplied with it.
struct CColor3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    constexpr CColor3B() = default;
    constexpr CColor3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
    constexpr bool operator==(const CColor3B& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct CColor4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    constexpr CColor4B() = default;
    constexpr CColor4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
    constexpr bool operator==(const CColor4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Source and destination factors of a blend function, as the GL constants.
struct CBlendFunc {
    // The default pair gives source + destination * (1 - source alpha), which suits colours
    // already multiplied by their alpha.
    uint32_t src = 1;      // ONE
    uint32_t dst = 0x0303; // ONE_MINUS_SRC_ALPHA
    constexpr bool operator==(const CBlendFunc& o) const { return src == o.src && dst == o.dst; }
};

namespace vcblend {
// These values equal the GL enumerants, so they can be passed to GL without translation.
constexpr uint32_t ZERO = 0;
constexpr uint32_t ONE = 1;
constexpr uint32_t SRC_COLOR = 0x0300;
constexpr uint32_t ONE_MINUS_SRC_COLOR = 0x0301;
constexpr uint32_t SRC_ALPHA = 0x0302;
constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr uint32_t DST_ALPHA = 0x0304;
constexpr uint32_t ONE_MINUS_DST_ALPHA = 0x0305;
constexpr uint32_t DST_COLOR = 0x0306;
constexpr uint32_t ONE_MINUS_DST_COLOR = 0x0307;
} // namespace vcblend
