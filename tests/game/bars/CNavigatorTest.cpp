// The bottom bar's tab highlight and its tutorial warning marks.
#include "CBarsFixture.h"

#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CTouchGroup.h"

namespace {

using bars::CBarsFixture;

const char* const kFile = "MainUi_bottom.json";
// The position in the list is the tab's number, 0 for "normal" up to 4 for "shop". kHighlights
// keeps the same order.
const char* const kTabs[] = {"normal", "hunt", "battle", "monster", "shop"};
const char* const kHighlights[] = {"home_select", "quest_select", "battle_select", "mon_select", "shop_select"};

class CNavigatorTest : public CBarsFixture {
protected:
    // Asks the animation manager directly and needs no frame. The whole list is returned, so a
    // comparison also catches a second animation left running beside the expected one.
    std::vector<std::string> playing() const
    {
        std::vector<std::string> names;
        for (const char* name : kTabs) {
            if (CLayoutAnimationManager::getInstance()->isAnimationPlaying(kFile, name)) {
                names.push_back(name);
            }
        }
        return names;
    }
    // The highlights shown after a frame.
    std::vector<std::string> highlighted()
    {
        std::vector<std::string> names;
        for (const char* name : kHighlights) {
            if (m_Driver.isShown(name)) {
                names.push_back(name);
            }
        }
        return names;
    }
};

TEST_F(CNavigatorTest, TheLayoutHasEveryAnimationAndWidgetTheBarUses)
{
    ASSERT_NO_FATAL_FAILURE(enterMainScene());
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    for (const char* name : kTabs) {
        // This also backs up the other tests: a name missing from the layout would never be
        // reported as playing, and a check for an empty list would then pass for the wrong reason.
        EXPECT_TRUE(animations->hasAnimation(kFile, name)) << name;
    }
    CTouchGroup* group = navigator()->getTouchGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getTag(), CFrameNavigator::kTouchGroupTag);
    for (const char* name : {"quest_button", "battle_button", "home_button", "monster_button", "shop_button"}) {
        CWidget* button = group->getWidgetByName(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isTouchEnabled()) << name;
        EXPECT_TRUE(button->isPressedActionEnabled()) << name;
    }
}

TEST_F(CNavigatorTest, EachTabPlaysItsAnimationAndTheSameTabDoesNotRestartIt)
{
    ASSERT_NO_FATAL_FAILURE(enterMainScene());
    CFrameNavigator* bar = navigator();
    EXPECT_EQ(bar->getMenuTab(), CFrameNavigator::kTabHome);
    m_Driver.stepSeconds(0.5);
    // "normal" is played once and is over; no highlight shows.
    EXPECT_TRUE(playing().empty());
    EXPECT_TRUE(highlighted().empty());

    const struct {
        int tab;
        const char* animation;
        const char* highlight;
    } tabs[] = {
        {1, "hunt", "quest_select"},
        {2, "battle", "battle_select"},
        {3, "monster", "mon_select"},
        {4, "shop", "shop_select"},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.animation);
        bar->setMenuAnimation(t.tab);
        m_Driver.stepSeconds(1.5);
        EXPECT_EQ(bar->getMenuTab(), t.tab);
        // A list of exactly one name also proves that the previous tab's loop was stopped when
        // this one started.
        EXPECT_EQ(playing(), std::vector<std::string>{t.animation}); // looped: still on after 1.5 s
        EXPECT_EQ(highlighted(), std::vector<std::string>{t.highlight});

        // A second reply of the same tab leaves the running loop alone.
        const double time = CLayoutAnimationManager::getInstance()->getAnimationTime(kFile, t.animation);
        bar->setMenuAnimation(t.tab);
        // No frame passes between the two readings, so the times are equal only if the second call
        // left the loop alone. A restart would set the time back.
        EXPECT_DOUBLE_EQ(CLayoutAnimationManager::getInstance()->getAnimationTime(kFile, t.animation), time);
    }

    bar->setMenuAnimation(0);
    m_Driver.stepSeconds(0.5);
    EXPECT_TRUE(playing().empty());
    EXPECT_TRUE(highlighted().empty());
}

TEST_F(CNavigatorTest, AnUnknownTabStopsEveryHighlight)
{
    ASSERT_NO_FATAL_FAILURE(enterMainScene());
    CFrameNavigator* bar = navigator();
    bar->setMenuAnimation(2);
    m_Driver.stepSeconds(0.5);
    // The unknown number is stored as the current tab, yet no animation belongs to it, so the
    // battle loop stops and nothing takes its place. The second 7 goes through the same-tab case,
    // and -1 covers a number below the range.
    bar->setMenuAnimation(7);
    EXPECT_EQ(bar->getMenuTab(), 7);
    EXPECT_TRUE(playing().empty());
    bar->setMenuAnimation(7);
    EXPECT_TRUE(playing().empty());
    bar->setMenuAnimation(-1);
    EXPECT_TRUE(playing().empty());
}

