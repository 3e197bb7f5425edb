#pragma once

// The mailbox: four tabs, each a paged list of the player's mail as the
// server keeps it (operator messages and gifts, attack reports, grade
// changes, boss sightings and rewards, clan invitations and answers, cheers,
// ranking rewards). A row claims its gift, takes revenge, goes to a boss
// fight or its outcome, or opens the inviting clan; every change asks the
// server, which names the page to show next. Built only by
// CNetworkManager::CallbackNewsList (in CGameMain::m_GameNews).
//
// The rows and the page bar sit in the drag list: their buttons act only
// when the touch was a press (CGameListScreen::isPress).

#include "main/CGameListScreen.h"

#include <cstdint>
#include <string>
#include <vector>

class CTouchGroup;
namespace tinyxml2 {
class XMLElement;
}

// One mailbox entry as the list reply gives it (the `news` element's
// attributes of the same names).
struct CNewsEntry {
    int64_t idx = 0;
    int32_t sender_idx = 0;
    int32_t type = 0;
    int32_t battle_hp = 0;
    int32_t battle_honor = 0;
    int64_t battle_gold = 0;
    int32_t grade_idx = 0;
    int32_t grade_honor = 0;
    int32_t grade_bonus_gold = 0;
    int32_t regist_date = 0;
    int32_t view_date = 0;
    int32_t sender_level = 0;
    std::string sender_name;
    int32_t gift_normal_midx = 0;
    std::string gift_normal_name;
    int32_t gift_normal_count = 0;
    int32_t gift_item_idx = 0;
    std::string gift_item_name;
    int32_t gift_item_count = 0;
    int32_t gift_data_gold = 0;
    int32_t gift_data_gem = 0;
    int32_t gift_data_hp = 0;
    int32_t gift_data_energy = 0;
    int32_t gift_data_power = 0;
    int32_t gift_regist_date = 0;
    int32_t gift_receive_date = 0;
    int64_t gift_unique_idx = 0;
    int32_t gift_unique_uidx = 0;
    int32_t gift_unique_midx = 0;
    std::string gift_unique_name;
    std::string gift_unique_name_add_0;
    std::string gift_unique_name_add_1;
    int32_t gift_unique_grade_attack = 0;
    int32_t gift_unique_grade_defense = 0;
    int32_t gift_unique_type_skill = 0;
    int32_t gift_unique_grade_skill = 0;
    std::string gift_unique_skill_name_short;
    std::string gift_unique_skill_name_long;
    int32_t guild_idx = 0;
    int32_t guild_honor = 0;
    int32_t guild_icon = 0;
    std::string guild_name;
    int32_t boss_idx = 0;
    int32_t boss_midx = 0;
    std::string boss_name;
    int32_t boss_level = 0;
    int64_t boss_reward_gold = 0;
    int32_t sender_delegate_midx = 0;
    std::string message;
    std::string grade_name;
    int64_t boss_hp_max = 0;
    int64_t boss_damage = 0;
    int32_t boss_regist_date = 0;

    // The entry of a `news` element (absent attributes read 0 or "").
    static CNewsEntry read(const tinyxml2::XMLElement* news);
};

class CGameNews : public CGameListScreen {
  public:
    static constexpr int kTextCount = 45;
    static constexpr int kRunPosition = 63;
    static constexpr int kTabCount = 4;
    static constexpr int kTitleTag = 10000;
    static constexpr int kHeaderTag = 10001;
    static constexpr int kPageBarTag = 30000;
    static constexpr int kRowTagBase = 10000;
    static constexpr float kRowHeight = 105;
    // L = kListBase + kRowHeight x entries (at least the host's height - 103);
    // the container is L + kContainerExtra high.
    static constexpr float kListBase = 139 + 70 + 55;
    static constexpr float kContainerExtra = 46;
    // The page bar shows five pages at a time; no page above kLastPage is
    // ever asked for.
    static constexpr int kPagesShown = 5;
    static constexpr int kLastPage = 100;
    // A boss raid older than this (seconds) is over.
    static constexpr int kBossRaidSeconds = 172800;

    static constexpr const char* kTitleLayout = "uieditor/newsUi_titlemenu.json";
    static constexpr const char* kHeaderLayout = "uieditor/newsUi_bonus_expl.json";
    static constexpr const char* kPageBarLayout = "uieditor/bazaarUi_search_page_button.json";
    static constexpr const char* kBackground = "img/Common/newsUi_background.png";

    static CGameNews* create() { return vcCreate<CGameNews>(); }
    CGameNews() : CGameListScreen(kRunPosition) {}

    // The title bar with the tabs, and the list.
    void setDisplayFrame() override;
    // The header and the background (the container sized first).
    void setGameContents() override;
    // The list reply's whole content: the container sized for `count`
    // entries, the header, the rows of the `news` elements, the page bar.
    void setNewsList(const tinyxml2::XMLElement* root, int count);
    // Row `id` at height y (the row's top), laid out by the entry's type;
    // an unknown type leaves an empty row.
    void setNewsTable(float y, int id, const CNewsEntry& entry);
    void setBottomPageView(float y);
    // The tab bar's state for m_SelectedTab.
    void setTabs(CTouchGroup* title);
    void touchEvent(CRef* sender, CTouchEventType type);

    // The layout of an entry type (null for a type without one).
    static const char* getRowLayout(int type);
    // (total - 1) / page size + 1, never below 1 nor above kLastPage (a page
    // size of 0 or less counts one page).
    static int getPageCount(int64_t total, int64_t pageSize);
    // The first page the bar shows, less one.
    static int getPageBarStart(int page);
    int getPageCount() const { return getPageCount(m_EntryTotalCount, m_PageSize); }
    // The row touch group of entry `id` (null when none).
    CTouchGroup* getRow(int id) const;
    // The entry of a row button (its row's tag), or -1.
    int getEntryOf(CRef* sender) const;

    // ---- fields ----
    int32_t m_NewsCount = 0;
    // Indexed by the entry's `id`.
    std::vector<CNewsEntry> m_Entries;
    // The rows drawn (children of the container; null where none).
    std::vector<CTouchGroup*> m_Rows;
    int32_t m_SelectedTab = 0;
    int32_t m_SelectedPage = 0;
    int32_t m_PageSize = 0;
    int32_t m_EntryTotalCount = 0;
    int32_t m_SelectedIndex = 0;

    void onExit() override;

  private:
    void fillLeader(CTouchGroup* row, const CNewsEntry& entry) const;
    void fillBoss(CTouchGroup* row, const CNewsEntry& entry) const;
    void fillClan(CTouchGroup* row, const CNewsEntry& entry) const;
    void fillBossBonus(CTouchGroup* row, const CNewsEntry& entry) const;
    // The entry a button of an accepted press names, or null.
    const CNewsEntry* pressedEntry(CRef* sender);
    void requestGift(const CNewsEntry& entry);
    void requestPage(int page);
};
