/*
 * Checks the main scene's layer directly, with no server involved: every test sets state on the
 * layer or its player record, calls one of its methods and reads the result back. The fixture
 * builds the application object first, then the layer, then the record, and takes them down with
 * the layer released before the application. The tests follow the layer's singleton, the loading
 * layer and error box that lock touches, the short queue of one-time messages, and the countdowns
 * that catch up after time in the background.
 */
#include "app/CGameApp.h"
#include "platform/base/CAutoreleasePool.h"
#include "main/CGameMain.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class CGameMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDirector::getInstance()->reset();
        m_App = std::make_unique<CGameApp>();
        m_Main = CGameMain::create();
        ASSERT_NE(m_Main, nullptr);
        // create returns an object that the autorelease pool will let go at the next drain. This
        // reference keeps the layer alive through the frames and drains of a test.
        m_Main->retain();
        m_Main->m_UserInfo = CUserInfo::create();
    }
    void TearDown() override
    {
        // The singleton test releases the layer itself and sets the pointer to null, so that it is
        // not released twice here.
        if (m_Main) {
            m_Main->release();
        }
        CDirector::getInstance()->reset();
        m_App.reset();
    }

    std::unique_ptr<CGameApp> m_App;
    CGameMain* m_Main = nullptr;
};

TEST_F(CGameMainTest, SingletonLivesWithItsLayer)
{
    CAutoreleasePool::getInstance()->drain();
    EXPECT_EQ(CGameMain::getInstance(), m_Main);
    // The newest layer takes over as the instance although the first is still alive. Once the
    // second is freed the instance is null; it does not fall back to m_Main.
    CGameMain* second = CGameMain::create();
    EXPECT_EQ(CGameMain::getInstance(), second);
    // The end of the frame frees the unretained layer: it is not handed out again.
    CAutoreleasePool::getInstance()->drain();
    EXPECT_EQ(CGameMain::getInstance(), nullptr);
    m_Main->release();
    m_Main = nullptr;
    EXPECT_EQ(CGameMain::getInstance(), nullptr);
}

TEST_F(CGameMainTest, LoadingLayerDoesNotCount)
{
    m_Main->setLoading(true);
    m_Main->setLoading(true);
    EXPECT_TRUE(m_Main->isLoading());
    EXPECT_TRUE(m_Main->m_LoadingLayer->isVisible());
    // One call to hide undoes two calls to show. Loading is a flag rather than a count, so
    // overlapping requests do not need to balance their calls.
    m_Main->setLoading(false);
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_FALSE(m_Main->m_LoadingLayer->isVisible());
    EXPECT_EQ(m_Main->m_LoadingLayer->getLocalZOrder(), 0x20000000);
}

TEST_F(CGameMainTest, LoadingAndErrorBoxLockTheScenesTouches)
{
    CScene* scene = CScene::create();
    scene->addChild(m_Main);
    CLayer* screen = CLayer::create();
    CLayer* popup = CLayer::create();
    m_Main->addChild(screen);
    m_Main->addChild(popup);
    screen->setTouchEnabled(true);
    popup->setTouchEnabled(true);
    CDirector::getInstance()->runWithScene(scene);
    CDirector::getInstance()->stepFrame(1.0f / 30);

    m_Main->setLoading(true);
    EXPECT_FALSE(screen->isTouchEnabled());
    EXPECT_FALSE(popup->isTouchEnabled());
    m_Main->setLoading(false);
    EXPECT_TRUE(screen->isTouchEnabled());

    // The box locks everything; its OK gives the touches back to its node only.
    m_Main->setErrorMessage("box", 0x6000, popup);
    EXPECT_FALSE(screen->isTouchEnabled());
    m_Main->closeErrorMessage();
    EXPECT_TRUE(popup->isTouchEnabled());
    EXPECT_FALSE(screen->isTouchEnabled());
    // The previous close left screen locked because its box belonged to popup. A box without a
    // node gives touches back to the whole scene, so screen becomes usable again here.
    m_Main->setErrorMessage("box", 0x6000, nullptr);
    m_Main->closeErrorMessage();
    EXPECT_TRUE(screen->isTouchEnabled());
}

