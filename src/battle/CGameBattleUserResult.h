#pragma once

// The result of a player battle: victory or defeat, gold, trophies and
// experience, both sides' battle strength with the skills used, and one
// grid of monster icons per kind of monster that took part. Its buttons find
// another opponent, attack the same target again, or buy a clan revenge on
// the target; a level-up window may open over it. Built only by
// CNetworkManager::setBattleUserResult from the kept attack reply, through
// CGameMain::openScreen (in CGameMain::m_GameBattleUserResult).

#include "main/CGameScreen.h"
#include "platform/ui/CWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class CTouchGroup;

class CGameBattleUserResult : public CGameScreen {
public:
    static constexpr int kTextCount = 97;
    static constexpr int kRunPosition = 26;
    static constexpr int kClanRevengeRunPosition = 27;
    static constexpr int kLevelUpRunPosition = 28;
    static constexpr int kLayoutTag = 10000;
    static constexpr int kLevelUpWindowTag = 2561;
    static constexpr int kLevelUpDimTag = 2560;
    static constexpr int kClanRevengeWindowTag = 2817;
    static constexpr int kClanRevengeDimTag = 2816;
    static constexpr float kBaseHeight = 1503;
    static constexpr int kIconsPerRow = 7;

    // Panel kinds.
    static constexpr int kPanelUnique = 0;
    static constexpr int kPanelNormal = 1;
    static constexpr int kPanelGuild = 2;
    static constexpr int kPanelGuildDeath = 3;

    static constexpr const char* kFrameLayout = "uieditor/battleUi_nomal_battle_result.json";
    static constexpr const char* kPanelLayout = "uieditor/battleUi_nomal_battle_result_montable1.json";
    static constexpr const char* kUniqueLayout = "uieditor/battleUi_nomal_battle_result_kkmon.json";
    static constexpr const char* kNormalLayout = "uieditor/battleUi_nomal_battle_result_nnmon.json";
    static constexpr const char* kInfoLayout = "uieditor/battleUi_nomal_battle_result_totalinfo.json";
    static constexpr const char* kLevelUpLayout = "uieditor/questui_w_level_up.json";
    static constexpr const char* kClanRevengeLayout = "uieditor/infoUi_ww_clanrevenge.json";

    static CGameBattleUserResult* create();
    CGameBattleUserResult();
    ~CGameBattleUserResult() override;
    bool init() override;

    // The result frame at height y (the screen's fixed frame is this).
    using CGameScreen::setDisplayFrame;
    void setDisplayFrame(float y, int isWin, int64_t goldAdd, int expAdd, int honorAdd, int honorGold, int vipGold);
    static float setFighterBackgroundHeight(int kind, int count);
    void setFighterBackground(float y, int kind, int count);
    void setMonsterUnique(float y, int column, int kind, int grade);
    void setMonsterNormal(float y, int column, int kind, int grade, int count, bool isLoss);
    void setBattleUserInfo(float y, const char* name, int monsterCount, int clanCount, int uniqueCount,
                           int monsterAttack, int clanAttack, int uniqueAttack, int statPoint, int buildingAttack,
                           int skillKind1, int skillKind2, int skillKind3, int skillType1, int skillType2,
                           int skillType3, const char* skillName1, const char* skillName2, const char* skillName3,
                           float skillPoint1, float skillPoint2, float skillPoint3, int skillGrade1, int skillGrade2,
                           int skillGrade3, float panelsHeight, int hpLoss, bool isUser);
    static std::string setSkillPoint(int skillType, float point);
    // The stat bonus of a strength block: (total x statPoint) / 1000, exact
    // (truncated towards zero, saturated).
    static int64_t getStatBonus(int64_t total, int statPoint);

    void setWindowLevelUp(int level, int areaIdx, const char* areaName, int titleIdx, const char* titleName);
    void setCloseLevelUp();
    void cbCloseLevelUp(CNode* node, void* data);
    void touchLevelUp(CRef* sender, CTouchEventType type);
    void setWindowClanRevenge();
    void setCloseClanRevenge();
    void cbCloseClanRevenge(CNode* node, void* data);
    void touchClanRevenge(CRef* sender, CTouchEventType type);
    void touchEvent(CRef* sender, CTouchEventType type);

    // The layouts the screen holds, in the order they were added.
    const std::vector<CTouchGroup*>& getLayouts() const { return m_Layouts; }
    CTouchGroup* getFrame() const;

    // ---- fields ----
    int32_t m_TargetUid = 0;
    bool m_isClanRevengeAttack = false;
    bool m_isRevengeDiverted = false;
    bool m_isRevengeConfirmed = false;

private:
    CTouchGroup* addLayout(const char* file, float x, float y, int z, int tag = -1);

    std::vector<CTouchGroup*> m_Layouts;
};
