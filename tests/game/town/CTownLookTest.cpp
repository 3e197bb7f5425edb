// The town's look: the build, day and night by the local hour, summer and
// snow by the theme, the ruin variant, switching off and on, weather, wind,
// thunder, fog and the particle systems.
#include "CTownFixture.h"

#include <cmath>

#include "kit/CDrawNumberFont.h"
#include "main/CRunPosition.h"
#include "platform/particles/CParticleFire.h"
#include "platform/particles/CParticleGalaxy.h"
#include "platform/particles/CParticleRain.h"
#include "platform/particles/CParticleSystem.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLoadingBar.h"
#include "platform/ui/CTextLabel.h"

namespace towntest {
namespace {

// Checks what the town shows for a given player record, local hour and weather code by booting the
// real scene, calling the town's setters and reading back its child nodes, angles and recorded
// audio calls. The helpers below find particle systems by tag on every call and keep no pointer,
// so they stay right after the town is switched off or rebuilt. They dereference m_Town, so call
// them only after enterTown or enterTownPastSplash has returned a town. Tests that depend on
// chance seed srand48 just before the call that draws.
class CTownLookTest : public CTownTest {
protected:
    // The emitters sit directly on the town under consecutive tags from kWeatherTag. The result is
    // null both when the child is missing and when it is not a particle system.
    CParticleSystem* weather(int i) const
    {
        return dynamic_cast<CParticleSystem*>(m_Town->getChildByTag(CGameMainBackground::kWeatherTag + i));
    }
    // Adds one for each slot that holds an emitter, so 0 means dry weather and 30 a full set.
    int weatherCount() const
    {
        int count = 0;
        for (int i = 0; i < CGameMainBackground::kWeatherCount; ++i) {
            count += weather(i) != nullptr;
        }
        return count;
    }
    // Unlike the fire, the foam hangs from a widget inside the layout. Once the layout is gone the
    // widget lookup gives null, and so does this.
    CParticleSystem* foam() const
    {
        CWidget* pot = widget("ImageView_27");
        return pot ? dynamic_cast<CParticleSystem*>(pot->getNodeByTag(CGameMainBackground::kFoamTag))
                   : nullptr;
    }
    CParticleSystem* fire() const
    {
        return dynamic_cast<CParticleSystem*>(m_Town->getChildByTag(CGameMainBackground::kFireTag));
    }
};

// Each row rebuilds the scene with a fresh record in the same booted app. The rows sit on the
// edges of the day: 7 and 18 are still day, 6 and 19 are night. Themes 1, 2 and 5 give the snow
// look, theme 0 the summer one.
TEST_F(CTownLookTest, TheLookFollowsTheLocalHourAndTheTheme)
{
    struct Case {
        int hour;
        int theme;
        const char* look;
    };
    const Case cases[] = {
        {18, 0, "midday"},     {19, 0, "night"},      {7, 0, "midday"},       {6, 0, "night"},
        {0, 0, "night"},       {12, 0, "midday"},     {18, 1, "midday_snow"}, {19, 1, "night_snow"},
        {7, 2, "midday_snow"}, {23, 5, "night_snow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + "h theme " + std::to_string(c.theme));
        CUserInfo* info = newRecord();
        info->theme = c.theme;
        ASSERT_NE(enterTown(info, c.hour), nullptr);
        // Comparing the whole list, not just looking for one name, also proves that no second look
        // is left playing alongside the expected one.
        EXPECT_EQ(playingLooks(), std::vector<std::string>{c.look});
        m_Driver.stepSeconds(11);
        EXPECT_EQ(playingLooks(), std::vector<std::string>{c.look}) << "looped";
        // The music depends on the hour alone. A snow theme at noon still gets the day track.
        EXPECT_STREQ(CGameMainBackground::getDefaultMusic(c.hour), c.hour >= 7 && c.hour <= 18
                                                                       ? "sounds/BGM/default_day.mp3"
                                                                       : "sounds/BGM/default_night.mp3");
    }
}

// Uses enterTown, which stops after a single step, so these values are the ones the build itself
// leaves, before the test waits for any attendance reply. Level 15 is the last level that still
// shows the tip mark.
TEST_F(CTownLookTest, ABuildLaysTheTownOut)
{
    CUserInfo* info = newRecord();
    info->level = 15;
    ASSERT_NE(enterTown(info), nullptr);
    EXPECT_TRUE(m_Town->m_isAnimating);
    EXPECT_EQ(m_Town->m_EventCount, -1);
    EXPECT_EQ(m_Town->getContentSize(), CSize(700, 960));
    ASSERT_NE(m_Town->m_Layout, nullptr);
    EXPECT_EQ(m_Town->m_Layout->getParent(), m_Town);
    EXPECT_EQ(m_Town->m_Layout->getPosition(), CPoint(112, 317));
    EXPECT_EQ(m_Town->m_Layout->getLocalZOrder(), 0);

    // Captions from the player's text items.
    const std::pair<const char*, const char*> captions[] = {
        {"Label_351_4", "T53"},      {"Label_351_0", "T54"},   {"Label_351_1", "T55"},
        {"Label_351_2", "T56"},      {"Label_351", "T57"},     {"Label_351_3", "T58"},
        {"Label_351_0_1_0", "T102"}, {"Label_351_0_1", "T103"}};
    for (const auto& [name, text] : captions) {
        auto* label = widget<CTextLabel>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->getStringValue(), text) << name;
    }
    // The ten buttons, wired and on.
    for (const char* name : CGameMainBackground::kButtonNames) {
        auto* button = widget<CButton>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isTouchEnabled() && button->isEnabled() && button->isVisible()) << name;
        EXPECT_TRUE(button->isPressedActionEnabled()) << name;
        EXPECT_TRUE(button->hasTouchEventListener()) << name;
    }
    for (const char* name : {"ImageView_46", "ImageView_42", "ImageView_42_0", "ImageView_42_1",
                             "ImageView_42_2", "ImageView_322_4_0_2"}) {
        ASSERT_NE(widget(name), nullptr) << name;
        EXPECT_FALSE(widget(name)->isVisible()) << name;
    }
    ASSERT_NE(widget<CImageView>("ImageView_322_4_0_0_1"), nullptr);
    EXPECT_EQ(widget<CImageView>("ImageView_322_4_0_0_1")->getTextureFile(),
              "img/Common/background_ranking.png");
    EXPECT_EQ(widget<CImageView>("ImageView_1176")->getTextureFile(), "img/BackGround/btt_TIP.png");

