// The reinforcement screen the player's way: its bands per grade, the town's
// monsters, the four slots and the greying rule, the item button's cycle and
// its go-to-shop question, the refusal at the unique holding limit, the price
// window and the result with the server's gold.
#include "CCombineFixture.h"

#include "platform/ui/CLayoutAnimationManager.h"

namespace {

using namespace combinetest;

// Scripts the replies for toptab=3, where mode 0 is the list, 2 the price and 1 the reinforcement,
// and drives the screen from material rows to the result. Ordinary and unique monsters come in
// separate lists with their own ids and slots, while the grade picked first limits both. The item
// count is set by repeated taps on one button and goes out with the price and result requests.
// After a result the gold is taken from the server's reply when it carries one, not worked out
// from the price. The last test reads replies directly, without a screen.
const char* const kPrice =
    "<reinforcement reinforcement_gold=\"2000\" attack_min=\"1200\" attack_max=\"15000\" defense_min=\"900\" "
    "defense_max=\"12000\"/>";

// An empty gold text leaves the user_info element out altogether, which is how a reply without a
// gold value is made. The long skill name holds printf style places, so the shown text depends on
// values filled in later.
std::string resultReply(int skillType, const std::string& gold)
{
    return "<reinforcement monster_new_idx=\"23\" monster_new_name=\"Frost\" monster_new_comment=\"Tempered.\" "
           "monster_new_name_add_0=\"Keen\" monster_new_name_add_1=\"Icy\" monster_new_attack=\"2400\" "
           "monster_new_defense=\"2100\" monster_new_skill_type=\"" + std::to_string(skillType) +
           "\" monster_new_skill_grade=\"9\" monster_new_skill_name_short=\"Chill\" "
           "monster_new_skill_name_long=\"%.1f%% for %d turns\" monster_new_attribute=\"5\" monster_new_grade=\"3\" "
           "monster_normal_attack=\"1\" monster_normal_defense=\"1\"/>" +
           (gold.empty() ? std::string() : "<user_info gold=\"" + gold + "\"/>");
}

class CReinforcementTest : public CCombineTest {
protected:
    // Three items and one building unless a test says otherwise. Both replies are set before the
    // tab opens, because opening it asks for the list.
    void open(const std::vector<CRow>& rows, const std::vector<CUnique>& uniques, int items = 3, int buildings = 1)
    {
        m_Driver.server().setReply(kMonsterPath, "toptab=3&mode=0",
                                   CLoopbackReply::ok(reinforcementList(rows, uniques, items, buildings)));
        m_Driver.server().setReply(kMonsterPath, "toptab=3&mode=2", CLoopbackReply::ok(kPrice));
        openTab(4);
    }
    CGameMonsterReinforcement* screen() const { return m_Main ? m_Main->m_GameMonsterReinforcement : nullptr; }
    CTouchGroup* normal(int id) const
    {
        // Ordinary rows count from 500000 and unique ones from 600000, so id 0 can exist in both
        // lists without a clash. Null means that the monster has no row.
        return screen() ? dynamic_cast<CTouchGroup*>(screen()->m_ListContainer->getChildByTag(500000 + id)) : nullptr;
    }
    CTouchGroup* unique(int id) const
    {
        return screen() ? dynamic_cast<CTouchGroup*>(screen()->m_ListContainer->getChildByTag(600000 + id)) : nullptr;
    }
    CTouchGroup* panel() const { return screen() ? screen()->getPanel() : nullptr; }
};

TEST_F(CReinforcementTest, TheTabOpensBandsPerGradeAndFillsTheTown)
{
    // Grade 3: two normal monsters and one unique; grade 5: one unique;
    // grades 1 and 2 uniques take places but no row.
    open({{0, 22, 2, 3}, {1, 23, 1, 3}, {2, 10, 1, 2}}, {{0, 9001, 42, 3}, {1, 9002, 43, 1}, {2, 9003, 44, 5}});
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(lastQuery(), "lang=0&uid=1001&toptab=3&mode=0");
    EXPECT_EQ(m_Main->getRunPosition(), CGameMonsterReinforcement::kRunPosition);
    // 126 + (55 + 230 + 230) + (55 + 230), and the container's 46.
    EXPECT_FLOAT_EQ(screen()->m_ListContainer->getContentSize().height, 126 + 515 + 285 + 46);
    EXPECT_NE(normal(0), nullptr);
    EXPECT_NE(normal(1), nullptr);
    EXPECT_NE(unique(0), nullptr);
    // It is of grade 1 and gets no row, yet it is counted below and stored in the record at its
    // own place, index 1.
    EXPECT_EQ(unique(1), nullptr);
    EXPECT_NE(unique(2), nullptr);
    EXPECT_EQ(screen()->m_UniqueCount, 3);
    EXPECT_EQ(record()->monster_unique_idx[1], 9002);
    EXPECT_EQ(record()->monster_unique_midx[2], 44);
    // Items chosen so far, then items owned.
    EXPECT_EQ(labelIn(panel(), "use_num"), "0/3");
    EXPECT_EQ(labelIn(panel(), "inch_on_txt"), screenText(43));
}

TEST_F(CReinforcementTest, ItemButtonCyclesUpToNineOrWhatIsOwned)
{
    // The count rises to the smaller of nine and the number owned, then falls back to 0. With 3
    // owned the fourth tap gives 0; with 20 owned it takes the tenth.
    struct CCase {
        int owned;
        std::vector<std::string> shown;
    } cases[] = {
        {3, {"1/3", "2/3", "3/3", "0/3", "1/3"}},
        {20, {"1/20", "2/20", "3/20", "4/20", "5/20", "6/20", "7/20", "8/20", "9/20", "0/20"}},
    };
    ASSERT_NE(enterHome(), nullptr);
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.owned);
        m_Driver.server().setReply(kMonsterPath, "toptab=3&mode=0",
                                   CLoopbackReply::ok(reinforcementList({}, {}, c.owned, 0)));
        // Loading the list again sets the chosen count back to 0: the first case ends at 1/3 and
        // the next still begins with 1/20.
        m_Manager->RequestMonsterReinforcementList(false);
        m_Driver.settle();
        for (const std::string& shown : c.shown) {
            ASSERT_TRUE(tapIn(panel(), "btt_item_kk"));
            EXPECT_EQ(labelIn(panel(), "use_num"), shown);
        }
    }
    // None owned: the go-to-shop question, the count stays.
    m_Driver.server().setReply(kMonsterPath, "toptab=3&mode=0", CLoopbackReply::ok(reinforcementList({}, {}, 0, 0)));
    m_Manager->RequestMonsterReinforcementList(false);
    m_Driver.settle();
    ASSERT_TRUE(tapIn(panel(), "btt_item_kk"));
    EXPECT_EQ(labelIn(panel(), "use_num"), "0/0");
    EXPECT_NE(m_Main->getChildByTag(CGameMain::kGotoShopWindowTag), nullptr);
}

