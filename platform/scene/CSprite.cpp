/*
 * Keeps a texture and the rectangle of it to show, with the node's content size following that
 * rectangle. The create functions lead to the init overloads, which take a file through the
 * texture cache, a texture or a frame, and end in setTexture and setTextureRect. The sprite owns
 * one reference to its texture.
 */
#include "platform/scene/CSprite.h"

#include "platform/files/CTexture.h"
#include "platform/files/CTextureCache.h"
#include "platform/scene/CSpriteFrame.h"

CSprite* CSprite::create()
{
    return vcCreate<CSprite>();
}

CSprite* CSprite::create(const std::string& fileName)
{
    return vcCreate<CSprite>(fileName);
}

CSprite* CSprite::create(const std::string& fileName, const CRect& rect)
{
    return vcCreate<CSprite>(fileName, rect);
}

CSprite* CSprite::createWithTexture(CTexture* texture)
{
    return vcCreate<CSprite>(texture);
}

CSprite* CSprite::createWithTexture(CTexture* texture, const CRect& rect)
{
    return vcCreate<CSprite>(texture, rect);
}

CSprite* CSprite::createWithSpriteFrame(CSpriteFrame* frame)
{
    return vcCreate<CSprite>(frame);
}

CSprite::CSprite()
{
    m_AnchorPoint = CPoint(0.5f, 0.5f);
    m_isColorNode = true;
}

CSprite::~CSprite()
{
    if (m_Texture) {
        m_Texture->release();
    }
}

bool CSprite::init()
{
    return true;
}

bool CSprite::init(const std::string& fileName)
{
    return init(CTextureCache::getInstance()->addImage(fileName));
}

bool CSprite::init(const std::string& fileName, const CRect& rect)
{
    return init(CTextureCache::getInstance()->addImage(fileName), rect);
}

bool CSprite::init(CTexture* texture)
{
    // Without a texture init fails, unlike setTexture, which accepts null.
    if (!texture) {
        return false;
    }
    setTexture(texture);
    return true;
}

bool CSprite::init(CTexture* texture, const CRect& rect)
{
    if (!texture) {
        return false;
    }
    setTexture(texture);
    // The order matters: setTexture resets the rectangle to the whole texture and would overwrite
    // one set earlier.
    setTextureRect(rect);
    return true;
}

bool CSprite::init(CSpriteFrame* frame)
{
    if (!frame || !frame->getTexture()) {
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

void CSprite::setTexture(CTexture* texture)
{
    // Retaining before releasing keeps the texture alive when the same one is set again.
    if (texture) {
        texture->retain();
    }
    if (m_Texture) {
        m_Texture->release();
    }
    m_Texture = texture;
    // A null texture leaves an empty rectangle and a content size of zero.
    const CSize size = texture ? texture->getContentSize() : CSize();
    setTextureRect(CRect(0, 0, size.width, size.height));
}

void CSprite::setTextureRect(const CRect& rect)
{
    m_TextureRect = rect;
    setContentSize(rect.size);
}

void CSprite::setDisplayFrame(CSpriteFrame* frame)
{
    if (!frame) {
        return;
    }
    // The frame's rectangle must come second, as setTexture selects the full picture.
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect());
}

bool CSprite::isFrameDisplayed(const CSpriteFrame* frame) const
{
    // Frames are compared by content: another frame object with the same texture and an equal
    // rectangle also counts as displayed.
    return frame && frame->getTexture() == m_Texture && frame->getRect() == m_TextureRect;
}
