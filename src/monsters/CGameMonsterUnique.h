#pragma once

// Monster tab 2: every unique monster the player owns as a grid of unique
// monster cells in the server's order (by attack, defence or grade; a button
// cycles the order), with the holding capacity, the size of the fighting
// set, and marks on the cells: the leader, the monsters that fight (the
// strongest by attack) and those that defend (the strongest by defence). A
// cell opens the monster's information popup with the leader, sale and
// auction actions. Built only by CNetworkManager::CallbackMonsterUniqueGetList
// (in CGameMain::m_GameMonsterUnique).

#include "main/CGameListScreen.h"
#include "main/CPopupWindow.h"
#include "monsters/CUniqueMonsterEntry.h"

#include <array>
#include <cstdint>
#include <vector>

class CTouchGroup;

class CGameMonsterUnique : public CGameListScreen {
public:
    static constexpr int kTextCount = 107;
    static constexpr int kRunPosition = 39;
    static constexpr float kBand = 320;
    static constexpr int kHeaderTag = 10001;
    static constexpr const char* kHeaderLayout = "uieditor/monsterUi_kk_monster.json";
    static constexpr float kListBase = 255;
    static constexpr float kLineHeight = 238;
    static constexpr float kContainerExtra = 46;
    static constexpr float kFirstLineDrop = 181;
    static constexpr float kHeaderDrop = 175;
    static constexpr float kCellOffset = 232;
    // Only the first 80 take part in the marks.
    static constexpr int kMarkPlaces = 80;

    // What the information popup's close does next.
    enum EInfoChoice {
        kInfoClose = 0,
        kInfoAuction = 1,
        kInfoSale = 2,
        kInfoLeader = 3,
        kInfoSold = 10,
        kInfoLeaderSet = 11,
    };

    static inline const CPopupSpec kInfoPopup{"uieditor/monsterUi_ww_kkmon_info.json", 669, 257, 256, 41};
    static inline const CPopupSpec kSalePopup{"uieditor/monsterUi_ww_kkmon_saleshop.json", 413, 513, 512, 43};
    static inline const CPopupSpec kLeaderPopup{"uieditor/bazaarUi_ww_buy_confm.json", 318, 769, 768, 42};
    static inline const CPopupSpec kLegendPopup{"uieditor/monsterUi_kk_monster_wwinfo.json", 412, 1025, 1024, 40};

    static CGameMonsterUnique* create();
    CGameMonsterUnique() : CGameListScreen(kRunPosition, kBand) {}
    bool init() override;
    void onExit() override;
    void draw() override;

    // Capacities of b buildings: holding 30 + 10 b, fighting set 25 + 5 b
    // (64 bits, saturating).
    static int64_t getHoldingCapacity(int64_t buildings);
    static int64_t getFightingSet(int64_t buildings);
    // The list height of c monsters.
    static float getListHeight(int count);

    void setDisplayFrame() override;
    void setGameContents() override;
    // The container and view sized to H; the old offset kept, or the top.
    void setListHeight(float listHeight, bool keepOffset, float offset);
    // The reply's monsters, one cell each, their marks and the town slots.
    void setEntries(std::vector<CUniqueMonsterEntry> entries);
    void setMonsterUniqueEntry(int column, float y, const CUniqueMonsterEntry& entry);
    void setSortMonsterList();
    void touchEvent(CRef* sender, CTouchEventType type);

    void setWindowListInfo();
    void touchListInfo(CRef* sender, CTouchEventType type);
    void setCloseListInfo();
    void cbCloseListInfo(CNode* node, void* data);

    void setWindowUniqueInfo();
    void touchUniqueInfo(CRef* sender, CTouchEventType type);
    void setCloseUniqueInfo();
    void cbCloseUniqueInfo(CNode* node, void* data);

    void setWindowUniqueSale();
    void touchUniqueSale(CRef* sender, CTouchEventType type);
    void setCloseUniqueSale();
    void cbCloseUniqueSale(CNode* node, void* data);

    void setWindowSetDelegate();
    void touchSetDelegate(CRef* sender, CTouchEventType type);
    void setCloseSetDelegate();
    void cbCloseSetDelegate(CNode* node, void* data);

    const CUniqueMonsterEntry* getEntry(int id) const;
    const CUniqueMonsterEntry* getSelected() const { return getEntry(m_SelectedIndex); }
    CTouchGroup* getHeader() const;
    CTouchGroup* getCell(int id) const;

    // ---- fields ----
    int64_t m_LeaderIdx = 0;
    int32_t m_LeaderRow = 0;
    int32_t m_BuildingCount = 0;
    // `monster_count`, capped at the monsters the reply holds.
    int32_t m_MonsterCount = 0;
    std::vector<CUniqueMonsterEntry> m_Entries;
    int32_t m_SelectedIndex = -1;
    int32_t m_InfoChoice = kInfoClose;
    int32_t m_Sort = 0;
    bool m_isConfirmed = false;
    // Entry ids in mark order (-1: no entry at that place) and their keys.
    std::array<int64_t, kMarkPlaces> m_AttackOrder{};
    std::array<int64_t, kMarkPlaces> m_DefenseOrder{};
    std::array<int32_t, kMarkPlaces> m_AttackKey{};
    std::array<int32_t, kMarkPlaces> m_DefenseKey{};
};
