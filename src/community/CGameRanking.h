#pragma once

// The player ranking: the player's own rank now and at the last count with
// a marker for the change, and one row per ranked player (rank, level,
// name, trophies, medal, leader monster, change marker), the player's own
// row highlighted. Read-only: the list only scrolls. Built only by
// CNetworkManager::CallbackRanking (in CGameMain::m_GameRanking).

#include "main/CGameListScreen.h"

class CTouchGroup;

class CGameRanking : public CGameListScreen {
  public:
    static constexpr int kTextCount = 4;
    static constexpr int kRunPosition = 115;
    static constexpr int kTitleTag = 10000;
    static constexpr int kHeaderTag = 10001;
    static constexpr int kRowTagBase = 20000;
    static constexpr float kRowHeight = 67;
    static constexpr float kListBase = 302;
    // A rise of this many places or more shows as new.
    static constexpr int kBigRise = 100;

    static constexpr const char* kTitleLayout = "uieditor/RankingUi_titlemenu.json";
    static constexpr const char* kHeaderLayout = "uieditor/RankingUI_rankinfo_nonreward.json";
    static constexpr const char* kRowLayout = "uieditor/RankingUI_rankinfo_table_2.json";
    static constexpr const char* kOwnRowLayout = "uieditor/RankingUI_rankinfo_table_3.json";
    static constexpr const char* kBackground = "img/Common/newsUi_background.png";

    static CGameRanking* create() { return vcCreate<CGameRanking>(); }
    CGameRanking() : CGameListScreen(kRunPosition) {}

    // The list (the whole screen high).
    void setDisplayFrame() override;
    // The header with the own rank `now` and the last count's `old`.
    void setGameContents(int now, int old);
    // Row `id` at height y (the row's top).
    void setUser(float y, int id, int rank, int ranking_old, int user_idx, const char* user_name,
                 int user_level, int user_honor, int delegate_midx);

    // The change marker of rank `now` against `old` (0: not ranked then):
    // "ic_upup" for new (and, with `bigRise`, a rise of 100 places or more),
    // "rank_same", "ic_dw" with "dw_num", or "ic_up" with "up_num".
    static void setRankChange(CTouchGroup* group, int now, int old, bool bigRise);
    CTouchGroup* getRow(int id) const;
    static int getRowTag(int id);
};
