/*
 * Checks who is offered a touch, in what order, and who gets the moves and the end that follow.
 * Touches are fed straight into the dispatcher; recording layers write what reaches them into the
 * fixture's log, while menu items count presses. A listener that accepts the beginning gets the
 * rest of the touch, and one that swallows hides it from those asked later. The menu fixture
 * builds on the touch fixture, and a final test covers the conversion from window pixels to design
 * points.
 */
#include "CSceneTestSupport.h"

#include "platform/scene/CMenu.h"
#include "platform/scene/CMenuItem.h"
#include "platform/scene/CSprite.h"
#include "platform/scene/CTouch.h"
#include "platform/scene/CTouchDispatcher.h"

namespace {

// A layer that records what reaches it.
class CTouchProbe : public CLayer {
public:
    static CTouchProbe* create(std::vector<std::string>* log, const std::string& name, int priority,
                               bool swallows, bool claims = true)
    {
        CTouchProbe* layer = vcCreate<CTouchProbe>();
        layer->m_Log = log;
        layer->setName(name);
        // Priority and swallowing are set before touch is enabled, so they are in place by the
        // time the layer can be registered.
        layer->setTouchPriority(priority);
        layer->setSwallowsTouches(swallows);
        layer->m_isClaiming = claims;
        layer->setTouchEnabled(true);
        return layer;
    }
    bool onTouchBegan(CTouch*) override
    {
        m_Log->push_back(getName() + " began");
        // Runs in the middle of a dispatch, after the call is logged. It may remove this very
        // layer, yet the return below still reads a member, so the layer must outlive the call.
        if (m_OnBegan) {
            m_OnBegan();
        }
        return m_isClaiming;
    }
    void onTouchMoved(CTouch*) override { m_Log->push_back(getName() + " moved"); }
    void onTouchEnded(CTouch*) override { m_Log->push_back(getName() + " ended"); }
    void onTouchCancelled(CTouch*) override { m_Log->push_back(getName() + " cancelled"); }

    std::vector<std::string>* m_Log = nullptr;
    bool m_isClaiming = true;
    std::function<void()> m_OnBegan;
};

class CTouchTest : public CSceneTest {
protected:
    void tap(float x, float y)
    {
        CTouchDispatcher::getInstance()->touchBegan(x, y);
        CTouchDispatcher::getInstance()->touchEnded(x, y);
    }
    std::vector<std::string> m_Log;
};

TEST_F(CTouchTest, LowerPriorityNumberIsAskedFirstAndSwallowingStopsTheRest)
{
    // Added in an order that differs from their priorities, so the log shows that priority decides
    // and not the order of adding.
    m_Scene->addChild(CTouchProbe::create(&m_Log, "low", 10, false));
    m_Scene->addChild(CTouchProbe::create(&m_Log, "high", -10, true));
    m_Scene->addChild(CTouchProbe::create(&m_Log, "mid", 0, false));
    tap(5, 5);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"high began", "high ended"}));
}

TEST_F(CTouchTest, NonSwallowingClaimersAllSeeTheTouchAndOnlyClaimersGetTheRest)
{
    m_Scene->addChild(CTouchProbe::create(&m_Log, "a", -5, false));
    // Returns false from the beginning of the touch, so it is asked once and gets neither the move
    // nor the cancel.
    m_Scene->addChild(CTouchProbe::create(&m_Log, "refuses", 0, false, false));
    m_Scene->addChild(CTouchProbe::create(&m_Log, "b", 5, false));
    CTouchDispatcher::getInstance()->touchBegan(1, 1);
    CTouchDispatcher::getInstance()->touchMoved(2, 2);
    CTouchDispatcher::getInstance()->touchCancelled();
    EXPECT_EQ(m_Log, (std::vector<std::string>{"a began", "refuses began", "b began", "a moved", "b moved",
                                               "a cancelled", "b cancelled"}));
}

TEST_F(CTouchTest, AmongEqualPrioritiesTheLaterRegisteredIsAskedFirst)
{
    m_Scene->addChild(CTouchProbe::create(&m_Log, "under", 0, true));
    m_Scene->addChild(CTouchProbe::create(&m_Log, "over", 0, true));
    tap(1, 1);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"over began", "over ended"}));
}

