/*
 * Plays the animations of layout fixtures through the animation manager and checks, frame by
 * frame, what they write into the widgets. The fixture puts one layout on stage; a test starts a
 * play by file and animation name, steps whole frames, then reads opacity, scale, position and
 * similar values back from the widgets. The first keyframe is written by the play call itself,
 * before a frame is stepped, and the end of a play reaches the shared recorder as a call-back.
 * Time passes only while the tree is on stage, so the order of adding, playing and stepping
 * matters.
 */
#include "CUiTestSupport.h"

#include "platform/ui/CButton.h"

#include <cmath>

namespace {

class CLayoutAnimationTest : public CUiTest {
protected:
    void SetUp() override
    {
        // Must run first: it creates m_Scene, which addLayout() adds the group to, and m_Recorder,
        // which the tests pass as call-back target.
        CUiTest::SetUp();
        m_Group = addLayout(kTestLayout);
        m_Manager = CLayoutAnimationManager::getInstance();
        step(1); // the pool lets go of what the set-up made
    }
    // The tests use the result without a null check, so a name passed here has to exist in the
    // fixture layout.
    CWidget* widget(const char* name) const { return m_Group->getWidgetByName(name); }

    CTouchGroup* m_Group = nullptr;
    CLayoutAnimationManager* m_Manager = nullptr;
};

TEST_F(CLayoutAnimationTest, KeyframesAreReachedInFramesAndTheEndCallsBackOnce)
{
    CWidget* panel = widget("Panel_20");
    CWidget* label = widget("txt_today");
    CWidget* image = widget("event_img");
    // Taken before the play starts, so that the recorded end frame can be checked as an offset
    // from it.
    const int start = frame();
    ASSERT_TRUE(
        m_Manager->playAnimation("ui_test.json", "Animation0", false, m_Recorder, &CUiRecorder::cbFinished));
    // The first frame at once.
    EXPECT_EQ(panel->getOpacity(), 0);
    EXPECT_FLOAT_EQ(panel->getScaleX(), 0.5f);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(image->getColor(), CColor3B(255, 0, 0));

    struct CExpect {
        // Counted from the start of the play, not from the row before. Rows must be in ascending
        // order, because a negative difference makes step() do nothing.
        int frames;
        uint8_t opacity;
        float scale;
        bool labelVisible;
        float imageY;
    };
    // Opacity rises by 255 / 15 = 17 a frame until frame 15, so frame 5 gives 85. Scale climbs
    // 0.04 a frame from 0.5 to 1.1, then falls back to 1.0 over the next 15 frames: at frame 20 it
    // is 1.1 - 5 * 0.1 / 15 = 1.0667. The image moves up 2 units a frame from 300. Frames 9 and 10
    // bracket the moment the label appears.
    const CExpect table[] = {
        {5, 85, 0.7f, false, 310},  {9, 153, 0.86f, false, 318},      {10, 170, 0.9f, true, 320},
        {15, 255, 1.1f, true, 330}, {20, 255, 1.0666667f, true, 340}, {29, 255, 1.0066667f, true, 358},
    };
    int stepped = 0;
    for (const CExpect& e : table) {
        step(e.frames - stepped);
        stepped = e.frames;
        SCOPED_TRACE(e.frames);
        EXPECT_EQ(panel->getOpacity(), e.opacity);
        EXPECT_NEAR(panel->getScaleX(), e.scale, 1e-4);
        EXPECT_NEAR(panel->getScaleY(), e.scale, 1e-4);
        EXPECT_EQ(label->isVisible(), e.labelVisible);
        EXPECT_NEAR(image->getPositionY(), e.imageY, 1e-3);
        EXPECT_TRUE(m_Manager->isAnimationPlaying("ui_test.json", "Animation0"));
        EXPECT_TRUE(m_Recorder->m_Finished.empty());
    }
    step(1); // frame 30: the end
    // Compares the whole list, so both a late call-back and a second one in the same frame would
    // fail.
    EXPECT_EQ(m_Recorder->m_Finished, (std::vector<int>{start + 30}));
    EXPECT_FALSE(m_Manager->isAnimationPlaying("ui_test.json", "Animation0"));
    EXPECT_FLOAT_EQ(panel->getScaleX(), 1.0f);
    EXPECT_EQ(image->getPosition(), CPoint(250, 360));
    EXPECT_EQ(image->getColor(), CColor3B(0, 0, 255));
    // Another full length of the animation is stepped to show that it neither restarts nor reports
    // its end again.
    step(30);
    EXPECT_EQ(m_Recorder->m_Finished.size(), 1u);
    // The track of a widget the layout does not have is passed over.
    EXPECT_EQ(widget("root")->getOpacity(), 255);
}

TEST_F(CLayoutAnimationTest, FpsAndSteppedKeysAreHonoured)
{
    CWidget* gage = widget("gage");
    CWidget* button = widget("deep_button");
    const int start = frame();
    // Started by full path here, but looked up by bare file name below: both forms lead to the
    // same animation.
    ASSERT_TRUE(m_Manager->playAnimation(VC_TEST_FIXTURES "/ui/ui_test.json", "fast", false, m_Recorder,
                                         &CUiRecorder::cbFinished));
    ASSERT_TRUE(m_Manager->playAnimation("ui_test.json", "step"));
    // 0.1 seconds is three frames of 1/30, which is why the end is expected at start + 3.
    EXPECT_NEAR(m_Manager->getAnimation("ui_test.json", "fast")->getDuration(), 0.1, 1e-9);
    step(1);
    EXPECT_NEAR(gage->getRotation(), 30, 1e-3); // 60 fps: two keyframes a frame
    step(2);
    EXPECT_NEAR(gage->getRotation(), 90, 1e-3);
    EXPECT_EQ(m_Recorder->m_Finished, (std::vector<int>{start + 3}));
    // Five frames have now passed since both plays began. The stepped key is still one frame away,
    // so the position has to be the old 80 and nothing between 80 and 100.
    step(2);
    EXPECT_EQ(button->getPositionX(), 80); // held, not interpolated
    step(1);
    EXPECT_EQ(button->getPositionX(), 100);
}

TEST_F(CLayoutAnimationTest, ALoopStartsOverWithoutCallingBackUntilStopped)
{
    CWidget* button = widget("close_button");
    ASSERT_TRUE(
        m_Manager->playAnimation("ui_test.json", "blink", true, m_Recorder, &CUiRecorder::cbFinished));
    const struct {
        int frame;
        // The values repeat every 20 frames: 10, 30 and 70 give 0, while 20 and 40 give 255.
        // Halfway between the two the value is 127.5, which arrives in the widget as 128.
        uint8_t opacity;
    } table[] = {{10, 0}, {15, 128}, {20, 255}, {25, 128}, {30, 0}, {40, 255}, {70, 0}};
    int stepped = 0;
    for (const auto& e : table) {
        step(e.frame - stepped);
        stepped = e.frame;
        SCOPED_TRACE(e.frame);
        EXPECT_EQ(button->getOpacity(), e.opacity);
    }
    EXPECT_TRUE(m_Recorder->m_Finished.empty());
    EXPECT_TRUE(m_Manager->isAnimationPlaying("ui_test.json", "blink"));
    m_Manager->stopAnimation("ui_test.json", "blink");
    EXPECT_FALSE(m_Manager->isAnimationPlaying("ui_test.json", "blink"));
    // A value the animation is not expected to write at the checked frame. If the stopped play
    // were still stepping, it would overwrite the 77.
    button->setOpacity(77);
    step(15);
    EXPECT_EQ(button->getOpacity(), 77);
    EXPECT_TRUE(m_Recorder->m_Finished.empty());
}

TEST_F(CLayoutAnimationTest, PlayingAgainStartsOverAndAnEndCallBackMayChainTheNext)
{
    CWidget* panel = widget("Panel_20");
    ASSERT_TRUE(m_Manager->playAnimation("ui_test.json", "Animation0"));
    step(10);
    // The second play is started in the middle of the first one. It replaces the first instead of
    // running beside it, hence the opacity back at 0 and a playing count of 1.
    ASSERT_TRUE(
        m_Manager->playAnimation("ui_test.json", "Animation0", false, m_Recorder, &CUiRecorder::cbFinished));
    EXPECT_EQ(panel->getOpacity(), 0);
    EXPECT_EQ(m_Manager->getPlayingCount(), 1u);

    // By the time the call-back runs, the finished play is already off the list. That order lets
    // the handler start the same animation again without its new play being removed as the
    // finished one.
    m_Recorder->m_OnFinished = [this] {
        EXPECT_FALSE(m_Manager->isAnimationPlaying("ui_test.json", "Animation0"));
        // Started without a target, so the chained play adds nothing to m_Finished and the size
        // stays at 1.
        EXPECT_TRUE(m_Manager->playAnimation("ui_test.json", "Animation0"));
    };
    step(30);
    ASSERT_EQ(m_Recorder->m_Finished.size(), 1u);
    // Started inside the frame: its first step comes with the next one.
    EXPECT_EQ(m_Manager->getAnimationTime("ui_test.json", "Animation0"), 0);
    EXPECT_EQ(panel->getOpacity(), 0);
    step(1);
    EXPECT_NEAR(m_Manager->getAnimationTime("ui_test.json", "Animation0"), 1.0 / 30, 1e-6);
    // One frame into the play: 255 / 15 = 17.
    EXPECT_EQ(panel->getOpacity(), 17);
}

TEST_F(CLayoutAnimationTest, APlayStartedByATimerStepsFromTheNextFrame)
{
    CWidget* panel = widget("Panel_20");
    // Another play keeps the per-frame update going before the timer fires.
    ASSERT_TRUE(m_Manager->playAnimation("ui_test.json", "blink", true));
    int started = -1;
    // Captures a local by reference. The timer fires once, inside step(3) below, while started is
    // still in scope.
    m_Recorder->m_OnTick = [this, &started] {
        started = frame();
        EXPECT_TRUE(m_Manager->playAnimation("ui_test.json", "Animation0"));
    };
    // 0.1 seconds are three frames of 1/30, so the timer fires in the last frame of step(3).
    m_Recorder->scheduleOnce(&CUiRecorder::tick, 0.1f);
    step(3);
    ASSERT_EQ(started, frame());
    EXPECT_EQ(m_Manager->getAnimationTime("ui_test.json", "Animation0"), 0);
    EXPECT_EQ(panel->getOpacity(), 0);
    step(15);
    // Full opacity needs all 15 steps. A play that lost one would show 14 * 17 = 238.
    EXPECT_EQ(panel->getOpacity(), 255);
}

TEST_F(CLayoutAnimationTest, UnknownFilesAndNamesPlayNothing)
{
    EXPECT_FALSE(m_Manager->playAnimation("nothing.json", "Animation0"));
    EXPECT_FALSE(m_Manager->playAnimation("ui_test.json", "Animation9"));
    EXPECT_FALSE(m_Manager->isAnimationPlaying("ui_test.json", "Animation9"));
    // Stopping a play that does not exist has no effect and needs no check by the caller.
    m_Manager->stopAnimation("nothing.json", "x");
    // The folder part of the path makes no difference to the lookup.
    EXPECT_TRUE(m_Manager->hasAnimation("title/../ui_test.json", "blink"));
    EXPECT_EQ(m_Manager->getAnimationNames("ui_test.json"),
              (std::vector<std::string>{"Animation0", "blink", "fast", "step"}));
}

TEST_F(CLayoutAnimationTest, PlaysActOnTheNewestTreeOfTheFileOrTheTreeGiven)
{
    CTouchGroup* first = addLayout(kSmallLayout);
    CTouchGroup* second = addLayout(kSmallLayout);
    CWidget* firstButton = first->getWidgetByName("ok_button");
    CWidget* secondButton = second->getWidgetByName("ok_button");
    // Same animation name in another file: a play of its own.
    ASSERT_TRUE(m_Manager->playAnimation("ui_test.json", "Animation0"));
    ASSERT_TRUE(m_Manager->playAnimation("ui_small.json", "Animation0"));
    // Both groups come from the same file. A play by file name alone binds to the tree loaded
    // last, so the first group keeps its opacity of 255.
    EXPECT_EQ(secondButton->getOpacity(), 0);
    EXPECT_EQ(firstButton->getOpacity(), 255);
    step(3);
    EXPECT_EQ(secondButton->getOpacity(), 255);
    EXPECT_FALSE(m_Manager->isAnimationPlaying("ui_small.json", "Animation0"));
    EXPECT_TRUE(m_Manager->isAnimationPlaying("ui_test.json", "Animation0"));

    // This overload takes the root widget of the tree to act on, which reaches the older copy that
    // the file name no longer selects.
    ASSERT_TRUE(m_Manager->playAnimation(first->getWidgets()[0], "ui_small.json", "Animation0", false));
    EXPECT_EQ(firstButton->getOpacity(), 0);
    EXPECT_EQ(secondButton->getOpacity(), 255);
}

TEST_F(CLayoutAnimationTest, RemovingAnAnimatedWidgetOrItsTreeIsSafe)
{
    CWidget* panel = widget("Panel_20");
    ASSERT_TRUE(
        m_Manager->playAnimation("ui_test.json", "Animation0", false, m_Recorder, &CUiRecorder::cbFinished));
    step(5);
    // Keeps the panel alive after it leaves the tree, so that its opacity can still be read below.
    CRefHolder<CWidget> keep(panel);
    const uint8_t opacity = panel->getOpacity();
    panel->removeFromParent();
    step(30);
    EXPECT_EQ(panel->getOpacity(), opacity); // no longer written
    // Losing one animated widget does not end the play: the other tracks run on to frame 30 and
    // the call-back still comes.
    EXPECT_EQ(m_Recorder->m_Finished.size(), 1u);
    keep = CRefHolder<CWidget>();

    // The tree itself goes: the play is dropped without its call-back.
    ASSERT_TRUE(
        m_Manager->playAnimation("ui_test.json", "blink", true, m_Recorder, &CUiRecorder::cbFinished));
    ASSERT_TRUE(
        m_Manager->playAnimation("ui_test.json", "step", false, m_Recorder, &CUiRecorder::cbFinished));
    step(2);
    m_Group->removeFromParent();
    // The plays are gone as soon as the tree is removed, before another frame is stepped.
    EXPECT_FALSE(m_Manager->isAnimationPlaying("ui_test.json", "blink"));
    EXPECT_FALSE(m_Manager->isAnimationPlaying("ui_test.json", "step"));
    step(20); // the tree is destroyed at the end of the first of these
    EXPECT_EQ(m_Recorder->m_Finished.size(), 1u);
    EXPECT_EQ(m_Manager->getBoundTree("ui_test.json"), nullptr);
    // The animation was loaded, but a play by file name needs a bound tree and there is none left.
    EXPECT_FALSE(m_Manager->playAnimation("ui_test.json", "blink"));
}

TEST_F(CLayoutAnimationTest, TimeStandsStillOffStageAndTheTargetIsKeptAlive)
{
    const int refs = m_Recorder->getReferenceCount();
    ASSERT_TRUE(
        m_Manager->playAnimation("ui_test.json", "Animation0", false, m_Recorder, &CUiRecorder::cbFinished));
    // The manager holds one reference to the call-back target while the play lasts and gives it
    // back at the end, as the check after the last step shows.
    EXPECT_EQ(m_Recorder->getReferenceCount(), refs + 1);
    step(10);
    CRefHolder<CTouchGroup> keep(m_Group);
    // Without cleanup the group can return to the stage with its play intact, unlike a plain
    // removeFromParent(), which drops the play. The holder above keeps the group alive meanwhile.
    m_Group->removeFromParentAndCleanup(false);
    step(40);
    EXPECT_NEAR(m_Manager->getAnimationTime("ui_test.json", "Animation0"), 10.0 / 30, 1e-6);
    m_Scene->addChild(m_Group);
    // The clock stood at 10 frames during the 40 off stage. With 19 more the play is at 29, and
    // the next one reaches the end at 30.
    step(19);
    EXPECT_TRUE(m_Recorder->m_Finished.empty());
    step(1);
    EXPECT_EQ(m_Recorder->m_Finished.size(), 1u);
    EXPECT_EQ(m_Recorder->getReferenceCount(), refs);

    // A target that is a node off the stage is not called back.
    CRefHolder<CUiRecorder> gone(CUiRecorder::create());
    ASSERT_TRUE(
        m_Manager->playAnimation("ui_test.json", "fast", false, gone.get(), &CUiRecorder::cbFinished));
    // Three frames are the whole length of "fast", so the play has ended and only the call-back is
    // left out.
    step(3);
    EXPECT_FALSE(m_Manager->isAnimationPlaying("ui_test.json", "fast"));
    EXPECT_TRUE(gone->m_Finished.empty());
}

} // namespace
