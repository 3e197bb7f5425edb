// The combination screen the player's way: the tab from the normal screen,
// the grade bars and rows of hostile and ordinary lists, the two slots and
// the greying rule, the price window, the gold and gem mixes with their
// result overlay and window, the go-to-shop question and the back key.
#include "CCombineFixture.h"

#include "kit/CMonsterAnimation.h"
#include "main/CRunPosition.h"
#include "platform/ui/CLayoutAnimationManager.h"

namespace {

using namespace combinetest;

// Scripts the server's list, price and mix replies, then drives the combination screen by taps and
// the back key and compares widgets, the player's record and the last query sent. The queries
// share toptab=2 and differ by mode: 0 asks for the list, 2 for the price and 1 for the mix. The
// usual path is open(), two picks, the price window 257, a mix reply set before the mix button is
// tapped, and the result window 513. Closing the result asks for the list again, so the helpers
// look the screen up at each call instead of keeping a pointer.
const char* const kPrice =
    "<combination combination_gold=\"1500\" combination_gem=\"3\" combination_probability=\"55\" "
    "combination_new_idx=\"31\"/>";

// A result of 1 is a success and 0 a failure. The other fields are filled in either way, so a
// failed mix still brings a name and numbers.
std::string resultReply(int result, const std::string& name = "Blaze Hound", int vip = 0)
{
    return "<combination result=\"" + std::to_string(result) + "\" monster_new_idx=\"31\" monster_new_name=\"" + name +
           "\" monster_new_comment=\"Born of two flames.\" monster_new_attack=\"1300\" monster_new_defense=\"1100\" "
           "monster_new_attribute=\"2\" monster_new_grade=\"3\" vip_grade_new=\"" + std::to_string(vip) + "\"/>";
}

class CCombinationTest : public CCombineTest {
protected:
    // The replies must be in place before the tab opens, because opening it sends the list request
    // at once. The price reply is set here too, so a test that goes on to openPrice() needs no
    // further set-up.
    void open(const std::vector<CRow>& rows)
    {
        m_Driver.server().setReply(kMonsterPath, "toptab=2&mode=0", CLoopbackReply::ok(combinationList(rows)));
        m_Driver.server().setReply(kMonsterPath, "toptab=2&mode=2", CLoopbackReply::ok(kPrice));
        openTab(3);
    }
    // Null when there is no main scene or no combination screen; row() and panel() pass that null
    // on.
    CGameMonsterCombination* screen() const { return m_Main ? m_Main->m_GameMonsterCombination : nullptr; }
    CTouchGroup* row(int id) const { return screen() ? screen()->getRow(id) : nullptr; }
    CTouchGroup* panel() const { return screen() ? screen()->getPanel() : nullptr; }
    // The assertion leaves this helper alone, not the test that called it, so a failed pick is
    // reported with its id and the test runs on.
    void pick(int id) { ASSERT_TRUE(tapIn(row(id), "monster_nn")) << id; }
    // Both slots with rows 0 and 1, the mix button, the price window.
    void openPrice()
    {
        // Rows 0 and 1 must exist and share a grade, since the first pick greys the rows of other
        // grades.
        pick(0);
        pick(1);
        ASSERT_TRUE(tapIn(panel(), "btt_mix_on"));
        m_Driver.settle();
        m_Driver.stepSeconds(0.3);
        ASSERT_NE(window(257), nullptr);
    }
};

TEST_F(CCombinationTest, TheTabOpensTheListWithItsBarsRowsAndPanel)
{
    // Seven of grade 2 make two rows; an id past the listed ones, a used
    // id and grades 1 and 8 take no place.
    std::vector<CRow> rows;
    // Kinds 10 to 16, one owned of each, with ids 0 to 6. Five fit in a row, so the last two go to
    // a second one.
    for (int i = 0; i < 7; ++i) {
        rows.push_back({i, 10 + i, 1, 2});
    }
    rows.push_back({7, 40, 3, 4});
    // Twelve monsters are listed in all, so the valid ids run from 0 to 11 and 12 is the first one
    // past them.
    rows.push_back({12, 41, 1, 4});
    rows.push_back({3, 42, 1, 4});
    rows.push_back({8, 43, 1, 1});
    rows.push_back({8, 44, 1, 8});
    open(rows);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(lastQuery(), "lang=0&uid=1001&toptab=2&mode=0");
    EXPECT_EQ(m_Main->getRunPosition(), CGameMonsterCombination::kRunPosition);
    // Seven of grade 2 and the one of grade 4 with id 7 remain out of the twelve.
    EXPECT_EQ(screen()->m_EntryCount, 8);
    EXPECT_EQ(screen()->m_Entries.size(), 8u);
    // 76 + (55 + 460) + (55 + 230), and the container's 46.
    EXPECT_FLOAT_EQ(screen()->m_ListContainer->getContentSize().height, 876 + 46);
    for (int id = 0; id < 8; ++id) {
        EXPECT_NE(row(id), nullptr) << id;
    }
    EXPECT_EQ(row(8), nullptr);
    EXPECT_EQ(row(12), nullptr);
    EXPECT_EQ(labelIn(row(7), "have_num"), "3");
    // The list fixture gives a kind an attack of a hundred times its number, so kind 40 shows
    // 4,000 with the thousands separator.
    EXPECT_EQ(labelIn(row(7), "nn_att_num"), "4,000");
    EXPECT_EQ(labelIn(row(0), "have"), screenText(30));
    EXPECT_EQ(labelIn(panel(), "mix_on_txt"), screenText(29));
    // The two mix buttons stand for one button in two states; the off one shows while a slot is
    // empty.
    EXPECT_TRUE(shownIn(panel(), "btt_mix_off"));
    EXPECT_FALSE(shownIn(panel(), "btt_mix_on"));
    // The sixth monster of grade 2 starts the second row, 230 lower.
    EXPECT_FLOAT_EQ(row(0)->getPositionY() - row(5)->getPositionY(), 230);
    // The second row starts again at the first column.
    EXPECT_FLOAT_EQ(row(5)->getPositionX(), 4);
}

TEST_F(CCombinationTest, ListHeightsByReplyShape)
{
    // The shapes are an empty list, grades without a bar, one monster, a full row of five beside a
    // second grade, and ids outside the list. In the last shape two monsters are listed, so -1 and
    // 5 both fall outside 0 to 1 and the height stays at 76.
    struct CCase {
        std::vector<CRow> rows;
        float height;
    } cases[] = {
        {{}, 76},
        {{{0, 1, 1, 1}, {1, 2, 1, 8}}, 76},
        {{{0, 1, 1, 3}}, 76 + 55 + 230},
        {{{0, 1, 1, 3}, {1, 2, 1, 3}, {2, 3, 1, 3}, {3, 4, 1, 3}, {4, 5, 1, 3}, {5, 6, 1, 7}}, 76 + 285 + 285},
        {{{-1, 1, 1, 3}, {5, 2, 1, 3}}, 76},
    };
    for (const CCase& c : cases) {
        tinyxml2::XMLDocument doc;
        // The list text is wrapped in one root element, which is then handed to collect(). No
        // screen is opened, so this checks the counting and the height sum alone.
        doc.Parse(("<result>" + combinationList(c.rows) + "</result>").c_str());
        EXPECT_FLOAT_EQ(CGameMonsterCombination::getListHeight(CGameMonsterCombination::collect(doc.RootElement())),
                        c.height);
    }
}

TEST_F(CCombinationTest, SlotsTakeOneGradeAndAKindOwnedOnceOnlyOnce)
{
    // Ids 0 and 1 share grade 2 but are owned once and twice; id 2 has grade 4. That is enough to
    // tell the two reasons for greying apart.
    open({{0, 15, 1, 2}, {1, 16, 2, 2}, {2, 40, 1, 4}});
    pick(0);
    // The slot holds the number of the picked row, and -1 when it is empty, so 0 is a real pick.
    EXPECT_EQ(screen()->m_SlotIndex[0], 0);
    EXPECT_EQ(screen()->m_SlotGrade[0], 2);
    EXPECT_TRUE(isGrey(row(0)));  // owned once
    // Same grade and not yet used, so it stays open for the other slot.
    EXPECT_FALSE(isGrey(row(1)));
    EXPECT_TRUE(isGrey(row(2)));  // another grade
    EXPECT_TRUE(shownIn(panel(), "mon_nn_le"));
    // The left slot comes off; everything is enabled again.
    ASSERT_TRUE(tapIn(panel(), "mon_nn_le"));
    EXPECT_EQ(screen()->m_SlotIndex[0], -1);
    EXPECT_FALSE(isGrey(row(0)));
    EXPECT_FALSE(isGrey(row(2)));
    // A kind owned twice fills both slots; then every row is grey and the
    // mix button is live.
    pick(1);
    // One of the two owned is still free, so the row can be picked a second time.
    EXPECT_FALSE(isGrey(row(1)));
    pick(1);
    EXPECT_EQ(screen()->m_SlotIndex[1], 1);
    EXPECT_TRUE(isGrey(row(1)));
    EXPECT_TRUE(shownIn(panel(), "btt_mix_on"));
    EXPECT_FALSE(shownIn(panel(), "btt_mix_off"));
    // The back key takes the right material off, then the left one.
    m_Driver.back();
    EXPECT_EQ(screen()->m_SlotIndex[1], -1);
    m_Driver.back();
    EXPECT_EQ(screen()->m_SlotIndex[0], -1);
}

TEST_F(CCombinationTest, GoldMixPlaysTheOverlayThenTheResultAndReloadsInPlace)
{
    open({{0, 15, 2, 2}, {1, 16, 1, 2}});
    // Turns the overlay on; the failed mix below runs with 0 and gets no overlay.
    m_App->m_Option.anitake = 1;
    openPrice();
    // The two kinds come from rows 0 and 1 in slot order, followed by their common grade.
    EXPECT_EQ(lastQuery(), "lang=0&uid=1001&toptab=2&mode=2&midx1=15&midx2=16&mgrade=2");
    CTouchGroup* price = window(257);
    // The run position follows the window on top: 45 at the price, 46 at the result and 44 back at
    // the list.
    EXPECT_EQ(m_Main->getRunPosition(), 45);
    EXPECT_EQ(labelIn(price, "mixsuc_percent_1_num"), "55%");
    EXPECT_EQ(labelIn(price, "mix_cost_num"), "1,500");
    // The reply carries one probability, 55, which belongs to the gold mix; the gem mix shows
    // 100%.
    EXPECT_EQ(labelIn(price, "mixsuc_percent_2_num"), "100%");
    EXPECT_EQ(labelIn(price, "mix_cost_numjewel"), "3");
    EXPECT_EQ(labelIn(price, "nn_mon_name_le"), "Kind 15");
    EXPECT_EQ(labelIn(price, "att_num_ri"), "1,600");

    m_Driver.server().setReply(kMonsterPath, "toptab=2&mode=1", CLoopbackReply::ok(resultReply(1, "Blaze Hound", 2)));
    // Starts one below the grade in the reply, so the change to 2 and its message can be seen.
    record()->vip_grade = 1;
    ASSERT_TRUE(tapIn(price, "Button_mixnomal"));
    m_Driver.settle();
    // cbt is 0 for gold and 1 for gems. The closing midx=31 is the combination_new_idx that the
    // price reply brought, so the mix request depends on the price having been loaded.
    EXPECT_EQ(lastQuery(), "lang=0&uid=1001&toptab=2&mode=1&cbt=0&midx1=15&midx2=16&mgrade=2&midx=31");
    EXPECT_EQ(m_Manager->m_CombinationResult.result, 1);
    EXPECT_STREQ(m_Manager->m_CombinationResult.monster_new_name, "Blaze Hound");
    EXPECT_EQ(record()->vip_grade, 2);
    EXPECT_TRUE(hasMessage(globalText(67)));
    // The overlay plays the success over its dim, music paused.
    ASSERT_NE(m_Main->getChildByTag(4097), nullptr);
    EXPECT_NE(m_Main->getChildByTag(4096), nullptr);
    EXPECT_TRUE(CLayoutAnimationManager::getInstance()->isAnimationPlaying("NewProject_1.json", "capture00"));
    EXPECT_EQ(audioCalls("playEffect sounds/EFF/comb_success.mp3 once"), 1u);
    // The result window waits for the overlay to end, so the test steps until it appears instead
    // of expecting it right after the reply.
    ASSERT_TRUE(m_Driver.stepUntil([this] { return window(513) != nullptr; }, 300));
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(m_Main->getChildByTag(4097), nullptr);
    EXPECT_EQ(window(257), nullptr);
    CTouchGroup* result = window(513);
    EXPECT_EQ(m_Main->getRunPosition(), 46);
    EXPECT_EQ(labelIn(result, "mix_txt"), screenText(38));
    EXPECT_EQ(labelIn(result, "name_01"), "Blaze Hound");
    EXPECT_EQ(labelIn(result, "rank_num"), "Rank 31");
    EXPECT_EQ(labelIn(result, "att_num"), "1,300");
    EXPECT_FALSE(shownIn(result, "have"));
    // The price reply's 1,500 is taken from the gold, and the gems stay untouched because this was
    // the gold mix.
    EXPECT_EQ(record()->gold, 5000 - 1500);
    EXPECT_EQ(record()->gem, 20);

    // Counted before the tap, so the check below proves that confirming sends exactly one more
    // request.
    const size_t lists = m_Driver.queries(kMonsterPath).size();
    ASSERT_TRUE(tapIn(result, "button_cfm"));
    m_Driver.settle();
    EXPECT_EQ(window(513), nullptr);
    EXPECT_EQ(m_Driver.queries(kMonsterPath).size(), lists + 1);
    EXPECT_EQ(lastQuery(), "lang=0&uid=1001&toptab=2&mode=0");
    EXPECT_TRUE(m_Manager->m_isKeepScroll);
    EXPECT_EQ(m_Main->getRunPosition(), 44);
}

TEST_F(CCombinationTest, FailedGemMixWithoutAnimationStillTakesThePrice)
{
    open({{0, 15, 2, 2}, {1, 16, 1, 2}});
    m_App->m_Option.anitake = 0;
    // Exactly the price of 3, the smallest amount that must still be accepted; it leaves 0.
    record()->gem = 3;
    openPrice();
    m_Driver.server().setReply(kMonsterPath, "toptab=2&mode=1", CLoopbackReply::ok(resultReply(0)));
    ASSERT_TRUE(tapIn(window(257), "Button_mixspcial"));
    m_Driver.settle();
    EXPECT_EQ(lastQuery(), "lang=0&uid=1001&toptab=2&mode=1&cbt=1&midx1=15&midx2=16&mgrade=2&midx=31");
    EXPECT_EQ(m_Main->getChildByTag(4097), nullptr);
    m_Driver.stepSeconds(0.5);
    CTouchGroup* result = window(513);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(window(257), nullptr);
    EXPECT_EQ(labelIn(result, "mix_txt"), screenText(39));
    // Besides its own text, the failure line is drawn in a colour without green.
    EXPECT_EQ(result->getWidgetByName("mix_txt")->getColor().g, 0);
    EXPECT_EQ(record()->gem, 0);
    EXPECT_EQ(record()->gold, 5000);
}

TEST_F(CCombinationTest, ShortGoldAsksToGoToTheShopAndSendsNothing)
{
    open({{0, 15, 2, 2}, {1, 16, 1, 2}});
    // One short of each price, 1,499 against 1,500 gold and 2 against 3 gems, so both buttons must
    // refuse.
    record()->gold = 1499;
    record()->gem = 2;
    openPrice();
    for (const char* button : {"Button_mixnomal", "Button_mixspcial"}) {
        SCOPED_TRACE(button);
        // Taken after the price has loaded, so an unchanged count means that the refused mix sent
        // nothing.
        const size_t requests = m_Driver.server().getRequestCount();
        ASSERT_TRUE(tapIn(window(257), button));
        m_Driver.settle();
        EXPECT_EQ(m_Driver.server().getRequestCount(), requests);
        EXPECT_NE(m_Main->getChildByTag(CGameMain::kGotoShopWindowTag), nullptr);
        EXPECT_TRUE(screen()->m_isGotoShop);
        ASSERT_TRUE(m_Driver.tap("button_cancle"));
        m_Driver.stepSeconds(0.5);
        // Cancelling the question leaves the price window open, and the second button is tried in
        // that same window.
        EXPECT_NE(window(257), nullptr);
    }
    // The back key at the price window presses its close.
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(257), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 44);
}

