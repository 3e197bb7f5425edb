/*
 * Sends touches through the dispatcher into loaded layouts and checks which widget gets them and
 * which events its listener hears. The fixture puts a counting layer under the layout, so a touch
 * shows up either in the recorder's event list or in that layer's count. On this base the tests
 * cover moving out and back, blocked widgets, overlap and priorities, changes made from inside a
 * listener, the zoom of a pressed button, a slider and a scroll view.
 */
#include "CUiTestSupport.h"

#include "platform/scene/CLayer.h"
#include "platform/scene/CTouch.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CSlider.h"
#include "platform/ui/CUIScrollView.h"

namespace {

// A layer under the layouts that records the touches that get through.
class CUnderLayer : public CLayer {
public:
    static CUnderLayer* create(int priority)
    {
        CUnderLayer* layer = vcCreate<CUnderLayer>();
        layer->setTouchPriority(priority);
        // Claiming and swallowing whatever arrives makes m_Began a plain count of the touches that
        // no widget took.
        layer->setSwallowsTouches(true);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool onTouchBegan(CTouch*) override
    {
        ++m_Began;
        return true;
    }
    int m_Began = 0;
};

class CWidgetTouchTest : public CUiTest {
protected:
    // Builds the base scene first, since m_Scene must exist before the layer and the layout go
    // into it. The layer gets priority 100 because lower numbers are asked first, which leaves it
    // last in line behind the layouts.
    void SetUp() override
    {
        CUiTest::SetUp();
        m_Under = CUnderLayer::create(100);
        m_Scene->addChild(m_Under);
        m_Group = addLayout(kTestLayout);
        for (const char* name : {"close_button", "deep_button", "hidden_button", "disabled_button",
                                 "stack_high", "stack_low", "row_button", "row_clipped", "slider"}) {
            listen(m_Group, name);
        }
    }
    using CEvents = std::vector<std::string>;

