// A new player's tutorial as the player goes through it: from the first
// speech through the main track, the building track and the monster-buy
// track, with the exact "/mission.php" requests in order. The player reads
// every speech and presses the ringed buttons of the town and the bars;
// where a step belongs to a screen that is not part of the game yet (the
// demo battle, the roulette and nickname windows, the hunting screen, the
// stat point, the building and normal-monster screens), the test does what
// that screen does at that point: it moves the same words and sends the
// same request.
#include "CTutorialFixture.h"
#include "support/CReplyBuilder.h"

#include "kit/CInputLabelTTF.h"

#include "main/CGameMainBackground.h"
#include "main/CTutorialScene.h"
#include "platform/ui/CTouchGroup.h"

namespace tutorialtest {
namespace {

const char* const kBuildingPath = "/building.php";
const char* const kMonsterPath = "/monster_dev.php";

std::string statusReply(int mainCounter, int buildCounter, int monsterBuyCounter)
{
    return "<entry name=\"Rowan\" level=\"2\" experience=\"10\" exp_prev_level=\"0\" exp_next_level=\"100\""
           " honor=\"0\" hp=\"100\" hp_max=\"100\" energy=\"30\" energy_max=\"30\" power=\"10\" power_max=\"10\""
           " gold=\"1500\" gem=\"20\" gold_add=\"0\" hp_add=\"1\" energy_add=\"1\" power_add=\"1\""
           " gold_add_seconds=\"60\" hp_add_seconds=\"60\" energy_add_seconds=\"180\" power_add_seconds=\"300\""
           " gold_add_timer=\"59\" hp_add_timer=\"59\" energy_add_timer=\"179\" power_add_timer=\"299\""
           " mission_idx=\"" +
           std::to_string(mainCounter) + "\" mission_building_idx=\"" + std::to_string(buildCounter) +
           "\" mission_monsterbuy_idx=\"" + std::to_string(monsterBuyCounter) + "\"/>";
}

class CTutorialScenarioTest : public CTutorialTest {
protected:
    void SetUp() override
    {
        CTutorialTest::SetUp();
        CLoopbackServer& server = m_Driver.server();
        // The screens the tutorial passes through answer with no rows.
        // The building tutorial's kind, affordable.
        server.setReply(kBuildingPath, "mode=0",
                        CLoopbackReply::ok("<building_count>1</building_count><building_type>1</building_type>"
                                           "<building id=\"0\" idx=\"1\" name=\"Farm\" request_level=\"1\""
                                           " price=\"10\" attribute_type=\"1\" max_count=\"5\" count=\"0\"/>"));
        server.setReply(kBuildingPath, "mode=1", CLoopbackReply::ok("<result user_gold=\"990\"/>"));
        server.setReply(kMonsterPath, CLoopbackReply::ok());
        server.setReply("/quest_dev.php", CLoopbackReply::ok());
        server.setReply(kUserInfoPath, "mode=0&toptab=0", CLoopbackReply::ok());
        server.setReply(kStatusPath, CLoopbackReply::ok(statusReply(0, 0, 1)));
        m_Mission.setTotals(1000, 10);
    }

    CGameMainBackground* town() const
    {
        return m_Main ? m_Main->m_GameMainBackground : nullptr;
    }

    CUserInfo& record() const { return *m_Main->m_UserInfo; }

    // A press of a button of the town or of a bar, as a finger does it.
    void press(const std::string& button)
    {
        ASSERT_TRUE(m_Driver.tap(button)) << button;
        m_Driver.settle();
    }

    // A refused press: nothing is asked of the server, the error sound and
    // the text item show.
    void expectRefused(const std::string& button, int item)
    {
        SCOPED_TRACE(button);
        const size_t requests = m_Driver.server().getRequestCount();
        const size_t errors = audioCalls("playEffect sounds/EFF/error.mp3 once");
        press(button);
        EXPECT_EQ(m_Driver.server().getRequestCount(), requests);
        EXPECT_EQ(audioCalls("playEffect sounds/EFF/error.mp3 once"), errors + 1);
        ASSERT_GT(m_Main->getOneTimeMessageCount(), 0);
        EXPECT_EQ(std::string(m_Main->getOneTimeMessage(m_Main->getOneTimeMessageCount() - 1)), textItem(item));
    }

