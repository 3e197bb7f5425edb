/*
 * Sets up a root node centred on its anchor, with the window size read once, at init.
 */
#include "platform/scene/CScene.h"

#include "platform/scene/CDirector.h"

CScene* CScene::create()
{
    return vcCreate<CScene>();
}

CScene::CScene()
{
    m_isIgnoreAnchorPointForPosition = true;
    m_AnchorPoint = CPoint(0.5f, 0.5f);
}

bool CScene::init()
{
    m_ContentSize = CDirector::getInstance()->getWinSize();
    return true;
}
