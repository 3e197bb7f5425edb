// The unique monster screen: the list from the tab bar, its capacities, the
// leader, battle and defence marks, the sort button, the legend, and the
// information popup with its leader change, sale and auction actions.
#include "CMonsterFixture.h"
#include "CMonsterReplies.h"

#include "kit/CDragList.h"
#include "monsters/CGameMonsterNormal.h"
#include "monsters/CGameMonsterUnique.h"

#include <set>

namespace montest {
namespace {

// Window tags mean something else here than on the normal screen: 257 is the information, 513 the
// sale, 769 the leader question and 1025 the legend. The run position is 39 for the list, 40 for
// the legend, 41 for the information, 42 for the leader question and 43 for the sale.
class CUniqueScreenTest : public CMonsterTest {
protected:
    void SetUp() override
    {
        CMonsterTest::SetUp();
        enterHome();
        // Default answers for the screens a test passes through or ends on; open() and the tests
        // add narrower rules for the queries they care about.
        m_Driver.server().setReply(kMonsterPath, CLoopbackReply::ok());
        m_Driver.server().setReply("/auction.php", CLoopbackReply::ok());
    }

    // The unique tab pressed on the normal screen, answered with `payload`.
    CGameMonsterUnique* open(const std::string& payload)
    {
        m_Driver.server().setReply(kMonsterPath, "toptab=1&mode=0", CLoopbackReply::ok(payload));
        // The unique tab is lit and has no off button while its own screen is up, so a second list
        // is reached by way of the normal tab. From home the normal screen has to be opened first;
        // if it is already there, neither step is needed.
        if (m_Main->m_GameMonsterUnique) {
            EXPECT_TRUE(m_Driver.tap("button_1_off")); // back through the normal tab
            m_Driver.settle();
        } else if (!m_Main->m_GameMonsterNormal) {
            EXPECT_TRUE(m_Driver.tap("monster_button"));
            m_Driver.settle();
        }
        EXPECT_TRUE(m_Driver.tap("button_2_off"));
        m_Driver.settle();
        // Read after settling, when the list is the last request on this path.
        m_ListQuery = m_Driver.queries(kMonsterPath).back();
        return m_Main->m_GameMonsterUnique;
    }
    CGameMonsterUnique* screen() const { return m_Main->m_GameMonsterUnique; }
    CTouchGroup* cell(int id) const { return screen() ? screen()->getCell(id) : nullptr; }
    bool tapIn(CTouchGroup* group, const char* name)
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        const bool tapped = widget && m_Driver.tapNode(widget);
        m_Driver.stepSeconds(0.3);
        return tapped;
    }
    // Collects the ids whose cell shows the icon, so that a test can compare the whole set of
    // marks at once. It uses the screen unchecked and must be called only while the list is open.
    std::set<int> marked(const char* icon) const
    {
        std::set<int> ids;
        for (const CUniqueMonsterEntry& e : screen()->m_Entries) {
            if (shownIn(cell(e.id), icon)) {
                ids.insert(e.id);
            }
        }
        return ids;
    }
    std::string m_ListQuery;
};

// Attack rises with the id while defence falls, so the two rankings run in opposite directions and
// a mark set from the wrong value lands on the wrong cells.
std::pair<int, int> rising(int id)
{
    return {100 + id, 500 - id};
}

TEST_F(CUniqueScreenTest, TabTwoShowsCapacitiesLeaderMarksAndFillsTheTown)
{
    std::vector<CUnique> all = uniques(7, rising);
    // Together with the leader passed below, this shows that the two are matched on all 64 bits;
    // matching only the low 32 could not tell this idx from a plain 77.
    all[2].idx = (1LL << 32) + 77; // a leader past 32 bits
    CGameMonsterUnique* s = open(uniqueList(7, 1, (1LL << 32) + 77, 0, all));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(m_ListQuery, "lang=0&uid=1001&toptab=1&mode=0&sort=0");
    EXPECT_EQ(m_Main->getRunPosition(), 39);
    EXPECT_EQ(m_Main->m_SectionTab, 3);
    auto* bar = dynamic_cast<CTouchGroup*>(s->getChildByTag(10000));
    EXPECT_TRUE(shownIn(bar, "button_2_on"));
    EXPECT_TRUE(shownIn(bar, "button_1_off"));
    CTouchGroup* header = s->getHeader();
    // One building adds 10 to the 30 places for holding and 5 to the 25 for battle.
    EXPECT_EQ(labelIn(header, "att_po_num_1"), "7/40");
    EXPECT_EQ(labelIn(header, "battle_po_num_1"), "7/30");
    EXPECT_EQ(labelIn(header, "att_po_txt"), "t56");
    EXPECT_EQ(labelIn(header, "arrayl_txt"), "t105");
    EXPECT_TRUE(shownIn(header, "array_att"));
    EXPECT_FALSE(shownIn(header, "array_defl"));
    EXPECT_EQ(s->m_LeaderRow, 2);
    EXPECT_EQ(marked("lead_icon"), (std::set<int>{2}));
    // Seven monsters are fewer than the 30 battle places, so each of them gets both marks.
    EXPECT_EQ(marked("batt_icon").size(), 7u);
    EXPECT_EQ(marked("def_icon").size(), 7u);
    // Two lines: 255 + 2 x 238, and the first cell under the header.
    EXPECT_FLOAT_EQ(s->m_ListContainer->getContentSize().height, 255 + 476 + 46);
    EXPECT_FLOAT_EQ(cell(0)->getPosition().y, 777 - 181 - 232);
    // Five cells to a line put id 6 second in the second line.
    EXPECT_FLOAT_EQ(cell(6)->getPosition().x, 4 + 128);
    // The town's record keeps 32-bit words, so the leader's idx is cut to its low part, 77, while
    // the screen goes on with the full value.
    EXPECT_EQ(record()->monster_unique_idx[2], 77);
    EXPECT_EQ(record()->monster_unique_idx[3], 1003);
    EXPECT_EQ(record()->monster_unique_midx[0], 5);
}

TEST_F(CUniqueScreenTest, CapacitiesHeightsAndMarks)
{
    struct Case {
        const char* label;
        int count, buildings;
        long long leader;
        const char* holding;
        const char* fighting;
        float height;
        size_t marks;
    };
    // Holding is 30 + 10 for each building, battle 25 + 5 for each. The marks are the least of the
    // monsters, the battle places and 80: 40 monsters with 35 places give 35, and 85 with 125
    // places give 80. Unlike the normal list there is no minimum height, so an empty one is just
    // 255.
    const Case cases[] = {
        {"none", 0, 0, 0, "0/30", "0/25", 255, 0},
        {"one line", 5, 0, 0, "5/30", "5/25", 255 + 238, 5},
        {"two buildings", 40, 2, 0, "40/50", "35/35", 255 + 8 * 238, 35},
        {"past the mark places", 85, 20, 0, "85/230", "85/125", 255 + 17 * 238, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CGameMonsterUnique* s = open(uniqueList(c.count, c.buildings, c.leader, 0, uniques(c.count, rising)));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(labelIn(s->getHeader(), "att_po_num_1"), c.holding);
        EXPECT_EQ(labelIn(s->getHeader(), "battle_po_num_1"), c.fighting);
        EXPECT_FLOAT_EQ(s->m_ListContainer->getContentSize().height, c.height + 46);
        EXPECT_EQ(marked("batt_icon").size(), c.marks);
        EXPECT_EQ(marked("def_icon").size(), c.marks);
        if (c.count > 80) {
            // Id 84 has the highest attack of all and still gets no mark: only the first 80
            // entries of the reply take part in the ranking.
            EXPECT_FALSE(shownIn(cell(84), "batt_icon"));
        }
    }
}

TEST_F(CUniqueScreenTest, TheLeaderIsAlwaysMarkedAndTheStrongestFight)
{
    // 30 monsters, no buildings: 25 marks. Attack rises with the id,
    // defence falls; the leader (id 0) is the weakest at attack.
    CGameMonsterUnique* s = open(uniqueList(30, 0, 1000, 0, uniques(30, rising)));
    ASSERT_NE(s, nullptr);
    std::set<int> fighters = marked("batt_icon");
    EXPECT_EQ(fighters.size(), 25u);
    EXPECT_TRUE(fighters.count(0)); // the leader
    EXPECT_TRUE(fighters.count(29));
    EXPECT_FALSE(fighters.count(5)); // 6..29 are the 24 strongest after it
    // Defence runs the other way, so the leader is also the strongest here and takes one place,
    // not two: ids 0 to 24 fill the 25 and id 25 is the first left out.
    std::set<int> defenders = marked("def_icon");
    EXPECT_TRUE(defenders.count(0));
    EXPECT_TRUE(defenders.count(24));
    EXPECT_FALSE(defenders.count(25));

    // No leader matched: the reply's first keeps place 0.
    s = open(uniqueList(30, 0, 999999, 0, uniques(30, rising)));
    EXPECT_TRUE(marked("batt_icon").count(0));
    EXPECT_TRUE(marked("lead_icon").empty());

    // A leader past the mark places keeps its icon and changes no place.
    s = open(uniqueList(85, 0, 1082, 0, uniques(85, rising)));
    // The leader's row is found in the whole list, not just in the first 80.
    EXPECT_EQ(s->m_LeaderRow, 82);
    EXPECT_EQ(marked("lead_icon"), (std::set<int>{82}));
    EXPECT_FALSE(shownIn(cell(82), "batt_icon"));
    // With id 82 out of the ranking, place 0 stays with the reply's first monster, although its
    // attack is the lowest.
    EXPECT_TRUE(marked("batt_icon").count(0));
}

TEST_F(CUniqueScreenTest, HostileListsKeepTheirIdsInRange)
{
    // With a count of 3 the ids may be 0, 1 or 2. That drops -1 and 3, and of the repeated ids the
    // first is kept, so entry 0 has idx 1 and not 2.
    CGameMonsterUnique* s = open(uniqueList(3, -4, 0, 9, {{0, 1}, {0, 2}, {-1, 3}, {3, 4}, {2, 5}, {1, 6}, {1, 7}}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_Entries.size(), 3u);
    EXPECT_EQ(cell(3), nullptr);
    EXPECT_EQ(s->getEntry(0)->idx, 1);
    EXPECT_EQ(labelIn(s->getHeader(), "att_po_num_1"), "3/-10");
    EXPECT_FALSE(shownIn(s->getHeader(), "array_att")); // no such order

    s = open(uniqueList(2000000000, 0, 0, 0, uniques(2, rising)));
    // A declared count larger than what arrived is brought down to the two entries held, so the
    // list is one line high: 255 + 238 + 46 = 539.
    EXPECT_EQ(s->m_MonsterCount, 2);
    EXPECT_FLOAT_EQ(s->m_ListContainer->getContentSize().height, 255 + 238 + 46);
}

TEST_F(CUniqueScreenTest, SortButtonCyclesTheOrders)
{
    // The order that must be asked for after 0, 1 and 2, the last going round to 0.
    const int expected[] = {1, 2, 0};
    int sort = 0;
    for (int next : expected) {
        // The screen takes its current order from the reply, so each round starts from the order
        // the one before ended with.
        CGameMonsterUnique* s = open(uniqueList(3, 0, 0, sort, uniques(3, rising)));
        ASSERT_NE(s, nullptr);
        // Replaces the rule that open() set, so that the reload after the tap comes back in the
        // new order.
        m_Driver.server().setReply(kMonsterPath, "toptab=1&mode=0", CLoopbackReply::ok(
            uniqueList(3, 0, 0, next, uniques(3, rising))));
        ASSERT_TRUE(tapIn(s->getHeader(), "button_arrayl"));
        m_Driver.settle();
        EXPECT_EQ(m_Driver.queries(kMonsterPath).back(),
                  "lang=0&uid=1001&toptab=1&mode=0&sort=" + std::to_string(next));
        sort = next;
    }
}

TEST_F(CUniqueScreenTest, LegendOpensAndTheBackKeyClosesIt)
{
    CGameMonsterUnique* s = open(uniqueList(3, 0, 0, 0, uniques(3, rising)));
    ASSERT_TRUE(tapIn(s->getHeader(), "button_info"));
    CTouchGroup* legend = window(1025);
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 40);
    EXPECT_EQ(labelIn(legend, "name1"), "t93");
    EXPECT_EQ(labelIn(legend, "deffic_txt"), "t97");
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(1025), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 39);
    // The legend blocks the list while it is open, so touches have to be given back along with the
    // run position.
    EXPECT_TRUE(m_Main->isTouchEnabled());
}

TEST_F(CUniqueScreenTest, InfoPopupShowsThePanelAndItsActionsCloseIt)
{
    std::vector<CUnique> all = uniques(3, rising);
    all[1].skill = 26;
    CGameMonsterUnique* s = open(uniqueList(3, 0, 0, 0, all));
    ASSERT_TRUE(tapIn(cell(1), "monster_kk"));
    CTouchGroup* info = window(257);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 41);
    // 0 means that no action has been picked yet; the value decides what happens once the popup is
    // left.
    EXPECT_EQ(s->m_InfoChoice, 0);
    EXPECT_EQ(labelIn(info, "name_01"), "Brave Old Mon1");
    EXPECT_EQ(labelIn(info, "skill_txt"), "[Roar] heals 5");
    EXPECT_EQ(labelIn(info, "rank_num"), "Rank 11");
    EXPECT_EQ(labelIn(info, "leader_txt"), "t58");
    EXPECT_TRUE(shownIn(info, "ic_dark"));
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(257), nullptr);
    EXPECT_TRUE(m_Main->isTouchEnabled());

    // To the auction's register tab.
    ASSERT_TRUE(tapIn(cell(1), "monster_kk"));
    ASSERT_TRUE(tapIn(window(257), "button_bazzar"));
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries("/auction.php").back(), "lang=0&uid=1001&toptab=1&mode=0");
}

