// My listings and completed trades: the two grids of each, the one-second
// timers, withdrawing a listing, taking back an ended one and collecting
// bought monsters and sold gold, with the holding limit's refusal.
#include "CAuctionFixture.h"

#include <functional>

namespace auctiontest {
namespace {

// Plays the player's side of two auction tabs, own listings and completed trades, against canned
// server replies. The builders put counts, texts and entries into one reply; the fixture opens the
// search screen first, presses the wanted tab and returns the screen, which can be null. The tests
// then tap list cells and popup buttons and check the labels, the run position, the requests sent
// and the player's record. Replies must be set before the tap that triggers their request. An
// action that succeeds sends two requests, the action itself and then the list again.
std::string myReply(const std::string& selling, int sellingCount, const std::string& timeout,
                    int timeoutCount, int buildings, int uniques)
{
    return "<monster_count_selling>" + std::to_string(sellingCount) + "</monster_count_selling>" +
           "<monster_count_timeout>" + std::to_string(timeoutCount) + "</monster_count_timeout>" +
           "<building_count>" + std::to_string(buildings) + "</building_count><unique_count>" +
           std::to_string(uniques) +
           "</unique_count><environment_auction_commission>10"
           "</environment_auction_commission>" +
           texts() + selling + timeout;
}

// Counts are passed apart from the entries, so a test can make them disagree. The tags differ from
// those of the other tab: buy_monster for bought entries and selling_monster for sold ones. The
// commission is fixed at 10.
std::string completedReply(const std::string& bought, int boughtCount, const std::string& sold, int soldCount,
                           int buildings, int uniques)
{
    return "<buy_monster_count>" + std::to_string(boughtCount) + "</buy_monster_count>" +
           "<selling_monster_count>" + std::to_string(soldCount) + "</selling_monster_count>" +
           "<building_count>" + std::to_string(buildings) + "</building_count><unique_count>" +
           std::to_string(uniques) +
           "</unique_count><environment_auction_commission>10"
           "</environment_auction_commission>" +
           texts() + bought + sold;
}

// Cells are found by tag: the first grid counts from 600000 and the second from 700000, each plus
// the entry's id.
class CAuctionTabsTest : public CAuctionTest {
  protected:
    // The tabs can only be pressed on a shown auction screen, hence the empty search first. Button
    // 3 asks for toptab=2, since the buttons count from one and the query from zero. A failed
    // assertion inside pressTab only leaves pressTab, so callers still have to check the returned
    // pointer.
    CGameAuctionMyMonster* openMine(const std::string& payload)
    {
        openSearchFromTown(searchReply(0, 0, searchOptions(1, 10, 0), ""));
        pressTab(3, "toptab=2&mode=0", payload);
        return m_Main->m_GameAuctionMyMonster;
    }
    CGameAuctionCompleted* openCompleted(const std::string& payload)
    {
        openSearchFromTown(searchReply(0, 0, searchOptions(1, 10, 0), ""));
        pressTab(4, "toptab=3&mode=0", payload);
        return m_Main->m_GameAuctionCompleted;
    }
    // A missing cell gives false without a tap. The half second passes either way, to let the
    // popup finish opening, and it also counts towards the running timers.
    bool tapCell(CGameListScreen* screen, int tag)
    {
        CTouchGroup* cell = listChild(screen, tag);
        const bool tapped = cell && m_Driver.tapNode(cell->getWidgetByName("monster_kk"));
        m_Driver.stepSeconds(0.5);
        return tapped;
    }
};

// ---- my listings -----------------------------------------------------------------

TEST_F(CAuctionTabsTest, MyListingsCountDownAndStopAtNothingLeft)
{
    using Screen = CGameAuctionMyMonster;
    // All six entries have an age of 172790 seconds. The popup is expected to show about ten
    // seconds left, because 172800 - 172790 = 10 and 172800 seconds are two days.
    std::string selling;
    for (int i = 0; i < 6; ++i) {
        selling += owned("monster_selling", i, 700 + i, 20, "auction_price=\"1500000\" time=\"172790\"");
    }
    Screen* screen = openMine(myReply(selling, 6, "", 0, 3, 10));
    EXPECT_EQ(m_Query, "lang=0&uid=1001&toptab=2&mode=0");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), Screen::kRunPosition);
    EXPECT_EQ(menuTab(), 0);
    EXPECT_TRUE(hasListText(screen, "a80"));
    CTouchGroup* first = listChild(screen, 600000);
    CTouchGroup* sixth = listChild(screen, 600005);
    ASSERT_NE(sixth, nullptr);
    // Six entries take more than one row: the sixth cell sits 230 below the first.
    EXPECT_FLOAT_EQ(first->getPositionY() - sixth->getPositionY(), 230);

