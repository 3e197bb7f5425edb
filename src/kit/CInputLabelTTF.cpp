/*
 * Wraps a platform edit box in a layer that clips its drawing and applies the number rules to the
 * text. The box reports to this object as its delegate; each event handler first corrects the text
 * or the editing flag and then runs the owner's callback, so the owner reads the corrected state.
 * Setters are forwarded to the box and do nothing while there is none, which is the state before
 * init and after an init that failed early.
 */
#include "kit/CInputLabelTTF.h"

#include "platform/input/CScale9Sprite.h"
#include "kit/CUtility.h"

#include <cstring>

CInputLabelTTF* CInputLabelTTF::create(const CSize& size, const char* placeholder)
{
    CInputLabelTTF* field = new CInputLabelTTF();
    // A field that failed to initialise is not yet in the autorelease pool, so it is deleted
    // directly; the destructor copes with a missing edit box.
    if (!field->init(size, placeholder)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

CInputLabelTTF::CInputLabelTTF() = default;

CInputLabelTTF::~CInputLabelTTF()
{
    if (m_EditBox) {
        // Somebody else may still hold the box after this release, so its pointer back to the
        // field is cleared first; otherwise a late event would reach a destroyed object.
        m_EditBox->setDelegate(nullptr);
        m_EditBox->release();
    }
}

bool CInputLabelTTF::init(const CSize& size, const char* placeholder)
{
    if (!CLayer::init()) {
        return false;
    }
    m_isEditing = false;
    m_CallbackEditingDidEnd = CCallback();
    m_CallbackEditingDidBegin = CCallback();
    m_CallbackTextChanged = CCallback();
    m_CallbackReturn = CCallback();

    m_EditBox = CEditBox::create(size, CScale9Sprite::create(kBackgroundImage));
    if (!m_EditBox) {
        return false;
    }
    // This reference is the field's own, beside the one held through addChild, so m_EditBox stays
    // valid even if the children are removed. The destructor gives it back.
    m_EditBox->retain();
    m_EditBox->setDelegate(this);
    m_EditBox->setAnchorPoint(CPoint(0, 0));
    m_EditBox->setPosition(CPoint(0, 0));
    m_EditBox->setPlaceHolder(placeholder);
    m_EditBox->setPlaceholderFontColor(CColor3B(119, 119, 119));
    m_EditBox->setFontColor(CColor3B(0, 0, 0));
    m_EditBox->setReturnType(CKeyboardReturnType::DONE);
    m_EditBox->setFont("unknown", 20);

    addChild(m_EditBox, 0);
    setContentSize(size);
    m_isCommaNumber = false;
    return true;
}

void CInputLabelTTF::CCallback::run(CInputLabelTTF* field) const
{
    if (!call) {
        return;
    }
    // The owner may drop the field or itself inside the callback, so both are held until the call
    // returns. The function is copied as well, because the callback may set or clear the very
    // CCallback that is running.
    CRefHolder<CRef> keepTarget(target);
    CRefHolder<CInputLabelTTF> keepField(field);
    const std::function<void(CNode*, void*)> callback = call;
    callback(nullptr, static_cast<void*>(field));
}

// --- drawing ---

bool CInputLabelTTF::getScissorRect(CRect& rect) const
{
    const CPoint origin = convertToWorldSpace(CPoint(0, 0));
    // A field 200 wide at world x 50 gets a clip from x 53 with width 194, so it ends at 247.
    rect = CRect(origin.x + kClipInset, origin.y, m_ContentSize.width - 2 * kClipInset, m_ContentSize.height);
    return CScissorClip::isClipRect(rect);
}

void CInputLabelTTF::visit()
{
    if (!isVisible()) {
        return;
    }
    CRect rect;
    getScissorRect(rect);
    CScissorScope scissor(rect);
    CLayer::visit();
}

void CInputLabelTTF::setTouchEnabled(bool enabled)
{
    if (m_EditBox) {
        m_EditBox->setTouchEnabled(enabled);
    }
    CLayer::setTouchEnabled(enabled);
}

// --- the edit box's events ---

bool CInputLabelTTF::isNumeric() const
{
    return m_EditBox && m_EditBox->getInputMode() == CEditBoxInputMode::NUMERIC;
}

void CInputLabelTTF::fillEmptyNumber()
{
    // Text in other input modes may stay empty; the "0" is put in for numeric mode alone.
    if (isNumeric() && m_EditBox->getText()[0] == '\0') {
        m_EditBox->setText("0");
    }
}

void CInputLabelTTF::editBoxEditingDidBegin(CEditBox* /*editBox*/)
{
    m_isEditing = true;
    if (isNumeric() && std::strcmp(m_EditBox->getText(), "0") == 0) {
        m_EditBox->setText("");
    }
    m_CallbackEditingDidBegin.run(this);
}

void CInputLabelTTF::editBoxEditingDidEnd(CEditBox* /*editBox*/)
{
    m_isEditing = false;
    fillEmptyNumber();
    m_CallbackEditingDidEnd.run(this);
}

void CInputLabelTTF::editBoxReturn(CEditBox* /*editBox*/)
{
    // Return and the end of editing may both arrive for one entry; the second fill then finds "0"
    // and changes nothing.
    fillEmptyNumber();
    m_CallbackReturn.run(this);
}

void CInputLabelTTF::editBoxTextChanged(CEditBox* /*editBox*/, const std::string& text)
{
    // The whole text is read as a number and written anew, which moves the separators: typing 5
    // after "1,234" gives "1,2345", read as 12345 and shown as "12,345". The owner's callback
    // comes afterwards, so getString already returns the new form.
    if (m_isCommaNumber && m_EditBox) {
        m_EditBox->setText(CUtility::getCommaNumber(CUtility::CommaStringToLongLong(text.c_str())));
    }
    m_CallbackTextChanged.run(this);
}

// --- forwarded ---

void CInputLabelTTF::setString(const char* text)
{
    if (m_EditBox) {
        m_EditBox->setText(text);
    }
}

const char* CInputLabelTTF::getString() const
{
    return m_EditBox ? m_EditBox->getText() : "";
}

void CInputLabelTTF::setInputMode(CEditBoxInputMode mode)
{
    if (m_EditBox) {
        m_EditBox->setInputMode(mode);
    }
}

void CInputLabelTTF::setInputFlag(CEditBoxInputFlag flag)
{
    if (m_EditBox) {
        m_EditBox->setInputFlag(flag);
    }
}

void CInputLabelTTF::setMaxLength(int maxLength)
{
    if (m_EditBox) {
        m_EditBox->setMaxLength(maxLength);
    }
}

void CInputLabelTTF::setTextLimit(int maxLength)
{
    setMaxLength(maxLength);
}

void CInputLabelTTF::setFontSize(float fontSize)
{
    if (m_EditBox) {
        m_EditBox->setFontSize(fontSize);
    }
}

void CInputLabelTTF::setFontColor(const CColor3B& color)
{
    if (m_EditBox) {
        m_EditBox->setFontColor(color);
    }
}

void CInputLabelTTF::setPlaceholderFontColor(const CColor3B& color)
{
    if (m_EditBox) {
        m_EditBox->setPlaceholderFontColor(color);
    }
}
