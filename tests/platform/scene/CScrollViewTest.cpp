/*
 * Covers the scroll view's offset limits, animated offsets, dragging with and without bounce, and
 * the skipping of rows outside the clip area. The fixture puts one vertical view with content
 * three times its height on the scene and counts the scroll reports. Drags go through the touch
 * dispatcher, so the view must be on stage to get them. Offsets are container positions: a more
 * negative y shows content higher up, and zero shows its bottom.
 */
#include "CSceneTestSupport.h"

#include "platform/scene/CScrollView.h"
#include "platform/scene/CTouchDispatcher.h"

namespace {

class CScrollCounter : public CScrollViewDelegate {
public:
    void scrollViewDidScroll(CScrollView*) override { ++m_Calls; }
    int m_Calls = 0;
};

class CScrollViewTest : public CSceneTest {
protected:
    void SetUp() override
    {
        CSceneTest::SetUp();
        // The content host's shape: a vertical view of 640 x 500 at (0, 50).
        m_View = CScrollView::create(CSize(640, 500));
        m_View->setPosition(0, 50);
        m_View->setDirection(CScrollViewDirection::VERTICAL);
        m_View->setContentSize(CSize(640, 1500));
        // Changes of offset in any test add to this counter, so one that needs an exact number
        // resets it first.
        m_View->setDelegate(&m_Counter);
        m_Scene->addChild(m_View);
    }
    void drag(CPoint from, CPoint to)
    {
        CTouchDispatcher* d = CTouchDispatcher::getInstance();
        d->touchBegan(from.x, from.y);
        // Goes halfway first, so the view sees a drag as more than one move and must add the steps
        // up correctly.
        d->touchMoved((from.x + to.x) / 2, (from.y + to.y) / 2);
        d->touchMoved(to.x, to.y);
        d->touchEnded(to.x, to.y);
    }
    CScrollView* m_View = nullptr;
    CScrollCounter m_Counter;
};

TEST_F(CScrollViewTest, OffsetLimitsAndClamping)
{
    // View height less content height, 500 - 1500, puts the top of the content at the top of the
    // view.
    EXPECT_EQ(m_View->minContainerOffset(), CPoint(0, -1000));
    EXPECT_EQ(m_View->maxContainerOffset(), CPoint(0, 0));
    // Bounce allows offsets past the limits, so it is off while clamping is checked.
    m_View->setBounceable(false);
    m_View->setContentOffset(CPoint(0, -1200));
    EXPECT_EQ(m_View->getContentOffset(), CPoint(0, -1000));
    m_View->setContentOffset(CPoint(0, 30));
    EXPECT_EQ(m_View->getContentOffset(), CPoint(0, 0));
    // Content smaller than the view: the minimum wins, the content sits at the top.
    m_View->setContentSize(CSize(640, 200));
    // The minimum is now 500 - 200 = 300, above the maximum of 0, so the two limits are the wrong
    // way round and the asked-for 0 becomes 300.
    m_View->setContentOffset(CPoint(0, 0));
    EXPECT_EQ(m_View->getContentOffset(), CPoint(0, 300));
    EXPECT_GT(m_Counter.m_Calls, 0);
}

TEST_F(CScrollViewTest, NewContainerReleasesTheOld)
{
    const int aliveBefore = CProbeNode::s_alive;
    CProbeNode* first = CProbeNode::create();
    m_View->setContainer(first);
    EXPECT_EQ(m_View->getContainer(), first);
    EXPECT_EQ(first->getAnchorPoint(), CPoint(0, 0));
    // Lets a frame pass, so releases put off until its end are done before living nodes are
    // counted.
    step(1);
    EXPECT_EQ(CProbeNode::s_alive, aliveBefore + 1);
    m_View->setContainer(CProbeNode::create());
    step(1);
    // The new container adds one and the old one takes one away; a leaked container would give
    // two.
    EXPECT_EQ(CProbeNode::s_alive, aliveBefore + 1);
    EXPECT_EQ(m_View->getContainer()->getParent(), m_View);
}

TEST_F(CScrollViewTest, OffsetOverADurationEndsOnItsFrameAndReportsEveryStep)
{
    m_View->setContentOffset(CPoint(0, -1000));
    m_Counter.m_Calls = 0;
    // 900 points over 9 frames is 100 a frame, so after 8 frames the offset is -200. The ninth
    // must land exactly on the target, which is why that check has no tolerance.
    m_View->setContentOffsetInDuration(CPoint(0, -100), 0.3f);
    step(8);
    EXPECT_TRUE(m_View->isAnimating());
    EXPECT_NEAR(m_View->getContentOffset().y, -200, 1e-2);
    step(1);
    EXPECT_FALSE(m_View->isAnimating());
    EXPECT_EQ(m_View->getContentOffset(), CPoint(0, -100));
    EXPECT_EQ(m_Counter.m_Calls, 9);
}

TEST_F(CScrollViewTest, VerticalDragMovesTheContentAndIgnoresSideways)
{
    m_View->setContentOffset(CPoint(0, -1000));
    drag(CPoint(100, 100), CPoint(160, 300));
    // The finger rose 200, so -1000 becomes -800; its 60 points sideways leave x at 0.
    EXPECT_EQ(m_View->getContentOffset(), CPoint(0, -800));
    step(10);
    EXPECT_EQ(m_View->getContentOffset(), CPoint(0, -800)); // inside the limits: stays
}

TEST_F(CScrollViewTest, BounceLetsTheDragPassTheEndAndSlidesBack)
{
    m_View->setContentOffset(CPoint(0, -50));
    drag(CPoint(100, 100), CPoint(100, 300));
    // -50 + 200 is 150 past the maximum of 0, kept while bounce is on; lifting the finger starts
    // the slide back.
    EXPECT_EQ(m_View->getContentOffset(), CPoint(0, 150));
    EXPECT_TRUE(m_View->isAnimating());
    step(5); // 0.15 s
    EXPECT_EQ(m_View->getContentOffset(), CPoint(0, 0));

    m_View->setBounceable(false);
    m_View->setContentOffset(CPoint(0, -50));
    drag(CPoint(100, 100), CPoint(100, 300));
    // The same drag without bounce stops at the limit straight away.
    EXPECT_EQ(m_View->getContentOffset(), CPoint(0, 0));
}

TEST_F(CScrollViewTest, SmallMovesAndTouchesOutsideTheViewDoNotScroll)
{
    m_View->setContentOffset(CPoint(0, -500));
    drag(CPoint(100, 100), CPoint(100, 105)); // under the drag threshold
    EXPECT_EQ(m_View->getContentOffset(), CPoint(0, -500));
    // Where the touch begins decides: this one crosses the view later and still does not scroll
    // it.
    drag(CPoint(100, 20), CPoint(100, 300)); // starts below the view (y < 50)
    EXPECT_EQ(m_View->getContentOffset(), CPoint(0, -500));
    EXPECT_EQ(m_View->getViewRect(), CRect(0, 50, 640, 500));
}

} // namespace