    // Fire, foam, phoenix and fog; the event decoration waits for events.
    ASSERT_NE(fire(), nullptr);
    EXPECT_NE(dynamic_cast<CParticleFire*>(fire()), nullptr);
    EXPECT_EQ(fire()->getPosition(), CPoint(110, 448));
    EXPECT_FLOAT_EQ(fire()->getScale(), 0.23f);
    EXPECT_FLOAT_EQ(fire()->getAngleVar(), 10);
    EXPECT_EQ(fire()->getConfig().texture, "img/BackGround/fire.png");
    EXPECT_EQ(fire()->getLocalZOrder(), 1);
    ASSERT_NE(foam(), nullptr);
    EXPECT_EQ(foam()->getPosition(), CPoint(-19, 62));
    EXPECT_FLOAT_EQ(foam()->getScale(), 0.35f);
    auto* phoenix = dynamic_cast<CParticleSystem*>(m_Town->getChildByTag(CGameMainBackground::kPhoenixTag));
    ASSERT_NE(phoenix, nullptr);
    EXPECT_EQ(phoenix->getPosition(), CPoint(579, 163));
    EXPECT_FLOAT_EQ(phoenix->getScaleX(), 0.55f);
    EXPECT_FLOAT_EQ(phoenix->getScaleY(), 0.25f);
    CNode* fog = m_Town->getChildByTag(CGameMainBackground::kFogTag);
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->getLocalZOrder(), 100000);
    // The fog node exists from the build on but is fully transparent. Weather changes only fade
    // its opacity, so its presence says nothing about rain. Its z-order of 100000 puts it above
    // the thunder flash at 99999 and below the drops at 100001.
    EXPECT_EQ(fog->getOpacity(), 0);
    EXPECT_EQ(fog->getAnchorPoint(), CPoint(0, 0));
    EXPECT_EQ(m_Town->getChildByTag(CGameMainBackground::kEventDecorationTag), nullptr);
    // Below level 16 the tip building blinks.
    CNode* mark = m_Town->getChildByTag(CGameMainBackground::kExclamationTag);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getPosition(), CPoint(295, 613));
    EXPECT_FLOAT_EQ(mark->getRotation(), 330);
    // The single running action is the blink.
    EXPECT_EQ(mark->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);

    // The phoenix turns half a circle a second.
    const float turned = phoenix->getRotation();
    m_Driver.step(30);
    EXPECT_NEAR(std::fmod(phoenix->getRotation() - turned + 720, 360), 180, 1e-2);
}