    // A request of another script that the press sent (the last one).
    std::string lastQuery(const std::string& path) const
    {
        std::vector<std::string> all = m_Driver.queries(path);
        return all.empty() ? std::string() : all.back();
    }
};

TEST_F(CTutorialScenarioTest, ANewPlayerGoesThroughTheMainBuildingAndMonsterBuyTracks)
{
    CUserInfo* info = newRecord();
    info->mission_idx = 1;
    info->mission_building_idx = 1;
    info->mission_monsterbuy_idx = 1;
    ASSERT_NE(enter(info), nullptr);
    ASSERT_NE(town(), nullptr);

    // ---- main track ----
    // Speech 1, then the demo battle, which moves the counter to 2.
    EXPECT_EQ(missionQueries(), std::vector<std::string>{"mode=0&tidx=1"});
    // While the main track runs no warning mark shows.
    EXPECT_EQ(town()->getChildByTag(CTutorial::kTownWarningTag), nullptr);
    ASSERT_TRUE(readSpeech());
    EXPECT_TRUE(m_Main->isLoading()) << "the loading layer covers the half second before the battle";
    m_Driver.stepSeconds(0.5);
    CNode* battle = m_Main->getChildByTag(CGameMain::kBattleAnimationTag);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->getLocalZOrder(), CGameMain::kBattleAnimationTag);
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_EQ(record().mission_idx, 1);
    // The scripted battle plays to its end, which removes it.
    ASSERT_TRUE(m_Driver.stepUntil([this] { return record().mission_idx == 2; }, 30 * 180));
    EXPECT_EQ(m_Main->getChildByTag(CGameMain::kBattleAnimationTag), nullptr);
    m_Driver.settle();

    // Speech 2 asks for the roulette; the player takes the monster it
    // offers, 501.
    m_Driver.server().setReply(kMissionPath, "mode=2",
                               CLoopbackReply::ok(vctest::CReplyBuilder::texts(5) +
                                                  vctest::CReplyBuilder::element(
                                                      "unique_monster", {{"db_idx", "501"}, {"midx", "1"},
                                                                         {"attack", "100"}, {"defense", "90"},
                                                                         {"name", "Drake"}})));
    ASSERT_TRUE(readSpeech());
    EXPECT_EQ(lastMissionQuery(), "mode=2");
    EXPECT_EQ(m_Main->m_RouletteRetries, 4);
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(m_Main->getChildByTag(CGameMain::kRouletteWindowTag), nullptr);
    EXPECT_EQ(m_Main->m_RouletteMonster, 501);
    ASSERT_TRUE(m_Driver.tap("button_this"));
    m_Driver.stepSeconds(0.3);
    m_Driver.settle();
    EXPECT_EQ(m_Main->getChildByTag(CGameMain::kRouletteWindowTag), nullptr);
    EXPECT_EQ(record().mission_idx, 3);

    // Speech 3 asks for the nickname window; the player chooses "Rowan".
    ASSERT_TRUE(readSpeech());
    EXPECT_EQ(lastMissionQuery(), "mode=4");
    // The nickname window: the name typed, then confirmed.
    m_Driver.stepSeconds(0.3);
    {
        auto* nick = dynamic_cast<CTouchGroup*>(m_Main->getChildByTag(CGameMain::kNicknameWindowTag));
        ASSERT_NE(nick, nullptr);
        CWidget* holder = nick->getWidgetByName("empty_button");
        auto* input = holder ? dynamic_cast<CInputLabelTTF*>(holder->getChildByTag(CGameMain::kNicknameInputTag)) : nullptr;
        ASSERT_NE(input, nullptr);
        input->setString("Rowan");
        ASSERT_TRUE(m_Driver.tap("button_cfm"));
        m_Driver.stepSeconds(0.3);
    }
    m_Driver.settle();
    EXPECT_STREQ(record().name, "Rowan");
    EXPECT_EQ(record().mission_idx, 4);

