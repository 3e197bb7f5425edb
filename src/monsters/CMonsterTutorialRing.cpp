/*
 * Puts a pulsing ring sprite on a parent node and takes it off again, with the shared tag as the
 * only link between the two calls.
 */
#include "monsters/CMonsterTutorialRing.h"

#include "main/CTutorial.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CSprite.h"

void CMonsterTutorialRing::add(CNode* parent, const CPoint& position)
{
    if (!parent) {
        return;
    }
    CSprite* ring = CSprite::create(CTutorial::kRingPicture);
    if (!ring) {
        return;
    }
    ring->setAnchorPoint(CPoint(0.5f, 0.5f));
    ring->setPosition(position);
    ring->setBlendFunc(CBlendFunc{vcblend::ONE_MINUS_DST_COLOR, vcblend::ONE});
    ring->runAction(CRepeatForever::create(CSequence::create(CScaleTo::create(CTutorial::kRingPulseSeconds, 1.3f),
                                                             CScaleTo::create(CTutorial::kRingPulseSeconds, 1.0f))));
    // Removed only after the new sprite was created, so a failed create leaves the older ring
    // standing.
    parent->removeChildByTag(kTag);
    parent->addChild(ring, kTag, kTag);
}

void CMonsterTutorialRing::remove(CNode* parent)
{
    if (parent) {
        parent->removeChildByTag(kTag);
    }
}