TEST_F(CTouchTest, HiddenOffStageAndDisabledLayersAreNotOffered)
{
    CNode* hiddenParent = CNode::create();
    // The layer itself stays visible; its parent being hidden is enough to keep touches from it.
    hiddenParent->setVisible(false);
    hiddenParent->addChild(CTouchProbe::create(&m_Log, "hidden", 0, false));
    m_Scene->addChild(hiddenParent);
    CTouchProbe* disabled = CTouchProbe::create(&m_Log, "disabled", 0, false);
    disabled->setTouchEnabled(false);
    m_Scene->addChild(disabled);
    CTouchProbe* offStage = CTouchProbe::create(&m_Log, "offstage", 0, false);
    // Never added to the scene, so the test's own reference keeps it alive until the end.
    offStage->retain();
    m_Scene->addChild(CTouchProbe::create(&m_Log, "shown", 0, false));
    tap(1, 1);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"shown began", "shown ended"}));
    EXPECT_FALSE(disabled->isTouchEnabled());
    offStage->release();
}

TEST_F(CTouchTest, SubtreeLockAndUnlockReachLayersAndMenuItems)
{
    CLayer* screen = CLayer::create();
    CTouchProbe* inner = CTouchProbe::create(&m_Log, "inner", 0, false);
    screen->addChild(inner);
    int presses = 0;
    CMenuItemSprite* item = CMenuItemSprite::create(CSprite::create("img/none/a.png"));
    // Together with the corner anchor this makes the item's box (0, 0) to (10, 10): a tap at 5, 5
    // hits it and one at 300, 300 misses.
    item->setContentSize(CSize(10, 10));
    item->setAnchorPoint(CPoint(0, 0));
    item->setCallback([&presses](CRef*) { ++presses; });
    CMenu* menu = CMenu::create(item);
    screen->addChild(menu);
    m_Scene->addChild(screen);

    // Locks from the scene down, which reaches the screen, the layer and the menu inside it, and
    // the item inside the menu.
    CTouchDispatcher::setTouchEnabledInTree(m_Scene, false);
    EXPECT_FALSE(screen->isTouchEnabled());
    EXPECT_FALSE(inner->isTouchEnabled());
    EXPECT_FALSE(menu->isTouchEnabled());
    EXPECT_FALSE(item->isEnabled());
    tap(5, 5);
    tap(300, 300);
    EXPECT_TRUE(m_Log.empty());
    EXPECT_EQ(presses, 0);

    // Unlocks from the screen, not the scene: the call works on whatever subtree it is given.
    CTouchDispatcher::setTouchEnabledInTree(screen, true);
    tap(5, 5); // the menu swallows it
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(m_Log.empty());
    // Misses the item, so the menu does not claim the touch and the layer behind it gets its turn.
    tap(300, 300);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"inner began", "inner ended"}));
}

TEST_F(CTouchTest, HandlersAddedOrRemovedDuringADispatchAreSafe)
{
    CTouchProbe* first = CTouchProbe::create(&m_Log, "first", -1, false);
    CTouchProbe* second = CTouchProbe::create(&m_Log, "second", 0, false);
    m_Scene->addChild(first);
    m_Scene->addChild(second);
    first->m_OnBegan = [this, second] {
        second->removeFromParent();                                       // removed: never asked
        m_Scene->addChild(CTouchProbe::create(&m_Log, "newcomer", -5, false)); // added: next touch
    };
    tap(1, 1);
    // Second was next in line when it was removed, and newcomer has a lower number than first but
    // arrived after the touch had begun.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"first began", "first ended"}));
    m_Log.clear();
    first->m_OnBegan = nullptr;
    tap(1, 1);
    // Now newcomer at -5 comes ahead of first at -1, and the end of the touch follows the same
    // order as its beginning.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"newcomer began", "first began", "newcomer ended", "first ended"}));
}

TEST_F(CTouchTest, HandlerRemovingItsOwnNodeWhileHandlingSurvivesTheCall)
{
    CTouchProbe* probe = CTouchProbe::create(&m_Log, "self", 0, true);
    m_Scene->addChild(probe);
    // The layer still answers that it claims the touch, but its removal wins: no end is delivered
    // to it.
    probe->m_OnBegan = [probe] { probe->removeFromParent(); };
    tap(1, 1);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"self began"}));
    // The entry is really dropped from the dispatcher, not just passed over during this touch.
    EXPECT_EQ(CTouchDispatcher::getInstance()->getDelegateCount(), 0u);
}

