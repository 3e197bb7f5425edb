/*
 * Pins down on which frame timers fire, and what happens to them when nodes leave, return or
 * change the schedule from inside a callback. The tests schedule through a node, step a known
 * number of 1/30 s frames and compare the recorded frame numbers with the start frame. Several use
 * small local node types whose callbacks remove nodes or alter timers while the scheduler is
 * running, where the order of registration decides the result.
 */
#include "CSceneTestSupport.h"

#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CScheduler.h"

namespace {

class CSchedulerTest : public CSceneTest {
protected:
    // The scene holds the node from here on, so a test that removes it and still wants to read it
    // must retain it first.
    CProbeNode* addProbe()
    {
        CProbeNode* node = CProbeNode::create();
        m_Scene->addChild(node);
        return node;
    }
};

struct CTimingCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    int frames;
    std::vector<int> expected; // frames after the one the timer was scheduled in
};

TEST_F(CSchedulerTest, TimerFiresOnTheFramesItsIntervalRepeatAndDelayGive)
{
    // At 30 frames a second 0.1 s is 3 frames. A delay replaces the first interval: 0.5 s gives
    // frame 15, then 18 and 21. A repeat of 2 means two calls after the first, hence three in all,
    // and the 200 frames leave room for a wrong fourth at 120.
    const CTimingCase cases[] = {
        {"0.1 s forever: one interval after scheduling", 0.1f, kRepeatForever, 0, 10, {3, 6, 9}},
        {"every frame", 0, kRepeatForever, 0, 3, {1, 2, 3}},
        {"first delay 0.5 s then every 0.1 s", 0.1f, kRepeatForever, 0.5f, 22, {15, 18, 21}},
        {"repeat 2: three calls", 1.0f, 2, 0, 200, {30, 60, 90}},
        {"one second over ten seconds", 1.0f, kRepeatForever, 0, 300,
         {30, 60, 90, 120, 150, 180, 210, 240, 270, 300}},
        {"0.5 s interval", 0.5f, kRepeatForever, 0, 31, {15, 30}},
    };
    for (const CTimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeNode* node = addProbe();
        // Read anew for each case, since the frame counter runs on through the loop.
        const int start = frame();
        node->schedule(&CProbeNode::tick, c.interval, c.repeat, c.delay);
        step(c.frames);
        std::vector<int> got;
        for (int f : node->m_Ticks) {
            got.push_back(f - start);
        }
        EXPECT_EQ(got, c.expected);
        // Takes the timer away with the node, so cases do not pile up on the scene.
        node->removeFromParent();
    }
}

TEST_F(CSchedulerTest, OneShotFiresOnceAfterItsDelayWithTheElapsedTime)
{
    CProbeNode* node = addProbe();
    const int start = frame();
    node->scheduleOnce(&CProbeNode::tick, 0.3f);
    step(30);
    ASSERT_EQ(node->m_Ticks, std::vector<int>{start + 9});
    // The callback gets the whole time since scheduling, 9 frames of 1/30 s, not the length of the
    // last frame.
    EXPECT_NEAR(node->m_LastDt, 0.3f, 1e-4);
    // A one-shot is forgotten once it has fired, without an unschedule call.
    EXPECT_FALSE(node->isScheduled(&CProbeNode::tick));
}

TEST_F(CSchedulerTest, FloatFrameTimesStillGiveThreeFramesPerTenthOfASecond)
{
    // The host's frame time is a float 1/30; rounding must not slip a frame
    // even after thousands of calls.
    CProbeNode* node = addProbe();
    const int start = frame();
    node->schedule(&CProbeNode::tick, 0.1f);
    step(9000, 1.0f / 30.0f);
    // 9000 frames at 3 per call make 3000 calls; a single slipped frame would push the last one
    // past the end of the run.
    ASSERT_EQ(node->m_Ticks.size(), 3000u);
    EXPECT_EQ(node->m_Ticks.back(), start + 9000);
}