TEST_F(CCombinationTest, AFailedReplyLeavesThePriceWindowOpen)
{
    open({{0, 15, 2, 2}, {1, 16, 1, 2}});
    openPrice();
    // The request itself succeeds but the reply has no combination element, so no result opens and
    // no gold is taken.
    m_Driver.server().setReply(kMonsterPath, "toptab=2&mode=1", CLoopbackReply::ok("<nothing/>"));
    ASSERT_TRUE(tapIn(window(257), "Button_mixnomal"));
    m_Driver.settle();
    m_Driver.stepSeconds(0.5);
    EXPECT_NE(window(257), nullptr);
    EXPECT_EQ(window(513), nullptr);
    EXPECT_EQ(record()->gold, 5000);
}

TEST_F(CCombinationTest, LongTextsAreCutAndAnUnknownKindShowsNoMonster)
{
    open({{0, 15, 2, 2}, {1, 16, 1, 2}});
    m_App->m_Option.anitake = 0;
    openPrice();
    const std::string longName(100, 'n');
    std::string reply = resultReply(1, longName);
    reply.replace(reply.find("monster_new_idx=\"31\""), 21, "monster_new_idx=\"999\"");
    m_Driver.server().setReply(kMonsterPath, "toptab=2&mode=1", CLoopbackReply::ok(reply));
    ASSERT_TRUE(tapIn(window(257), "Button_mixnomal"));
    m_Driver.settle();
    m_Driver.stepSeconds(0.5);
    // Of the hundred letters 63 are kept.
    EXPECT_EQ(std::string(m_Manager->m_CombinationResult.monster_new_name), std::string(63, 'n'));
    CTouchGroup* result = window(513);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(labelIn(result, "rank_num"), "Rank 999");
    CWidget* holder = result->getWidgetByName("info_mon_mix");
    ASSERT_NE(holder, nullptr);
    auto* monster = dynamic_cast<CMonsterAnimation*>(holder->getNodeByTag(10));
    ASSERT_NE(monster, nullptr);
    // The animation node is still created and placed under tag 10, but for kind 999 it has no
    // children to draw.
    EXPECT_TRUE(monster->getChildren().empty());
}

