/*
 * Checks the timing and end values of node actions by stepping frames of a thirtieth of a second
 * and reading the node back. A typical test puts a probe node on the fixture's scene, starts an
 * action, steps a known number of frames and compares position, scale, opacity, rotation or the
 * count of running actions. Actions advance only while their node is on stage, so the node must be
 * added before steps have an effect. Expected frame counts are the duration times 30, rounded up,
 * counted from the first step after the action starts.
 */
#include "CSceneTestSupport.h"

#include "platform/scene/CEaseActions.h"
#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CSprite.h"

#include <cmath>

namespace {

class CActionTest : public CSceneTest {
protected:
    CProbeNode* addProbe()
    {
        // The scene's reference is what keeps the node alive past the drain at the end of a frame.
        // Callers get a borrowed pointer that holds only while the node stays attached.
        CProbeNode* node = CProbeNode::create();
        m_Scene->addChild(node);
        return node;
    }
    // Steps until the node has no action left; returns the frames taken.
    int framesUntilDone(CNode* node, int limit = 1000)
    {
        int frames = 0;
        // The limit ends the loop for an action that never finishes, such as a repeat forever; the
        // result is then the limit itself. A node without actions gives 0. The node must outlive
        // its actions, since it is read after each step.
        while (node->getNumberOfRunningActions() > 0 && frames < limit) {
            step(1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(CActionTest, PopupOpeningScaleSequenceEndsOnTheSixthFrame)
{
    // 0.5 -> 1.1 -> 1.0, 0.1 s each.
    CProbeNode* panel = addProbe();
    panel->setScale(0.5f);
    panel->runAction(CSequence::create(CScaleTo::create(0.1f, 1.1f), CScaleTo::create(0.1f, 1.0f)));
    // At 30 frames a second 0.1 s is three frames, so the first scale ends on frame 3 and the
    // second covers frames 4 to 6. Two frames into the second, the scale is about 1.03, still
    // above 1.
    step(3);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.1f);
    step(2);
    EXPECT_GT(panel->getScale(), 1.0f);
    step(1);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(panel->getNumberOfRunningActions(), 0u);
}

struct CDurationCase {
    const char* name;
    float duration;
    int frames;
};

TEST_F(CActionTest, IntervalActionCompletesOnTheFrameItsDurationIsReached)
{
    // 0.15 s is 4.5 frames, so it completes on the fifth. The even multiples must not slip to one
    // frame more through float rounding, and a zero duration still needs one step to apply its end
    // value.
    const CDurationCase cases[] = {
        {"0.2 s", 0.2f, 6}, {"0.3 s", 0.3f, 9}, {"1 s", 1.0f, 30}, {"0.15 s", 0.15f, 5}, {"zero", 0, 1},
    };
    for (const CDurationCase& c : cases) {
        // Names the row in a failure message, as the same expectations run for all the durations.
        SCOPED_TRACE(c.name);
        CProbeNode* node = addProbe();
        node->setOpacity(255);
        node->runAction(CFadeOut::create(c.duration));
        EXPECT_EQ(framesUntilDone(node), c.frames);
        EXPECT_EQ(node->getOpacity(), 0);
        node->removeFromParent();
    }
}

TEST_F(CActionTest, FadeOfTwoTenthsMovesEvenlyAndEndsExactly)
{
    CProbeNode* node = addProbe();
    node->setOpacity(0);
    node->runAction(CFadeIn::create(0.2f));
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        step(1);
        seen.push_back(node->getOpacity());
    }
    // One frame adds 255 / 6 = 42.5, and halves round up: 42.5 gives 43, 127.5 gives 128, 212.5
    // gives 213. Cutting off the fraction would give 42, 127 and 212 instead.
    EXPECT_EQ(seen, (std::vector<int>{43, 85, 128, 170, 213, 255}));
}

TEST_F(CActionTest, CallbacksInASequenceRunWhenTheTimeLineReachesThem)
{
    std::vector<std::string> log;
    CProbeNode* node = addProbe();
    const int start = frame();
    // The stored callback keeps the bare text pointer until it runs, so pass string literals. The
    // log is held by reference and must outlive the sequence.
    auto mark = [&log](const char* what) {
        return CCallFunc::create([&log, what] {
            log.push_back(std::string(what) + "@" + std::to_string(CDirector::getInstance()->getTotalFrames()));
        });
    };
    // Callbacks take no time of their own. "a" runs in the first step, "b" and "c" both on frame 3
    // when the delay ends, in sequence order, and "d" on frame 6 after three frames of scaling.
    node->runAction(CSequence::create(mark("a"), CDelayTime::create(0.1f), mark("b"), mark("c"),
                                      CScaleTo::create(0.1f, 2.0f), mark("d"), nullptr));
    step(10);
    const auto at = [start](int n) { return std::to_string(start + n); };
    EXPECT_EQ(log, (std::vector<std::string>{"a@" + at(1), "b@" + at(3), "c@" + at(3), "d@" + at(6)}));
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
}

TEST_F(CActionTest, CallbacksOfSeveralNodesRunInTheOrderTheirActionsStarted)
{
    std::vector<int> order;
    CProbeNode* first = addProbe();
    CProbeNode* second = addProbe();
    // The node added last starts its action first, so the result {2, 1} can come only from the
    // order of the runAction calls and not from the order of the children.
    second->runAction(CSequence::create(CDelayTime::create(0.1f), CCallFunc::create([&] { order.push_back(2); })));
    first->runAction(CSequence::create(CDelayTime::create(0.1f), CCallFunc::create([&] { order.push_back(1); })));
    step(3);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(CActionTest, ActionStartedDuringAFrameGetsItsFirstStepInTheNextFrame)
{
    CProbeNode* node = addProbe();
    CProbeNode* mover = addProbe();
    int startedAt = -1;
    // The callback fires on frame 3, and the move it starts must not also advance in that frame.
    // Its own three frames are then 4, 5 and 6, at 10 points each: 10 after one step, 30 after
    // three.
    node->runAction(CSequence::create(CDelayTime::create(0.1f), CCallFunc::create([&] {
        startedAt = static_cast<int>(CDirector::getInstance()->getTotalFrames());
        mover->runAction(CMoveBy::create(0.1f, CPoint(30, 0)));
    })));
    step(3);
    // Proves that the callback ran. Without it, the zero position below would also hold if the
    // move had never been started.
    ASSERT_GT(startedAt, 0);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 0);
    step(1);
    EXPECT_NEAR(mover->getPositionX(), 10, 1e-3);
    step(2);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 30);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0u);
}

TEST_F(CActionTest, CallbackTargetIsKeptAliveUntilItHasRun)
{
    const int aliveBefore = CProbeNode::s_alive;
    CProbeNode* target = CProbeNode::create(); // autoreleased, never added anywhere
    CProbeNode* node = addProbe();
    // The action has to hold the target, as nothing else does once the pool drains. 0.2 s ends on
    // frame 6: after five frames both probes are alive, and the sixth makes the call and drops the
    // target, leaving only the node.
    node->runAction(CSequence::create(CDelayTime::create(0.2f), CCallFuncN::create(target, &CProbeNode::tockNode)));
    step(5);
    EXPECT_EQ(CProbeNode::s_alive, aliveBefore + 2); // the pool drained long ago
    step(1);
    EXPECT_EQ(CProbeNode::s_alive, aliveBefore + 1); // called, then let go
}

TEST_F(CActionTest, CallFuncNDGetsTheNodeAndTheData)
{
    struct CReceiver : CRef {
        CNode* node = nullptr;
        void* data = nullptr;
        void cb(CNode* n, void* d)
        {
            node = n;
            data = d;
        }
    };
    // The test owns this reference and gives it back at the end. The payload is passed as a plain
    // address, so the check compares pointers and the callback has to run while the local still
    // exists.
    CReceiver* receiver = new CReceiver();
    CProbeNode* node = addProbe();
    int payload = 7;
    node->runAction(CCallFuncND::create(receiver, &CReceiver::cb, &payload));
    step(1);
    EXPECT_EQ(receiver->node, node);
    EXPECT_EQ(receiver->data, &payload);
    receiver->release();
}

TEST_F(CActionTest, NodeRemovingItselfFromItsOwnCallbackStopsTheRestOfTheSequence)
{
    const int aliveBefore = CProbeNode::s_alive;
    CProbeNode* node = addProbe();
    bool after = false;
    // The scene holds the last lasting reference, so the first callback destroys the node while
    // its sequence is still being stepped. The later callback and the move must then be skipped
    // within that same step.
    node->runAction(CSequence::create(CCallFunc::create([node] { node->removeFromParent(); }),
                                      CCallFunc::create([&after] { after = true; }),
                                      CMoveBy::create(0.1f, CPoint(10, 0))));
    step(1);
    EXPECT_FALSE(after);
    EXPECT_EQ(CProbeNode::s_alive, aliveBefore);
    // More frames after the node is gone would show up any action still registered for it.
    step(5);
}

TEST_F(CActionTest, RemoveSelfAndCleanupStopEveryActionOfTheNode)
{
    CProbeNode* node = addProbe();
    node->runAction(CRepeatForever::create(CRotateBy::create(1.0f, 360)));
    node->runAction(CSequence::create(CDelayTime::create(0.1f), CRemoveSelf::create()));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // Keeps the node readable after it has removed itself from the scene on frame 3.
    node->retain();
    step(3);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // A rotation still running would add 36 degrees over the next three frames, so an unchanged
    // angle shows that the endless action stopped too.
    const float angle = node->getRotation();
    step(3);
    EXPECT_FLOAT_EQ(node->getRotation(), angle);
    node->release();
}

TEST_F(CActionTest, RepeatForeverCarriesTheTimeAcrossRounds)
{
    // The loading icon: 360 degrees every second.
    CProbeNode* icon = addProbe();
    icon->runAction(CRepeatForever::create(CRotateBy::create(1.0f, 360)));
    // 45 frames are 1.5 rounds, or 540 degrees, which leaves 180. After 90 frames it is 1080,
    // which leaves 0. Time lost at the end of a round would make the angle lag behind.
    step(45);
    EXPECT_NEAR(std::fmod(icon->getRotation(), 360.0f), 180.0f, 0.01);
    step(45);
    EXPECT_NEAR(std::fmod(icon->getRotation(), 360.0f), 0.0f, 0.01);
}

TEST_F(CActionTest, RepeatRunsItsInnerSequenceTheGivenNumberOfTimes)
{
    int calls = 0;
    CProbeNode* node = addProbe();
    const int start = frame();
    std::vector<int> frames;
    // One round lasts three frames, so the calls fall on 3, 6 and 9. Stepping on to 20 leaves room
    // for a fourth call, which must not come.
    node->runAction(CRepeat::create(CSequence::create(CDelayTime::create(0.1f), CCallFunc::create([&] {
                                        ++calls;
                                        frames.push_back(frame() - start);
                                    })),
                                    3));
    step(20);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(frames, (std::vector<int>{3, 6, 9}));
}

TEST_F(CActionTest, SpawnRunsTogetherAndLastsAsLongAsItsLongestChild)
{
    // A popup panel closing: 1.1 -> 0.5 with a 0.2 s fade-out.
    CProbeNode* panel = addProbe();
    panel->setScale(1.1f);
    // The scale is done on frame 3 while the fade is halfway, at 127.5, hence the tolerance of 1.
    // The spawn then runs three more frames for its longer child.
    panel->runAction(CSpawn::create(CScaleTo::create(0.1f, 0.5f), CFadeOut::create(0.2f)));
    step(3);
    EXPECT_FLOAT_EQ(panel->getScale(), 0.5f);
    EXPECT_NEAR(panel->getOpacity(), 128, 1);
    EXPECT_EQ(framesUntilDone(panel), 3);
    EXPECT_EQ(panel->getOpacity(), 0);
}

TEST_F(CActionTest, ScaleByReverseReturnsToTheStartingScale)
{
    CProbeNode* node = addProbe();
    node->setScale(2.0f);
    CScaleBy* by = CScaleBy::create(0.1f, 1.5f);
    // The first half multiplies 2.0 by 1.5 to reach 3.0; the reverse has to divide by the same
    // factor, starting from that 3.0, to get back to 2.0.
    node->runAction(CSequence::create(by, by->reverse()));
    step(3);
    EXPECT_FLOAT_EQ(node->getScale(), 3.0f);
    step(3);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
}

TEST_F(CActionTest, PropertyActionsReachTheirEnds)
{
    CProbeNode* node = addProbe();
    node->setPosition(10, 20);
    node->setRotation(350);
    // All five actions share one node and one duration, so they must not overwrite each other's
    // properties. Turning the long way, from 350 down to 10, would pass 180 at the halfway check,
    // not 360.
    node->runAction(CSpawn::create(CMoveTo::create(0.2f, CPoint(100, 50)), CRotateTo::create(0.2f, 10),
                                   CTintTo::create(0.2f, 10, 20, 30), CScaleTo::create(0.2f, 2.0f, 3.0f),
                                   CFadeTo::create(0.2f, 100)));
    step(3);
    // The short way round: 350 -> 370 (10).
    EXPECT_NEAR(node->getRotation(), 360, 0.01);
    step(3);
    EXPECT_EQ(node->getPosition(), CPoint(100, 50));
    EXPECT_NEAR(std::fmod(node->getRotation(), 360.0f), 10, 0.01);
    EXPECT_EQ(node->getColor(), CColor3B(10, 20, 30));
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    EXPECT_EQ(node->getOpacity(), 100);
}

TEST_F(CActionTest, JumpByLandsAtItsDelta)
{
    CProbeNode* node = addProbe();
    node->runAction(CJumpBy::create(0.2f, CPoint(60, 0), 30, 1));
    // Halfway through the single jump the node has covered half the distance, 30 of 60, and is at
    // the full height of 30. It must come down to exactly 0 again.
    step(3);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 30, 1e-3);
    step(3);
    EXPECT_EQ(node->getPosition(), CPoint(60, 0));
}

