// The normal monster screen as the player meets it: the bottom bar's monster
// button, the grid and its header, the tab bar, locked kinds, the drag rule,
// the information popup, buying and selling through the count selector, and
// replies that are hostile or refused.
#include "CMonsterFixture.h"
#include "CMonsterReplies.h"

#include "kit/CDragList.h"
#include "main/CFrameNavigator.h"
#include "monsters/CGameMonsterNormal.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CSlider.h"

namespace montest {
namespace {

// The popups are found by window tag: 257 is the information, 513 the purchase and 769 the sale.
// The run position tells which one is on top: 35 for the grid, then 36, 37 and 38 in the same
// order.
class CNormalScreenTest : public CMonsterTest {
protected:
    void SetUp() override
    {
        CMonsterTest::SetUp();
        enterHome();
    }

    // The bottom bar's monster button, answered with `payload`.
    CGameMonsterNormal* open(const std::string& payload)
    {
        // The rule names only part of the query, so it answers the list of whichever grade is
        // asked for.
        m_Driver.server().setReply(kMonsterPath, "toptab=0&mode=0", CLoopbackReply::ok(payload));
        EXPECT_TRUE(m_Driver.tap("monster_button"));
        // Taken before settling, so that it is the list request itself and not something sent
        // after the reply.
        m_ListQuery = m_Driver.awaitRequest(kMonsterPath);
        m_Driver.settle();
        return m_Main->m_GameMonsterNormal;
    }

    CGameMonsterNormal* screen() const { return m_Main->m_GameMonsterNormal; }

    // Null when the screen or its container is missing, or when no cell was made for the id, so
    // tests can also use it to show that an id was dropped.
    CTouchGroup* cell(int id) const
    {
        CGameMonsterNormal* s = screen();
        return s && s->m_ListContainer ? dynamic_cast<CTouchGroup*>(s->m_ListContainer->getChildByTag(500000 + id))
                                       : nullptr;
    }

    // True means that the icon was found and tapped, not that a popup opened: a locked kind that
    // is refused returns true as well. Tests check window(257) or the message for the outcome.
    bool tapCell(int id)
    {
        CTouchGroup* c = cell(id);
        CWidget* icon = c ? c->getWidgetByName("monster_nn") : nullptr;
        const bool tapped = icon && m_Driver.tapNode(icon);
        m_Driver.stepSeconds(0.3); // the popup's opening
        return tapped;
    }

    // Looks the window up by tag on each call, so a popup that has closed gives false instead of a
    // tap on a stale pointer.
    bool tapIn(int windowTag, const char* name)
    {
        CTouchGroup* w = window(windowTag);
        CWidget* widget = w ? w->getWidgetByName(name) : nullptr;
        const bool tapped = widget && m_Driver.tapNode(widget);
        m_Driver.stepSeconds(0.3);
        return tapped;
    }

    // A transaction confirmed in the open count popup, answered by `reply`.
    std::string confirm(int windowTag, const CLoopbackReply& reply)
    {
        // The reply must be in place before the tap that sends the request. Purchase and sale
        // share this helper because both popups name their confirm button button_buy and both send
        // mode=1; the sign of the count tells them apart.
        m_Driver.server().setReply(kMonsterPath, "toptab=0&mode=1", reply);
        EXPECT_TRUE(tapIn(windowTag, "button_buy"));
        const std::string query = m_Driver.awaitRequest(kMonsterPath);
        m_Driver.settle();
        // Gives the popup time to close, so callers can check at once that it is gone.
        m_Driver.stepSeconds(0.3);
        return query;
    }

