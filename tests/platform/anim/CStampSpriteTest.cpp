/*
 * Checks the list of sprites and offsets that a CStampSprite keeps in place of a picture of its
 * own. Each entry holds one reference to its sprite, so the tests compare reference counts, and
 * the autorelease pool must be drained before those counts mean anything.
 */
#include "platform/anim/CStampSprite.h"

#include "platform/base/CAutoreleasePool.h"
#include "platform/files/CTexture.h"

#include <gtest/gtest.h>

namespace {

class CStampSpriteTest : public ::testing::Test {
protected:
    void TearDown() override { CAutoreleasePool::getInstance()->drain(); }
};

TEST_F(CStampSpriteTest, HasNoPictureOfItsOwn)
{
    CStampSprite* stamp = CStampSprite::create();
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->getTexture(), nullptr);
    EXPECT_EQ(stamp->getContentSize(), CSize());
    EXPECT_EQ(stamp->getStampCount(), 0u);
    EXPECT_TRUE(stamp->isColorNode());
}

TEST_F(CStampSpriteTest, KeepsItsSourcesInOrderAndRetainsThemWhileListed)
{
    CTexture* texture = CTexture::createFromPixels(8, 4, nullptr);
    ASSERT_NE(texture, nullptr);
    CSprite* digit = CSprite::createWithTexture(texture, CRect(0, 0, 4, 4));
    CSprite* comma = CSprite::createWithTexture(texture, CRect(4, 0, 4, 4));
    // Retained before the drain, which would otherwise free both sprites; afterwards the test's
    // own reference is the only one.
    digit->retain();
    comma->retain();
    CAutoreleasePool::getInstance()->drain();
    ASSERT_EQ(digit->getReferenceCount(), 1);

    CStampSprite* stamp = CStampSprite::create();
    stamp->retain();
    stamp->addStamp(digit, CPoint(0, 0));
    // The same sprite may be listed twice and is then retained twice: 1 + 2 gives the 3 expected
    // below, while the comma has 1 + 1. The null sprite is ignored, so there are three stamps.
    stamp->addStamp(digit, CPoint(0, 0));
    stamp->addStamp(comma, CPoint(13, 0));
    stamp->addStamp(nullptr, CPoint(20, 0));
    ASSERT_EQ(stamp->getStampCount(), 3u);
    EXPECT_EQ(stamp->getStamps()[0].sprite, digit);
    EXPECT_EQ(stamp->getStamps()[1].sprite, digit);
    EXPECT_EQ(stamp->getStamps()[2].sprite, comma);
    EXPECT_EQ(stamp->getStamps()[2].offset, CPoint(13, 0));
    EXPECT_EQ(digit->getReferenceCount(), 3);
    EXPECT_EQ(comma->getReferenceCount(), 2);
    // Stamping adds no children: the sources stay where they were.
    EXPECT_EQ(stamp->getChildrenCount(), 0u);
    EXPECT_EQ(digit->getParent(), nullptr);

    stamp->removeAllStamps();
    EXPECT_EQ(stamp->getStampCount(), 0u);
    EXPECT_EQ(digit->getReferenceCount(), 1);
    EXPECT_EQ(comma->getReferenceCount(), 1);

    // A source whose owner lets go lives as long as it is listed.
    stamp->addStamp(comma, CPoint(1, 2));
    // The stamp now holds the last reference. The texture rectangle (4, 0, 4, 4) shows that the
    // comma is still alive and is the one listed.
    comma->release();
    EXPECT_EQ(stamp->getStamps()[0].sprite->getTextureRect(), CRect(4, 0, 4, 4));
    stamp->release();
    digit->release();
}

} // namespace
