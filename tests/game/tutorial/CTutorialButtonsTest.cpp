// The gates as the player meets them on the real buttons of the town and
// the two bars, and the tutorial's marks on the town.
#include "CTutorialFixture.h"

#include "main/CGameMainBackground.h"
#include "main/CTutorialScene.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CSprite.h"

namespace tutorialtest {
namespace {

class CTutorialButtonsTest : public CTutorialTest {
protected:
    void SetUp() override
    {
        CTutorialTest::SetUp();
        CLoopbackServer& server = m_Driver.server();
        for (const char* path : {"/building.php", "/guild.php", "/shop.php", "/bank.php", "/ranking.php",
                                 "/monster_dev.php", "/setting.php", "/news.php"}) {
            server.setReply(path, CLoopbackReply::ok());
        }
    }

    CGameMainBackground* town() const
    {
        return m_Main ? m_Main->m_GameMainBackground : nullptr;
    }

    CGameMain* enterWith(const std::function<void(CUserInfo&)>& setup)
    {
        CUserInfo* info = newRecord();
        setup(*info);
        return enter(info);
    }

    size_t requestCount() { return m_Driver.server().getRequestCount(); }

    std::string lastMessage() const
    {
        const int count = m_Main->getOneTimeMessageCount();
        return count > 0 ? m_Main->getOneTimeMessage(count - 1) : "";
    }

