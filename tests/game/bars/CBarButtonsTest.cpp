// Every button of the two bars, pressed as a finger does: the exact request
// it sends, and what it does besides (sound, marks, tutorial steps, home).
#include "CBarsFixture.h"

#include "platform/audio/CAudioEngine.h"
#include "main/CGameMainBackground.h"
#include "platform/scene/CScrollView.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>

namespace {

using bars::CBarsFixture;
using bars::withLanguage;

// One row per button. The widget's name both finds the button and names the test, and the query
// holds only the part that withLanguage() puts after the language and the uid.
struct CButtonCase {
    const char* widget;
    const char* path;
    const char* query; // after "lang=%d&uid=%d"
    int shopFocus;     // m_ShopFocusItem after the press; 0: not a shop request
};

// Every script the bars' requests reach answers with an empty success.
class CBarPressTest : public CBarsFixture {
protected:
    void SetUp() override
    {
        CBarsFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the replies would be set on a server that may not have started.
        if (HasFatalFailure()) {
            return;
        }
        CLoopbackServer& server = m_Driver.server();
        for (const char* path :
             {"/shop.php", "/userinfo.php", "/setting.php", "/monster_dev.php", "/news.php", "/quest_dev.php",
              "/battle.php"}) {
            server.setReply(path, CLoopbackReply::ok());
        }
        // The two that share their scripts with other requests keep their
        // own answers.
        server.setReply("/userinfo.php", "mode=5", CLoopbackReply::ok("<attendance_count>0</attendance_count>"));
        // The base SetUp had already given this reply and the mode=5 one. They are set again after
        // the path-wide replies of the loop, which cover the same two scripts.
        setPollReply(CLoopbackReply::ok(bars::pollPayload(0, 0, 0)));
    }

    // Despite its name it answers yes or no: true when the engine recorded this exact line at
    // least once. Tests clear the calls before a press, so that earlier sounds do not count.
    bool countsEffect(const std::string& line) const
    {
        return std::count(CAudioEngine::getInstance()->getCalls().begin(),
                          CAudioEngine::getInstance()->getCalls().end(), line) > 0;
    }
};

class CBarButtonsTest : public CBarPressTest, public ::testing::WithParamInterface<CButtonCase> {};

TEST_P(CBarButtonsTest, APressSendsItsRequest)
{
    const CButtonCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    // Only this case gives the bar a news count, 2, before the press. The plain button_news case
    // runs with the 0 of the poll's reply, and both expect the same query.
    if (std::string(c.widget) == "button_news_new") {
        statusBar()->setNewsCount(2, -1);
    }
    CAudioEngine::getInstance()->clearCalls();
    m_Main->m_LastActivityTime = 0;
    // The index of the first request still to come. requestsSince() reads from here on and leaves
    // out the mailbox polls, so a poll that falls due during the test does not disturb the result.
    const size_t before = m_Driver.server().getRequestCount();

    // The screens answer a moment later, so that the loading layer can be
    // seen up in the frame after the press whatever the machine's speed.
    m_Driver.server().queueReply(c.path, CLoopbackReply::ok().withDelay(200));
    const int64_t pressTime = CClock::now();
    ASSERT_TRUE(m_Driver.tap(c.widget));
    // Setting the field to 0 beforehand makes sure that this time comes from the press and not
    // from entering the scene.
    EXPECT_EQ(m_Main->m_LastActivityTime, pressTime);
    EXPECT_TRUE(m_Main->isLoading());
    ASSERT_TRUE(m_Driver.settle());

    // The press sends one request (a screen's reply may ask for more).
    std::vector<CLoopbackRequest> sent = requestsSince(before);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].m_Path, c.path);
    // Only the first request is compared in full. For bt_lv it is the language, then
    // "&uid=77&mode=0&toptab=0".
    EXPECT_EQ(sent[0].m_Query, withLanguage(c.query));
    if (c.shopFocus != 0) {
        EXPECT_EQ(m_Driver.app()->m_NetworkManager->m_ShopFocusItem, c.shopFocus);
    }
    EXPECT_TRUE(countsEffect("playEffect sounds/EFF/button.mp3 once"));
    // The town stops for the screen that comes.
    auto* town = m_Main->m_GameMainBackground;
    ASSERT_NE(town, nullptr);
    EXPECT_FALSE(town->isAnimating());
    // The reply gives the touches back.
    EXPECT_FALSE(m_Main->isLoading());
}

