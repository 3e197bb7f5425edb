#pragma once

// The clans the server recommends to a player without one (tab 1 of the
// clan tab bar for them). Built by CNetworkManager::CallbackGuildJoin (in
// CGameMain::m_GameGuildJoin); a row opens that clan's page.

#include "guild/CGameGuildList.h"

class CGameGuildJoin : public CGameGuildList {
public:
    static constexpr int kRunPosition = 86;
    static constexpr const char* kPanelLayout = "uieditor/clanUi_clanjoin.json";

    static CGameGuildJoin* create();
    CGameGuildJoin() : CGameGuildList(kRunPosition, 1, 1) {}

    // Content height of `count` rows.
    static float getContentHeight(int count);
    // The panel with its explanation.
    void setGameContents() override;
};
