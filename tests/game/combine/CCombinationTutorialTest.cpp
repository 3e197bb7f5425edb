// The combination tutorial track end to end, as a new player walks it: the
// combination tab asks for speech 25, whose grant of two monsters of kind 15
// moves the track to 2; the list's ring leads to kind 15, the refusals keep
// the player on it, the forced gem mix is saved as counter 4 and its save
// reply replays the kept result; the result's close opens the reinforcement
// screen, whose speeches grant kind 23 and nine items; two monsters of kind
// 23 and the reinforce button lead to the save of counter 10, whose reply
// replays the reinforcement; its close brings speech 34, which ends the track.
#include "game/tutorial/CTutorialFixture.h"

#include "CCombineFixture.h"

#include "kit/CTutorialRing.h"
#include "platform/ui/CTextLabel.h"

namespace {

using namespace tutorialtest;
using combinetest::CRow;

const char* const kMonsterPath = "/monster_dev.php";

class CCombinationTutorialTest : public CTutorialTest {
protected:
    void SetUp() override
    {
        CTutorialTest::SetUp();
        CLoopbackServer& server = m_Driver.server();
        server.setReply(kStatusPath, CLoopbackReply::ok());
        server.setReply(kMonsterPath, "toptab=0&mode=0",
                        CLoopbackReply::ok("<monster_count>0</monster_count>" + combinetest::screenTexts()));
        server.setReply(kMonsterPath, "toptab=2&mode=0",
                        CLoopbackReply::ok(combinetest::combinationList({{0, 16, 1, 2}, {1, 15, 2, 2}})));
        server.setReply(kMonsterPath, "toptab=2&mode=2",
                        CLoopbackReply::ok("<combination combination_gold=\"800\" combination_gem=\"3\" "
                                           "combination_probability=\"40\" combination_new_idx=\"31\"/>"));
        server.setReply(kMonsterPath, "toptab=2&mode=1",
                        CLoopbackReply::ok("<combination result=\"1\" monster_new_idx=\"31\" monster_new_name=\"Hound\" "
                                           "monster_new_comment=\"\" monster_new_attack=\"1\" monster_new_defense=\"1\" "
                                           "monster_new_attribute=\"2\" monster_new_grade=\"3\" vip_grade_new=\"0\"/>"));
        server.setReply(kMonsterPath, "toptab=3&mode=0",
                        CLoopbackReply::ok(combinetest::reinforcementList({{0, 22, 1, 3}, {1, 23, 2, 3}}, {}, 0, 0)));
        server.setReply(kMonsterPath, "toptab=3&mode=2",
                        CLoopbackReply::ok("<reinforcement reinforcement_gold=\"2000\" attack_min=\"1\" "
                                           "attack_max=\"2\" defense_min=\"1\" defense_max=\"2\"/>"));
        server.setReply(kMonsterPath, "toptab=3&mode=1",
                        CLoopbackReply::ok("<reinforcement monster_new_idx=\"23\" monster_new_name=\"Frost\" "
                                           "monster_new_skill_type=\"0\"/><user_info gold=\"123456\"/>"));
        m_Mission.setTotals(1000, 10);
    }

    CTouchGroup* window(int tag) const
    {
        return m_Main ? dynamic_cast<CTouchGroup*>(m_Main->getChildByTag(tag)) : nullptr;
    }
    CGameMonsterCombination* combination() const { return m_Main->m_GameMonsterCombination; }
    CGameMonsterReinforcement* reinforcement() const { return m_Main->m_GameMonsterReinforcement; }
    CTouchGroup* row(CGameListScreen* screen, int id) const
    {
        return screen ? dynamic_cast<CTouchGroup*>(screen->m_ListContainer->getChildByTag(500000 + id)) : nullptr;
    }
    CTouchGroup* bar(CNode* screen) const
    {
        return screen ? dynamic_cast<CTouchGroup*>(screen->getChildByTag(10000)) : nullptr;
    }
    bool tapWidget(CTouchGroup* group, const char* name)
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        const bool tapped = widget && m_Driver.tapNode(widget);
        m_Driver.stepSeconds(0.3);
        return tapped;
    }
    std::string lastMessage() const
    {
        const int count = m_Main->getOneTimeMessageCount();
        return count > 0 ? std::string(m_Main->getOneTimeMessage(count - 1)) : std::string();
    }
    // The requests sent, but the mailbox poll's, which goes on every 5 s
    // whatever the player does.
    size_t screenRequestCount()
    {
        size_t count = 0;
        for (const CLoopbackRequest& request : m_Driver.server().getRequests()) {
            count += request.m_Path != "/news.php";
        }
        return count;
    }
    // A refused press: nothing is sent, the error sound and text item `item`.
    void expectRefused(CTouchGroup* group, const char* name, int item, bool sound = true)
    {
        SCOPED_TRACE(name);
        const size_t requests = screenRequestCount();
        const size_t errors = audioCalls("playEffect sounds/EFF/error.mp3 once");
        ASSERT_TRUE(tapWidget(group, name));
        m_Driver.settle();
        EXPECT_EQ(screenRequestCount(), requests);
        EXPECT_EQ(audioCalls("playEffect sounds/EFF/error.mp3 once"), errors + (sound ? 1 : 0));
        EXPECT_EQ(lastMessage(), textItem(item));
    }
    size_t audioCalls(const std::string& line) const
    {
        const std::vector<std::string>& calls = CAudioEngine::getInstance()->getCalls();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), line));
    }
    // The result window after the replayed overlay, closed by its button.
    void closeResult(const char* button)
    {
        ASSERT_TRUE(m_Driver.stepUntil([this] { return window(513) != nullptr; }, 300));
        m_Driver.stepSeconds(0.3);
        ASSERT_TRUE(tapWidget(window(513), button));
        m_Driver.settle();
    }
};

