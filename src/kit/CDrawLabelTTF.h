#pragma once

#include "kit/CFadeLayer.h"
#include "platform/text/CFontMetrics.h"

#include <cstdint>

class CLabelTTF;

// Which copies of the text a drawn label puts under it (t = thickness).
enum DrawLabelTTFDrawType : int32_t {
    kDrawLabelTTFNone = 0,              // plain text (so is any value not below)
    kDrawLabelTTFShadowBottom = 1,      // one copy t points straight below
    kDrawLabelTTFShadowBottomRight = 2, // one copy below and to the right
    kDrawLabelTTFShadowTopLeft = 3,     // one copy above and to the left
    kDrawLabelTTFOutline4 = 4,          // four copies: above, below, left, right
    kDrawLabelTTFOutline8 = 5,          // eight copies: the sides and the corners
};

// A TrueType text with optional copies of itself, in a second colour, that
// make a drop shadow or an outline, and an optional faux-bold copy one point
// to the right. The main label and the bold copy lie at z 10 above the
// copies (z 0); every label is anchored at its bottom left. The content size
// is the text's grown by the copies: for the shadow types 1 and 2 the main
// label stays at (0, 0) and the shadow hangs below y 0, for types 3 to 5 the
// main label moves to (t, t) so that every copy lies inside the content.
class CDrawLabelTTF : public CFadeLayer {
public:
    static constexpr int kCopySlots = 8;
    static constexpr int kTextZOrder = 10;
    static constexpr int kCopyZOrder = 0;

    // Dimensions (0, 0) let the label size itself. Null when the label
    // cannot be built.
    static CDrawLabelTTF* create(const char* text, const char* fontName, float fontSize, const CSize& dimensions,
                                 CTextHAlignment hAlignment, CTextVAlignment vAlignment,
                                 DrawLabelTTFDrawType drawType, int thickness, bool bold,
                                 const CColor3B& textColor, const CColor3B& shadowColor);
    CDrawLabelTTF();

    using CFadeLayer::init;
    void onExit() override;
    // The second creation phase; `create` only.
    virtual bool init(const char* text, const char* fontName, float fontSize, const CSize& dimensions,
                      CTextHAlignment hAlignment, CTextVAlignment vAlignment, DrawLabelTTFDrawType drawType,
                      int thickness, bool bold, const CColor3B& textColor, const CColor3B& shadowColor);

    // The main label's and the bold copy's colour.
    void setColorText(const CColor3B& color);
    // Every copy's colour.
    void setColorShadow(const CColor3B& color);
    // Shrinks the label uniformly (scale and content size) to fit the box;
    // never enlarges it.
    void setCustomInBox(const CSize& box);
    // A new text for every label; the content size is worked out again as at
    // creation and the scale goes back to 1.
    void setString(const char* text);
    // The main label's text; null without one.
    const char* getString() const;

    CLabelTTF* m_Label = nullptr;
    CLabelTTF* m_BoldLabel = nullptr;
    CLabelTTF* m_CopyLabel[kCopySlots] = {};
    CSize m_Size;
    bool m_isBold = false;
    DrawLabelTTFDrawType m_DrawType = kDrawLabelTTFNone;
    int32_t m_Thickness = 0;

private:
    // The content size for a main label of `labelSize` (creation steps 5
    // and 6), and the offset g of the main label.
    CSize grownSize(const CSize& labelSize) const;
    float mainOffset() const;
    // Which slots the draw type fills.
    bool hasSlot(int slot) const;
    CPoint slotPosition(int slot) const;
};
