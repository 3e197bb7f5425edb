// The nodes that draw in pieces of their own: stretchable pictures, particle
// systems, and the edit box built from them.
#include "CRenderTestSupport.h"

#include "platform/input/CEditBox.h"
#include "platform/input/CScale9Sprite.h"
#include "platform/particles/CParticleSystem.h"
#include "platform/scene/CLayerColor.h"
#include "platform/scene/CSprite.h"

namespace {

class CRendererNodeKindsTest : public CRenderTest {
protected:
    // A 30 x 30 picture: a 10-pixel white frame around a green centre.
    std::string writeFramePng(const std::string& name)
    {
        const std::string path = tempDir() + "/" + name;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 30);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_rectangle(cr, 10, 10, 10, 10);
        cairo_fill(cr);
        cairo_destroy(cr);
        EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        return path;
    }

    // A system whose particles stand still where they are born, one born
    // per frame up to `capacity`, `size` points wide, in `color`.
    static CParticleSystem* stillParticles(int capacity, float size, const CParticleColor& color)
    {
        CParticleConfig config;
        config.capacity = capacity;
        config.life = 1000;
        config.emissionRate = 30;
        config.startSize = size;
        config.startColor = color;
        config.endColor = color;
        config.positionType = CParticlePositionType::GROUPED;
        return CParticleSystem::createWithConfig(config);
    }
};

TEST_F(CRendererNodeKindsTest, AStretchedPictureKeepsItsFrameAndStretchesItsCentre)
{
    CScale9Sprite* box = CScale9Sprite::create(writeFramePng("frame.png"));
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->getTexture()->isPlaceholder());
    box->setAnchorPoint(CPoint(0, 0));
    box->setPosition(40, 100);
    box->setPreferredSize(CSize(120, 60));
    m_Scene->addChild(box);
    ASSERT_TRUE(render());

    const CInk ink = inkEverywhere();
    EXPECT_EQ(ink.minX, 40);
    EXPECT_EQ(ink.maxX, 159);
    EXPECT_EQ(ink.minY, kImageHeight - 160);
    EXPECT_EQ(ink.maxY, kImageHeight - 101);
    // Corners and edges stay 10 points thick; the centre fills the rest.
    const struct {
        float x;
        float y;
        bool isFrame;
    } probes[] = {
        {45, 105, true},   // bottom-left corner
        {154, 154, true},  // top-right corner
        {100, 105, true},  // bottom edge
        {45, 130, true},   // left edge
        {155, 130, true},  // right edge
        {52, 130, false},  // just inside the left edge
        {148, 112, false}, // just inside the bottom-right of the centre
        {100, 130, false}, // the middle
    };
    for (const auto& probe : probes) {
        const CColor4B c = pixelAtDesign(probe.x, probe.y);
        if (probe.isFrame) {
            EXPECT_TRUE(isNear(c, 255, 255, 255, 8)) << probe.x << "," << probe.y;
        } else {
            EXPECT_TRUE(isNear(c, 0, 255, 0, 8)) << probe.x << "," << probe.y;
        }
    }
}

TEST_F(CRendererNodeKindsTest, AStretchedPictureTakesOpacityAndColourLikeASprite)
{
    CScale9Sprite* box = CScale9Sprite::create(writeFramePng("frame.png"));
    ASSERT_NE(box, nullptr);
    box->setAnchorPoint(CPoint(0, 0));
    box->setPosition(40, 100);
    box->setPreferredSize(CSize(120, 60));
    box->setColor(CColor3B(255, 0, 0));
    box->setOpacity(128);
    m_Scene->addChild(box);
    ASSERT_TRUE(render());
    // White frame tinted red at half opacity over black; the green centre
    // tinted red is black.
    EXPECT_TRUE(isNear(pixelAtDesign(45, 105), 128, 0, 0, 4));
    EXPECT_TRUE(isBackground(pixelAtDesign(100, 130)));

    box->setOpacity(0);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkEverywhere().count, 0);
}

