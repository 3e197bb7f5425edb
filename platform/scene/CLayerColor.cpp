/*
 * Builds a colour-filled layer through a chain of init overloads, each filling in what its caller
 * left out and ending in the one with width and height.
 */
#include "platform/scene/CLayerColor.h"

#include "platform/scene/CDirector.h"

CLayerColor* CLayerColor::create()
{
    return vcCreate<CLayerColor>();
}

CLayerColor* CLayerColor::create(const CColor4B& color)
{
    return vcCreate<CLayerColor>(color);
}

CLayerColor* CLayerColor::create(const CColor4B& color, float width, float height)
{
    return vcCreate<CLayerColor>(color, width, height);
}

CLayerColor::CLayerColor()
{
    m_isColorNode = true;
}

bool CLayerColor::init()
{
    // Alpha 0 makes the default layer fully transparent, at the window's size.
    return init(CColor4B(0, 0, 0, 0));
}

bool CLayerColor::init(const CColor4B& color)
{
    const CSize& size = CDirector::getInstance()->getWinSize();
    return init(color, size.width, size.height);
}

bool CLayerColor::init(const CColor4B& color, float width, float height)
{
    if (!CLayer::init()) {
        return false;
    }
    m_Color = CColor3B(color.r, color.g, color.b);
    m_Opacity = color.a;
    // Must follow CLayer::init, which sets the content size to the window's and would overwrite
    // this one.
    m_ContentSize = CSize(width, height);
    return true;
}