// The money, health, energy and stamina buttons send the very same query, so only m_ShopFocusItem
// (111, 131, 132, 133) tells them apart. The shop button's -1 is checked too, as only 0 skips that
// check. The lambda turns widget names into test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Bars, CBarButtonsTest,
    ::testing::Values(
        CButtonCase{"bt_jewel", "/shop.php", "&toptab=1&mode=0&currency=1", 0},
        CButtonCase{"bt_money", "/shop.php", "&toptab=0&page=1&mode=0&os=2", 111},
        CButtonCase{"bt_health", "/shop.php", "&toptab=0&page=1&mode=0&os=2", 131},
        CButtonCase{"bt_energy", "/shop.php", "&toptab=0&page=1&mode=0&os=2", 132},
        CButtonCase{"bt_stamina", "/shop.php", "&toptab=0&page=1&mode=0&os=2", 133},
        CButtonCase{"bt_lv", "/userinfo.php", "&mode=0&toptab=0", 0},
        CButtonCase{"button_news", "/news.php", "&mode=1&tab=0&page=1", 0},
        CButtonCase{"button_news_new", "/news.php", "&mode=1&tab=0&page=1", 0},
        CButtonCase{"button_setting", "/setting.php", "&toptab=0&mode=0", 0},
        CButtonCase{"quest_button", "/quest_dev.php", "&mode=0&area=-1&area_rank=-1&is_boss=-1", 0},
        CButtonCase{"battle_button", "/battle.php", "&toptab=0&mode=0&istu=0", 0},
        CButtonCase{"monster_button", "/monster_dev.php", "&toptab=0&mode=0&grade=1", 0},
        CButtonCase{"shop_button", "/shop.php", "&toptab=0&page=0&mode=0&os=2", -1}),
    [](const ::testing::TestParamInfo<CButtonCase>& info) { return std::string(info.param.widget); });

TEST_F(CBarPressTest, TheTrophyOnlyCountsAsActivity)
{
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    CAudioEngine::getInstance()->clearCalls();
    m_Main->m_LastActivityTime = 0;
    const size_t before = m_Driver.server().getRequestCount();
    ASSERT_TRUE(m_Driver.tap("bt_tropy"));
    m_Driver.settle();
    // The press is compared with the clock as it stands after the settle, so both have to fall
    // within the same second.
    EXPECT_EQ(m_Main->m_LastActivityTime, CClock::now());
    EXPECT_TRUE(requestsSince(before).empty());
    EXPECT_TRUE(CAudioEngine::getInstance()->getCalls().empty());
}

TEST_F(CBarPressTest, TheGemButtonPutsItsFreeGemMarkAway)
{
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    CWidget* jewel = statusBar()->getTouchGroup()->getWidgetByName("bt_jewel");
    ASSERT_NE(jewel, nullptr);
    CNode* mark = jewel->getNodeByTag(CFrameUserInfo::kFreeGemTag);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_FLOAT_EQ(mark->getScale(), 0.75f);
    EXPECT_GT(mark->getNumberOfRunningActions(), 0u); // blinking
    ASSERT_TRUE(m_Driver.tap("bt_jewel"));
    // Read straight after the tap, without a settle: the mark goes with the press and does not
    // wait for the shop's reply.
    EXPECT_FALSE(mark->isVisible());
}

TEST_F(CBarPressTest, TheLevelFieldLetsTheStatPointStepThroughOnce)
{
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    // The main track has come to the stat point while the scene ran.
    record()->mission_idx = 7;
    // The scene was built before the record reached this step, so the test hangs up a ring itself.
    // It uses the tag by which the bar looks for the ring, and the same number as its z order.
    CSprite* ring = CSprite::create("img/Common/tutorial_ring.png");
    m_Main->addChild(ring, CFrameNavigator::kTutorialRingTag, CFrameNavigator::kTutorialRingTag);

    size_t before = m_Driver.server().getRequestCount();
    ASSERT_TRUE(m_Driver.tap("bt_lv"));
    m_Driver.settle();
    // The first press moves the step to 1, takes the ring away and still sends its request. The
    // step is what makes the next press, with mission_idx still 7, end in the refusal.
    EXPECT_EQ(record()->mission_step, 1);
    EXPECT_EQ(m_Main->getChildByTag(CFrameNavigator::kTutorialRingTag), nullptr);
    ASSERT_EQ(requestsSince(before).size(), 1u);

    // Any later press of it at this step is refused with text item 5.
    CAudioEngine::getInstance()->clearCalls();
    before = m_Driver.server().getRequestCount();
    ASSERT_TRUE(m_Driver.tap("bt_lv"));
    m_Driver.settle();
    EXPECT_TRUE(requestsSince(before).empty());
    EXPECT_TRUE(countsEffect("playEffect sounds/EFF/error.mp3 once"));
    EXPECT_FALSE(countsEffect("playEffect sounds/EFF/button.mp3 once"));
    ASSERT_GE(m_Main->getOneTimeMessageCount(), 1);
    // The text is item 5 as makeRecord() fills it. The newest message has the highest index, hence
    // the count less one.
    EXPECT_STREQ(m_Main->getOneTimeMessage(m_Main->getOneTimeMessageCount() - 1), "Raise a stat point first");
}

