// The search tab as the player meets it: the town's market opens it, the
// rows, the empty text, the sort and page bars with their exact queries,
// the search options popup, and buying (own listing, short gold, the
// confirmation and the re-search), with what hostile replies may not do.
#include "CAuctionFixture.h"

#include "main/CRunPosition.h"
#include "platform/scene/CDirector.h"

namespace auctiontest {
namespace {

using Screen = CGameAuctionSearch;

// Builds the whole query a search is expected to send, for exact comparison, so the order of the
// parameters counts as well as their values. In the default filters the six sg values and the five
// sa values are all 1. A test that changes a filter passes its own string, and page and sort are
// always appended after it.
std::string query(int page, int sort,
                  const std::string& filters = "sg2=1&sg3=1&sg4=1&sg5=1&sg6=1&sg7=1&sa1=1&sa2=1"
                                               "&sa3=1&sa4=1&sa5=1")
{
    return "lang=0&uid=1001&toptab=0&mode=0&" + filters + "&page=" + std::to_string(page) +
           "&sort=" + std::to_string(sort);
}

class CAuctionSearchTest : public CAuctionTest {
  protected:
    // Row 0 is listing 901 of seller 77 at 4,000 gold, which the player can buy. Row 1 is listing
    // 902 of seller 1001 at 800, and 1001 is the player's own uid. The buying tests depend on this
    // order.
    Screen* openTwoRows(int sort = 0)
    {
        return openSearchFromTown(searchReply(2, 2, searchOptions(1, 10, sort),
                                              listing(0, 901, 77, 4000) + listing(1, 902, 1001, 800)));
    }

    // A press on a widget of the list, and the search it sends (or "").
    std::string pressInList(CTouchGroup* group, const char* name)
    {
        // A null group gives a null widget, so a missing bar or header is reported as a failed
        // expectation instead of being dereferenced.
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        EXPECT_NE(widget, nullptr) << name;
        // The answer must be in place before the tap, because the request goes out while the
        // driver steps. It is an empty result on page 1 with sort 0, so whatever page and sort the
        // test had opened are gone once it is handled.
        m_Driver.server().setReply(kAuctionPath, "toptab=0&mode=0",
                                   CLoopbackReply::ok(searchReply(0, 0, searchOptions(1, 10, 0), "")));
        const size_t before = sent();
        // The marker text equals neither "" nor a query, so a tap that failed can't pass for a
        // press that sent nothing.
        if (!widget || !m_Driver.tapNode(widget)) {
            return "<not tapped>";
        }
        m_Driver.stepSeconds(0.3);
        // The last query is read only if the number of requests grew. Otherwise back() would
        // return an earlier search, such as the one that opened the screen, as if this press had
        // sent it.
        const std::string q = sent() > before ? m_Driver.queries(kAuctionPath).back() : "";
        m_Driver.settle();
        return q;
    }
};

TEST_F(CAuctionSearchTest, TheMarketOpensTheSearchWithItsRowsAndHighlightsTheHomeTab)
{
    // The highlight is first moved to the monster tab. Without this step the later check for tab 0
    // could pass on a highlight that had never moved.
    if (auto* navigator = dynamic_cast<CFrameNavigator*>(m_Main->m_FrameNavigator)) {
        navigator->setMenuAnimation(CFrameNavigator::kTabMonster);
    }
    Screen* screen = openTwoRows();
    EXPECT_EQ(m_Query, kFirstSearch);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), Screen::kRunPosition);
    EXPECT_EQ(menuTab(), 0) << "the auction lights the home tab";
    EXPECT_FALSE(m_Main->isLoading());

    CTouchGroup* bar = dynamic_cast<CTouchGroup*>(screen->getChildByTag(CAuctionFrame::kTitleTag));
    // The open tab is drawn with its "_on" button and the other tabs with their "_off" ones, so
    // both halves of the pair are checked for tab 1.
    EXPECT_FALSE(shownIn(bar, "button_1_off"));
    EXPECT_TRUE(shownIn(bar, "button_1_on"));
    EXPECT_TRUE(shownIn(bar, "button_2_off"));
    EXPECT_EQ(labelIn(bar, "button_3_off_txt"), "a2");

