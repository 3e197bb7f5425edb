#pragma once

// The player's own information, in three tabs: information (profile,
// records, the power breakdown, the five stats and the stat point window),
// items (a grid of three a row with each row's bonus; an item's popup sells
// one back) and achievements (progress, stars, gem rewards to collect, and
// the platform's achievements view). Every reply builds a new screen, held
// in CGameMain::m_GameMyInformation; tabs and actions ask the server again.

#include "main/CGameListScreen.h"
#include "main/CPopupWindow.h"

#include <cstdint>
#include <string>
#include <vector>

class CTouchGroup;

class CGameMyInformation : public CGameListScreen {
public:
    static constexpr int kTextCount = 78;
    static constexpr int kRunPosition = 70;
    static constexpr int kItemInfoRunPosition = 71;
    static constexpr int kStatPointRunPosition = 72;

    static constexpr int kTitleTag = 10000;
    static constexpr int kInfoTag = 10001;
    static constexpr int kItemTitleTag = 10002;
    static constexpr int kAchievementTagBase = 20000;
    static constexpr int kItemRowTagBase = 30000;
    static constexpr int kServicesTag = 100;

    static constexpr int kTabInformation = 0;
    static constexpr int kTabItems = 1;
    static constexpr int kTabAchievements = 2;
    static constexpr int kItemsPerRow = 3;
    static constexpr float kItemRowHeight = 92;
    static constexpr float kAchievementHeight = 122;
    // Rows a reply may ask for: far above any player's holdings, low enough
    // that a hostile count builds no endless page.
    static constexpr int kMaxEntries = 3000;

    static constexpr const char* kTitleLayout = "uieditor/infoUi_titlemenu.json";
    static constexpr const char* kInfoLayout = "uieditor/infoUi_myinfo.json";
    static constexpr const char* kItemTitleLayout = "uieditor/infoUi_itemex.json";
    static constexpr const char* kItemRowLayout = "uieditor/infoUi_itemex_table.json";
    static constexpr const char* kAchievementLayout = "uieditor/infoUi_achieve_table.json";
    static constexpr const char* kStatPointLayout = "uieditor/infoUi_ww_statpoint.json";
    static constexpr const char* kItemInfoLayout = "uieditor/infoUi_ww_iteminfo.json";

    static const CPopupSpec kStatPointPopup;
    static const CPopupSpec kItemInfoPopup;

    // The list height H of tab `tab` with `entries` items or achievements
    // (before the floor of the host's height).
    static int64_t getTabHeight(int tab, int entries);
    // "%.1f%%" of wins over wins and losses, "0.0%" without a battle.
    static std::string getWinRate(int64_t wins, int64_t losses);
    // A stat's bonus (a sum times stat / 1000) and the item bonus (a tenth
    // of the sum, with an item that adds to attack and defence).
    static int64_t getStatBonus(int64_t sum, int stat);
    static int64_t getItemBonus(int64_t sum, int itemCount);
    // A gauge's x scale: value / target in 0..1, empty for a target of 0 or
    // below.
    static float getGaugeScale(int64_t value, int64_t target);

    static CGameMyInformation* create();
    CGameMyInformation();
    ~CGameMyInformation() override;
    void onExit() override;

    // The list view; the title menu comes with the tab (setDisplayFrame(tab)).
    void setDisplayFrame() override;
    void setDisplayFrame(int tab);

    void setUserInfo(float y, int statPoint, int statHp, int statEnergy, int statPower, int statAttack,
                     int statDefense, int midx, int grade, int imageGrade, int imageIndex, int clanIdx, int clanGrade,
                     int clanIcon, const char* clanName, int hunting, int attWin, int attLose, int defWin, int defLose,
                     int countHaveNormal, int countHaveUnique, int countLimitGuild, int countBattleNormal,
                     int countBattleUnique, int countBattleGuild, int64_t attackNormal, int64_t attackUnique,
                     int64_t attackGuild, int64_t defenseNormal, int64_t defenseUnique, int64_t defenseGuild,
                     int countItemAddAttdef);
    // Makes room for `count` items (ids 0 .. count - 1).
    void setItemCount(int count);
    // Item `id` of the reply; false for an id outside the items or taken.
    bool setItemEntry(int id, int idx, const char* name, const char* comment, int duration, int64_t priceGold,
                      int performance, int owned);
    void setItemTitle(float y);
    void setItem(float y);
    void setGameCenterAndGameServices(float y);
    void setAchievementCount(int count);
    void setAchievement(float y, int id, int idx, const char* title, const char* comment, int gradeNow,
                        int gradeReward, int gradeRewardButtons, int64_t termValue, int64_t termTarget,
                        int rewardGem, int gradeCount);

