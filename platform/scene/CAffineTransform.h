#pragma once

#include "platform/base/CGeometry.h"

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
// Node transforms map a node's own space into its parent's space; the
// renderer reads the node-to-world transform of every drawn node.
struct CAffineTransform {
    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float tx = 0;
    float ty = 0;

    static constexpr CAffineTransform identity() { return CAffineTransform(); }
    static CAffineTransform translation(float x, float y);
    static CAffineTransform scaling(float sx, float sy);
    // Clockwise by `degrees` (y up), as node rotations are given.
    static CAffineTransform rotation(float degrees);

    // This transform followed by `then` (first this, then `then`).
    CAffineTransform concat(const CAffineTransform& then) const;
    // Identity when the transform cannot be inverted.
    CAffineTransform inverse() const;
    CPoint apply(const CPoint& p) const;
    // The axis-aligned rectangle around the transformed corners of `r`.
    CRect apply(const CRect& r) const;
    bool operator==(const CAffineTransform& o) const
    {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};
