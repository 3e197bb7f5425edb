#pragma once

#include "platform/ui/CWidget.h"

#include <string>

// A button with a normal, a pressed and a disabled picture (the pressed and
// disabled ones fall back to the normal one when not given) and an optional
// title text drawn over it. It shows the disabled picture while disabled and
// the pressed one while highlighted. It takes the normal picture's size
// unless a size was set. Touch-enabled when created.
class CButton : public CWidget {
public:
    static CButton* create();
    static CButton* create(const std::string& normal, const std::string& pressed = "",
                           const std::string& disabled = "");
    CButton();
    ~CButton() override;
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);

    // Swaps all three pictures; an empty name leaves that state without one.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void loadTextureNormal(const std::string& fileName);
    void loadTexturePressed(const std::string& fileName);
    void loadTextureDisabled(const std::string& fileName);
    const std::string& getNormalFile() const { return m_NormalFile; }
    const std::string& getPressedFile() const { return m_PressedFile; }
    const std::string& getDisabledFile() const { return m_DisabledFile; }
    // The picture the button shows now (its state's, or the normal one).
    CTexture* getDisplayedTexture() const;
    const std::string& getDisplayedFile() const;

    void setTitleText(const std::string& text) { m_TitleText = text; }
    const std::string& getTitleText() const { return m_TitleText; }
    void setTitleFontName(const std::string& fontName) { m_TitleFontName = fontName; }
    const std::string& getTitleFontName() const { return m_TitleFontName; }
    void setTitleFontSize(float fontSize) { m_TitleFontSize = fontSize; }
    float getTitleFontSize() const { return m_TitleFontSize; }
    void setTitleColor(const CColor3B& color) { m_TitleColor = color; }
    const CColor3B& getTitleColor() const { return m_TitleColor; }

protected:
    std::string m_NormalFile;
    std::string m_PressedFile;
    std::string m_DisabledFile;
    CRefHolder<CTexture> m_NormalTexture;
    CRefHolder<CTexture> m_PressedTexture;
    CRefHolder<CTexture> m_DisabledTexture;
    std::string m_TitleText;
    std::string m_TitleFontName = "unknown";
    float m_TitleFontSize = 14;
    CColor3B m_TitleColor;
};
