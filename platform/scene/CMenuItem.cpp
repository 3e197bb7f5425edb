/*
 * Implements pressable items: the base runs the call-back and tests for hits, and the subclasses
 * show the state. CMenuItemSprite switches between up to three child nodes, CMenuItemImage builds
 * those from picture files, and CMenuItemLabel scales itself and recolours its label. A menu calls
 * selected, unselected and activate; the overrides pair the base's state flags with the matching
 * look.
 */
#include "platform/scene/CMenuItem.h"

#include "platform/scene/CSprite.h"

// --- CMenuItem ---

CMenuItem::CMenuItem()
{
    m_AnchorPoint = CPoint(0.5f, 0.5f);
    m_isColorNode = true;
    m_isCascadeOpacityEnabled = true;
    m_isCascadeColorEnabled = true;
}

bool CMenuItem::init()
{
    return true;
}

void CMenuItem::activate()
{
    if (!m_isEnabled || !m_Callback) {
        return;
    }
    // The call may remove the item (or its menu); keep both alive through it.
    retain();
    // Runs a copy, so the call-back may set a new target or call-back on this item without
    // destroying the function being run.
    std::function<void(CRef*)> callback = m_Callback;
    callback(this);
    release();
}

CRect CMenuItem::rect() const
{
    // Uses position, anchor and unscaled size: at (100, 50) with size 40 by 20 and a centre anchor
    // the box starts at (80, 40).
    const CSize& size = getContentSize();
    return CRect(m_Position.x - size.width * m_AnchorPoint.x, m_Position.y - size.height * m_AnchorPoint.y,
                 size.width, size.height);
}

bool CMenuItem::containsWorldPoint(const CPoint& worldPoint) const
{
    // Moving the point into the item's own space takes care of its transform, so a plain box from
    // (0, 0) is enough.
    const CPoint local = convertToNodeSpace(worldPoint);
    const CSize& size = getContentSize();
    return CRect(0, 0, size.width, size.height).containsPoint(local);
}

// --- CMenuItemSprite ---

CMenuItemSprite* CMenuItemSprite::create(CNode* normal, CNode* selectedNode, CNode* disabled)
{
    return vcCreate<CMenuItemSprite>(normal, selectedNode, disabled);
}

bool CMenuItemSprite::init(CNode* normal, CNode* selectedNode, CNode* disabled)
{
    if (!normal) {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selectedNode);
    setDisabledImage(disabled);
    return true;
}

// Takes the slot by reference, so one routine can serve all three image fields.
void CMenuItemSprite::replaceImage(CNode*& slot, CNode* image, int tag)
{
    // Needed for more than speed: with the same node in both, the removal of the old image below
    // would take out the one just added.
    if (image == slot) {
        return;
    }
    if (image) {
        // Added first so that an image moved from another item is kept.
        image->removeFromParentAndCleanup(true);
        addChild(image, 0, tag);
        image->setAnchorPoint(CPoint(0, 0));
    }
    if (slot) {
        removeChild(slot, true);
    }
    slot = image;
    // Comes after the slot is assigned, since it reads the three fields to choose the visible
    // image.
    updateImagesVisibility();
}

void CMenuItemSprite::setNormalImage(CNode* image)
{
    replaceImage(m_NormalImage, image, kNormalTag);
    // Only the normal image sets the item's size; with a null one the previous size stays.
    if (m_NormalImage) {
        setContentSize(m_NormalImage->getContentSize());
    }
}

void CMenuItemSprite::setSelectedImage(CNode* image)
{
    replaceImage(m_SelectedImage, image, kSelectedTag);
}

void CMenuItemSprite::setDisabledImage(CNode* image)
{
    replaceImage(m_DisabledImage, image, kDisabledTag);
}