TEST_F(CUniqueScreenTest, LeaderChangeSendsTheLowBitsAndReloadsKeepingTheScroll)
{
    std::vector<CUnique> all = uniques(30, rising);
    // 5 x 2 to the power of 32 plus 4321: the request must carry only the low part, 4321.
    all[12].idx = (5LL << 32) + 4321;
    CGameMonsterUnique* s = open(uniqueList(30, 0, 1000, 1, all));
    ASSERT_NE(s, nullptr);
    // Thirty monsters make six lines, enough to scroll. The offset is set at once, without
    // animation, so that the reload has a definite position to keep.
    s->m_ListView->setContentOffset(CPoint(0, -400), false);
    // Selects and opens directly instead of tapping, so monster 12 need not be in view at this
    // offset.
    s->m_SelectedIndex = 12;
    s->setWindowUniqueInfo();
    m_Driver.stepSeconds(0.3);
    ASSERT_TRUE(tapIn(window(257), "button_leader"));
    CTouchGroup* confirm = window(769);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 42);
    EXPECT_EQ(labelIn(confirm, "monbuy_txt"), "t85");
    // Cancelled: the information popup is usable again.
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(769), nullptr);
    // Only the question on top has closed. The popup beneath was locked by it and must react
    // again, or the second try at button_leader would fail.
    EXPECT_TRUE(window(257)->isTouchEnabled());
    EXPECT_EQ(m_Main->getRunPosition(), 41);

    ASSERT_TRUE(tapIn(window(257), "button_leader"));
    m_Driver.server().setReply(kMonsterPath, "toptab=1&mode=2", CLoopbackReply::ok());
    ASSERT_TRUE(tapIn(window(769), "button_cfm"));
    // The change request, the closing of the popups and the reload come one after another, so the
    // test settles, lets time pass and settles again before it reads the queries.
    m_Driver.settle();
    m_Driver.stepSeconds(0.5);
    m_Driver.settle();
    const std::vector<std::string> sent = m_Driver.queries(kMonsterPath);
    ASSERT_GE(sent.size(), 2u);
    // The change comes first and the reload after it; the reload keeps order 1, in which the list
    // was opened.
    EXPECT_EQ(sent[sent.size() - 2], "lang=0&uid=1001&toptab=1&mode=2&umidx1=4321");
    EXPECT_EQ(sent.back(), "lang=0&uid=1001&toptab=1&mode=0&sort=1");
    EXPECT_TRUE(hasMessage("t88"));
    ASSERT_NE(screen(), nullptr);
    // The reload builds a new screen. From here `s` may only be compared, not followed, which is
    // why the offset is read through screen().
    EXPECT_NE(screen(), s);
    EXPECT_FLOAT_EQ(screen()->m_ListView->getContentOffset().y, -400);
    EXPECT_EQ(window(257), nullptr);
    EXPECT_TRUE(m_Main->isTouchEnabled());
}

