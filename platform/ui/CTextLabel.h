#pragma once

#include "platform/text/CFontMetrics.h"
#include "platform/ui/CWidget.h"

#include <string>

// A text widget. Its colour is the widget's colour; its size is measured
// with the real font metrics (CFontMetrics): as large as the text when the
// text area is (0, 0), wrapped at w for (w, 0), a fixed box for (w, h).
// The font name is a font file (asset or absolute path) or "unknown" for
// the default font.
class CTextLabel : public CWidget {
public:
    static CTextLabel* create();
    static CTextLabel* create(const std::string& text, const std::string& fontName, float fontSize);
    CTextLabel();
    ~CTextLabel() override;
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setText(const std::string& text);
    void setText(const char* text) { setText(std::string(text ? text : "")); }
    const std::string& getStringValue() const { return m_Text; }
    size_t getStringLength() const { return m_Text.size(); }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_FontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_FontSize; }
    void setTextAreaSize(const CSize& size);
    const CSize& getTextAreaSize() const { return m_TextAreaSize; }
    void setTextHorizontalAlignment(CTextHAlignment alignment);
    CTextHAlignment getTextHorizontalAlignment() const { return m_HAlignment; }
    void setTextVerticalAlignment(CTextVAlignment alignment);
    CTextVAlignment getTextVerticalAlignment() const { return m_VAlignment; }
    // Sets the text area, so that the text wraps or sits in a fixed box.
    using CWidget::setSize;
    void setSize(const CSize& size) override;
    // The lines as laid out (for the renderer).
    const CTextLayout& getTextLayout() const { return m_Layout; }

protected:
    void relayout();

    std::string m_Text;
    std::string m_FontName = "unknown";
    float m_FontSize = 20;
    CSize m_TextAreaSize;
    CTextHAlignment m_HAlignment = CTextHAlignment::LEFT;
    CTextVAlignment m_VAlignment = CTextVAlignment::TOP;
    CTextLayout m_Layout;
};
