// The monster-buy tutorial track end to end, as a new player walks it: the
// normal monster list asks for speech 12, whose grant moves the track to 2
// and brings speech 13; the ring leads to kind 1, its information popup and
// the buy popup, every other button is refused, the purchase's reply closes
// the information popup and its close saves the end of the track, which
// brings speech 14.
#include "game/tutorial/CTutorialFixture.h"

#include "CMonsterReplies.h"

#include "main/CTutorial.h"
#include "monsters/CGameMonsterNormal.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

namespace {

using namespace tutorialtest;

const char* const kMonsterPath = "/monster_dev.php";

class CMonsterBuyTutorialTest : public CTutorialTest {
protected:
    void SetUp() override
    {
        CTutorialTest::SetUp();
        m_Driver.server().setReply(kStatusPath, CLoopbackReply::ok());
        m_Driver.server().setReply(kMonsterPath, "toptab=0&mode=0",
                                   CLoopbackReply::ok(montest::normalList(
                                       1, {{0, 2, 0, 1, 1, 50}, {1, 1, 0, 1, 1, 40}, {2, 3, 1, 1, 1, 60}})));
        m_Driver.server().setReply(kMonsterPath, "toptab=0&mode=1",
                                   CLoopbackReply::ok("<result vip_grade_new=\"0\" user_gold=\"1960\" user_gem=\"10\"/>"));
        m_Mission.setTotals(1000, 10);
    }

    CTouchGroup* window(int tag) const
    {
        return m_Main ? dynamic_cast<CTouchGroup*>(m_Main->getChildByTag(tag)) : nullptr;
    }
    CGameMonsterNormal* screen() const { return m_Main->m_GameMonsterNormal; }
    CTouchGroup* cell(int id) const
    {
        return screen() ? dynamic_cast<CTouchGroup*>(screen()->m_ListContainer->getChildByTag(500000 + id)) : nullptr;
    }
    CNode* containerRing() const
    {
        return screen() ? screen()->m_ListContainer->getChildByTag(CTutorial::kRingTag) : nullptr;
    }
    bool tapWidget(CTouchGroup* group, const char* name)
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        const bool tapped = widget && m_Driver.tapNode(widget);
        m_Driver.stepSeconds(0.3);
        return tapped;
    }
    // A refused press: nothing is sent, the error sound and text item `item`.
    void expectRefused(CTouchGroup* group, const char* name, int item)
    {
        SCOPED_TRACE(name);
        const size_t requests = m_Driver.server().getRequestCount();
        const size_t errors = audioCalls("playEffect sounds/EFF/error.mp3 once");
        ASSERT_TRUE(tapWidget(group, name));
        m_Driver.settle();
        EXPECT_EQ(m_Driver.server().getRequestCount(), requests);
        EXPECT_EQ(audioCalls("playEffect sounds/EFF/error.mp3 once"), errors + 1);
        ASSERT_GT(m_Main->getOneTimeMessageCount(), 0);
        EXPECT_EQ(std::string(m_Main->getOneTimeMessage(m_Main->getOneTimeMessageCount() - 1)), textItem(item));
    }
};

TEST_F(CMonsterBuyTutorialTest, FromSpeechTwelveToTheSaveThatEndsTheTrack)
{
    CUserInfo* info = newRecord();
    info->level = 3;
    info->mission_monsterbuy_idx = 1;
    ASSERT_NE(enter(info), nullptr);
    ASSERT_TRUE(m_Driver.tap("monster_button"));
    m_Driver.settle();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(lastMissionQuery(), "mode=0&tidx=12");
    // The ring stands on kind 1 (the cell of id 1, the second column).
    CNode* cellRing = containerRing();
    ASSERT_NE(cellRing, nullptr);
    EXPECT_FLOAT_EQ(cellRing->getPosition().x, 4 + 128 + 60);

    ASSERT_TRUE(readSpeech()); // speech 12: its grant saves counter 2, then speech 13
    EXPECT_EQ(info->mission_monsterbuy_idx, 2);
    ASSERT_TRUE(readSpeech());
    EXPECT_EQ(info->mission_monsterbuy_step, 0);

    // Step 0: everything but kind 1 is refused.
    auto* bar = dynamic_cast<CTouchGroup*>(screen()->getChildByTag(10000));
    expectRefused(bar, "button_2_off", 13);
    expectRefused(screen()->getHeader(), "button_unc_off", 13);
    expectRefused(screen()->getHeader(), "button_clan", 13);
    expectRefused(cell(0), "monster_nn", 13);
    EXPECT_EQ(window(257), nullptr);

    // Kind 1: step 1, the ring moves onto the information popup.
    ASSERT_TRUE(tapWidget(cell(1), "monster_nn"));
    EXPECT_EQ(info->mission_monsterbuy_step, 1);
    EXPECT_EQ(containerRing(), nullptr);
    ASSERT_NE(window(257), nullptr);
    EXPECT_NE(ring(), nullptr);
    expectRefused(window(257), "button_wclose", 14);
    expectRefused(window(257), "button_sale", 14);
    m_Driver.back(); // the back key presses the close button: refused alike
    m_Driver.stepSeconds(0.3);
    EXPECT_NE(window(257), nullptr);

    // The buy popup: its close is refused until the purchase.
    ASSERT_TRUE(tapWidget(window(257), "Button_buy"));
    ASSERT_NE(window(513), nullptr);
    EXPECT_NE(ring(), nullptr);
    expectRefused(window(513), "close_button", 15);
    ASSERT_TRUE(tapWidget(window(513), "button_buy"));
    EXPECT_EQ(info->mission_monsterbuy_step, 2);
    EXPECT_EQ(ring(), nullptr);
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kMonsterPath).back(), "lang=0&uid=1001&toptab=0&mode=1&midx=1&mcnt=1");
    // The reply closes the information popup; its close saves counter 0,
    // whose reply brings speech 14.
    ASSERT_TRUE(m_Driver.stepUntil([this] { return window(257) == nullptr; }, 60));
    m_Driver.settle();
    EXPECT_EQ(info->mission_monsterbuy_idx, 0);
    EXPECT_EQ(info->gold, 1960);
    auto* have = cell(1)->getWidgetByName<CTextLabel>("have_num");
    ASSERT_NE(have, nullptr);
    EXPECT_EQ(have->getStringValue(), "x1");
    ASSERT_TRUE(readSpeech());
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_TRUE(m_Main->isTouchEnabled());

    const std::vector<std::string> expected = {"mode=0&tidx=12", "mode=6&gold=1000&gem=0", "mode=13&tidx=2",
                                               "mode=0&tidx=13", "mode=13&tidx=0", "mode=0&tidx=14"};
    EXPECT_EQ(missionQueries(), expected);
}

} // namespace
