/*
 * Checks that a scissor rectangle is in force exactly while a clipping node and its subtree are
 * drawn. The clipping node opens a scope around its visit, and probes placed inside and outside it
 * note at each draw what the shared CScissorClip reports. The tests build a tree, step one frame
 * and read the probes, so each probe should hold one entry. As the clip state is shared, it is
 * reset before and after each test.
 */
#include "platform/anim/CScissorClip.h"

#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CNode.h"
#include "platform/scene/CScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A node that clips its subtree the way the animation players do.
class CClippedNode : public CNode, public CScissorSource {
public:
    static CClippedNode* create() { return vcCreate<CClippedNode>(); }
    void visit() override
    {
        // The scope lives until visit returns, so it covers the node, its children and their
        // children, and its end restores the clip that was there before.
        CScissorScope scope(m_Clip);
        CNode::visit();
    }
    // The rectangle is written out even when the answer is false, so callers have to go by the
    // return value.
    bool getScissorRect(CRect& rect) const override
    {
        rect = m_Clip;
        return CScissorClip::isClipRect(m_Clip);
    }
    CRect m_Clip;
};

// Records the scissor state every time it is drawn.
class CProbe : public CNode {
public:
    static CProbe* create() { return vcCreate<CProbe>(); }
    void draw() override
    {
        m_Enabled.push_back(CScissorClip::getInstance()->isEnabled());
        m_Rects.push_back(CScissorClip::getInstance()->getRect());
    }
    std::vector<bool> m_Enabled;
    std::vector<CRect> m_Rects;
};

class CScissorClipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDirector::getInstance()->reset();
        CScissorClip::getInstance()->reset();
        CClock::setFixed(1000000);
        m_Scene = CScene::create();
        CDirector::getInstance()->runWithScene(m_Scene);
        // This frame runs before a test adds its nodes, so a probe added later is drawn once by
        // the test's own single step.
        CDirector::getInstance()->stepFrame(1 / 30.f);
    }
    void TearDown() override
    {
        CDirector::getInstance()->reset();
        CScissorClip::getInstance()->reset();
        CClock::setSystem();
    }
    CScene* m_Scene = nullptr;
};

TEST_F(CScissorClipTest, IsOnOnlyWhileTheClippingNodeAndItsSubtreeAreDrawn)
{
    CClippedNode* clipped = CClippedNode::create();
    clipped->m_Clip = CRect(10, 20, 100, 50);
    CProbe* inside = CProbe::create();
    CProbe* grandchild = CProbe::create();
    CProbe* below = CProbe::create();
    CProbe* after = CProbe::create();
    inside->addChild(grandchild);
    clipped->addChild(inside);
    // A child with a negative z order must be clipped as well, which holds because the scope opens
    // before any part of the visit.
    clipped->addChild(below, -1);
    m_Scene->addChild(clipped);
    // Added to the scene after the clipping node, this probe is drawn when the scope has already
    // ended and must find the scissor off.
    m_Scene->addChild(after);
    CDirector::getInstance()->stepFrame(1 / 30.f);

    for (CProbe* probe : {inside, grandchild, below}) {
        ASSERT_EQ(probe->m_Enabled.size(), 1u);
        EXPECT_TRUE(probe->m_Enabled[0]);
        EXPECT_EQ(probe->m_Rects[0], CRect(10, 20, 100, 50));
    }
    ASSERT_EQ(after->m_Enabled.size(), 1u);
    EXPECT_FALSE(after->m_Enabled[0]);
    EXPECT_FALSE(CScissorClip::getInstance()->isEnabled());
}

TEST_F(CScissorClipTest, ARectangleWithoutWidthOrHeightClipsNothing)
{
    // An empty rectangle, one without width, one without height and one with a negative width all
    // mean no clipping; the children are still drawn, unclipped.
    for (const CRect& rect : {CRect(), CRect(5, 5, 0, 30), CRect(5, 5, 30, 0), CRect(5, 5, -10, 30)}) {
        CClippedNode* clipped = CClippedNode::create();
        clipped->m_Clip = rect;
        CProbe* inside = CProbe::create();
        clipped->addChild(inside);
        m_Scene->addChild(clipped);
        CDirector::getInstance()->stepFrame(1 / 30.f);
        ASSERT_EQ(inside->m_Enabled.size(), 1u);
        EXPECT_FALSE(inside->m_Enabled[0]);
        CRect asked;
        EXPECT_FALSE(clipped->getScissorRect(asked));
        // Removed so that the next round's frame draws only its own nodes.
        clipped->removeFromParent();
    }
}

TEST_F(CScissorClipTest, NestedClipsAreCutToTheEnclosingOneAndRestoreIt)
{
    CClippedNode* outer = CClippedNode::create();
    outer->m_Clip = CRect(0, 0, 100, 100);
    CClippedNode* inner = CClippedNode::create();
    // Runs from 50 to 150 across and 60 to 160 up. Cut to the outer 0 to 100 it leaves 50 by 40 at
    // (50, 60), the rectangle the probe inside must see.
    inner->m_Clip = CRect(50, 60, 100, 100);
    CProbe* inInner = CProbe::create();
    CProbe* afterInner = CProbe::create();
    inner->addChild(inInner);
    outer->addChild(inner);
    // The z order 1 puts this probe after the inner node, so it sees the outer rectangle only if
    // the inner scope has restored it.
    outer->addChild(afterInner, 1);
    m_Scene->addChild(outer);
    CDirector::getInstance()->stepFrame(1 / 30.f);

    ASSERT_EQ(inInner->m_Rects.size(), 1u);
    EXPECT_EQ(inInner->m_Rects[0], CRect(50, 60, 50, 40));
    ASSERT_EQ(afterInner->m_Rects.size(), 1u);
    EXPECT_TRUE(afterInner->m_Enabled[0]);
    EXPECT_EQ(afterInner->m_Rects[0], CRect(0, 0, 100, 100));
    EXPECT_EQ(CScissorClip::getInstance()->getDepth(), 0u);
}

TEST(CScissorClip, DisjointRectanglesLeaveNothingToDrawAndExtraDisablesAreHarmless)
{
    CScissorClip* clip = CScissorClip::getInstance();
    // This test has no fixture, so it clears the shared state itself.
    clip->reset();
    clip->enable(CRect(0, 0, 10, 10));
    // The two squares span 0 to 10 and 20 to 30 and share nothing. The clip stays enabled with an
    // empty rectangle, which differs from a disabled clip: here nothing may be drawn.
    clip->enable(CRect(20, 20, 10, 10));
    EXPECT_TRUE(clip->isEnabled());
    EXPECT_FALSE(CScissorClip::isClipRect(clip->getRect()));
    clip->disable();
    clip->disable();
    // There were two enables, so this third call has no partner. It must leave the clip off and
    // its rectangle empty.
    clip->disable();
    EXPECT_FALSE(clip->isEnabled());
    EXPECT_EQ(clip->getRect(), CRect());
}

} // namespace
