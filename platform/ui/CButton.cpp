/*
 * Loads a button's pictures and picks the one to show from its enabled and highlighted state. Each
 * loader stores the file name with its texture, and both getters choose by the same tests.
 */
#include "platform/ui/CButton.h"

CButton* CButton::create()
{
    return vcCreate<CButton>();
}

CButton* CButton::create(const std::string& normal, const std::string& pressed, const std::string& disabled)
{
    return vcCreate<CButton>(normal, pressed, disabled);
}

// The size follows the normal picture until something clears this flag.
CButton::CButton()
{
    m_isSizeFollowsPicture = true;
    m_isTouchEnabled = true;
}

CButton::~CButton() = default;

bool CButton::init()
{
    return CWidget::init();
}

bool CButton::init(const std::string& normal, const std::string& pressed, const std::string& disabled)
{
    if (!init()) {
        return false;
    }
    loadTextures(normal, pressed, disabled);
    return true;
}

void CButton::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled)
{
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void CButton::loadTextureNormal(const std::string& fileName)
{
    m_NormalFile = fileName;
    m_NormalTexture = CRefHolder<CTexture>(loadPicture(fileName));
    // Only the normal picture affects the size, so a state change does not resize the button.
    adaptSizeToPicture(m_NormalTexture.get());
}

void CButton::loadTexturePressed(const std::string& fileName)
{
    m_PressedFile = fileName;
    m_PressedTexture = CRefHolder<CTexture>(loadPicture(fileName));
}

void CButton::loadTextureDisabled(const std::string& fileName)
{
    m_DisabledFile = fileName;
    m_DisabledTexture = CRefHolder<CTexture>(loadPicture(fileName));
}

// Disabled wins over highlighted. A state without a texture falls back to the normal one, which
// may be null.
CTexture* CButton::getDisplayedTexture() const
{
    if (!m_isEnabled && m_DisabledTexture) {
        return m_DisabledTexture.get();
    }
    if (m_isEnabled && m_isHighlighted && m_PressedTexture) {
        return m_PressedTexture.get();
    }
    return m_NormalTexture.get();
}

const std::string& CButton::getDisplayedFile() const
{
    // Tests the texture, not the name, so the name matches getDisplayedTexture; keep both methods
    // in step.
    if (!m_isEnabled && m_DisabledTexture) {
        return m_DisabledFile;
    }
    if (m_isEnabled && m_isHighlighted && m_PressedTexture) {
        return m_PressedFile;
    }
    return m_NormalFile;
}