class CMenuTest : public CTouchTest {
protected:
    void SetUp() override
    {
        CTouchTest::SetUp();
        // A 100 x 50 button whose box is (100, 100) - (200, 150).
        m_Item = CMenuItemSprite::create(CSprite::create("img/none/normal.png"),
                                         CSprite::create("img/none/pressed.png"));
        m_Item->getNormalImage()->setContentSize(CSize(100, 50));
        m_Item->setContentSize(CSize(100, 50));
        // With the anchor in the corner, the position below is the lower-left corner of the box.
        m_Item->setAnchorPoint(CPoint(0, 0));
        m_Item->setPosition(100, 100);
        m_Item->setCallback([this](CRef* sender) {
            ++m_Presses;
            m_Sender = sender;
        });
        m_Menu = CMenu::create(m_Item, nullptr);
        m_Scene->addChild(m_Menu);
    }
    CMenuItemSprite* m_Item = nullptr;
    CMenu* m_Menu = nullptr;
    int m_Presses = 0;
    CRef* m_Sender = nullptr;
};

TEST_F(CMenuTest, ItemActivatesOnTouchEndInsideItOnly)
{
    struct CTapCase {
        const char* name;
        CPoint began;
        CPoint ended;
        int presses;
    };
    // The edge case begins on one corner and ends on the opposite one, so the borders count as
    // inside on all four sides. The last two show that both the beginning and the end must be on
    // the item.
    const CTapCase cases[] = {
        {"inside", {150, 125}, {150, 125}, 1},
        {"edge counts", {100, 100}, {200, 150}, 1},
        {"begins outside", {90, 125}, {150, 125}, 0},
        {"slides off before lifting", {150, 125}, {250, 125}, 0},
    };
    for (const CTapCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_Presses = 0;
        CTouchDispatcher::getInstance()->touchBegan(c.began.x, c.began.y);
        CTouchDispatcher::getInstance()->touchMoved(c.ended.x, c.ended.y);
        // The end comes at the point of the last move, so in the sliding case the finger has left
        // the item before it lifts.
        CTouchDispatcher::getInstance()->touchEnded(c.ended.x, c.ended.y);
        EXPECT_EQ(m_Presses, c.presses);
        // The pressed look must be gone after each case, whether or not the item fired.
        EXPECT_FALSE(m_Item->isSelected());
    }
    // The sender is not reset between cases, so it is the one stored by the presses that did fire.
    EXPECT_EQ(m_Sender, m_Item);
}

TEST_F(CMenuTest, PressShowsTheSelectedImageAndCancelDoesNotActivate)
{
    CTouchDispatcher::getInstance()->touchBegan(150, 125);
    EXPECT_TRUE(m_Item->isSelected());
    EXPECT_TRUE(m_Item->getSelectedImage()->isVisible());
    EXPECT_FALSE(m_Item->getNormalImage()->isVisible());
    // Puts the normal image back without calling the callback, although the finger never left the
    // item.
    CTouchDispatcher::getInstance()->touchCancelled();
    EXPECT_EQ(m_Presses, 0);
    EXPECT_TRUE(m_Item->getNormalImage()->isVisible());
}

// Each obstacle is lifted before the next is set, so a refused tap has a single cause.
TEST_F(CMenuTest, DisabledHiddenOrScaledItems)
{
    m_Item->setEnabled(false);
    tap(150, 125);
    EXPECT_EQ(m_Presses, 0);
    m_Item->setEnabled(true);
    m_Item->setVisible(false);
    tap(150, 125);
    EXPECT_EQ(m_Presses, 0);
    m_Item->setVisible(true);
    m_Menu->setEnabled(false);
    tap(150, 125);
    EXPECT_EQ(m_Presses, 0);
    m_Menu->setEnabled(true);
    // Scaled to twice its size (anchor at its corner): the box grows.
    m_Item->setScale(2);
    // The doubled box runs from (100, 100) to (300, 200); this point lies outside the unscaled
    // one, so a hit proves that the scale is counted.
    tap(290, 190);
    EXPECT_EQ(m_Presses, 1);
}

