/*
 * Checks how a scroll menu shares touches with whatever lies around it: which presses activate its
 * button, which are dropped as drags, and which reach other handlers. The fixture puts a
 * one-button menu on the scene, feeds touches straight to the dispatcher, and reads the result
 * from the owner's list of presses. The menu listens beside other handlers without swallowing
 * touches, so a list under the button can scroll from the same finger. A witness layer records
 * what those other handlers receive.
 */
#include "CKitWidgetTest.h"

#include "kit/CScrollMenu.h"
#include "kit/CUtility.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CMenuItem.h"
#include "platform/scene/CScrollView.h"
#include "platform/scene/CTouch.h"

#include <ostream>

namespace {

// A handler under the menus that claims every touch without swallowing and
// writes down what it sees.
class CTouchWitness : public CLayer {
public:
    static CTouchWitness* create(int priority)
    {
        CTouchWitness* witness = vcCreate<CTouchWitness>();
        if (witness) {
            // Priority 0 puts the witness level with the menus, and 1 puts it below them.
            witness->setTouchPriority(priority);
            witness->setTouchEnabled(true);
        }
        return witness;
    }
    bool onTouchBegan(CTouch* touch) override
    {
        m_Began.push_back(touch->getLocation());
        return true;
    }
    void onTouchEnded(CTouch* /*touch*/) override { ++m_Ended; }

    std::vector<CPoint> m_Began;
    int m_Ended = 0;
};

// A 100 x 50 button with its bottom left corner at (100, 100).
class CScrollMenuTest : public CKitWidgetTest {
protected:
    void SetUp() override
    {
        CKitWidgetTest::SetUp();
        writePicture("img/button.png", 100, 50);
        m_Owner = CWidgetOwner::create();
        m_Scene->addChild(m_Owner);
    }
    // A null parent means the scene. The checks use EXPECT because a failed ASSERT returns without
    // a value, which does not compile in a function that returns a pointer.
    CScrollMenu* addMenu(CNode* parent = nullptr)
    {
        CMenuItemImage* item = CUtility::createMenuItemImage("img/button.png", m_Owner, &CWidgetOwner::touchButton);
        EXPECT_NE(item, nullptr);
        // With the anchor in the corner, the position is the corner itself, so the button covers x
        // 100 to 200 and y 100 to 150.
        item->setAnchorPoint(CPoint(0, 0));
        item->setPosition(CPoint(100, 100));
        CScrollMenu* menu = CScrollMenu::create(item, nullptr);
        EXPECT_NE(menu, nullptr);
        (parent ? parent : m_Scene)->addChild(menu);
        return menu;
    }
    // Sends one whole touch: down, a move to the halfway point, a move to the end, and a release
    // there. For a drift of 21 the halfway move is only 10.5 away, so it is the second move that
    // crosses the limit.
    static void press(const CPoint& from, const CPoint& to)
    {
        CTouchDispatcher* touches = CTouchDispatcher::getInstance();
        touches->touchBegan(from.x, from.y);
        touches->touchMoved((from.x + to.x) / 2, (from.y + to.y) / 2);
        touches->touchMoved(to.x, to.y);
        touches->touchEnded(to.x, to.y);
    }

    CWidgetOwner* m_Owner = nullptr;
};

TEST_F(CScrollMenuTest, CoversTheWindowAndListensAtPriorityZeroWithoutSwallowing)
{
    CScrollMenu* menu = addMenu();
    EXPECT_EQ(menu->getTouchAreaOrigin(), CPoint(0, 0));
    EXPECT_EQ(menu->getTouchAreaSize(), CDirector::getInstance()->getWinSize());
    EXPECT_EQ(menu->getChildrenCount(), 1u);
    EXPECT_TRUE(CTouchDispatcher::getInstance()->hasDelegate(menu));

    // Items up to the first null.
    CMenuItemImage* a = CUtility::createMenuItemImage("img/button.png", m_Owner, &CWidgetOwner::touchButton);
    CMenuItemImage* b = CUtility::createMenuItemImage("img/button.png", m_Owner, &CWidgetOwner::touchButton);
    CMenuItemImage* c = CUtility::createMenuItemImage("img/button.png", m_Owner, &CWidgetOwner::touchButton);
    // The list stops at the null, so a and b go in and c is left out.
    CScrollMenu* three = CScrollMenu::createWithItems(a, {b, nullptr, c});
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->getChildrenCount(), 2u);
}

struct CDriftCase {
    float dx;
    float dy;
    bool activates;
};

// Lets a failing case print its drift instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const CDriftCase& c)
{
    return out << "drift (" << c.dx << ", " << c.dy << ")";
}

class CScrollMenuDriftTest : public CScrollMenuTest, public ::testing::WithParamInterface<CDriftCase> {};

TEST_P(CScrollMenuDriftTest, APressThatDriftsMoreThanTwentyPointsIsCancelled)
{
    const CDriftCase& c = GetParam();
    CScrollMenu* menu = addMenu();
    // The button's centre. Even a drift of 21 ends on the button, at x 129 or 171 or at y 104 or
    // 146, so a missing press comes from the drift limit and not from leaving the item.
    const CPoint start(150, 125);
    press(start, CPoint(start.x + c.dx, start.y + c.dy));
    EXPECT_EQ(m_Owner->m_Pressed.size(), c.activates ? 1u : 0u);
    // Both points stay readable after the release, while selection and tracking are cleared
    // whether or not the press counted.
    EXPECT_EQ(menu->m_StartPoint, start);
    EXPECT_EQ(menu->m_EndPoint, CPoint(start.x + c.dx, start.y + c.dy));
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    EXPECT_FALSE(menu->isTracking());
}