    // A row is found by kRowTagBase plus the id given in the reply, here 0 and 1. Its numbers are
    // shown with thousands separators: the price 4000 becomes "4,000".
    CTouchGroup* row = listChild(screen, Screen::kRowTagBase + 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(labelIn(row, "att_num"), "1,234,567");
    EXPECT_EQ(labelIn(row, "shd_num"), "2,500");
    EXPECT_EQ(labelIn(row, "skill_name"), "Burn");
    EXPECT_EQ(labelIn(row, "gold_num"), "4,000");
    EXPECT_TRUE(shownIn(row, "star_k_2"));
    EXPECT_FALSE(shownIn(row, "star_k_3"));
    EXPECT_NE(listChild(screen, Screen::kRowTagBase + 1), nullptr);
    // L = 63 x 2 + 302 is below the view: the list is V - 103 high and opens at its top.
    const float view = m_Main->getContentHostHeight();
    // For two rows L is 126 + 302 = 428, so the height is expected to come from the view and not
    // from the rows. The 46 is added on top of V - 103.
    EXPECT_FLOAT_EQ(screen->getListContainer()->getContentSize().height, view - 103 + 46);
    EXPECT_FLOAT_EQ(screen->m_ListView->getContentOffset().y, 0);
}

TEST_F(CAuctionSearchTest, HostileRowsAndCountsAreKeptInBounds)
{
    // Ids past the count, repeated or negative are passed over; a count far
    // above the rows held sizes nothing.
    Screen* screen = openSearchFromTown(searchReply(2000000000, 3, searchOptions(1, 0, 0),
                                                    listing(0, 1, 5, 10) + listing(0, 2, 5, 20) +
                                                        listing(-1, 3, 5, 30) + listing(7, 4, 5, 40)));
    ASSERT_NE(screen, nullptr);
    // Neither the claimed two billion rows nor the four listings in the reply decide the size: two
    // listings are kept, and m_PageRowCount has to agree with the rows held.
    EXPECT_EQ(screen->m_Rows.size(), 2u);
    EXPECT_EQ(screen->m_PageRowCount, 2);
    // Two listings carry id 0, with the prices 10 and 20. The label "10" shows that the first one
    // is kept and the repeat doesn't overwrite it.
    EXPECT_EQ(labelIn(listChild(screen, Screen::kRowTagBase), "gold_num"), "10");
    // page_entry_count 0: one page, nothing divides by it.
    CTouchGroup* pages = screen->getPageBar();
    EXPECT_TRUE(shownIn(pages, "num_1_on"));
    EXPECT_FALSE(shownIn(pages, "button_emp_2"));
    // The page count is at least 1, whether the page size is zero or the total is negative.
    // Otherwise it rounds up: 95 rows at 10 a page make 10 pages, the last one holding 5.
    EXPECT_EQ(Screen::getPageCount(3, 0), 1);
    EXPECT_EQ(Screen::getPageCount(-50, 10), 1);
    EXPECT_EQ(Screen::getPageCount(95, 10), 10);
}

TEST_F(CAuctionSearchTest, NoMatchesShowTheEmptyTextAndOnePage)
{
    // With a total of 0 the bar still shows page 1, lit, and no second button.
    Screen* screen = openSearchFromTown(searchReply(0, 0, searchOptions(1, 10, 0), ""));
    ASSERT_NE(screen, nullptr);
    CTouchGroup* pages = screen->getPageBar();
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(shownIn(pages, "num_1_on"));
    EXPECT_EQ(labelIn(pages, "num_1_on"), "1");
    EXPECT_FALSE(shownIn(pages, "button_emp_2"));
    EXPECT_TRUE(hasListText(screen, "a77"));
    // Page 1 of 1 is both the first and the last page, so neither arrow may send anything. Since
    // the first press sends nothing, the list isn't replaced and the same bar can be used for the
    // second press.
    EXPECT_EQ(pressInList(pages, "button_next"), "") << "the last page goes nowhere";
    EXPECT_EQ(pressInList(pages, "button_prev"), "") << "nor does the first";
}

TEST_F(CAuctionSearchTest, ThePageBarShowsGroupsOfFiveAndNeverAsksPastPageOneHundred)
{
    // The first three values go into the reply, button is what gets pressed, and firstShown to
    // lastShown is the group of page numbers expected on the bar.
    struct Case {
        int total, perPage, page;
        const char* button;
        int firstShown, lastShown;
        int sentPage; // 0: nothing sent
    };
    // 95 rows at 10 a page give 10 pages, so page 7 lies in the group 6 to 10 and its fifth button
    // leads to page 10. 5000 rows would give 500 pages, but the bar ends at 100: "button_next" on
    // page 99 asks for 100, and on page 100 it asks for nothing.
    const Case cases[] = {
        {95, 10, 7, "button_emp_5", 6, 10, 10},       {95, 10, 10, "button_next", 6, 10, 0},
        {95, 10, 7, "button_next", 6, 10, 8},         {95, 10, 7, "button_prev", 6, 10, 6},
        {5000, 10, 100, "button_next", 96, 100, 0},   {5000, 10, 99, "button_next", 96, 100, 100},
        {5000, 10, 100, "button_emp_1", 96, 100, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " " + c.button);
        // The screen is opened anew for each case, because the press at the end of the previous
        // one may have replaced the page and the list.
        Screen* screen = openSearchFromTown(
            searchReply(1, c.total, searchOptions(c.page, c.perPage, 0), listing(0, 1, 5, 10)));
        ASSERT_NE(screen, nullptr);
        CTouchGroup* pages = screen->getPageBar();
        const int shown = c.lastShown - c.firstShown + 1;
        for (int k = 1; k <= 5; ++k) {
            const std::string button = "button_emp_" + std::to_string(k);
            EXPECT_EQ(shownIn(pages, button.c_str()), k <= shown) << button;
        }
        // Buttons are numbered within the group, not by page: page 7 in the group starting at 6 is
        // 7 - 6 + 1 = 2, so "num_2_on" must read "7".
        const int current = c.page - c.firstShown + 1;
        EXPECT_EQ(labelIn(pages, ("num_" + std::to_string(current) + "_on").c_str()), std::to_string(c.page));
        // No case stands on the first page of its group, so the first number is read from its
        // unlit label.
        EXPECT_EQ(labelIn(pages, "num_1_off"), std::to_string(c.firstShown));
        // A sentPage of 0 stands for silence and is compared with the empty string that
        // pressInList returns when no request went out.
        EXPECT_EQ(pressInList(pages, c.button), c.sentPage ? query(c.sentPage, 0) : "");
    }
}

TEST_F(CAuctionSearchTest, SortPressesFlipWithinTheGroupOrEnterItFromPageOne)
{
    struct Case {
        int sort;
        const char* button;
        int sent;
    };
    // Sort values come in pairs: 0 and 1 for time, 2 and 3 for att, 4 and 5 for shd, 6 and 7 for
    // price. A press on the lit group swaps the two values of its pair, so 2 becomes 3 and 7
    // becomes 6. A press on another group starts at its lower value, so price pressed from sort 0
    // sends 6.
    const Case cases[] = {
        {1, "button_time_on", 0},   {1, "button_att_off", 2},  {2, "button_att_on", 3},
        {0, "button_price_off", 6}, {7, "button_price_on", 6}, {5, "button_shd_on", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The reply puts the player on page 3 of 3 while the expected query asks for page 1, which
        // shows that a new sort doesn't keep the old page.
        Screen* screen =
            openSearchFromTown(searchReply(1, 30, searchOptions(3, 10, c.sort), listing(0, 1, 5, 10)));
        ASSERT_NE(screen, nullptr);
        CTouchGroup* header = screen->getHeader();
        EXPECT_EQ(pressInList(header, c.button), query(1, c.sent));
    }
    // The marks of sort 3: the attack group lit with its "img_1" pair.
    Screen* screen = openSearchFromTown(searchReply(1, 30, searchOptions(1, 10, 3), listing(0, 1, 5, 10)));
    CTouchGroup* header = screen->getHeader();
    EXPECT_TRUE(shownIn(header, "button_att_on_g"));
    EXPECT_TRUE(shownIn(header, "att_on_img_1"));
    EXPECT_FALSE(shownIn(header, "att_on_img_2"));
    EXPECT_FALSE(shownIn(header, "button_att_off"));
    EXPECT_TRUE(shownIn(header, "button_time_off"));
    EXPECT_TRUE(shownIn(header, "time_off_img_11"));
}

TEST_F(CAuctionSearchTest, TheOptionsSearchOnlyAfterAChangeAndKeepToggledFilters)
{
    // The reply mixes filter values on purpose: grade_3 is 2 and grade_7 is 0, the rest are 1.
    // Page 2 and sort 4 are set so that a query built from defaults would differ from the expected
    // one.
    Screen* screen = openSearchFromTown(searchReply(
        1, 1,
        searchOptions(
            2, 10, 4,
            "grade_2=\"1\" grade_3=\"2\" grade_4=\"1\" grade_5=\"1\" grade_6=\"1\" grade_7=\"0\" "
            "attribute_1=\"1\" attribute_2=\"1\" attribute_3=\"1\" attribute_4=\"1\" attribute_5=\"1\""),
        listing(0, 1, 5, 10)));
    ASSERT_NE(screen, nullptr);
    const int kWindow = Screen::kSearchOptionPopup.m_WindowTag;

    // Opened and left with "button_search" untouched: nothing is sent.
    ASSERT_TRUE(m_Driver.tapNode(screen->getHeader()->getWidgetByName("button_sch")));
    m_Driver.stepSeconds(0.5);
    ASSERT_NE(window(kWindow), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 111);
    EXPECT_FALSE(shownIn(window(kWindow), "oncheck_ri_1")) << "a filter of 2 shows no mark";
    EXPECT_TRUE(shownIn(window(kWindow), "oncheck_le_1"));
    // This count serves both visits to the popup, the untouched search and the one left with the
    // back key, since neither may send a request.
    size_t before = sent();
    ASSERT_TRUE(tapIn(kWindow, "button_search"));
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_EQ(sent(), before);
    EXPECT_EQ(m_Main->getRunPosition(), Screen::kRunPosition);

    // The light box toggled, then the back key (its "close_button"): nothing
    // goes out, but the next sort press carries the toggle.
    ASSERT_TRUE(m_Driver.tapNode(screen->getHeader()->getWidgetByName("button_sch")));
    m_Driver.stepSeconds(0.5);
    ASSERT_TRUE(tapIn(kWindow, "check_le_on_1"));
    EXPECT_FALSE(shownIn(window(kWindow), "oncheck_le_1"));
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_EQ(sent(), before);
    // Only sa1 differs from what was received. The 2 in grade_3 goes back as sg3=2 because its box
    // wasn't touched, even though the popup showed no mark for it. The sort goes from 4 to its
    // partner 5, on page 1.
    const std::string filters = "sg2=1&sg3=2&sg4=1&sg5=1&sg6=1&sg7=0&sa1=0&sa2=1&sa3=1&sa4=1&sa5=1";
    EXPECT_EQ(pressInList(screen->getHeader(), "button_shd_on"), query(1, 5, filters));

    // A box pressed twice still counts as a change; the grade-2-received box
    // becomes 1.
    screen = openSearchFromTown(searchReply(1, 1,
                                            searchOptions(2, 10, 4,
                                                          "grade_2=\"1\" grade_3=\"2\" grade_4=\"1\" "
                                                          "grade_5=\"1\" grade_6=\"1\" grade_7=\"0\" "
                                                          "attribute_1=\"1\" attribute_2=\"1\" "
                                                          "attribute_3=\"1\" attribute_4=\"1\" "
                                                          "attribute_5=\"1\""),
                                            listing(0, 1, 5, 10)));
    ASSERT_TRUE(m_Driver.tapNode(screen->getHeader()->getWidgetByName("button_sch")));
    m_Driver.stepSeconds(0.5);
    // Two presses bring the box back to where it was, so sa5 is expected as 1 in the query, the
    // same value as received.
    ASSERT_TRUE(tapIn(kWindow, "check_le_on_5"));
    ASSERT_TRUE(tapIn(kWindow, "check_le_on_5"));
    ASSERT_TRUE(tapIn(kWindow, "check_ri_on_1"));
    EXPECT_TRUE(shownIn(window(kWindow), "oncheck_ri_1"));
    before = sent();
    m_Driver.server().setReply(kAuctionPath, "toptab=0&mode=0",
                               CLoopbackReply::ok(searchReply(0, 0, searchOptions(1, 10, 4), "")));
    // This time the search goes out with sg3 turned from 2 to 1 by the box. It keeps sort 4 but
    // asks for page 1, although the player was on page 2.
    ASSERT_TRUE(tapIn(kWindow, "button_search"));
    EXPECT_EQ(nextQuery(before),
              query(1, 4, "sg2=1&sg3=1&sg4=1&sg5=1&sg6=1&sg7=0&sa1=1&sa2=1&sa3=1&sa4=1&sa5=1"));
}

TEST_F(CAuctionSearchTest, ARowUnderTheHeaderBandNeitherPressesNorScrolls)
{
    Screen* screen = openTwoRows();
    ASSERT_NE(screen, nullptr);
    CWidget* button = listChild(screen, Screen::kRowTagBase)->getWidgetByName("button_emp");
    // World y grows upwards, so the band's lower edge is the window height less the blocked part,
    // and a point with a larger y lies inside the band.
    const float band = CDirector::getInstance()->getWinSize().height - CDragList::kBlockedFromTop;
    // The list moved so that the row stands just below, then just inside,
    // the band under the header.
    for (const bool inBand : {false, true}) {
        // The free position comes first: it proves that this button does open the popup, so the
        // missing popup in the second pass can only be due to the band.
        SCOPED_TRACE(inBand);
        // Taking off the current offset gives the button's height at offset 0, and target - rowY
        // is then the offset that puts its centre on the target. For example, a centre at 500 with
        // offset 30 gives rowY 470, and a target of 600 needs offset 130.
        const float rowY = button->getWorldCenter().y - screen->m_ListView->getContentOffset().y;
        const float target = inBand ? band + 20 : band - 20;
        screen->m_ListView->setContentOffset(CPoint(0, target - rowY), false);
        ASSERT_TRUE(m_Driver.tapNode(button));
        m_Driver.stepSeconds(0.5);
        EXPECT_EQ(window(Screen::kBuyPopup.m_WindowTag) != nullptr, !inBand);
        // The popup has to be closed again, or the check of the second pass would find the one
        // opened here.
        if (!inBand) {
            m_Driver.back();
            m_Driver.stepSeconds(0.5);
        }
    }
}

// ---- buying -------------------------------------------------------------------

TEST_F(CAuctionSearchTest, TheBuyPopupShowsTheListingAndRefusesTheOwnOne)
{
    Screen* screen = openTwoRows();
    ASSERT_NE(screen, nullptr);
    const int kBuy = Screen::kBuyPopup.m_WindowTag;
    // Row 1 belongs to seller 1001, the player's own uid. The popup still opens for it, and the
    // refusal comes only from "button_buy".
    ASSERT_TRUE(m_Driver.tapNode(listChild(screen, Screen::kRowTagBase + 1)->getWidgetByName("button_emp")));
    m_Driver.stepSeconds(0.5);
    ASSERT_NE(window(kBuy), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 109);
    EXPECT_EQ(labelIn(window(kBuy), "saler_num"), "Seller1001");
    EXPECT_EQ(labelIn(window(kBuy), "cost_num"), "800");
    EXPECT_EQ(labelIn(window(kBuy), "rank_num"), "Rank 42");
    EXPECT_EQ(labelIn(window(kBuy), "name_01"), "Dread Ancient Wyrm1");
    EXPECT_EQ(labelIn(window(kBuy), "skill_txt"), "[Burn] 5.0 for 4");
    EXPECT_TRUE(shownIn(window(kBuy), "ic_fire"));

    // Opening the popup may have played sounds of its own, so the record is cleared to let the
    // count of 1 stand for the refusal alone.
    CAudioEngine::getInstance()->clearCalls();
    const size_t before = sent();
    ASSERT_TRUE(tapIn(kBuy, "button_buy"));
    EXPECT_EQ(audioCalls(montest::kErrorSound), 1u);
    EXPECT_TRUE(hasMessage("a25"));
    EXPECT_NE(window(kBuy), nullptr) << "the popup stays";
    EXPECT_EQ(sent(), before);

    // The back key closes it.
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(kBuy), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), Screen::kRunPosition);
}

