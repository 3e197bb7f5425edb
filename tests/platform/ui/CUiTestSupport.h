/*
 * Shared base for the UI tests: a running scene on a fixed clock, a node that records call-backs,
 * and helpers for loading layouts, stepping frames and tapping widgets. Nothing moves by itself; a
 * test calls step() to advance the director and then reads the widgets or the recorder. Director
 * and animation manager are singletons, so both are reset before and after each test.
 */
#pragma once

#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CTouchDispatcher.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTouchGroup.h"
#include "platform/ui/CWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Seconds per stepped frame, so 30 steps make one second and frame counts in the tests convert
// directly into animation time.
constexpr float kUiFrame = 1.0f / 30;
// VC_TEST_FIXTURES has to be a string literal, since it is joined with the path at compile time.
constexpr const char* kTestLayout = VC_TEST_FIXTURES "/ui/ui_test.json";
constexpr const char* kSmallLayout = VC_TEST_FIXTURES "/ui/ui_small.json";

// Records what widget listeners and end call-backs are told, as a screen's
// handlers would receive it.
class CUiRecorder : public CNode {
public:
    static CUiRecorder* create() { return vcCreate<CUiRecorder>(); }

    void touchEvent(CRef* sender, CTouchEventType type)
    {
        // Indexed by the event type, so the names must stay in the order of the enum's values.
        static const char* const kNames[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
        const CWidget* widget = dynamic_cast<const CWidget*>(sender);
        // Gives entries such as "close_button BEGAN"; a sender that is no widget appears as "?".
        // The entry is stored before the hook runs, so the hook already finds it in the list.
        m_Events.push_back((widget ? widget->getName() : std::string("?")) + " " +
                           kNames[static_cast<int>(type)]);
        if (m_OnEvent) {
            m_OnEvent(sender, type);
        }
    }
    void cbFinished()
    {
        // Stores the frame number, which lets a test check when the end came as well as how often.
        m_Finished.push_back(static_cast<int>(CDirector::getInstance()->getTotalFrames()));
        // The hooks are optional, and calling an empty std::function would throw.
        if (m_OnFinished) {
            m_OnFinished();
        }
    }

    void tick(float /*dt*/)
    {
        if (m_OnTick) {
            m_OnTick();
        }
    }

    std::vector<std::string> m_Events;
    std::vector<int> m_Finished;
    std::function<void(CRef*, CTouchEventType)> m_OnEvent;
    std::function<void()> m_OnFinished;
    std::function<void()> m_OnTick;
};

// A clean director with a running scene on a fixed clock, and no layout
// animations left from another test.
class CUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDirector::getInstance()->reset();
        CLayoutAnimationManager::getInstance()->reset();
        CClock::setFixed(1000000);
        m_Scene = CScene::create();
        CDirector::getInstance()->runWithScene(m_Scene);
        // The scene is expected to be the running one only after a frame has been stepped.
        step(1);
        ASSERT_EQ(CDirector::getInstance()->getRunningScene(), m_Scene);
        m_Recorder = CUiRecorder::create();
        // The scene keeps the recorder alive; m_Recorder is a plain pointer that does not own it.
        m_Scene->addChild(m_Recorder);
    }
    void TearDown() override
    {
        CDirector::getInstance()->reset();
        CLayoutAnimationManager::getInstance()->reset();
        // No further frame will be stepped, so objects still waiting in the pool are released
        // here, before the system clock returns.
        CAutoreleasePool::getInstance()->drain();
        CClock::setSystem();
    }
    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            CDirector::getInstance()->stepFrame(kUiFrame);
        }
    }
    static int frame() { return static_cast<int>(CDirector::getInstance()->getTotalFrames()); }

    // A touch group holding the layout file, on stage at the origin.
    CTouchGroup* addLayout(const char* file, int priority = 0)
    {
        CTouchGroup* group = CTouchGroup::create();
        CWidget* root = CLayoutReader::getInstance()->widgetFromJsonFile(file);
        // EXPECT instead of ASSERT, because this function returns a value. If the layout fails to
        // load, the caller gets an empty group that is not on stage.
        EXPECT_NE(root, nullptr) << file;
        if (!group || !root) {
            return group;
        }
        group->addWidget(root);
        group->setTouchPriority(priority);
        m_Scene->addChild(group);
        return group;
    }
    void listen(CTouchGroup* group, const char* name)
    {
        CWidget* widget = group->getWidgetByName(name);
        // A missing widget ends only this helper with a failure; the calling test goes on.
        ASSERT_NE(widget, nullptr) << name;
        widget->addTouchEventListener(m_Recorder, &CUiRecorder::touchEvent);
    }
    static void tap(const CPoint& at)
    {
        // Press and release follow each other with no frame stepped between them.
        CTouchDispatcher::getInstance()->touchBegan(at.x, at.y);
        CTouchDispatcher::getInstance()->touchEnded(at.x, at.y);
    }
    static void tapWidget(CTouchGroup* group, const char* name)
    {
        CWidget* widget = group->getWidgetByName(name);
        ASSERT_NE(widget, nullptr) << name;
        // The touch is sent to a position, so the dispatcher decides who receives it, not the name
        // given here.
        tap(widget->getWorldCenter());
    }

    CScene* m_Scene = nullptr;
    CUiRecorder* m_Recorder = nullptr;
};