// The limit is inclusive and applies to each axis alone: (20, -20) is about 28.3 points away in a
// straight line and still activates, while 20.5 on one axis does not.
INSTANTIATE_TEST_SUITE_P(Drifts, CScrollMenuDriftTest,
                         ::testing::Values(CDriftCase{0, 0, true}, CDriftCase{20, 0, true},
                                           CDriftCase{21, 0, false}, CDriftCase{-20, 0, true},
                                           CDriftCase{-21, 0, false}, CDriftCase{0, 20, true},
                                           CDriftCase{0, 21, false}, CDriftCase{0, -20, true},
                                           CDriftCase{0, -21, false}, CDriftCase{20, -20, true},
                                           CDriftCase{20.5f, 0, false}));

TEST_F(CScrollMenuTest, ThePressedItemIsTheOneCalledBack)
{
    CScrollMenu* menu = addMenu();
    press(CPoint(110, 110), CPoint(120, 115));
    ASSERT_EQ(m_Owner->m_Pressed.size(), 1u);
    EXPECT_EQ(m_Owner->m_Pressed[0], menu->getChildren()[0]);
}

TEST_F(CScrollMenuTest, TakesOnlyTouchesStartingInsideItsAreaAndLetsOthersSeeThem)
{
    CTouchWitness* witness = CTouchWitness::create(0);
    m_Scene->addChild(witness);
    CScrollMenu* menu = addMenu();
    // The area ends at y 120 while the button reaches 150, so the button's upper part lies outside
    // it.
    menu->setTouchArea(CPoint(0, 0), CSize(640, 120));

    // On the button but above the area: refused; the witness still sees it.
    press(CPoint(150, 130), CPoint(150, 130));
    EXPECT_TRUE(m_Owner->m_Pressed.empty());
    // The area's edge counts as inside.
    press(CPoint(150, 120), CPoint(150, 120));
    EXPECT_EQ(m_Owner->m_Pressed.size(), 1u);
    press(CPoint(100, 100), CPoint(100, 100));
    EXPECT_EQ(m_Owner->m_Pressed.size(), 2u);

    // One for each of the three presses, including the two the menu took.
    ASSERT_EQ(witness->m_Began.size(), 3u);
    EXPECT_EQ(witness->m_Ended, 3);
}

TEST_F(CScrollMenuTest, ARefusedTouchReachesTheHandlersBelowAsIfTheMenuWereAbsent)
{
    // A swallowing handler below the menu.
    CTouchWitness* below = CTouchWitness::create(1);
    below->setSwallowsTouches(true);
    m_Scene->addChild(below);
    CScrollMenu* menu = addMenu();
    // The area ends at (10, 10), so a touch at the button's centre is refused and has to go on to
    // the layer at priority 1.
    menu->setTouchArea(CPoint(0, 0), CSize(10, 10));
    press(CPoint(150, 125), CPoint(150, 125));
    EXPECT_TRUE(m_Owner->m_Pressed.empty());
    EXPECT_EQ(below->m_Began.size(), 1u);
    EXPECT_EQ(below->m_Ended, 1);
}

TEST_F(CScrollMenuTest, TwoMenusUnderOneFingerBothSeeTheTouch)
{
    addMenu();
    addMenu();
    // Both buttons lie at the same place and a drift of 5 is within the limit, so one touch gives
    // two presses.
    press(CPoint(150, 125), CPoint(155, 125));
    EXPECT_EQ(m_Owner->m_Pressed.size(), 2u);
}

// The player's path: a button on a scrolling list; dragging the list moves
// it and does not press the button, a short tap does.
TEST_F(CScrollMenuTest, ADragOfAScrollViewUnderTheButtonDoesNotPressIt)
{
    CScrollView* view = CScrollView::create(CSize(640, 400));
    ASSERT_NE(view, nullptr);
    view->setDirection(CScrollViewDirection::VERTICAL);
    view->setContentSize(CSize(640, 1200));
    m_Scene->addChild(view);
    // The button is placed in the container's coordinates, so it moves with the list.
    addMenu(view->getContainer());
    const CPoint before = view->getContentOffset();

    CTouchDispatcher* touches = CTouchDispatcher::getInstance();
    // Worked out from the container, because the list's starting offset decides where the button
    // appears on screen.
    const CPoint start = view->getContainer()->convertToWorldSpace(CPoint(150, 125));
    touches->touchBegan(start.x, start.y);
    // Six moves of 5 points add up to 30. No single move passes 20, so the drift has to be
    // measured from the start of the touch.
    for (int i = 1; i <= 6; ++i) {
        touches->touchMoved(start.x, start.y - 5 * i);
    }
    touches->touchEnded(start.x, start.y - 30);
    EXPECT_TRUE(m_Owner->m_Pressed.empty());
    EXPECT_NE(view->getContentOffset().y, before.y);
    step(10);

    // Worked out again because the drag has moved the container and the button with it.
    const CPoint now = view->getContainer()->convertToWorldSpace(CPoint(150, 125));
    touches->touchBegan(now.x, now.y);
    touches->touchEnded(now.x + 2, now.y + 2);
    EXPECT_EQ(m_Owner->m_Pressed.size(), 1u);
}

} // namespace
