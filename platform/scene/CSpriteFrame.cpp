/*
 * Pairs a retained texture with a rectangle, so the texture lives at least as long as the frame.
 */
#include "platform/scene/CSpriteFrame.h"

#include "platform/files/CTexture.h"
#include "platform/files/CTextureCache.h"

CSpriteFrame* CSpriteFrame::create(const std::string& fileName)
{
    CTexture* texture = CTextureCache::getInstance()->addImage(fileName);
    // The check comes first because the full rectangle is read from the texture's size.
    if (!texture) {
        return nullptr;
    }
    const CSize size = texture->getContentSize();
    return vcCreate<CSpriteFrame>(texture, CRect(0, 0, size.width, size.height));
}

CSpriteFrame* CSpriteFrame::create(const std::string& fileName, const CRect& rect)
{
    // A null texture is passed on, and init refuses it.
    return vcCreate<CSpriteFrame>(CTextureCache::getInstance()->addImage(fileName), rect);
}

CSpriteFrame* CSpriteFrame::createWithTexture(CTexture* texture, const CRect& rect)
{
    return vcCreate<CSpriteFrame>(texture, rect);
}

CSpriteFrame::~CSpriteFrame()
{
    if (m_Texture) {
        m_Texture->release();
    }
}

bool CSpriteFrame::init(CTexture* texture, const CRect& rect)
{
    if (!texture) {
        return false;
    }
    // This reference is given back in the destructor.
    texture->retain();
    m_Texture = texture;
    m_Rect = rect;
    return true;
}