TEST_F(CCombinationTest, KeepScrollStaysInPlaceButNeverPastTheNewTop)
{
    std::vector<CRow> rows;
    for (int i = 0; i < 20; ++i) {
        // Grades run from 2 to 7 in turn, so six bars with one row each make a list tall enough to
        // scroll.
        rows.push_back({i, 10 + i, 1, 2 + i % 6});
    }
    open(rows);
    CScrollView* list = screen()->m_ListView;
    // The offset is negative for a list taller than its view, and this value shows its upper end.
    // Adding 300 moves 300 down the list.
    const float top = list->getViewSize().height - list->getContentSize().height;
    list->setContentOffset(CPoint(0, top + 300), false);
    m_Manager->RequestMonsterCombinationList(true);
    m_Driver.settle();
    EXPECT_FLOAT_EQ(screen()->m_ListView->getContentOffset().y, top + 300);
    // The list shrank to one row: its new top, not the old place.
    screen()->m_ListView->setContentOffset(CPoint(0, top), false);
    m_Driver.server().setReply(kMonsterPath, "toptab=2&mode=0", CLoopbackReply::ok(combinationList({{0, 15, 1, 2}})));
    m_Manager->RequestMonsterCombinationList(true);
    m_Driver.settle();
    // The view is read again after the reload, since the pointer from before may belong to the
    // replaced list.
    list = screen()->m_ListView;
    EXPECT_FLOAT_EQ(list->getContentOffset().y, list->getViewSize().height - list->getContentSize().height);
}

} // namespace