    std::string m_ListQuery;
};

// The fields are id, idx, owned count, grade, rank, gold price and gem price, with trailing ones
// left out. Id and idx differ by one here, so a request or a name that used the wrong one would
// show. A count of -1 marks a locked kind, which is not the same as 0, an open kind of which none
// are owned.
const std::vector<CKind> kSeven = {
    {0, 1, 3},        {1, 2, 0},           {2, 3, 12, 1, 2, 25}, {3, 4, 9999},
    {4, 5, -1, 1, 30}, {5, 6, -1, 1, 3},   {6, 7, 2, 1, 40},
};

TEST_F(CNormalScreenTest, BottomBarOpensGradeOneWithTabsHeaderAndCells)
{
    CGameMonsterNormal* s = open(normalList(1, kSeven, 4321));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(m_ListQuery, "lang=0&uid=1001&toptab=0&mode=0&grade=1");
    EXPECT_EQ(m_Main->getRunPosition(), 35);
    EXPECT_EQ(m_Main->m_SectionTab, CFrameNavigator::kTabMonster);
    EXPECT_FALSE(m_Main->isLoading());
    // The status reload the list asks for.
    EXPECT_EQ(m_Driver.queries(kStatusPath).back(), "lang=0&uid=1001");

    auto* bar = dynamic_cast<CTouchGroup*>(s->getChildByTag(10000));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(shownIn(bar, "button_1_on"));
    EXPECT_FALSE(shownIn(bar, "button_1_off"));
    for (const char* off : {"button_2_off", "button_3_off", "button_4_off"}) {
        EXPECT_TRUE(shownIn(bar, off)) << off;
        EXPECT_TRUE(bar->getWidgetByName(off)->isTouchEnabled()) << off;
    }
    EXPECT_EQ(labelIn(bar, "button_2_txt_0"), "t1");
    EXPECT_EQ(labelIn(bar, "Label_16579"), "t3");
    EXPECT_FALSE(shownIn(bar, "warning_allim_1"));

    CTouchGroup* header = s->getHeader();
    ASSERT_NE(header, nullptr);
    // The total comes from the reply's 4321; the counts in kSeven add up to far more.
    EXPECT_EQ(labelIn(header, "all_have_num"), "4,321");
    EXPECT_EQ(labelIn(header, "all_battle_in_num"), "92"); // 10 x level 8 + 12
    EXPECT_EQ(labelIn(header, "all_have_txt"), "t4");
    EXPECT_TRUE(shownIn(header, "button_com_on"));
    EXPECT_FALSE(shownIn(header, "button_com_off"));
    EXPECT_TRUE(shownIn(header, "button_dem_off"));

    // Seven kinds make two lines; the list is never shorter than 960 - 139.
    EXPECT_FLOAT_EQ(s->m_ListContainer->getContentSize().height, 821 + 46);
    ASSERT_NE(cell(2), nullptr);
    EXPECT_EQ(labelIn(cell(2), "have_num"), "x12");
    EXPECT_EQ(labelIn(cell(2), "nn_mon_name"), "Kind3");
    EXPECT_EQ(labelIn(cell(2), "nn_att_num"), "1,234");
    // Five cells fill a line, so the sixth kind, id 5, starts the second line at the left margin.
    EXPECT_FLOAT_EQ(cell(5)->getPosition().x, 4);
    // One line of 198 further down than the first: 867 - 199 - 198 - 192 = 278.
    EXPECT_FLOAT_EQ(cell(5)->getPosition().y, 867 - 199 - 198 - 192);
    // Locked kinds: question marks, and "????" only for a higher grade.
    EXPECT_FALSE(shownIn(cell(4), "have_num"));
    EXPECT_EQ(labelIn(cell(4), "nn_att_num"), "?,???");
    EXPECT_EQ(labelIn(cell(4), "nn_mon_name"), "Rank 30");
    EXPECT_EQ(s->getChildByTag(5000), nullptr);
    // Tag 5000 is the ball row. It is looked for in the container too, because that is its parent
    // on the higher grades.
    EXPECT_EQ(s->m_ListContainer->getChildByTag(5000), nullptr); // no ball row on grade 1
}

TEST_F(CNormalScreenTest, ListHeights)
{
    struct Case {
        int kinds, grade;
        float height;
    };
    // Each started line of five adds 198 to a base of 259, and grades 2 and 3 add 160 for the ball
    // row. Six kinds need 259 + 2 x 198 = 655 and are raised to the minimum of 821; eleven need
    // three lines, 853, and pass it. Three kinds of grade 2 need 259 + 198 + 160 = 617, so even
    // with the ball row the minimum holds.
    const Case cases[] = {
        {0, 1, 821}, {1, 1, 821}, {6, 1, 821}, {11, 1, 259 + 3 * 198}, {15, 2, 259 + 3 * 198 + 160},
        {16, 3, 259 + 4 * 198 + 160}, {3, 2, 821},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CGameMonsterNormal::getListHeight(c.kinds, c.grade, 960), c.height) << c.kinds;
    }
}

TEST_F(CNormalScreenTest, TotalsSaturateInSixtyFourBits)
{
    CNormalMonsterEntry gold;
    gold.price_gold = INT32_MAX;
    CNormalMonsterEntry gem;
    gem.price_gold = 5;
    gem.price_gem = -3;
    // The largest count a player can own times the largest price is far past 32 bits but must
    // still come out exact.
    EXPECT_EQ(CGameMonsterNormal::getBuyTotal(gold, 9999), 9999LL * INT32_MAX);
    EXPECT_EQ(CGameMonsterNormal::getBuyTotal(gold, INT64_MAX), INT64_MAX);
    // The sale is half of the total after it has been held at the limit, hence half of INT64_MAX
    // and not half of the true product.
    EXPECT_EQ(CGameMonsterNormal::getSaleTotal(gold, INT64_MAX), INT64_MAX / 2);
    // A sale goes by the gold price even when the kind is bought with gems: 3 x 5 = 15, halved and
    // rounded down to 7.
    EXPECT_EQ(CGameMonsterNormal::getSaleTotal(gem, 3), 7);
    EXPECT_EQ(CGameMonsterNormal::getBuyTotal(gem, 2), -6); // a gem price, whatever its sign
}

TEST_F(CNormalScreenTest, GoldFromAPurchaseReplyStopsAtTheCap)
{
    open(normalList(1, kSeven));
    ASSERT_TRUE(tapCell(0));
    ASSERT_TRUE(tapIn(257, "Button_buy"));
    // The reply's gold is the largest 64-bit value. It replaces the record's gold but is held at
    // kGoldCap, while the small gem figure is stored as it came.
    confirm(513, CLoopbackReply::ok("<result user_gold=\"9223372036854775807\" user_gem=\"3\"/>"));
    EXPECT_EQ(record()->gold, CUserInfo::kGoldCap);
    EXPECT_EQ(record()->gem, 3);
}

TEST_F(CNormalScreenTest, HigherGradeShowsTheBallRowAndHidesItsLockedNames)
{
    // Three kinds make a single line, so the ball row's place below can be worked out from one
    // line of cells.
    CGameMonsterNormal* s = open(normalList(
        3, {{0, 21, 2, 3, 10}, {1, 22, -1, 3, 5}, {2, 23, -1, 3, 20}}));
    ASSERT_NE(s, nullptr);
    auto* row = dynamic_cast<CTouchGroup*>(s->m_ListContainer->getChildByTag(5000));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(labelIn(row, "monball_buy_title"), "t14");
    EXPECT_EQ(labelIn(row, "gobuy_txt"), "t16");
    // Directly under the one line of cells: 867 - 199 - 198 - 160 = 310.
    EXPECT_FLOAT_EQ(row->getPosition().y, 867 - 199 - 198 - 160);
    EXPECT_EQ(labelIn(cell(1), "nn_mon_name"), "????");   // level 8 is past rank 5
    EXPECT_EQ(labelIn(cell(2), "nn_mon_name"), "Rank 20"); // not yet reached
    EXPECT_TRUE(shownIn(s->getHeader(), "button_rar_on"));
    EXPECT_TRUE(shownIn(s->getHeader(), "button_com_off"));
}

TEST_F(CNormalScreenTest, HostileListsStoreOnlyTheKindsTheyHold)
{
    struct Case {
        const char* label;
        std::string payload;
        std::vector<int> cells;
    };
    // An id is kept when it is at least 0, below the declared count and not used before. With a
    // count of 3 that drops -1, 3, 7 and the second 0, leaving 0 and 2. A negative or absent count
    // leaves no valid id at all. The huge count admits 1999999999, whose tag of 2000499999 still
    // fits a 32-bit int.
    const std::vector<Case> cases = {
        {"ids out of range and repeated",
         normalList("3", 1, {{-1, 1}, {3, 2}, {0, 3}, {0, 4}, {2, 5}, {7, 6}}),
         {0, 2}},
        {"negative count", normalList("-5", 1, {{0, 1}}), {}},
        {"a wild count", normalList("2000000000", 1, {{0, 1}, {1999999999, 2}}), {0, 1999999999}},
        {"no count, no data, no texts", "<monster id=\"0\" idx=\"1\"/>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CGameMonsterNormal* s = open(c.payload);
        ASSERT_NE(s, nullptr);
        // What is stored follows the elements that arrived. Room made for the declared count would
        // mean two billion entries in the third case.
        EXPECT_EQ(s->m_Entries.size(), c.cells.size());
        for (int id : c.cells) {
            EXPECT_NE(cell(id), nullptr) << id;
        }
        EXPECT_EQ(cell(-1), nullptr);
        // The height must come from the stored kinds as well; two billion declared ones would ask
        // for 400 million lines.
        EXPECT_LT(s->m_ListContainer->getContentSize().height, 2000);
    }
}

TEST_F(CNormalScreenTest, UnknownKindsShowNoIcon)
{
    open(normalList(1, {{0, 0, 1}, {1, 265, 1}, {2, 9, 1}}));
    // The cell is used without a null check because a kind with an unknown idx must still get one;
    // just its icon is replaced by the bare frame.
    auto icon = [this](int id) { return cell(id)->getWidgetByName<CButton>("monster_nn")->getNormalFile(); };
    EXPECT_EQ(icon(0), "img/Common/monster_frame.png");
    EXPECT_EQ(icon(1), "img/Common/monster_frame.png");
    EXPECT_EQ(icon(2), "monster/icon/n_1_09.png");
}

TEST_F(CNormalScreenTest, LockedKindsAreRefusedByTheirGrade)
{
    // Level 8: kind 5 wants rank 30, kind 6 rank 3 (reached).
    open(normalList(1, kSeven));
    // The error sound is counted from here, so the later check proves that the refused tap played
    // it once and the accepted one did not.
    const size_t errors = audioCalls(kErrorSound);
    ASSERT_TRUE(tapCell(4));
    EXPECT_TRUE(hasMessage("rank 30 first"));
    EXPECT_EQ(window(257), nullptr);
    // Kind 6 is locked too, but its rank of 3 lies below the player's level 8. On grade 1 a
    // reached rank is enough to open the popup.
    ASSERT_TRUE(tapCell(5));
    EXPECT_NE(window(257), nullptr);
    EXPECT_EQ(audioCalls(kErrorSound), errors + 1);
    ASSERT_TRUE(tapIn(257, "button_wclose"));

    // On grade 2 a reached rank does not help: this kind wants rank 1 and is refused all the same,
    // with a different message.
    open(normalList(2, {{0, 21, -1, 2, 1}}));
    ASSERT_TRUE(tapCell(0));
    EXPECT_TRUE(hasMessage("t67"));
    EXPECT_EQ(window(257), nullptr);
}

TEST_F(CNormalScreenTest, TouchesOutsideTheBandOrThatDragDoNotOpen)
{
    CGameMonsterNormal* s = open(normalList(1, kSeven));
    ASSERT_NE(s, nullptr);
    CWidget* icon = cell(0)->getWidgetByName("monster_nn");
    const CPoint at = icon->convertToWorldSpace(CPoint(icon->getSize().width / 2, icon->getSize().height / 2));
    // A drag of 21 scrolls and opens nothing; one of 20 is still a press.
    m_Driver.drag(at, CPoint(at.x, at.y - 21));
    // The point was measured before the first drag, so the second gesture needs the list to have
    // come to rest with the icon still under it.
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(257), nullptr);
    // The limit itself still counts as a press, and the direction is reversed so that both ways
    // are covered.
    m_Driver.drag(at, CPoint(at.x, at.y + 20));
    m_Driver.stepSeconds(0.3);
    EXPECT_NE(window(257), nullptr);
}

TEST_F(CNormalScreenTest, InfoPopupShowsTheKindAndTheBackKeyClosesIt)
{
    open(normalList(1, kSeven));
    ASSERT_TRUE(tapCell(2));
    CTouchGroup* info = window(257);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 36);
    EXPECT_EQ(labelIn(info, "name_01"), "Kind3");
    EXPECT_EQ(labelIn(info, "have"), "have 12");
    EXPECT_EQ(labelIn(info, "rank_num"), "Rank 2");
    EXPECT_EQ(labelIn(info, "att_num"), "1,234");
    EXPECT_EQ(labelIn(info, "buy_txt"), "t12");
    EXPECT_TRUE(shownIn(info, "ic_fire"));
    EXPECT_FALSE(shownIn(info, "ic_light"));
    // These two boxes are filled with nodes made at run time under tag 10, so the boxes alone
    // would not show that their content was built.
    EXPECT_NE(info->getWidgetByName("exptxt_box")->getNodeByTag(10), nullptr);
    EXPECT_NE(info->getWidgetByName("info_mon_mix")->getNodeByTag(10), nullptr);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(257), nullptr);
    // Closing must put back the grid's run position and its touches together; with only the first
    // restored the screen would look right but not react.
    EXPECT_EQ(m_Main->getRunPosition(), 35);
    EXPECT_TRUE(m_Main->isTouchEnabled());
}

