// What the scene's nodes look like in the frame: sprites and their pictures,
// transforms, opacity and colour through the tree, drawing order and blend
// functions.
#include "CRenderTestSupport.h"

#include "platform/scene/CLayerColor.h"
#include "platform/scene/CSprite.h"
#include "platform/scene/CSpriteFrame.h"

namespace {

// Adds picture helpers to the shared render fixture. The sprite goes into m_Scene, and the colour
// and ink checks read the frame last rendered, so render() must come between a change to the scene
// and a check.
class CRendererSceneTest : public CRenderTest {
protected:
    // 20 x 20: red top left, green top right, blue bottom left, white bottom
    // right (as the picture's rows run, top to bottom).
    static CTexture* quadrants()
    {
        // Four different colours give each quarter its own mark, so a flip or a turn shows up as a
        // different order of letters.
        return makeTexture(20, 20, [](int x, int y) {
            if (y < 10) {
                return x < 10 ? CColor4B(255, 0, 0, 255) : CColor4B(0, 255, 0, 255);
            }
            return x < 10 ? CColor4B(0, 0, 255, 255) : CColor4B(255, 255, 255, 255);
        });
    }
    // A sprite of the quadrants centred on (100, 150): it covers image
    // pixels 90..109 x 140..159.
    CSprite* addQuadrantSprite()
    {
        // The sprite's anchor is its middle, so it reaches 10 to each side. In a 300 high image
        // the design heights 140 to 160 become rows 140 to 159, as y 150 is the middle either way.
        CSprite* sprite = CSprite::createWithTexture(quadrants());
        sprite->setPosition(100, 150);
        m_Scene->addChild(sprite);
        return sprite;
    }
    // The colours seen at the centres of the image quadrants of the sprite
    // box (top left, top right, bottom left, bottom right) as letters.
    static std::string seenQuadrants(int left = 90, int top = 140, int side = 20)
    {
        std::string seen;
        // Samples lie a quarter of the side in from the edges. For the default box q is 5, giving
        // columns 95 and 105 and rows 145 and 155, well away from the seams between colours.
        const int q = side / 4;
        const int xs[2] = {left + q, left + side - q};
        const int ys[2] = {top + q, top + side - q};
        // Rows are the outer loop, so the string reads like the picture: top pair first, then the
        // bottom pair.
        for (int y : ys) {
            for (int x : xs) {
                const CColor4B c = pixel(x, y);
                // A dot stands for bare background and a question mark for a colour that fits none
                // of the others, so a blended or wrong pixel cannot pass for an expected letter.
                seen += isNear(c, 255, 0, 0)       ? 'R'
                        : isNear(c, 0, 255, 0)     ? 'G'
                        : isNear(c, 0, 0, 255)     ? 'B'
                        : isNear(c, 255, 255, 255) ? 'W'
                        : isBackground(c)          ? '.'
                                                   : '?';
            }
        }
        return seen;
    }
};

TEST_F(CRendererSceneTest, ASpriteShowsItsPictureUprightWhereItStands)
{
    addQuadrantSprite();
    ASSERT_TRUE(render());
    EXPECT_EQ(seenQuadrants(), "RGBW");
    const CInk ink = inkEverywhere();
    // 20 x 20 pixels. The ink's bounds are inclusive, so the last column is 90 + 20 - 1 = 109.
    EXPECT_EQ(ink.count, 400);
    EXPECT_EQ(ink.minX, 90);
    EXPECT_EQ(ink.minY, 140);
    EXPECT_EQ(ink.maxX, 109);
    EXPECT_EQ(ink.maxY, 159);
}

TEST_F(CRendererSceneTest, FlipsRotationAndScaleTurnThePicture)
{
    // The expected letters are the upright "RGBW" rearranged: flipping x swaps the letters within
    // each row, RG and BW becoming GR and WB, while flipping y swaps the two rows.
    const struct {
        const char* what;
        std::function<void(CSprite*)> change;
        std::string expected;
    } cases[] = {
        {"flip x", [](CSprite* s) { s->setFlipX(true); }, "GRWB"},
        {"flip y", [](CSprite* s) { s->setFlipY(true); }, "BWRG"},
        {"both flips",
         [](CSprite* s) {
             // Two flips together equal half a turn, so this case and the 180 degree one expect
             // the same letters.
             s->setFlipX(true);
             s->setFlipY(true);
         },
         "WBGR"},
        {"90 degrees clockwise", [](CSprite* s) { s->setRotation(90); }, "BRWG"},
        {"180 degrees", [](CSprite* s) { s->setRotation(180); }, "WBGR"},
        {"mirrored by a negative scale", [](CSprite* s) { s->setScaleX(-1); }, "GRWB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh sprite for each case keeps one case's flip or turn out of the next.
        m_Scene->removeAllChildren();
        c.change(addQuadrantSprite());
        ASSERT_TRUE(render());
        EXPECT_EQ(seenQuadrants(), c.expected);
    }

    m_Scene->removeAllChildren();
    // Doubling grows the sprite about its centre: 20 pixels each way from (100, 150), so the box
    // starts at (80, 130) with a side of 40 and covers 40 x 40 = 1600 pixels.
    addQuadrantSprite()->setScale(2);
    ASSERT_TRUE(render());
    EXPECT_EQ(seenQuadrants(80, 130, 40), "RGBW");
    EXPECT_EQ(inkEverywhere().count, 1600);
}

TEST_F(CRendererSceneTest, ATextureRectangleOrFrameShowsOnlyThatPart)
{
    // The rectangle is counted from the picture's top left corner, with y going down: (10, 0)
    // picks the top right quarter and, below, (0, 10) the bottom left one.
    CSprite* part = CSprite::createWithTexture(quadrants(), CRect(10, 0, 10, 10)); // the green one
    part->setPosition(100, 150);
    m_Scene->addChild(part);
    CSpriteFrame* frame = CSpriteFrame::createWithTexture(quadrants(), CRect(0, 10, 10, 10)); // blue
    CSprite* framed = CSprite::createWithSpriteFrame(frame);
    framed->setPosition(40, 40);
    m_Scene->addChild(framed);
    ASSERT_TRUE(render());

    // The pixel rectangle leaves out its right and bottom ends: 95 to 105 means columns 95..104,
    // ten of them, matching the 10 x 10 part centred on (100, 150).
    const CInk green = inkIn(CPixelRect{95, 145, 105, 155});
    EXPECT_EQ(green.count, 100);
    EXPECT_TRUE(isNear(pixel(95, 145), 0, 255, 0));
    // The opposite corner is green as well, so no neighbouring quarter leaks in at the edges.
    EXPECT_TRUE(isNear(pixel(104, 154), 0, 255, 0));
    EXPECT_TRUE(isNear(pixelAtDesign(40, 40), 0, 0, 255));
    // Two parts of 100 pixels each. More would mean that a sprite drew beyond its rectangle.
    EXPECT_EQ(inkEverywhere().count, 200);
}

TEST_F(CRendererSceneTest, TransformsComposeThroughTheAncestors)
{
    CNode* outer = CNode::create();
    // The parent's scale applies to the child's position as well as to its size: 50 + 2 * 10 = 70
    // and 50 + 2 * 20 = 90, and the square of 5 becomes 10 wide.
    outer->setPosition(50, 50);
    outer->setScale(2);
    CNode* inner = CNode::create();
    inner->setPosition(10, 20); // (70, 90) in the world, scaled by 2
    CLayerColor* square = CLayerColor::create(CColor4B(255, 255, 0, 255), 5, 5);
    inner->addChild(square);
    outer->addChild(inner);
    m_Scene->addChild(outer);
    ASSERT_TRUE(render());
    // The count over the whole frame equals the count inside the expected box, so position and
    // size are both pinned down: nothing lies outside and no pixel inside is left bare.
    EXPECT_EQ(inkEverywhere().count, 100);
    const CInk ink = inkIn(pixelsOf(CRect(70, 90, 10, 10)));
    EXPECT_EQ(ink.count, 100);
}

TEST_F(CRendererSceneTest, OpacityZeroDrawsNothingAndOpacityBlendsWithWhatIsBelow)
{
    // Created without a size, the layer fills the frame, and the alpha of its colour is its
    // starting opacity. The later setOpacity(255) is enough to bring the red out.
    CLayerColor* layer = CLayerColor::create(CColor4B(255, 0, 0, 0));
    m_Scene->addChild(layer);
    CSprite* sprite = CSprite::createWithTexture(solidTexture(20, 20, CColor4B(0, 255, 0, 255)));
    sprite->setPosition(100, 150);
    sprite->setOpacity(0);
    m_Scene->addChild(sprite);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkEverywhere().count, 0);

    layer->setOpacity(255);
    sprite->setOpacity(128);
    ASSERT_TRUE(render());
    EXPECT_TRUE(isNear(pixel(10, 10), 255, 0, 0));
    // Opacity 128 is about half: green gives 255 * 128 / 255 = 128 and red keeps 255 * 127 / 255 =
    // 127. The tolerance of 2 leaves room for rounding.
    EXPECT_TRUE(isNear(pixel(100, 150), 127, 128, 0, 2));
}

TEST_F(CRendererSceneTest, OpacityAndColourReachChildrenOnlyThroughCascadingParents)
{
    // With a white picture the pixel is simply the tint times the opacity, so what the parent
    // passed on can be read directly.
    CTexture* white = solidTexture(10, 10, CColor4B(255, 255, 255, 255));
    // Opacity 128 brings white down to 128 in each channel, which counts on a background that is
    // close to black. With both switches on, the tint (255, 0, 0) is halved to (128, 0, 0).
    const struct {
        const char* what;
        bool cascadeOpacity;
        bool cascadeColor;
        int r, g, b;
    } cases[] = {
        {"no cascade: the child as it is", false, false, 255, 255, 255},
        {"opacity cascades: half the child", true, false, 128, 128, 128},
        {"colour cascades: the parent's tint", false, true, 255, 0, 0},
        {"both", true, true, 128, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_Scene->removeAllChildren();
        CNode* parent = CNode::create();
        parent->setOpacity(128);
        parent->setColor(CColor3B(255, 0, 0));
        // The switches are set after the parent's opacity and colour but before the child is
        // added, so the child has to take over the values on joining the tree.
        parent->setCascadeOpacityEnabled(c.cascadeOpacity);
        parent->setCascadeColorEnabled(c.cascadeColor);
        CSprite* child = CSprite::createWithTexture(white);
        child->setPosition(100, 150);
        parent->addChild(child);
        m_Scene->addChild(parent);
        ASSERT_TRUE(render());
        EXPECT_TRUE(isNear(pixel(100, 150), c.r, c.g, c.b, 2));
    }

    // A cascading parent at opacity 0 hides its whole tree.
    m_Scene->removeAllChildren();
    CNode* hidden = CNode::create();
    // Here the switch comes before the opacity, the reverse of the order in the table, and again
    // before the children join.
    hidden->setCascadeOpacityEnabled(true);
    hidden->setOpacity(0);
    CSprite* child = CSprite::createWithTexture(white);
    child->setPosition(100, 150);
    // The child must cascade too. Without it the zero would stop at the child, and the grandchild
    // would be drawn at its own full opacity.
    child->setCascadeOpacityEnabled(true);
    CSprite* grandChild = CSprite::createWithTexture(white);
    child->addChild(grandChild);
    hidden->addChild(child);
    m_Scene->addChild(hidden);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkEverywhere().count, 0);
}

TEST_F(CRendererSceneTest, ASpritesColourTintsItsPicture)
{
    CSprite* sprite = CSprite::createWithTexture(solidTexture(10, 10, CColor4B(255, 255, 255, 255)));
    sprite->setPosition(100, 150);
    sprite->setColor(CColor3B(0, 128, 255));
    m_Scene->addChild(sprite);
    ASSERT_TRUE(render());
    EXPECT_TRUE(isNear(pixel(100, 150), 0, 128, 255, 1));
    sprite->setColor(CColor3B(255, 255, 255));
    ASSERT_TRUE(render());
    // The tolerance is 0: a white tint must leave the picture exactly as it is. The same sprite is
    // drawn again, so the new colour also has to reach a node that has already been rendered.
    EXPECT_TRUE(isNear(pixel(100, 150), 255, 255, 255, 0));
}

TEST_F(CRendererSceneTest, InvisibleNodesAndTheirTreesAreNotDrawn)
{
    CLayerColor* parent = CLayerColor::create(CColor4B(255, 0, 0, 255), 50, 50);
    // The child lies inside the parent's 50 x 50 box, so it adds nothing to the 2500 pixels
    // counted once both are shown. Its own visible flag is not touched; hiding the parent has to
    // be enough.
    parent->addChild(CLayerColor::create(CColor4B(0, 255, 0, 255), 10, 10));
    m_Scene->addChild(parent);
    parent->setVisible(false);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkEverywhere().count, 0);
    parent->setVisible(true);
    ASSERT_TRUE(render());
    EXPECT_EQ(inkEverywhere().count, 2500);
}