TEST_F(CUniqueScreenTest, SaleCreditsHalfThePriceUpToTheCapAndReloadsFromTheTop)
{
    std::vector<CUnique> all = uniques(3, rising);
    // An odd price, so that the half has to be rounded: 1001 / 2 gives 500.
    all[1].price = 1001;
    // With no skill the sale question reads "Brave Mon1", while the popup test with skill 26 shows
    // "Brave Old Mon1".
    all[1].skill = 0;
    open(uniqueList(3, 0, 0, 2, all));
    // One below the cap, so that adding 500 must stop at 999999999999999999 and not go past it. It
    // is set after open(), just before the sale.
    record()->gold = 999999999999999998LL;
    ASSERT_TRUE(tapIn(cell(1), "monster_kk"));
    ASSERT_TRUE(tapIn(window(257), "button_sale"));
    CTouchGroup* sale = window(513);
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 43);
    EXPECT_EQ(labelIn(sale, "monsale_txt"), "sell Brave Mon1?");
    EXPECT_EQ(labelIn(sale, "price_num"), "500");
    // The delay keeps the request unanswered while the next lines try to close the information
    // popup.
    m_Driver.server().setReply(kMonsterPath, "toptab=1&mode=1", CLoopbackReply::ok().withDelay(300));
    // Tapped without the helper, whose 0.3 seconds would let the sale popup finish closing before
    // the check.
    ASSERT_TRUE(m_Driver.tapNode(sale->getWidgetByName("button_sale")));
    // A confirmed sale keeps the information popup locked until its reply:
    // a tap on its close while the sale popup closes does nothing.
    ASSERT_NE(window(257), nullptr);
    m_Driver.tapNode(window(257)->getWidgetByName("button_wclose"));
    // The choice must still be the sale. Had the tap on the close button been taken, the popup
    // would have dropped it before the reply came.
    EXPECT_EQ(screen()->m_InfoChoice, CGameMonsterUnique::kInfoSale);
    m_Driver.stepSeconds(0.3);
    m_Driver.settle();
    m_Driver.stepSeconds(0.5);
    m_Driver.settle();
    const std::vector<std::string> sent = m_Driver.queries(kMonsterPath);
    // Here 1001 is the idx of the monster with id 1; that it equals the price and the player's uid
    // is chance.
    EXPECT_EQ(sent[sent.size() - 2], "lang=0&uid=1001&toptab=1&mode=1&midx=1001");
    EXPECT_EQ(sent.back(), "lang=0&uid=1001&toptab=1&mode=0&sort=2");
    EXPECT_EQ(record()->gold, 999999999999999999LL);
    EXPECT_EQ(window(257), nullptr);
    EXPECT_TRUE(m_Main->isTouchEnabled());
}

TEST_F(CUniqueScreenTest, ACancelledSaleLeavesTheInfoPopupAndARefusedOneTheGold)
{
    open(uniqueList(3, 0, 0, 0, uniques(3, rising)));
    ASSERT_TRUE(tapIn(cell(0), "monster_kk"));
    ASSERT_TRUE(tapIn(window(257), "button_sale"));
    ASSERT_TRUE(tapIn(window(513), "w_button_close_rr"));
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(513), nullptr);
    ASSERT_NE(window(257), nullptr);
    EXPECT_TRUE(window(257)->isTouchEnabled());

    // Selling again from the same popup shows that the cancelled try left nothing locked behind.
    ASSERT_TRUE(tapIn(window(257), "button_sale"));
    m_Driver.server().setReply(kMonsterPath, "toptab=1&mode=1", CLoopbackReply::error(12, "Not now."));
    ASSERT_TRUE(tapIn(window(513), "button_sale"));
    m_Driver.settle();
    EXPECT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "Not now.");
    // The gold is credited on an accepted reply, not when the sale is confirmed, so a refusal
    // leaves the starting 5000.
    EXPECT_EQ(record()->gold, 5000);
    EXPECT_NE(window(257), nullptr);
}

} // namespace
} // namespace montest