TEST_F(CGameMainTest, ErrorBoxOneAtATime)
{
    CNode* node = CNode::create();
    m_Main->setErrorMessage("first", 0x6001, node);
    m_Main->setErrorMessage("second", 0x8000, nullptr);
    ASSERT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "first");
    EXPECT_EQ(m_Main->getErrorMessageCode(), 0x6001);
    EXPECT_EQ(m_Main->m_ErrorBoxNode, node);
    // One above the loading layer's 0x20000000, so the box is drawn over it.
    EXPECT_EQ(m_Main->m_ErrorBox->getLocalZOrder(), 0x20000001);

    // OK ends a pending purchase's wait and frees the place for the next box.
    m_App->m_isPurchasing = true;
    m_Main->closeErrorMessage();
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
    EXPECT_FALSE(m_App->m_isPurchasing);
    // A null text opens a box with an empty text instead of being refused.
    m_Main->setErrorMessage(nullptr, 0x6000, nullptr);
    EXPECT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "");
}

TEST_F(CGameMainTest, SixthOneTimeMessagePushesTheOldestOut)
{
    for (int i = 1; i <= 6; ++i) {
        m_Main->setOneTimeMessage(("message " + std::to_string(i)).c_str());
    }
    // The queue holds five. After six messages slot 0 has number 2 and slot 4 has number 6, and
    // reading slot 5, past the end, gives an empty string rather than null.
    ASSERT_EQ(m_Main->getOneTimeMessageCount(), 5);
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(std::string(m_Main->getOneTimeMessage(slot)), "message " + std::to_string(slot + 2));
    }
    EXPECT_STREQ(m_Main->getOneTimeMessage(5), "");
}

TEST_F(CGameMainTest, ForegroundCatchUpMovesCountdownsOn)
{
    CUserInfo* info = m_Main->m_UserInfo;
    info->hp = 10;
    info->hp_max = 100;
    info->hp_add = 3;
    info->hp_add_seconds = 60;
    info->hp_add_timer = 10;
    info->energy = 5;
    info->energy_max = 6;
    info->energy_add = 1;
    info->energy_add_seconds = 30;
    info->energy_add_timer = 30;
    info->power_add_seconds = 0; // no period: untouched
    info->power_add_timer = 7;
    info->power = 2;
    info->power_add = 1;
    info->gold = CUserInfo::kGoldCap - 5;
    info->gold_add = 100;
    info->gold_add_seconds = 600;
    info->gold_add_timer = 1;

    // For energy the two ticks would give 5 + 2 = 7, which the maximum cuts to 6; its next tick is
    // due at 90 s, so 15 s remain. Gold ticks once, at 1 s, and the next at 601 s leaves 526 s.
    // Its 100 would pass the cap by 95, so the cap is what remains.
    m_Main->setWillEnterForeground(75);
    // Ticks at 10 s and 70 s; next one 55 s after the return.
    EXPECT_EQ(info->hp, 16);
    EXPECT_EQ(info->hp_add_timer, 55);
    // Ticks at 30 s and 60 s, capped at the maximum.
    EXPECT_EQ(info->energy, 6);
    EXPECT_EQ(info->energy_add_timer, 30 - (45 % 30));
    EXPECT_EQ(info->power, 2);
    EXPECT_EQ(info->power_add_timer, 7);
    EXPECT_EQ(info->gold, CUserInfo::kGoldCap);
    EXPECT_EQ(info->gold_add_timer, 600 - (74 % 600));

    // No time away keeps every countdown; an unknown time away (-1) grows
    // each by one and adds nothing.
    m_Main->setWillEnterForeground(0);
    EXPECT_EQ(info->hp_add_timer, 55);
    EXPECT_EQ(info->hp, 16);
    m_Main->setWillEnterForeground(-1);
    EXPECT_EQ(info->hp_add_timer, 56);
    EXPECT_EQ(info->hp, 16);
    EXPECT_EQ(info->power_add_timer, 7);

    // A very long absence stays within the maximum, without overflow.
    m_Main->setWillEnterForeground(INT64_C(1) << 40);
    EXPECT_EQ(info->hp, 100);
    EXPECT_GE(info->hp_add_timer, 1);
    EXPECT_LE(info->hp_add_timer, 60);
}

} // namespace