TEST_F(CRendererSceneTest, TheHigherZOrTheLaterAddedCoversTheOther)
{
    CLayerColor* red = CLayerColor::create(CColor4B(255, 0, 0, 255), 50, 50);
    CLayerColor* blue = CLayerColor::create(CColor4B(0, 0, 255, 255), 50, 50);
    // Both squares cover the same pixels, so the colour at (25, 25) tells which was drawn last.
    m_Scene->addChild(red, 1);
    m_Scene->addChild(blue, 0); // added later, lower z
    ASSERT_TRUE(render());
    EXPECT_TRUE(isNear(pixelAtDesign(25, 25), 255, 0, 0));

    m_Scene->reorderChild(blue, 1); // same z, moved last: on top
    ASSERT_TRUE(render());
    EXPECT_TRUE(isNear(pixelAtDesign(25, 25), 0, 0, 255));

    // Children below z 0 come before their parent, the others after it.
    m_Scene->removeAllChildren();
    // Children are placed from the sprite's bottom left corner. The red one covers the whole
    // sprite, columns 90..109, and the blue one only columns 90..99, so the samples at 95 and 105
    // fall on different sides of the blue edge.
    CSprite* sprite = CSprite::createWithTexture(solidTexture(20, 20, CColor4B(0, 255, 0, 255)));
    sprite->setPosition(100, 150);
    CLayerColor* below = CLayerColor::create(CColor4B(255, 0, 0, 255), 20, 20);
    CLayerColor* above = CLayerColor::create(CColor4B(0, 0, 255, 255), 10, 20);
    sprite->addChild(below, -1);
    sprite->addChild(above, 1);
    m_Scene->addChild(sprite);
    ASSERT_TRUE(render());
    EXPECT_TRUE(isNear(pixel(95, 150), 0, 0, 255));  // the child above covers the left half
    EXPECT_TRUE(isNear(pixel(105, 150), 0, 255, 0)); // the sprite covers the child below
}