    ASSERT_TRUE(tapCell(screen, 600000));
    CTouchGroup* popup = window(Screen::kCancelPopup.m_WindowTag);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 105);
    EXPECT_EQ(labelIn(popup, "cost_num"), "1,500,000");
    // 0.5 s have passed; the age went up by one whole second at most.
    const std::string shown = labelIn(popup, "stime_num");
    EXPECT_TRUE(shown == "10s" || shown == "9s") << shown;
    // Twelve seconds outlast the ten that were left, so this shows that the countdown stops at
    // zero and doesn't turn negative.
    m_Driver.stepSeconds(12);
    EXPECT_EQ(labelIn(popup, "stime_num"), "0s");
    EXPECT_EQ(screen->m_Selling.size(), 6u) << "it stays on sale until the list is asked again";

    // The back key closes it: nothing sent.
    const size_t before = sent();
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(Screen::kCancelPopup.m_WindowTag), nullptr);
    EXPECT_EQ(sent(), before);
}

TEST_F(CAuctionTabsTest, AWithdrawalIsConfirmedThenSent)
{
    using Screen = CGameAuctionMyMonster;
    Screen* screen = openMine(
        myReply(owned("monster_selling", 0, 701, 20, "auction_price=\"20000\" time=\"5\""), 1, "", 0, 0, 5));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tapCell(screen, 600000));
    ASSERT_TRUE(tapIn(Screen::kCancelPopup.m_WindowTag, "button_cancel"));
    CTouchGroup* confirm = window(Screen::kCancelConfirmPopup.m_WindowTag);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 106);
    // Template 49 is "Withdraw %s?", filled with the first added name and the monster's name. The
    // second added name, Swift, doesn't appear.
    EXPECT_EQ(labelIn(confirm, "monbuy_txt"), "Withdraw Brave Mon0?");
    m_Driver.back(); // "button_cancle": back to the listing popup
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(Screen::kCancelConfirmPopup.m_WindowTag), nullptr);
    ASSERT_NE(window(Screen::kCancelPopup.m_WindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 105);

    ASSERT_TRUE(tapIn(Screen::kCancelPopup.m_WindowTag, "button_cancel"));
    // Both replies are in place before the confirming tap: one for the withdrawal and an empty
    // list for the request that follows it. The second replaces the one-entry list set when the
    // tab was opened.
    m_Driver.server().setReply(kAuctionPath, "toptab=2&mode=1", CLoopbackReply::ok());
    m_Driver.server().setReply(kAuctionPath, "toptab=2&mode=0",
                               CLoopbackReply::ok(myReply("", 0, "", 0, 0, 5)));
    const size_t before = sent();
    ASSERT_TRUE(tapIn(Screen::kCancelConfirmPopup.m_WindowTag, "button_cfm"));
    m_Driver.stepSeconds(0.5);
    // Waits until two requests have gone out. With before = 4, for example, it returns once the
    // total exceeds 5, so all[4] and all[5] can both be read.
    nextQuery(before + 1);
    const std::vector<std::string> all = m_Driver.queries(kAuctionPath);
    ASSERT_GE(all.size(), before + 2);
    // The entry is named to the server by its idx, 701, and not by its id 0, which only places it
    // in the list.
    EXPECT_EQ(all[before], "lang=0&uid=1001&toptab=2&mode=1&mdbidx=701");
    EXPECT_EQ(all[before + 1], "lang=0&uid=1001&toptab=2&mode=0");
    m_Driver.settle();
    EXPECT_TRUE(hasMessage("a52"));
    // The screen is read from the main object again, so the check doesn't depend on the old
    // pointer outliving the reloaded list.
    EXPECT_TRUE(hasListText(m_Main->m_GameAuctionMyMonster, "a79"));
}

