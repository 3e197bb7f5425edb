/*
 * Checks the ready-made widgets that CUtility builds: picture buttons, captioned buttons, message
 * and text boxes, a content frame and monster icons. The pictures are written before the builder
 * that loads them is called, and the finished node tree is then inspected for child order,
 * position, scale and colour. Much of the expected geometry follows from the picture sizes written
 * here, so changing a size means changing those numbers too. Some buttons are also pressed,
 * directly or through the dispatcher, to see that the owner gets the item as sender.
 */
#include "CKitWidgetTest.h"

#include "kit/CDrawLabelTTF.h"
#include "kit/CFadeLayer.h"
#include "kit/CMonsterTable.h"
#include "kit/CScrollMenu.h"
#include "kit/CUtility.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CMenuItem.h"
#include "platform/scene/CSprite.h"

#include <string>
#include <vector>

namespace {

class CUtilityMenuTest : public CKitWidgetTest {
protected:
    void SetUp() override
    {
        CKitWidgetTest::SetUp();
        // The expected offsets of 6 and 3 and the centre at (60, 30) below all come from this 120
        // x 60 size.
        writePicture("img/Common/button_00.png", 120, 60);
        writePicture("img/Common/button_00_off.png", 120, 60);
        m_Owner = CWidgetOwner::create();
        m_Scene->addChild(m_Owner);
    }
    // The drawn label hung on a picture, if any.
    static CDrawLabelTTF* captionOf(CNode* picture)
    {
        // Looks at direct children only and returns the first match; null tells the caller there
        // is no caption.
        for (CNode* child : picture->getChildren()) {
            if (auto* label = dynamic_cast<CDrawLabelTTF*>(child)) {
                return label;
            }
        }
        return nullptr;
    }

