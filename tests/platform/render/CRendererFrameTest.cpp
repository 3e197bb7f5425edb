// The frame: when the renderer draws, the image it draws into, the mapping of
// design points onto it, the cross-fade, and the PNG file.
#include "CRenderTestSupport.h"

#include "platform/scene/CLayerColor.h"

namespace {

using CRendererFrameTest = CRenderTest;

TEST_F(CRendererFrameTest, IsOffUntilAskedAndDrawsNothingWhileTheAnimationIsStopped)
{
    CRenderer* renderer = CRenderer::getInstance();
    m_Scene->addChild(CLayerColor::create(CColor4B(255, 0, 0, 255)));

    // SetUp has turned the renderer on, so it is turned off again before the first frame. With no
    // frame drawn yet, there is nothing for writePNG to write.
    renderer->setEnabled(false);
    EXPECT_FALSE(CDirector::getInstance()->isRenderingEnabled());
    EXPECT_FALSE(render());
    EXPECT_FALSE(renderer->hasFrame());
    EXPECT_FALSE(renderer->writePNG(tempDir() + "/none.png"));

    renderer->setEnabled(true);
    EXPECT_TRUE(CDirector::getInstance()->isRenderingEnabled());
    ASSERT_TRUE(render());
    // The refused attempt above was not counted.
    EXPECT_EQ(renderer->getFrameCount(), 1u);
    EXPECT_TRUE(isNear(pixel(10, 10), 255, 0, 0));

    // In the background the game stops the animation: the last frame stays.
    CDirector::getInstance()->stopAnimation();
    EXPECT_FALSE(render());
    // A refused draw leaves the count alone, so the next frame after the restart is number 2.
    EXPECT_EQ(renderer->getFrameCount(), 1u);
    CDirector::getInstance()->startAnimation();
    EXPECT_TRUE(render());
    EXPECT_EQ(renderer->getFrameCount(), 2u);
}

TEST_F(CRendererFrameTest, TheImageHasTheWindowsPixelSizeAndIsNotBlank)
{
    m_Scene->addChild(CLayerColor::create(CColor4B(10, 200, 30, 255), 50, 50));
    ASSERT_TRUE(render());
    const CRenderer* renderer = CRenderer::getInstance();
    EXPECT_EQ(renderer->getWidth(), kImageWidth);
    EXPECT_EQ(renderer->getHeight(), kImageHeight);
    EXPECT_EQ(inkEverywhere().count, 50 * 50);

    // A new window size gives frames of the new size.
    CDirector::getInstance()->setWindowSizeInPixels(100, 150);
    ASSERT_TRUE(render());
    EXPECT_EQ(renderer->getWidth(), 100);
    EXPECT_EQ(renderer->getHeight(), 150);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(renderer->copyPixels(rgba));
    // Four bytes per pixel with no padding between rows.
    EXPECT_EQ(rgba.size(), 100u * 150u * 4u);
}

TEST_F(CRendererFrameTest, DesignPointsYUpLandOnTheImageYDownScaledToTheWindow)
{
    // A phone twice as small as the design: 640 x 960 points on 320 x 480.
    CDirector::getInstance()->setWindowSizeInPixels(320, 480);
    // The scale is 0.5, so each 320 x 480 layer covers 160 x 240 pixels. The red one takes columns
    // 0 to 159 and rows 240 to 479, the blue one columns 160 to 319 and rows 0 to 239.
    CDirector::getInstance()->setDesignResolutionSize(640, 960);
    CLayerColor* bottomLeft = CLayerColor::create(CColor4B(255, 0, 0, 255), 320, 480);
    CLayerColor* topRight = CLayerColor::create(CColor4B(0, 0, 255, 255), 320, 480);
    topRight->setPosition(320, 480);
    m_Scene->addChild(bottomLeft);
    m_Scene->addChild(topRight);
    ASSERT_TRUE(render());

    // Raw image pixels, since the design helpers do not fit this window. (159, 240) and (319, 239)
    // lie on the very edge of their quarters, so a shift of one pixel there would show.
    const struct {
        int x, y;
        int r, g, b;
    } cases[] = {
        {10, 470, 255, 0, 0}, {159, 240, 255, 0, 0}, // the image's bottom left quarter
        {170, 10, 0, 0, 255}, {319, 239, 0, 0, 255}, // its top right
        {10, 10, 0, 0, 0},    {300, 470, 0, 0, 0},   // the other two stay clear
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(isNear(pixel(c.x, c.y), c.r, c.g, c.b)) << c.x << "," << c.y;
    }
}

TEST_F(CRendererFrameTest, TheClearColourIsWhatAnEmptyFrameShows)
{
    CRenderer::getInstance()->setClearColor(CColor3B(20, 40, 60));
    ASSERT_TRUE(render());
    // Tolerance 0: the clear colour must arrive unchanged, here in two opposite corners.
    EXPECT_TRUE(isNear(pixel(0, 0), 20, 40, 60, 0));
    EXPECT_TRUE(isNear(pixel(199, 299), 20, 40, 60, 0));
}

TEST_F(CRendererFrameTest, ACrossFadeGoesThroughTheFadeColourFromTheOldSceneToTheNew)
{
    m_Scene->addChild(CLayerColor::create(CColor4B(255, 0, 0, 255)));
    CScene* next = CScene::create();
    next->addChild(CLayerColor::create(CColor4B(0, 0, 255, 255)));
    // 0.3 seconds at 30 frames a second are 9 steps, the length of the loop below. After the swap
    // m_Scene is no longer the running scene.
    CDirector::getInstance()->replaceSceneWithFade(next, 0.3f);

    // Frame N swaps the scenes: the old one still shows, uncovered.
    ASSERT_TRUE(render());
    EXPECT_TRUE(isNear(pixel(100, 100), 255, 0, 0));
    std::vector<CColor4B> seen;
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(render());
        seen.push_back(pixel(100, 100));
    }
    // Darker and darker red, then brighter and brighter blue, then the new
    // scene as it is.
    EXPECT_TRUE(seen[0].r < 255 && seen[0].r > seen[2].r && seen[0].b == 0);
    EXPECT_TRUE(seen[6].b > 0 && seen[7].b > seen[6].b && seen[6].r == 0);
    EXPECT_TRUE(isNear(seen[8], 0, 0, 255));
    EXPECT_FALSE(CDirector::getInstance()->isTransitioning());
}