    CUnderLayer* m_Under = nullptr;
    CTouchGroup* m_Group = nullptr;
};

TEST_F(CWidgetTouchTest, ATapInsideTellsBeganThenEndedWithItsPoints)
{
    CWidget* button = m_Group->getWidgetByName("close_button");
    EXPECT_EQ(button->getWorldCenter(), CPoint(520, 700));
    CTouchDispatcher::getInstance()->touchBegan(515, 705);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(m_Group->getTouchedWidget(), button);
    CTouchDispatcher::getInstance()->touchEnded(518, 702);
    EXPECT_FALSE(button->isHighlighted());
    // No MOVED appears, although the finger was lifted at another point than it went down: only
    // touchMoved reports a move.
    EXPECT_EQ(m_Recorder->m_Events, (CEvents{"close_button BEGAN", "close_button ENDED"}));
    EXPECT_EQ(button->getTouchStartPos(), CPoint(515, 705));
    EXPECT_EQ(button->getTouchEndPos(), CPoint(518, 702));
    EXPECT_EQ(m_Under->m_Began, 0); // swallowed

    // Five levels down, found by its place on the screen.
    tapWidget(m_Group, "deep_button");
    EXPECT_EQ(m_Recorder->m_Events.back(), "deep_button ENDED");
}

TEST_F(CWidgetTouchTest, AMoveOutKeepsTrackingAndAReleaseOutsideCancels)
{
    CWidget* button = m_Group->getWidgetByName("close_button");
    CTouchDispatcher* dispatcher = CTouchDispatcher::getInstance();
    dispatcher->touchBegan(520, 700);
    // The box is centred on (520, 700), so it spans 480 to 560 across and 660 to 740 upwards; x
    // 600 lies outside.
    dispatcher->touchMoved(600, 700); // out of the 80 x 80 box
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(button->getTouchMovePos(), CPoint(600, 700));
    dispatcher->touchMoved(521, 701); // back in
    EXPECT_TRUE(button->isHighlighted());
    dispatcher->touchMoved(520, 800);
    dispatcher->touchEnded(520, 800);
    // All three moves are reported, inside the box or not. Only the place of the release decides
    // the last event: y 800 is beyond 740, so it is CANCELED and not ENDED.
    EXPECT_EQ(m_Recorder->m_Events, (CEvents{"close_button BEGAN", "close_button MOVED", "close_button MOVED",
                                             "close_button MOVED", "close_button CANCELED"}));
    EXPECT_FALSE(button->isHighlighted());

    m_Recorder->m_Events.clear();
    dispatcher->touchBegan(520, 700);
    // A touch the system takes away ends as CANCELED even though the finger never left the button.
    dispatcher->touchCancelled();
    EXPECT_EQ(m_Recorder->m_Events, (CEvents{"close_button BEGAN", "close_button CANCELED"}));
}

TEST_F(CWidgetTouchTest, WidgetsThatMayNotTakeATouchLetItThrough)
{
    // Each case names a point and what must be done to the layout first; a null prepare means that
    // the layout already holds the wanted state when loaded.
    struct CCase {
        const char* what;
        CPoint at;
        std::function<void(CTouchGroup*, CScene*)> prepare;
    };
    const CCase cases[] = {
        {"a hidden parent", CPoint(100, 50), nullptr},
        {"a disabled widget", CPoint(170, 640), nullptr},
        {"a widget outside its scroll view", CPoint(550, 110), nullptr},
        {"a touch-disabled widget", CPoint(520, 700),
         [](CTouchGroup* group, CScene*) { group->getWidgetByName("close_button")->setTouchEnabled(false); }},
        {"a hidden widget", CPoint(520, 700),
         [](CTouchGroup* group, CScene*) { group->getWidgetByName("close_button")->setVisible(false); }},
        {"a disabled panel", CPoint(180, 310),
         [](CTouchGroup* group, CScene*) { group->getWidgetByName("deep1")->setEnabled(false); }},
        {"a touch-disabled group", CPoint(520, 700),
         [](CTouchGroup* group, CScene*) { group->setTouchEnabled(false); }},
        {"a hidden group", CPoint(520, 700), [](CTouchGroup* group, CScene*) { group->setVisible(false); }},
        // Last: the lines below unlock it again.
        {"a group locked by the scene-wide walk", CPoint(520, 700),
         [](CTouchGroup*, CScene* scene) { CTouchDispatcher::setTouchEnabledInTree(scene, false); }},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Calling SetUp by hand replaces m_Under and m_Group, so the count starts at 0 and nothing
        // that an earlier case switched off carries over.
        SetUp(); // a fresh scene per case
        if (c.prepare) {
            c.prepare(m_Group, m_Scene);
        }
        // m_Under belongs to the scene that the last case locks as a whole, so it is switched on
        // again here to be able to count the tap.
        m_Under->setTouchEnabled(true);
        tap(c.at);
        // Both checks are needed: no widget may hear the touch, and it must still arrive at the
        // layer below instead of being swallowed on the way.
        EXPECT_TRUE(m_Recorder->m_Events.empty());
        EXPECT_EQ(m_Under->m_Began, 1);
    }
    // The walk that locked the group gives the touches back.
    CTouchDispatcher::setTouchEnabledInTree(m_Scene, true);
    tap(CPoint(520, 700));
    EXPECT_EQ(m_Recorder->m_Events, (CEvents{"close_button BEGAN", "close_button ENDED"}));
}

TEST_F(CWidgetTouchTest, TheWidgetDrawnOnTopTakesTheTouch)
{
    // stack_high was added first but has the higher z; they overlap.
    tap(CPoint(435, 315));
    tap(CPoint(490, 370)); // stack_low alone
    // The first tap lies where the two overlap and must reach stack_high alone; the second shows
    // that stack_low does take touches where nothing covers it.
    EXPECT_EQ(m_Recorder->m_Events,
              (CEvents{"stack_high BEGAN", "stack_high ENDED", "stack_low BEGAN", "stack_low ENDED"}));
    // Beside every widget the touch is not claimed.
    tap(CPoint(630, 950));
    // The count is 1 and not 3, because the two taps on the stack were swallowed.
    EXPECT_EQ(m_Under->m_Began, 1);
}

TEST_F(CWidgetTouchTest, AGroupWithALowerPriorityNumberWinsOverTheLayerAddedLater)
{
    // Both groups load the same layout, so their ok_button widgets lie on the same spot and one
    // tap has to choose between them. At -10 against 0 the popup wins, although the other group
    // was added after it.
    CTouchGroup* popup = addLayout(kSmallLayout, -10);
    CTouchGroup* later = addLayout(kSmallLayout, 0);
    popup->getWidgetByName("ok_button")->addTouchEventListener([this](CRef*, CTouchEventType type) {
        if (type == CTouchEventType::ENDED) {
            m_Recorder->m_Events.push_back("popup ok");
        }
    });
    later->getWidgetByName("ok_button")->addTouchEventListener([this](CRef*, CTouchEventType type) {
        if (type == CTouchEventType::ENDED) {
            m_Recorder->m_Events.push_back("later ok");
        }
    });
    tap(CPoint(100, 50));
    EXPECT_EQ(m_Recorder->m_Events, (CEvents{"popup ok"}));
    // Equal priorities: the one added last is on top.
    popup->setTouchPriority(0);
    m_Recorder->m_Events.clear();
    tap(CPoint(100, 50));
    EXPECT_EQ(m_Recorder->m_Events, (CEvents{"later ok"}));
}

TEST_F(CWidgetTouchTest, LockingTheGroupDuringATouchCancelsIt)
{
    CTouchDispatcher::getInstance()->touchBegan(520, 700);
    m_Group->setTouchEnabled(false);
    CTouchDispatcher::getInstance()->touchEnded(520, 700);
    // The release that follows the lock adds no ENDED, so a listener hears one closing event per
    // touch.
    EXPECT_EQ(m_Recorder->m_Events, (CEvents{"close_button BEGAN", "close_button CANCELED"}));

    // A handler that locks touches on ENDED (a popup closing) sees no
    // CANCELED after it.
    m_Group->setTouchEnabled(true);
    m_Recorder->m_Events.clear();
    // The hook runs while ENDED is being delivered, so the lock falls in the middle of the
    // dispatch.
    m_Recorder->m_OnEvent = [this](CRef*, CTouchEventType type) {
        if (type == CTouchEventType::ENDED) {
            CTouchDispatcher::setTouchEnabledInTree(m_Scene, false);
        }
    };
    tap(CPoint(520, 700));
    EXPECT_EQ(m_Recorder->m_Events, (CEvents{"close_button BEGAN", "close_button ENDED"}));
    // Shows that the lock made inside the handler really took hold, so the missing CANCELED is not
    // due to a lock that did nothing.
    EXPECT_FALSE(m_Group->isTouchEnabled());
}

TEST_F(CWidgetTouchTest, AListenerMayRemoveTheTreeItIsIn)
{
    // The group leaves the scene while its own button is still handling BEGAN, so the dispatcher
    // has to cope with a touched widget that is gone from the tree when the listener returns.
    m_Recorder->m_OnEvent = [this](CRef*, CTouchEventType type) {
        if (type == CTouchEventType::BEGAN) {
            m_Group->removeFromParent();
        }
    };
    CTouchDispatcher::getInstance()->touchBegan(520, 700);
    CTouchDispatcher::getInstance()->touchEnded(520, 700);
    // The frames after the release give anything still pointing at the removed tree a chance to
    // show itself.
    step(2);
    EXPECT_EQ(m_Recorder->m_Events, (CEvents{"close_button BEGAN"}));
}

TEST_F(CWidgetTouchTest, ThePressedActionZoomsWhilePressed)
{
    CWidget* button = m_Group->getWidgetByName("close_button");
    button->setScale(0.8f);
    button->setPressedActionEnabled(true);
    CTouchDispatcher::getInstance()->touchBegan(520, 700);
    // The zoom multiplies the scale that the widget already had, 0.8, rather than replacing it.
    // Moving out of the box brings 0.8 back at once, before the release, and the release must not
    // scale it a second time.
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.8f * CWidget::kPressedZoom);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.8f * CWidget::kPressedZoom);
    CTouchDispatcher::getInstance()->touchMoved(700, 900);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.8f);
    CTouchDispatcher::getInstance()->touchEnded(700, 900);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.8f);
}

