/*
 * Drives the shared audio engine through its public calls and checks three views of them: the
 * recorded text lines, the music and effect state, and the journal callback. The engine is one
 * instance for the whole process, so the fixture shuts it down, detaches the journal and empties
 * the record before each test. Every test can therefore compare the record from its first line.
 */
#include "platform/audio/CAudioEngine.h"

#include <gtest/gtest.h>

namespace {

class CAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: end() writes a line to the record itself, so clearCalls() has to come
        // after it for the test to start with an empty record.
        audio()->end();
        audio()->setJournal(nullptr);
        audio()->clearCalls();
    }
    // A journal may capture a test's local variables by reference, so it must not stay in the
    // shared engine once the test has returned.
    void TearDown() override { audio()->setJournal(nullptr); }
    static CAudioEngine* audio() { return CAudioEngine::getInstance(); }
};

} // namespace

TEST_F(CAudioEngineTest, EveryCallIsRecordedInOrder)
{
    audio()->preloadBackgroundMusic("sounds/BGM/title.mp3");
    audio()->playBackgroundMusic("sounds/BGM/default_day.mp3", true);
    audio()->pauseBackgroundMusic();
    audio()->resumeBackgroundMusic();
    audio()->preloadEffect("sounds/EFF/button.mp3");
    const unsigned first = audio()->playEffect("sounds/EFF/button.mp3", false);
    const unsigned second = audio()->playEffect("sounds/EFF/11_effect.mp3", true);
    // The id returned by playEffect picks out the one playing effect to stop, whereas unloadEffect
    // below goes by file name.
    audio()->stopEffect(second);
    audio()->stopAllEffects();
    audio()->unloadEffect("sounds/EFF/button.mp3");
    audio()->playBackgroundMusic("sounds/BGM/rain.mp3", false);
    audio()->stopBackgroundMusic(true);
    audio()->stopBackgroundMusic(false);
    audio()->end();

    // Flags are recorded as words: true and false give loop and once for playing, release and keep
    // for stopping music. The effect id is known only at run time, so its line is built from
    // second.
    const std::vector<std::string> expected = {
        "preloadBackgroundMusic sounds/BGM/title.mp3",
        "playBackgroundMusic sounds/BGM/default_day.mp3 loop",
        "pauseBackgroundMusic",
        "resumeBackgroundMusic",
        "preloadEffect sounds/EFF/button.mp3",
        "playEffect sounds/EFF/button.mp3 once",
        "playEffect sounds/EFF/11_effect.mp3 loop",
        "stopEffect " + std::to_string(second),
        "stopAllEffects",
        "unloadEffect sounds/EFF/button.mp3",
        "playBackgroundMusic sounds/BGM/rain.mp3 once",
        "stopBackgroundMusic release",
        "stopBackgroundMusic keep",
        "end",
    };
    EXPECT_EQ(audio()->getCalls(), expected);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);

    audio()->clearCalls();
    EXPECT_TRUE(audio()->getCalls().empty());
}

TEST_F(CAudioEngineTest, MusicStateFollowsTheCalls)
{
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getBackgroundMusicFile(), "");

    audio()->playBackgroundMusic("sounds/BGM/default_night.mp3", true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio()->isBackgroundMusicLooping());
    EXPECT_EQ(audio()->getBackgroundMusicFile(), "sounds/BGM/default_night.mp3");

    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio()->isBackgroundMusicPaused());
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());

    // A new track replaces a paused one and plays.
    audio()->pauseBackgroundMusic();
    audio()->playBackgroundMusic("sounds/BGM/battle_boss.mp3", false);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio()->isBackgroundMusicLooping());
    EXPECT_EQ(audio()->getBackgroundMusicFile(), "sounds/BGM/battle_boss.mp3");

    // Stopping forgets the track name even when the flag asks to keep the music, and it clears the
    // paused state as well as the playing one.
    audio()->stopBackgroundMusic(false);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio()->isBackgroundMusicPaused());
    EXPECT_EQ(audio()->getBackgroundMusicFile(), "");

    // Pausing with nothing playing leaves nothing paused; resume plays nothing.
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPaused());
    audio()->resumeBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(CAudioEngineTest, PreloadedEffectsAndShutdown)
{
    audio()->preloadEffect("sounds/EFF/button.mp3");
    audio()->preloadEffect("sounds/EFF/error.mp3");
    EXPECT_TRUE(audio()->isEffectPreloaded("sounds/EFF/button.mp3"));
    audio()->unloadEffect("sounds/EFF/button.mp3");
    EXPECT_FALSE(audio()->isEffectPreloaded("sounds/EFF/button.mp3"));
    EXPECT_TRUE(audio()->isEffectPreloaded("sounds/EFF/error.mp3"));

    audio()->playBackgroundMusic("sounds/BGM/title.mp3", true);
    // error.mp3 is still preloaded and music is playing here, so this one call has to clear both
    // kinds of state.
    audio()->end();
    EXPECT_FALSE(audio()->isEffectPreloaded("sounds/EFF/error.mp3"));
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getCalls().back(), "end");
}

TEST_F(CAudioEngineTest, JournalSeesEveryLine)
{
    std::vector<std::string> seen;
    audio()->setJournal([&seen](const std::string& line) { seen.push_back(line); });
    audio()->playEffect("sounds/EFF/error.mp3", false);
    audio()->stopBackgroundMusic(true);
    // The record was emptied in SetUp and the journal was attached before the first call, so both
    // lists hold the same two lines.
    EXPECT_EQ(seen, audio()->getCalls());
    audio()->setJournal(nullptr);
    // With the journal detached this call reaches the record alone, and seen stays at two lines.
    audio()->stopAllEffects();
    EXPECT_EQ(seen.size(), 2u);
}
