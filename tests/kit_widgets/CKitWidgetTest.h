/*
 * Gives widget tests a running scene that advances frame by frame, and a node that records the
 * call-backs a widget sends to its owner. The director, texture cache, clock and assets root are
 * shared by the whole process, so the fixture sets them up before each test and puts them back
 * after it. Pictures are written to a temporary folder that serves as the assets root, and so are
 * found by asset name.
 */
#pragma once

#include "base/CAutoreleasePool.h"
#include "base/CClock.h"
#include "files/CFileUtils.h"
#include "files/CTextureCache.h"
#include "scene/CDirector.h"
#include "scene/CScene.h"
#include "scene/CTouchDispatcher.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

constexpr float kWidgetFrame = 1.0f / 30;

// A clean director with a running scene on a fixed clock, and an assets
// folder of its own under /tmp for the pictures a test draws.
class CKitWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDirector::getInstance()->reset();
        // Textures are cached by asset name, so a picture of the same name from an earlier test
        // would otherwise be used again.
        CTextureCache::getInstance()->removeAll();
        CClock::setFixed(1000000);
        // mkdtemp writes the folder's real name over the six X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/vc_kit_widgets_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        m_Assets = made;
        // The old root is read before it is replaced, as TearDown needs it to restore the setting.
        m_OldRoot = CFileUtils::getInstance()->getAssetsRoot();
        CFileUtils::getInstance()->setAssetsRoot(m_Assets);
        m_Scene = CScene::create();
        CDirector::getInstance()->runWithScene(m_Scene);
        step(1);
        ASSERT_EQ(CDirector::getInstance()->getRunningScene(), m_Scene);
    }
    void TearDown() override
    {
        // The director and the cache let go of their objects first; draining the pool then frees
        // what only the pool still holds.
        CDirector::getInstance()->reset();
        CTextureCache::getInstance()->removeAll();
        CAutoreleasePool::getInstance()->drain();
        CFileUtils::getInstance()->setAssetsRoot(m_OldRoot);
        CClock::setSystem();
        // With an error code passed in, a folder that cannot be removed does not throw out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_Assets, ignored);
    }
    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            CDirector::getInstance()->stepFrame(kWidgetFrame);
        }
    }
    static int frame() { return static_cast<int>(CDirector::getInstance()->getTotalFrames()); }

    // An opaque picture of the given size at the asset name `name`.
    void writePicture(const std::string& name, int width, int height)
    {
        const std::filesystem::path path = std::filesystem::path(m_Assets) / name;
        // Lets the asset name contain folders, which are created as needed.
        std::filesystem::create_directories(path.parent_path());
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgba(cr, 0.5, 0.25, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
    }
    void removePicture(const std::string& name)
    {
        std::filesystem::remove(std::filesystem::path(m_Assets) / name);
        // The cached texture has to go with the file, or the name would still yield the old
        // picture.
        CTextureCache::getInstance()->removeTextureForKey(name);
    }

    CScene* m_Scene = nullptr;
    std::string m_Assets;
    std::string m_OldRoot;
};

// The owner side of a widget: records call-backs and notifications as a
// screen's handlers would receive them.
class CWidgetOwner : public CNode {
public:
    static CWidgetOwner* create() { return vcCreate<CWidgetOwner>(); }

    void touchButton(CRef* sender)
    {
        // The press is recorded before the hook runs, so a hook that looks at the list already
        // finds its own entry.
        m_Pressed.push_back(sender);
        if (m_OnPress) {
            m_OnPress(sender);
        }
    }
    void cbNotified(CRef* object)
    {
        m_Notified.push_back(object);
        // Kept in step with m_Notified: the same index gives the object and the frame in which it
        // arrived.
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
    // These are plain pointers that are not retained, so they are fit for comparing but may
    // outlive the object they point to.
    std::vector<CRef*> m_Pressed;
    std::vector<CRef*> m_Notified;
    std::vector<int> m_NotifiedFrames;
    std::vector<CCall> m_Calls;
    std::function<void(CRef*)> m_OnPress;
    std::function<void(CRef*)> m_OnNotified;
    std::function<void(void*)> m_OnCall;
};