TEST_F(CSchedulerTest, TimerScheduledDuringAFrameCountsFromTheNextFrame)
{
    CProbeNode* node = addProbe();
    CProbeNode* later = addProbe();
    int scheduledAt = -1;
    // From inside a timer of frame start + 3.
    struct CArm : CNode {
        CProbeNode* later = nullptr;
        int* at = nullptr;
        void arm(float)
        {
            *at = static_cast<int>(CDirector::getInstance()->getTotalFrames());
            // Runs inside the scheduler's own pass, so the new timer must not be charged with the
            // frame in progress.
            later->scheduleOnce(&CProbeNode::tock, 0.1f);
        }
    };
    CArm* arm = new CArm();
    arm->later = later;
    arm->at = &scheduledAt;
    m_Scene->addChild(arm);
    // Hands ownership to the scene: new gave one reference, addChild took another, and this drops
    // the first.
    arm->release();
    arm->scheduleOnce(&CArm::arm, 0.1f);
    step(10);
    ASSERT_GT(scheduledAt, 0);
    // Arming happens at start + 3, so the call is due at start + 6; counting the arming frame as
    // well would bring it at start + 5.
    EXPECT_EQ(later->m_Tocks, std::vector<int>{scheduledAt + 3});
    (void)node;
}

TEST_F(CSchedulerTest, OneShotThatReschedulesItselfKeepsFiring)
{
    struct CRearm : CNode {
        std::vector<int> calls;
        void again(float)
        {
            calls.push_back(static_cast<int>(CDirector::getInstance()->getTotalFrames()));
            if (calls.size() < 3) {
                // Schedules the selector that is being called, so finishing the old one-shot must
                // not wipe out the new one. 0.5 s is 15 frames and 0.3 s is 9, giving 15, 24 and
                // 33.
                scheduleOnce(&CRearm::again, 0.3f);
            }
        }
    };
    CRearm* node = new CRearm();
    m_Scene->addChild(node);
    node->release();
    const int start = frame();
    node->scheduleOnce(&CRearm::again, 0.5f);
    step(60);
    EXPECT_EQ(node->calls, (std::vector<int>{start + 15, start + 24, start + 33}));
}

TEST_F(CSchedulerTest, NodeRemovingItselfInItsTimerIsFreedAndNeverCalledAgain)
{
    const int aliveBefore = CProbeNode::s_alive;
    CProbeNode* node = addProbe();
    node->m_RemoveSelfOnTick = true;
    node->schedule(&CProbeNode::tick, 0.1f);
    // Due on the same frame as tick but registered after it, so it is still pending when tick
    // removes the node.
    node->schedule(&CProbeNode::tock, 0.1f);
    step(3);
    // Freed at the end of the frame in which it removed itself.
    EXPECT_EQ(CProbeNode::s_alive, aliveBefore);
    // Both timers are gone, including the one that had not had its turn.
    EXPECT_EQ(CScheduler::getInstance()->getTimerCount(), 0u);
    // Further frames would run into a timer left pointing at the freed node.
    step(10);
}