// Level 16 is the first without the mark. The language has to be set before enterTown, because the
// picture is chosen while the town is built.
TEST_F(CTownLookTest, NoTipMarkFromLevel16AndThePortugueseTipPicture)
{
    CUserInfo* info = newRecord();
    info->level = 16;
    m_App->m_Option.language = 10;
    ASSERT_NE(enterTown(info), nullptr);
    EXPECT_EQ(m_Town->getChildByTag(CGameMainBackground::kExclamationTag), nullptr);
    ASSERT_NE(widget<CImageView>("ImageView_1176"), nullptr);
    EXPECT_EQ(widget<CImageView>("ImageView_1176")->getTextureFile(), "localization/portuguese/btt_TIP.png");
}

// Three defeats, theme 1 and hour 20 select the ruin form of the night snow look. The build reads
// the defeat count and resets it to 0 in the record, which is what keeps the ruin from showing a
// second time.
TEST_F(CTownLookTest, DefeatsWhileAwayPlayTheRuinOnceThenTheLookOfTheHour)
{
    CUserInfo* info = newRecord();
    info->battle_lose_count = 3;
    info->theme = 1;
    ASSERT_NE(enterTown(info, 20), nullptr);
    EXPECT_EQ(record()->battle_lose_count, 0) << "cleared on the client";
    EXPECT_EQ(playingLooks(), std::vector<std::string>{"destroy_night_snow"});
    EXPECT_EQ(fire(), nullptr) << "no fire in the ruin";
    EXPECT_EQ(foam(), nullptr);
    // The phoenix does not wait for the ruin to end, unlike the fire and the foam.
    EXPECT_NE(m_Town->getChildByTag(CGameMainBackground::kPhoenixTag), nullptr);
    const char* bars[] = {"LoadingBar_627",   "LoadingBar_627_0", "LoadingBar_627_1",
                          "LoadingBar_627_2", "LoadingBar_627_3", "LoadingBar_627_4"};
    for (const char* name : bars) {
        auto* bar = widget<CLoadingBar>(name);
        ASSERT_NE(bar, nullptr) << name;
        EXPECT_EQ(bar->getPercent(), 100) << name;
        EXPECT_EQ(bar->getDirection(), CLoadingBarDirection::RIGHT) << name;
    }
    // The ruin plays once; its end brings the looped look and the fire.
    m_Driver.stepSeconds(2.1);
    EXPECT_EQ(playingLooks(), std::vector<std::string>{"night_snow"});
    EXPECT_NE(fire(), nullptr);
    EXPECT_NE(foam(), nullptr);

    // Only the first build is a ruin.
    m_Town->setAnimation(false);
    m_Town->setAnimation(true);
    EXPECT_EQ(playingLooks(), std::vector<std::string>{"night_snow"});
}