    CWidgetOwner* m_Owner = nullptr;
};

TEST_F(CUtilityMenuTest, ThePressedPictureGrowsAroundItsCentre)
{
    CMenuItemImage* item =
        CUtility::createMenuItemImage("img/Common/button_00.png", m_Owner, &CWidgetOwner::touchButton);
    ASSERT_NE(item, nullptr);
    CNode* normal = item->getNormalImage();
    CNode* pressed = item->getSelectedImage();
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(pressed, nullptr);
    // A single file name gives no disabled picture; the second form supplies one.
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_EQ(normal->getScale(), 1);
    EXPECT_EQ(normal->getPosition(), CPoint(0, 0));
    // 1.1 has no exact float form, so the scale and the positions that follow from it are compared
    // with a tolerance.
    EXPECT_FLOAT_EQ(pressed->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(pressed->getScaleY(), 1.1f);
    // (120 x 1.1 - 120) / 2 = 6 and (60 x 1.1 - 60) / 2 = 3.
    EXPECT_NEAR(pressed->getPositionX(), -6, 1e-4);
    EXPECT_NEAR(pressed->getPositionY(), -3, 1e-4);
    // Its centre is the normal picture's.
    const CRect grown = pressed->getBoundingBox();
    // The grown box runs from -6 to 126 and from -3 to 63, which keeps its middle at (60, 30).
    EXPECT_NEAR(grown.getMidX(), 60, 1e-4);
    EXPECT_NEAR(grown.getMidY(), 30, 1e-4);
    // The same picture both ways.
    EXPECT_EQ(static_cast<CSprite*>(normal)->getTexture(), static_cast<CSprite*>(pressed)->getTexture());

    // Calls the item directly, with no touch and no menu, which leaves only the target and its
    // handler to check.
    item->activate();
    ASSERT_EQ(m_Owner->m_Pressed.size(), 1u);
    EXPECT_EQ(m_Owner->m_Pressed[0], item);
}

TEST_F(CUtilityMenuTest, TheSecondFormAddsTheDisabledPicture)
{
    CMenuItemImage* item = CUtility::createMenuItemImage("img/Common/button_00.png", "img/Common/button_00_off.png",
                                                         m_Owner, &CWidgetOwner::touchButton);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->getDisabledImage(), nullptr);
    // Only the pressed picture is enlarged; the disabled one keeps its size.
    EXPECT_EQ(item->getDisabledImage()->getScale(), 1);
    EXPECT_FLOAT_EQ(item->getSelectedImage()->getScaleX(), 1.1f);
    item->setEnabled(false);
    // Disabling swaps the visible picture at once, with no frame stepped in between.
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
}

// The error boxes' "OK" button.
TEST_F(CUtilityMenuTest, ACaptionedButtonIsAOneItemScrollMenu)
{
    // After the handler come the tag, the caption, its font and size, the draw style, the
    // thickness, bold, and two colours with the text's first.
    CScrollMenu* menu = CUtility::createMenuButtonWithString(
        "img/Common/button_00.png", m_Owner, &CWidgetOwner::touchButton, 0x6000, "OK", "unknown", 28,
        kDrawLabelTTFShadowBottom, 1, false, CColor3B(255, 255, 255), CColor3B(0, 0, 0));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getTouchAreaOrigin(), CPoint(0, 0));
    EXPECT_EQ(menu->getTouchAreaSize(), CDirector::getInstance()->getWinSize());
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    auto* item = dynamic_cast<CMenuItemImage*>(menu->getChildren()[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getTag(), 0x6000);
    // Anchor and position are both at the origin, so the button covers (0, 0) to (120, 60) and the
    // press at (60, 30) below hits its centre.
    EXPECT_EQ(item->getAnchorPoint(), CPoint(0, 0));
    EXPECT_EQ(item->getPosition(), CPoint(0, 0));

    // Each picture carries a caption of its own, so the text is there whichever of them is
    // visible.
    for (CNode* picture : {item->getNormalImage(), item->getSelectedImage()}) {
        CDrawLabelTTF* caption = captionOf(picture);
        ASSERT_NE(caption, nullptr);
        EXPECT_STREQ(caption->getString(), "OK");
        EXPECT_EQ(caption->getTag(), 0x6000);
        EXPECT_EQ(caption->getLocalZOrder(), 1);
        EXPECT_EQ(caption->m_DrawType, kDrawLabelTTFShadowBottom);
        EXPECT_EQ(caption->m_Thickness, 1);
        EXPECT_FALSE(caption->m_isBold);
        EXPECT_EQ(caption->m_Label->getFontSize(), 28);
        EXPECT_EQ(caption->m_Label->getHorizontalAlignment(), CTextHAlignment::CENTER);
        EXPECT_EQ(caption->m_Label->getVerticalAlignment(), CTextVAlignment::CENTER);
        EXPECT_EQ(caption->m_Label->getColor(), CColor3B(255, 255, 255));
        // The last colour argument goes to the copy label, while the front label keeps the first.
        EXPECT_EQ(caption->m_CopyLabel[1]->getColor(), CColor3B(0, 0, 0));
        const CSize size = caption->getContentSize();
        EXPECT_FLOAT_EQ(caption->getPositionX(), (120 - size.width) * 0.5f);
        // Centred in the picture and then raised by 5: a caption 30 high would sit at 5 + (60 -
        // 30) / 2 = 20.
        EXPECT_FLOAT_EQ(caption->getPositionY(), 5 + (60 - size.height) * 0.5f);
    }

    // Pressed through the dispatcher like any scroll menu.
    m_Scene->addChild(menu);
    CTouchDispatcher::getInstance()->touchBegan(60, 30);
    CTouchDispatcher::getInstance()->touchEnded(60, 30);
    ASSERT_EQ(m_Owner->m_Pressed.size(), 1u);
    EXPECT_EQ(m_Owner->m_Pressed[0], item);
}

TEST_F(CUtilityMenuTest, WithoutACaptionTheButtonHasNoLabel)
{
    // A null caption is accepted: no label is made, but the item still gets its tag.
    CScrollMenu* menu = CUtility::createMenuButtonWithString(
        "img/Common/button_00.png", m_Owner, &CWidgetOwner::touchButton, 7, nullptr, "unknown", 28,
        kDrawLabelTTFShadowBottom, 1, false, CColor3B(), CColor3B());
    ASSERT_NE(menu, nullptr);
    auto* item = static_cast<CMenuItemImage*>(menu->getChildren()[0]);
    EXPECT_EQ(captionOf(item->getNormalImage()), nullptr);
    EXPECT_EQ(captionOf(item->getSelectedImage()), nullptr);
    EXPECT_EQ(item->getTag(), 7);
}

TEST_F(CUtilityMenuTest, TheDisabledFormCaptionsAllThreePictures)
{
    // The disabled file name follows the normal one, and that picture is captioned like the other
    // two.
    CScrollMenu* menu = CUtility::createMenuButtonWithString(
        "img/Common/button_00.png", "img/Common/button_00_off.png", m_Owner, &CWidgetOwner::touchButton, 3,
        "Buy", "unknown", 20, kDrawLabelTTFOutline4, 2, true, CColor3B(), CColor3B());
    ASSERT_NE(menu, nullptr);
    auto* item = static_cast<CMenuItemImage*>(menu->getChildren()[0]);
    for (CNode* picture : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()}) {
        ASSERT_NE(picture, nullptr);
        // Stops here when a caption is missing, since the next line reads through the pointer.
        ASSERT_NE(captionOf(picture), nullptr);
        EXPECT_STREQ(captionOf(picture)->getString(), "Buy");
    }
}