TEST_F(CRendererNodeKindsTest, AMissingStretchedPictureIsOneLabelledBox)
{
    CScale9Sprite* box = CScale9Sprite::create(tempDir() + "/absent_frame.png");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->getTexture()->isPlaceholder());
    box->setAnchorPoint(CPoint(0, 0));
    box->setPosition(20, 100);
    box->setPreferredSize(CSize(160, 60));
    m_Scene->addChild(box);
    ASSERT_TRUE(render());
    const CInk ink = inkEverywhere();
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.minX, 19);
    EXPECT_LE(ink.maxX, 181);
    // The box is filled across, not cut into nine.
    EXPECT_FALSE(isBackground(pixelAtDesign(100, 110)));
    EXPECT_FALSE(isBackground(pixelAtDesign(30, 150)));
}

TEST_F(CRendererNodeKindsTest, ParticlesAreSquaresOfTheirSizeAndColourWhereTheyAre)
{
    CParticleSystem* system = stillParticles(1, 10, CParticleColor(1, 0, 0, 1));
    ASSERT_NE(system, nullptr);
    system->setTexture(solidTexture(8, 8, CColor4B(255, 255, 255, 255)));
    system->setPosition(60, 200);
    m_Scene->addChild(system);
    ASSERT_TRUE(render());
    ASSERT_EQ(system->getParticleCount(), 1);

    const CInk ink = inkEverywhere();
    EXPECT_EQ(ink.count, 100);
    EXPECT_EQ(ink.minX, 55);
    EXPECT_EQ(ink.maxX, 64);
    EXPECT_EQ(ink.minY, kImageHeight - 205);
    EXPECT_EQ(ink.maxY, kImageHeight - 196);
    EXPECT_TRUE(isNear(pixelAtDesign(60, 200), 255, 0, 0));

    // The system's own colour and opacity multiply the particle's.
    system->setColor(CColor3B(255, 255, 0));
    system->setOpacity(128);
    ASSERT_TRUE(render());
    EXPECT_TRUE(isNear(pixelAtDesign(60, 200), 128, 0, 0, 4));
}

TEST_F(CRendererNodeKindsTest, ParticlesTurnWithTheirSpinAndFollowTheSystemsTransform)
{
    CParticleSystem* system = stillParticles(1, 20, CParticleColor(1, 1, 1, 1));
    ASSERT_NE(system, nullptr);
    system->setStartSpin(45);
    system->setTexture(solidTexture(8, 8, CColor4B(255, 255, 255, 255)));
    system->setPosition(100, 150);
    m_Scene->addChild(system);
    ASSERT_TRUE(render());
    // A square of 20 turned by 45 degrees is a diamond about 28 wide with
    // empty corners.
    CInk ink = inkEverywhere();
    EXPECT_NEAR(ink.width(), 28, 2);
    EXPECT_NEAR(ink.height(), 28, 2);
    EXPECT_TRUE(isBackground(pixelAtDesign(91, 159)));
    EXPECT_FALSE(isBackground(pixelAtDesign(100, 150)));

    // Scaling the system scales its particles.
    system->setStartSpin(0);
    system->resetSystem();
    system->setScale(2);
    ASSERT_TRUE(render());
    ink = inkEverywhere();
    EXPECT_NEAR(ink.width(), 40, 1);
    EXPECT_NEAR(ink.height(), 40, 1);
}

TEST_F(CRendererNodeKindsTest, AFreeParticleStaysWhereItWasBornWhenTheSystemMoves)
{
    CParticleSystem* system = stillParticles(1, 10, CParticleColor(1, 1, 1, 1));
    ASSERT_NE(system, nullptr);
    system->setPositionType(CParticlePositionType::FREE);
    system->setPosition(50, 150);
    m_Scene->addChild(system);
    ASSERT_TRUE(render());
    ASSERT_EQ(system->getParticleCount(), 1);
    system->setPosition(150, 150);
    ASSERT_TRUE(render());
    const CInk ink = inkEverywhere();
    EXPECT_EQ(ink.minX, 45);
    EXPECT_EQ(ink.maxX, 54);
    // Without a picture a particle is a square of its colour.
    EXPECT_TRUE(isNear(pixelAtDesign(50, 150), 255, 255, 255));
}