TEST_F(CNormalScreenTest, BuyingStepsThePopupSendsTheCountAndUpdatesEverything)
{
    // Cleared first, so that the 2 from the reply is seen as a change.
    record()->vip_grade = 0;
    open(normalList(1, kSeven, 40));
    ASSERT_TRUE(tapCell(2)); // 12 owned, 25 gold each
    ASSERT_TRUE(tapIn(257, "Button_buy"));
    CTouchGroup* buy = window(513);
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 37);
    EXPECT_EQ(labelIn(buy, "name1"), "buy Kind3");
    EXPECT_EQ(labelIn(buy, "buy_count"), "1");
    EXPECT_EQ(labelIn(buy, "scost_num"), "25");
    EXPECT_EQ(labelIn(buy, "confm_txt"), "t18");
    EXPECT_TRUE(shownIn(buy, "scost_gold_icon"));
    EXPECT_FALSE(shownIn(buy, "scost_jewel_icon"));
    // The selector's limit is the room left under 9999, here 9987, and not what the player can pay
    // for: 5000 gold would buy just 200 at 25 each. A total that is too high locks the confirm
    // button instead.
    EXPECT_EQ(screen()->m_CountSelector.m_CountMax, 9999 - 12);
    // The count starts at 1, so two presses make 3 and a price of 3 x 25 = 75.
    ASSERT_TRUE(tapIn(513, "sbutton_pl"));
    ASSERT_TRUE(tapIn(513, "sbutton_pl"));
    EXPECT_EQ(labelIn(buy, "buy_count"), "3");
    EXPECT_EQ(labelIn(buy, "scost_num"), "75");

    // The gold is what remains after the price, 5000 - 75. The gem figure is 2 to the power of 32
    // plus 25, chosen so that its low 32 bits are a recognisable 25.
    const std::string query = confirm(513, CLoopbackReply::ok(
        "<result vip_grade_new=\"2\" user_gold=\"4925\" user_gem=\"4294967321\"/>"));
    // The kind is sent by its idx, 3, although its cell has id 2.
    EXPECT_EQ(query, "lang=0&uid=1001&toptab=0&mode=1&midx=3&mcnt=3");
    EXPECT_EQ(window(513), nullptr);
    EXPECT_EQ(record()->gold, 4925);
    EXPECT_EQ(record()->gem, 25); // cut to its 32-bit word
    EXPECT_EQ(record()->vip_grade, 2);
    EXPECT_TRUE(hasMessage(globalText(67)));
    EXPECT_TRUE(hasMessage("t68"));
    // The reply carries no owned count. The screen adds the 3 bought to its own 12 and must
    // refresh the cell, the open popup and the header total, 40 + 3.
    EXPECT_EQ(labelIn(cell(2), "have_num"), "x15");
    EXPECT_EQ(labelIn(window(257), "have"), "have 15");
    EXPECT_EQ(labelIn(screen()->getHeader(), "all_have_num"), "43");
    // The information popup takes touches again; the grid stays where it was.
    ASSERT_NE(window(257), nullptr);
    EXPECT_TRUE(window(257)->isTouchEnabled());
    EXPECT_EQ(m_Main->getRunPosition(), 36);
}