TEST_F(CAuctionSearchTest, ShortGoldAsksToGoToTheShop)
{
    Screen* screen = openTwoRows();
    // One gold less than the price of row 0, the closest amount that must be refused.
    record()->gold = 3999;
    ASSERT_NE(screen, nullptr);
    const int kBuy = Screen::kBuyPopup.m_WindowTag;
    ASSERT_TRUE(m_Driver.tapNode(listChild(screen, Screen::kRowTagBase)->getWidgetByName("button_emp")));
    m_Driver.stepSeconds(0.5);
    CAudioEngine::getInstance()->clearCalls();
    ASSERT_TRUE(tapIn(kBuy, "button_buy"));
    EXPECT_EQ(audioCalls(montest::kButtonSound), 1u);
    CTouchGroup* question = window(CGameMain::kGotoShopWindowTag);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(labelIn(question, "title_1"), "a87");
    EXPECT_EQ(labelIn(question, "monbuy_txt"), "a88");
    // Gold is checked before the player is asked to confirm, so the purchase question must not be
    // open next to the shop question.
    EXPECT_EQ(window(Screen::kBuyConfirmPopup.m_WindowTag), nullptr);

    // Declined: the buy popup stays usable.
    ASSERT_TRUE(tapIn(CGameMain::kGotoShopWindowTag, "button_cancle"));
    EXPECT_EQ(window(CGameMain::kGotoShopWindowTag), nullptr);
    ASSERT_NE(window(kBuy), nullptr);
    // A second press asks the same question again, which shows that declining left the popup's
    // buttons working.
    ASSERT_TRUE(tapIn(kBuy, "button_buy"));
    ASSERT_NE(window(CGameMain::kGotoShopWindowTag), nullptr);

    // Accepted: the buy popup goes at once and the shop is asked for.
    m_Driver.server().setReply("/shop.php", CLoopbackReply::ok());
    ASSERT_TRUE(tapIn(CGameMain::kGotoShopWindowTag, "button_cfm"));
    EXPECT_EQ(window(kBuy), nullptr);
    EXPECT_EQ(m_Driver.awaitRequest("/shop.php"), "lang=0&uid=1001&toptab=0&page=1&mode=0&os=2");
    EXPECT_EQ(m_Manager->m_ShopFocusItem, Screen::kShopGoldItem) << "the list scrolls to the gold item";
}

