/*
 * Holds the text of an input box, the labels that show it and the editing state that a keyboard
 * drives. Typed text passes through filterTyped into m_Text, refreshLabels then rebuilds what is
 * shown, and the delegate hears of it last. openKeyboard and finishEditing change the shared
 * s_EditingBox together with the box's own m_isEditing, and the typing methods do nothing while
 * that flag is off. Touches arrive as a pair: onTouchBegan remembers a press inside, and
 * onTouchEnded turns it into openKeyboard.
 */
#include "platform/input/CEditBox.h"

#include "platform/input/CScale9Sprite.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CTouch.h"

CEditBox* CEditBox::s_EditingBox = nullptr;

namespace {

// The byte length of the UTF-8 character led by `lead`.
size_t characterSize(unsigned char lead)
{
    // Only the lead byte is looked at. ASCII, a stray continuation byte (0x80 to 0xBF) and 0xF8
    // upwards all count as 1, so the result is never 0 and the loops that step by it always
    // advance.
    if (lead >= 0xF0 && lead <= 0xF7) {
        return 4;
    }
    if (lead >= 0xE0) {
        return lead <= 0xEF ? 3 : 1;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

// Characters of `text`; a character cut short by the end counts whole.
size_t countCharacters(const std::string& text)
{
    // For "aé" (bytes 61 C3 A9) i goes 0, 1, 3, which gives 2.
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += characterSize(static_cast<unsigned char>(text[i]))) {
        ++count;
    }
    return count;
}

// The byte offset where the character after the first `characters` begins.
size_t offsetOfCharacter(const std::string& text, size_t characters)
{
    size_t i = 0;
    for (size_t n = 0; n < characters && i < text.size(); ++n) {
        i += characterSize(static_cast<unsigned char>(text[i]));
    }
    // A character cut short at the end can carry i past the last byte, so the offset is held to
    // the size. Otherwise resize would lengthen the string with zero bytes.
    return i < text.size() ? i : text.size();
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

CEditBox* CEditBox::create(const CSize& size, CScale9Sprite* background)
{
    return vcCreate<CEditBox>(size, background);
}

CEditBox::CEditBox()
{
    m_AnchorPoint = CPoint(0, 0);
    m_isIgnoreAnchorPointForPosition = false;
    m_isTouchEnabled = true;
    m_isSwallowsTouches = true;
    m_isColorNode = true;
    m_isCascadeOpacityEnabled = true;
}

CEditBox::~CEditBox()
{
    // The static pointer holds no reference, so a dying box must take itself out of it or
    // getEditingBox would return a dangling pointer.
    if (s_EditingBox == this) {
        s_EditingBox = nullptr;
    }
}

bool CEditBox::init()
{
    return init(CSize(), nullptr);
}

bool CEditBox::init(const CSize& size, CScale9Sprite* background)
{
    if (!CLayer::init()) {
        return false;
    }
    m_TextLabel = CLabelTTF::create("", m_FontName, m_FontSize);
    m_PlaceHolderLabel = CLabelTTF::create("", m_FontName, m_FontSize);
    if (!m_TextLabel || !m_PlaceHolderLabel) {
        return false;
    }
    if (background) {
        m_Background = background;
        m_Background->setAnchorPoint(CPoint(0, 0));
        m_Background->setPosition(CPoint(0, 0));
        // Order -1 here against 1 for the labels keeps the text over the background.
        addChild(m_Background, -1);
    }
    for (CLabelTTF* label : {m_TextLabel, m_PlaceHolderLabel}) {
        label->setAnchorPoint(CPoint(0, 0.5f));
        addChild(label, 1);
    }
    m_TextLabel->setColor(m_FontColor);
    m_PlaceHolderLabel->setColor(m_PlaceholderFontColor);
    // Comes after the children are made, because layoutChildren passes over those that are still
    // null.
    setContentSize(size);
    refreshLabels();
    return true;
}

CEditBox* CEditBox::getEditingBox()
{
    return s_EditingBox;
}

// --- text ---

void CEditBox::setText(const char* text)
{
    m_Text = text ? text : "";
    refreshLabels();
}

void CEditBox::setPlaceHolder(const char* text)
{
    m_PlaceHolder = text ? text : "";
    refreshLabels();
}

const std::string& CEditBox::getDisplayedText() const
{
    // The placeholder is returned unmasked even for a password. The reference is to a member, so
    // the next change of text alters what it shows.
    return m_Text.empty() ? m_PlaceHolder : m_DisplayedText;
}

void CEditBox::refreshLabels()
{
    // Worked out before the label check, so that getDisplayedText is right even without labels.
    // The mask counts characters, not bytes: "aé" becomes "**".
    if (m_InputFlag == CEditBoxInputFlag::PASSWORD) {
        m_DisplayedText.assign(countCharacters(m_Text), '*');
    } else {
        m_DisplayedText = m_Text;
    }
    if (!m_TextLabel || !m_PlaceHolderLabel) {
        return;
    }
    m_TextLabel->setString(m_DisplayedText);
    m_PlaceHolderLabel->setString(m_PlaceHolder);
    m_TextLabel->setVisible(!m_Text.empty());
    m_PlaceHolderLabel->setVisible(m_Text.empty());
}

// --- look ---

void CEditBox::setFont(const char* fontName, float fontSize)
{
    m_FontName = fontName ? fontName : "unknown";
    m_FontSize = fontSize;
    for (CLabelTTF* label : {m_TextLabel, m_PlaceHolderLabel}) {
        if (label) {
            label->setFontName(m_FontName);
            label->setFontSize(m_FontSize);
        }
    }
    layoutChildren();
}

void CEditBox::setFontName(const char* fontName)
{
    setFont(fontName, m_FontSize);
}

void CEditBox::setFontSize(float fontSize)
{
    setFont(m_FontName.c_str(), fontSize);
}

void CEditBox::setFontColor(const CColor3B& color)
{
    m_FontColor = color;
    if (m_TextLabel) {
        m_TextLabel->setColor(color);
    }
}

void CEditBox::setPlaceholderFontColor(const CColor3B& color)
{
    m_PlaceholderFontColor = color;
    if (m_PlaceHolderLabel) {
        m_PlaceHolderLabel->setColor(color);
    }
}

void CEditBox::setInputFlag(CEditBoxInputFlag flag)
{
    m_InputFlag = flag;
    refreshLabels();
}

void CEditBox::setContentSize(const CSize& size)
{
    CLayer::setContentSize(size);
    layoutChildren();
}

void CEditBox::layoutChildren()
{
    // The background takes the full size. The labels are anchored at the middle of their left
    // edge, so half the height centres them: a box 40 high puts them at (5, 20).
    if (m_Background) {
        m_Background->setPreferredSize(m_ContentSize);
    }
    for (CLabelTTF* label : {m_TextLabel, m_PlaceHolderLabel}) {
        if (label) {
            label->setPosition(CPoint(kTextPadding, m_ContentSize.height / 2));
        }
    }
}

// --- editing ---

bool CEditBox::openKeyboard()
{
    // Checked before m_isEditing, so a box that is editing but can no longer be touched answers
    // false as well.
    if (!isTouchAvailable()) {
        return false;
    }
    if (m_isEditing) {
        return true;
    }
    // The delegate calls below may drop the last outside reference to this box; the holder keeps
    // it alive until the return.
    CRefHolder<CEditBox> keep(this);
    // The other box tells its delegate ended before this one becomes the editing box and tells
    // began.
    if (s_EditingBox) {
        s_EditingBox->closeKeyboard();
    }
    s_EditingBox = this;
    m_isEditing = true;
    if (m_Delegate) {
        m_Delegate->editBoxEditingDidBegin(this);
    }
    return true;
}

std::string CEditBox::filterTyped(const std::string& typed) const
{
    std::string kept;
    // Starts from the text already there, so a second point is refused across separate calls: with
    // "1.5" in the box, typing ".2" adds only "2". Within one call "3.1.4" is kept as "3.14".
    bool hasPoint = m_Text.find('.') != std::string::npos;
    for (char c : typed) {
        bool keep = true;
        switch (m_InputMode) {
        case CEditBoxInputMode::NUMERIC:
            keep = isDigit(c);
            break;
        case CEditBoxInputMode::DECIMAL:
            keep = isDigit(c) || (c == '.' && !hasPoint);
            hasPoint = hasPoint || c == '.';
            break;
        case CEditBoxInputMode::PHONE:
            keep = isDigit(c) || c == '+' || c == '*' || c == '#' || c == '-' || c == ' ';
            break;
        case CEditBoxInputMode::ANY:
            break;
        default:
            // The remaining modes share this rule. Testing single bytes is enough, since a line
            // break byte never occurs inside a longer UTF-8 character.
            keep = c != '\n' && c != '\r';
            break;
        }
        if (keep) {
            kept.push_back(c);
        }
    }
    // The cut follows the filter, so refused characters use up no room. With a maximum of 5 and
    // "abc" in the box, typing "déf" leaves room for 2 characters and keeps "dé", which is 3
    // bytes.
    if (m_MaxLength > 0) {
        const size_t have = countCharacters(m_Text);
        // setText can leave more than the maximum; the comparison then gives 0 where the unsigned
        // subtraction would wrap to a huge number.
        const size_t room = have < static_cast<size_t>(m_MaxLength) ? m_MaxLength - have : 0;
        kept.resize(offsetOfCharacter(kept, room));
    }
    return kept;
}

void CEditBox::insertText(const std::string& typed)
{
    if (!m_isEditing) {
        return;
    }
    const std::string kept = filterTyped(typed);
    if (kept.empty()) {
        return;
    }
    m_Text += kept;
    refreshLabels();
    if (m_Delegate) {
        CRefHolder<CEditBox> keep(this);
        // The delegate gets a copy, because it may call setText from inside the call and so change
        // m_Text under its own argument.
        const std::string text = m_Text;
        m_Delegate->editBoxTextChanged(this, text);
    }
}

void CEditBox::deleteBackward()
{
    if (!m_isEditing || m_Text.empty()) {
        return;
    }
    // The text is not empty here, so the count is at least 1. "aé" is cut at offset 1, which takes
    // off both bytes of the last character.
    m_Text.resize(offsetOfCharacter(m_Text, countCharacters(m_Text) - 1));
    refreshLabels();
    if (m_Delegate) {
        CRefHolder<CEditBox> keep(this);
        const std::string text = m_Text;
        m_Delegate->editBoxTextChanged(this, text);
    }
}

void CEditBox::pressReturn()
{
    if (!m_isEditing) {
        return;
    }
    // finishEditing takes no hold of its own, so this one spans both calls. m_Delegate is read
    // again after ended, which respects a delegate cleared or changed in that call.
    CRefHolder<CEditBox> keep(this);
    finishEditing(true);
    if (m_Delegate) {
        m_Delegate->editBoxReturn(this);
    }
}

void CEditBox::closeKeyboard()
{
    if (!m_isEditing) {
        return;
    }
    CRefHolder<CEditBox> keep(this);
    finishEditing(true);
}

void CEditBox::finishEditing(bool tell)
{
    // The state is cleared before the delegate is told, so it may open a box or close this one
    // from the call without ending the same editing twice.
    m_isEditing = false;
    if (s_EditingBox == this) {
        s_EditingBox = nullptr;
    }
    if (tell && m_Delegate) {
        m_Delegate->editBoxEditingDidEnd(this);
    }
}

// --- touch ---

bool CEditBox::isInside(const CPoint& worldPoint) const
{
    const CPoint p = convertToNodeSpace(worldPoint);
    return CRect(0, 0, m_ContentSize.width, m_ContentSize.height).containsPoint(p);
}

bool CEditBox::onTouchBegan(CTouch* touch)
{
    // Returning false leaves a touch outside the box unclaimed.
    m_isTapping = touch && isInside(touch->getLocation());
    return m_isTapping;
}

void CEditBox::onTouchEnded(CTouch* touch)
{
    const bool tapped = m_isTapping && touch && isInside(touch->getLocation());
    // Cleared before the keyboard opens, since the delegate runs inside openKeyboard; nothing of
    // the box is used after that call.
    m_isTapping = false;
    if (tapped) {
        openKeyboard();
    }
}

void CEditBox::onExit()
{
    m_isTapping = false;
    if (m_isEditing) {
        finishEditing(false);
    }
    CLayer::onExit();
}