TEST_F(CBarPressTest, HomeBringsTheTownBackWithAnEmptyContentHost)
{
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    auto* town = m_Main->m_GameMainBackground;
    ASSERT_NE(town, nullptr);
    EXPECT_TRUE(town->isAnimating());
    // A screen's button stops the town; its reply shows the screen and
    // highlights its tab.
    ASSERT_TRUE(m_Driver.tap("monster_button"));
    ASSERT_TRUE(m_Driver.settle());
    EXPECT_FALSE(town->isAnimating());
    CLayer* screen = CLayer::create();
    // Going home drops the screen from the scene. This extra reference keeps the object alive, so
    // that isRunning() can still be asked of it afterwards.
    CRefHolder<CLayer> keep(screen);
    m_Main->setContentScreen(screen, false);
    // The loopback's empty success brings no screen, so the test does by hand what a real reply
    // leads to: it sets the content and highlights the tab.
    navigator()->setMenuAnimation(CFrameNavigator::kTabMonster);

    const size_t before = m_Driver.server().getRequestCount();
    ASSERT_TRUE(m_Driver.tap("home_button"));
    m_Driver.settle();
    EXPECT_TRUE(town->isAnimating());
    EXPECT_EQ(navigator()->getMenuTab(), CFrameNavigator::kTabHome);
    CNode* content = m_Main->m_ContentHost->getContainer();
    EXPECT_NE(content, nullptr);
    // Home must put a fresh, empty container in the host. Keeping the old screen there or leaving
    // the host with null would both be wrong.
    EXPECT_NE(content, screen);
    EXPECT_FALSE(screen->isRunning());
    EXPECT_TRUE(content->getChildren().empty());
    EXPECT_TRUE(requestsSince(before).empty());
}

TEST_F(CBarPressTest, TheHuntingButtonMovesTheHuntingStepAndTakesTheRing)
{
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    // The main track has come to the first hunt while the scene ran.
    record()->mission_idx = 5;
    m_Main->addChild(CSprite::create("img/Common/tutorial_ring.png"), CFrameNavigator::kTutorialRingTag,
                     CFrameNavigator::kTutorialRingTag);
    ASSERT_TRUE(m_Driver.tap("quest_button"));
    // Step and ring are checked before any settle, so the press itself has to change them,
    // whatever the reply brings.
    EXPECT_EQ(record()->mission_step, 1);
    EXPECT_EQ(m_Main->getChildByTag(CFrameNavigator::kTutorialRingTag), nullptr);
}

TEST_F(CBarPressTest, TheBattleButtonStartsTheBattleTutorialOnce)
{
    CUserInfo* info = bars::makeRecord();
    // Set before the scene is entered, unlike the main track's steps in the tests above.
    info->mission_battle_idx = 1;
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle(info));
    ASSERT_TRUE(m_Driver.tap("battle_button"));
    EXPECT_EQ(record()->mission_battle_step, 1);
    EXPECT_EQ(record()->mission_step, 0);
    // istu is 1 here, while the same button sends istu=0 in the table above, where no battle
    // tutorial waits. The main track's mission_step stays at 0.
    EXPECT_EQ(m_Driver.awaitRequest("/battle.php"), withLanguage("&toptab=0&mode=0&istu=1"));
}

TEST_F(CBarPressTest, CaptionsAndLayoutComeFromTheRecord)
{
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    const struct {
        const char* prefix;
        const char* text;
    } captions[] = {{"quest_txt", "Hunt"}, {"battle_txt", "Battle"}, {"home_txt", "Home"},
                    {"mon_txt", "Monster"}, {"shop_txt", "Shop"}};
    for (const auto& caption : captions) {
        // Each caption is made of four labels, such as quest_txt1 to quest_txt4, and all four must
        // carry the same text. The texts are items 59 to 63 of makeRecord().
        for (int i = 1; i <= 4; ++i) {
            const std::string name = caption.prefix + std::to_string(i);
            auto* label = m_Driver.find<CTextLabel>(name);
            ASSERT_NE(label, nullptr) << name;
            EXPECT_EQ(label->getStringValue(), caption.text) << name;
        }
    }
    auto* medal = m_Driver.find<CImageView>("medal");
    ASSERT_NE(medal, nullptr);
    EXPECT_EQ(medal->getTextureFile(), "img/Medal/02.png");
    // The bar's touch group sits so that its 960-high layout meets the
    // window's top edge.
    const float top = CDirector::getInstance()->getWinSize().height;
    // In a window 1136 high, for example, the group would sit at 1136 - 960 = 176.
    EXPECT_FLOAT_EQ(statusBar()->getTouchGroup()->getPositionY(), top - 960);
    EXPECT_EQ(statusBar()->getTouchGroup()->getLocalZOrder(), CFrameUserInfo::kTouchGroupZ);
}

TEST_F(CBarPressTest, PortugueseGetsItsOwnBarBackground)
{
    // Chosen before the scene is entered, so that the bar is built with it. The poll's reply from
    // SetUp still matches, because pollQuery() is worked out anew for each request.
    m_Driver.app()->m_Option.language = 10;
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    auto* background = m_Driver.find<CImageView>("mainUi_top");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getTextureFile(), "localization/portuguese/UI_up brazil.png");
}

} // namespace
