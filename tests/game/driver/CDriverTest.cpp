// The driver itself: what the later scenarios rely on.
#include "support/CDriver.h"

#include "app/CGameApp.h"
#include "platform/base/CClock.h"
#include "activity/CActivityStandIn.h"
#include "net/CNetworkManager.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CScene.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTouchGroup.h"

#include <gtest/gtest.h>

namespace {

using vctest::CDriver;

// A layer that counts back-key presses and button taps.
class CProbeLayer : public CLayer {
public:
    bool init() override
    {
        if (!CLayer::init()) {
            return false;
        }
        // Back keys are delivered to layers that have switched the keypad on; without this the
        // back count would stay 0.
        setKeypadEnabled(true);
        return true;
    }
    void keyBackClicked() override { ++m_BackCount; }
    // Records the name on release alone, so a touch that begins but never ends on the button
    // leaves m_Tapped as it was. The cast is unchecked: the listener may be attached to widgets
    // and nothing else.
    void touchButton(CRef* sender, CTouchEventType type)
    {
        if (type == CTouchEventType::ENDED) {
            m_Tapped = static_cast<CWidget*>(sender)->getName();
        }
    }
    int m_BackCount = 0;
    std::string m_Tapped;
};

class CDriverTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs on a
    // driver that did not boot.
    void SetUp() override { ASSERT_TRUE(m_Driver.boot()); }

    // Puts a probe layer with the small test layout on stage.
    CProbeLayer* showProbe()
    {
        CScene* scene = CScene::create();
        CProbeLayer* layer = vcCreate<CProbeLayer>();
        CTouchGroup* group = CTouchGroup::create();
        CWidget* root = CLayoutReader::getInstance()->widgetFromJsonFile(VC_TEST_FIXTURES "/ui/ui_small.json");
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a pointer.
        EXPECT_NE(root, nullptr);
        group->addWidget(root);
        layer->addChild(group);
        scene->addChild(layer);
        auto* button = root->findWidget<CButton>("ok_button");
        EXPECT_NE(button, nullptr);
        button->addTouchEventListener(layer, &CProbeLayer::touchButton);
        CDirector::getInstance()->replaceScene(scene);
        // One step lets the director bring the new scene on stage before the caller taps or
        // presses keys.
        m_Driver.step();
        return layer;
    }

    CDriver m_Driver;
};

TEST_F(CDriverTest, BootsTheApplicationAsTheActivityDoes)
{
    CGameApp* app = m_Driver.app();
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->m_NetworkManager, nullptr);
    // The gate port is that of the driver's own loopback server, so the application's first
    // contact stays inside the test.
    EXPECT_EQ(app->m_NetworkManager->m_GatePort, m_Driver.server().getPort());
    EXPECT_NE(m_Driver.runningScene(), nullptr);
    EXPECT_EQ(CClock::now(), vctest::CDriverOptions().m_StartTime);
    EXPECT_EQ(CDirector::getInstance()->getWinSize().height, 960);
}

TEST_F(CDriverTest, TapsGoThroughTheTouchDispatchAndRespectVisibility)
{
    CProbeLayer* probe = showProbe();
    EXPECT_TRUE(m_Driver.tap("ok_button"));
    EXPECT_EQ(probe->m_Tapped, "ok_button");

    // Emptied so that a name found afterwards could only come from the second tap.
    probe->m_Tapped.clear();
    // The parent is hidden and the button left alone, so the tap has to take the visibility of
    // ancestors into account.
    m_Driver.findWidget("small_root")->setVisible(false);
    EXPECT_FALSE(m_Driver.tap("ok_button"));
    EXPECT_FALSE(m_Driver.isShown("ok_button"));
    EXPECT_TRUE(probe->m_Tapped.empty());
    EXPECT_FALSE(m_Driver.tap("no_such_widget"));
}

TEST_F(CDriverTest, BackKeyReachesKeypadLayers)
{
    CProbeLayer* probe = showProbe();
    m_Driver.back();
    m_Driver.back();
    EXPECT_EQ(probe->m_BackCount, 2);
}

TEST_F(CDriverTest, BackgroundAndForegroundMoveTheWallClock)
{
    const int64_t before = CClock::now();
    m_Driver.background();
    EXPECT_TRUE(m_Driver.app()->m_isBackground);
    m_Driver.foreground(301);
    EXPECT_FALSE(m_Driver.app()->m_isBackground);
    // A lower bound: the clock may move further than the 301 asked for, but not less.
    EXPECT_GE(CClock::now(), before + 301);
}

TEST_F(CDriverTest, AwaitsARequestAndItsHandledReply)
{
    m_Driver.server().setReply("/bank.php", CLoopbackReply::ok());
    CNetworkManager* manager = m_Driver.app()->m_NetworkManager;
    // The manager is pointed at the loopback server by hand, domain and port together, before the
    // request is made.
    std::snprintf(manager->m_Domain, sizeof manager->m_Domain, "%s", "127.0.0.1");
    manager->m_Port = m_Driver.server().getPort();
    manager->m_Uid = 77;
    manager->RequestBank();
    EXPECT_EQ(m_Driver.awaitRequest("/bank.php"), "lang=0&uid=77&mode=0");
    // Awaiting a request does not use it up; it is still listed afterwards, once.
    EXPECT_EQ(m_Driver.queries("/bank.php").size(), 1u);
    ASSERT_FALSE(m_Driver.journal().empty());
    // Searching backwards from position 0 and finding 0 is a prefix test, which leaves the port
    // and the rest of the entry open.
    EXPECT_EQ(m_Driver.journal().front().rfind("request POST http://127.0.0.1:", 0), 0u);
}

TEST_F(CDriverTest, TheActivityAnswersWithTheDriversDocumentsFolder)
{
    EXPECT_FALSE(m_Driver.documents().empty());
    EXPECT_TRUE(CActivityStandIn::getInstance()->isReady());
}

} // namespace
