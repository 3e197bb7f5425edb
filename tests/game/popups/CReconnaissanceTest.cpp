// Scouting an opponent: the figures (strength and win chance), the question
// and result windows as the player meets them from the battle list, the
// detour to the shop without a scouting item, and the attack.
#include "CPopupFixture.h"

#include "main/CReconnaissance.h"
#include "main/CRunPosition.h"

#include <climits>

namespace popuptest {
namespace {

// Checks scouting on two levels: the arithmetic by direct calls to CReconnaissance, and the
// windows by tapping through them against the loopback server. askQuestion() sends the first
// battle request and opens the question at run position 7; scout() taps a kind there, which closes
// it, sends the comparison request and opens the result at run position 8. From the result the
// player attacks, is offered the shop or goes back to the list. Outcomes are read from labels, run
// position, touch and loading state, and the number of requests received. A reply has to be set
// before the tap or request that needs it.
const int kQuestionWindow = CGameMain::kReconnaissanceQuestionWindowTag;
const int kResultWindow = CGameMain::kReconnaissanceResultWindowTag;
// SetUp() puts the scene here before a window opens, so a window that closes has to bring this
// value back.
const int kBattleListPosition = 23;

// ---- the figures ----------------------------------------------------------------

TEST(CReconnaissanceFigures, StrengthAddsTheStatAndItemBonuses)
{
    struct Case {
        int normal, unique, guild, item, stat;
        int64_t base, statBonus, itemBonus, total;
    };
    // The base is normal + unique + guild, the stat bonus is base x stat / 1000, and the item
    // bonus is a tenth of the base once item is above 0. The first case gives 1000, then 1000 x
    // 250 / 1000 = 250 and 1000 / 10 = 100, together 1350. Item 3 in the third case still gives
    // 100: the bonus does not grow with the count.
    const Case cases[] = {
        {400, 500, 100, 1, 250, 1000, 250, 100, 1350},
        {400, 500, 100, 0, 250, 1000, 250, 0, 1250},
        {400, 500, 100, 3, 0, 1000, 0, 100, 1100},
        {0, 0, 0, 1, 999, 0, 0, 0, 0},
        {999, 0, 0, 0, 1, 999, 0, 0, 999},   // truncated toward zero
        {-999, 0, 0, 0, 1, -999, 0, 0, -999}, // also below zero
        // Three large figures pass 32 bits together; nothing wraps.
        {INT_MAX, INT_MAX, INT_MAX, 1, 1000, 3LL * INT_MAX, 3LL * INT_MAX, 3LL * INT_MAX / 10,
         6LL * INT_MAX + 3LL * INT_MAX / 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        const CReconnaissance::CStrength s = CReconnaissance::getStrength(c.normal, c.unique, c.guild, c.item, c.stat);
        EXPECT_EQ(s.m_Base, c.base);
        EXPECT_EQ(s.m_StatBonus, c.statBonus);
        EXPECT_EQ(s.m_ItemBonus, c.itemBonus);
        EXPECT_EQ(s.m_Total, c.total);
    }
}

TEST(CReconnaissanceFigures, WinChanceByKind)
{
    struct Case {
        int64_t attack, defense;
        int first, second;
    };
    // The shift q is the difference of the totals x 6150 / (73 x the smaller total), cut to a
    // whole number. For a stronger attacker the second kind gets 50 + q and the first 50 - q, both
    // held within 0 to 100. So q = 21 gives 71 and 29, and q = 84 would give 134 and -34, which
    // become 100 and 0. For 1000 against 1593, 3,646,950 / 73,000 is cut to 49, the last step
    // before the cap.
    const Case cases[] = {
        {1000, 800, 29, 71},  // q = 1,230,000 / 58,400 = 21
        {800, 1000, 71, 29},
        {1000, 1000, 50, 50},
        {2000, 1000, 0, 100}, // q = 84
        {1000, 2000, 100, 0},
        {1000, 1000 + 593, 99, 1}, // q = 49 just below the cap
        // The smaller total 0 or below: no ratio, the sign decides.
        {0, 500, 100, 0},
        {500, 0, 0, 100},
        {0, 0, 50, 50},
        {-10, -10, 50, 50},
        {-10, 5, 100, 0},
        // Figures far past 32 bits neither overflow nor wrap.
        {INT64_C(9000000000000000000), 1, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attack << " vs " << c.defense);
        // In each case the two kinds add up to 100, since the first is the defender's view of the
        // same fight and the second the attacker's. The last case is the strictest: its difference
        // times 6150 no longer fits in 64 bits, so multiplying in int64_t before the cap would
        // break it.
        EXPECT_EQ(CReconnaissance::getWinChance(c.attack, c.defense, CReconnaissance::kKindFirst), c.first);
        EXPECT_EQ(CReconnaissance::getWinChance(c.attack, c.defense, CReconnaissance::kKindSecond), c.second);
    }
}

// ---- the windows ----------------------------------------------------------------

// A comparison reply: attacker normal/unique/guild/item/stat, then defender.
CLoopbackReply resultReply(const std::string& attack, const std::string& defense)
{
    // The attributes go in as given, so a test can leave some out to see how the client reads a
    // figure that is absent.
    return CLoopbackReply::ok("<result attack_name=\"Tamer\" " + attack + " defense_name=\"Rival\" " + defense +
                              "/>");
}
// Totals 400 + 500 + 100 = 1000 here and 300 + 400 + 100 = 800 below. With item and stat at 0 no
// bonus is added, so the pair gives the 71% worked out in the win chance cases.
const char* const kAttack1000 =
    "attack_normal=\"400\" attack_unique=\"500\" attack_guild=\"100\" attack_item=\"0\" attack_stat=\"0\"";
const char* const kDefense800 =
    "defense_normal=\"300\" defense_unique=\"400\" defense_guild=\"100\" defense_item=\"0\" defense_stat=\"0\"";

class CReconnaissanceTest : public CPopupTest {
protected:
    void SetUp() override
    {
        CPopupTest::SetUp();
        ASSERT_NE(enterHome(), nullptr);
        // Set after enterHome(), which leaves the scene at home; the windows are to return to the
        // battle list instead.
        m_Main->setRunPosition(kBattleListPosition, 0);
    }

    // The battle list's scouting button for player 777.
    void askQuestion(const std::string& payload)
    {
        // The question is mode=0 and the comparison mode=1 under the same path and toptab, so each
        // keeps its own reply.
        m_Driver.server().setReply(kBattlePath, "toptab=3&mode=0", CLoopbackReply::ok(payload));
        m_Manager->RequestBattleReconnaissanceQuestion(777);
        EXPECT_TRUE(m_Main->isLoading());
        EXPECT_EQ(await(kBattlePath), "lang=0&uid=1001&toptab=3&mode=0&tid=777");
        // Lets the opening run out, so that the next tap meets a window that takes touches.
        m_Driver.stepSeconds(0.2);
    }

    // Chooses a kind of scouting and waits for the comparison's window.
    void scout(const char* button, const char* expectedQuery, const CLoopbackReply& reply)
    {
        m_Driver.server().setReply(kBattlePath, "toptab=3&mode=1", reply);
        // A failed assertion here leaves just this helper, not the test that called it, so callers
        // check for the result window themselves where they need one.
        ASSERT_TRUE(m_Driver.tap(button));
        // The question's closing has to run first; the comparison request is awaited after it, and
        // the second wait covers the result's opening.
        m_Driver.stepSeconds(0.2);
        EXPECT_EQ(await(kBattlePath), expectedQuery);
        m_Driver.stepSeconds(0.2);
    }
};

TEST_F(CReconnaissanceTest, WithAnItemTheSecondKindComparesAndAttacks)
{
    askQuestion("<target_idx>777</target_idx><item_count>1234</item_count>");
    ASSERT_NE(window(kQuestionWindow), nullptr);
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_EQ(m_Main->getRunPosition(), 7);
    // The same target 777 appears in the question, comparison and attack requests, so it has to
    // outlive both windows.
    EXPECT_EQ(m_Main->m_ReconnaissanceTarget, 777);
    EXPECT_EQ(labelText("have_num"), "1,234");
    const std::pair<const char*, int> texts[] = {{"name1", 68},     {"name2", 68},    {"scout_txt", 69},
                                                 {"item_name", 70}, {"have_txt", 71}, {"item_expl", 72},
                                                 {"ds_txt", 73},    {"as_txt", 74}};
    for (const auto& [name, item] : texts) {
        EXPECT_EQ(labelText(name), globalText(item)) << name;
    }

    scout("button_as", "lang=0&uid=1001&toptab=3&mode=1&tid=777&retype=1", resultReply(kAttack1000, kDefense800));
    EXPECT_EQ(window(kQuestionWindow), nullptr);
    ASSERT_NE(window(kResultWindow), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 8);
    // The second kind is the attacker's view: 1000 against 800 gives q = 21 and 50 + 21 = 71.
    EXPECT_EQ(labelText("attpct_num"), "71%");
    EXPECT_EQ(labelText("myname_txt"), "Tamer");
    EXPECT_EQ(labelText("otname_txt"), "Rival");
    // The unique figure goes to this label, the normal one to the next and the guild one to the
    // third; 500 + 400 + 100 gives the total of 1,000.
    EXPECT_EQ(labelText("kkmon_le_num"), "500");
    EXPECT_EQ(labelText("nnmon_le_num"), "400");
    EXPECT_EQ(labelText("cl_le_num"), "100");
    EXPECT_EQ(labelText("total_le_num"), "1,000");
    EXPECT_EQ(labelText("total_ri_num"), "800");
    EXPECT_FALSE(m_Driver.isShown("ab_le_num_0"));
    EXPECT_FALSE(m_Driver.isShown("ab_ri_num_0"));
    // The label name1 also exists in the question, where it read text 68. Reading text 75 now
    // shows that the result's own label is found.
    const std::pair<const char*, int> captions[] = {
        {"name1", 75},     {"nt_att_txt", 76}, {"nt_shd_txt", 77}, {"kkmon_txt", 78}, {"nnmon_txt", 79},
        {"cl_txt", 80},    {"ab_txt", 81},     {"total_txt", 82},  {"attpct_txt", 83}, {"ds_txt", 84},
        {"item_txt", 85},
    };
    for (const auto& [name, item] : captions) {
        EXPECT_EQ(labelText(name), globalText(item)) << name;
    }

    // The attack at once (the player has power).
    m_Driver.server().setReply(kBattlePath, "toptab=0&mode=1", CLoopbackReply::ok().withDelay(100));
    // The same button name chose the first kind in the question; in the result it starts the
    // attack.
    ASSERT_TRUE(m_Driver.tap("button_ds"));
    // Frames without waiting for the network: the attack is on its way.
    m_Driver.step(6);
    // The reply is delayed, so these checks see the state in between: the window is closed and the
    // list's position restored before the server has answered, while the loading layer still holds
    // the touches.
    EXPECT_EQ(window(kResultWindow), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), kBattleListPosition);
    EXPECT_TRUE(m_Main->isLoading());
    EXPECT_EQ(await(kBattlePath), "lang=0&uid=1001&toptab=0&mode=1&tid=777&reattack=0&clanrevenge=0");
}

TEST_F(CReconnaissanceTest, TheFirstKindShowsTheDefendersView)
{
    askQuestion("<target_idx>777</target_idx><item_count>1</item_count>");
    // Unique and guild are left out and count as 0, so the attacker's base is 1000. The first kind
    // then shows 50 - 57 = -7, held at 0.
    scout("button_ds", "lang=0&uid=1001&toptab=3&mode=1&tid=777&retype=0",
          resultReply("attack_normal=\"1000\" attack_item=\"1\" attack_stat=\"250\"",
                      "defense_normal=\"800\" defense_item=\"0\" defense_stat=\"0\""));
    ASSERT_NE(window(kResultWindow), nullptr);
    // Attacker: base 1,000, stat bonus 250, item bonus 100, total 1,350.
    EXPECT_EQ(labelText("ab_le_num"), "250");
    EXPECT_EQ(labelText("item_le_num"), "100");
    EXPECT_EQ(labelText("total_le_num"), "1,350");
    EXPECT_EQ(labelText("item_ri_num"), "0");
    // q = (800 - 1350) x 6150 / (73 x 800) = -57: 0.
    EXPECT_EQ(labelText("attpct_num"), "0%");

    // Closed: back to the list, touches on, nothing sent.
    ASSERT_TRUE(m_Driver.tap("close_button"));
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(window(kResultWindow), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), kBattleListPosition);
    EXPECT_TRUE(m_Main->isTouchEnabled());
    m_Driver.settle();
    // The two requests are the question and the comparison; closing adds none.
    EXPECT_EQ(m_Driver.queries(kBattlePath).size(), 2u);
}

TEST_F(CReconnaissanceTest, ZeroTotalsStillOpenTheResult)
{
    askQuestion("<target_idx>777</target_idx><item_count>1</item_count>");
    // With a defender's total of 0 there is no ratio to divide by, so the sign decides: 10 is
    // above 0 and the second kind shows 100%.
    scout("button_as", "lang=0&uid=1001&toptab=3&mode=1&tid=777&retype=1",
          resultReply("attack_normal=\"10\"", "defense_normal=\"0\""));
    ASSERT_NE(window(kResultWindow), nullptr);
    EXPECT_EQ(labelText("attpct_num"), "100%");
    EXPECT_EQ(labelText("total_ri_num"), "0");
}

TEST_F(CReconnaissanceTest, ResultWithoutFiguresOpensNothing)
{
    askQuestion("<target_idx>777</target_idx><item_count>1</item_count>");
    scout("button_as", "lang=0&uid=1001&toptab=3&mode=1&tid=777&retype=1", CLoopbackReply::ok());
    // A successful reply without a result element must still take the loading layer down and give
    // the touches back, or the player would be stuck without a window.
    EXPECT_EQ(window(kResultWindow), nullptr);
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_TRUE(m_Main->isTouchEnabled());
}

TEST_F(CReconnaissanceTest, WithoutAnItemBothKindsOfferTheShopAndCancelComesBack)
{
    // The item count is left out of the reply on purpose: it has to read as 0 and lead to the shop
    // offer.
    askQuestion("<target_idx>777</target_idx>");
    EXPECT_EQ(labelText("have_num"), "0");
    for (const char* kind : {"button_ds", "button_as"}) {
        SCOPED_TRACE(kind);
        // Clears the sounds of the previous round, so that one error sound is counted for each
        // kind.
        CAudioEngine::getInstance()->clearCalls();
        ASSERT_TRUE(m_Driver.tap(kind));
        EXPECT_EQ(audioCalls(kErrorSound), 1u);
        m_Driver.stepSeconds(0.2);
        ASSERT_NE(window(CGameMain::kGotoShopWindowTag), nullptr);
        EXPECT_EQ(m_Main->getRunPosition(), 11);
        EXPECT_EQ(labelText("title_1"), globalText(86));
        EXPECT_EQ(labelText("monbuy_txt"), globalText(87));
        EXPECT_NE(window(kQuestionWindow), nullptr) << "under the question";
        EXPECT_FALSE(window(kQuestionWindow)->isTouchEnabled());

        ASSERT_TRUE(m_Driver.tap("button_cancle"));
        m_Driver.stepSeconds(0.2);
        EXPECT_EQ(window(CGameMain::kGotoShopWindowTag), nullptr);
        ASSERT_NE(window(kQuestionWindow), nullptr);
        // The question gets its touches back while the scene beneath stays locked. The second
        // round depends on this, as it taps the other kind in the same window.
        EXPECT_TRUE(window(kQuestionWindow)->isTouchEnabled()) << "its buttons work again";
        EXPECT_FALSE(m_Main->m_ContentHost->isTouchEnabled());
        EXPECT_EQ(m_Main->getRunPosition(), 7);
    }
    m_Driver.settle();
    // The single request is the one that opened the question.
    EXPECT_EQ(m_Driver.queries(kBattlePath).size(), 1u) << "nothing sent without an item";
    EXPECT_TRUE(m_Driver.queries(kShopPath).empty());

    // A later close closes it normally.
    ASSERT_TRUE(m_Driver.tap("close_button"));
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(window(kQuestionWindow), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), kBattleListPosition);
    EXPECT_TRUE(m_Main->isTouchEnabled());
}

