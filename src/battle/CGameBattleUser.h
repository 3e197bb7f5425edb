#pragma once

// Battle tab 1: the opponents the server offers the player, with the
// player's three battle capacities in the header. A row's attack button
// sends the attack, its leader-monster button opens the opponent's profile
// and its scouting button the reconnaissance question. Built only by
// CNetworkManager::CallbackBattleUser (in CGameMain::m_GameBattleUser).
//
// The list is drag-scrolled by the rule of CDragList: the rows' buttons
// take the touch and tell the list.

#include "platform/scene/CLayer.h"
#include "platform/ui/CWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class CDragList;
class CTouchGroup;

class CGameBattleUser : public CLayer {
public:
    static constexpr int kTextCount = 97;
    static constexpr int kRunPosition = 23;
    static constexpr int kInfoRunPosition = 24;
    static constexpr int kRowTagBase = 9000;
    static constexpr float kRowHeight = 133;
    // The list height L is kRowHeight x rows + kBaseHeight; the container is
    // L + kContainerExtra high.
    static constexpr float kBaseHeight = 257;
    static constexpr float kContainerExtra = 46;
    static constexpr int kLayoutTag = 10000;
    static constexpr int kTutorialRingTag = 0x10000f00;
    static constexpr int kInfoWindowTag = 257;
    static constexpr int kInfoDimTag = 256;

    static constexpr const char* kTabLayout = "uieditor/battle_titlemenu.json";
    static constexpr const char* kHeaderLayout = "uieditor/battleUi_nomal_battlelist.json";
    static constexpr const char* kRowLayout = "uieditor/battleUi_nomal_battlelist_table1.json";
    static constexpr const char* kInfoLayout = "uieditor/battleUi_nomal_battlelist_wwinfo.json";

    static CGameBattleUser* create();
    CGameBattleUser();
    ~CGameBattleUser() override;
    bool init() override;
    void onExit() override;

    // The reply's screen texts (kTextCount entries; null reads "").
    void setUiText(const char* const* texts);
    const char* getUiText(int index) const;
    // The tab bar and the list view.
    void setDisplayFrame();
    // The header with the capacities.
    void setGameContents();
    // Row `id` at height y (the row's top).
    void setBattleUser(float y, int id, int uid, const char* name, int level, int honor, int leaderKind);
    // Makes the row arrays for `count` rows (none for 0).
    void setRowCount(int count);

    void setWindowListInfo();
    void setCloseListInfo();
    void cbCloseListInfo(CNode* node, void* data);

    void touchEvent(CRef* sender, CTouchEventType type);
    void touchListInfo(CRef* sender, CTouchEventType type);

    // Kept without a caller.
    void setBattleAnimation() {}
    void cbBattleAnimationFinish(CNode* /*sender*/) {}

    // The header's and a row's touch groups (null when absent).
    CTouchGroup* getHeader() const;
    CTouchGroup* getRow(int id) const;
    // "%s/%s" of the shown count and the capacity.
    static std::string getCapacityText(int64_t shown, int64_t capacity);

    // ---- fields ----
    CDragList* m_ListView = nullptr;
    CLayer* m_ListContainer = nullptr;
    int32_t m_RowCount = 0;
    std::vector<int32_t> m_RowUid;
    std::vector<std::string> m_RowName;
    std::vector<int32_t> m_RowLevel;
    std::vector<int32_t> m_RowHonor;
    int32_t m_BuildingMonsterCount = 0;
    int32_t m_BuildingGuildCount = 0;
    int32_t m_ItemMonsterCount = 0;
    int32_t m_CountMonsterNormal = 0;
    int32_t m_CountMonsterUnique = 0;
    int32_t m_CountMonsterGuild = 0;
    int32_t m_SelectedRow = 0;
    std::vector<std::string> m_Texts;
    bool m_isDragging = false;
    bool m_isDragBlocked = false;
    CPoint m_DragPoint;

private:
    // The row a row button belongs to, or -1.
    int getRowOf(CRef* sender) const;
    bool isRowUidKnown(int row) const;
    // The power and HP checks of an attack or a scouting: false (with the
    // free-charge window) when the player cannot fight now.
    bool checkFit() const;
};