TEST_F(CActionTest, EaseKeepsTheDurationAndTheEnds)
{
    CProbeNode* node = addProbe();
    node->runAction(CEaseIn::create(CMoveBy::create(0.2f, CPoint(100, 0)), 2));
    step(3);
    // With rate 2 the progress is squared: at half the time 0.5 becomes 0.25, so 25 of 100 points.
    // At the end 1 stays 1, so neither the end position nor the frame count changes.
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    step(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CActionTest, StopActionByTagAndStopAll)
{
    CProbeNode* node = addProbe();
    CAction* spin = node->runAction(CRepeatForever::create(CRotateBy::create(1.0f, 360)));
    spin->setTag(5);
    node->runAction(CMoveBy::create(1.0f, CPoint(30, 0)));
    EXPECT_EQ(node->getActionByTag(5), spin);
    // Only the tagged rotation goes; the untagged move remains, which is the count of 1 below. No
    // frame is stepped before both are stopped, so the rotation and position must still be 0.
    node->stopActionByTag(5);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    step(3);
    EXPECT_FLOAT_EQ(node->getRotation(), 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
}

TEST_F(CActionTest, ActionsWaitWhileTheirNodeIsOffStage)
{
    CProbeNode* node = CProbeNode::create();
    // Nothing else holds the node while it has no parent, so this reference carries it through the
    // drains. It is given up once the scene has taken the node.
    node->retain();
    node->runAction(CMoveBy::create(0.1f, CPoint(30, 0)));
    // Five frames are more than the three the move needs, so any progress off stage would show.
    // After joining the scene it still takes its full three frames.
    step(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    m_Scene->addChild(node);
    node->release();
    step(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

} // namespace
