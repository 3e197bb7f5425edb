#pragma once

#include "platform/scene/CNode.h"
#include "platform/text/CFontMetrics.h"

#include <string>

// A TrueType text node. The font name is a font file (asset or absolute
// path) or "unknown" for the default font. Dimensions (0, 0) size the label
// to its text, (w, 0) wrap at w, (w, h) give a fixed box. The content size
// and the laid-out lines come from CFontMetrics; anchored at its centre.
class CLabelTTF : public CNode {
public:
    static CLabelTTF* create();
    static CLabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static CLabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                             const CSize& dimensions, CTextHAlignment hAlignment);
    static CLabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                             const CSize& dimensions, CTextHAlignment hAlignment, CTextVAlignment vAlignment);
    CLabelTTF();
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize, const CSize& dimensions,
              CTextHAlignment hAlignment, CTextVAlignment vAlignment);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return m_Text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_FontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_FontSize; }
    void setDimensions(const CSize& dimensions);
    const CSize& getDimensions() const { return m_Dimensions; }
    void setHorizontalAlignment(CTextHAlignment alignment);
    CTextHAlignment getHorizontalAlignment() const { return m_HAlignment; }
    void setVerticalAlignment(CTextVAlignment alignment);
    CTextVAlignment getVerticalAlignment() const { return m_VAlignment; }
    // The lines as laid out (for the renderer).
    const CTextLayout& getLayout() const { return m_Layout; }

protected:
    void relayout();

    std::string m_Text;
    std::string m_FontName = "unknown";
    float m_FontSize = 12;
    CSize m_Dimensions;
    CTextHAlignment m_HAlignment = CTextHAlignment::LEFT;
    CTextVAlignment m_VAlignment = CTextVAlignment::TOP;
    CTextLayout m_Layout;
};