    // Presses a button; true when it went through (it asked the server or
    // played the button sound), false when it was refused.
    bool press(const std::string& button)
    {
        const size_t errors = audioCalls("playEffect sounds/EFF/error.mp3 once");
        EXPECT_TRUE(m_Driver.tap(button)) << button;
        m_Driver.settle();
        m_Main->closeErrorMessage();
        return audioCalls("playEffect sounds/EFF/error.mp3 once") == errors;
    }
};

TEST_F(CTutorialButtonsTest, ARefusedPressShowsItsTextAndDoesNothingElse)
{
    // The item shop the tutorial resumes in asks for speech 19; without lines
    // it opens no window over the bars.
    m_Mission.setSpeech(19, {});
    ASSERT_NE(enterWith([](CUserInfo& i) { i.mission_randomball_idx = 2; }), nullptr);
    struct CCase {
        const char* m_Button;
        bool m_isRefused;
    };
    // Random ball 2: the status bar's shop buttons are refused with text
    // item 111, everything else goes.
    const CCase cases[] = {{"bt_money", true}, {"bt_health", true}, {"bt_energy", true}, {"bt_stamina", true},
                           {"bt_jewel", true}, {"button_setting", false}, {"shop_button", false}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Button);
        const size_t before = requestCount();
        const bool through = press(c.m_Button);
        EXPECT_EQ(!through, c.m_isRefused);
        if (c.m_isRefused) {
            EXPECT_EQ(requestCount(), before);
            EXPECT_EQ(lastMessage(), textItem(111));
        } else {
            EXPECT_GT(requestCount(), before);
        }
        // Home again for the next press.
        CTutorialScene::setTown(m_Main, true);
    }
}

TEST_F(CTutorialButtonsTest, TheTrophyNeverRefuses)
{
    ASSERT_NE(enterWith([](CUserInfo& i) { i.mission_idx = 5; }), nullptr);
    ASSERT_TRUE(readSpeech());
    const size_t errors = audioCalls("playEffect sounds/EFF/error.mp3 once");
    const int messages = m_Main->getOneTimeMessageCount();
    ASSERT_TRUE(m_Driver.tap("bt_tropy"));
    m_Driver.settle();
    EXPECT_EQ(audioCalls("playEffect sounds/EFF/error.mp3 once"), errors);
    EXPECT_EQ(m_Main->getOneTimeMessageCount(), messages);
}

TEST_F(CTutorialButtonsTest, TheBuildButtonStartsTheBankTrackPastLevelFive)
{
    ASSERT_NE(enterWith([](CUserInfo& i) {
                  i.level = 6;
                  i.mission_bank_idx = 1;
              }),
              nullptr);
    ASSERT_NE(town(), nullptr);
    // The town's mark shows for the bank track past level 5.
    EXPECT_NE(town()->getChildByTag(CTutorial::kTownWarningTag), nullptr);
    EXPECT_TRUE(press("bank"));
    EXPECT_EQ(m_Main->m_UserInfo->mission_bank_step, 0) << "only the build button starts it";
    CTutorialScene::setTown(m_Main, true);
    EXPECT_TRUE(press("build"));
    EXPECT_EQ(m_Main->m_UserInfo->mission_bank_step, 2);
    EXPECT_EQ(m_Driver.queries("/building.php").back(), "lang=0&uid=1001&mode=0&type=1");
    // At bank 2/2 the town is refused with text item 27 (the buildings the
    // build button opened, and the speech they asked for, are left for the
    // town first).
    m_Main->m_UserInfo->mission_bank_idx = 2;
    m_Main->closeErrorMessage();
    EXPECT_EQ(m_Driver.queries("/mission.php").back(), "lang=0&uid=1001&mode=0&tidx=35");
    m_Main->removeChildByTag(CGameMain::kMissionSpeechTag);
    m_Main->setTouch(true);
    m_Main->setContentScreen(CLayer::create(), false);
    CTutorialScene::setTown(m_Main, true);
    EXPECT_FALSE(press("friend"));
    EXPECT_EQ(lastMessage(), textItem(27));
}

TEST_F(CTutorialButtonsTest, SpeechFortyRingsTheClanBuildingWhoseSavePressRemovesIt)
{
    ASSERT_NE(enterWith([](CUserInfo& i) {
                  i.level = 13;
                  i.mission_clan_idx = 3;
              }),
              nullptr);
    ASSERT_NE(town(), nullptr);
    // Clan 3 resumes with speech 40, which rings the clan building.
    EXPECT_EQ(lastMissionQuery(), "mode=0&tidx=40");
    ASSERT_TRUE(readSpeech());
    EXPECT_EQ(m_Main->m_UserInfo->mission_clan_step, 1);
    CNode* mark = town()->getChildByTag(CTutorial::kRingTag);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(ring(), nullptr) << "on the town, not on the main scene";
    EXPECT_EQ(mark->getPosition(), CPoint(205, 540));
    EXPECT_NEAR(mark->getScale(), 1.3f, 1e-4f);
    m_Driver.step(9);
    EXPECT_NEAR(mark->getScale(), 1.5f, 1e-4f);

    // Every other town button and every bar button is refused with 46.
    EXPECT_FALSE(press("recharge"));
    EXPECT_EQ(lastMessage(), textItem(46));
    EXPECT_FALSE(press("build"));
    EXPECT_EQ(lastMessage(), textItem(46));
    EXPECT_FALSE(press("battle_button"));
    EXPECT_EQ(lastMessage(), textItem(46));
    ASSERT_NE(town()->getChildByTag(CTutorial::kRingTag), nullptr);

    const size_t before = m_Driver.queries("/guild.php").size();
    EXPECT_TRUE(press("clan"));
    // The gateway, then the list its reply asks for.
    ASSERT_GT(m_Driver.queries("/guild.php").size(), before);
    EXPECT_EQ(m_Driver.queries("/guild.php")[before], "lang=0&uid=1001&toptab=10&mode=0");
    EXPECT_EQ(town()->getChildByTag(CTutorial::kRingTag), nullptr);
}

TEST_F(CTutorialButtonsTest, SavesThatGoHomeRebuildTheTownAndEmptyTheContentHost)
{
    ASSERT_NE(enter(newRecord()), nullptr);
    ASSERT_NE(town(), nullptr);
    struct CCase {
        int m_Track;
        int m_Counter;
    };
    const CCase cases[] = {{CTutorial::TrackMain, 5}, {CTutorial::TrackMain, 8}, {CTutorial::TrackClan, 3}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Counter);
        // A screen is shown: the town is off.
        CLayer* screen = CLayer::create();
        m_Main->setContentScreen(screen, false);
        town()->setAnimation(false);
        ASSERT_FALSE(town()->isAnimating());
        *CTutorial::getCounter(m_Main->m_UserInfo, c.m_Track) = c.m_Counter;
        CTutorial::run(m_Main, CTutorial::CAction{CTutorial::EOp::Save, c.m_Track, 0});
        m_Driver.settle();
        EXPECT_TRUE(town()->isAnimating());
        ASSERT_NE(m_Main->m_ContentHost, nullptr);
        EXPECT_NE(m_Main->m_ContentHost->getContainer(), screen);
        while (speechLayer()) {
            ASSERT_TRUE(readSpeech());
        }
        *CTutorial::getCounter(m_Main->m_UserInfo, c.m_Track) = 0;
        m_Main->setTouch(true);
    }
}

TEST_F(CTutorialButtonsTest, ResumingAScreenTrackSwitchesTheTownOff)
{
    ASSERT_NE(enterWith([](CUserInfo& i) { i.mission_combination_idx = 4; }), nullptr);
    ASSERT_NE(town(), nullptr);
    EXPECT_FALSE(town()->isAnimating());
    EXPECT_EQ(m_Driver.queries("/monster_dev.php").back(), "lang=0&uid=1001&toptab=3&mode=0");
}

} // namespace
} // namespace tutorialtest
