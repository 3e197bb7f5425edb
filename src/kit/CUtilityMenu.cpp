// Menu items and frames: picture buttons, captioned buttons, monster icons
// and the window frames of message and text boxes.
#include "platform/files/CTexture.h"
#include "platform/files/CTextureCache.h"
#include "kit/CDrawLabelTTF.h"
#include "kit/CFadeLayer.h"
#include "kit/CMonsterTable.h"
#include "kit/CScrollMenu.h"
#include "kit/CUtility.h"
#include "platform/scene/CMenuItem.h"
#include "platform/scene/CSprite.h"

#include <algorithm>
#include <string>

namespace {

// Builds menu buttons, monster icons and window frames out of picture files. A button starts as a
// CMenuItemImage whose state pictures get a caption or the unique frame as child nodes, and is
// then wrapped in a CScrollMenu. A window frame starts as an empty fade layer of the asked size,
// onto which pictures are placed, stretched or mirrored. Builders return null when their main
// object can't be made, so a caller has to check the result before using it.
constexpr float kPressedScale = 1.1f;
constexpr const char* kUniqueFrame = "monster/unique_frame.png";

// The pressed picture grows 1.1 times around its centre: scaled from its
// bottom-left anchor, so moved back by half its growth each way.
void growAroundCentre(CNode* picture)
{
    if (!picture) {
        return;
    }
    const CSize size = picture->getContentSize();
    const CPoint p = picture->getPosition();
    picture->setScale(kPressedScale);
    // Half the growth goes to each side: a 100 x 40 picture at (0, 0) grows by 10 x 4 and moves to
    // (-5, -2).
    picture->setPosition(CPoint(p.x - (size.width * kPressedScale - size.width) * 0.5f,
                                p.y - (size.height * kPressedScale - size.height) * 0.5f));
}

// A caption centred on a picture, 5 points above the middle, at z 1.
bool addCaption(CNode* picture, int tag, const char* caption, const char* font, float size,
                DrawLabelTTFDrawType drawType, int thickness, bool bold, const CColor3B& textColor,
                const CColor3B& shadowColor)
{
    // A state without a picture counts as success, so callers can pass whatever the item returns;
    // only a label that can't be created gives false.
    if (!picture) {
        return true;
    }
    CDrawLabelTTF* label =
        CDrawLabelTTF::create(caption, font ? font : "unknown", size, CSize(0, 0), CTextHAlignment::CENTER,
                              CTextVAlignment::CENTER, drawType, thickness, bold, textColor, shadowColor);
    if (!label) {
        return false;
    }
    label->setAnchorPoint(CPoint(0, 0));
    label->setTag(tag);
    const CSize pictureSize = picture->getContentSize();
    const CSize labelSize = label->getContentSize();
    // A label of 80 x 20 on a picture of 200 x 60 lands at (60, 25). A label wider than the
    // picture gets a negative x and sticks out equally on both sides.
    label->setPosition(CPoint((pictureSize.width - labelSize.width) * 0.5f,
                              5 + (pictureSize.height - labelSize.height) * 0.5f));
    picture->addChild(label, 1);
    return true;
}

// The unique frame centred on a picture.
void addUniqueFrame(CNode* picture)
{
    if (!picture) {
        return;
    }
    CSprite* frame = CSprite::create(kUniqueFrame);
    // Without the frame picture the icon simply stays unframed; the caller is not told.
    if (!frame) {
        return;
    }
    const CSize size = picture->getContentSize();
    frame->setAnchorPoint(CPoint(0.5f, 0.5f));
    frame->setPosition(CPoint(size.width * 0.5f, size.height * 0.5f));
    picture->addChild(frame, 1);
}

// A piece of a frame: anchored (0, 0) at `position`, scaled to cover
// `size` (a picture without an area keeps scale 1), flipped as asked.
CSprite* addPiece(CNode* parent, const char* image, const CPoint& position, const CSize& size, bool flipX,
                  bool flipY, int zOrder)
{
    // Null means the picture could not be loaded. The frame builders that call this ignore the
    // result, so a missing picture leaves a gap instead of failing the whole frame.
    CSprite* piece = CSprite::create(image);
    if (!piece) {
        return nullptr;
    }
    const CSize own = piece->getContentSize();
    piece->setAnchorPoint(CPoint(0, 0));
    piece->setPosition(position);
    // A picture 20 wide that has to cover 150 gets scale 7.5. A negative size is raised to 0,
    // because a negative scale would draw the piece mirrored on the wrong side of its position.
    piece->setScaleX(own.width > 0 ? std::max(size.width, 0.0f) / own.width : 1);
    piece->setScaleY(own.height > 0 ? std::max(size.height, 0.0f) / own.height : 1);
    piece->setFlipX(flipX);
    piece->setFlipY(flipY);
    parent->addChild(piece, zOrder);
    return piece;
}

// Gives the layout the natural size of a picture before any sprite of it exists.
CSize pictureSize(const char* image)
{
    const CTexture* texture = CTextureCache::getInstance()->addImage(image);
    return texture ? texture->getContentSize() : CSize();
}

CFadeLayer* makeFrameLayer(const CSize& size)
{
    CFadeLayer* layer = CFadeLayer::create();
    if (layer) {
        layer->setContentSize(size);
    }
    return layer;
}

} // namespace

