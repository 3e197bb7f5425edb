#pragma once

// Clan search (tab 4 of the clan tab bar): a keyword field and the clans
// whose names match it. Built by CNetworkManager::CallbackGuildSearch (in
// CGameMain::m_GameGuildSearch) with the keyword the server hands back.

#include "guild/CGameGuildList.h"

class CInputLabelTTF;

class CGameGuildSearch : public CGameGuildList {
public:
    static constexpr int kRunPosition = 97;
    static constexpr int kInputTag = 10;
    static constexpr int kMaxKeywordChars = 10;
    static constexpr const char* kPanelLayout = "uieditor/clanUi_clansearch.json";

    static CGameGuildSearch* create();
    CGameGuildSearch() : CGameGuildList(kRunPosition, 4, 0) {}

    static float getContentHeight(int count);
    // The panel with the keyword field preset to `keyword` (null or "":
    // empty).
    void setGameContents(const char* keyword);
    CInputLabelTTF* getInput() const;

    bool isListButton(const std::string& name) const override;
    void touchButton(const std::string& name) override;
    // "button_sch": the keyword cleaned in its field, checked, searched.
    void touchSearch();
};