// The record is filled with rain, a boss, a monster and a mission building so that switching off
// has something of each kind to remove. The second half edits the record while the town is off and
// checks that switching on reads it afresh.
TEST_F(CTownLookTest, OffReleasesEverythingAndOnRebuildsFromTheRecord)
{
    CUserInfo* info = newRecord();
    info->weather = 1;
    info->boss_midx = 10;
    info->monster_unique_midx[0] = 5;
    info->mission_building_idx = 1;
    ASSERT_NE(enterTownPastSplash(info, 12), nullptr);
    EXPECT_TRUE(m_Town->m_isRaining);
    EXPECT_EQ(weatherCount(), 30);
    ASSERT_NE(m_Town->getChildByTag(CGameMainBackground::kTutorialWarningTag), nullptr);
    m_Town->setEventVisual(2);
    // Forgets the music started during entry, so the counts below cover only what switching off
    // and on causes.
    CAudioEngine::getInstance()->clearCalls();

    m_Town->setAnimation(false);
    EXPECT_FALSE(m_Town->m_isAnimating);
    EXPECT_FALSE(m_Town->m_isRaining);
    EXPECT_EQ(m_Town->m_Layout, nullptr);
    // A fresh build leaves -1 here, while switching off leaves 0, so the two states can be told
    // apart.
    EXPECT_EQ(m_Town->m_EventCount, 0);
    for (int tag : {1000, 1004, 1005, 1100, 1459, 3000, 3100, 31800}) {
        EXPECT_EQ(m_Town->getChildByTag(tag), nullptr) << tag;
    }
    EXPECT_EQ(weatherCount(), 0);
    EXPECT_EQ(audioCalls("playBackgroundMusic sounds/BGM/default_day.mp3 loop"), 1u) << "the rain music ends";
    // A second switch-off must do nothing. If it ran the teardown again, the day track would be
    // counted twice.
    m_Town->setAnimation(false);
    EXPECT_EQ(audioCalls("playBackgroundMusic sounds/BGM/default_day.mp3 loop"), 1u) << "already off";

    // Weather while off is stored, not shown.
    m_Town->setWeather(0, 0, 0);
    EXPECT_EQ(record()->weather, 0);
    EXPECT_EQ(weatherCount(), 0);
    m_Town->setWind(true, false);
    EXPECT_EQ(weatherCount(), 0) << "nothing while off";

    // Changed behind the town's back, with no setter called, so only a rebuild that reads the
    // record can produce the storm and drop the boss. The monster entry is left alone and has to
    // come back.
    record()->weather = 2;
    record()->boss_midx = 0;
    // Puts the player somewhere other than home with a parent set, so that the return to home and
    // the emptied stack are visible results of switching on.
    m_Main->setRunPosition(40, 5);
    m_Town->setAnimation(true);
    EXPECT_TRUE(m_Town->m_isAnimating);
    ASSERT_NE(m_Town->m_Layout, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);
    EXPECT_EQ(m_Main->getRunPositionParent(), 0) << "home empties the stack";
    EXPECT_EQ(weatherCount(), 30) << "a storm rains";
    EXPECT_EQ(audioCalls("playBackgroundMusic sounds/BGM/rain.mp3 loop"), 1u);
    EXPECT_EQ(m_Town->getChildByTag(CGameMainBackground::kBossTag), nullptr) << "the record is read again";
    EXPECT_NE(m_Town->getChildByTag(CGameMainBackground::kUserMonsterTag), nullptr);
    EXPECT_NE(m_Town->getChildByTag(CGameMainBackground::kTutorialWarningTag), nullptr);
}

// ---- weather -----------------------------------------------------------------

