/*
 * Keeps a stack of clip rectangles, each cut to the one below it as it is pushed, so the top alone
 * is the limit in force and a pop restores the enclosing one.
 */
#include "platform/anim/CScissorClip.h"

#include <algorithm>

CScissorClip* CScissorClip::getInstance()
{
    static CScissorClip instance;
    return &instance;
}

void CScissorClip::enable(const CRect& rect)
{
    m_Stack.push_back(m_Stack.empty() ? rect : intersect(rect, m_Stack.back()));
}

void CScissorClip::disable()
{
    if (!m_Stack.empty()) {
        m_Stack.pop_back();
    }
}

CRect CScissorClip::getRect() const
{
    return m_Stack.empty() ? CRect() : m_Stack.back();
}

CRect CScissorClip::intersect(const CRect& a, const CRect& b)
{
    const float minX = std::max(a.getMinX(), b.getMinX());
    const float minY = std::max(a.getMinY(), b.getMinY());
    const float maxX = std::min(a.getMaxX(), b.getMaxX());
    const float maxY = std::min(a.getMaxY(), b.getMaxY());
    // Touching edges count as no overlap: x spans 0..10 and 10..20 give maxX 10 and minX 10, hence
    // an empty rectangle.
    if (maxX <= minX || maxY <= minY) {
        return CRect(a.origin.x, a.origin.y, 0, 0);
    }
    return CRect(minX, minY, maxX - minX, maxY - minY);
}

CScissorScope::CScissorScope(const CRect& rect)
{
    if (CScissorClip::isClipRect(rect)) {
        CScissorClip::getInstance()->enable(rect);
        m_isEnabled = true;
    }
}

CScissorScope::~CScissorScope()
{
    // Pops only what the constructor pushed; an unmatched pop would end an enclosing clip.
    if (m_isEnabled) {
        CScissorClip::getInstance()->disable();
    }
}
