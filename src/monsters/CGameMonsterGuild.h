#pragma once

// The clan's monster pool: the normal monsters of the player's clan grouped
// by grade under a grade bar, three figures of the pool, and a short request
// message the player sends the clan asking for monsters. Reached from the
// normal monster screen's clan button; keeps tab 1 of the monster tab bar
// lit. Its cells are the normal monster kind cells; a cell opens a read-only
// information popup. Built only by CNetworkManager::CallbackMonsterGuildGetList
// (in CGameMain::m_GameMonsterGuild).

#include "main/CGameListScreen.h"
#include "main/CPopupWindow.h"
#include "monsters/CNormalMonsterEntry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CTouchGroup;

class CGameMonsterGuild : public CGameListScreen {
public:
    static constexpr int kTextCount = 107;
    static constexpr int kRunPosition = 47;
    static constexpr int kHeaderTag = 10000;
    static constexpr int kFieldTag = 10;
    static constexpr const char* kHeaderLayout = "uieditor/monsterUi_nomal_monster_clan.json";
    static constexpr const char* kGradeBarLayout = "uieditor/monsterUi_nomal_monster_clan_baa.json";
    static constexpr const char* kBacking = "img/Common/dot_combination.png";
    static constexpr int kGrades = 7;
    static constexpr float kListBase = 305;
    static constexpr float kGradeBarHeight = 51;
    static constexpr float kContainerExtra = 46;
    static constexpr float kHeaderDrop = 278;
    static constexpr float kFirstBarDrop = 275;
    // The longest request, in UTF-8 characters.
    static constexpr int kRequestLength = 30;

    static inline const CPopupSpec kInfoPopup{"uieditor/monsterUi_ww_help_monster_info.json", 597, 257, 256, 48};

    static CGameMonsterGuild* create() { return vcCreate<CGameMonsterGuild>(); }
    CGameMonsterGuild() : CGameListScreen(kRunPosition) {}
    void onExit() override;
    void draw() override;

    // The kinds of each grade 1..7 among `entries`.
    static std::array<int, kGrades> countGrades(const std::vector<CNormalMonsterEntry>& entries);
    // The list height H of those grade counts.
    static float getListHeight(const std::array<int, kGrades>& gradeCounts, float windowHeight);
    // The request text as sent: trimmed of spaces, without < > ' " (a copy;
    // the field keeps what the player typed).
    static std::string cleanRequest(const char* typed);

    void setDisplayFrame() override;
    void setGameContents() override;
    void setListHeight(float listHeight);
    // The kinds by grade under their bars.
    void setEntries(std::vector<CNormalMonsterEntry> entries);
    void setGradeBar(float y, int grade);
    void setMonsterEntry(int column, float y, const CNormalMonsterEntry& entry);
    void touchEvent(CRef* sender, CTouchEventType type);

    void setWindowMonsterInfo();
    void touchMonsterInfo(CRef* sender, CTouchEventType type);
    void setCloseMonsterInfo();
    void cbCloseMonsterInfo(CNode* node, void* data);

    const CNormalMonsterEntry* getEntry(int id) const;
    CTouchGroup* getHeader() const;
    // The request field's text ("" without the field).
    std::string getRequestText() const;

    // ---- fields ----
    int32_t m_MonsterCount = 0;
    std::vector<CNormalMonsterEntry> m_Entries;
    int32_t m_PoolTotal = 0;
    int32_t m_WarMaxCount = 0;
    int32_t m_BuildingMonsterCount = 0;
    std::array<int, kGrades> m_GradeCount{};
    int32_t m_SelectedIndex = -1;
};