TEST_F(CRendererNodeKindsTest, AdditiveParticlesBrightenWhatIsBelowNormalOnesCoverIt)
{
    const struct {
        const char* what;
        CBlendFunc blend;
        int expected;
    } cases[] = {
        {"additive (SRC_ALPHA, ONE)", CBlendFunc{vcblend::SRC_ALPHA, vcblend::ONE}, 100 + 102},
        {"additive (ONE, ONE)", CBlendFunc{vcblend::ONE, vcblend::ONE}, 100 + 102},
        {"normal", CBlendFunc(), 102},
    };
    for (const auto& c : cases) {
        m_Scene->removeAllChildren();
        CLayerColor* grey = CLayerColor::create(CColor4B(100, 100, 100, 255));
        m_Scene->addChild(grey);
        CParticleSystem* system = stillParticles(1, 12, CParticleColor(0.4f, 0.4f, 0.4f, 1));
        ASSERT_NE(system, nullptr);
        system->setTexture(solidTexture(4, 4, CColor4B(255, 255, 255, 255)));
        system->setBlendFunc(c.blend);
        system->setPosition(100, 100);
        m_Scene->addChild(system, 1);
        ASSERT_TRUE(render()) << c.what;
        EXPECT_TRUE(isNear(pixelAtDesign(100, 100), c.expected, c.expected, c.expected, 4))
            << c.what << ": " << int(pixelAtDesign(100, 100).r);
        EXPECT_TRUE(isNear(pixelAtDesign(20, 20), 100, 100, 100)) << c.what;
    }
}

TEST_F(CRendererNodeKindsTest, AnEditBoxShowsItsBackgroundAndItsTextInsideItsBox)
{
    CScale9Sprite* background = CScale9Sprite::create(writeFramePng("field.png"));
    ASSERT_NE(background, nullptr);
    CEditBox* box = CEditBox::create(CSize(160, 40), background);
    ASSERT_NE(box, nullptr);
    box->setPosition(20, 120);
    box->setFontColor(CColor3B(255, 0, 0));
    m_Scene->addChild(box);
    ASSERT_TRUE(render());
    // The background fills the box: white frame, green field.
    EXPECT_TRUE(isNear(pixelAtDesign(24, 124), 255, 255, 255, 8));
    EXPECT_TRUE(isNear(pixelAtDesign(150, 140), 0, 255, 0, 8));
    const CPixelRect inside = pixelsOf(worldBox(box));
    const CInk before = inkIn(inside);

    box->setText("Tamer");
    ASSERT_TRUE(render());
    // Red ink of the text, all of it inside the box.
    int red = 0;
    for (int y = 0; y < kImageHeight; ++y) {
        for (int x = 0; x < kImageWidth; ++x) {
            const CColor4B c = pixel(x, y);
            if (c.r > 120 && c.g < 100 && c.b < 100) {
                ++red;
                EXPECT_TRUE(x >= inside.x0 && x < inside.x1 && y >= inside.y0 && y < inside.y1) << x << "," << y;
            }
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_EQ(inkIn(inside).count, before.count);
}

} // namespace

namespace {

std::vector<CColor4B> wholeFrame()
{
    std::vector<CColor4B> pixels;
    for (int y = 0; y < kImageHeight; ++y) {
        for (int x = 0; x < kImageWidth; ++x) {
            pixels.push_back(CRenderer::getInstance()->getPixel(x, y));
        }
    }
    return pixels;
}

} // namespace

// A missing picture's box is drawn once and copied in later frames; the copy
// gives the pixels drawing the box gives (here drawn each time, being turned
// by a full turn).
TEST_F(CRendererNodeKindsTest, APlaceholderBoxCopiedLooksAsOneDrawn)
{
    CSprite* box = CSprite::create(tempDir() + "/absent_banner.png");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->getTexture()->isPlaceholder());
    box->setAnchorPoint(CPoint(0, 0));
    box->setPosition(20, 100);
    box->setScale(2);
    m_Scene->addChild(box);
    ASSERT_TRUE(render());
    const std::vector<CColor4B> first = wholeFrame();
    ASSERT_TRUE(render());
    const std::vector<CColor4B> copied = wholeFrame();
    box->setRotation(360);
    ASSERT_TRUE(render());
    const std::vector<CColor4B> drawn = wholeFrame();
    ASSERT_GT(inkEverywhere().count, 0);
    int different = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_TRUE(first[i].r == copied[i].r && first[i].g == copied[i].g && first[i].b == copied[i].b);
        const CColor4B& a = copied[i];
        const CColor4B& b = drawn[i];
        if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2) {
            ++different;
        }
    }
    EXPECT_EQ(different, 0);
}
