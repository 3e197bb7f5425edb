/*
 * Sets the run position when the screen is initialised, and keeps a copy of the reply's texts that
 * lasts until the screen leaves the stage.
 */
#include "main/CGameScreen.h"

#include "main/CGameMain.h"

CGameScreen::CGameScreen(int runPosition) : m_ScreenRunPosition(runPosition) {}

CGameScreen::~CGameScreen() = default;

bool CGameScreen::init()
{
    if (!CLayer::init()) {
        return false;
    }
    if (m_ScreenRunPosition > 0) {
        if (CGameMain* main = CGameMain::getInstance()) {
            main->setRunPosition(m_ScreenRunPosition, 0);
        }
    }
    return true;
}

void CGameScreen::onExit()
{
    m_Texts.clear();
    CLayer::onExit();
}

void CGameScreen::setUiText(const CServerTexts& texts)
{
    m_Texts = texts;
}
