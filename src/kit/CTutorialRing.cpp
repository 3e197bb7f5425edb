/*
 * Makes the pulsing ring sprite and, through addTo, keeps one ring per tag under a parent.
 */
#include "kit/CTutorialRing.h"

#include "platform/scene/CIntervalActions.h"

CSprite* CTutorialRing::create(const CPoint& position, float from, float to)
{
    CSprite* ring = CSprite::create(kPicture);
    if (!ring) {
        return nullptr;
    }
    ring->setAnchorPoint(CPoint(0.5f, 0.5f));
    ring->setPosition(position);
    ring->setBlendFunc(CBlendFunc{vcblend::ONE_MINUS_DST_COLOR, vcblend::ONE});
    // The first leg grows from the current scale, so it must already be `from`; a new sprite is at
    // 1.
    if (from != 1.0f) {
        ring->setScale(from);
    }
    ring->runAction(CRepeatForever::create(CSequence::create(CScaleTo::create(0.3f, to), CScaleTo::create(0.3f, from))));
    return ring;
}

CSprite* CTutorialRing::addTo(CNode* parent, const CPoint& position, int tag, float from, float to)
{
    if (!parent) {
        return nullptr;
    }
    // Removed before the new ring is made, so a failed picture leaves no ring.
    parent->removeChildByTag(tag);
    CSprite* ring = create(position, from, to);
    if (ring) {
        parent->addChild(ring, tag, tag);
    }
    return ring;
}