TEST_F(CReconnaissanceTest, WithoutAnItemGoingToTheShopTakesTheQuestionAway)
{
    askQuestion("<target_idx>777</target_idx><item_count>0</item_count>");
    ASSERT_TRUE(m_Driver.tap("button_ds"));
    m_Driver.stepSeconds(0.2);
    // The delay keeps the shop from opening during the six frames, so the run position checked
    // below is still the list's and not the shop's.
    m_Driver.server().setReply(kShopPath, CLoopbackReply::ok().withDelay(100));
    ASSERT_TRUE(m_Driver.tap("button_cfm"));
    // Frames without waiting for the network: the shop's reply is on its way.
    m_Driver.step(6);
    EXPECT_EQ(window(CGameMain::kGotoShopWindowTag), nullptr);
    // Confirming calls back into the question, which must take itself and its dim away before the
    // shop comes up.
    EXPECT_EQ(window(kQuestionWindow), nullptr) << "removed at once";
    EXPECT_EQ(m_Main->getChildByTag(CGameMain::kReconnaissanceQuestionDimTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), kBattleListPosition);
    EXPECT_TRUE(m_Main->isLoading()) << "locked until the shop's reply";
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=0&page=0&mode=0&os=2");
    EXPECT_EQ(m_Manager->m_ShopFocusItem, 51);
    EXPECT_EQ(m_Driver.queries(kBattlePath).size(), 1u);
}