TEST_F(CNormalScreenTest, SellingRefundsHalfAndSellingAllLeavesNothingToSell)
{
    open(normalList(1, kSeven, 40));
    ASSERT_TRUE(tapCell(2)); // 12 owned, 25 gold
    ASSERT_TRUE(tapIn(257, "button_sale"));
    CTouchGroup* sale = window(769);
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 38);
    EXPECT_EQ(labelIn(sale, "name1"), "sell Kind3");
    EXPECT_EQ(labelIn(sale, "confm_txt"), "t25");
    // A sale costs nothing, so its confirm button is not locked as it is for a purchase the player
    // cannot pay.
    EXPECT_FALSE(shownIn(sale, "button_buy_lock"));
    ASSERT_TRUE(tapIn(769, "sbutton_pl"));
    ASSERT_TRUE(tapIn(769, "sbutton_pl"));
    EXPECT_EQ(labelIn(sale, "scost_num"), "37"); // 3 x 25 / 2
    // The slider at 100 %: all twelve.
    auto* slider = sale->getWidgetByName<CSlider>("slider");
    slider->setPercent(100);
    // The handler is called directly after the percent is set, with the event it expects. At 100
    // the count must be all 12 owned.
    screen()->sliderEventMonsterSale(slider, CSliderEventType::PERCENT_CHANGED);
    EXPECT_EQ(labelIn(sale, "buy_count"), "12");
    const std::string query = confirm(769, CLoopbackReply::ok());
    // A sale uses the same request as a purchase with the count made negative.
    EXPECT_EQ(query, "lang=0&uid=1001&toptab=0&mode=1&midx=3&mcnt=-12");
    EXPECT_TRUE(hasMessage("t69"));
    EXPECT_EQ(labelIn(cell(2), "have_num"), "x0");
    EXPECT_EQ(labelIn(screen()->getHeader(), "all_have_num"), "28");
    EXPECT_EQ(record()->gold, 5000); // no result element: the record stays
    // The information popup is still open, now with a count of 0, so a second sale must be refused
    // by message without opening the selector.
    ASSERT_TRUE(tapIn(257, "button_sale"));
    EXPECT_TRUE(hasMessage("t72"));
    EXPECT_EQ(window(769), nullptr);
}