TEST_F(CCombinationTutorialTest, FromSpeechTwentyFiveToTheSaveThatEndsTheTrack)
{
    CUserInfo* info = newRecord();
    info->mission_combination_idx = 1;
    ASSERT_NE(enter(info), nullptr);
    m_App->m_Option.anitake = 1;
    ASSERT_TRUE(m_Driver.tap("monster_button"));
    m_Driver.settle();
    ASSERT_TRUE(m_Driver.tap("button_3_off"));
    m_Driver.settle();
    ASSERT_NE(combination(), nullptr);
    EXPECT_EQ(lastMissionQuery(), "mode=0&tidx=25");

    ASSERT_TRUE(readSpeech()); // 25: two of kind 15, counter 2, the list again
    EXPECT_EQ(info->mission_combination_idx, 2);
    // The ring stands on kind 15 (the second column) and moves the step on.
    EXPECT_EQ(info->mission_combination_step, 1);
    CNode* ring = combination()->m_ListContainer->getChildByTag(CTutorialRing::kTag);
    ASSERT_NE(ring, nullptr);
    EXPECT_FLOAT_EQ(ring->getPositionX(), 62 + 128);
    ASSERT_TRUE(readSpeech()); // 26: five gems, counter 3, speech 27
    EXPECT_EQ(info->mission_combination_idx, 3);
    ASSERT_TRUE(readSpeech());

    // Steps 1 and 2: only kind 15.
    expectRefused(bar(combination()), "button_1_off", 32);
    expectRefused(row(combination(), 0), "monster_nn", 32);
    ASSERT_TRUE(tapWidget(row(combination(), 1), "monster_nn"));
    ASSERT_TRUE(tapWidget(row(combination(), 1), "monster_nn"));
    EXPECT_EQ(info->mission_combination_step, 3);
    EXPECT_EQ(combination()->m_ListContainer->getChildByTag(CTutorialRing::kTag), nullptr);
    EXPECT_NE(combination()->getChildByTag(CTutorialRing::kTag), nullptr);
    // Step 3: the mix button.
    expectRefused(bar(combination()), "button_4_off", 33);
    expectRefused(combination()->getPanel(), "mon_nn_le", 33);
    ASSERT_TRUE(tapWidget(combination()->getPanel(), "btt_mix_on"));
    EXPECT_EQ(info->mission_combination_step, 4);
    EXPECT_EQ(combination()->getChildByTag(CTutorialRing::kTag), nullptr);
    m_Driver.settle();
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(window(257), nullptr);
    EXPECT_NE(m_Main->getChildByTag(CTutorialRing::kTag), nullptr);
    // Step 4: only the gem mix; the close is refused without a sound.
    expectRefused(window(257), "close_button_mix", 34, false);
    expectRefused(window(257), "Button_mixnomal", 34);
    ASSERT_TRUE(tapWidget(window(257), "Button_mixspcial"));
    EXPECT_EQ(m_Main->getChildByTag(CTutorialRing::kTag), nullptr);
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kMonsterPath).back(),
              "lang=0&uid=1001&toptab=2&mode=1&cbt=1&midx1=15&midx2=15&mgrade=2&midx=31");
    // The result saves counter 4; the save's reply replays it.
    EXPECT_EQ(info->mission_combination_idx, 4);
    EXPECT_EQ(lastMissionQuery(), "mode=8&tidx=4");
    const int gems = info->gem;
    closeResult("button_cfm");
    EXPECT_EQ(info->gem, gems - 3);

    // The reinforcement screen: speeches 28 (kind 23), 29 (nine items), 30.
    ASSERT_NE(reinforcement(), nullptr);
    EXPECT_EQ(m_Driver.queries(kMonsterPath).back(), "lang=0&uid=1001&toptab=3&mode=0");
    EXPECT_NE(reinforcement()->m_ListContainer->getChildByTag(CTutorialRing::kTag), nullptr);
    ASSERT_TRUE(readSpeech());
    EXPECT_EQ(info->mission_combination_idx, 5);
    ASSERT_TRUE(readSpeech());
    EXPECT_EQ(info->mission_combination_idx, 6);
    auto* use = reinforcement()->getPanel()->getWidgetByName<CTextLabel>("use_num");
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->getStringValue(), "0/9");
    ASSERT_TRUE(readSpeech()); // 30: gold, counter 7, speech 31
    ASSERT_TRUE(readSpeech());
    EXPECT_EQ(info->mission_combination_idx, 7);

    // Counters 7 and 8: only kind 23.
    expectRefused(bar(reinforcement()), "button_3_off", 38);
    expectRefused(reinforcement()->getPanel(), "btt_item_kk", 38);
    expectRefused(row(reinforcement(), 0), "monster_nn", 38);
    ASSERT_TRUE(tapWidget(row(reinforcement(), 1), "monster_nn"));
    EXPECT_EQ(info->mission_combination_idx, 8);
    ASSERT_TRUE(readSpeech());
    ASSERT_TRUE(tapWidget(row(reinforcement(), 1), "monster_nn"));
    EXPECT_EQ(info->mission_combination_idx, 9);
    EXPECT_NE(reinforcement()->getChildByTag(CTutorialRing::kTag), nullptr);
    EXPECT_NE(reinforcement()->getChildByTag(CTutorialRing::kSecondTag), nullptr);
    ASSERT_TRUE(readSpeech());
    // Counter 9, step 0: the reinforce button.
    expectRefused(bar(reinforcement()), "button_1_off", 39);
    expectRefused(reinforcement()->getPanel(), "mon_nn_ri", 39);
    ASSERT_TRUE(tapWidget(reinforcement()->getPanel(), "btt_inch_on"));
    EXPECT_EQ(info->mission_combination_step, 1);
    EXPECT_EQ(reinforcement()->getChildByTag(CTutorialRing::kTag), nullptr);
    EXPECT_EQ(reinforcement()->getChildByTag(CTutorialRing::kSecondTag), nullptr);
    m_Driver.settle();
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(window(257), nullptr);
    EXPECT_NE(m_Main->getChildByTag(CTutorialRing::kTag), nullptr);
    expectRefused(window(257), "close_button_1_1_2_0", 40);
    ASSERT_TRUE(tapWidget(window(257), "Button_kknomal"));
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kMonsterPath).back(),
              "lang=0&uid=1001&toptab=3&mode=1&rit=0&midx1=23&midx2=23&umidx1=0&umidx2=0&itemcount=0");
    EXPECT_EQ(info->mission_combination_idx, 10);
    closeResult("button_close");
    EXPECT_EQ(info->gold, 123456);
    // The list again brings speech 34, whose close ends the track.
    ASSERT_TRUE(readSpeech());
    EXPECT_EQ(info->mission_combination_idx, 0);
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_TRUE(m_Main->isTouchEnabled());

    const std::vector<std::string> expected = {
        "mode=0&tidx=25", "mode=7&midx=15&mcnt=2", "mode=8&tidx=2",  "mode=0&tidx=26",
        "mode=6&gold=0&gem=5", "mode=8&tidx=3", "mode=0&tidx=27", "mode=8&tidx=4",
        "mode=0&tidx=28", "mode=7&midx=23&mcnt=2", "mode=8&tidx=5", "mode=0&tidx=29",
        "mode=10&iidx=43&icnt=9", "mode=8&tidx=6", "mode=0&tidx=30", "mode=6&gold=200000&gem=0",
        "mode=8&tidx=7", "mode=0&tidx=31", "mode=0&tidx=32", "mode=0&tidx=33",
        "mode=8&tidx=10", "mode=0&tidx=34", "mode=8&tidx=0"};
    EXPECT_EQ(missionQueries(), expected);
}

} // namespace
