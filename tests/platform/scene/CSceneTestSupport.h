/*
 * Drives the director by hand, so scene tests can reason in exact frames instead of real time. The
 * fixture resets the director, fixes the clock and starts a scene before a test, then undoes this
 * afterwards; step advances frames and frame reads the counter. Probe nodes stamp their timer
 * calls with that same counter, so a test compares recorded frames with a start value it read
 * earlier.
 */
#pragma once

#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CNode.h"
#include "platform/scene/CScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Three of these make 0.1 s and thirty make one second, which is how the tests turn intervals into
// frame counts.
constexpr float kFrame = 1.0f / 30;

// Every test starts with a clean director, a running scene and a fixed clock.
class CSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDirector::getInstance()->reset();
        CClock::setFixed(1000000);
        m_Scene = CScene::create();
        CDirector::getInstance()->runWithScene(m_Scene);
        // The scene becomes the running one during a frame, so one is stepped before the check.
        // Tests therefore start past frame zero and should measure from frame().
        step(1);
        ASSERT_EQ(CDirector::getInstance()->getRunningScene(), m_Scene);
    }
    void TearDown() override
    {
        CDirector::getInstance()->reset();
        CClock::setSystem();
    }
    static void step(int frames, float dt = kFrame)
    {
        for (int i = 0; i < frames; ++i) {
            CDirector::getInstance()->stepFrame(dt);
        }
    }
    static int frame() { return static_cast<int>(CDirector::getInstance()->getTotalFrames()); }

    CScene* m_Scene = nullptr;
};

// A node that counts its lives and records calls with the frame they came in.
class CProbeNode : public CNode {
public:
    static int s_alive;
    static CProbeNode* create() { return vcCreate<CProbeNode>(); }
    CProbeNode() { ++s_alive; }
    ~CProbeNode() override { --s_alive; }

    void tick(float dt)
    {
        m_Ticks.push_back(static_cast<int>(CDirector::getInstance()->getTotalFrames()));
        m_LastDt = dt;
        // Comes last, after the call is recorded, because removal may drop the reference that
        // keeps the node alive.
        if (m_RemoveSelfOnTick) {
            removeFromParent();
        }
    }
    void tock(float)
    {
        m_Tocks.push_back(static_cast<int>(CDirector::getInstance()->getTotalFrames()));
    }
    void tockNode(CNode*) { tock(0); }
    void onNotified(CRef*) { ++m_Notifications; }
    void update(float) override { ++m_Updates; }
    void onEnter() override
    {
        m_Log->push_back("enter " + getName());
        CNode::onEnter();
    }
    void onExit() override
    {
        m_Log->push_back("exit " + getName());
        CNode::onExit();
    }

    std::vector<int> m_Ticks;
    std::vector<int> m_Tocks;
    float m_LastDt = 0;
    int m_Updates = 0;
    int m_Notifications = 0;
    bool m_RemoveSelfOnTick = false;
    std::vector<std::string> m_OwnLog;
    // Starts at the node's own log and can be pointed at a shared one to order calls across nodes;
    // it must not be null when the node enters or exits.
    std::vector<std::string>* m_Log = &m_OwnLog;
};