TEST_F(CNormalScreenTest, InfoButtonsRefuseTheFullTheTooHighAndTheNone)
{
    // One kind for each refusal: the first is at the limit of 9999, the second has room for
    // exactly one more, and the third wants rank 9 at level 8. The third has count 0 rather than
    // -1, so its popup opens and the refusal comes from the buttons inside.
    open(normalList(1, {{0, 1, 9999}, {1, 2, 9998}, {2, 3, 0, 1, 9}}));
    ASSERT_TRUE(tapCell(0));
    ASSERT_TRUE(tapIn(257, "Button_buy"));
    EXPECT_TRUE(hasMessage("at most 9,999"));
    EXPECT_EQ(window(513), nullptr);
    ASSERT_TRUE(tapIn(257, "button_wclose"));

    ASSERT_TRUE(tapCell(1));
    ASSERT_TRUE(tapIn(257, "Button_buy"));
    ASSERT_NE(window(513), nullptr);
    EXPECT_EQ(screen()->m_CountSelector.m_CountMax, 1);
    ASSERT_TRUE(tapIn(513, "close_button"));
    EXPECT_EQ(window(513), nullptr);
    // While the count popup is open the one beneath it is locked; its close button has to unlock
    // it, or button_wclose in the next step would not react.
    EXPECT_TRUE(window(257)->isTouchEnabled());
    ASSERT_TRUE(tapIn(257, "button_wclose"));

    ASSERT_TRUE(tapCell(2)); // level 8 under rank 9
    ASSERT_TRUE(tapIn(257, "Button_buy"));
    EXPECT_TRUE(hasMessage("level 9 first"));
    ASSERT_TRUE(tapIn(257, "button_sale"));
    EXPECT_TRUE(hasMessage("t72"));
}