TEST_F(CTownLookTest, RainAndSnowFallFromThirtyEmittersAcrossTheTop)
{
    ASSERT_NE(enterTownPastSplash(newRecord(), 12), nullptr);
    EXPECT_EQ(weatherCount(), 0);
    CAudioEngine::getInstance()->clearCalls();

    m_Town->setWeather(0, 1, 0);
    EXPECT_EQ(record()->weather, 1);
    EXPECT_TRUE(m_Town->m_isRaining);
    EXPECT_FALSE(m_Town->m_isSnowing);
    ASSERT_EQ(weatherCount(), 30);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        CParticleSystem* drops = weather(i);
        EXPECT_NE(dynamic_cast<CParticleRain*>(drops), nullptr);
        // The emitters stand two units apart, so they cover x from 0 to 58 along the height of
        // 960, the top of the town's content.
        EXPECT_EQ(drops->getPosition(), CPoint(2.0f * i, 960));
        EXPECT_FLOAT_EQ(drops->getScale(), 3.0f);
        EXPECT_EQ(drops->getLocalZOrder(), 100001);
        EXPECT_FLOAT_EQ(drops->getSpeed(), 520);
        EXPECT_FLOAT_EQ(drops->getSpeedVar(), 120);
        EXPECT_FLOAT_EQ(drops->getStartSize(), 2);
        EXPECT_FLOAT_EQ(drops->getStartSizeVar(), 1);
        EXPECT_EQ(drops->getEndSize(), CParticleConfig::kSameAsStart);
        EXPECT_FLOAT_EQ(drops->getAngle(), -90);
    }
    EXPECT_EQ(audioCalls("playBackgroundMusic sounds/BGM/rain.mp3 loop"), 1u);
    // The fog comes in over a second.
    CNode* fog = m_Town->getChildByTag(CGameMainBackground::kFogTag);
    m_Driver.stepSeconds(1);
    EXPECT_EQ(fog->getOpacity(), 255);
    // The drops fall: every emitter has its particles after a second.
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(weather(i)->getParticleCount(), 60) << i;
    }
    // Rain to storm is still rain, so the track must not start over. The count stays at the 1
    // reached above.
    m_Town->setWeather(0, 2, 0);
    EXPECT_EQ(audioCalls("playBackgroundMusic sounds/BGM/rain.mp3 loop"), 1u) << "rain goes on";

    // Snow: the same emitters, slower and larger.
    m_Town->setWeather(1, 3, 0);
    EXPECT_EQ(record()->theme, 1);
    EXPECT_FALSE(m_Town->m_isRaining);
    EXPECT_TRUE(m_Town->m_isSnowing);
    EXPECT_EQ(audioCalls("playBackgroundMusic sounds/BGM/default_day.mp3 loop"), 1u);
    ASSERT_EQ(weatherCount(), 30);
    for (int i = 0; i < 30; ++i) {
        CParticleSystem* flakes = weather(i);
        EXPECT_FLOAT_EQ(flakes->getSpeed(), 65);
        EXPECT_FLOAT_EQ(flakes->getSpeedVar(), 15);
        EXPECT_FLOAT_EQ(flakes->getStartSize(), 4);
        EXPECT_FLOAT_EQ(flakes->getStartSizeVar(), 2);
        EXPECT_FLOAT_EQ(flakes->getAngle(), -100);
    }
    m_Driver.stepSeconds(1);
    EXPECT_EQ(fog->getOpacity(), 0) << "no fog without rain";

    // Clear.
    m_Town->setWeather(1, 0, 0);
    EXPECT_EQ(weatherCount(), 0);
    EXPECT_FALSE(m_Town->m_isSnowing);
}

// One negative argument rejects the whole call. In the last set theme 1 and weather 3 are valid
// and only the wind is -1, yet neither may be stored, so all three have to be checked before the
// first write.
TEST_F(CTownLookTest, ANegativeValueChangesNothingNotEvenTheTheme)
{
    CUserInfo* info = newRecord();
    info->theme = 0;
    info->weather = 1;
    info->wind = 2;
    ASSERT_NE(enterTownPastSplash(info), nullptr);
    for (const auto& args : {std::vector<int>{-1, 3, 0}, {1, -1, 0}, {1, 3, -1}}) {
        m_Town->setWeather(args[0], args[1], args[2]);
        EXPECT_EQ(record()->theme, 0);
        EXPECT_EQ(record()->weather, 1);
        EXPECT_EQ(record()->wind, 2);
        EXPECT_TRUE(m_Town->m_isRaining);
    }
}