namespace {

// A row that counts the frames it was visited in.
class CCountedRow : public CNode {
public:
    // Drawing is part of a node's visit, so the count tells how often the row was visited.
    void draw() override { ++m_Draws; }
    int m_Draws = 0;
};

// Rows of a clipping list outside its view cost nothing per frame: they are
// not visited; rows partly inside, and rows measured by their children, are.
TEST_F(CScrollViewTest, RowsOutsideAClippingViewAreNotVisited)
{
    std::vector<CCountedRow*> rows;
    CNode* container = m_View->getContainer();
    for (int i = 0; i < 30; ++i) {
        auto* row = vcCreate<CCountedRow>();
        row->setContentSize(CSize(640, 100));
        // Rows below the fourteenth get negative positions and lie under the content, so row 29
        // stays out of both clipped views.
        row->setPosition(0, 1400 - 100 * i); // rows 0..29 from the top down
        container->addChild(row);
        rows.push_back(row);
    }
    // A holder without a size, placed by its child.
    auto* holder = vcCreate<CCountedRow>();
    CNode* inside = CNode::create();
    inside->setContentSize(CSize(640, 50));
    holder->addChild(inside);
    holder->setPosition(0, 20);
    container->addChild(holder);

    m_View->setContentOffset(CPoint(0, 0), false); // view shows container y 0..500
    // Visits the tree directly, so each call adds at most one draw per row.
    m_Scene->visit();
    for (int i = 0; i < 30; ++i) {
        const float bottom = 1400.0f - 100 * i;
        // Both ends are inclusive: rows that merely touch the edge are visited, so rows 9 (bottom
        // at 500) to 15 (top at 0) count.
        const bool inView = bottom <= 500 && bottom + 100 >= 0;
        EXPECT_EQ(rows[i]->m_Draws, inView ? 1 : 0) << i;
    }
    EXPECT_EQ(holder->m_Draws, 1);

    m_View->setContentOffset(CPoint(0, -1000), false); // container y 1000..1500
    m_Scene->visit();
    // Row 0 spans 1400 to 1500 and is seen for the first time; the holder near y 20 is now far
    // outside and stays at its earlier count.
    EXPECT_EQ(rows[0]->m_Draws, 1);
    EXPECT_EQ(rows[29]->m_Draws, 0);
    EXPECT_EQ(holder->m_Draws, 1);

    // Without clipping every row is visited.
    m_View->setClippingToBounds(false);
    m_Scene->visit();
    // Row 20 sits at y -600, outside both earlier views, so its single draw comes from this visit.
    EXPECT_EQ(rows[20]->m_Draws, 1);
    EXPECT_EQ(holder->m_Draws, 2);
}

} // namespace
