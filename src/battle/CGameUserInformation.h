#pragma once

// Another player's profile: name, level, trophies, clan, leader monster,
// battle record with win rates, hunting count and achievements, with buttons
// to go back, to scout the player and to attack him. Built only by
// CNetworkManager::CallbackUserInformation in the main scene's overlay host
// (CGameMain::m_GameUserInformation), so that the screen it was opened from
// stays underneath with its touches locked; "button_back" removes the
// overlay again.

#include "main/CGameListScreen.h"
#include "platform/ui/CWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class CTouchGroup;

class CGameUserInformation : public CGameListScreen {
public:
    static constexpr int kTextCount = 78;
    static constexpr int kRunPosition = 73;
    // Base height of the container and the height of one achievement row.
    static constexpr float kBaseHeight = 634;
    static constexpr float kAchievementHeight = 122;
    static constexpr int kTitleTag = 10000;
    static constexpr int kInfoTag = 10001;
    static constexpr int kAchievementTagBase = 20000;
    static constexpr int kItemTagBase = 30000;
    // The parent kind whose scouting and attack are refused.
    static constexpr int kParentRefused = 10;

    static constexpr const char* kTitleLayout = "uieditor/infoUi_titlemenu_other.json";
    static constexpr const char* kInfoLayout = "uieditor/infoUi_otherinfo.json";
    static constexpr const char* kAchievementLayout = "uieditor/infoUi_achieve_table_other.json";
    static constexpr const char* kItemLayout = "uieditor/infoUi_item_table.json";
    static constexpr const char* kItemTitleLayout = "uieditor/battleUi_bosslist_listba.json";

    static CGameUserInformation* create();
    CGameUserInformation();
    ~CGameUserInformation() override;
    bool init() override;
    void onExit() override;

    // The list view and its container.
    void setDisplayFrame() override;
    // The title layout at T - 52 and the background under everything.
    void setTitle(int y);
    void setUserInfo(int y, int statPoint, int statHp, int statEnergy, int statPower, int statAttack, int statDefense,
                     int midx, int grade, int imageGrade, int imageIndex, int clanIdx, int clanGrade, int clanIcon,
                     const char* clanName, int hunting, int attWin, int attLose, int defWin, int defLose,
                     const char* userName, int userLevel, int userHonor);
    void setAchievement(int y, int id, int idx, const char* title, const char* comment, int gradeNow, int gradeTarget,
                        int gradeReward, int64_t termValue, int64_t termTarget, int rewardGem, int gradeCount);
    // Row builders of an item list the reply does not fill yet.
    void setItem(int y, int column, int index, int kind, const char* name, const char* text, int value,
                 int64_t value64, int value2, int value3, int count);
    void setItemTitle(int y);

    void touchEvent(CRef* sender, CTouchEventType type);

    // The profile layout (tag kInfoTag) and an achievement row (null when absent).
    CTouchGroup* getInfo() const;
    CTouchGroup* getAchievement(int id) const;
    // wins x 100 / (wins + losses) as "%.1f%%"; "0.0%" with no battles.
    static std::string getWinRateText(int64_t wins, int64_t losses);

    // ---- fields ----
    CNode* m_ParentScreen = nullptr;
    int32_t m_ParentKind = 0;
    int32_t m_TargetUid = 0;
    int32_t m_StatPoint = 0;
    int32_t m_StatHp = 0;
    int32_t m_StatEnergy = 0;
    int32_t m_StatPower = 0;
    int32_t m_StatAttack = 0;
    int32_t m_StatDefense = 0;
    int32_t m_ItemCount = 0;
    std::vector<int32_t> m_ItemKind;
    std::vector<std::string> m_ItemName;
    std::vector<std::string> m_ItemText;
    std::vector<int32_t> m_ItemValue;
    std::vector<int64_t> m_ItemValue64;
    std::vector<int32_t> m_ItemValue2;
    std::vector<int32_t> m_ItemValue3;
};