TEST_F(CRendererFrameTest, WritesTheLastFrameAsAPngOfTheSameSizeAndColours)
{
    CLayerColor* layer = CLayerColor::create(CColor4B(200, 100, 50, 255), 100, 100);
    m_Scene->addChild(layer);
    ASSERT_TRUE(render());
    const std::string path = tempDir() + "/frame.png";
    ASSERT_TRUE(CRenderer::getInstance()->writePNG(path));

    CTexture* read = CTexture::createFromFile(path);
    ASSERT_FALSE(read->isPlaceholder());
    ASSERT_EQ(read->getPixelsWide(), kImageWidth);
    ASSERT_EQ(read->getPixelsHigh(), kImageHeight);
    // Indexes with kImageWidth, so the size checks above must stop the test first if the file has
    // other dimensions. Rows count from the top.
    auto at = [read](int x, int y) {
        const uint8_t* p = &read->getPixels()[(static_cast<size_t>(y) * kImageWidth + x) * 4];
        return CColor4B(p[0], p[1], p[2], p[3]);
    };
    // The layer fills the bottom left 100 x 100 points, which are rows 200 to 299. PNG is
    // lossless, so the comparison is exact, and the empty part must be opaque black, not
    // transparent.
    EXPECT_EQ(at(50, 250), CColor4B(200, 100, 50, 255));
    EXPECT_EQ(at(150, 50), CColor4B(0, 0, 0, 255));

    // Missing folders are not created; the write reports failure.
    EXPECT_FALSE(CRenderer::getInstance()->writePNG(tempDir() + "/no/such/folder/frame.png"));
}

TEST_F(CRendererFrameTest, ASnapshotDrawsTheScenesAsTheyStandEvenWithTheRendererOff)
{
    CRenderer::getInstance()->setEnabled(false);
    CLayerColor* layer = CLayerColor::create(CColor4B(0, 0, 255, 255), 10, 10);
    m_Scene->addChild(layer);
    // The result is ignored on purpose: with the renderer off this only steps the director.
    render();
    layer->setPosition(100, 100); // between frames, as a touch handler would
    const std::string path = tempDir() + "/snapshot.png";
    ASSERT_TRUE(CRenderer::getInstance()->writeSnapshot(path));
    // The snapshot also leaves its image in the renderer, so the pixel helpers can read it. The
    // layer shows at its new place though no step ran after the move.
    EXPECT_EQ(inkEverywhere().count, 100);
    EXPECT_TRUE(isNear(pixelAtDesign(105, 105), 0, 0, 255));
    CTexture* read = CTexture::createFromFile(path);
    EXPECT_FALSE(read->isPlaceholder());
    EXPECT_EQ(read->getPixelsWide(), kImageWidth);
    EXPECT_FALSE(CRenderer::getInstance()->writeSnapshot(tempDir() + "/missing/folder/snapshot.png"));
}

TEST_F(CRendererFrameTest, DrawsAnyNodeWhereItStandsEvenWithTheRendererOff)
{
    CRenderer::getInstance()->setEnabled(false);
    CNode* holder = CNode::create();
    holder->setPosition(50, 60);
    CLayerColor* layer = CLayerColor::create(CColor4B(0, 255, 0, 255), 10, 10);
    layer->setPosition(5, 5);
    holder->addChild(layer);
    m_Scene->addChild(holder);
    m_Scene->addChild(CLayerColor::create(CColor4B(255, 0, 0, 255), 20, 20)); // not part of it

    // No frame has been stepped since the nodes were added. The parent's position still counts: 50
    // + 5 = 55 across and 60 + 5 = 65 up.
    ASSERT_TRUE(CRenderer::getInstance()->renderNode(layer));
    const CInk ink = inkEverywhere();
    EXPECT_EQ(ink.count, 100);
    EXPECT_EQ(ink.minX, 55);
    // The lowest row of the layer has the largest image y: 300 - 1 - 65 = 234.
    EXPECT_EQ(ink.maxY, kImageHeight - 1 - 65);
    EXPECT_FALSE(CRenderer::getInstance()->renderNode(nullptr));
}

} // namespace