TEST_F(CAuctionTabsTest, TakingBackIsRefusedAtTheHoldingLimit)
{
    using Screen = CGameAuctionMyMonster;
    // The two ended entries differ in time_cancel, and that picks the text: -1 shows a57 and 0
    // shows a83.
    const std::string ended =
        owned("monster_timeout", 0, 801, 33, "auction_price=\"30000\" time_cancel=\"-1\"") +
        owned("monster_timeout", 1, 802, 34, "auction_price=\"30000\" time_cancel=\"0\"");
    struct Case {
        int uniques;
        bool refused;
    };
    // With three buildings the limit is 60. Holding 60 is refused and holding 59 is allowed, which
    // tests both sides of the border.
    for (const Case c : {Case{60, true}, Case{59, false}}) {
        SCOPED_TRACE(c.uniques);
        Screen* screen = openMine(myReply("", 0, ended, 2, 3, c.uniques));
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(hasListText(screen, "a79"));
        ASSERT_TRUE(tapCell(screen, 700001));
        EXPECT_EQ(labelIn(window(Screen::kTimeOutPopup.m_WindowTag), "fail_txt"), "a83");
        m_Driver.back();
        m_Driver.stepSeconds(0.5);
        ASSERT_TRUE(tapCell(screen, 700000));
        CTouchGroup* popup = window(Screen::kTimeOutPopup.m_WindowTag);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(m_Main->getRunPosition(), 107);
        EXPECT_EQ(labelIn(popup, "fail_txt"), "a57");
        m_Driver.server().setReply(kAuctionPath, "toptab=2&mode=2", CLoopbackReply::ok());
        // This list is requested only in the allowed round. In the refused one it stays unused,
        // and openMine puts the full list back under the same filter at the start of the next
        // round.
        m_Driver.server().setReply(kAuctionPath, "toptab=2&mode=0",
                                   CLoopbackReply::ok(myReply("", 0, "", 0, 3, 60)));
        const size_t before = sent();
        // Earlier taps may have made sounds. Clearing the record makes the later count of one
        // belong to the refusal alone.
        CAudioEngine::getInstance()->clearCalls();
        // Fills the first place in the town, so that the monster taken back must go to index 1.
        record()->monster_unique_idx[0] = 5;
        record()->monster_unique_midx[0] = 6;
        ASSERT_TRUE(tapIn(Screen::kTimeOutPopup.m_WindowTag, "button_get"));
        if (c.refused) {
            EXPECT_TRUE(m_Main->isErrorMessageOpen());
            EXPECT_EQ(m_Main->getErrorMessageText(), "Full: 60 of 60");
            EXPECT_EQ(audioCalls(montest::kErrorSound), 1u);
            // The refusal is decided in the game from the counts of the last list reply: no
            // request goes out, and the popup stays open beneath the message.
            EXPECT_EQ(sent(), before);
            EXPECT_NE(window(Screen::kTimeOutPopup.m_WindowTag), nullptr);
            m_Main->setErrorMessage(nullptr, 0, nullptr); // no second box while one is up
            m_Driver.back();                              // the box's OK
            m_Driver.stepSeconds(0.5);
            EXPECT_FALSE(m_Main->isErrorMessageOpen());
            ASSERT_TRUE(tapIn(Screen::kTimeOutPopup.m_WindowTag, "button_wclose"));
            EXPECT_EQ(window(Screen::kTimeOutPopup.m_WindowTag), nullptr);
        } else {
            m_Driver.stepSeconds(0.5);
            nextQuery(before + 1);
            const std::vector<std::string> all = m_Driver.queries(kAuctionPath);
            ASSERT_GE(all.size(), before + 2);
            EXPECT_EQ(all[before], "lang=0&uid=1001&toptab=2&mode=2&mdbidx=801");
            m_Driver.settle();
            EXPECT_TRUE(hasMessage("a61"));
            EXPECT_EQ(record()->monster_unique_idx[1], 801) << "the first free town place";
            EXPECT_EQ(record()->monster_unique_midx[1], 33);
        }
    }
}