TEST_F(CAuctionSearchTest, AConfirmedBuySendsTheListingAndSearchesPageOneAgain)
{
    // Page 3 and sort 5 are chosen so that the search after the purchase can show both things: the
    // sort is kept and the page goes back to 1.
    Screen* screen =
        openSearchFromTown(searchReply(1, 30, searchOptions(3, 10, 5), listing(0, 901, 77, 4000)));
    // Equal gold must be enough, so this test and the one with 3999 fix the limit from both sides.
    record()->gold = 4000; // exactly the price
    ASSERT_NE(screen, nullptr);
    const int kBuy = Screen::kBuyPopup.m_WindowTag;
    const int kConfirm = Screen::kBuyConfirmPopup.m_WindowTag;
    ASSERT_TRUE(m_Driver.tapNode(listChild(screen, Screen::kRowTagBase)->getWidgetByName("button_emp")));
    m_Driver.stepSeconds(0.5);
    ASSERT_TRUE(tapIn(kBuy, "button_buy"));
    ASSERT_NE(window(kConfirm), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 110);
    EXPECT_EQ(labelIn(window(kConfirm), "monbuy_txt"), "Buy Dread Ancient Wyrm0?");

    // The back key answers "button_cancle": back to the buy popup.
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(kConfirm), nullptr);
    ASSERT_NE(window(kBuy), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 109);

    ASSERT_TRUE(tapIn(kBuy, "button_buy"));
    // Both replies are set before the confirmation, because the search follows the purchase
    // without another press. They are told apart by mode: 1 buys and 0 searches.
    m_Driver.server().setReply(kAuctionPath, "toptab=0&mode=1",
                               CLoopbackReply::ok("<user_info gold=\"123\"/>"));
    m_Driver.server().setReply(kAuctionPath, "toptab=0&mode=0",
                               CLoopbackReply::ok(searchReply(0, 0, searchOptions(1, 10, 5), "")));
    const size_t before = sent();
    ASSERT_TRUE(tapIn(kConfirm, "button_cfm"));
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(nextQuery(before), query(1, 5));
    const std::vector<std::string> all = m_Driver.queries(kAuctionPath);
    // The size is asserted first, because all[before] is out of range if no purchase was sent.
    ASSERT_GE(all.size(), before + 2);
    EXPECT_EQ(all[before], "lang=0&uid=1001&toptab=0&mode=1&mdbidx=901");
    m_Driver.settle();
    // The gold is taken from the reply and not worked out locally: 4000 less the price would be 0,
    // but the server said 123.
    EXPECT_EQ(record()->gold, 123);
    EXPECT_EQ(shownGold(), "123") << "the status bar follows the new gold";
    EXPECT_TRUE(hasMessage("a68"));
    EXPECT_EQ(window(kBuy), nullptr);
    EXPECT_FALSE(m_Main->isLoading());
    // The screen is read again through m_Main, since the pointer taken at the start dates from
    // before the second search.
    EXPECT_EQ(m_Main->m_GameAuctionSearch->m_SearchOptions.page, 1);
}

TEST_F(CAuctionSearchTest, ARefusedBuyKeepsTheGoldAndTheScreen)
{
    Screen* screen = openTwoRows();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(m_Driver.tapNode(listChild(screen, Screen::kRowTagBase)->getWidgetByName("button_emp")));
    m_Driver.stepSeconds(0.5);
    ASSERT_TRUE(tapIn(Screen::kBuyPopup.m_WindowTag, "button_buy"));
    // Only the purchase is given an error. The confirmation still opens first, as the price of
    // 4000 is covered by the player's 5000 gold.
    m_Driver.server().setReply(kAuctionPath, "toptab=0&mode=1", CLoopbackReply::error(0x6002, "sold out"));
    ASSERT_TRUE(tapIn(Screen::kBuyConfirmPopup.m_WindowTag, "button_cfm"));
    m_Driver.settle();
    EXPECT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "sold out");
    EXPECT_EQ(record()->gold, 5000);
    // The same screen object must still be in place, so a refusal neither leaves the auction nor
    // builds the tab anew.
    EXPECT_EQ(m_Main->m_GameAuctionSearch, screen);
}

} // namespace
} // namespace auctiontest
