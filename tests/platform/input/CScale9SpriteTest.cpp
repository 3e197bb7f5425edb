/*
 * Checks how a nine-part sprite cuts its picture into slices and lays them out for a given size.
 * Each test creates a sprite, may set a preferred size, and then reads the slices, which pair a
 * source rectangle in the picture with a target rectangle in the node. The cases cover the default
 * centre, normal stretching, sizes too small for the caps, insets that reach past the picture, and
 * a missing picture.
 */
#include "CInputTestSupport.h"

#include "platform/files/CTexture.h"
#include "platform/input/CScale9Sprite.h"

#include <vector>

namespace {

using CSlice = CScale9Sprite::CSlice;

class CScale9SpriteTest : public CInputTest {
protected:
    void SetUp() override
    {
        CInputTest::SetUp();
        // Written after the base set-up. The two sides differ, so a mix-up of width and height
        // cannot go unnoticed.
        writePicture("img/frame30x60.png", 30, 60);
    }
};

// Compares in order, so the slices must come row by row from the top and left to right.
void expectSlices(const std::vector<CSlice>& got, const std::vector<CSlice>& want)
{
    // The counts have to match before the loop indexes both lists. A failed ASSERT leaves only
    // this helper; the calling test runs on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].source, want[i].source) << "slice " << i;
        EXPECT_EQ(got[i].target, want[i].target) << "slice " << i;
    }
}

TEST_F(CScale9SpriteTest, StartsAtThePictureSizeWithTheMiddleThirdAsCentre)
{
    CScale9Sprite* sprite = CScale9Sprite::create("img/frame30x60.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->getTexture()->isPlaceholder());
    EXPECT_EQ(sprite->getContentSize(), CSize(30, 60));
    EXPECT_EQ(sprite->getOriginalSize(), CSize(30, 60));
    // No insets were given, so the centre is the middle third each way: 30 / 3 = 10 and 60 / 3 =
    // 20, for position and size alike.
    EXPECT_EQ(sprite->getCenterRect(), CRect(10, 20, 10, 20));
    EXPECT_TRUE(sprite->isColorNode());
}

// Corners keep their size, edges stretch along one axis, the centre along
// both; rows run top to bottom, the picture's y down and the node's y up.
TEST_F(CScale9SpriteTest, StretchesEdgesAndCentreToThePreferredSize)
{
    CScale9Sprite* sprite = CScale9Sprite::create("img/frame30x60.png", CRect(4, 5, 20, 45));
    ASSERT_NE(sprite, nullptr);
    // The caps are all different: 4 on the left and 30 - 4 - 20 = 6 on the right, 5 at the top and
    // 60 - 5 - 45 = 10 at the bottom. The centre gets what is left, 100 - 10 = 90 by 80 - 15 = 65.
    // As the node's y runs up, the top row sits at 80 - 5 = 75.
    sprite->setPreferredSize(CSize(100, 80));
    EXPECT_EQ(sprite->getContentSize(), CSize(100, 80));
    // Columns: 4 | 20 | 6 in the picture, 4 | 90 | 6 in the node.
    // Rows: 5 | 45 | 10 in the picture, 5 | 65 | 10 in the node.
    expectSlices(sprite->getSlices(), {
                                          {CRect(0, 0, 4, 5), CRect(0, 75, 4, 5)},
                                          {CRect(4, 0, 20, 5), CRect(4, 75, 90, 5)},
                                          {CRect(24, 0, 6, 5), CRect(94, 75, 6, 5)},
                                          {CRect(0, 5, 4, 45), CRect(0, 10, 4, 65)},
                                          {CRect(4, 5, 20, 45), CRect(4, 10, 90, 65)},
                                          {CRect(24, 5, 6, 45), CRect(94, 10, 6, 65)},
                                          {CRect(0, 50, 4, 10), CRect(0, 0, 4, 10)},
                                          {CRect(4, 50, 20, 10), CRect(4, 0, 90, 10)},
                                          {CRect(24, 50, 6, 10), CRect(94, 0, 6, 10)},
                                      });
}

TEST_F(CScale9SpriteTest, ASizeBelowTheCapsShrinksThemAndDropsTheCentre)
{
    CScale9Sprite* sprite = CScale9Sprite::create("img/frame30x60.png", CRect(10, 20, 10, 20));
    ASSERT_NE(sprite, nullptr);
    // Width 10 for caps of 10 + 10: each cap 5; height 80 keeps its caps.
    sprite->setPreferredSize(CSize(10, 80));
    const std::vector<CSlice> slices = sprite->getSlices();
    // Two cap columns times three rows; a centre column without width yields no slices.
    ASSERT_EQ(slices.size(), 6u);
    for (const CSlice& slice : slices) {
        // Both caps shrink in proportion, 10 * 10 / 20 = 5, so together they fill the width
        // without overlapping.
        EXPECT_EQ(slice.target.size.width, 5) << slice.source.origin.x;
        EXPECT_NE(slice.source.origin.x, 10) << "no centre column";
    }
    // Nothing reaches past the node.
    for (const CSlice& slice : slices) {
        EXPECT_GE(slice.target.getMinX(), 0);
        EXPECT_LE(slice.target.getMaxX(), 10);
        EXPECT_GE(slice.target.getMinY(), 0);
        EXPECT_LE(slice.target.getMaxY(), 80);
    }
}

TEST_F(CScale9SpriteTest, InsetsPastThePictureAreCutAndNegativeSizesCountAsZero)
{
    CScale9Sprite* sprite = CScale9Sprite::create("img/frame30x60.png", CRect(25, -5, 50, 100));
    ASSERT_NE(sprite, nullptr);
    // The centre asked for covers x 25 to 75 and y -5 to 95. Cut to the picture it covers x 25 to
    // 30 and y 0 to 60, which leaves no right, top or bottom cap.
    EXPECT_EQ(sprite->getCenterRect(), CRect(25, 0, 5, 60));
    for (const CSlice& slice : sprite->getSlices()) {
        EXPECT_LE(slice.source.getMaxX(), 30);
        EXPECT_LE(slice.source.getMaxY(), 60);
    }
    sprite->setPreferredSize(CSize(-4, -1));
    EXPECT_EQ(sprite->getContentSize(), CSize(0, 0));
    // A node without area has nothing to draw, so the list is empty and holds no zero-sized
    // slices.
    EXPECT_TRUE(sprite->getSlices().empty());
}

TEST_F(CScale9SpriteTest, AMissingPictureIsThePlaceholder)
{
    CScale9Sprite* sprite = CScale9Sprite::create("img/none.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getTexture()->isPlaceholder());
    // With no picture to measure, the sprite takes the placeholder's size, so create still returns
    // a usable node.
    EXPECT_EQ(sprite->getContentSize(), CSize(CTexture::kPlaceholderSide, CTexture::kPlaceholderSide));
}

} // namespace