CMenuItemImage* CUtility::createMenuItemImageWithCallback(const char* image, const char* disabledImage,
                                                          CMenuCallback callback)
{
    // A std::string can't be built from a null pointer, so a missing name becomes an empty one,
    // here and for the disabled picture below.
    const std::string picture = image ? image : "";
    CMenuItemImage* item = CMenuItemImage::create(picture, picture, disabledImage ? disabledImage : "");
    if (!item) {
        return nullptr;
    }
    item->setCallback(std::move(callback));
    // Normal and pressed state use the same file, so this growth is the only visible sign of a
    // press. It has to come before children are added by the callers, who then lay them out in the
    // picture's own unscaled size.
    growAroundCentre(item->getSelectedImage());
    return item;
}

CScrollMenu* CUtility::createMenuButtonWithStringCallback(const char* image, const char* disabledImage,
                                                          CMenuCallback callback, int tag, const char* caption,
                                                          const char* font, float size,
                                                          DrawLabelTTFDrawType drawType, int thickness, bool bold,
                                                          const CColor3B& textColor, const CColor3B& shadowColor)
{
    // Tells a null name from an empty one: with an empty name no disabled picture is requested,
    // yet the disabled state is still offered a caption if the item has one.
    const bool hasDisabled = disabledImage != nullptr;
    CMenuItemImage* item =
        createMenuItemImageWithCallback(image, hasDisabled && disabledImage[0] ? disabledImage : nullptr,
                                        std::move(callback));
    if (!item) {
        return nullptr;
    }
    item->setAnchorPoint(CPoint(0, 0));
    item->setPosition(CPoint(0, 0));
    item->setTag(tag);
    if (caption) {
        // A node can have only one parent, so each state picture needs a label of its own. The one
        // on the pressed picture grows along with it.
        CNode* pictures[] = {item->getNormalImage(), item->getSelectedImage(),
                             hasDisabled ? item->getDisabledImage() : nullptr};
        for (CNode* picture : pictures) {
            if (!addCaption(picture, tag, caption, font, size, drawType, thickness, bold, textColor,
                            shadowColor)) {
                // One failed label gives up the whole button, so no state can appear without its
                // caption.
                return nullptr;
            }
        }
    }
    // The caller receives the menu around the item; the tag sits on the item and its captions, not
    // on this menu.
    return CScrollMenu::createWithItem(item);
}

CSprite* CUtility::createSpriteMonsterIcon(int kind, bool isUnique)
{
    const std::string icon = CMonsterTable::getIconFile(kind);
    // An empty file name means the table has no icon for this kind, and nothing is loaded.
    if (icon.empty()) {
        return nullptr;
    }
    CSprite* sprite = CSprite::create(icon);
    if (sprite && isUnique) {
        addUniqueFrame(sprite);
    }
    return sprite;
}

CScrollMenu* CUtility::createMenuButtonWithMonsterIconCallback(int kind, bool isUnique, CMenuCallback callback,
                                                               int tag)
{
    const std::string icon = CMonsterTable::getIconFile(kind);
    if (icon.empty()) {
        return nullptr;
    }
    // The c_str pointer only has to last for this call, since the callee copies the name into its
    // own string.
    CMenuItemImage* item = createMenuItemImageWithCallback(icon.c_str(), nullptr, std::move(callback));
    if (!item) {
        return nullptr;
    }
    item->setAnchorPoint(CPoint(0, 0));
    item->setPosition(CPoint(0, 0));
    item->setTag(tag);
    if (isUnique) {
        // Both states get the frame, otherwise it would vanish while the button is pressed.
        addUniqueFrame(item->getNormalImage());
        addUniqueFrame(item->getSelectedImage());
    }
    return CScrollMenu::createWithItem(item);
}

CFadeLayer* CUtility::createMessageBox(float height)
{
    CFadeLayer* box = makeFrameLayer(CSize(kMessageBoxWidth, height));
    if (!box) {
        return nullptr;
    }
    // `y` is the lower edge of a piece and `scaleY` a factor on the picture's own height, not a
    // height. The factor 70 at y 29 reaches the next piece at 99 only with a picture one point
    // high.
    struct CPiece {
        const char* image;
        float y;
        float scaleY;
    };
    // A box lower than its fixed parts gets no middle rather than a
    // mirrored one.
    const CPiece pieces[] = {
        {"img/Common/win_00_00.png", height - 53, 1},
        {"img/Common/win_00_01.png", 112, std::max(height - kMessageBoxFixedHeight, 0.0f)},
        {"img/Common/win_00_02.png", 99, 1},
        {"img/Common/win_00_03.png", 29, 70},
        {"img/Common/win_00_04.png", 0, 1},
    };
    for (const CPiece& piece : pieces) {
        CSprite* sprite = CSprite::create(piece.image);
        if (!sprite) {
            // Unlike the other two frames, this one is given up as soon as one picture is missing.
            return nullptr;
        }
        sprite->setAnchorPoint(CPoint(0, 0));
        sprite->setPosition(CPoint(0, piece.y));
        sprite->setScaleY(piece.scaleY);
        box->addChild(sprite, 1);
    }
    return box;
}

