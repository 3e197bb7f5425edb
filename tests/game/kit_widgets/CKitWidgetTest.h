/*
 * Supplies a fixture that paints test pictures in one fixed colour, and a node that stands in for
 * a widget's target. Each of the node's three handlers first logs its arguments and then runs an
 * optional hook, so a hook finds its own call already in the log.
 */
#pragma once

#include "support/CAssetSceneTest.h"

#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CClock.h"
#include "platform/files/CFileUtils.h"
#include "platform/files/CTextureCache.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CTouchDispatcher.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

constexpr float kWidgetFrame = 1.0f / 30;

// The shared scene fixture; the kit's pictures are a violet of their own.
class CKitWidgetTest : public CAssetSceneTest {
protected:
    // Hides the base method of the same name, so tests here give just a name and a size and every
    // picture gets the same colour.
    void writePicture(const std::string& name, int width, int height)
    {
        CAssetSceneTest::writePicture(name, width, height, 0.5, 0.25, 1);
    }
};

// The owner side of a widget: records call-backs and notifications as a
// screen's handlers would receive them.
class CWidgetOwner : public CNode {
public:
    static CWidgetOwner* create() { return vcCreate<CWidgetOwner>(); }

    void touchButton(CRef* sender)
    {
        m_Pressed.push_back(sender);
        if (m_OnPress) {
            m_OnPress(sender);
        }
    }
    void cbNotified(CRef* object)
    {
        m_Notified.push_back(object);
        // Pushed together with the object, so entry i here is the frame count at which
        // m_Notified[i] arrived.
        m_NotifiedFrames.push_back(static_cast<int>(CDirector::getInstance()->getTotalFrames()));
        if (m_OnNotified) {
            m_OnNotified(object);
        }
    }
    void cbNodeData(CNode* node, void* data)
    {
        m_Calls.push_back({node, data});
        if (m_OnCall) {
            m_OnCall(data);
        }
    }

    struct CCall {
        CNode* node;
        void* data;
    };
    // Plain pointers that keep nothing alive; compare them by identity.
    std::vector<CRef*> m_Pressed;
    std::vector<CRef*> m_Notified;
    std::vector<int> m_NotifiedFrames;
    std::vector<CCall> m_Calls;
    std::function<void(CRef*)> m_OnPress;
    std::function<void(CRef*)> m_OnNotified;
    std::function<void(void*)> m_OnCall;
};
