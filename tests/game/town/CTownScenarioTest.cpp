// The town on the player's path: the music of the hour, the mailbox poll's
// weather and events, and a screen that switches the town off until the
// bottom bar's home button brings it back.
#include "CTownFixture.h"

#include "main/CFrameNavigator.h"
#include "main/CRunPosition.h"
#include "platform/particles/CParticleGalaxy.h"

namespace towntest {
namespace {

// Enters the town with a prepared player record, lets a server poll or a tap act on it, then
// compares the town's state, the looks it plays and the audio log. The record's fields are set
// before the town is entered, because the first build takes its music and weather from them. Later
// steps build on the same town, so their order matters: a reply is set before the request that
// needs it, and the request is awaited before its effects are checked.
class CTownScenarioTest : public CTownTest {};

TEST_F(CTownScenarioTest, TheMusicFollowsTheLocalHourAndRainHasItsOwn)
{
    struct Case {
        int hour;
        int weather;
        const char* music;
    };
    // Day music covers hours 7 to 18, so 18 still gets it while 19 and 6 get the night track.
    // Weather 1 and 2 replace either track with rain. Weather 3 has no track of its own, so 7 h
    // keeps the day music.
    const Case cases[] = {
        {18, 0, "sounds/BGM/default_day.mp3"}, {19, 0, "sounds/BGM/default_night.mp3"},
        {7, 3, "sounds/BGM/default_day.mp3"},  {6, 0, "sounds/BGM/default_night.mp3"},
        {19, 1, "sounds/BGM/rain.mp3"},        {12, 2, "sounds/BGM/rain.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + "h weather " + std::to_string(c.weather));
        CUserInfo* info = newRecord();
        info->weather = c.weather;
        ASSERT_NE(enterTown(info, c.hour), nullptr);
        const std::vector<std::string>& calls = CAudioEngine::getInstance()->getCalls();
        std::vector<std::string> music;
        for (const std::string& line : calls) {
            // Searching backwards from position 0 can match only at the front, which makes this a
            // prefix test.
            if (line.rfind("playBackgroundMusic ", 0) == 0) {
                music.push_back(line);
            }
        }
        // The whole list is compared, so a second music start in the same entry fails too.
        EXPECT_EQ(music, std::vector<std::string>{"playBackgroundMusic " + std::string(c.music) + " loop"});
    }
}

TEST_F(CTownScenarioTest, TheMailboxPollBringsTheWeatherAndTheEvents)
{
    m_Driver.server().setReply(
        "/news.php",
        CLoopbackReply::ok("<news_count>0</news_count><achievement_count>0</achievement_count>"
                           "<event_count>2</event_count>"
                           "<game_environment theme=\"1\" weather=\"3\" wind=\"7\" game_status=\"0\"/>"));
    CUserInfo* info = newRecord();
    ASSERT_NE(enterTown(info, 21), nullptr);
    EXPECT_FALSE(m_Town->m_isSnowing);
    // The reply is applied by the time this returns; the checks above it see the town as built,
    // those below it the polled values.
    ASSERT_FALSE(m_Driver.awaitRequest("/news.php").empty());
    EXPECT_EQ(record()->theme, 1);
    EXPECT_EQ(record()->weather, 3);
    EXPECT_EQ(record()->wind, 7);
    EXPECT_TRUE(m_Town->m_isSnowing);
    EXPECT_FLOAT_EQ(m_Town->m_WindAngle, 3);
    EXPECT_NE(m_Town->getChildByTag(CGameMainBackground::kWeatherTag), nullptr);
    EXPECT_NE(dynamic_cast<CParticleGalaxy*>(m_Town->getChildByTag(CGameMainBackground::kEventDecorationTag)),
              nullptr);
    EXPECT_EQ(m_Town->m_EventCount, 2);
    // The look changes with the next build, not at once.
    EXPECT_EQ(playingLooks(), std::vector<std::string>{"night"});
    // Off and on again forces a new build, which picks its look from the record's new weather:
    // "night" becomes "night_snow".
    m_Town->setAnimation(false);
    m_Town->setAnimation(true);
    EXPECT_EQ(playingLooks(), std::vector<std::string>{"night_snow"});
    EXPECT_FALSE(m_Town->m_isSnowing) << "a build never restores snow";
}

TEST_F(CTownScenarioTest, AScreenSwitchesTheTownOffAndHomeBringsItBack)
{
    m_Driver.server().setReply("/bank.php", CLoopbackReply::ok());
    CUserInfo* info = newRecord();
    info->weather = 1;
    info->monster_unique_midx[1] = 20;
    ASSERT_NE(enterTownPastSplash(info), nullptr);
    ASSERT_TRUE(m_Town->m_isRaining);
    // Drops the music started on entry, so the counts of 1 below cover just the tap on the bank
    // and the way home.
    CAudioEngine::getInstance()->clearCalls();

    ASSERT_TRUE(m_Driver.tapNode(widget("bank")));
    EXPECT_EQ(m_Driver.awaitRequest("/bank.php"), "lang=0&uid=1001&mode=0");
    EXPECT_FALSE(m_Town->m_isAnimating);
    EXPECT_EQ(m_Town->m_Layout, nullptr);
    EXPECT_EQ(m_Town->getChildByTag(CGameMainBackground::kUserMonsterTag + 1), nullptr);
    EXPECT_EQ(audioCalls("playBackgroundMusic sounds/BGM/default_day.mp3 loop"), 1u)
        << "rain music handed back";
    m_Driver.stepSeconds(1);

    auto* navigator = m_Main->m_FrameNavigator;
    ASSERT_NE(navigator, nullptr);
    // The layout is checked first so that a bar without one fails the assertion below instead of
    // crashing the run.
    CWidget* home =
        navigator->getLayout() ? navigator->getLayout()->findWidget(CRunPosition::kHomeButtonName) : nullptr;
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(m_Driver.tapNode(home));
    EXPECT_TRUE(m_Town->m_isAnimating);
    ASSERT_NE(m_Town->m_Layout, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);
    EXPECT_EQ(navigator->getMenuTab(), CFrameNavigator::kTabHome);
    EXPECT_NE(m_Town->getChildByTag(CGameMainBackground::kUserMonsterTag + 1), nullptr);
    EXPECT_TRUE(m_Town->m_isRaining);
    EXPECT_EQ(audioCalls("playBackgroundMusic sounds/BGM/rain.mp3 loop"), 1u);
    EXPECT_EQ(playingLooks(), std::vector<std::string>{"midday"});
    // The town's buttons answer again.
    m_Driver.server().setReply("/ranking.php", CLoopbackReply::ok());
    // The button is looked up again because the old layout went away with the town.
    ASSERT_TRUE(m_Driver.tapNode(widget("friend")));
    EXPECT_EQ(m_Driver.awaitRequest("/ranking.php"), "lang=0&uid=1001&mode=0");
}

} // namespace
} // namespace towntest