// Only the height counts; the width of the box stays kMessageBoxWidth whatever `size` says.
CFadeLayer* CUtility::createMessageBox(const CSize& size)
{
    return createMessageBox(size.height);
}

// Four pictures make the whole frame, the other sides being mirrored copies. The z order matters:
// background 0, sides 1, corners 2, so corners cover whatever they overlap.
CFadeLayer* CUtility::createContentFrame0(const CSize& size)
{
    CFadeLayer* frame = makeFrameLayer(size);
    if (!frame) {
        return nullptr;
    }
    const char* const corner = "img/GameFrame/frame_corner_bottom_left_01.png";
    const char* const left = "img/GameFrame/frame_line_left_01.png";
    const char* const bottom = "img/GameFrame/frame_line_bottom_01.png";
    const char* const background = "img/GameFrame/frame_background_00.png";

    const CSize cornerSize = pictureSize(corner);
    const CSize leftSize = pictureSize(left);
    const CSize bottomSize = pictureSize(bottom);
    const float w = size.width;
    const float h = size.height;
    const float halfW = w * 0.5f;
    const float halfH = h * 0.5f;

    // The background quarter, mirrored into the four quarters.
    addPiece(frame, background, CPoint(0, 0), CSize(halfW, halfH), false, false, 0);
    // Takes the remainder rather than a second half, so that the quarters meet and end at the
    // frame's edge.
    addPiece(frame, background, CPoint(halfW, 0), CSize(w - halfW, halfH), true, false, 0);
    addPiece(frame, background, CPoint(0, halfH), CSize(halfW, h - halfH), false, true, 0);
    addPiece(frame, background, CPoint(halfW, halfH), CSize(w - halfW, h - halfH), true, true, 0);

    // The sides between the corners.
    const float sideH = h - 2 * cornerSize.height;
    // With corners 20 wide, a frame of 300 gets sides of 260, from 20 to 280. In a frame narrower
    // than two corners this is negative, and addPiece shrinks the sides to nothing.
    const float sideW = w - 2 * cornerSize.width;
    addPiece(frame, left, CPoint(0, cornerSize.height), CSize(leftSize.width, sideH), false, false, 1);
    addPiece(frame, left, CPoint(w - leftSize.width, cornerSize.height), CSize(leftSize.width, sideH), true,
             false, 1);
    addPiece(frame, bottom, CPoint(cornerSize.width, 0), CSize(sideW, bottomSize.height), false, false, 1);
    addPiece(frame, bottom, CPoint(cornerSize.width, h - bottomSize.height), CSize(sideW, bottomSize.height),
             false, true, 1);

    // The corners.
    addPiece(frame, corner, CPoint(0, 0), cornerSize, false, false, 2);
    // Passing the corner's natural size keeps its scale at 1; corners are never stretched.
    addPiece(frame, corner, CPoint(w - cornerSize.width, 0), cornerSize, true, false, 2);
    addPiece(frame, corner, CPoint(0, h - cornerSize.height), cornerSize, false, true, 2);
    addPiece(frame, corner, CPoint(w - cornerSize.width, h - cornerSize.height), cornerSize, true, true, 2);
    return frame;
}

// Nine separate pictures fill a 3 x 3 grid, none of them mirrored. Corners are scaled to a fixed
// square, whatever the size of their pictures.
CFadeLayer* CUtility::createTextBox(const CSize& size)
{
    CFadeLayer* box = makeFrameLayer(size);
    if (!box) {
        return nullptr;
    }
    const float c = kTextBoxCorner;
    const float w = size.width;
    const float h = size.height;
    const char* const rows[] = {"top", "middle", "bottom"};
    const char* const columns[] = {"left", "center", "right"};
    // Rows top to bottom, columns left to right: corners c x c, edges and
    // centre stretched between them.
    const float rowY[] = {h - c, c, 0};
    // If the corner were 10, a box 100 high would have rows at 90, 10 and 0, with heights 10, 80
    // and 10. Columns work alike, but run upward from x 0.
    const float rowH[] = {c, h - 2 * c, c};
    const float columnX[] = {0, c, w - c};
    const float columnW[] = {c, w - 2 * c, c};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Row 0 and column 2 give "img/Common/textbox_00_top_right.png", so the order of both
            // name lists must match the position arrays.
            const std::string image =
                std::string("img/Common/textbox_00_") + rows[row] + "_" + columns[column] + ".png";
            addPiece(box, image.c_str(), CPoint(columnX[column], rowY[row]), CSize(columnW[column], rowH[row]),
                     false, false, 1);
        }
    }
    return box;
}