TEST_F(CNormalScreenTest, AGemPriceIsPaidInGemsAndAShortTotalLocksTheBuy)
{
    // 20 gems, 5000 gold: kind 1 costs 7 gems (and 10 gold, not used).
    open(normalList(1, {{0, 1, 0, 1, 1, 10, 7}}));
    ASSERT_TRUE(tapCell(0));
    ASSERT_TRUE(tapIn(257, "Button_buy"));
    CTouchGroup* buy = window(513);
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(shownIn(buy, "scost_jewel_icon"));
    EXPECT_FALSE(shownIn(buy, "scost_gold_icon"));
    ASSERT_TRUE(tapIn(513, "sbutton_pl"));
    ASSERT_TRUE(tapIn(513, "sbutton_pl"));
    // Three at 7 gems are 21, one more than the 20 the player has. The 5000 gold make no
    // difference, as a kind with a gem price is paid in gems.
    EXPECT_EQ(labelIn(buy, "scost_num"), "21");
    EXPECT_EQ(labelIn(buy, "confm_txt"), "t22");
    EXPECT_FALSE(shownIn(buy, "button_buy"));
    EXPECT_TRUE(shownIn(buy, "button_buy_lock"));
    // Counts the requests to all paths, so nothing sent elsewhere goes unnoticed.
    const size_t sent = m_Driver.server().getRequestCount();
    // Goes past the hidden button straight to its handler, which must check the total itself and
    // not rely on the button being out of sight.
    screen()->touchMonsterBuy(buy->getWidgetByName("button_buy"), CTouchEventType::ENDED);
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(m_Driver.server().getRequestCount(), sent);
    // Back to 2, a total of 14, and the button must return: the lock is worked out again at each
    // change of the count.
    ASSERT_TRUE(tapIn(513, "sbutton_mi"));
    EXPECT_EQ(labelIn(buy, "confm_txt"), "t18");
    EXPECT_TRUE(shownIn(buy, "button_buy"));
}