    // Speech 4 grants 10 gems; the server's totals come back.
    ASSERT_TRUE(readSpeech());
    EXPECT_EQ(record().gem, 20);
    EXPECT_EQ(record().gold, 1000);
    EXPECT_EQ(record().mission_idx, 5);
    EXPECT_EQ(std::string(m_Main->getOneTimeMessage(m_Main->getOneTimeMessageCount() - 1)), textItem(0));
    EXPECT_TRUE(town()->isAnimating());

    // Speech 5 rings the hunting button; every other button is refused.
    ASSERT_TRUE(readSpeech());
    ASSERT_NE(ring(), nullptr);
    EXPECT_EQ(ring()->getPosition(), CPoint(73, 60));
    EXPECT_EQ(record().mission_step, 0);
    expectRefused("shop_button", 1);
    expectRefused("bt_jewel", 1);
    expectRefused("build", 1);
    press("quest_button");
    EXPECT_EQ(record().mission_step, 1);
    EXPECT_EQ(ring(), nullptr);
    m_Main->closeErrorMessage();

    // The hunting screen: its first hunt moves the step to 2, its last fight
    // sets counter 6 and asks for speech 6; the hunt's result sets 7.
    record().mission_step = 2;
    record().mission_idx = 6;
    record().mission_step = 0;
    m_Manager->RequestMissionSetSpeech(6);
    m_Driver.settle();
    ASSERT_TRUE(readSpeech());
    record().mission_idx = 7;
    m_Manager->RequestMissionSave(7);
    m_Driver.settle();
    EXPECT_FALSE(m_Main->isLoading());
    // Closing the level-up window returns to the town with speech 7, which
    // rings the level field.
    CTutorialScene::setTown(m_Main, true);
    m_Main->setTouch(true);
    m_Manager->RequestMissionSetSpeech(7);
    m_Driver.settle();
    ASSERT_TRUE(readSpeech());
    ASSERT_NE(ring(), nullptr);
    expectRefused("home_button", 4);
    expectRefused("recharge", 4);
    press("bt_lv");
    EXPECT_EQ(lastQuery(kUserInfoPath), "lang=0&uid=1001&mode=0&toptab=0");
    EXPECT_EQ(record().mission_step, 1);
    EXPECT_EQ(ring(), nullptr);

    // The player's information screen: spending a stat point sets 8.
    record().mission_idx = 8;
    m_Manager->RequestMissionSave(8);
    m_Driver.settle();
    // Speech 8 grants 500 gold; speech 9 ends the main track.
    ASSERT_TRUE(readSpeech());
    EXPECT_EQ(record().gold, 1500);
    EXPECT_EQ(std::string(m_Main->getOneTimeMessage(m_Main->getOneTimeMessageCount() - 1)), textItem(7));
    ASSERT_TRUE(readSpeech());
    EXPECT_EQ(record().mission_idx, 0);
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_TRUE(m_Main->isTouchEnabled());
    // The building track's mark shows on the town now, and the bar's mark
    // on the monster button.
    EXPECT_NE(town()->getChildByTag(CTutorial::kTownWarningTag), nullptr);
    EXPECT_TRUE(m_Driver.isShown("warning_allim"));

