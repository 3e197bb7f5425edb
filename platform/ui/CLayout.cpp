/*
 * Keeps a panel's background picture together with its name; unlike the image view, loading one
 * does not adapt the widget's size.
 */
#include "platform/ui/CLayout.h"

#include "platform/files/CTexture.h"

CLayout* CLayout::create()
{
    return vcCreate<CLayout>();
}

CLayout::CLayout()
{
    m_AnchorPoint = CPoint(0, 0);
}

CLayout::~CLayout() = default;

bool CLayout::init()
{
    return CWidget::init();
}

void CLayout::setBackgroundImage(const std::string& fileName)
{
    m_BackgroundImageFile = fileName;
    m_BackgroundTexture = CRefHolder<CTexture>(loadPicture(fileName));
}
