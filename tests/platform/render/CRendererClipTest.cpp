// Clipping: scroll views, clipping panels and nodes with a screen rectangle
// of their own keep what they hold inside; stamp sprites draw their stamps.
#include "CRenderTestSupport.h"

#include "platform/anim/CScissorClip.h"
#include "platform/anim/CStampSprite.h"
#include "platform/scene/CLayerColor.h"
#include "platform/scene/CScrollView.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CLayout.h"
#include "platform/ui/CUIScrollView.h"

namespace {

using CRendererClipTest = CRenderTest;

// A node that limits itself and its subtree to a screen rectangle.
class CClippedNode : public CNode, public CScissorSource {
public:
    static CClippedNode* create() { return vcCreate<CClippedNode>(); }
    // The rectangle is filled in either way; the result alone says whether it is to be used.
    bool getScissorRect(CRect& rect) const override
    {
        rect = m_Rect;
        return m_isClipping;
    }
    // In design points with y up: the tests pass the same rectangle to pixelsOf to find the pixels
    // it should leave.
    CRect m_Rect;
    bool m_isClipping = true;
};

TEST_F(CRendererClipTest, AScrollViewKeepsItsContentInsideTheViewRect)
{
    CScrollView* view = CScrollView::create(CSize(100, 80));
    view->setPosition(50, 60);
    // Wider than the view, which leaves room for the scroll to -60 further down.
    view->setContentSize(CSize(300, 80));
    view->setContentOffset(CPoint(0, 0));
    // Larger than the view on three sides.
    CLayerColor* content = CLayerColor::create(CColor4B(0, 255, 0, 255), 130, 200);
    // Relative to the view the content spans x 0 to 130 and y -60 to 140, so it sticks out on the
    // right, below and above. Equal counts inside and everywhere mean that nothing leaked.
    content->setPosition(0, -60);
    view->getContainer()->addChild(content);
    m_Scene->addChild(view);
    ASSERT_TRUE(render());

    const CPixelRect inside = pixelsOf(view->getViewRect());
    EXPECT_EQ(inkIn(inside).count, 100 * 80);
    EXPECT_EQ(inkEverywhere().count, 100 * 80);

    // Scrolled, the content moves under the window, which stays put.
    view->setContentOffset(CPoint(-60, 0));
    ASSERT_EQ(view->getContentOffset().x, -60);
    ASSERT_TRUE(render());
    // Moved 60 to the left, the content ends at 130 - 60 = 70, which leaves the last 30 columns of
    // the view empty.
    EXPECT_EQ(inkIn(inside).count, 70 * 80);
    EXPECT_EQ(inkEverywhere().count, 70 * 80);

    view->setClippingToBounds(false);
    ASSERT_TRUE(render());
    // Unclipped, the content reaches from the window's left edge to x 120 and from y 0 to 200, far
    // beyond the view.
    EXPECT_GT(inkEverywhere().count, inkIn(inside).count);
}

TEST_F(CRendererClipTest, NestedClipsKeepTheirIntersection)
{
    CScrollView* outer = CScrollView::create(CSize(100, 100));
    outer->setPosition(20, 20);
    CScrollView* inner = CScrollView::create(CSize(100, 100));
    inner->setPosition(50, 50); // (70, 70) to (170, 170) in the world
    inner->getContainer()->addChild(CLayerColor::create(CColor4B(255, 0, 0, 255), 200, 200));
    outer->getContainer()->addChild(inner);
    m_Scene->addChild(outer);
    ASSERT_TRUE(render());
    // The outer view ends at 120 and the inner one starts at 70, on both axes, so 50 x 50 remains.
    // If the inner clip replaced the outer one, the full 100 x 100 would show.
    EXPECT_EQ(inkEverywhere().count, 50 * 50);
    EXPECT_EQ(inkIn(pixelsOf(CRect(70, 70, 50, 50))).count, 50 * 50);
}

TEST_F(CRendererClipTest, ClippingPanelsAndLayoutScrollViewsClipWhatTheyHold)
{
    CLayout* panel = CLayout::create();
    panel->setSize(CSize(60, 40));
    panel->setPosition(CPoint(10, 10));
    panel->setClippingEnabled(true);
    panel->addChild(CLayerColor::create(CColor4B(255, 0, 0, 255), 150, 150));
    m_Scene->addChild(panel);

    CUIScrollView* list = CUIScrollView::create();
    list->setSize(CSize(80, 50));
    list->setInnerContainerSize(CSize(80, 300));
    list->setPosition(CPoint(100, 200));
    // As large as the inner container, so the view is filled wherever the scrolling starts.
    list->addChild(CLayerColor::create(CColor4B(0, 0, 255, 255), 80, 300));
    m_Scene->addChild(list);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkIn(pixelsOf(CRect(10, 10, 60, 40))).count, 60 * 40);
    EXPECT_EQ(inkIn(pixelsOf(CRect(100, 200, 80, 50))).count, 80 * 50);
    // The two areas do not overlap, so their counts add up and any spill would raise the total.
    EXPECT_EQ(inkEverywhere().count, 60 * 40 + 80 * 50);