TEST_F(CReinforcementTest, AUniqueMaterialKeepsItsGradeAndGreysItself)
{
    // Grades 5 and 6 both appear among the ordinary and the unique monsters, so the greying can be
    // checked across the two lists.
    open({{0, 40, 1, 5}, {1, 41, 1, 6}}, {{0, 9001, 42, 5}, {1, 9002, 43, 5}, {2, 9003, 44, 6}});
    ASSERT_TRUE(tapIn(unique(0), "monster_kk"));
    EXPECT_EQ(screen()->m_UniqueSlot[0], 0);
    EXPECT_TRUE(shownIn(panel(), "mon_kk_le_g"));
    EXPECT_TRUE(screen()->isMonsterAdded(0));
    // A unique monster exists once, so its row greys as soon as it is picked, while the other
    // unique of grade 5 stays open.
    EXPECT_TRUE(isGrey(unique(0)));
    EXPECT_FALSE(isGrey(unique(1)));
    EXPECT_FALSE(isGrey(normal(0)));
    EXPECT_TRUE(isGrey(normal(1)));
    EXPECT_TRUE(isGrey(unique(2)));
    // The back key takes it off again.
    m_Driver.back();
    EXPECT_FALSE(screen()->isMonsterAdded(0));
    EXPECT_FALSE(shownIn(panel(), "mon_kk_le_g"));
    // With the slots empty again no grade is set, and the grade 6 row can be picked once more.
    EXPECT_FALSE(isGrey(normal(1)));
}