void CMenuItemSprite::updateImagesVisibility()
{
    // The normal image stands in when the state has no image of its own. A disabled item without a
    // disabled image shows it even while selected.
    CNode* shown = m_NormalImage;
    if (!m_isEnabled && m_DisabledImage) {
        shown = m_DisabledImage;
    } else if (m_isEnabled && m_isSelected && m_SelectedImage) {
        shown = m_SelectedImage;
    }
    for (CNode* image : {m_NormalImage, m_SelectedImage, m_DisabledImage}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
}

void CMenuItemSprite::selected()
{
    // The base sets the flag first, because updateImagesVisibility reads it; unselected and
    // setEnabled keep the same order.
    CMenuItem::selected();
    updateImagesVisibility();
}

void CMenuItemSprite::unselected()
{
    CMenuItem::unselected();
    updateImagesVisibility();
}

void CMenuItemSprite::setEnabled(bool enabled)
{
    CMenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void CMenuItemSprite::setOpacity(uint8_t opacity)
{
    CMenuItem::setOpacity(opacity);
}

void CMenuItemSprite::setColor(const CColor3B& color)
{
    CMenuItem::setColor(color);
}

// --- CMenuItemImage ---

CMenuItemImage* CMenuItemImage::create(const std::string& normal, const std::string& selectedImage,
                                       const std::string& disabled)
{
    return vcCreate<CMenuItemImage>(normal, selectedImage, disabled);
}

bool CMenuItemImage::init(const std::string& normal, const std::string& selectedImage,
                          const std::string& disabled)
{
    CNode* normalSprite = CSprite::create(normal);
    // An empty name becomes a null node, which lets the normal image stand in for that state.
    CNode* selectedSprite = selectedImage.empty() ? nullptr : CSprite::create(selectedImage);
    CNode* disabledSprite = disabled.empty() ? nullptr : CSprite::create(disabled);
    return CMenuItemSprite::init(normalSprite, selectedSprite, disabledSprite);
}

// --- CMenuItemLabel ---

CMenuItemLabel* CMenuItemLabel::create(CNode* label)
{
    return vcCreate<CMenuItemLabel>(label);
}

bool CMenuItemLabel::init(CNode* label)
{
    if (!label) {
        return false;
    }
    setLabel(label);
    return true;
}

void CMenuItemLabel::setLabel(CNode* label)
{
    // Setting the same label again must stop here, or the removal below would take out the label
    // just added.
    if (label == m_Label) {
        return;
    }
    if (label) {
        label->removeFromParentAndCleanup(true);
        addChild(label);
        label->setAnchorPoint(CPoint(0, 0));
        label->setPosition(CPoint(0, 0));
        // This is also the touch area, as containsWorldPoint tests against the content size.
        setContentSize(label->getContentSize());
    }
    if (m_Label) {
        removeChild(m_Label, true);
    }
    m_Label = label;
}

void CMenuItemLabel::selected()
{
    if (!m_isEnabled) {
        return;
    }
    // The scale is saved only on the first press. A second call at scale 1 sets 1.2 again; saving
    // every time would make it 1.44.
    if (!m_isSelected) {
        m_OriginalScale = getScale();
    }
    CMenuItem::selected();
    setScale(m_OriginalScale * 1.2f);
}

void CMenuItemLabel::unselected()
{
    if (!m_isEnabled) {
        return;
    }
    // An item that was not pressed keeps its scale, since m_OriginalScale may be out of date or
    // still 1.
    if (m_isSelected) {
        setScale(m_OriginalScale);
    }
    CMenuItem::unselected();
}

void CMenuItemLabel::setEnabled(bool enabled)
{
    // Acts only on a real change: disabling twice would otherwise save the disabled colour as the
    // original. For the same reason the base, which updates m_isEnabled, is called last.
    if (m_isEnabled != enabled && m_Label) {
        if (!enabled) {
            m_ColorBackup = m_Label->getColor();
            m_Label->setColor(m_DisabledColor);
        } else {
            m_Label->setColor(m_ColorBackup);
        }
    }
    CMenuItem::setEnabled(enabled);
}