struct CPieceWant {
    const char* image;
    float y;
    float scaleY;
};

// Checks the five stacked pieces from top to bottom. A failed ASSERT in here ends this helper and
// not the calling test, so the boxes after it are still checked.
void expectMessageBox(CFadeLayer* box, float height)
{
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), CSize(499, height));
    // The fixed parts take 53 at the top and 112 below, 165 together, and the middle takes the
    // rest. At 300 it is 135 high, from 112 to 247, which is where the top piece begins. At 165 or
    // lower it is 0.
    const float middle = height > 165 ? height - 165 : 0;
    const CPieceWant want[] = {
        {"img/Common/win_00_00.png", height - 53, 1}, {"img/Common/win_00_01.png", 112, middle},
        {"img/Common/win_00_02.png", 99, 1},          {"img/Common/win_00_03.png", 29, 70},
        {"img/Common/win_00_04.png", 0, 1},
    };
    ASSERT_EQ(box->getChildrenCount(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        auto* sprite = dynamic_cast<CSprite*>(box->getChildren()[i]);
        ASSERT_NE(sprite, nullptr) << i;
        // Matched as part of the path, so a directory in front of the name makes no difference.
        EXPECT_NE(sprite->getTexture()->getPath().find(want[i].image), std::string::npos) << i;
        EXPECT_EQ(sprite->getAnchorPoint(), CPoint(0, 0)) << i;
        EXPECT_EQ(sprite->getPosition(), CPoint(0, want[i].y)) << i;
        EXPECT_EQ(sprite->getScaleX(), 1) << i;
        EXPECT_EQ(sprite->getScaleY(), want[i].scaleY) << i;
        EXPECT_EQ(sprite->getLocalZOrder(), 1) << i;
    }
}

TEST_F(CUtilityMenuTest, TheMessageBoxStretchesOnlyItsMiddle)
{
    for (const char* piece : {"img/Common/win_00_00.png", "img/Common/win_00_01.png", "img/Common/win_00_02.png",
                              "img/Common/win_00_03.png", "img/Common/win_00_04.png"}) {
        // The pieces are 1 high, so a vertical scale reads directly as a height: scale 70 at y 29
        // reaches up to 99, where the next piece starts.
        writePicture(piece, 499, 1);
    }
    expectMessageBox(CUtility::createMessageBox(165), 165);
    expectMessageBox(CUtility::createMessageBox(300), 300);
    // Only the height of the size is used; the box is still 499 wide, not 10.
    expectMessageBox(CUtility::createMessageBox(CSize(10, 240)), 240);
    // Lower than its fixed parts: no mirrored middle.
    expectMessageBox(CUtility::createMessageBox(100), 100);
}

TEST_F(CUtilityMenuTest, TheMessageBoxFadesAsOne)
{
    CFadeLayer* box = CUtility::createMessageBox(200);
    ASSERT_NE(box, nullptr);
    // The children are read right after the call, so the box has to pass its opacity on without
    // waiting for a frame.
    box->setOpacity(0);
    for (CNode* child : box->getChildren()) {
        EXPECT_EQ(child->getOpacity(), 0);
    }
}

TEST_F(CUtilityMenuTest, TheTextBoxKeepsTenPointCorners)
{
    const char* rows[] = {"top", "middle", "bottom"};
    const char* columns[] = {"left", "center", "right"};
    // Gives nine files named by row and column, such as textbox_00_top_left.png.
    for (const char* row : rows) {
        for (const char* column : columns) {
            writePicture(std::string("img/Common/textbox_00_") + row + "_" + column + ".png", 20, 20);
        }
    }
    // The pictures are 20 x 20 but the corners come out at 10 x 10, so the rest follows from the
    // requested size: 100 - 2 x 10 = 80 across and 60 - 2 x 10 = 40 up.
    CFadeLayer* box = CUtility::createTextBox(CSize(100, 60));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), CSize(100, 60));
    ASSERT_EQ(box->getChildrenCount(), 9u);
    // Each piece's box in the frame: corners 10 x 10, the rest between them.
    const CRect want[] = {
        CRect(0, 50, 10, 10), CRect(10, 50, 80, 10), CRect(90, 50, 10, 10),
        CRect(0, 10, 10, 40), CRect(10, 10, 80, 40), CRect(90, 10, 10, 40),
        CRect(0, 0, 10, 10),  CRect(10, 0, 80, 10),  CRect(90, 0, 10, 10),
    };
    for (size_t i = 0; i < 9; ++i) {
        // The children come row by row from the top, left to right. Bounding boxes take in scale
        // and anchor, so the check holds however a piece is placed.
        const CRect got = box->getChildren()[i]->getBoundingBox();
        EXPECT_NEAR(got.origin.x, want[i].origin.x, 1e-3) << i;
        EXPECT_NEAR(got.origin.y, want[i].origin.y, 1e-3) << i;
        EXPECT_NEAR(got.size.width, want[i].size.width, 1e-3) << i;
        EXPECT_NEAR(got.size.height, want[i].size.height, 1e-3) << i;
    }
}

