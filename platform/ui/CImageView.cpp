/*
 * Holds one picture for a widget: loadTexture replaces the retained texture and then adapts the
 * widget's size to it.
 */
#include "platform/ui/CImageView.h"

CImageView* CImageView::create()
{
    return vcCreate<CImageView>();
}

CImageView* CImageView::create(const std::string& fileName)
{
    return vcCreate<CImageView>(fileName);
}

CImageView::CImageView()
{
    // Set in the constructor so that it already holds when init loads the first picture.
    m_isSizeFollowsPicture = true;
}

CImageView::~CImageView() = default;

bool CImageView::init()
{
    return CWidget::init();
}

bool CImageView::init(const std::string& fileName)
{
    if (!init()) {
        return false;
    }
    loadTexture(fileName);
    return true;
}

void CImageView::loadTexture(const std::string& fileName)
{
    m_TextureFile = fileName;
    m_Texture = CRefHolder<CTexture>(loadPicture(fileName));
    adaptSizeToPicture(m_Texture.get());
}