// Apart from the main track, which has only its index, each track has an index and a step. The
// monster mark serves two tracks, buying and combination, so there are four tracks but three
// marks.
struct CWarningCase {
    const char* name;
    int mission, battle, battleStep, monsterBuy, monsterBuyStep, combination, combinationStep, randomBall,
        randomBallStep;
    bool battleMark, monsterMark, shopMark;
};

class CWarningTest : public CBarsFixture, public ::testing::WithParamInterface<CWarningCase> {};

TEST_P(CWarningTest, TheMarksShowWhereATrackWaits)
{
    const CWarningCase& c = GetParam();
    CUserInfo* info = bars::makeRecord();
    info->mission_idx = c.mission;
    info->mission_battle_idx = c.battle;
    info->mission_monsterbuy_idx = c.monsterBuy;
    info->mission_combination_idx = c.combination;
    info->mission_randomball_idx = c.randomBall;
    ASSERT_NO_FATAL_FAILURE(enterMainScene(info));
    m_Driver.step();
    // The build evaluated the marks with every step at 0; the steps of the
    // case apply from the next evaluation on.
    info->mission_battle_step = c.battleStep;
    // These writes reach the bar only because the scene keeps the very record it was given, not a
    // copy.
    info->mission_monsterbuy_step = c.monsterBuyStep;
    info->mission_combination_step = c.combinationStep;
    info->mission_randomball_step = c.randomBallStep;
    // Evaluates the marks again with the new steps. Without this call the marks would still show
    // the state from the build, when every step was 0.
    navigator()->setTutorialWarningEnable();

    EXPECT_EQ(m_Driver.isShown("warning_allim_battle"), c.battleMark);
    EXPECT_EQ(m_Driver.isShown("warning_allim"), c.monsterMark);
    EXPECT_EQ(m_Driver.isShown("warning_allim_shop"), c.shopMark);
    // The hunt and main marks stay hidden in every case, even where the main track is at 3.
    EXPECT_FALSE(m_Driver.isShown("warning_allim_hunt"));
    EXPECT_FALSE(m_Driver.isShown("warning_allim_main"));
}

// A mark shows when its track's index is 1 and its step is 0. Battle at 1 with step 0 shows it,
// step 1 hides it, and so does index 2. In MainTrackFirst all four tracks wait at 1, but a main
// track at 3 hides every mark. The numbers are positional, so a new field in CWarningCase shifts
// each row.
INSTANTIATE_TEST_SUITE_P(
    Tracks, CWarningTest,
    ::testing::Values(CWarningCase{"Nothing", 0, 0, 0, 0, 0, 0, 0, 0, 0, false, false, false},
                      CWarningCase{"Battle", 0, 1, 0, 0, 0, 0, 0, 0, 0, true, false, false},
                      CWarningCase{"BattleUnderWay", 0, 1, 1, 0, 0, 0, 0, 0, 0, false, false, false},
                      CWarningCase{"BattleLater", 0, 2, 0, 0, 0, 0, 0, 0, 0, false, false, false},
                      CWarningCase{"MonsterBuy", 0, 0, 0, 1, 0, 0, 0, 0, 0, false, true, false},
                      CWarningCase{"Combination", 0, 0, 0, 0, 0, 1, 0, 0, 0, false, true, false},
                      CWarningCase{"CombinationUnderWay", 0, 0, 0, 0, 0, 1, 2, 0, 0, false, false, false},
                      CWarningCase{"RandomBall", 0, 0, 0, 0, 0, 0, 0, 1, 0, false, false, true},
                      CWarningCase{"All", 0, 1, 0, 1, 0, 0, 0, 1, 0, true, true, true},
                      CWarningCase{"MainTrackFirst", 3, 1, 0, 1, 0, 1, 0, 1, 0, false, false, false}),
    [](const ::testing::TestParamInfo<CWarningCase>& info) { return std::string(info.param.name); });

TEST_F(CNavigatorTest, TheMarksBlinkForEver)
{
    CUserInfo* info = bars::makeRecord();
    info->mission_battle_idx = 1;
    ASSERT_NO_FATAL_FAILURE(enterMainScene(info));
    CWidget* mark = navigator()->getTouchGroup()->getWidgetByName("warning_allim_battle");
    ASSERT_NE(mark, nullptr);
    // delay 0.18, fade out 0.28, delay 0.08, fade in 0.28: faded out at 0.46 s.
    m_Driver.stepSeconds(0.47);
    // The mark stays fully faded from 0.46 s to 0.54 s, which leaves room for frames of 1/30 s.
    EXPECT_EQ(mark->getOpacity(), 0);
    m_Driver.stepSeconds(0.36);
    // 0.47 + 0.36 = 0.83 s, just past the full cycle of 0.82 s. The next cycle opens with its 0.18
    // s delay, so the mark is fully visible.
    EXPECT_EQ(mark->getOpacity(), 255);
    // Sixty more cycles, about 49 s. A blink with a small repeat count would have run out by then
    // and left no running action.
    m_Driver.stepSeconds(60 * 0.82);
    EXPECT_GT(mark->getNumberOfRunningActions(), 0u);
}

} // namespace
