// The sample world (tests/fixtures/world) answers every request of the
// auction: from the town's market through each tab, each popup and back.
#include "CAuctionFixture.h"

#include "support/CFixtureWorld.h"

namespace auctiontest {
namespace {

// Unlike the other auction tests, this class sets no replies one by one: a single world answers
// the whole tour, so the gold and counts expected below are those of its fixtures.
class CAuctionWorldTest : public CAuctionTest {
  protected:
    void SetUp() override
    {
        // The base set-up runs first, because the world is attached to the driver's server. If the
        // fixtures fail to load, the assertion leaves SetUp before anything is attached.
        CAuctionTest::SetUp();
        ASSERT_TRUE(m_World.init(std::string(VC_TEST_FIXTURES) + "/world"));
        m_World.attach(&m_Driver.server());
    }

    // A cell or row button pressed and its popup open.
    bool openFrom(CGameListScreen* screen, int tag, const char* button, int windowTag)
    {
        // Failure is returned and not asserted, so the caller's ASSERT_TRUE ends the test itself
        // and not just this helper.
        CTouchGroup* group = listChild(screen, tag);
        if (!group || !m_Driver.tapNode(group->getWidgetByName(button))) {
            return false;
        }
        m_Driver.stepSeconds(0.5);
        return window(windowTag) != nullptr;
    }

    // The tab's button, its reply handled.
    void tab(int n)
    {
        const size_t before = sent();
        // An assertion here leaves only this helper. The test goes on, and its null check of the
        // tab's screen is what stops it.
        ASSERT_TRUE(m_Driver.tap("button_" + std::to_string(n) + "_off"));
        nextQuery(before);
        m_Driver.settle();
        m_Driver.stepSeconds(0.2);
    }

    CFixtureWorld m_World;
};

TEST_F(CAuctionWorldTest, EveryTabAndPopupIsReachedByTaps)
{
    CGameAuctionSearch* search = openSearchByTap();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->m_Rows.size(), 4u);
    EXPECT_FALSE(m_Main->isErrorMessageOpen());

    ASSERT_TRUE(m_Driver.tapNode(search->getHeader()->getWidgetByName("button_sch")));
    m_Driver.stepSeconds(0.5);
    ASSERT_NE(window(CGameAuctionSearch::kSearchOptionPopup.m_WindowTag), nullptr);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);

    // Enough gold for the first row, as short gold would open the shop question in place of the
    // confirmation.
    record()->gold = 100000;
    ASSERT_TRUE(openFrom(search, CGameAuctionSearch::kRowTagBase, "button_emp",
                         CGameAuctionSearch::kBuyPopup.m_WindowTag));
    ASSERT_TRUE(tapIn(CGameAuctionSearch::kBuyPopup.m_WindowTag, "button_buy"));
    ASSERT_NE(window(CGameAuctionSearch::kBuyConfirmPopup.m_WindowTag), nullptr);
    const size_t bought = sent();
    ASSERT_TRUE(tapIn(CGameAuctionSearch::kBuyConfirmPopup.m_WindowTag, "button_cfm"));
    // Waits for the second request, the search that follows the purchase, before the gold and the
    // message are checked.
    nextQuery(bought + 1);
    m_Driver.settle();
    EXPECT_EQ(record()->gold, 38000);
    EXPECT_TRUE(hasMessage("Purchase complete."));

    tab(2);
    CGameAuctionSelling* selling = m_Main->m_GameAuctionSelling;
    ASSERT_NE(selling, nullptr);
    EXPECT_EQ(selling->m_MonsterCount, 3);
    ASSERT_TRUE(openFrom(selling, 600000, "monster_kk", CGameAuctionSelling::kSellingPopup.m_WindowTag));
    m_Driver.back();
    m_Driver.stepSeconds(0.5);

    tab(3);
    CGameAuctionMyMonster* mine = m_Main->m_GameAuctionMyMonster;
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->m_SellingCount, 2);
    EXPECT_EQ(mine->m_TimeoutCount, 1);
    // This tab has two ranges of tags: a cell at 600000 opens the cancel popup and one at 700000
    // the time-out popup.
    ASSERT_TRUE(openFrom(mine, 600000, "monster_kk", CGameAuctionMyMonster::kCancelPopup.m_WindowTag));
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    ASSERT_TRUE(openFrom(mine, 700000, "monster_kk", CGameAuctionMyMonster::kTimeOutPopup.m_WindowTag));
    m_Driver.back();
    m_Driver.stepSeconds(0.5);

    tab(4);
    CGameAuctionCompleted* done = m_Main->m_GameAuctionCompleted;
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(openFrom(done, 700000, "monster_kk", CGameAuctionCompleted::kSoldPopup.m_WindowTag));
    EXPECT_EQ(labelIn(window(CGameAuctionCompleted::kSoldPopup.m_WindowTag), "comi_num"), "100,000");
    const size_t collected = sent();
    ASSERT_TRUE(tapIn(CGameAuctionCompleted::kSoldPopup.m_WindowTag, "button_get"));
    // Collecting is also followed by a second request, so the wait is again for one past the
    // first.
    nextQuery(collected + 1);
    m_Driver.settle();
    EXPECT_EQ(record()->gold, 905004);
    EXPECT_TRUE(hasMessage("Gold collected."));
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
}

} // namespace
} // namespace auctiontest
