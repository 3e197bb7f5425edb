// The UI widgets draw the pictures and texts they hold; a layout file read
// as a screen reads it comes out in the frame.
#include "CRenderTestSupport.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayout.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CLoadingBar.h"
#include "platform/ui/CSlider.h"
#include "platform/ui/CTouchGroup.h"

namespace {

using CRendererWidgetTest = CRenderTest;

TEST_F(CRendererWidgetTest, AnImageViewStretchesItsPictureOverItsBox)
{
    // The picture is 10 x 10 and the box 60 x 30, so a count of 1800 shows that it was stretched
    // and neither tiled nor left at its own size.
    CImageView* image = CImageView::create(writeSolidPng("red.png", 10, 10, CColor4B(255, 0, 0, 255)));
    image->setSize(CSize(60, 30));
    image->setPosition(CPoint(100, 150));
    m_Scene->addChild(image);
    ASSERT_TRUE(render());
    const CPixelRect box = pixelsOf(worldBox(image));
    EXPECT_EQ(inkIn(box).count, 60 * 30);
    EXPECT_EQ(inkEverywhere().count, 60 * 30);
    // A pixel near the bottom left corner. box.y1 is one past the last row, so y1 - 2 is the last
    // but one.
    EXPECT_TRUE(isNear(pixel(box.x0 + 1, box.y1 - 2), 255, 0, 0));

    // An image view whose picture is missing shows the labelled box.
    image->loadTexture("img/nowhere/portrait.png");
    ASSERT_TRUE(render());
    EXPECT_EQ(inkIn(box).count, 60 * 30);
    // The wide tolerance makes the check stricter here, as the pixel may not even come near the
    // old red.
    EXPECT_FALSE(isNear(pixel(box.x0 + 3, box.y0 + 3), 255, 0, 0, 20));
}

TEST_F(CRendererWidgetTest, ALoadingBarShowsItsPercentFromItsEnd)
{
    // The picture is 100 wide, so a percent is a pixel: 40 percent covers 40 columns from the left
    // end, x 50 to 90.
    CLoadingBar* bar = CLoadingBar::create(writeSolidPng("bar.png", 100, 10, CColor4B(0, 255, 0, 255)), 40);
    bar->setAnchorPoint(CPoint(0, 0));
    bar->setPosition(CPoint(50, 50));
    m_Scene->addChild(bar);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkIn(pixelsOf(CRect(50, 50, 40, 10))).count, 40 * 10);
    EXPECT_EQ(inkEverywhere().count, 40 * 10);

    // From the right end, 80 percent of the bar from 50 to 150 leaves the first 20 columns bare,
    // so the ink starts at 70.
    bar->setDirection(CLoadingBarDirection::RIGHT);
    bar->setPercent(80);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkIn(pixelsOf(CRect(70, 50, 80, 10))).count, 80 * 10);
    EXPECT_EQ(inkEverywhere().count, 80 * 10);

    bar->setPercent(0);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkEverywhere().count, 0);
}

TEST_F(CRendererWidgetTest, AButtonShowsItsStatesPictureAndItsTitleInTheMiddle)
{
    // Each state has a colour of its own, so a single pixel near the corner, clear of the title,
    // tells which picture is shown.
    CButton* button = CButton::create(writeSolidPng("normal.png", 80, 40, CColor4B(200, 0, 0, 255)),
                                      writeSolidPng("pressed.png", 80, 40, CColor4B(0, 0, 200, 255)),
                                      writeSolidPng("disabled.png", 80, 40, CColor4B(90, 90, 90, 255)));
    button->setPosition(CPoint(100, 150));
    button->setTitleText("OK");
    button->setTitleFontSize(20);
    button->setTitleColor(CColor3B(255, 255, 255));
    m_Scene->addChild(button);
    ASSERT_TRUE(render());

    const CPixelRect box = pixelsOf(worldBox(button));
    // The same number of pixels as the picture alone: the title adds no ink outside the button.
    EXPECT_EQ(inkEverywhere().count, 80 * 40);
    EXPECT_TRUE(isNear(pixel(box.x0 + 2, box.y0 + 2), 200, 0, 0));
    // The title's white ink sits around the middle.
    CInk title;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const CColor4B c = pixel(x, y);
            // The normal picture has no green at all, so strong green can only come from the white
            // title.
            if (c.g > 150) {
                title.count++;
                // The first hit sets the minimum outright, since a starting value of 0 would never
                // be raised; later hits can only lower it.
                title.minX = title.count == 1 ? x : std::min(title.minX, x);
                title.maxX = std::max(title.maxX, x);
                title.minY = title.count == 1 ? y : std::min(title.minY, y);
                title.maxY = std::max(title.maxY, y);
            }
        }
    }
    ASSERT_GT(title.count, 20);
    // Both sides are middles of inclusive ranges: a box 80 wide from column 60 ends at 139, with
    // its middle at 99.5.
    EXPECT_NEAR((title.minX + title.maxX) / 2.0, (box.x0 + box.x1 - 1) / 2.0, 3);
    // More room than across, because capitals leave the space for descenders empty and their ink
    // need not sit in the middle of the line.
    EXPECT_NEAR((title.minY + title.maxY) / 2.0, (box.y0 + box.y1 - 1) / 2.0, 5);

    button->setHighlighted(true);
    ASSERT_TRUE(render());
    EXPECT_TRUE(isNear(pixel(box.x0 + 2, box.y0 + 2), 0, 0, 200));
    // The highlight is taken back first, so that the disabled picture is checked on its own.
    button->setHighlighted(false);
    button->setEnabled(false);
    ASSERT_TRUE(render());
    EXPECT_TRUE(isNear(pixel(box.x0 + 2, box.y0 + 2), 90, 90, 90));
}