TEST_F(CWidgetTouchTest, ASliderFollowsTheFingerAndReportsChanges)
{
    auto* slider = m_Group->getWidgetByName<CSlider>("slider");
    std::vector<int> reported;
    // The list is captured by reference, so the slider may report only while this test is running.
    slider->addSliderEventListener([&reported](CRef* sender, CSliderEventType) {
        reported.push_back(static_cast<CSlider*>(sender)->getPercent());
    });
    // The bar spans world x 170 .. 470 at y 740.
    CTouchDispatcher* dispatcher = CTouchDispatcher::getInstance();
    // The percent is the distance along the 300 wide bar: (320 - 170) / 300 = 50, then 320.5 still
    // gives 50 in whole numbers, (395 - 170) / 300 = 75, and 900 is held at 100. The height of the
    // finger does not matter once the drag has begun.
    dispatcher->touchBegan(320, 740);
    dispatcher->touchMoved(320.5f, 741); // the same percent: no report
    dispatcher->touchMoved(395, 760);
    dispatcher->touchMoved(900, 760); // past the end, still dragging
    dispatcher->touchEnded(900, 760);
    EXPECT_EQ(reported, (std::vector<int>{50, 75, 100}));
    EXPECT_EQ(slider->getPercent(), 100);
    slider->setPercent(10); // set by the game: no report
    EXPECT_EQ(reported.size(), 3u);
}