// Codes 1 to 3 step by 3, 6 or 9 with the sign taken from a draw, odd for plus. Codes 4 to 6 take
// the same steps downwards and 7 to 9 upwards. The limits are 15, 30 and 45 in the same order.
// From -42, code 3 on an even draw gives -51, held at -45. Code 0 resets the angle, and codes such
// as 10 or 99 leave it alone.
TEST_F(CTownLookTest, WindCodesStepAndClampTheAngle)
{
    struct Case {
        float from;
        int code;
        int parity; // of the draw for codes 1 to 3; -1 draws nothing
        float to;
    };
    const Case cases[] = {
        {20, 0, -1, 0},    {0, 1, 1, 3},      {0, 1, 0, -3},     {15, 1, 1, 15},   {-15, 1, 0, -15},
        {0, 2, 1, 6},      {28, 2, 1, 30},    {-42, 3, 0, -45},  {40, 3, 1, 45},   {0, 4, -1, -3},
        {-15, 4, -1, -15}, {-27, 5, -1, -30}, {10, 6, -1, 1},    {0, 7, -1, 3},    {14, 7, -1, 15},
        {27, 8, -1, 30},   {40, 9, -1, 45},   {-20, 7, -1, -15}, {30, 10, -1, 30}, {-8, 99, -1, -8},
    };
    ASSERT_NE(enterTownPastSplash(newRecord()), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " code " + std::to_string(c.code));
        // Each call steps from the current angle, so the start is set directly to keep a row
        // independent of the one before it.
        m_Town->m_WindAngle = c.from;
        const long seed = seedWhoseFirstDraw([&](long r) { return c.parity < 0 || r % 2 == c.parity; });
        // The search has already used up the first draw of this seed. Seeding again hands that
        // same draw to setWeather; without it the town would get the second one.
        srand48(seed);
        m_Town->setWeather(0, 0, c.code);
        EXPECT_FLOAT_EQ(m_Town->m_WindAngle, c.to);
        EXPECT_EQ(record()->wind, c.code) << "the code is stored";
        // The fire and the foam lean with the wind.
        EXPECT_FLOAT_EQ(fire()->getAngle(), c.to + 90);
        EXPECT_FLOAT_EQ(foam()->getAngle(), c.to + 90);
    }
    // Rain leans at half the angle.
    m_Town->m_WindAngle = 0;
    srand48(seedWhoseFirstDraw([](long r) { return r % 2 == 1; }));
    m_Town->setWeather(0, 1, 3);
    EXPECT_FLOAT_EQ(m_Town->m_WindAngle, 9);
    // The odd draw with code 3 turns 0 into 9, and rain falls at -90 minus half of that: -90 - 4.5
    // = -94.5.
    EXPECT_FLOAT_EQ(weather(0)->getAngle(), -94.5f);
    EXPECT_FLOAT_EQ(weather(29)->getAngle(), -94.5f);
}

