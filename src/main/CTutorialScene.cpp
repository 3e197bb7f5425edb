/*
 * Forwards each tutorial request to one part of the main scene, reading that part's pointer afresh
 * from the scene on every call, so nothing is kept here between calls and they may come in any
 * order.
 */
#include "main/CTutorialScene.h"

#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "main/CGameMainBackground.h"

void CTutorialScene::setTown(CGameMain* main, bool on)
{
    if (!main) {
        return;
    }
    if (auto* town = main->m_GameMainBackground) {
        town->setAnimation(on);
    }
}

void CTutorialScene::refreshTownWarning(CGameMain* main)
{
    if (!main) {
        return;
    }
    if (auto* town = main->m_GameMainBackground) {
        town->setTutorialWarningEnable();
    }
}

void CTutorialScene::refreshBarWarnings(CGameMain* main)
{
    if (!main) {
        return;
    }
    if (auto* bar = main->m_FrameNavigator) {
        bar->setTutorialWarningEnable();
    }
}