TEST_F(CUtilityMenuTest, TheContentFrameMirrorsItsCornersAndSides)
{
    // Only the bottom left corner is written, so the other three corners have to be mirrored
    // copies of it.
    writePicture("img/GameFrame/frame_corner_bottom_left_01.png", 16, 16);
    writePicture("img/GameFrame/frame_line_left_01.png", 8, 4);
    writePicture("img/GameFrame/frame_line_bottom_01.png", 4, 8);
    writePicture("img/GameFrame/frame_background_00.png", 32, 32);
    CFadeLayer* frame = CUtility::createContentFrame0(CSize(200, 100));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getContentSize(), CSize(200, 100));
    ASSERT_EQ(frame->getChildrenCount(), 12u);
    // Everything inside the frame; the four corners flipped outward.
    int corners = 0;
    for (CNode* child : frame->getChildren()) {
        const CRect box = child->getBoundingBox();
        // The small slack absorbs float rounding at the frame's edges.
        EXPECT_GE(box.getMinX(), -1e-3);
        EXPECT_GE(box.getMinY(), -1e-3);
        EXPECT_LE(box.getMaxX(), 200 + 1e-3);
        EXPECT_LE(box.getMaxY(), 100 + 1e-3);
        auto* sprite = static_cast<CSprite*>(child);
        if (sprite->getTexture()->getPath().find("corner") != std::string::npos) {
            ++corners;
            // A corner is flipped sideways when it starts in the right half, past 100, and upside
            // down when it starts in the upper half, past 50. The bottom left one is therefore not
            // flipped at all.
            EXPECT_EQ(sprite->isFlipX(), box.getMinX() > 100);
            EXPECT_EQ(sprite->isFlipY(), box.getMinY() > 50);
        }
    }
    EXPECT_EQ(corners, 4);
}

TEST_F(CUtilityMenuTest, MonsterIconsUseTheCatalogueAndFrameUniqueMonsters)
{
    // Taken from the table, so the picture is written at the path the table names and not at one
    // repeated here.
    const std::string icon = CMonsterTable::getIconFile(1);
    ASSERT_FALSE(icon.empty());
    writePicture(icon, 80, 80);
    writePicture("monster/unique_frame.png", 90, 90);

    CSprite* plain = CUtility::createSpriteMonsterIcon(1, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getChildrenCount(), 0u);
    CSprite* unique = CUtility::createSpriteMonsterIcon(1, true);
    ASSERT_NE(unique, nullptr);
    ASSERT_EQ(unique->getChildrenCount(), 1u);
    // Half of the 80 x 80 icon, which puts the frame at its centre.
    EXPECT_EQ(unique->getChildren()[0]->getPosition(), CPoint(40, 40));
    // Kinds run from 1 to kKindCount; one step past either end gives null and not an empty sprite.
    EXPECT_EQ(CUtility::createSpriteMonsterIcon(0, false), nullptr);
    EXPECT_EQ(CUtility::createSpriteMonsterIcon(CMonsterTable::kKindCount + 1, true), nullptr);

    CScrollMenu* button =
        CUtility::createMenuButtonWithMonsterIcon(1, true, m_Owner, &CWidgetOwner::touchButton, 42);
    ASSERT_NE(button, nullptr);
    auto* item = static_cast<CMenuItemImage*>(button->getChildren()[0]);
    EXPECT_EQ(item->getTag(), 42);
    // The single child is the unique frame, present on the pressed picture as well as on the
    // normal one.
    EXPECT_EQ(item->getNormalImage()->getChildrenCount(), 1u);
    EXPECT_EQ(item->getSelectedImage()->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(item->getSelectedImage()->getScaleX(), 1.1f);
    // A kind out of range yields no button at all, so a caller has to check for null before using
    // the result.
    EXPECT_EQ(CUtility::createMenuButtonWithMonsterIcon(-3, false, m_Owner, &CWidgetOwner::touchButton, 1),
              nullptr);
}

} // namespace
