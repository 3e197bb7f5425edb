// The sample world answers every clan screen: from the town's clan
// building through the chat, its popups, every tab, the player's own clan,
// leaving, the join list, a clan's page and creation, by taps alone.

#include "game/guild/CGuildFixture.h"

#include "guild/CGameGuildCreate.h"
#include "guild/CGameGuildMyGuild.h"
#include "guild/CGameGuildRanking.h"
#include "guild/CGameGuildSearchDetail.h"
#include "support/CFixtureWorld.h"

namespace {

using namespace guildtest;

class CGuildWorldTest : public CGuildTest {
protected:
    void SetUp() override
    {
        CGuildTest::SetUp();
        ASSERT_TRUE(m_World.init(std::string(VC_TEST_FIXTURES) + "/world"));
        m_World.attach(&m_Driver.server());
    }

    CTouchGroup* bar(CNode* screen) const
    {
        return screen ? dynamic_cast<CTouchGroup*>(screen->getChildByTag(CGuildTabBar::kTag)) : nullptr;
    }

    // A popup's button, then its closing and the replies that follow.
    void press(int tag, const char* button)
    {
        m_Driver.stepSeconds(0.5);
        ASSERT_TRUE(tapIn(window(tag), button)) << button;
        m_Driver.stepSeconds(0.5);
        m_Driver.settle();
    }

    CFixtureWorld m_World;
};

TEST_F(CGuildWorldTest, EveryClanScreenIsReachedByTaps)
{
    ASSERT_TRUE(m_Driver.tapNode(widget("clan")));
    m_Driver.settle();
    CGameGuildChat* chat = m_Main->m_GameGuildChat;
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->m_ChatCount, 6);

    // The poster's card, the support popup with one pick and its send.
    ASSERT_TRUE(tapIn(chat->getRow(0), "cha_kk"));
    press(CGameGuildChat::kUserInfoWindowTag, "close_button");
    ASSERT_TRUE(tapIn(chat->getRow(3), "button_support"));
    ASSERT_NE(window(CGameGuildChat::kSupportWindowTag), nullptr);
    m_Driver.stepSeconds(0.5);
    ASSERT_TRUE(tapIn(chat->getSupportSlot(0), "mon_nn"));
    press(CGameGuildChat::kSupportWindowTag, "button_support");
    EXPECT_FALSE(m_Main->isErrorMessageOpen());

    // The ranking and its rewards; search and a clan's page.
    chat = m_Main->m_GameGuildChat;
    ASSERT_TRUE(tapIn(bar(chat), "button_3_off"));
    CGameGuildRanking* ranking = m_Main->m_GameGuildRanking;
    ASSERT_NE(ranking, nullptr);
    ASSERT_TRUE(tapIn(ranking->getHeader(), "button_ind"));
    press(257, "close_button");
    ASSERT_TRUE(tapIn(bar(ranking), "button_4_off"));
    CGameGuildSearch* search = m_Main->m_GameGuildSearch;
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(tapIn(search->getRow(0), "button_emp"));
    CGameGuildSearchDetail* page = m_Main->m_GameGuildSearchDetail;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_MemberCount, 3);
    ASSERT_TRUE(tapIn(page->getPanel(), "button_back"));
    EXPECT_EQ(m_Main->m_OverlayHost, nullptr);

    // The player's own clan, its settings and an applicant, then leaving.
    ASSERT_TRUE(tapIn(bar(search), "button_2_off"));
    CGameGuildMyGuild* clan = m_Main->m_GameGuildMyGuild;
    ASSERT_NE(clan, nullptr);
    ASSERT_TRUE(tapIn(clan->getHeader(), "button_set"));
    press(CGameGuildMyGuild::kSettingWindowTag, "button_change");
    clan = m_Main->m_GameGuildMyGuild;
    ASSERT_NE(clan, nullptr);
    ASSERT_TRUE(tapIn(clan->getApplicantRow(0), "button_emp"));
    press(CGameGuildMyGuild::kNewUserWindowTag, "button_cfm");
    clan = m_Main->m_GameGuildMyGuild;
    ASSERT_NE(clan, nullptr);
    ASSERT_TRUE(tapIn(clan->getHeader(), "button_out"));
    press(CGameGuildMyGuild::kLeaveWindowTag, "button_cfm");
    CGameGuildJoin* join = m_Main->m_GameGuildJoin;
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(m_Main->m_UserInfo->guild_idx, 0);

    // Without a clan: a clan's page from the join list and its request,
    // then creation.
    ASSERT_TRUE(tapIn(join->getRow(1), "button_emp"));
    page = m_Main->m_GameGuildSearchDetail;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(tapIn(page->getPanel(), "button_join"));
    press(513, "button_cfm");
    ASSERT_NE(m_Main->m_GameGuildChat, nullptr) << "the gateway brings the chat back";
    m_Main->m_UserInfo->guild_idx = 0;
    ASSERT_TRUE(tapIn(bar(m_Main->m_GameGuildChat), "button_2_off"));
    CGameGuildCreate* form = m_Main->m_GameGuildCreate;
    ASSERT_NE(form, nullptr);
    form->getInput(1)->setString("Owls");
    ASSERT_TRUE(tapIn(form->getForm(), "button_make"));
    press(513, "button_cfm");
    EXPECT_NE(m_Main->m_GameGuildChat, nullptr);
    EXPECT_EQ(m_Main->m_UserInfo->guild_idx, 7);
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
}

} // namespace