TEST_F(CReconnaissanceTest, AttackWithoutPowerOffersThePowerShop)
{
    // Scouting itself goes through without power; the lack of it matters once the attack button is
    // tapped.
    m_Main->m_UserInfo->power = 0;
    askQuestion("<target_idx>777</target_idx><item_count>2</item_count>");
    scout("button_as", "lang=0&uid=1001&toptab=3&mode=1&tid=777&retype=1", resultReply(kAttack1000, kDefense800));
    ASSERT_TRUE(m_Driver.tap("button_ds"));
    // Twice the usual wait, as the result has to close and the shop question to open.
    m_Driver.stepSeconds(0.4);
    EXPECT_EQ(window(kResultWindow), nullptr);
    ASSERT_NE(window(CGameMain::kGotoShopWindowTag), nullptr);
    EXPECT_EQ(labelText("title_1"), globalText(99));
    EXPECT_EQ(labelText("monbuy_txt"), globalText(100));
    m_Driver.server().setReply(kShopPath, CLoopbackReply::ok());
    ASSERT_TRUE(m_Driver.tap("button_cfm"));
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=0&page=1&mode=0&os=2");
    // Power leads to page 1 with item 133 in focus, whereas a missing scouting item leads to page
    // 0 with item 51.
    EXPECT_EQ(m_Manager->m_ShopFocusItem, 133);
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kBattlePath).size(), 2u) << "no attack without power";
    EXPECT_EQ(m_Main->getRunPosition(), 52) << "the item shop is shown";
}