// ---- completed trades ----------------------------------------------------------------

TEST_F(CAuctionTabsTest, CompletedTradesShowAgesAndTheCommission)
{
    using Screen = CGameAuctionCompleted;
    // One entry in each grid, both with id 0, so their cells are 600000 and 700000. The bought one
    // is 3700 seconds old; the sold one has a negative time.
    Screen* screen = openCompleted(completedReply(
        owned("buy_monster", 0, 901, 40, "auction_price=\"7000\" time=\"3700\""), 1,
        owned("selling_monster", 0, 902, 41, "auction_price=\"1000005\" time=\"-1\""), 1, 0, 10));
    EXPECT_EQ(m_Query, "lang=0&uid=1001&toptab=3&mode=0");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), Screen::kRunPosition);
    // 1000005 * 10 / 100 is 100000.5, and the fraction is dropped. In the next check the product
    // would pass the 64-bit range, so it is held at the maximum before the division by 100.
    EXPECT_EQ(Screen::getCommission(1000005, 10), 100000);
    EXPECT_EQ(Screen::getCommission(INT64_MAX, 50), INT64_MAX / 100) << "the product saturates";

    ASSERT_TRUE(tapCell(screen, 600000));
    CTouchGroup* bought = window(Screen::kBoughtPopup.m_WindowTag);
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 102);
    EXPECT_EQ(labelIn(bought, "cost_num"), "7,000");
    EXPECT_EQ(labelIn(bought, "time_num"), "1h 1m ago");
    // 3700 seconds are 1h 1m 40s. Twenty more make 3720, exactly 1h 2m, so the label changes only
    // if the age really advances while the popup is open.
    m_Driver.stepSeconds(20);
    EXPECT_EQ(labelIn(bought, "time_num"), "1h 2m ago");
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(Screen::kBoughtPopup.m_WindowTag), nullptr);

    ASSERT_TRUE(tapCell(screen, 700000));
    CTouchGroup* sold = window(Screen::kSoldPopup.m_WindowTag);
    ASSERT_NE(sold, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 103);
    EXPECT_EQ(labelIn(sold, "comi_num"), "100,000");
    EXPECT_EQ(labelIn(sold, "cost_num"), "1,000,005");
    // Three seconds give the one-second timer several chances to touch the negative time. Both the
    // label and the stored value must still read -1.
    m_Driver.stepSeconds(3);
    EXPECT_EQ(labelIn(sold, "ftime_num"), "-1s ago") << "a negative sold time stays";
    EXPECT_EQ(screen->m_Sold.front().time, -1);

    // Collecting the gold: the server's figure, redrawn on the status bar.
    m_Driver.server().setReply(kAuctionPath, "toptab=3&mode=2",
                               CLoopbackReply::ok("<result user_gold=\"905000\"/>"));
    m_Driver.server().setReply(kAuctionPath, "toptab=3&mode=0",
                               CLoopbackReply::ok(completedReply("", 0, "", 0, 0, 10)));
    const size_t before = sent();
    ASSERT_TRUE(tapIn(Screen::kSoldPopup.m_WindowTag, "button_get"));
    // The list is asked for again after the collection, and its empty reply is what brings up the
    // empty texts of both grids below.
    nextQuery(before + 1);
    const std::vector<std::string> all = m_Driver.queries(kAuctionPath);
    ASSERT_GE(all.size(), before + 2);
    EXPECT_EQ(all[before], "lang=0&uid=1001&toptab=3&mode=2&mdbidx=902");
    m_Driver.settle();
    EXPECT_EQ(record()->gold, 905000);
    EXPECT_EQ(shownGold(), "905,000");
    EXPECT_TRUE(hasMessage("a67"));
    EXPECT_TRUE(hasListText(m_Main->m_GameAuctionCompleted, "a81"));
    EXPECT_TRUE(hasListText(m_Main->m_GameAuctionCompleted, "a82"));
}