    panel->setClippingEnabled(false);
    ASSERT_TRUE(render());
    // The panel's layer now shows whole, 22500 pixels, and the list's 4000 come on top.
    EXPECT_GT(inkEverywhere().count, 150 * 150);
}

TEST_F(CRendererClipTest, ANodesOwnScreenRectangleClipsItAndItsTree)
{
    CClippedNode* node = CClippedNode::create();
    node->m_Rect = CRect(30, 40, 50, 20);
    // Created without a size, this layer covers the whole window, as the full counts below show.
    node->addChild(CLayerColor::create(CColor4B(255, 255, 0, 255)));
    m_Scene->addChild(node);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkEverywhere().count, 50 * 20);
    EXPECT_EQ(inkIn(pixelsOf(node->m_Rect)).count, 50 * 20);

    // A rectangle without area, or none reported, clips nothing.
    node->m_Rect = CRect(30, 40, 0, 20);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkEverywhere().count, kImageWidth * kImageHeight);
    // The valid rectangle is put back, so that only the false result can be what lifts the clip.
    node->m_Rect = CRect(30, 40, 50, 20);
    node->m_isClipping = false;
    ASSERT_TRUE(render());
    EXPECT_EQ(inkEverywhere().count, kImageWidth * kImageHeight);
}

TEST_F(CRendererClipTest, AStampSpriteDrawsEachStampAtItsOffset)
{
    CSprite* red = CSprite::createWithTexture(solidTexture(10, 10, CColor4B(255, 0, 0, 255)));
    // If the scale or the turn were applied, the stamps would cover far more than the 100 pixels
    // each that are counted below.
    red->setScale(5); // the source's own transform does not matter
    red->setRotation(45);
    CSprite* additive = CSprite::createWithTexture(solidTexture(10, 10, CColor4B(0, 0, 255, 255)));
    // Source plus destination: blue over red gives magenta, where normal blending would leave
    // plain blue.
    additive->setBlendFunc(CBlendFunc{vcblend::ONE, vcblend::ONE});
    CStampSprite* stamps = CStampSprite::create();
    stamps->setAnchorPoint(CPoint(0, 0));
    stamps->setPosition(20, 20);
    stamps->addStamp(red, CPoint(0, 0));
    stamps->addStamp(red, CPoint(30, 0));
    stamps->addStamp(additive, CPoint(35, 5)); // over the second, added
    m_Scene->addChild(stamps);
    ASSERT_TRUE(render());

    EXPECT_TRUE(isNear(pixelAtDesign(25, 25), 255, 0, 0));
    EXPECT_TRUE(isBackground(pixelAtDesign(40, 25)));
    EXPECT_TRUE(isNear(pixelAtDesign(52, 22), 255, 0, 0));
    EXPECT_TRUE(isNear(pixelAtDesign(57, 27), 255, 0, 255));
    // The second stamp covers (50, 20) to (60, 30) and the third (55, 25) to (65, 35). They share
    // 5 x 5 pixels, which count once, so 275 remain.
    EXPECT_EQ(inkEverywhere().count, 100 + 100 + 100 - 25);

    // ONE, ONE does not weigh the colour by its alpha, so the additive stamp vanishes only if the
    // opacity reaches its colour or it is skipped altogether.
    stamps->setOpacity(0);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkEverywhere().count, 0);
}

} // namespace