TEST_F(CNormalScreenTest, ARefusedTransactionChangesNothing)
{
    open(normalList(1, kSeven, 40));
    ASSERT_TRUE(tapCell(0));
    ASSERT_TRUE(tapIn(257, "Button_buy"));
    // The server refuses with its own text, which the player must see unchanged.
    confirm(513, CLoopbackReply::error(77, "No more today."));
    EXPECT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "No more today.");
    // Count and gold change only after an accepted reply. Had the screen counted the purchase when
    // it was sent, this would read x4.
    EXPECT_EQ(labelIn(cell(0), "have_num"), "x3");
    EXPECT_EQ(record()->gold, 5000);
    EXPECT_NE(window(257), nullptr);
}

TEST_F(CNormalScreenTest, TabsGradesClanAndBallRowSendTheirRequests)
{
    struct Case {
        const char* button;
        const char* path;
        const char* query;
    };
    // A null query means that just the start of the shop request is checked, the part shared by
    // all requests.
    const Case cases[] = {
        {"button_2_off", kMonsterPath, "lang=0&uid=1001&toptab=1&mode=0&sort=0"},
        {"button_3_off", kMonsterPath, "lang=0&uid=1001&toptab=2&mode=0"},
        {"button_4_off", kMonsterPath, "lang=0&uid=1001&toptab=3&mode=0"},
        {"button_leg_off", kMonsterPath, "lang=0&uid=1001&toptab=0&mode=0&grade=4"},
        {"button_clan", kMonsterPath, "lang=0&uid=1001&toptab=4&mode=0"},
        {"Button_gobuy", "/shop.php", nullptr},
    };
    m_Driver.server().setReply("/shop.php", CLoopbackReply::ok());
    m_Driver.server().setReply(kMonsterPath, CLoopbackReply::ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Opened afresh for each button, since the one before has left for another screen or
        // grade. Grade 2 is used because grade 1 has no ball row and so no Button_gobuy.
        open(normalList(2, {{0, 21, 1, 2}}));
        ASSERT_TRUE(m_Driver.tap(c.button));
        const std::string query = m_Driver.awaitRequest(c.path);
        if (c.query) {
            EXPECT_EQ(query, c.query);
        } else {
            // A search that may match only at position 0, so this tests how the query begins.
            EXPECT_EQ(query.rfind("lang=0&uid=1001&", 0), 0u);
        }
        m_Driver.settle();
    }
}

TEST_F(CNormalScreenTest, UnderTheCombinationTutorialTheTabBarBlinksAndTabFourCombines)
{
    // Must be set before the screen opens, because the marks are checked as soon as the tab bar is
    // there.
    record()->mission_combination_idx = 1;
    CGameMonsterNormal* s = open(normalList(1, kSeven));
    auto* bar = dynamic_cast<CTouchGroup*>(s->getChildByTag(10000));
    EXPECT_TRUE(shownIn(bar, "warning_allim_1"));
    EXPECT_TRUE(shownIn(bar, "warning_allim_2"));
    ASSERT_TRUE(m_Driver.tap("button_4_off"));
    // Tab four normally asks for toptab=3; with the tutorial running it sends the player to
    // toptab=2, the request tab three makes.
    EXPECT_EQ(m_Driver.awaitRequest(kMonsterPath), "lang=0&uid=1001&toptab=2&mode=0");
}

} // namespace
} // namespace montest
