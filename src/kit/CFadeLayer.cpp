#include "kit/CFadeLayer.h"

CFadeLayer* CFadeLayer::create()
{
    CFadeLayer* layer = new CFadeLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    layer->setOpacity(255);
    return layer;
}

CFadeLayer::CFadeLayer()
{
    // It takes an opacity like the drawing kinds, so that a fade layer under
    // another one is reached by its parent's setOpacity.
    m_isColorNode = true;
}

bool CFadeLayer::init()
{
    return CLayer::init();
}

uint8_t CFadeLayer::getOpacity() const
{
    return m_Opacity;
}

void CFadeLayer::setOpacity(uint8_t opacity)
{
    m_Opacity = opacity;
    // By index, so that a child's own setOpacity cannot upset the walk.
    for (size_t i = 0; i < m_Children.size(); ++i) {
        CNode* child = m_Children[i];
        if (child->isColorNode()) {
            child->setOpacity(opacity);
        }
    }
}