TEST_F(CAuctionTabsTest, CollectingABoughtMonsterKeepsToTheHoldingLimit)
{
    using Screen = CGameAuctionCompleted;
    const std::string bought = owned("buy_monster", 0, 911, 50, "auction_price=\"7000\" time=\"10\"");
    // Without buildings the limit is 30, so a player who holds 30 can't collect the bought
    // monster.
    Screen* screen = openCompleted(completedReply(bought, 1, "", 0, 0, 30));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tapCell(screen, 600000));
    size_t before = sent();
    ASSERT_TRUE(tapIn(Screen::kBoughtPopup.m_WindowTag, "button_get"));
    EXPECT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "Full: 30 of 30");
    EXPECT_EQ(sent(), before);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    ASSERT_TRUE(tapIn(Screen::kBoughtPopup.m_WindowTag, "button_wclose"));
    EXPECT_EQ(window(Screen::kBoughtPopup.m_WindowTag), nullptr);
    EXPECT_EQ(sent(), before);

    // Opens the same list again with one place free. This sends requests of its own, which is why
    // the count is taken anew before the next tap.
    screen = openCompleted(completedReply(bought, 1, "", 0, 0, 29));
    ASSERT_TRUE(tapCell(screen, 600000));
    m_Driver.server().setReply(kAuctionPath, "toptab=3&mode=1", CLoopbackReply::ok());
    // Has to come after openCompleted, which sets the full list under this same filter; the other
    // way round, the reload would show the monster again.
    m_Driver.server().setReply(kAuctionPath, "toptab=3&mode=0",
                               CLoopbackReply::ok(completedReply("", 0, "", 0, 0, 30)));
    before = sent();
    ASSERT_TRUE(tapIn(Screen::kBoughtPopup.m_WindowTag, "button_get"));
    nextQuery(before + 1);
    const std::vector<std::string> all = m_Driver.queries(kAuctionPath);
    ASSERT_GE(all.size(), before + 2);
    EXPECT_EQ(all[before], "lang=0&uid=1001&toptab=3&mode=1&mdbidx=911");
    m_Driver.settle();
    EXPECT_TRUE(hasMessage("a74"));
    EXPECT_EQ(record()->monster_unique_idx[0], 911) << "the town's first free place";
    EXPECT_EQ(record()->monster_unique_midx[0], 50);
}

TEST_F(CAuctionTabsTest, TheTabsLeadToEachOtherAndTheBackKeyGoesHome)
{
    // The walk goes 3, 4, 2, 3, 1. Each step presses the off button of a tab other than the
    // current one, and each new query shows which list was asked for.
    openMine(myReply("", 0, "", 0, 0, 0));
    ASSERT_NE(m_Main->m_GameAuctionMyMonster, nullptr);
    pressTab(4, "toptab=3&mode=0", completedReply("", 0, "", 0, 0, 0));
    EXPECT_EQ(m_Query, "lang=0&uid=1001&toptab=3&mode=0");
    pressTab(2, "toptab=1&mode=0", "<monster_count>0</monster_count>" + texts());
    EXPECT_EQ(m_Query, "lang=0&uid=1001&toptab=1&mode=0");
    pressTab(3, "toptab=2&mode=0", myReply("", 0, "", 0, 0, 0));
    EXPECT_EQ(m_Query, "lang=0&uid=1001&toptab=2&mode=0");
    pressTab(1, "toptab=0&mode=0", searchReply(0, 0, searchOptions(1, 10, 0), ""));
    // Going back to the search tab sends the complete default search, with all filters on, page 1
    // and sort 0, just as the town's market does.
    EXPECT_EQ(m_Query, kFirstSearch);
    EXPECT_EQ(m_Main->getRunPosition(), CGameAuctionSearch::kRunPosition);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(m_Main->getRunPosition(), 5) << "the screen's own position goes home";
}

} // namespace
} // namespace auctiontest