TEST_F(CSchedulerTest, TimersOfANodeRemovedEarlierInTheSameFrameNeverFire)
{
    CProbeNode* victim = addProbe();
    victim->retain(); // watch it after removal
    struct CKiller : CNode {
        CNode* victim = nullptr;
        void kill(float) { victim->removeFromParent(); }
    };
    CKiller* killer = new CKiller();
    killer->victim = victim;
    m_Scene->addChild(killer);
    killer->release();
    killer->scheduleOnce(&CKiller::kill, 0.1f);     // scheduled first: runs first
    victim->schedule(&CProbeNode::tick, 0.1f);        // due in the same frame
    victim->runAction(CCallFunc::create([victim] { victim->tock(0); }));
    step(20);
    EXPECT_TRUE(victim->m_Ticks.empty());
    // Removal stops the node's actions along with its timers.
    EXPECT_EQ(victim->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(victim->m_Tocks.size(), 1u); // the call-back ran on frame 1, before the removal
    victim->release();
}

TEST_F(CSchedulerTest, UnschedulingAnotherNodesSelectorStopsItEvenLaterInTheSameFrame)
{
    CProbeNode* other = addProbe();
    struct CStopper : CNode {
        CProbeNode* other = nullptr;
        void stopOther(float) { other->unschedule(&CProbeNode::tick); }
    };
    CStopper* stopper = new CStopper();
    stopper->other = other;
    m_Scene->addChild(stopper);
    stopper->release();
    stopper->scheduleOnce(&CStopper::stopOther, 0.2f);
    other->schedule(&CProbeNode::tick, 0.1f);
    // No frame has passed since the two schedule calls, so this is still the frame they count
    // from.
    const int start = frame();
    step(30);
    // Frame start + 6 is where both fall due; the stopper is asked first.
    EXPECT_EQ(other->m_Ticks, std::vector<int>{start + 3});
}

TEST_F(CSchedulerTest, TimersPauseOffStageAndResumeWhereTheyStopped)
{
    CProbeNode* node = addProbe();
    node->retain();
    const int start = frame();
    node->schedule(&CProbeNode::tick, 0.1f);
    step(2);
    // Passing false keeps the timer, with 2 of its 3 frames already counted.
    node->removeFromParentAndCleanup(false); // off stage, not cleaned up
    step(30);
    EXPECT_TRUE(node->m_Ticks.empty());
    m_Scene->addChild(node);
    step(1);
    // 2 frames before, 30 off stage that do not count, and 1 after make start + 33.
    EXPECT_EQ(node->m_Ticks, std::vector<int>{start + 33});
    node->release();
}

TEST_F(CSchedulerTest, TimerOnANodeBeforeItIsOnStageStartsCountingWhenItEnters)
{
    CProbeNode* node = CProbeNode::create();
    // Keeps the node alive through the steps while it has no parent to hold it.
    node->retain();
    node->scheduleOnce(&CProbeNode::tick, 0.1f);
    step(5);
    EXPECT_TRUE(node->m_Ticks.empty());
    m_Scene->addChild(node);
    node->release();
    const int entered = frame();
    step(5);
    // The 5 frames before entering count for nothing, so the 0.1 s starts from the entry frame.
    EXPECT_EQ(node->m_Ticks, std::vector<int>{entered + 3});
}

TEST_F(CSchedulerTest, CleanupDropsEveryTimerAndTheUpdate)
{
    CProbeNode* node = addProbe();
    node->schedule(&CProbeNode::tick, 0.1f);
    node->scheduleOnce(&CProbeNode::tock, 0.1f);
    node->scheduleUpdate();
    node->retain();
    // Removal without an argument cleans up, unlike removeFromParentAndCleanup(false), so
    // returning to the scene brings nothing back.
    node->removeFromParent();
    m_Scene->addChild(node);
    step(10);
    EXPECT_TRUE(node->m_Ticks.empty());
    EXPECT_TRUE(node->m_Tocks.empty());
    EXPECT_EQ(node->m_Updates, 0);
    node->release();
}

TEST_F(CSchedulerTest, ALongFrameFiresATimerOnceWithoutCatchingUp)
{
    CProbeNode* node = addProbe();
    node->schedule(&CProbeNode::tick, 1.0f);
    // One frame long enough for 300 intervals; the timer fires once and reports the full 300 s.
    step(1, 300.0f);
    EXPECT_EQ(node->m_Ticks.size(), 1u);
    EXPECT_NEAR(node->m_LastDt, 300.0f, 1e-3);
    // The surplus is not carried over: counting restarts, so 29 frames are one short of a second
    // and the 30th fires.
    step(29);
    EXPECT_EQ(node->m_Ticks.size(), 1u);
    step(1);
    EXPECT_EQ(node->m_Ticks.size(), 2u);
}

TEST_F(CSchedulerTest, TimersThenUpdatesThenActionsWithinAFrame)
{
    std::vector<std::string> order;
    struct CLogger : CNode {
        std::vector<std::string>* order = nullptr;
        void timer(float) { order->push_back("timer"); }
        void update(float) override { order->push_back("update"); }
        void act() { order->push_back("action"); }
    };
    CLogger* node = new CLogger();
    node->order = &order;
    m_Scene->addChild(node);
    node->release();
    // Registered in the opposite order to the one they run in.
    node->runAction(CCallFunc::create(node, &CLogger::act));
    node->scheduleUpdate();
    // A delay of zero still waits for the next frame's timer pass instead of calling at once.
    node->scheduleOnce(&CLogger::timer, 0);
    step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "update", "action"}));
}

TEST_F(CSchedulerTest, TimerOnAnotherTargetLivesWithItsNode)
{
    struct CApp : CRef {
        int calls = 0;
        void report(float) { ++calls; }
    };
    CApp app;
    CProbeNode* host = addProbe();
    // The callback belongs to app, which is no node, while host decides how long the timer lives.
    host->scheduleOnce(&app, &CApp::report, 0.3f);
    EXPECT_TRUE(CScheduler::getInstance()->isScheduled(CSelectorKey::make(&app, &CApp::report)));
    step(9);
    EXPECT_EQ(app.calls, 1);
    host->scheduleOnce(&app, &CApp::report, 0.3f);
    host->removeFromParent(); // the node goes: the timer goes with it
    // The timer would have been due after 9 frames, so 20 give it ample chance to fire wrongly.
    step(20);
    EXPECT_EQ(app.calls, 1);
}

} // namespace