TEST_F(CReinforcementTest, TheHoldingLimitRefusesTwoNormalMaterials)
{
    // 40 unique monsters held (grade 1: no rows) and one building: 30 + 10.
    std::vector<CUnique> held;
    for (int i = 0; i < 39; ++i) {
        held.push_back({i, 8000 + i, 1, 1});
    }
    // The fortieth has grade 3 and so has a row, but it is not picked here.
    held.push_back({39, 9039, 42, 3});
    open({{0, 22, 2, 3}}, held);
    // Two of this kind are owned, so the same row fills both slots and no unique monster is among
    // the materials.
    ASSERT_TRUE(tapIn(normal(0), "monster_nn"));
    ASSERT_TRUE(tapIn(normal(0), "monster_nn"));
    const size_t requests = m_Driver.server().getRequestCount();
    ASSERT_TRUE(tapIn(panel(), "btt_inch_on"));
    m_Driver.settle();
    // The refusal comes before any price request, from counts the screen already has.
    EXPECT_EQ(m_Driver.server().getRequestCount(), requests);
    EXPECT_EQ(m_Main->getErrorMessageCode(), CGameMain::MessageCodeOk);
    EXPECT_EQ(m_Main->getErrorMessageText(), "held 40 of 40");
}

TEST_F(CReinforcementTest, PriceWindowPaysGoldAndTheResultTakesTheServersGold)
{
    open({{0, 22, 2, 3}}, {{0, 9001, 42, 3}});
    m_App->m_Option.anitake = 1;
    ASSERT_TRUE(tapIn(unique(0), "monster_kk"));
    // The unique monster took the left side, so this one goes to the right.
    ASSERT_TRUE(tapIn(normal(0), "monster_nn"));
    ASSERT_TRUE(tapIn(panel(), "btt_item_kk"));
    ASSERT_TRUE(tapIn(panel(), "btt_inch_on"));
    m_Driver.settle();
    m_Driver.stepSeconds(0.3);
    // A slot has two numbers, midx for an ordinary monster and umidx for a unique one, and the
    // unused one is sent as 0. Here the left slot is unique 9001 and the right one kind 22.
    EXPECT_EQ(lastQuery(), "lang=0&uid=1001&toptab=3&mode=2&midx1=0&midx2=22&umidx1=9001&umidx2=0&itemcount=1");
    CTouchGroup* price = window(257);
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 50);
    EXPECT_EQ(labelIn(price, "att_range_num"), "1,200 ~ 15,000");
    EXPECT_EQ(labelIn(price, "cost_num"), "2,000");
    EXPECT_EQ(labelIn(price, "item_numbg"), "1");
    // The left side shows the unique panel and hides the ordinary one, matching the material
    // picked.
    EXPECT_TRUE(shownIn(price, "kk_mon_le_g"));
    EXPECT_FALSE(shownIn(price, "nn_mon_le_g"));
    EXPECT_EQ(labelIn(price, "kk_mon_name_le"), "Unique 9001");
    EXPECT_EQ(labelIn(price, "nn_mon_name_ri"), "Kind 22");

    m_Driver.server().setReply(kMonsterPath, "toptab=3&mode=1",
                               CLoopbackReply::ok(resultReply(27, "5000000000")));
    ASSERT_TRUE(tapIn(price, "Button_kknomal"));
    m_Driver.settle();
    EXPECT_EQ(lastQuery(),
              "lang=0&uid=1001&toptab=3&mode=1&rit=0&midx1=0&midx2=22&umidx1=9001&umidx2=0&itemcount=1");
    EXPECT_EQ(m_Manager->m_ReinforceGold, 5000000000LL);
    ASSERT_NE(m_Main->getChildByTag(4097), nullptr);
    EXPECT_TRUE(CLayoutAnimationManager::getInstance()->isAnimationPlaying("NewProject_1.json", "capture00"));
    ASSERT_TRUE(m_Driver.stepUntil([this] { return window(513) != nullptr; }, 300));
    m_Driver.stepSeconds(0.3);
    CTouchGroup* result = window(513);
    EXPECT_EQ(m_Main->getRunPosition(), 51);
    EXPECT_EQ(labelIn(result, "name_01"), "Keen Icy Frost");
    EXPECT_EQ(labelIn(result, "rank_num"), "Rank 23");
    EXPECT_EQ(labelIn(result, "close_txt"), screenText(50));
    // The server's number replaces the old gold; the price of 2,000 is not subtracted on top of
    // it.
    EXPECT_EQ(record()->gold, 5000000000LL);
    EXPECT_TRUE(result->isTouchEnabled());
    // The back key closes the result; the list comes back in place.
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    m_Driver.settle();
    EXPECT_EQ(window(513), nullptr);
    EXPECT_EQ(lastQuery(), "lang=0&uid=1001&toptab=3&mode=0");
    // The list request after closing keeps the scroll place.
    EXPECT_TRUE(m_Manager->m_isKeepScroll);
}

