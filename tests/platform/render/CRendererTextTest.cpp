// Labels and the boxes of missing pictures: text lands inside the box the
// layout measured, upright on its baselines.
#include "CRenderTestSupport.h"

#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CSprite.h"
#include "platform/text/CFontMetrics.h"
#include "platform/ui/CTextLabel.h"

namespace {

using CRendererTextTest = CRenderTest;

// The image row of a design y on the 1:1 window.
int rowOf(float designY)
{
    // Design y grows upwards from the bottom while image rows grow downwards from the top. With a
    // height of 300, y 100 is row 200. The value is rounded to the nearest whole row.
    return kImageHeight - static_cast<int>(std::lround(designY));
}

TEST_F(CRendererTextTest, ALabelsInkLiesInsideItsBoxAndFillsItsWidth)
{
    const struct {
        const char* what;
        const char* text;
        float size;
        CPoint anchor;
        CPoint position;
    } cases[] = {
        {"centred", "Hello Vellumcrest", 24, CPoint(0.5f, 0.5f), CPoint(100, 150)},
        {"small", "Gold 1,234,567", 12, CPoint(0.5f, 0.5f), CPoint(100, 150)},
        {"anchored bottom left", "Attendance", 30, CPoint(0, 0), CPoint(20, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_Scene->removeAllChildren();
        CLabelTTF* label = CLabelTTF::create(c.text, "unknown", c.size);
        label->setAnchorPoint(c.anchor);
        label->setPosition(c.position);
        m_Scene->addChild(label);
        ASSERT_TRUE(render());

        const CPixelRect box = pixelsOf(worldBox(label));
        const CInk inside = inkIn(box);
        const CInk all = inkEverywhere();
        // Without ink the bounds below would mean nothing, so the case stops here.
        ASSERT_GT(inside.count, 0);
        EXPECT_EQ(all.count, inside.count) << "ink outside the label's box";
        // The glyphs run from one end of the measured width to the other,
        // but for the side bearings of the first and last letters.
        const int width = box.x1 - box.x0;
        // A quarter of the font size, rounded up: 6 pixels at size 24, 3 at size 12 and 8 at size
        // 30.
        const int bearing = static_cast<int>(std::ceil(c.size * 0.25f));
        EXPECT_GE(inside.width(), width * 85 / 100);
        EXPECT_LE(inside.minX - box.x0, bearing);
        // box.x1 is one past the last column while maxX is the last inked one, hence the 1 taken
        // off.
        EXPECT_LE(box.x1 - 1 - inside.maxX, bearing);
    }
}

TEST_F(CRendererTextTest, GlyphsStandUprightOnTheBaseline)
{
    // Capitals only: nothing goes below the baseline, and their tops come
    // close to the font size above it.
    CLabelTTF* label = CLabelTTF::create("HILL TOWN", "unknown", 40);
    // With the anchor at the bottom left the box starts exactly at y 100, so the layout's
    // baseline, measured up from the box's bottom, can simply be added to it.
    label->setAnchorPoint(CPoint(0, 0));
    label->setPosition(10, 100);
    m_Scene->addChild(label);
    ASSERT_TRUE(render());
    ASSERT_EQ(label->getLayout().lines.size(), 1u);
    const int baseline = rowOf(100 + label->getLayout().lines[0].baseline);
    const CInk ink = inkEverywhere();
    ASSERT_GT(ink.count, 0);
    // Rows grow downwards, so maxY is the lowest inked row. Text drawn upside down or hung from
    // the baseline would go past it.
    EXPECT_LE(ink.maxY, baseline);
    // At size 40 the tops must lie between 24 and 40 rows above the baseline.
    EXPECT_GE(baseline - ink.minY, 40 * 6 / 10);
    EXPECT_LE(baseline - ink.minY, 40);
}

TEST_F(CRendererTextTest, WrappedLinesAreDrawnOnTheirOwnBaselines)
{
    // The text wraps at a width of 90. The height of 0 sets no limit, so the box takes its height
    // from the lines.
    CLabelTTF* label = CLabelTTF::create("one two three four five six", "unknown", 20, CSize(90, 0),
                                         CTextHAlignment::CENTER);
    label->setAnchorPoint(CPoint(0, 0));
    label->setPosition(50, 100);
    m_Scene->addChild(label);
    ASSERT_TRUE(render());
    const CTextLayout& layout = label->getLayout();
    // Three lines at least, so that one in the middle is checked as well as the first and the
    // last.
    ASSERT_GE(layout.lines.size(), 3u);
    const float lineHeight = CFontMetrics::getInstance()->lineHeight("unknown", 20);
    const CPixelRect box = pixelsOf(worldBox(label));
    EXPECT_EQ(inkIn(box).count, inkEverywhere().count);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        SCOPED_TRACE(layout.lines[i].text);
        // The first line starts at the top of the content and each further one a line height
        // lower. If the line height were 24 and there were 3 lines, the tops would be at 72, 48
        // and 24 above the box's bottom.
        const float top = layout.contentSize.height - lineHeight * static_cast<float>(i);
        // The upper edge gives the smaller row number, so it comes first in the rectangle.
        const CPixelRect band{box.x0, rowOf(100 + top), box.x1, rowOf(100 + top - lineHeight)};
        const CInk ink = inkIn(band);
        EXPECT_GT(ink.count, 0);
        // Centred lines: about as much room on each side.
        const int left = ink.minX - box.x0;
        const int right = box.x1 - 1 - ink.maxX;
        // The ink is not quite as wide as the measured line, since letters carry different room at
        // their sides; 4 pixels allow for that and for rounding.
        EXPECT_LE(std::abs(left - right), 4);
    }
}

TEST_F(CRendererTextTest, AFixedBoxClipsTheLinesThatDoNotFit)
{
    // Four lines at size 20 need far more than the 30 points of height. Aligned to the top, the
    // first line is the one that stays in view.
    CLabelTTF* label = CLabelTTF::create("first\nsecond\nthird\nfourth", "unknown", 20, CSize(100, 30),
                                         CTextHAlignment::LEFT, CTextVAlignment::TOP);
    label->setAnchorPoint(CPoint(0, 0));
    label->setPosition(20, 100);
    m_Scene->addChild(label);
    ASSERT_TRUE(render());
    const CPixelRect box = pixelsOf(CRect(20, 100, 100, 30));
    EXPECT_GT(inkIn(box).count, 0);
    // Some ink has to be left and none may stick out, so neither dropping the whole text nor
    // letting it overflow would pass.
    EXPECT_EQ(inkIn(box).count, inkEverywhere().count);
}

TEST_F(CRendererTextTest, TextTakesTheLabelsDisplayedColourAndOpacity)
{
    // Broad letters at a large size give plenty of pixels to count.
    CLabelTTF* label = CLabelTTF::create("WWWW", "unknown", 40);
    label->setPosition(100, 150);
    label->setColor(CColor3B(0, 255, 0));
    m_Scene->addChild(label);
    ASSERT_TRUE(render());
    int green = 0;
    int other = 0;
    const CInk ink = inkEverywhere();
    for (int y = ink.minY; y <= ink.maxY; ++y) {
        for (int x = ink.minX; x <= ink.maxX; ++x) {
            const CColor4B c = pixel(x, y);
            if (isBackground(c)) {
                continue;
            }
            (c.r == 0 && c.b == 0 && c.g > 0 ? green : other)++;
        }
    }
    EXPECT_GT(green, 100);
    EXPECT_EQ(other, 0);

    label->setOpacity(0);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkEverywhere().count, 0);
}

TEST_F(CRendererTextTest, ATextLabelWidgetDrawsInsideItsBoxToo)
{
    CTextLabel* text = CTextLabel::create("Daily attendance reward", "unknown", 18);
    text->setPosition(CPoint(100, 200));
    m_Scene->addChild(text);
    ASSERT_TRUE(render());
    const CPixelRect box = pixelsOf(worldBox(text));
    const CInk inside = inkIn(box);
    EXPECT_GT(inside.count, 0);
    EXPECT_EQ(inside.count, inkEverywhere().count);
    EXPECT_GE(inside.width(), (box.x1 - box.x0) * 85 / 100);
}

TEST_F(CRendererTextTest, AMissingPictureIsABoxLabelledWithTheFilesName)
{
    CSprite* sprite = CSprite::create("img/nowhere/missing_rock.png");
    ASSERT_NE(sprite, nullptr);
    // A missing file yields a sprite with a placeholder texture and not a null pointer, so callers
    // can place and draw it as usual.
    ASSERT_TRUE(sprite->getTexture()->isPlaceholder());
    sprite->setPosition(100, 150);
    m_Scene->addChild(sprite);
    ASSERT_TRUE(render());

    const CPixelRect box = pixelsOf(worldBox(sprite));
    const int side = CTexture::kPlaceholderSide;
    ASSERT_EQ(box.x1 - box.x0, side);
    // The box is covered, nothing outside it is.
    EXPECT_EQ(inkIn(box).count, side * side);
    EXPECT_EQ(inkEverywhere().count, side * side);
    // Its frame is lighter than its fill, and the caption lighter still.
    const CColor4B fill = pixel(box.x0 + 3, box.y0 + 3);
    // The left edge at half height is on the frame itself.
    const CColor4B frame = pixel(box.x0, (box.y0 + box.y1) / 2);
    EXPECT_GT(frame.r, fill.r);
    int caption = 0;
    // The margin of 2 pixels keeps the frame out of the count. What is left above 180 in red is
    // the caption's bright text.
    for (int y = box.y0 + 2; y < box.y1 - 2; ++y) {
        for (int x = box.x0 + 2; x < box.x1 - 2; ++x) {
            caption += pixel(x, y).r > 180 ? 1 : 0;
        }
    }
    EXPECT_GT(caption, 20);

    // The caption is the name: a longer name puts more ink in the box.
    CSprite* shortName = CSprite::create("img/a.png");
    // Same place and same placeholder side, so the box worked out for the first sprite still holds
    // for this one.
    shortName->setPosition(100, 150);
    m_Scene->removeAllChildren();
    m_Scene->addChild(shortName);
    ASSERT_TRUE(render());
    int shortCaption = 0;
    for (int y = box.y0 + 2; y < box.y1 - 2; ++y) {
        for (int x = box.x0 + 2; x < box.x1 - 2; ++x) {
            shortCaption += pixel(x, y).r > 180 ? 1 : 0;
        }
    }
    EXPECT_GT(shortCaption, 0);
    EXPECT_LT(shortCaption, caption);
}

TEST_F(CRendererTextTest, APlaceholderAtOpacityZeroDrawsNothing)
{
    CSprite* sprite = CSprite::create("img/nowhere/missing.png");
    sprite->setPosition(100, 150);
    // A placeholder is made of fill, frame and caption, and the opacity has to reach all three.
    sprite->setOpacity(0);
    m_Scene->addChild(sprite);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkEverywhere().count, 0);
}

} // namespace
