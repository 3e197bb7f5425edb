// Run positions and the back key: the parent stack's rules, and the table
// the back key dispatches through (the main scene's own rows, a popup row as
// the screens register theirs, and the home press of positions without a
// row).
#include "CMainSceneFixture.h"

#include "activity/CActivityStandIn.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CLayout.h"
#include "main/CFrameNavigator.h"
#include "main/CPopupWindow.h"

namespace maintest {
namespace {

TEST(CRunPositionStackTest, PushesPopsAndHomeClears)
{
    int current = 0;
    int parents[CRunPosition::kParentCount] = {};

    // A screen, popup A over it (push), the error box over A (push).
    CRunPosition::set(current, parents, 35, 0);
    CRunPosition::set(current, parents, 36, current);
    CRunPosition::set(current, parents, 14, current);
    EXPECT_EQ(current, 14);
    // The box's OK restores A, A's close restores the screen.
    CRunPosition::set(current, parents, CRunPosition::pop(parents), 0);
    EXPECT_EQ(current, 36);
    CRunPosition::set(current, parents, CRunPosition::pop(parents), 0);
    EXPECT_EQ(current, 35);
    EXPECT_EQ(CRunPosition::pop(parents), 0) << "popping an empty stack gives 0";

    // A screen code with parent 0 leaves the stack; home empties it.
    CRunPosition::set(current, parents, 36, 35);
    CRunPosition::set(current, parents, 15, 0);
    EXPECT_EQ(parents[0], 35);
    CRunPosition::set(current, parents, 5, 0);
    for (int entry : parents) {
        EXPECT_EQ(entry, 0);
    }
    EXPECT_EQ(current, 5);
}

TEST(CRunPositionStackTest, ElevenPushesLoseTheOldest)
{
    int current = 0;
    int parents[CRunPosition::kParentCount] = {};
    for (int parent = 1; parent <= 11; ++parent) {
        CRunPosition::set(current, parents, 100 + parent, parent);
    }
    for (int expected = 11; expected >= 2; --expected) {
        EXPECT_EQ(CRunPosition::pop(parents), expected);
    }
    EXPECT_EQ(CRunPosition::pop(parents), 0);
}

const CPopupSpec kPopup36 = {"uieditor/LoginUi_dailybonus.json", 774, 513, 512, 36, true, 0};

// A screen that owns a popup, as later screens do.
class CPopupOwner : public CNode {
public:
    void touchPopup(CRef* sender, CTouchEventType type)
    {
        m_Pressed.push_back(static_cast<CWidget*>(sender)->getName() + (type == CTouchEventType::ENDED ? ":ended" : ""));
    }
    void cbClosePopup(CNode*, void*) { CPopupWindow::finish(kPopup36, false, nullptr); }
    std::vector<std::string> m_Pressed;
};

// A bottom bar of the test's own: the navigator without its layout, so that
// the test gives it one (touch group, tag 1) with a "home_button" whose
// presses it counts.
class CBareNavigator : public CFrameNavigator {
public:
    bool init() override { return CLayer::init(); }
};

// The bottom bar as the back key finds it.
class CBackKeyTest : public CMainSceneTest {
protected:
    void SetUp() override
    {
        CMainSceneTest::SetUp();
        CGameMain* main = enterPastSplash();
        m_Bar = vcCreate<CBareNavigator>();
        m_BarLayout = CTouchGroup::create();
        CLayout* root = CLayout::create();
        root->setSize(CSize(640, 135));
        m_Home = CButton::create("img/MainUi/home.png");
        m_Home->setName(CRunPosition::kHomeButtonName);
        m_Home->setSize(CSize(100, 100));
        m_Home->setPosition(CPoint(60, 60));
        m_Home->setTouchEnabled(true);
        m_Home->addTouchEventListener([this](CRef*, CTouchEventType type) {
            if (type == CTouchEventType::ENDED) {
                ++m_HomePresses;
            }
        });
        root->addChild(m_Home);
        m_BarLayout->addWidget(root);
        m_Bar->addChild(m_BarLayout, 0, CRunPosition::kNavigatorLayoutTag);
        main->addChild(m_Bar, CGameMain::kBarZ);
        main->m_FrameNavigator = m_Bar;
        m_Driver.step();
        CActivityStandIn::getInstance()->clearCalls();
        m_Owner = vcCreate<CPopupOwner>();
        m_Owner->retain();
    }
    void TearDown() override
    {
        for (int position : m_Registered) {
            CRunPosition::removeRow(position);
        }
        m_Owner->release();
    }

    // A screen popup as later screens open theirs: window tag 513, dim 512,
    // its close button wired to a handler that counts.
    CTouchGroup* openPopup(int position)
    {
        const CPopupSpec popupSpec = {"uieditor/LoginUi_dailybonus.json", 774, 513, 512, position, true, 0};
        CTouchGroup* popup = CPopupWindow::open(popupSpec);
        EXPECT_NE(popup, nullptr);
        CPopupWindow::wireButton(popup, "button_close", m_Owner, &CPopupOwner::touchPopup);
        return popup;
    }
    void registerRow(int position, CRunPosition::CPressHandler handler)
    {
        m_Registered.push_back(position);
        CRunPosition::registerPopup(position, 513, "button_close", std::move(handler));
    }

