#pragma once

// The bounty hub: a battle screen of four tabs (the battle list, this hub,
// the clan revenge list and the boss raid list). Nothing in the game opens
// it yet; CNetworkManager::RequestBattleBountyHunting asks for it (the clan
// revenge list's request) and its reply builds the screen with its
// background only, in CGameMain::m_GameBattleBountyHunting. The tab row is
// laid out by setGameContents, whose tabs send the requests their tags name.

#include "main/CGameScreen.h"



class CGameBattleBountyHunting : public CGameScreen {
public:
    static constexpr int kTextCount = 97;
    static constexpr int kTabCount = 4;
    static constexpr float kTabSpacing = 160;
    static constexpr float kTabHeight = 64;
    static constexpr int kTabMenuTagBase = 10000;
    // The tab drawn selected (the hub's own).
    static constexpr int kSelectedTab = 1;

    static CGameBattleBountyHunting* create();
    // The hub keeps the run position it is opened at.
    CGameBattleBountyHunting();
    ~CGameBattleBountyHunting() override;

    // The reply's texts are read and not kept: the hub shows none of them.
    void setUiText(const CServerTexts& texts) override;
    // The hub's height: the window's less the bars, at least 157.
    static float getScreenHeight();
    // The hub's size and its background: the dimmed field and the title
    // frame's three pieces.
    void setDisplayFrame() override;
    // The tab row: `count` tabs (at most four) 160 points apart at the
    // screen's top, captions[i] on tab i, tab 1 selected.
    using CGameScreen::setGameContents;
    void setGameContents(int count, const char* const* captions);
    // A tab's press: by its tag, 0 the battle list, 1 this hub, 2 the clan
    // revenge list, 3 the boss raid list.
    void menuCallbackTopTab(CRef* sender);

    // The menu of tab `tab` (null when absent).
    CNode* getTab(int tab) const;
};