// Code 4 is never stored itself; the record keeps the weather that results. On a hit in summer,
// rain, storm or snow clears. Under theme 1 a hit turns clear into snow and leaves snow and rain
// as they are, and under theme 2 clear stays clear.
TEST_F(CTownLookTest, WeatherFourChangesByChanceAndNeverClearsSnow)
{
    ASSERT_NE(enterTownPastSplash(newRecord()), nullptr);
    struct Case {
        int theme;
        int before;
        bool hit; // the one-in-twenty draw
        int after;
    };
    // A hit on clear weather under theme 0 is not in the table because it takes a second draw to
    // settle the result. The loop after the table covers it.
    const Case cases[] = {
        {0, 0, false, 0}, {0, 1, false, 1}, {0, 1, true, 0}, {0, 2, true, 0}, {0, 3, true, 0},
        {1, 0, false, 0}, {1, 0, true, 3},  {1, 3, true, 3}, {1, 1, true, 1}, {2, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("theme " + std::to_string(c.theme) + " weather " + std::to_string(c.before));
        // Written straight into the record, since code 4 decides by the weather found there.
        record()->weather = c.before;
        const long seed = seedWhoseFirstDraw([&](long r) { return (r % 20 == 0) == c.hit; });
        srand48(seed);
        m_Town->setWeather(c.theme, 4, 0);
        EXPECT_EQ(record()->weather, c.after);
    }
    // Clear summer weather turns to rain (1) or storm (2) by the next draw.
    for (int wanted : {1, 2}) {
        long seed = 0;
        for (long s = 1; s < 100000 && !seed; ++s) {
            const std::vector<long> draws = drawsAfter(s, 2);
            // The first draw must be a hit and the second picks the kind: even gives 1 + 0 = 1,
            // rain, and odd gives 1 + 1 = 2, storm.
            if (draws[0] % 20 == 0 && 1 + draws[1] % 2 == wanted) {
                seed = s;
            }
        }
        ASSERT_NE(seed, 0);
        record()->weather = 0;
        srand48(seed);
        m_Town->setWeather(0, 4, 0);
        EXPECT_EQ(record()->weather, wanted);
        EXPECT_TRUE(m_Town->m_isRaining);
        // Back to clear, so that m_isRaining in the next round cannot be left over from this one.
        m_Town->setWeather(0, 0, 0);
    }
}

// Each setWeather call with code 2 draws again, even when the storm is already on, so the same
// town can show first a miss and then a hit.
TEST_F(CTownLookTest, AStormFlashesOneTimeInFive)
{
    ASSERT_NE(enterTownPastSplash(newRecord()), nullptr);
    CAudioEngine::getInstance()->clearCalls();
    // A miss: no flash.
    srand48(seedWhoseFirstDraw([](long r) { return r % 5 != 0; }));
    m_Town->setWeather(0, 2, 0);
    EXPECT_EQ(m_Town->getChildByTag(CGameMainBackground::kThunderTag), nullptr);

    // A hit: the flash, mirrored on an even draw, fading in 0.1 s.
    long seed = 0;
    for (long s = 1; s < 100000 && !seed; ++s) {
        const std::vector<long> draws = drawsAfter(s, 2);
        // Two draws in order: a multiple of 5 makes the flash, then an even number mirrors it.
        if (draws[0] % 5 == 0 && draws[1] % 2 == 0) {
            seed = s;
        }
    }
    ASSERT_NE(seed, 0);
    srand48(seed);
    m_Town->setWeather(0, 2, 0);
    auto* flash = dynamic_cast<CSprite*>(m_Town->getChildByTag(CGameMainBackground::kThunderTag));
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getLocalZOrder(), 99999);
    EXPECT_EQ(flash->getPosition(), CPoint(30, 0));
    EXPECT_EQ(flash->getAnchorPoint(), CPoint(0, 0));
    EXPECT_TRUE(flash->isFlipX());
    EXPECT_EQ(flash->getBlendFunc(), (CBlendFunc{vcblend::ONE_MINUS_DST_COLOR, vcblend::ONE}));
    // One flash at a time.
    srand48(seed);
    m_Town->setThunderBolt();
    EXPECT_EQ(m_Town->getChildByTag(CGameMainBackground::kThunderTag), flash);
    // At 30 steps a second, 0.1 s is three steps. After two the flash is still there and silent;
    // the third removes it and plays the thunder, so the sound follows the light.
    m_Driver.step(2);
    EXPECT_NE(m_Town->getChildByTag(CGameMainBackground::kThunderTag), nullptr);
    EXPECT_EQ(audioCalls("playEffect sounds/EFF/thunder.mp3 once"), 0u);
    m_Driver.step(1);
    EXPECT_EQ(m_Town->getChildByTag(CGameMainBackground::kThunderTag), nullptr);
    EXPECT_EQ(audioCalls("playEffect sounds/EFF/thunder.mp3 once"), 1u);
}

// ---- particles -------------------------------------------------------------

TEST_F(CTownLookTest, TheTownsParticleSystemsRunWhileItIsOn)
{
    ASSERT_NE(enterTownPastSplash(newRecord()), nullptr);
    m_Town->setEventVisual(1);
    auto* galaxy =
        dynamic_cast<CParticleGalaxy*>(m_Town->getChildByTag(CGameMainBackground::kEventDecorationTag));
    ASSERT_NE(galaxy, nullptr);
    auto* phoenix = dynamic_cast<CParticleSystem*>(m_Town->getChildByTag(CGameMainBackground::kPhoenixTag));
    ASSERT_NE(phoenix, nullptr);
    // The fire has been burning since the town was entered, so only the difference counts. The
    // galaxy was created just now and starts from 0.
    const uint64_t fireBefore = fire()->getEmittedCount();
    EXPECT_EQ(galaxy->getParticleCount(), 0);
    m_Driver.step(30);
    // A second of births at each system's rate.
    EXPECT_EQ(fire()->getEmittedCount() - fireBefore, 75u);
    // 160 / 3.5 is about 45.7 births a second, of which 45 are complete after one second. None has
    // died by then, so the living count equals the births.
    EXPECT_EQ(galaxy->getParticleCount(), 45) << "160 / 3.5 a second, none has lived its life yet";
    EXPECT_GT(foam()->getParticleCount(), 0);
    EXPECT_GT(phoenix->getParticleCount(), 0);
    // The phoenix has also run since entry, so its count depends on births and deaths together.
    // Only the bounds are checked: some alive, and no more than its capacity.
    EXPECT_LE(phoenix->getParticleCount(), phoenix->getTotalParticles());
}

} // namespace
} // namespace towntest
