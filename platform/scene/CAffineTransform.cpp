/*
 * Builds, chains and inverts 2D affine transforms and applies them to points and rectangles. The
 * factories fill in only the fields that differ from the identity, and the rest is plain
 * arithmetic on six floats with no shared state.
 */
#include "platform/scene/CAffineTransform.h"

#include <algorithm>
#include <cmath>

CAffineTransform CAffineTransform::translation(float x, float y)
{
    CAffineTransform t;
    t.tx = x;
    t.ty = y;
    return t;
}

CAffineTransform CAffineTransform::scaling(float sx, float sy)
{
    CAffineTransform t;
    t.a = sx;
    t.d = sy;
    return t;
}

CAffineTransform CAffineTransform::rotation(float degrees)
{
    // At 90 degrees a and d are about 0, b is -1 and c is 1, so (1, 0) goes to (0, -1): clockwise
    // with y up.
    const double radians = static_cast<double>(degrees) * M_PI / 180.0;
    const float cosine = static_cast<float>(std::cos(radians));
    const float sine = static_cast<float>(std::sin(radians));
    CAffineTransform t;
    t.a = cosine;
    t.b = -sine;
    t.c = sine;
    t.d = cosine;
    return t;
}

CAffineTransform CAffineTransform::concat(const CAffineTransform& then) const
{
    // then * this, as column vectors.
    CAffineTransform r;
    // Order matters: a translation by 10 followed by a scaling by 2 gives tx = 20, the other way
    // round tx = 10.
    r.a = then.a * a + then.c * b;
    r.b = then.b * a + then.d * b;
    r.c = then.a * c + then.c * d;
    r.d = then.b * c + then.d * d;
    r.tx = then.a * tx + then.c * ty + then.tx;
    r.ty = then.b * tx + then.d * ty + then.ty;
    return r;
}

CAffineTransform CAffineTransform::inverse() const
{
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    // A scale of 0 on one axis flattens the plane and makes the determinant 0; dividing by it
    // would fill the result with infinities or NaN.
    if (det == 0 || !std::isfinite(det)) {
        return identity();
    }
    const double inv = 1.0 / det;
    CAffineTransform r;
    r.a = static_cast<float>(d * inv);
    r.b = static_cast<float>(-b * inv);
    r.c = static_cast<float>(-c * inv);
    r.d = static_cast<float>(a * inv);
    r.tx = static_cast<float>((static_cast<double>(c) * ty - static_cast<double>(d) * tx) * inv);
    r.ty = static_cast<float>((static_cast<double>(b) * tx - static_cast<double>(a) * ty) * inv);
    return r;
}

CPoint CAffineTransform::apply(const CPoint& p) const
{
    return CPoint(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty);
}

CRect CAffineTransform::apply(const CRect& r) const
{
    if (b == 0 && c == 0) {
        // No turn: the corners' extremes are the edges' images.
        const float x0 = a * r.getMinX() + tx;
        const float x1 = a * r.getMaxX() + tx;
        const float y0 = d * r.getMinY() + ty;
        const float y1 = d * r.getMaxY() + ty;
        // A negative scale swaps the edges: with a = -1, x from 0 to 10 maps to 0 and -10, so the
        // minimum has to be picked again.
        const float minX = std::min(x0, x1);
        const float minY = std::min(y0, y1);
        return CRect(minX, minY, std::max(x0, x1) - minX, std::max(y0, y1) - minY);
    }
    const CPoint corners[4] = {
        apply(CPoint(r.getMinX(), r.getMinY())),
        apply(CPoint(r.getMaxX(), r.getMinY())),
        apply(CPoint(r.getMinX(), r.getMaxY())),
        apply(CPoint(r.getMaxX(), r.getMaxY())),
    };
    // Starting from a real corner needs no artificial limits, and any corner can be the extreme
    // once the rectangle is turned.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const CPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return CRect(minX, minY, maxX - minX, maxY - minY);
}
