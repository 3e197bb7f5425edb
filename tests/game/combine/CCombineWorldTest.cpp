// The sample world (tests/fixtures/world) answers every request of the
// combination and reinforcement screens: a player reaches each screen and
// popup by taps.
#include "CCombineFixture.h"

#include "support/CFixtureWorld.h"

namespace {

using namespace combinetest;

// Plays one long session against a fixture world instead of replies written out per test. The
// fixture enters the home screen first, then clears the scripted replies and attaches the world,
// which answers from there on. Taps then lead through a combination and on to a reinforcement in
// the same session, so the second half starts from the gold and lists the first half left. Window
// 257 is the price window and 513 the result window in both halves.
class CCombineWorldTest : public CCombineTest {
protected:
    void SetUp() override
    {
        CCombineTest::SetUp();
        enterHome();
        m_Driver.server().clearReplies();
        // A world that fails to load stops the set-up here, before it is attached to the server.
        ASSERT_TRUE(m_World.init(std::string(VC_TEST_FIXTURES) + "/world"));
        m_World.attach(&m_Driver.server());
        // With 1 the overlay plays before the result window opens, which is why the test steps
        // until window 513 appears.
        m_App->m_Option.anitake = 1;
    }
    // Settles twice with 0.4 seconds between, so that requests started by the tap, and those
    // started while windows move, are both finished. The returned value tells only whether the tap
    // itself succeeded.
    bool tapAndSettle(CTouchGroup* group, const char* name)
    {
        const bool tapped = tapIn(group, name);
        m_Driver.settle();
        m_Driver.stepSeconds(0.4);
        m_Driver.settle();
        return tapped;
    }
    // Gives null for a missing container, a missing tag or a child that is no touch group. Rows
    // are tagged 500000 plus the id for ordinary monsters and 600000 plus the id for unique ones.
    CTouchGroup* rowOf(CNode* container, int tag) const
    {
        return container ? dynamic_cast<CTouchGroup*>(container->getChildByTag(tag)) : nullptr;
    }
    void expectNoErrorBox() const { EXPECT_FALSE(m_Main->isErrorMessageOpen()) << m_Main->getErrorMessageText(); }
    CFixtureWorld m_World;
};

TEST_F(CCombineWorldTest, EveryScreenAndPopupIsReachedByTaps)
{
    ASSERT_TRUE(m_Driver.tap("monster_button"));
    m_Driver.settle();
    ASSERT_TRUE(m_Driver.tap("button_3_off"));
    m_Driver.settle();
    CGameMonsterCombination* combination = m_Main->m_GameMonsterCombination;
    ASSERT_NE(combination, nullptr);
    EXPECT_EQ(combination->m_EntryCount, 6);
    // Kind 15, owned three times, fills both slots; the price, a gold mix,
    // the overlay, the result.
    ASSERT_TRUE(tapAndSettle(rowOf(combination->m_ListContainer, 500000), "monster_nn"));
    ASSERT_TRUE(tapAndSettle(rowOf(combination->m_ListContainer, 500000), "monster_nn"));
    ASSERT_TRUE(tapAndSettle(combination->getPanel(), "btt_mix_on"));
    ASSERT_NE(window(257), nullptr);
    EXPECT_EQ(labelIn(window(257), "mixsuc_percent_1_num"), "55%");
    ASSERT_TRUE(tapAndSettle(window(257), "Button_mixnomal"));
    ASSERT_TRUE(m_Driver.stepUntil([this] { return window(513) != nullptr; }, 300));
    m_Driver.stepSeconds(0.4);
    expectNoErrorBox();
    EXPECT_EQ(labelIn(window(513), "name_01"), "Blaze Hound");
    EXPECT_EQ(labelIn(window(513), "mixexpl_txt"), "You obtained Blaze Hound.");
    ASSERT_TRUE(tapAndSettle(window(513), "button_cfm"));
    // Read again because confirming the result loads the list anew, and the pointer taken earlier
    // may no longer be the current screen.
    combination = m_Main->m_GameMonsterCombination;
    ASSERT_NE(combination, nullptr);

    // The reinforcement tab: a unique and a normal material, an item, the
    // price window, the result.
    ASSERT_TRUE(tapAndSettle(dynamic_cast<CTouchGroup*>(combination->getChildByTag(10000)), "button_4_off"));
    CGameMonsterReinforcement* reinforcement = m_Main->m_GameMonsterReinforcement;
    ASSERT_NE(reinforcement, nullptr);
    EXPECT_EQ(labelIn(reinforcement->getPanel(), "use_num"), "0/3");
    ASSERT_TRUE(tapAndSettle(rowOf(reinforcement->m_ListContainer, 600000), "monster_kk"));
    // Tag 500001 is the ordinary row with id 1; the unique material before it was id 0 under
    // 600000.
    ASSERT_TRUE(tapAndSettle(rowOf(reinforcement->m_ListContainer, 500001), "monster_nn"));
    ASSERT_TRUE(tapAndSettle(reinforcement->getPanel(), "btt_item_kk"));
    ASSERT_TRUE(tapAndSettle(reinforcement->getPanel(), "btt_inch_on"));
    ASSERT_NE(window(257), nullptr);
    EXPECT_EQ(labelIn(window(257), "att_range_num"), "1,200 ~ 15,000");
    ASSERT_TRUE(tapAndSettle(window(257), "Button_kknomal"));
    ASSERT_TRUE(m_Driver.stepUntil([this] { return window(513) != nullptr; }, 300));
    m_Driver.stepSeconds(0.4);
    expectNoErrorBox();
    EXPECT_EQ(labelIn(window(513), "name_01"), "Keen Icy Frost");
    EXPECT_EQ(record()->gold, 3000);
    // This result is left with the back key, where the combination result was left by its button,
    // so both ways out are covered.
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    m_Driver.settle();
    EXPECT_EQ(window(513), nullptr);
    ASSERT_NE(m_Main->m_GameMonsterReinforcement, nullptr);
    expectNoErrorBox();
}

} // namespace