TEST_F(CMenuTest, MenuSwallowsAheadOfPlainLayers)
{
    // Added after the menu with priority 0; going by the later-first rule it would win a tie, so
    // the menu must sit at a lower number.
    m_Scene->addChild(CTouchProbe::create(&m_Log, "layer", 0, false));
    tap(150, 125);
    EXPECT_EQ(m_Presses, 1);
    EXPECT_TRUE(m_Log.empty());
    tap(10, 10); // not on the item: the menu refuses, the layer gets it
    EXPECT_EQ(m_Log, (std::vector<std::string>{"layer began", "layer ended"}));
}

// The game's scrolling menu: priority 0, not swallowing, cancels a press
// after 20 points of movement.
class CDriftMenu : public CMenu {
public:
    static CDriftMenu* create(CMenuItem* item)
    {
        CDriftMenu* menu = new CDriftMenu();
        // Setup can fail after the object exists, so it is deleted here and the caller gets null.
        // On success autorelease hands the first reference to the pool, and the caller must add
        // the menu to a parent or retain it.
        if (!menu->initWithArray({item})) {
            delete menu;
            return nullptr;
        }
        menu->autorelease();
        return menu;
    }
    void registerWithTouchDispatcher() override
    {
        // Registers at priority 0 without swallowing in place of the menu's own choice, so
        // listeners further back see the touch too.
        CTouchDispatcher::getInstance()->addTargetedDelegate(this, 0, false);
    }
    bool onTouchBegan(CTouch* touch) override
    {
        // Stored before the base class decides whether to claim, so each new touch starts from its
        // own point and not from the previous one.
        m_Start = touch->getLocation();
        return CMenu::onTouchBegan(touch);
    }
    void onTouchEnded(CTouch* touch) override
    {
        const CPoint d = touch->getLocation() - m_Start;
        // Each axis is checked alone and exactly 20 still passes, so a move of (20, 20) counts as
        // a press although it is longer than 20 in a straight line.
        if (d.x > 20 || d.y > 20 || d.x < -20 || d.y < -20) {
            // Ends the press as a cancel, so the item loses its selected state without firing.
            CMenu::onTouchCancelled(touch);
        } else {
            CMenu::onTouchEnded(touch);
        }
    }
    CPoint m_Start;
};

TEST_F(CMenuTest, SubclassCanFilterTheMenusOwnHandlers)
{
    // Takes away the fixture's menu, so that the drifting one is the sole menu on the scene.
    m_Menu->removeFromParent();
    CMenuItemSprite* item = CMenuItemSprite::create(CSprite::create("img/none/n.png"));
    item->setContentSize(CSize(100, 100));
    item->setAnchorPoint(CPoint(0, 0));
    int presses = 0;
    item->setCallback([&presses](CRef*) { ++presses; });
    m_Scene->addChild(CDriftMenu::create(item));
    m_Scene->addChild(CTouchProbe::create(&m_Log, "under", 5, false));
    CTouchDispatcher::getInstance()->touchBegan(10, 10);
    CTouchDispatcher::getInstance()->touchMoved(30, 10);
    CTouchDispatcher::getInstance()->touchEnded(30, 10);
    EXPECT_EQ(presses, 1); // 20 points: still a press
    CTouchDispatcher::getInstance()->touchBegan(10, 10);
    // The end at 31, 10 is still inside the 100 x 100 item, so the drift rule alone stops this
    // press.
    CTouchDispatcher::getInstance()->touchEnded(31, 10);
    EXPECT_EQ(presses, 1); // 21 points: cancelled
    // The layer has priority 5 and is asked after the menu; hearing both touches proves that the
    // menu let them through.
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "under began"), 2); // not swallowed
}

TEST_F(CTouchTest, WindowPixelsConvertToDesignPointsWithYUp)
{
    CDirector* director = CDirector::getInstance();
    director->setWindowSizeInPixels(1080, 1920);
    // The design height keeps the window's proportions, about 1137.8 for a width of 640, so both
    // axes share one scale.
    director->setDesignResolutionSize(640, 640.0f * 1920 / 1080);
    // The middle of the window's top edge: 540 of 1080 becomes 320 of 640, and window y 0 becomes
    // the full design height because y is flipped.
    const CPoint p = director->convertWindowToDesign(540, 0);
    EXPECT_FLOAT_EQ(p.x, 320);
    EXPECT_NEAR(p.y, 640.0f * 1920 / 1080, 1e-3);
    const CPoint q = director->convertWindowToDesign(1080, 1920);
    EXPECT_FLOAT_EQ(q.x, 640);
    EXPECT_FLOAT_EQ(q.y, 0);
}

} // namespace
