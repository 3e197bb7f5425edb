/*
 * Sets up a fixed, repeatable stage for drawing tests and measures the resulting image by its
 * pixels. SetUp resets the shared director and renderer, makes a scene the running one and only
 * then turns drawing on; a test adds nodes to that scene, calls the step-and-draw helper and reads
 * colours or ink counts back from the renderer. Design points have y up and image pixels have y
 * down, so helpers convert between the two, and they hold only for the 1:1 window set up here. Ink
 * is whatever is not pure black. Pictures come either straight from memory or as PNG files in a
 * folder made on first use.
 */
#pragma once

#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CClock.h"
#include "platform/files/CTexture.h"
#include "platform/files/CTextureCache.h"
#include "platform/render/CRenderer.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CNode.h"
#include "platform/scene/CScene.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Timed tests count in these steps: a fade of 0.3 seconds takes 9 of them.
constexpr float kRenderFrame = 1.0f / 30;
// The test window: one design point per pixel unless a test says otherwise.
constexpr int kImageWidth = 200;
constexpr int kImageHeight = 300;

// Pixels of a region of the frame that are not the background.
struct CInk {
    int count = 0;
    int minX = 0;
    int minY = 0;
    int maxX = -1;
    int maxY = -1;
    // The bounds are inclusive, hence the + 1: columns 55 to 64 are 10 wide. Without ink the
    // bounds mean nothing and the width is 0.
    int width() const { return count ? maxX - minX + 1 : 0; }
    int height() const { return count ? maxY - minY + 1 : 0; }
};

// Image pixels (origin top left, y down), half-open.
struct CPixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// A clean director on a fixed clock with a running scene, and the renderer
// on, drawing a 200 x 300 window of as many design points.
class CRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDirector* director = CDirector::getInstance();
        director->reset();
        CRenderer::getInstance()->reset();
        CClock::setFixed(1000000);
        director->setWindowSizeInPixels(kImageWidth, kImageHeight);
        director->setDesignResolutionSize(kImageWidth, kImageHeight);
        m_Scene = CScene::create();
        director->runWithScene(m_Scene);
        // The scene is handed over first and a step is run before the check that it is running.
        // The renderer is still off here, and this step draws no frame, so a test's first render()
        // is frame 1.
        director->stepFrame(kRenderFrame);
        ASSERT_EQ(director->getRunningScene(), m_Scene);
        CRenderer::getInstance()->setEnabled(true);
    }
    void TearDown() override
    {
        CDirector::getInstance()->reset();
        CRenderer::getInstance()->reset();
        CTextureCache::getInstance()->removeAll();
        CAutoreleasePool::getInstance()->drain();
        CClock::setSystem();
        if (!m_TempDir.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_TempDir, error);
        }
    }

    // One frame as the host runs it: the director's step, then the draw.
    static bool render()
    {
        // The step runs even when the renderer is off; the result tells only whether a frame was
        // drawn.
        CDirector::getInstance()->stepFrame(kRenderFrame);
        return CRenderer::getInstance()->renderFrame();
    }
    static CColor4B pixel(int x, int y) { return CRenderer::getInstance()->getPixel(x, y); }
    // The image pixel that shows a design point (1:1 window).
    static CColor4B pixelAtDesign(float x, float y)
    {
        // Row 0 is the top one, so design y 25 is row 300 - 1 - 25 = 274. The casts cut fractions
        // towards zero, which suits points inside the window.
        return pixel(static_cast<int>(x), kImageHeight - 1 - static_cast<int>(y));
    }
    static bool isNear(const CColor4B& c, int r, int g, int b, int tolerance = 3)
    {
        // The channels widen to int before the subtraction, so a difference can go negative. Alpha
        // is not compared.
        return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
               std::abs(c.b - b) <= tolerance;
    }
    // A node that draws pure black counts as background, and with another clear colour the empty
    // pixels count as ink.
    static bool isBackground(const CColor4B& c) { return c.r == 0 && c.g == 0 && c.b == 0; }

    static CInk inkIn(const CPixelRect& rect)
    {
        CInk ink;
        for (int y = rect.y0; y < rect.y1; ++y) {
            for (int x = rect.x0; x < rect.x1; ++x) {
                if (isBackground(pixel(x, y))) {
                    continue;
                }
                // The first ink pixel sets all four bounds; starting from the default 0, the
                // minimums could never rise above 0.
                if (ink.count == 0) {
                    ink.minX = ink.maxX = x;
                    ink.minY = ink.maxY = y;
                }
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
        }
        return ink;
    }
    static CInk inkEverywhere()
    {
        const CRenderer* renderer = CRenderer::getInstance();
        // The size is asked of the renderer, so this still covers the whole image after a test
        // changes the window size.
        return inkIn(CPixelRect{0, 0, renderer->getWidth(), renderer->getHeight()});
    }
    // The pixels covering a world (design) rectangle on the 1:1 window.
    static CPixelRect pixelsOf(const CRect& world)
    {
        // Rounds outwards, so partly covered pixels are included. The top edge in design points
        // gives the first row: CRect(10, 10, 60, 40) becomes columns 10 to 70 and rows 250 to 290,
        // ends excluded.
        return CPixelRect{static_cast<int>(std::floor(world.getMinX())),
                          kImageHeight - static_cast<int>(std::ceil(world.getMaxY())),
                          static_cast<int>(std::ceil(world.getMaxX())),
                          kImageHeight - static_cast<int>(std::floor(world.getMinY()))};
    }
    static CRect worldBox(const CNode* node)
    {
        const CSize& size = node->getContentSize();
        return node->getNodeToWorldTransform().apply(CRect(0, 0, size.width, size.height));
    }

    // A picture made pixel by pixel (rows top to bottom).
    static CTexture* makeTexture(int width, int height, const std::function<CColor4B(int, int)>& color)
    {
        // Widening before multiplying keeps the byte count from overflowing int.
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const CColor4B c = color(x, y);
                uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        }
        return CTexture::createFromPixels(width, height, rgba.data());
    }
    static CTexture* solidTexture(int width, int height, const CColor4B& color)
    {
        return makeTexture(width, height, [color](int, int) { return color; });
    }

    std::string tempDir()
    {
        if (m_TempDir.empty()) {
            char pattern[] = "/tmp/vc_render_XXXXXX";
            const char* made = ::mkdtemp(pattern);
            EXPECT_NE(made, nullptr);
            m_TempDir = made ? made : "/tmp";
        }
        return m_TempDir;
    }
    // A solid PNG file for the widgets, which load pictures by name.
    std::string writeSolidPng(const std::string& name, int width, int height, const CColor4B& color)
    {
        const std::string path = tempDir() + "/" + name;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // EXPECT rather than ASSERT: a failed write is reported and the surface is still
        // destroyed.
        EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        return path;
    }

    CScene* m_Scene = nullptr;
    std::string m_TempDir;
};