    // ---- building track ----
    press("build");
    EXPECT_EQ(record().mission_building_step, 1);
    EXPECT_EQ(town()->getChildByTag(CTutorial::kTownWarningTag), nullptr);
    EXPECT_EQ(lastQuery(kBuildingPath), "lang=0&uid=1001&mode=0&type=1");
    // The building list at 1/1 asks for speech 10; while the player reads the
    // building screen, the bars refuse with text item 9.
    m_Driver.settle();
    ASSERT_TRUE(readSpeech());
    expectRefused("monster_button", 9);
    // Buying the first building kind sets step 2; its purchase ends the track
    // with counter and step 0.
    ASSERT_TRUE(m_Driver.tap("Button_buy"));
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(record().mission_building_step, 2);
    ASSERT_TRUE(m_Driver.tap("button_buy"));
    m_Driver.stepSeconds(0.5);
    m_Driver.settle();
    EXPECT_EQ(lastQuery(kBuildingPath), "lang=0&uid=1001&mode=1&bidx=1&bcnt=1");
    EXPECT_EQ(record().mission_building_idx, 0);
    EXPECT_EQ(record().mission_building_step, 0);
    // Speech 11: home, and the whole status again.
    const size_t reloads = m_Driver.queries(kStatusPath).size();
    ASSERT_TRUE(readSpeech());
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kStatusPath).size(), reloads + 1);
    EXPECT_TRUE(town()->isAnimating());
    EXPECT_TRUE(m_Main->isTouchEnabled());
    EXPECT_STREQ(record().name, "Rowan");

    // ---- monster-buy track ----
    press("monster_button");
    EXPECT_EQ(lastQuery(kMonsterPath), "lang=0&uid=1001&toptab=0&mode=0&grade=1");
    // The normal-monster list at counter 1 asks for speech 12, which grants
    // 1000 gold; the save of counter 2 brings text item 11 and speech 13.
    m_Driver.settle();
    ASSERT_TRUE(readSpeech());
    EXPECT_EQ(record().gold, 2500);
    EXPECT_EQ(record().mission_monsterbuy_idx, 2);
    EXPECT_EQ(std::string(m_Main->getOneTimeMessage(m_Main->getOneTimeMessageCount() - 1)), textItem(11));
    ASSERT_TRUE(readSpeech());
    EXPECT_FALSE(m_Driver.isShown("warning_allim"));
    expectRefused("home_button", 13);
    // The buy and info windows move the step; closing the info at 2/2 ends
    // the track, and speech 14 closes it.
    record().mission_monsterbuy_step = 2;
    record().mission_monsterbuy_idx = 0;
    m_Manager->RequestMissionMonsterBuySave(0);
    m_Driver.settle();
    ASSERT_TRUE(readSpeech());
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_TRUE(m_Main->isTouchEnabled());
    EXPECT_EQ(speechLayer(), nullptr);

    // Every request of the tutorial, in order.
    const std::vector<std::string> expected = {
        "mode=0&tidx=1",          // speech 1
        "mode=1&tidx=2",          // the demo battle's end
        "mode=0&tidx=2",          // speech 2
        "mode=2",                 // the roulette
        "mode=3&didx=501",        // the monster taken
        "mode=1&tidx=3",          //
        "mode=0&tidx=3",          // speech 3
        "mode=4",                 // the nickname window
        "mode=5&nick=Rowan",      // the name chosen
        "mode=1&tidx=4",          //
        "mode=0&tidx=4",          // speech 4
        "mode=6&gold=0&gem=10",   // its grant
        "mode=1&tidx=5",          //
        "mode=0&tidx=5",          // speech 5: the hunting button
        "mode=0&tidx=6",          // speech 6: the first hunt's last fight
        "mode=1&tidx=7",          // the hunt's result
        "mode=0&tidx=7",          // speech 7: the level field
        "mode=1&tidx=8",          // the stat point
        "mode=0&tidx=8",          // speech 8
        "mode=6&gold=500&gem=0",  // its grant
        "mode=1&tidx=9",          //
        "mode=0&tidx=9",          // speech 9
        "mode=1&tidx=0",          // the main track ends
        "mode=0&tidx=10",         // speech 10: the building list
        "mode=12&tidx=0",         // the first building bought
        "mode=0&tidx=11",         // speech 11
        "mode=0&tidx=12",         // speech 12: the normal-monster list
        "mode=6&gold=1000&gem=0", // its grant
        "mode=13&tidx=2",         //
        "mode=0&tidx=13",         // speech 13
        "mode=13&tidx=0",         // the monster bought and looked at
        "mode=0&tidx=14",         // speech 14
    };
    EXPECT_EQ(missionQueries(), expected);
}

} // namespace
} // namespace tutorialtest
