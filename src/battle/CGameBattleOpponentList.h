#pragma once

// What the two opponent lists of the battle section (the battle list and the
// clan revenge list) share: the battle tab bar with one tab current, the
// header with the player's three battle capacities, the opponents' rows
// (tag 9000 + id in the list), the drag rule of their buttons, the tab and
// info buttons, and the info window. Each list keeps its own run positions,
// list base height and what its row buttons do.

#include "main/CGameListScreen.h"
#include "platform/ui/CWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class CTouchGroup;
struct CPopupSpec;

class CGameBattleOpponentList : public CGameListScreen {
public:
    static constexpr int kTextCount = 97;
    static constexpr int kRowTagBase = 9000;
    static constexpr float kRowHeight = 133;
    // The list height L is kRowHeight x rows + the list's base height; the
    // container is L + kContainerExtra high.
    static constexpr float kContainerExtra = 46;
    static constexpr int kLayoutTag = 10000;
    static constexpr int kInfoWindowTag = 257;
    static constexpr int kInfoDimTag = 256;

    static constexpr const char* kHeaderLayout = "uieditor/battleUi_nomal_battlelist.json";
    static constexpr const char* kRowLayout = "uieditor/battleUi_nomal_battlelist_table1.json";
    static constexpr const char* kInfoLayout = "uieditor/battleUi_nomal_battlelist_wwinfo.json";

    // `tab`: the battle tab this list is (1 the battle list, 2 the clan
    // revenge list).
    CGameBattleOpponentList(int runPosition, int tab);
    ~CGameBattleOpponentList() override;

    void onExit() override;

    // The tab bar and the list view.
    void setDisplayFrame() override;
    // The header with the capacities.
    void setGameContents() override;
    // Row `id` at height y (the row's top); returns the row's layout (null
    // when none was added).
    virtual CTouchGroup* setBattleUser(float y, int id, int uid, const char* name, int level, int honor,
                                       int leaderKind);
    // Makes the row arrays for `count` rows (none for 0 or less).
    void setRowCount(int count);

    void setWindowListInfo();
    void setCloseListInfo();
    void cbCloseListInfo(CNode* node, void* data);

    void touchEvent(CRef* sender, CTouchEventType type);
    void touchListInfo(CRef* sender, CTouchEventType type);

    // The header's and a row's touch groups (null when absent).
    CTouchGroup* getHeader() const;
    CTouchGroup* getRow(int id) const;
    // "%s/%s" of the shown count and the capacity.
    static std::string getCapacityText(int64_t shown, int64_t capacity);

    // ---- fields ----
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
    const int m_Tab;

protected:
    // The list's own info window (its height and run positions differ).
    virtual const CPopupSpec& getInfoPopup() const = 0;
    // Whether a row that the reply numbers outside the list is still drawn
    // (its buttons then find no row).
    virtual bool isUnkeptRowDrawn() const { return false; }
    // The header's refresh and info buttons.
    virtual void setHeaderButtons(CTouchGroup* header) = 0;
    // A press the list refuses before any action (false: refused).
    virtual bool isPressAllowed(const std::string& /*name*/) { return true; }
    // The row buttons and the refresh, each list its own way.
    virtual void touchAttack(CRef* sender) = 0;
    virtual void touchLeader(CRef* /*sender*/) {}
    virtual void touchReconnaissance(CRef* sender) = 0;
    virtual void touchRefresh() {}

    // The row a row button belongs to, or -1.
    int getRowOf(CRef* sender) const;
};