TEST_F(CRendererSceneTest, AdditiveBlendingBrightensWhatIsBelow)
{
    // A grey ground of 100 leaves room to tell adding from covering.
    m_Scene->addChild(CLayerColor::create(CColor4B(100, 100, 100, 255)));
    // Adding gives 100 + 100, 50 + 100 and 0 + 100. With SRC_ALPHA the picture is first weighted
    // by 128 / 255, so 200 and 100 count as about 100 and 50 and reach the same sums. White on
    // grey would be 355 and stops at 255.
    const struct {
        const char* what;
        CBlendFunc blend;
        CColor4B picture;
        int r, g, b;
    } cases[] = {
        {"normal alpha covers", CBlendFunc(), CColor4B(100, 50, 0, 255), 100, 50, 0},
        {"ONE, ONE adds", CBlendFunc{vcblend::ONE, vcblend::ONE}, CColor4B(100, 50, 0, 255), 200, 150, 100},
        {"SRC_ALPHA, ONE adds by alpha", CBlendFunc{vcblend::SRC_ALPHA, vcblend::ONE},
         CColor4B(200, 100, 0, 128), 200, 150, 100},
        {"adding saturates", CBlendFunc{vcblend::ONE, vcblend::ONE}, CColor4B(255, 255, 255, 255), 255, 255,
         255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the glow of the last case from the back of the list and keeps the grey layer,
        // which was added first.
        while (m_Scene->getChildrenCount() > 1) {
            m_Scene->removeChild(m_Scene->getChildren().back());
        }
        CSprite* glow = CSprite::createWithTexture(solidTexture(20, 20, c.picture));
        glow->setPosition(100, 150);
        glow->setBlendFunc(c.blend);
        m_Scene->addChild(glow);
        ASSERT_TRUE(render());
        EXPECT_TRUE(isNear(pixel(100, 150), c.r, c.g, c.b, 2));
        // Outside the glow the ground is still 100, so the sprite's blend function has not spilled
        // over to the layer, not even in the frames that follow an additive one.
        EXPECT_TRUE(isNear(pixel(10, 10), 100, 100, 100));
    }

    // A colour layer adds the same way.
    while (m_Scene->getChildrenCount() > 1) {
        m_Scene->removeChild(m_Scene->getChildren().back());
    }
    CLayerColor* flash = CLayerColor::create(CColor4B(50, 0, 100, 255), 20, 20);
    flash->setBlendFunc(CBlendFunc{vcblend::ONE, vcblend::ONE});
    m_Scene->addChild(flash);
    ASSERT_TRUE(render());
    // 50 + 100, 0 + 100 and 100 + 100. The flash is not positioned, so its box starts at the
    // design's bottom left corner and contains (10, 10).
    EXPECT_TRUE(isNear(pixelAtDesign(10, 10), 150, 100, 200, 1));
}

TEST_F(CRendererSceneTest, ANodeScaledToNothingDrawsNothingAndBreaksNoLaterFrame)
{
    CLayerColor* flat = CLayerColor::create(CColor4B(255, 0, 0, 255), 50, 50);
    // The zero scale flattens the child as well, so neither may leave even a thin line of ink.
    flat->setScaleY(0);
    flat->addChild(CLayerColor::create(CColor4B(0, 255, 0, 255), 10, 10));
    m_Scene->addChild(flat);
    CLayerColor* shown = CLayerColor::create(CColor4B(0, 0, 255, 255), 10, 10);
    shown->setPosition(100, 100);
    m_Scene->addChild(shown);
    ASSERT_TRUE(render());
    // Just the blue square, 10 x 10: the flattened node before it must not disturb what is drawn
    // after it.
    EXPECT_EQ(inkEverywhere().count, 100);
    flat->setScaleY(1);
    ASSERT_TRUE(render());
    // The node comes back at full size: 50 x 50 = 2500 with its child inside it, plus the 100 of
    // the blue square, which stands apart.
    EXPECT_EQ(inkEverywhere().count, 2600);
}

} // namespace
