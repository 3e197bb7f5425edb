/*
 * Measures the text again whenever something that shapes it changes, and takes the measured size
 * as the widget's own. The setters store their value and call relayout, which keeps the lines in
 * m_Layout for drawing.
 */
#include "platform/ui/CTextLabel.h"

#include <algorithm>

CTextLabel* CTextLabel::create()
{
    return vcCreate<CTextLabel>();
}

CTextLabel* CTextLabel::create(const std::string& text, const std::string& fontName, float fontSize)
{
    return vcCreate<CTextLabel>(text, fontName, fontSize);
}

CTextLabel::CTextLabel() = default;

CTextLabel::~CTextLabel() = default;

bool CTextLabel::init()
{
    if (!CWidget::init()) {
        return false;
    }
    relayout();
    return true;
}

bool CTextLabel::init(const std::string& text, const std::string& fontName, float fontSize)
{
    // Calls the base init directly, so that layout runs once, after the text and font are stored.
    if (!CWidget::init()) {
        return false;
    }
    m_Text = text;
    m_FontName = fontName;
    m_FontSize = std::max(0.0f, fontSize);
    relayout();
    return true;
}

void CTextLabel::setText(const std::string& text)
{
    if (text == m_Text) {
        return;
    }
    m_Text = text;
    relayout();
}

void CTextLabel::setFontName(const std::string& fontName)
{
    m_FontName = fontName;
    relayout();
}

void CTextLabel::setFontSize(float fontSize)
{
    m_FontSize = std::max(0.0f, fontSize);
    relayout();
}

void CTextLabel::setTextAreaSize(const CSize& size)
{
    // Negative sides become 0, which means no limit: (-5, 0) lets the label grow with its text.
    m_TextAreaSize = CSize(std::max(0.0f, size.width), std::max(0.0f, size.height));
    relayout();
}

void CTextLabel::setTextHorizontalAlignment(CTextHAlignment alignment)
{
    m_HAlignment = alignment;
    relayout();
}

void CTextLabel::setTextVerticalAlignment(CTextVAlignment alignment)
{
    m_VAlignment = alignment;
    relayout();
}

void CTextLabel::setSize(const CSize& size)
{
    setTextAreaSize(size);
}

void CTextLabel::relayout()
{
    m_Layout = CFontMetrics::getInstance()->layoutText(m_Text, m_FontName, m_FontSize, m_TextAreaSize,
                                                       m_HAlignment, m_VAlignment);
    // Must not be setSize: the override above would store this as the text area and call relayout
    // again without end.
    setContentSize(m_Layout.contentSize);
}