TEST_F(CReinforcementTest, ResultTextsByShape)
{
    // Skill type 0 drops the second added name and shows a single space as skill text; 27 shows
    // both names and the skill. An empty skill here means that only the beginning of the text is
    // compared.
    struct CCase {
        int skillType;
        std::string gold;
        std::string name;
        std::string skill;
        int64_t goldAfter;
    } cases[] = {
        {0, "", "Keen Frost", " ", 5000},
        {27, "700", "Keen Icy Frost", "", 700},
    };
    ASSERT_NE(enterHome(), nullptr);
    m_App->m_Option.anitake = 0;
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.skillType);
        m_Driver.server().setReply(kMonsterPath, "toptab=3&mode=1", CLoopbackReply::ok(resultReply(c.skillType, c.gold)));
        // Needed before the result is closed as well, since closing asks for the list again.
        m_Driver.server().setReply(kMonsterPath, "toptab=3&mode=0",
                                   CLoopbackReply::ok(reinforcementList({{0, 22, 2, 3}}, {}, 0, 0)));
        m_Manager->RequestMonsterReinforcementList(false);
        m_Driver.settle();
        // Set after the list has loaded and afresh for each case, so that 5000 at the end means
        // the reply without user_info changed nothing.
        record()->gold = 5000;
        // Asked for directly, without slots or the price window, because only the result texts
        // matter here.
        m_Manager->RequestMonsterReinforcementResult(0, 22, 22, 0, 0, 0);
        m_Driver.settle();
        m_Driver.stepSeconds(0.5);
        CTouchGroup* result = window(513);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(labelIn(result, "name_01"), c.name);
        if (!c.skill.empty()) {
            EXPECT_EQ(labelIn(result, "skill_txt"), c.skill);
        } else {
            // rfind with position 0 can match only at the start, so this asks whether the text
            // begins with "[Chill] ". The filled-in numbers after it are left unchecked.
            EXPECT_EQ(labelIn(result, "skill_txt").rfind("[Chill] ", 0), 0u);
        }
        EXPECT_EQ(record()->gold, c.goldAfter);
        ASSERT_TRUE(tapIn(result, "button_close"));
        m_Driver.settle();
    }
}

} // namespace

namespace {

using namespace combinetest;

TEST(CReinforcementReplyTest, ListHeightsAndCountsByReplyShape)
{
    // Uniques of grades 1 and 2 are counted but add no height: the second case has two of them and
    // stays at 126. An ordinary monster of grade 2 is not even counted. Six ordinary ones of grade
    // 3 need two rows, 126 + 55 + 460 = 641.
    struct CCase {
        std::vector<CRow> rows;
        std::vector<CUnique> uniques;
        float height;
        size_t normal;
        size_t unique;
    } cases[] = {
        {{}, {}, 126, 0, 0},
        {{{0, 10, 1, 2}}, {{0, 1, 5, 1}, {1, 2, 5, 2}}, 126, 0, 2},
        {{{0, 10, 1, 3}, {1, 11, 1, 3}, {2, 12, 1, 3}, {3, 13, 1, 3}, {4, 14, 1, 3}, {5, 15, 1, 3}}, {}, 126 + 55 + 460,
         6, 0},
        {{{0, 10, 1, 3}}, {{0, 1, 5, 3}}, 126 + 55 + 230 + 230, 1, 1},
        // Ids past the listed ones or used twice, grades outside the lists.
        {{{5, 10, 1, 3}, {0, 11, 1, 8}}, {{3, 1, 5, 3}, {0, 2, 5, 9}, {0, 3, 5, 4}, {0, 4, 5, 4}}, 126 + 55 + 230, 0,
         1},
    };
    for (const CCase& c : cases) {
        tinyxml2::XMLDocument doc;
        doc.Parse(("<result>" + reinforcementList(c.rows, c.uniques, 0, 0) + "</result>").c_str());
        // The two lists are collected apart, and the height needs both, since a grade found in
        // either one gets a single bar.
        const auto normal = CGameMonsterReinforcement::collectNormal(doc.RootElement());
        const auto unique = CGameMonsterReinforcement::collectUnique(doc.RootElement());
        EXPECT_EQ(normal.size(), c.normal);
        EXPECT_EQ(unique.size(), c.unique);
        EXPECT_FLOAT_EQ(CGameMonsterReinforcement::getListHeight(normal, unique), c.height);
    }
    // The limit is 30 plus 10 per building, which would overflow for a huge count; it stops at the
    // largest value instead of wrapping round to a negative limit.
    EXPECT_EQ(CGameMonsterReinforcement::getHoldingLimit(INT64_MAX), INT64_MAX);
    EXPECT_EQ(CGameMonsterReinforcement::getHoldingLimit(1), 40);
}

} // namespace
