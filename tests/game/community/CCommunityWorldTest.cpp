// The sample world (tests/fixtures/world, what scripts/run serves) answers
// every request of the mailbox and the ranking: a walk by taps through the
// mailbox's tabs and pages, a claim, and the ranking.
#include "CCommunityFixture.h"

#include "community/CGameNews.h"
#include "community/CGameRanking.h"
#include "support/CFixtureWorld.h"

namespace {

using communitytest::CCommunityTest;
using communitytest::labelText;

class CCommunityWorldTest : public CCommunityTest {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_World.init(std::string(VC_TEST_FIXTURES) + "/world"));
        CCommunityTest::SetUp();
        m_World.attach(&m_Driver.server());
    }
    CFixtureWorld m_World;
};

TEST_F(CCommunityWorldTest, TheWorldAnswersTheMailboxAndTheRanking)
{
    // The world's poll says there is mail: the lit button opens it.
    ASSERT_TRUE(m_Driver.stepUntil([&] { return m_Driver.isShown("button_news_new"); }, 400));
    ASSERT_NE(tapAndAwait("button_news_new", "/news.php", "mode=1&"), "<none>");
    CGameNews* mailbox = m_Main->m_GameNews;
    ASSERT_NE(mailbox, nullptr);
    EXPECT_EQ(mailbox->m_NewsCount, 5);
    EXPECT_EQ(mailbox->getPageCount(), 2);
    EXPECT_EQ(labelText(mailbox->getRow(2), "name_txt"), "Mira cheered you on!");

    // The page bar is under the five rows: the player drags the list up
    // from a row's button first (which claims nothing).
    CWidget* grip = mailbox->getRow(0)->getWidgetByName("button_gget");
    const CPoint start = grip->convertToWorldSpace(CPoint(grip->getContentSize().width / 2, 10));
    m_Driver.drag(start, CPoint(start.x, start.y + 200));
    m_Driver.stepSeconds(1);
    EXPECT_TRUE(queriesWith("/news.php", "mode=2").empty());
    EXPECT_EQ(tapAndAwait("button_emp_2", "/news.php", "mode=1&"), "lang=0&uid=1001&mode=1&tab=0&page=2");
    ASSERT_NE(m_Main->m_GameNews, nullptr);
    EXPECT_EQ(m_Main->m_GameNews->m_NewsCount, 3);
    for (int tab = 2; tab <= 4; ++tab) {
        SCOPED_TRACE(tab);
        ASSERT_NE(tapAndAwait("button_" + std::to_string(tab) + "_off", "/news.php", "mode=1&"), "<none>");
        ASSERT_NE(m_Main->m_GameNews, nullptr);
        EXPECT_EQ(m_Main->m_GameNews->m_SelectedTab, tab - 1);
        EXPECT_GT(m_Main->m_GameNews->m_NewsCount, 0);
    }
    ASSERT_NE(tapAndAwait("button_1_off", "/news.php", "mode=1&"), "<none>");
    CWidget* claim = m_Main->m_GameNews->getRow(0)->getWidgetByName("button_gget");
    ASSERT_NE(pressAndAwait([&] { return m_Driver.tapNode(claim); }, "/news.php", "mode=2&"), "<none>");
    ASSERT_TRUE(m_Driver.stepUntil([&] { return !m_Main->isLoading(); }, 300));
    EXPECT_EQ(m_Main->m_UserInfo->gem, 53);
    EXPECT_FALSE(m_Main->isErrorMessageOpen());

    m_Driver.back();
    m_Driver.settle();
    ASSERT_NE(pressAndAwait([&] { return m_Driver.tapNode(townWidget("friend")); }, "/ranking.php", "mode=0"),
              "<none>");
    CGameRanking* ranking = m_Main->m_GameRanking;
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(labelText(ranking->getRow(4), "clanname_txt"), "Lv.28 Tamer");
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
}

} // namespace