TEST_F(CRendererWidgetTest, APanelDrawsItsBackgroundColourAndPicture)
{
    CLayout* panel = CLayout::create();
    // The panel is not positioned and starts at the bottom left corner of the design, so (25, 25)
    // is its middle.
    panel->setSize(CSize(50, 50));
    panel->setBackgroundColorEnabled(true);
    panel->setBackgroundColor(CColor3B(0, 0, 255));
    panel->setBackgroundOpacity(255);
    m_Scene->addChild(panel);
    CLayout* pictured = CLayout::create();
    pictured->setSize(CSize(40, 20));
    pictured->setPosition(CPoint(100, 100));
    // The 4 x 4 picture has to fill the whole 40 x 20 panel. Placed from its bottom left corner at
    // (100, 100), the panel has its middle at (120, 110).
    pictured->setBackgroundImage(writeSolidPng("back.png", 4, 4, CColor4B(0, 255, 0, 255)));
    m_Scene->addChild(pictured);
    ASSERT_TRUE(render());
    EXPECT_TRUE(isNear(pixelAtDesign(25, 25), 0, 0, 255));
    EXPECT_TRUE(isNear(pixelAtDesign(120, 110), 0, 255, 0));
    // The panels do not overlap, so their areas add up: 2500 + 800.
    EXPECT_EQ(inkEverywhere().count, 50 * 50 + 40 * 20);

    panel->setBackgroundOpacity(0);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkEverywhere().count, 40 * 20);
}

TEST_F(CRendererWidgetTest, ASliderDrawsItsBarProgressAndBall)
{
    CSlider* slider = CSlider::create();
    slider->loadBarTexture(writeSolidPng("track.png", 100, 10, CColor4B(60, 60, 60, 255)));
    slider->loadProgressBarTexture(writeSolidPng("progress.png", 100, 10, CColor4B(0, 200, 0, 255)));
    slider->loadSlidBallTextures(writeSolidPng("ball.png", 8, 16, CColor4B(255, 255, 255, 255)), "", "");
    slider->setAnchorPoint(CPoint(0, 0));
    slider->setPosition(CPoint(50, 100));
    // The bar runs from x 50 to 150, so half way is x 100. The sample at 60 falls on the progress
    // and the one at 140 on the bare track, both clear of the ball, which is 8 wide.
    slider->setPercent(50);
    m_Scene->addChild(slider);
    ASSERT_TRUE(render());
    EXPECT_TRUE(isNear(pixelAtDesign(60, 105), 0, 200, 0));
    EXPECT_TRUE(isNear(pixelAtDesign(140, 105), 60, 60, 60));
    // The ball's position is in the slider's own coordinates and must be converted before it can
    // be compared with the frame.
    const CPoint ball = slider->convertToWorldSpace(slider->getBallPosition());
    // Six points above the ball's middle is past the bar, which reaches 5, but within the ball,
    // which reaches 8, so only the ball can be seen there.
    EXPECT_TRUE(isNear(pixelAtDesign(ball.x, ball.y + 6), 255, 255, 255));
}

TEST_F(CRendererWidgetTest, ALayoutFileComesOutWithAPlaceholderForItsMissingButtonPicture)
{
    CTouchGroup* group = CTouchGroup::create();
    // VC_TEST_FIXTURES is a string literal joined to the path at compile time, so the fixture is
    // found from whatever directory the test runs in only if that macro names a full path.
    CWidget* root = CLayoutReader::getInstance()->widgetFromJsonFile(VC_TEST_FIXTURES "/ui/ui_small.json");
    ASSERT_NE(root, nullptr);
    group->addWidget(root);
    m_Scene->addChild(group);
    ASSERT_TRUE(render());

    CWidget* button = group->getWidgetByName("ok_button");
    ASSERT_NE(button, nullptr);
    const CPixelRect box = pixelsOf(worldBox(button));
    const CInk ink = inkIn(box);
    // The placeholder is stretched over the whole button, leaving no bare pixel in its box. The
    // next check adds that the rest of the layout draws nothing outside it.
    EXPECT_EQ(ink.count, (box.x1 - box.x0) * (box.y1 - box.y0));
    EXPECT_EQ(inkEverywhere().count, ink.count);
}

} // namespace