TEST_F(CWidgetTouchTest, ADragOnARowScrollsTheViewAndCancelsTheRow)
{
    auto* scroll = m_Group->getWidgetByName<CUIScrollView>("scroll_box");
    CTouchDispatcher* dispatcher = CTouchDispatcher::getInstance();
    dispatcher->touchBegan(400, 110);
    // Four units count as an unsteady tap, so the row hears MOVED.
    dispatcher->touchMoved(400, 114); // under the threshold: the row keeps it
    dispatcher->touchMoved(400, 160);
    // The content starts at -300, its top position, and follows the finger over the whole way from
    // the start: 160 - 110 = 50, so -300 + 50 = -250. The four units below the threshold are not
    // lost.
    EXPECT_EQ(scroll->getInnerContainer()->getPosition(), CPoint(0, -250));
    dispatcher->touchMoved(400, 1000); // clamped at the bottom of the content
    EXPECT_EQ(scroll->getInnerContainer()->getPosition(), CPoint(0, 0));
    dispatcher->touchEnded(400, 1000);
    // Passing the threshold hands the touch to the view: the row gets CANCELED and hears neither
    // the later moves nor the release.
    EXPECT_EQ(m_Recorder->m_Events, (CEvents{"row_button BEGAN", "row_button MOVED", "row_button CANCELED"}));

    scroll->jumpToTop();
    EXPECT_EQ(scroll->getInnerContainer()->getPosition(), CPoint(0, -300));
    scroll->scrollToBottom(0.2f);
    // In frames of 1/30 s the 0.2 s take six; the seventh is one to spare.
    step(7);
    EXPECT_EQ(scroll->getInnerContainer()->getPosition(), CPoint(0, 0));
    scroll->jumpToPercentVertical(50);
    // Half of the way from -300 at the top to 0 at the bottom.
    EXPECT_EQ(scroll->getInnerContainer()->getPosition(), CPoint(0, -150));
}

} // namespace