    void touchEvent(CRef* sender, CTouchEventType type);
    void menuCallbackGameCenterAndGameServices(CRef* sender);

    // The stat point window.
    void setWindowStatPoint();
    void setCloseStatPoint();
    void cbCloseStatPoint(CNode* node, void* data);
    void touchStatPoint(CRef* sender, CTouchEventType type);
    void cbTouchPressedStatPointAttackPlus(float dt);
    void cbTouchPressedStatPointAttackMinus(float dt);
    void cbTouchPressedStatPointDefensePlus(float dt);
    void cbTouchPressedStatPointDefenseMinus(float dt);
    void cbTouchPressedStatPointHPPlus(float dt);
    void cbTouchPressedStatPointHPMinus(float dt);
    void cbTouchPressedStatPointEnergyPlus(float dt);
    void cbTouchPressedStatPointEnergyMinus(float dt);
    void cbTouchPressedStatPointPowerPlus(float dt);
    void cbTouchPressedStatPointPowerMinus(float dt);

    // The item information popup and its sale.
    void setWindowItemInfo();
    void setCloseItemInfo();
    void cbCloseItemInfo(CNode* node, void* data);
    void touchItemInfo(CRef* sender, CTouchEventType type);

    // ---- fields ----
    int32_t m_StatPoint = 0;
    int32_t m_StatHp = 0;
    int32_t m_StatEnergy = 0;
    int32_t m_StatPower = 0;
    int32_t m_StatAttack = 0;
    int32_t m_StatDefense = 0;
    int32_t m_StatPointLeft = 0;
    int32_t m_AddedHp = 0;
    int32_t m_AddedEnergy = 0;
    int32_t m_AddedPower = 0;
    int32_t m_AddedAttack = 0;
    int32_t m_AddedDefense = 0;
    int32_t m_AchievementCount = 0;
    std::vector<int32_t> m_AchievementIdx;
    int32_t m_ItemCount = 0;
    std::vector<int32_t> m_ItemIdx;
    std::vector<std::string> m_ItemName;
    std::vector<std::string> m_ItemComment;
    std::vector<int32_t> m_ItemDuration;
    std::vector<int64_t> m_ItemPriceGold;
    std::vector<int32_t> m_ItemPerformance;
    std::vector<int32_t> m_ItemOwned;
    int32_t m_SelectedIndex = 0;
    bool m_isConfirmed = false;
    int32_t m_Tab = 0;
    int32_t m_StepRepeat = 0;

private:
    // One of the stat point window's five rows (1 attack, 2 defence, 3 HP,
    // 4 energy, 5 power).
    struct CStatRow {
        int32_t CGameMyInformation::*m_Stat;
        int32_t CGameMyInformation::*m_Added;
        int m_Cap;
        void (CGameMyInformation::*m_Plus)(float);
        void (CGameMyInformation::*m_Minus)(float);
    };
    static const CStatRow kStatRows[5];

    bool isMainTutorialStatStep() const;
    // A plus (+1) or minus (-1) step on row `row` (0-based), then the timer
    // re-armed at the hold-to-repeat pace.
    void stepStatPoint(int row, int delta, void (CGameMyInformation::*self)(float));
    void refreshStatRow(CTouchGroup* window, int row);
    void refreshStatPointsLeft(CTouchGroup* window);
    // The screen's layout of `tag` in the list (the title menu is the
    // screen's own child).
    CTouchGroup* getListGroup(int tag) const;
    std::vector<bool> m_ItemSet;
};
