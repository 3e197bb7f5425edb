/*
 * Base fixture for tests that need a running scene and picture files of their own. SetUp clears
 * the shared director and texture cache, fixes the clock and moves the asset root before it starts
 * the scene; TearDown takes all of this back. The director, cache, clock and asset root are shared
 * by the whole process, so a derived fixture that overrides either method must still call it.
 */
#pragma once

#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CClock.h"
#include "platform/files/CFileUtils.h"
#include "platform/files/CTextureCache.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CScene.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A clean director with a running scene on a fixed clock, and an assets
// folder of its own under /tmp for the pictures a test draws.
class CAssetSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDirector::getInstance()->reset();
        CTextureCache::getInstance()->removeAll();
        CClock::setFixed(1000000);
        char pattern[] = "/tmp/vc_assets_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        m_Assets = made;
        // Kept before the root is replaced, since TearDown restores it from here.
        m_OldRoot = CFileUtils::getInstance()->getAssetsRoot();
        CFileUtils::getInstance()->setAssetsRoot(m_Assets);
        m_Scene = CScene::create();
        CDirector::getInstance()->runWithScene(m_Scene);
        // The scene is checked after one frame, once the director has had a step to take it up.
        step(1);
        ASSERT_EQ(CDirector::getInstance()->getRunningScene(), m_Scene);
    }
    void TearDown() override
    {
        CDirector::getInstance()->reset();
        CTextureCache::getInstance()->removeAll();
        // Drained after the director and the cache have let go, so that objects they leave to the
        // pool are freed here and not during the next test.
        CAutoreleasePool::getInstance()->drain();
        CFileUtils::getInstance()->setAssetsRoot(m_OldRoot);
        CClock::setSystem();
        std::error_code ignored;
        std::filesystem::remove_all(m_Assets, ignored);
    }
    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            CDirector::getInstance()->stepFrame(1.0f / 30);
        }
    }
    static int frame() { return static_cast<int>(CDirector::getInstance()->getTotalFrames()); }

    // An opaque picture of the given size and colour at the asset name `name`.
    void writePicture(const std::string& name, int width, int height, double red = 1, double green = 1,
                      double blue = 1)
    {
        const std::filesystem::path path = std::filesystem::path(m_Assets) / name;
        // The name may contain folders: "ui/a.png" first creates "ui" in the test's asset folder.
        std::filesystem::create_directories(path.parent_path());
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgba(cr, red, green, blue, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
    }
    void removePicture(const std::string& name)
    {
        std::filesystem::remove(std::filesystem::path(m_Assets) / name);
        // The cached texture has to go with the file, or the next load by this name could still be
        // answered from memory.
        CTextureCache::getInstance()->removeTextureForKey(name);
    }

    // Not retained here, so it must not be used after the director's reset in TearDown.
    CScene* m_Scene = nullptr;
    std::string m_Assets;
    std::string m_OldRoot;
};
