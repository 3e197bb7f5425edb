#pragma once

#include "platform/base/CGeometry.h"

#include <cstddef>
#include <vector>

// The graphics scissor test. While it is on, drawing is limited to a
// rectangle in screen points (design space: origin bottom left, y up). A node
// that clips turns it on in its visit before it and its children are drawn
// and off again after them; a renderer that draws during the visit reads
// `isEnabled` and `getRect` for every picture it puts down.
//
// Unlike the bare GL state, turning it on inside a clipped subtree nests: the
// inner rectangle is cut to the enclosing one, and turning it off restores
// the enclosing rectangle, so a clipped player inside a clipped scroll view
// never draws outside either.
class CScissorClip {
public:
    static CScissorClip* getInstance();

    // Turns the test on for `rect` (cut to the enclosing rectangle, if any).
    void enable(const CRect& rect);
    // Ends the innermost `enable`; more calls than enables do nothing.
    void disable();
    bool isEnabled() const { return !m_Stack.empty(); }
    // The rectangle drawing is limited to; empty while the test is off.
    CRect getRect() const;
    size_t getDepth() const { return m_Stack.size(); }
    // Tests: turns the test off however deep it is.
    void reset() { m_Stack.clear(); }

    // The part of `a` that lies inside `b` (an empty rectangle at a's origin
    // when they do not overlap).
    static CRect intersect(const CRect& a, const CRect& b);
    // Whether a clip rectangle clips at all: a width and a height above 0.
    static bool isClipRect(const CRect& rect) { return rect.size.width > 0 && rect.size.height > 0; }

private:
    std::vector<CRect> m_Stack;
};

// Turns the scissor test on for the lifetime of the object when the
// rectangle clips (width and height above 0); otherwise does nothing.
class CScissorScope {
public:
    explicit CScissorScope(const CRect& rect);
    ~CScissorScope();
    CScissorScope(const CScissorScope&) = delete;
    CScissorScope& operator=(const CScissorScope&) = delete;

private:
    bool m_isEnabled = false;
};

// Implemented by nodes that limit their own drawing and their subtree's to a
// screen rectangle. A renderer that walks the tree by itself asks every node
// that implements it; the node's own visit uses `CScissorScope` with the same
// rectangle.
class CScissorSource {
public:
    virtual ~CScissorSource() = default;
    // The rectangle in screen points; false when the node clips nothing now.
    virtual bool getScissorRect(CRect& rect) const = 0;
};