    CBareNavigator* m_Bar = nullptr;
    CTouchGroup* m_BarLayout = nullptr;
    CButton* m_Home = nullptr;
    int m_HomePresses = 0;
    CPopupOwner* m_Owner = nullptr;
    std::vector<int> m_Registered;
};

TEST_F(CBackKeyTest, HomeAsksTheActivityWhetherToLeaveWhateverIsLocked)
{
    ASSERT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);
    m_Main->setLoading(true);
    m_Driver.back();
    EXPECT_EQ(CActivityStandIn::getInstance()->takeCalls(), std::vector<std::string>({"BackKeyPressedExit 0"}));
    EXPECT_EQ(m_HomePresses, 0);
}

TEST_F(CBackKeyTest, CodesOutsideTheMainScenesRangeDoNothing)
{
    for (int position : {0, 1, 4, 116, -3}) {
        SCOPED_TRACE(position);
        m_Main->setRunPosition(position, 0);
        m_Driver.back();
        EXPECT_TRUE(CActivityStandIn::getInstance()->takeCalls().empty());
        EXPECT_EQ(m_HomePresses, 0);
    }
}

TEST_F(CBackKeyTest, PositionsWithoutARowPressHomeWhileTheBarAcceptsTouches)
{
    // 69 (no screen sets it), a screen without a rule, the last code.
    int presses = 0;
    for (int position : {69, 15, 115}) {
        SCOPED_TRACE(position);
        ASSERT_FALSE(CRunPosition::hasRow(position));
        m_Main->setRunPosition(position, 0);
        m_Driver.back();
        EXPECT_EQ(m_HomePresses, ++presses);
    }
    // Locked by the loading layer: nothing.
    m_Main->setLoading(true);
    m_Driver.back();
    EXPECT_EQ(m_HomePresses, presses);
    m_Main->setLoading(false);
    // No bar: nothing either.
    m_Main->m_FrameNavigator = nullptr;
    m_Driver.back();
    EXPECT_EQ(m_HomePresses, presses);
}

TEST_F(CBackKeyTest, PopupRowPressesItsWidgetOnlyWhileTheWindowAcceptsTouches)
{
    registerRow(37, [this](CGameMain*, CWidget* widget) { m_Owner->touchPopup(widget, CTouchEventType::ENDED); });
    m_Main->setRunPosition(35, 0);

    // The window is not there yet: nothing, not even the home press.
    m_Main->setRunPosition(37, 35);
    m_Driver.back();
    EXPECT_TRUE(m_Owner->m_Pressed.empty());
    EXPECT_EQ(m_HomePresses, 0);
    m_Main->setRunPosition(m_Main->getRunPositionParent(), 0);

    CTouchGroup* popup = openPopup(37);
    EXPECT_EQ(m_Main->getRunPosition(), 37);
    m_Main->setLoading(true);
    m_Driver.back();
    EXPECT_TRUE(m_Owner->m_Pressed.empty()) << "a locked window is not pressed";
    m_Main->setLoading(false);
    m_Driver.back();
    EXPECT_EQ(m_Owner->m_Pressed, std::vector<std::string>({"button_close:ended"}));
    EXPECT_EQ(m_HomePresses, 0);
    EXPECT_TRUE(popup->isTouchEnabled()) << "the back key only calls the handler; closing is the handler's";
}

TEST_F(CBackKeyTest, PopupRowWithoutAHandlerTellsTheWidgetsOwnListener)
{
    m_Registered.push_back(38);
    CRunPosition::registerPopup(38, 513, "button_close");
    m_Main->setRunPosition(35, 0);
    openPopup(38);
    m_Driver.back();
    EXPECT_EQ(m_Owner->m_Pressed, std::vector<std::string>({"button_close:ended"}));
}

TEST_F(CBackKeyTest, RuleRowsRunTheirOwnAction)
{
    int calls = 0;
    m_Registered.push_back(44);
    CRunPosition::registerRule(44, [&calls](CGameMain* main) {
        ++calls;
        EXPECT_EQ(main->getRunPosition(), 44);
    });
    m_Main->setRunPosition(44, 0);
    m_Driver.back();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_HomePresses, 0);
}

TEST_F(CBackKeyTest, PopupPatternPushesAndRestoresTheCodeUnderIt)
{
    // A push popup over a screen, the error box over the popup: each close
    // brings back the code under it.
    m_Main->setRunPosition(35, 0);
    openPopup(36);
    m_Driver.stepSeconds(0.2);
    m_Main->setErrorMessage("over the popup", 0x6000, CPopupWindow::getWindow(513));
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kErrorBox);
    m_Driver.back();
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(m_Main->getRunPosition(), 36);
    EXPECT_TRUE(CPopupWindow::getWindow(513)->isTouchEnabled()) << "touches back to the popup alone";
    EXPECT_FALSE(m_BarLayout->isTouchEnabled());

    CPopupWindow::close(kPopup36, m_Owner, &CPopupOwner::cbClosePopup);
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(CPopupWindow::getWindow(513), nullptr);
    EXPECT_EQ(m_Main->getChildByTag(512), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 35);
    EXPECT_TRUE(m_BarLayout->isTouchEnabled());
}

} // namespace
} // namespace maintest
