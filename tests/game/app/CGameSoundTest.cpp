/*
 * Checks which audio engine calls come out of CGameSound for given option switches. A test sets
 * music and sfx on a live CGameApp, calls the static CGameSound functions and compares the text
 * lines the engine recorded with an expected list. The engine is a singleton, so its call list is
 * shared by the tests: the fixture empties it around each one, and takeCalls empties it at each
 * check, so a comparison covers just what was recorded since the one before.
 */
#include "app/CGameApp.h"
#include "platform/audio/CAudioEngine.h"
#include "kit/CGameSound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using CCalls = std::vector<std::string>;

class CGameSoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_App = std::make_unique<CGameApp>();
        m_App->m_Option.music = 1;
        m_App->m_Option.sfx = 1;
        // Stop first, clear second: the stop can leave a line of its own in the list, which the
        // first takeCalls would then return.
        CAudioEngine::getInstance()->stopBackgroundMusic(true);
        CAudioEngine::getInstance()->clearCalls();
    }
    void TearDown() override
    {
        m_App.reset();
        CAudioEngine::getInstance()->clearCalls();
    }
    static CCalls takeCalls()
    {
        // A copy is needed here, because the engine's own list is emptied on the next line.
        CCalls calls = CAudioEngine::getInstance()->getCalls();
        CAudioEngine::getInstance()->clearCalls();
        return calls;
    }

    std::unique_ptr<CGameApp> m_App;
};

} // namespace

TEST_F(CGameSoundTest, MusicSwitchGatesOnlyTheStartOfMusic)
{
    CGameSound::playBGM("sounds/BGM/default_day.mp3", true);
    EXPECT_EQ(takeCalls(), CCalls({"playBackgroundMusic sounds/BGM/default_day.mp3 loop"}));

    // Switching music off does not stop what plays; the next start is dropped.
    m_App->m_Option.music = 0;
    CGameSound::playBGM("sounds/BGM/battle_boss.mp3", false);
    EXPECT_TRUE(takeCalls().empty());
    // The engine still names the first track, since the dropped start never reached it.
    EXPECT_EQ(CAudioEngine::getInstance()->getBackgroundMusicFile(), "sounds/BGM/default_day.mp3");

    // The other music calls go through whatever the switch says.
    CGameSound::pauseBGM();
    CGameSound::resumeBGM();
    CGameSound::stopBGM(true);
    CGameSound::stopBGM(false);
    CGameSound::preloadBGM("sounds/BGM/title.mp3");
    EXPECT_EQ(takeCalls(), CCalls({"pauseBackgroundMusic", "resumeBackgroundMusic", "stopBackgroundMusic release",
                                   "stopBackgroundMusic keep", "preloadBackgroundMusic sounds/BGM/title.mp3"}));

    // Switching it on again plays nothing until the next playBGM.
    m_App->m_Option.music = 1;
    EXPECT_TRUE(takeCalls().empty());
    // Silent because of the two stops above, not because of the switch.
    EXPECT_FALSE(CAudioEngine::getInstance()->isBackgroundMusicPlaying());
    CGameSound::playBGM("sounds/BGM/rain.mp3", false);
    EXPECT_EQ(takeCalls(), CCalls({"playBackgroundMusic sounds/BGM/rain.mp3 once"}));
}

TEST_F(CGameSoundTest, EffectSwitchGatesBothEffectCalls)
{
    CGameSound::playEFF("sounds/EFF/button.mp3", false);
    CGameSound::playEFF(11, true);
    m_App->m_Option.sfx = 0;
    CGameSound::playEFF("sounds/EFF/error.mp3", false);
    CGameSound::playEFF(40, false);
    // Music is not the effects' switch, nor the other way round.
    CGameSound::playBGM("sounds/BGM/title.mp3", true);
    m_App->m_Option.sfx = 1;
    m_App->m_Option.music = 0;
    CGameSound::playEFF("sounds/EFF/bi.mp3", false);
    // Six effect and music calls were made, four are recorded. Number 40 lies inside the playable
    // range 11 to 82, so it is the switch that drops it.
    EXPECT_EQ(takeCalls(), CCalls({"playEffect sounds/EFF/button.mp3 once", "playEffect sounds/EFF/11_effect.mp3 loop",
                                   "playBackgroundMusic sounds/BGM/title.mp3 loop",
                                   "playEffect sounds/EFF/bi.mp3 once"}));
}

TEST_F(CGameSoundTest, NumberedEffectsPlayOnlyFrom11To82)
{
    // A null call means that nothing may reach the engine. The pairs 10/11 and 82/83 pin both ends
    // of the range, and -11 shows that the sign is not ignored.
    struct Case {
        int number;
        const char* call;
    } cases[] = {
        {0, nullptr},   {5, nullptr},  {10, nullptr},
        {11, "playEffect sounds/EFF/11_effect.mp3 once"},
        {47, "playEffect sounds/EFF/47_effect.mp3 once"},
        {82, "playEffect sounds/EFF/82_effect.mp3 once"},
        {83, nullptr},  {-11, nullptr}, {100, nullptr},
    };
    for (const Case& c : cases) {
        CGameSound::playEFF(c.number, false);
        EXPECT_EQ(takeCalls(), c.call ? CCalls({c.call}) : CCalls()) << c.number;
    }
}

TEST_F(CGameSoundTest, PreloadAndUnloadOfEffectsAndTheNoOpBatches)
{
    // Effects are off, yet the preload and unload lines are still expected: the switch does not
    // gate them.
    m_App->m_Option.sfx = 0;
    CGameSound::preloadEFF("sounds/EFF/button.mp3");
    CGameSound::unloadEFF("sounds/EFF/button.mp3");
    CGameSound::preloadEFFAll();
    CGameSound::unloadEFFAll();
    CGameSound::playEFF(static_cast<const char*>(nullptr), false);
    // Music is still on from SetUp, so it is the null path, not the switch, that makes this call
    // produce nothing.
    CGameSound::playBGM(nullptr, true);
    EXPECT_EQ(takeCalls(), CCalls({"preloadEffect sounds/EFF/button.mp3", "unloadEffect sounds/EFF/button.mp3"}));
}

TEST_F(CGameSoundTest, SwitchesAreReadFromTheApplicationObjectAtEveryCall)
{
    // A second object made later is the one read.
    m_App.reset();
    auto other = std::make_unique<CGameApp>();
    other->m_Option.sfx = 0;
    // Drops whatever the change of application object may have recorded.
    CAudioEngine::getInstance()->clearCalls();
    CGameSound::playEFF("sounds/EFF/button.mp3", false);
    EXPECT_TRUE(takeCalls().empty());
    // Same object, same call, other switch value: a value kept from the first call would leave the
    // list empty again.
    other->m_Option.sfx = 1;
    CGameSound::playEFF("sounds/EFF/button.mp3", false);
    EXPECT_EQ(takeCalls(), CCalls({"playEffect sounds/EFF/button.mp3 once"}));
}
