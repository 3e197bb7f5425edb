// The sample world (tests/fixtures/world) answers every request of the
// monster screens: a player reaches each screen and popup by taps.
#include "CMonsterFixture.h"

#include "monsters/CGameMonsterGuild.h"
#include "monsters/CGameMonsterNormal.h"
#include "monsters/CGameMonsterUnique.h"
#include "support/CFixtureWorld.h"

namespace montest {
namespace {

// Enters home on scripted replies, then hands the server over to the fixture world, so the taps
// that follow run against one consistent set of answers.
class CMonsterWorldTest : public CMonsterTest {
protected:
    void SetUp() override
    {
        CMonsterTest::SetUp();
        enterHome();
        // Only after home is entered, because the entry depends on the scripted attendance reply.
        // Clearing also removes the fixed status reply from the base set-up.
        m_Driver.server().clearReplies();
        ASSERT_TRUE(m_World.init(std::string(VC_TEST_FIXTURES) + "/world"));
        m_World.attach(&m_Driver.server());
    }
    // A tap on a widget of `group`, its requests answered, popups opened.
    bool tapIn(CTouchGroup* group, const char* name)
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        const bool tapped = widget && m_Driver.tapNode(widget);
        m_Driver.settle();
        // The wait lets an opening popup finish, and the second settle answers requests sent
        // meanwhile. A missing widget spends the same time and gives false.
        m_Driver.stepSeconds(0.4);
        m_Driver.settle();
        return tapped;
    }
    CTouchGroup* cellOf(CNode* container, int tag) const
    {
        return container ? dynamic_cast<CTouchGroup*>(container->getChildByTag(tag)) : nullptr;
    }
    // Does not stop the test, but prints the box's text so that a refused request explains itself.
    void expectNoErrorBox() const { EXPECT_FALSE(m_Main->isErrorMessageOpen()) << m_Main->getErrorMessageText(); }
    CFixtureWorld m_World;
};

TEST_F(CMonsterWorldTest, EveryScreenAndPopupIsReachedByTaps)
{
    // The normal screen, a purchase and a sale.
    ASSERT_TRUE(m_Driver.tap("monster_button"));
    m_Driver.settle();
    CGameMonsterNormal* normal = m_Main->m_GameMonsterNormal;
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->m_Entries.size(), 7u);
    // Cells are tagged 500000 plus the entry's id, so this is id 0.
    CTouchGroup* kind = cellOf(normal->m_ListContainer, 500000);
    ASSERT_TRUE(tapIn(kind, "monster_nn"));
    ASSERT_NE(window(257), nullptr);
    ASSERT_TRUE(tapIn(window(257), "Button_buy"));
    ASSERT_TRUE(tapIn(window(513), "sbutton_pl"));
    ASSERT_TRUE(tapIn(window(513), "button_buy"));
    expectNoErrorBox();
    // Read through the cell found before the purchase, so the test relies on that cell staying in
    // place when the reply arrives.
    EXPECT_EQ(labelIn(kind, "have_num"), "x5");
    ASSERT_TRUE(tapIn(window(257), "button_sale"));
    // The sale popup has tag 769, yet its confirming button is also called button_buy. On the
    // unique screen the tags serve other popups: 769 confirms the leader and 513 the sale.
    ASSERT_TRUE(tapIn(window(769), "button_buy"));
    expectNoErrorBox();
    EXPECT_TRUE(hasMessage("Sale complete."));
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(257), nullptr);

    // A higher grade with its monster-ball row.
    ASSERT_TRUE(tapIn(normal->getHeader(), "button_unc_off"));
    // Fetched again, because changing the grade may put a new screen in place of the old one.
    normal = m_Main->m_GameMonsterNormal;
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->m_Grade, 2);
    EXPECT_NE(normal->m_ListContainer->getChildByTag(CGameMonsterNormal::kBallRowTag), nullptr);

    // The clan pool, its information popup and a request.
    ASSERT_TRUE(tapIn(normal->getHeader(), "button_clan"));
    CGameMonsterGuild* pool = m_Main->m_GameMonsterGuild;
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->m_Entries.size(), 5u);
    ASSERT_TRUE(tapIn(cellOf(pool->m_ListContainer, 500000), "monster_nn"));
    ASSERT_NE(window(257), nullptr);
    // The popup has to go before the header behind it is tapped.
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    ASSERT_TRUE(tapIn(pool->getHeader(), "button_req"));
    EXPECT_TRUE(hasMessage("Your request was sent to the clan."));
    expectNoErrorBox();

    // The unique screen: the legend, the leader change and a sale.
    auto* bar = dynamic_cast<CTouchGroup*>(pool->getChildByTag(10000));
    ASSERT_TRUE(tapIn(bar, "button_2_off"));
    CGameMonsterUnique* unique = m_Main->m_GameMonsterUnique;
    ASSERT_NE(unique, nullptr);
    EXPECT_EQ(unique->m_Entries.size(), 7u);
    EXPECT_EQ(unique->m_LeaderRow, 3);
    ASSERT_TRUE(tapIn(unique->getHeader(), "button_info"));
    ASSERT_NE(window(1025), nullptr);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    ASSERT_TRUE(tapIn(unique->getCell(1), "monster_kk"));
    ASSERT_TRUE(tapIn(window(257), "button_leader"));
    ASSERT_TRUE(tapIn(window(769), "button_cfm"));
    expectNoErrorBox();
    EXPECT_TRUE(hasMessage("Your leader has changed."));
    // The leader change may have rebuilt the screen, so the old pointer is not used for the next
    // cell.
    unique = m_Main->m_GameMonsterUnique;
    ASSERT_NE(unique, nullptr);
    ASSERT_TRUE(tapIn(unique->getCell(2), "monster_kk"));
    ASSERT_TRUE(tapIn(window(257), "button_sale"));
    ASSERT_TRUE(tapIn(window(513), "button_sale"));
    expectNoErrorBox();
    // Goes through m_Main for the same reason, now after the sale. One tap is expected to bring
    // the sort to 1.
    ASSERT_TRUE(tapIn(m_Main->m_GameMonsterUnique->getHeader(), "button_arrayl"));
    EXPECT_EQ(m_Main->m_GameMonsterUnique->m_Sort, 1);
    expectNoErrorBox();
    // After the whole walk no popup or pending request may have left the scene's touches switched
    // off.
    EXPECT_TRUE(m_Main->isTouchEnabled());
}

} // namespace
} // namespace montest
