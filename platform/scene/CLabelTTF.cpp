/*
 * Keeps a text node's laid-out lines and content size in step with its text, font, box and
 * alignment. The shorter create overloads fill in defaults and pass everything to vcCreate. The
 * long init stores all the values first and lays out once; after that each setter stores its own
 * value and calls relayout, which works only from the stored fields.
 */
#include "platform/scene/CLabelTTF.h"

CLabelTTF* CLabelTTF::create()
{
    return vcCreate<CLabelTTF>();
}

CLabelTTF* CLabelTTF::create(const std::string& text, const std::string& fontName, float fontSize)
{
    // An empty CSize is (0, 0), so the label takes the size of its text. The alignment here is
    // CENTER, whereas the init without arguments uses LEFT.
    return vcCreate<CLabelTTF>(text, fontName, fontSize, CSize(), CTextHAlignment::CENTER,
                               CTextVAlignment::TOP);
}

CLabelTTF* CLabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                             const CSize& dimensions, CTextHAlignment hAlignment)
{
    return vcCreate<CLabelTTF>(text, fontName, fontSize, dimensions, hAlignment, CTextVAlignment::TOP);
}

CLabelTTF* CLabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                             const CSize& dimensions, CTextHAlignment hAlignment, CTextVAlignment vAlignment)
{
    return vcCreate<CLabelTTF>(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
}

CLabelTTF::CLabelTTF()
{
    m_AnchorPoint = CPoint(0.5f, 0.5f);
    m_isColorNode = true;
}

bool CLabelTTF::init()
{
    return init("", "unknown", 12, CSize(), CTextHAlignment::LEFT, CTextVAlignment::TOP);
}

bool CLabelTTF::init(const std::string& text, const std::string& fontName, float fontSize,
                     const CSize& dimensions, CTextHAlignment hAlignment, CTextVAlignment vAlignment)
{
    m_Text = text;
    m_FontName = fontName.empty() ? std::string("unknown") : fontName;
    // Zero and negative sizes fall back to 12, so the layout gets a positive size.
    m_FontSize = fontSize > 0 ? fontSize : 12;
    m_Dimensions = dimensions;
    m_HAlignment = hAlignment;
    m_VAlignment = vAlignment;
    relayout();
    return true;
}

void CLabelTTF::relayout()
{
    // Reads the six stored fields, so a caller must assign its field before calling this. The
    // whole layout is redone, whichever field changed.
    m_Layout = CFontMetrics::getInstance()->layoutText(m_Text, m_FontName, m_FontSize, m_Dimensions,
                                                        m_HAlignment, m_VAlignment);
    setContentSize(m_Layout.contentSize);
}

void CLabelTTF::setString(const std::string& text)
{
    // Setting the same text again costs no layout; the other setters lay out on every call.
    if (text == m_Text) {
        return;
    }
    m_Text = text;
    relayout();
}

void CLabelTTF::setFontName(const std::string& fontName)
{
    m_FontName = fontName.empty() ? std::string("unknown") : fontName;
    relayout();
}

void CLabelTTF::setFontSize(float fontSize)
{
    // Unlike init, a size of zero or less keeps the current one: with 20 set, setFontSize(0)
    // leaves 20, not 12.
    m_FontSize = fontSize > 0 ? fontSize : m_FontSize;
    relayout();
}

void CLabelTTF::setDimensions(const CSize& dimensions)
{
    m_Dimensions = dimensions;
    relayout();
}

void CLabelTTF::setHorizontalAlignment(CTextHAlignment alignment)
{
    m_HAlignment = alignment;
    relayout();
}

void CLabelTTF::setVerticalAlignment(CTextVAlignment alignment)
{
    m_VAlignment = alignment;
    relayout();
}
