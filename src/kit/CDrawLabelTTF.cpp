/*
 * Builds one piece of text out of several identical labels: a main one, an optional bold twin, and
 * copies drawn beneath for a shadow or outline. The draw type, thickness and boldness are stored
 * first in init, because the helpers that pick slots, place copies and grow the content size read
 * them from the members. The labels are added as children and also kept as plain pointers, which
 * may be null; later colour and text changes go through those pointers. A new text resets the
 * scale and content size, so fitting into a box has to be done again after it.
 */
#include "kit/CDrawLabelTTF.h"

#include "platform/scene/CLabelTTF.h"

#include <algorithm>

namespace {

// Null text becomes an empty string and a null font name becomes "unknown". The bottom left anchor
// makes the positions from slotPosition corners rather than centres.
CLabelTTF* makeLabel(const char* text, const char* fontName, float fontSize, const CSize& dimensions,
                     CTextHAlignment hAlignment, CTextVAlignment vAlignment)
{
    CLabelTTF* label = CLabelTTF::create(text ? text : "", fontName ? fontName : "unknown", fontSize,
                                         dimensions, hAlignment, vAlignment);
    if (label) {
        label->setAnchorPoint(CPoint(0, 0));
    }
    return label;
}

} // namespace

CDrawLabelTTF* CDrawLabelTTF::create(const char* text, const char* fontName, float fontSize,
                                     const CSize& dimensions, CTextHAlignment hAlignment,
                                     CTextVAlignment vAlignment, DrawLabelTTFDrawType drawType, int thickness,
                                     bool bold, const CColor3B& textColor, const CColor3B& shadowColor)
{
    // init runs before autorelease, so a label that fails can be deleted directly here.
    CDrawLabelTTF* label = new CDrawLabelTTF();
    if (!label->init(text, fontName, fontSize, dimensions, hAlignment, vAlignment, drawType, thickness, bold,
                     textColor, shadowColor)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

CDrawLabelTTF::CDrawLabelTTF() = default;

void CDrawLabelTTF::onExit()
{
    CFadeLayer::onExit();
}

// How far the main label is pushed right and up to leave room for a copy on its left; 0 for the
// types without one there.
float CDrawLabelTTF::mainOffset() const
{
    switch (m_DrawType) {
    case kDrawLabelTTFShadowTopLeft:
    case kDrawLabelTTFOutline4:
    case kDrawLabelTTFOutline8:
        return static_cast<float>(m_Thickness);
    default:
        return 0;
    }
}

// Slot numbers are fixed: 0 above, 1 below, 2 left, 3 right, 4 top left, 5 top right, 6 bottom
// left, 7 bottom right. slotPosition has to keep the same numbering.
bool CDrawLabelTTF::hasSlot(int slot) const
{
    switch (m_DrawType) {
    case kDrawLabelTTFShadowBottom:
        return slot == 1;
    case kDrawLabelTTFShadowBottomRight:
        return slot == 7;
    case kDrawLabelTTFShadowTopLeft:
        return slot == 4;
    case kDrawLabelTTFOutline4:
        return slot >= 0 && slot <= 3;
    case kDrawLabelTTFOutline8:
        return slot >= 0 && slot <= 7;
    default:
        return false;
    }
}

// Outlines grow the size on both sides, shadows on one. A bold 100 by 20 text with thickness 2 and
// an eight-copy outline gives 100 + 1 + 4 = 105 by 20 + 4 = 24.
CSize CDrawLabelTTF::grownSize(const CSize& labelSize) const
{
    const float t = static_cast<float>(m_Thickness);
    CSize size = labelSize;
    if (m_isBold) {
        size.width += 1;
    }
    switch (m_DrawType) {
    case kDrawLabelTTFShadowBottom:
        size.height += t;
        break;
    case kDrawLabelTTFShadowBottomRight:
    case kDrawLabelTTFShadowTopLeft:
        size.width += t;
        size.height += t;
        break;
    case kDrawLabelTTFOutline4:
    case kDrawLabelTTFOutline8:
        size.width += 2 * t;
        size.height += 2 * t;
        break;
    default:
        break;
    }
    return size;
}

CPoint CDrawLabelTTF::slotPosition(int slot) const
{
    const float g = mainOffset();
    const float t = static_cast<float>(m_Thickness);
    // The bold twin reaches one point further right, so copies on the right move by that point too
    // and still show by the full thickness.
    const float b = m_isBold ? 1.0f : 0.0f;
    switch (slot) {
    case 0:
        return CPoint(g, g + t);
    case 1:
        return CPoint(g, g - t);
    case 2:
        return CPoint(g - t, g);
    case 3:
        return CPoint(g + t + b, g);
    case 4:
        return CPoint(g - t, g + t);
    case 5:
        return CPoint(g + t + b, g + t);
    case 6:
        return CPoint(g - t, g - t);
    default:
        return CPoint(g + t + b, g - t);
    }
}

bool CDrawLabelTTF::init(const char* text, const char* fontName, float fontSize, const CSize& dimensions,
                         CTextHAlignment hAlignment, CTextVAlignment vAlignment, DrawLabelTTFDrawType drawType,
                         int thickness, bool bold, const CColor3B& textColor, const CColor3B& shadowColor)
{
    if (!CFadeLayer::init()) {
        return false;
    }
    m_isBold = bold;
    m_DrawType = drawType;
    m_Thickness = thickness;
    std::fill(std::begin(m_CopyLabel), std::end(m_CopyLabel), nullptr);
    m_BoldLabel = nullptr;

    m_Label = makeLabel(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    if (!m_Label) {
        return false;
    }
    const float g = mainOffset();
    m_Label->setPosition(CPoint(g, g));
    addChild(m_Label, kTextZOrder);

    if (m_isBold) {
        m_BoldLabel = makeLabel(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
        if (!m_BoldLabel) {
            return false;
        }
        m_BoldLabel->setPosition(CPoint(g + 1, g));
        addChild(m_BoldLabel, kTextZOrder);
    }

    for (int slot = 0; slot < kCopySlots; ++slot) {
        if (!hasSlot(slot)) {
            continue;
        }
        CLabelTTF* copy = makeLabel(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
        if (!copy) {
            return false;
        }
        copy->setPosition(slotPosition(slot));
        addChild(copy, kCopyZOrder);
        m_CopyLabel[slot] = copy;
    }

    m_Size = grownSize(m_Label->getContentSize());
    setContentSize(m_Size);
    // The colours come last because the setters reach only labels already stored in the members.
    setColorText(textColor);
    setColorShadow(shadowColor);
    return true;
}

void CDrawLabelTTF::setColorText(const CColor3B& color)
{
    if (m_Label) {
        m_Label->setColor(color);
    }
    if (m_BoldLabel) {
        m_BoldLabel->setColor(color);
    }
}

void CDrawLabelTTF::setColorShadow(const CColor3B& color)
{
    for (CLabelTTF* copy : m_CopyLabel) {
        if (copy) {
            copy->setColor(color);
        }
    }
}

void CDrawLabelTTF::setCustomInBox(const CSize& box)
{
    const CSize size = getContentSize();
    // A label without an area has nothing to fit.
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    const float sx = box.width / size.width;
    const float sy = box.height / size.height;
    if (sx >= 1 && sy >= 1) {
        return;
    }
    // The smaller ratio fits both sides: 200 by 40 into 100 by 30 gives 0.5 and 0.75, so the scale
    // is 0.5 and the content size becomes 100 by 20.
    const float s = std::min(sx, sy);
    setScale(s);
    setContentSize(CSize(size.width * s, size.height * s));
}

void CDrawLabelTTF::setString(const char* text)
{
    const char* value = text ? text : "";
    if (!m_Label) {
        return;
    }
    m_Label->setString(value);
    if (m_BoldLabel) {
        m_BoldLabel->setString(value);
    }
    // The copies keep their positions, which depend on thickness and boldness and not on the size
    // of the text.
    for (CLabelTTF* copy : m_CopyLabel) {
        if (copy) {
            copy->setString(value);
        }
    }
    m_Size = grownSize(m_Label->getContentSize());
    setScale(1);
    setContentSize(m_Size);
}

const char* CDrawLabelTTF::getString() const
{
    return m_Label ? m_Label->getString().c_str() : nullptr;
}
