/*
 * Declares a layer that keeps its fill in the node's own colour, opacity and content size, and
 * adds only a blend function.
 */
#pragma once

#include "platform/scene/CLayer.h"

// A layer filled with one colour; its opacity is the colour's alpha.
class CLayerColor : public CLayer {
public:
    static CLayerColor* create();
    static CLayerColor* create(const CColor4B& color);
    static CLayerColor* create(const CColor4B& color, float width, float height);
    CLayerColor();
    bool init() override;
    bool init(const CColor4B& color);
    bool init(const CColor4B& color, float width, float height);

    // Keeps the current height. The three resizing methods go through setContentSize, while init
    // writes m_ContentSize directly.
    void changeWidth(float width) { setContentSize(CSize(width, m_ContentSize.height)); }
    void changeHeight(float height) { setContentSize(CSize(m_ContentSize.width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(CSize(width, height)); }
    // Only stores the value; nothing is redrawn or recomputed here.
    void setBlendFunc(const CBlendFunc& blend) { m_BlendFunc = blend; }
    const CBlendFunc& getBlendFunc() const { return m_BlendFunc; }

protected:
    CBlendFunc m_BlendFunc;
};
