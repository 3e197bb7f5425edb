/*
 * Keeps a bar's picture and its percent, and works out from them the strip to show. The percent
 * stays within 0 to 100, so the strip never runs past the widget's box.
 */
#include "platform/ui/CLoadingBar.h"

#include <algorithm>

CLoadingBar* CLoadingBar::create()
{
    return vcCreate<CLoadingBar>();
}

CLoadingBar* CLoadingBar::create(const std::string& fileName, int percent)
{
    return vcCreate<CLoadingBar>(fileName, percent);
}

CLoadingBar::CLoadingBar()
{
    m_isSizeFollowsPicture = true;
}

CLoadingBar::~CLoadingBar() = default;

bool CLoadingBar::init()
{
    return CWidget::init();
}

bool CLoadingBar::init(const std::string& fileName, int percent)
{
    if (!init()) {
        return false;
    }
    loadTexture(fileName);
    setPercent(percent);
    return true;
}

void CLoadingBar::loadTexture(const std::string& fileName)
{
    m_TextureFile = fileName;
    m_Texture = CRefHolder<CTexture>(loadPicture(fileName));
    adaptSizeToPicture(m_Texture.get());
}

void CLoadingBar::setPercent(int percent)
{
    m_Percent = std::clamp(percent, 0, 100);
}

CRect CLoadingBar::getFilledRect() const
{
    const CSize& size = getContentSize();
    const float width = size.width * static_cast<float>(m_Percent) / 100.0f;
    // A bar that fills from the right keeps its right edge fixed: at width 200 and 25 percent the
    // strip is 50 wide and starts at x = 150.
    const float x = m_Direction == CLoadingBarDirection::LEFT ? 0 : size.width - width;
    return CRect(x, 0, width, size.height);
}
