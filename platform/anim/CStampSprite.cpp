/*
 * Holds one reference per list entry on the source sprites, taken when a stamp is added and given
 * back when the list is cleared or destroyed.
 */
#include "platform/anim/CStampSprite.h"

CStampSprite* CStampSprite::create()
{
    return vcCreate<CStampSprite>();
}

CStampSprite::~CStampSprite()
{
    removeAllStamps();
}

bool CStampSprite::init()
{
    return CSprite::init();
}

void CStampSprite::addStamp(CSprite* sprite, const CPoint& offset)
{
    if (sprite == nullptr) {
        return;
    }
    // A source added twice is retained twice, matching the release per entry.
    sprite->retain();
    m_Stamps.push_back(CStamp{sprite, offset});
}

void CStampSprite::removeAllStamps()
{
    for (const CStamp& stamp : m_Stamps) {
        stamp.sprite->release();
    }
    // The capacity stays: a list rebuilt every change allocates nothing.
    m_Stamps.clear();
}