namespace auctiontest {
namespace {

// Every list reply of the auction with hostile shapes: nothing missing
// crashes, counts never size past the entries the reply holds, ids out of
// range or repeated are passed over, and unknown kinds read no table.
TEST_F(CAuctionTabsTest, HostileListRepliesBuildBoundedScreens)
{
    struct Case {
        const char* name;
        int tab;
        const char* filter;
        std::string payload;
        // Reads how many entries the opened screen kept. It gives -1 when the screen doesn't
        // exist, so a screen that failed to open can't pass for an empty one, which gives 0.
        std::function<int64_t(CGameMain*)> held;
        int64_t expected;
    };
    auto mine = [](CGameMain* m) {
        // The sum is made in 64 bits, so two huge counts taken over unchecked would show up as a
        // wrong total and not overflow.
        return m->m_GameAuctionMyMonster ? m->m_GameAuctionMyMonster->m_SellingCount +
                                               int64_t{m->m_GameAuctionMyMonster->m_TimeoutCount}
                                         : -1;
    };
    auto done = [](CGameMain* m) {
        return m->m_GameAuctionCompleted ? m->m_GameAuctionCompleted->m_BoughtCount +
                                               int64_t{m->m_GameAuctionCompleted->m_SoldCount}
                                         : -1;
    };
    auto selling = [](CGameMain* m) {
        return m->m_GameAuctionSelling ? int64_t{m->m_GameAuctionSelling->m_MonsterCount} : -1;
    };
    // The expected totals follow from the ids. An entry is kept when its id is from 0 up to, but
    // not including, the announced count and hasn't been seen before. Bought id 1 with a count of
    // 1 and sold id 3 with a count of 2 both fall outside, giving 0; ids 0 and 1 under a count of
    // 2147483647 give 2. Negative counts keep nothing, even for id 0.
    const Case cases[] = {
        {"my listings, nothing", 3, "toptab=2&mode=0", "", mine, 0},
        {"my listings, huge counts", 3, "toptab=2&mode=0",
         myReply(owned("monster_selling", 0, 1, 0) + owned("monster_selling", 0, 2, 999), 2000000000,
                 owned("monster_timeout", 5, 3, -7), 2000000000, 2000000000, 2000000000),
         mine, 2}, // the repeated id 0 once, and id 5 of the ended ones
        {"my listings, negative counts", 3, "toptab=2&mode=0",
         myReply(owned("monster_selling", 0, 1, 20), -4, owned("monster_timeout", 0, 3, 20), -1, -3, -9),
         mine, 0},
        {"completed, ids past the counts", 4, "toptab=3&mode=0",
         completedReply(owned("buy_monster", 1, 1, 20), 1, owned("selling_monster", 3, 2, 20), 2, 0, 0), done,
         0},
        {"completed, nothing", 4, "toptab=3&mode=0", "", done, 0},
        {"register, huge count", 2, "toptab=1&mode=0",
         "<monster_count>2147483647</monster_count>" + texts() + owned("monster", 0, 1, 300) +
             owned("monster", 1, 2, -5),
         selling, 2},
        {"register, nothing", 2, "toptab=1&mode=0", "", selling, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the search screen, so the tab it presses is never the one
        // already shown.
        openSearchFromTown(searchReply(0, 0, searchOptions(1, 10, 0), ""));
        pressTab(c.tab, c.filter, c.payload);
        EXPECT_FALSE(m_Main->isErrorMessageOpen());
        EXPECT_EQ(c.held(m_Main), c.expected);
        EXPECT_FALSE(m_Main->isLoading());
        m_Driver.stepSeconds(1.5); // the timers run over whatever was kept
    }
}

} // namespace
} // namespace auctiontest
