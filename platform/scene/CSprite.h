#pragma once

#include "platform/scene/CNode.h"

#include <string>

class CSpriteFrame;
class CTexture;

// A picture node. Its content size is the size of its texture rectangle;
// anchored at its centre by default. A missing picture shows the texture
// cache's placeholder.
class CSprite : public CNode {
public:
    static CSprite* create();
    // An asset name ("img/Common/x.png") or an absolute file path (a
    // downloaded picture); both go through the texture cache.
    static CSprite* create(const std::string& fileName);
    static CSprite* create(const std::string& fileName, const CRect& rect);
    static CSprite* createWithTexture(CTexture* texture);
    static CSprite* createWithTexture(CTexture* texture, const CRect& rect);
    static CSprite* createWithSpriteFrame(CSpriteFrame* frame);
    CSprite();
    ~CSprite() override;
    bool init() override;
    bool init(const std::string& fileName);
    bool init(const std::string& fileName, const CRect& rect);
    bool init(CTexture* texture);
    bool init(CTexture* texture, const CRect& rect);
    bool init(CSpriteFrame* frame);

    // A new texture shown whole (the rectangle becomes the texture's size);
    // call `setTextureRect` after it to show part of it.
    virtual void setTexture(CTexture* texture);
    CTexture* getTexture() const { return m_Texture; }
    // Pixels of the texture, origin top left; also the new content size.
    virtual void setTextureRect(const CRect& rect);
    const CRect& getTextureRect() const { return m_TextureRect; }
    // Texture and rectangle of the frame.
    virtual void setDisplayFrame(CSpriteFrame* frame);
    bool isFrameDisplayed(const CSpriteFrame* frame) const;

    void setFlipX(bool flip) { m_isFlipX = flip; }
    bool isFlipX() const { return m_isFlipX; }
    void setFlipY(bool flip) { m_isFlipY = flip; }
    bool isFlipY() const { return m_isFlipY; }
    void setBlendFunc(const CBlendFunc& blend) { m_BlendFunc = blend; }
    const CBlendFunc& getBlendFunc() const { return m_BlendFunc; }

protected:
    CTexture* m_Texture = nullptr;
    CRect m_TextureRect;
    bool m_isFlipX = false;
    bool m_isFlipY = false;
    CBlendFunc m_BlendFunc;
};