TEST_F(CReconnaissanceTest, BackKeyClosesBothWindows)
{
    askQuestion("<target_idx>777</target_idx><item_count>1</item_count>");
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(kQuestionWindow), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), kBattleListPosition);
    EXPECT_TRUE(m_Main->isTouchEnabled());

    // Asking again in the same scene also shows that the first close left nothing behind that
    // blocks a new question.
    askQuestion("<target_idx>777</target_idx><item_count>1</item_count>");
    scout("button_as", "lang=0&uid=1001&toptab=3&mode=1&tid=777&retype=1", resultReply(kAttack1000, kDefense800));
    m_Driver.back();
    // The second press comes while the result is closing and must not reach the list below or
    // close anything more.
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(kResultWindow), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), kBattleListPosition);
    m_Driver.settle();
    // Two questions and one comparison make three.
    EXPECT_EQ(m_Driver.queries(kBattlePath).size(), 3u) << "closing attacks no one";
}

TEST_F(CReconnaissanceTest, ServerRefusalOpensTheErrorBoxAndNoWindow)
{
    // Set for the whole path without a query. askQuestion() is not used because it installs a
    // successful reply and expects target 777.
    m_Driver.server().setReply(kBattlePath, CLoopbackReply::error(0x3001, "No such player"));
    m_Manager->RequestBattleReconnaissanceQuestion(5);
    await(kBattlePath);
    EXPECT_EQ(window(kQuestionWindow), nullptr);
    EXPECT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "No such player");
    EXPECT_FALSE(m_Main->isLoading());
}

} // namespace
} // namespace popuptest
