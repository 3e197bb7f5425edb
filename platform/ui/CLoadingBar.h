#pragma once

#include "platform/ui/CWidget.h"

#include <string>

// Which end of a loading bar stays put as the bar fills.
enum class CLoadingBarDirection { LEFT, RIGHT };

// A bar picture shown from one end up to its percent (0 to 100) of the
// widget's width. It takes the picture's size unless a size was set.
class CLoadingBar : public CWidget {
public:
    static CLoadingBar* create();
    static CLoadingBar* create(const std::string& fileName, int percent = 0);
    CLoadingBar();
    ~CLoadingBar() override;
    bool init() override;
    bool init(const std::string& fileName, int percent);

    void loadTexture(const std::string& fileName);
    const std::string& getTextureFile() const { return m_TextureFile; }
    CTexture* getTexture() const { return m_Texture.get(); }
    void setDirection(CLoadingBarDirection direction) { m_Direction = direction; }
    CLoadingBarDirection getDirection() const { return m_Direction; }
    // Clamped to 0..100.
    void setPercent(int percent);
    int getPercent() const { return m_Percent; }
    // The part shown, in the widget's own space.
    CRect getFilledRect() const;

protected:
    std::string m_TextureFile;
    CRefHolder<CTexture> m_Texture;
    CLoadingBarDirection m_Direction = CLoadingBarDirection::LEFT;
    int m_Percent = 100;
};
