#pragma once

#include "platform/ui/CWidget.h"

#include <string>

// A panel: a box that holds other widgets, with an optional solid background
// colour (its own opacity), an optional background picture stretched over
// the box, and an optional clipping of what it holds to its box (drawing and
// touches). Anchored at its bottom left.
class CLayout : public CWidget {
public:
    static CLayout* create();
    CLayout();
    ~CLayout() override;
    bool init() override;

    void setBackgroundColorEnabled(bool enabled) { m_isBackgroundColorEnabled = enabled; }
    bool isBackgroundColorEnabled() const { return m_isBackgroundColorEnabled; }
    void setBackgroundColor(const CColor3B& color) { m_BackgroundColor = color; }
    const CColor3B& getBackgroundColor() const { return m_BackgroundColor; }
    void setBackgroundOpacity(uint8_t opacity) { m_BackgroundOpacity = opacity; }
    uint8_t getBackgroundOpacity() const { return m_BackgroundOpacity; }

    // An asset name or an absolute path; the empty name removes the picture.
    void setBackgroundImage(const std::string& fileName);
    const std::string& getBackgroundImageFile() const { return m_BackgroundImageFile; }
    CTexture* getBackgroundTexture() const { return m_BackgroundTexture.get(); }

    void setClippingEnabled(bool enabled) { m_isClippingEnabled = enabled; }
    bool isClippingEnabled() const override { return m_isClippingEnabled; }

protected:
    bool m_isBackgroundColorEnabled = false;
    CColor3B m_BackgroundColor;
    uint8_t m_BackgroundOpacity = 255;
    std::string m_BackgroundImageFile;
    CRefHolder<CTexture> m_BackgroundTexture;
    bool m_isClippingEnabled = false;
};
