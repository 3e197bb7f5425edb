#pragma once

// The hunting screen: one hunting area at a time, a title bar with up to
// three area tabs, two arrows and the auto-play switch, and a vertical list
// of the area's stages with the area boss at the bottom. From a stage the
// player starts a hunt, whose fights the server has decided and the hunt
// window plays turn by turn; after the last won fight come the discovery
// roll, the capture offer, the completion and level-up windows.
//
// The screen is never built locally: CNetworkManager::RequestQuestGetList
// asks for an area and its reply builds a fresh screen. Its popups are
// children of CGameMain (not of the screen), built with CPopupWindow.
//
// Sources by area: CGameQuest.cpp (the list), CGameQuestHunt.cpp (the hunt
// window and its fights), CGameQuestComplete.cpp (capture, completion,
// level up), CGameQuestItemBox.cpp (item box, revival, leaving),
// CGameQuestPopup.cpp (monster information and boss summon),
// CNetworkManagerQuest.cpp (the requests and replies).

#include "main/CGameListScreen.h"
#include "platform/ui/CWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class CMonsterAnimation;
class CTouchGroup;
struct CPopupSpec;

// Per-hit percentages of an attack with n attack moments (row n - 1); a 0
// entry takes the rest of the damage.
extern const uint8_t _hit_percent_table[8][8];

class CGameQuest : public CGameListScreen {
public:
    static constexpr int kTextCount = 68;
    static constexpr float kRowHeight = 182;
    static constexpr int kRowTagBase = 100000;
    static constexpr int kTitleMenuTag = 10000;
    static constexpr int kTutorialRingTag = 0x10000f00;
    static constexpr int kMaxRank = 999;
    static constexpr int kObtainedSlots = 4;
    static constexpr int kMaxHits = 8;
    // Nodes inside the hunt window.
    static constexpr int kMonsterNodeTag = 10;
    static constexpr int kItemBoxTag = 101;
    static constexpr int kHitNumberTag = 1000;
    static constexpr int kCaptureSpriteTag = 1010;
    static constexpr int kWarningTag = 20002;
    static constexpr int kCriticalZ = 357;
    static constexpr int kCountdownTag = 0x10000500;

    // Popup tags (window; its dim is one less).
    static constexpr int kHuntWindowTag = 257;
    static constexpr int kExitWindowTag = 513;
    static constexpr int kRevivalWindowTag = 769;
    static constexpr int kMonsterInfoWindowTag = 1025;
    static constexpr int kBossInfoWindowTag = 1281;
    static constexpr int kCaptureWindowTag = 1793;
    static constexpr int kCaptureAnimationTag = 2049;
    static constexpr int kLevelUpWindowTag = 2305;
    static constexpr int kCompleteWindowTag = 2561;

    // Run positions.
    static constexpr int kPositionList = 15;
    static constexpr int kPositionHunt = 16;
    static constexpr int kPositionExit = 17;
    static constexpr int kPositionRevival = 18;
    static constexpr int kPositionComplete = 19;
    static constexpr int kPositionMonsterInfo = 20;
    static constexpr int kPositionLevelUp = 21;
    static constexpr int kPositionBossInfo = 22;

    // One monster of a stage row.
    struct CMonsterBlock {
        int32_t idx = 0;
        int32_t hp = 0;
        std::string name;
        std::string comment;
        int32_t attack = 0;
        int32_t defense = 0;
        int32_t attribute = 0;
        int32_t grade = 0;
        int32_t count = 0;
    };
    static constexpr int kMonsterBlocks = 5;
    static constexpr int kBossBlock = 4;

    // One stage row (a `quest` element).
    struct CStageRow {
        int32_t idx = 0;
        int32_t area_idx = 0;
        int32_t title_idx = 0;
        std::string title_name;
        int32_t request_energy = 0;
        int32_t request_level = 0;
        CMonsterBlock monsters[kMonsterBlocks];
        int32_t reward_max = 0;
        int32_t reward_experience = 0;
        int32_t capture_idx = 0;
        int32_t discovery_probability = 0;
        int32_t capture_probability = 0;
        int32_t monster_count = 0;
        int32_t grade = 0;
        int32_t item[6] = {};
        int32_t capture_monster_grade = 0;
        int32_t capture_monster_attribute = 0;
        int32_t capture_monster_attack = 0;
        int32_t capture_monster_defense = 0;
        int32_t capture_monster_price_gem = 0;
        std::string capture_monster_name;
        std::string capture_monster_comment;
        bool isPresent = false;
    };

    struct CBossRecord {
        int32_t background = 0;
        int32_t boss_idx = 0;
        int32_t boss_midx = 0;
        std::string boss_name;
        int32_t boss_attack = 0;
        int64_t boss_hp_max = 0;
        int64_t boss_damage = 0;
        int32_t boss_level = 0;
        int32_t boss_grade = 0;
        int32_t boss_attribute = 0;
        int64_t reward_gold = 0;
    };

    struct CFightTurn {
        int32_t user_hp = 0;
        int32_t target_hp = 0;
        int32_t damage = 0;
        int32_t is_critical = 0;
        int32_t winner = 0;
    };

    struct CObtained {
        int32_t kind = 0;
        int32_t count = 0;
    };

    // The popups (all children of CGameMain): layout, height, tags and run
    // positions.
    static const CPopupSpec kHuntPopup;
    static const CPopupSpec kExitPopup;
    static const CPopupSpec kRevivalPopup;
    // Its close goes back to the list or to the hunt window.
    static const CPopupSpec kMonsterInfoPopup;
    static const CPopupSpec kBossInfoPopup;
    // The capture offer takes no run position of its own: the hunt window's
    // stays current.
    static const CPopupSpec kCapturePopup;
    static const CPopupSpec kLevelUpPopup;
    static const CPopupSpec kCompletePopup;

    static CGameQuest* create();
    CGameQuest() : CGameListScreen(kPositionList) {}
    ~CGameQuest() override;
    void onExit() override;

    // The back key's row of a popup of this screen: `widget` of the window
    // `tag` pressed through `handler` on the screen shown.
    static bool registerPopupRow(int position, int tag, const char* widget,
                                 void (CGameQuest::*handler)(CRef*, CTouchEventType));

    // --- the rules, on plain values ---

    // The damage of one attack split over its attack moments.
    static void splitHitDamage(int damage, int hitCount, int32_t (&hits)[kMaxHits]);
    // The discovery chance (percent) of a stage's capture monster.
    static int getDiscoveryChance(int stageProbability, int itemProbability, bool timeItem);
    // The level shown for an area rank.
    static int getAreaLevel(int rank) { return rank > kMaxRank - 2 ? kMaxRank : rank + 1; }
    // The boss a summon would bring at area rank `rank`: attack x (R + 20) /
    // 20 (exact in 64 bits) and maximum HP x (R + 10) / 10 (taken wide, held
    // to the 64-bit range).
    static int64_t getPreviewAttack(int64_t attack, int32_t rank);
    static int64_t getPreviewHp(int64_t hpMax, int32_t rank);
    // The summon's gold bonus at rank R: gold x (R + 10) / 10.
    static int64_t getBossBonus(int64_t gold, int32_t rank);
    // A live boss's remaining HP (a negative damage reads as none) and its
    // gauge's share of the maximum, 0 .. 1 (0 without a positive maximum).
    static int64_t getBossRemainingHp(int64_t hpMax, int64_t damage);
    static float getBossGauge(int64_t hpMax, int64_t damage);
    // The share of the hunt's fights done, in percent (100 without fights).
    static int getHuntPercent(int64_t done, int64_t fights);

    // --- the list (CGameQuest.cpp) ---

    void setDisplayFrame() override;
    void setGameContents() override;
    void setContents(float y, int row, const CStageRow& record);
    void setContentBoss(float y, const char* caption, bool canSummon);
    void setAreaTabEnable();
    void setAutoPlay(bool on, bool store);
    void touchEvent(CRef* sender, CTouchEventType type);
    void cbAutoHuntingNextPlay(float dt);
    void cbTitleMenuAniFinished();
    // The options' auto-play switch (0 without the application).
    static int getAutoPlay();
    // The current area's rank (R).
    int getAreaRank() const;
    // Whether row `row` is open by the unlock rule.
    bool isStageOpen(int row) const;
    // The hunt and lock buttons of one row by the unlock rule.
    void setStageButtons(int row);
    CTouchGroup* getRowLayout(int row) const;
    // The list scrolls one row further down (at most to the bottom) in 1 s.
    void scrollToNextRow();
    const CStageRow* getSelectedStage() const;

    // --- the hunt window (CGameQuestHunt.cpp) ---

    void setWindowDoIt();
    void setNewMonster();
    void setDoItAttack(float dt);
    void cbWindowDoItMonsterAttackPoint(CRef* sender);
    void cbWindowDoItMonsterSoundPoint(CRef* sender);
    void cbWindowDoItMonsterAttackFinished(CRef* sender);
    void cbWindowDoItSetFinished(CNode* node);
    void cbWindowDoItReleaseEffect(CRef* sender);
    void cbWindowDoItReleaseNumber(CNode* node);
    void callbackAniCritialFinished();
    void cbCaptureSpriteActionFinished(CNode* node);
    void cgWindowDoItSetEnableAttackButton();
    void cgWindowDoItSetDisableAttackButton();
    void touchEventDoIt(CRef* sender, CTouchEventType type);
    void setWindowDoItAutoPlay(float dt);
    void setCloseDoIt();
    void cbCloseDoIt(CNode* node, void* data);
    // Attack moments of an attack without any (an animation that did not
    // load): one moment, then the return to idle.
    void cbFallbackAttackPoint(float dt);
    void cbFallbackAttackFinished(float dt);
    CTouchGroup* getHuntWindow() const;
    CMonsterAnimation* getMonster(bool opponent) const;
    // The turn last played (max(turn - 1, 0)), or null without turns.
    const CFightTurn* getPlayedTurn() const;
    void setPlayerHp(int hp);
    void setOpponentHp(int hp);
    void setOpponentPanel();
    CMonsterAnimation* addFightMonster(bool opponent, int kind, const CPoint& position, const CPoint& attack);
    void cbEnableAttackButton(float dt);

    // --- capture, completion, level up (CGameQuestComplete.cpp) ---

    void checkMonsterCapture();
    void setWindowMonsterCapture();
    void touchMonsterCapture(CRef* sender, CTouchEventType type);
    void setMonsterCaptureAutoHungintCountdown(float dt);
    void cbMonsterCaptureAutoHungintCountdown(CNode* node);
    void setAnimationCapture(bool captured);
    void cbAnimationCaptureFinished();
    void setCloseMonsterCapture();
    void cbCloseMonsterCapture(CNode* node, void* data);
    void setWindowDoItComplete();
    void setWindowDoItAniComplete();
    void touchDoItAniComplete(CRef* sender, CTouchEventType type);
    void cbWindowDoItAniComplete(float dt);
    void setCloseDoItAniComplete();
    void cbCloseDoItAniComplete(CNode* node, void* data);
    void setWindowLevelUp();
    void touchLevelUp(CRef* sender, CTouchEventType type);
    void cbWindowLevelUp(float dt);
    void setCloseLevelUp();
    void cbCloseLevelUp(CNode* node, void* data);
    void setWindowMonsterBuy() {}
    void setCloseMonsterBuy(bool) {}
    // Sends the completion with the obtained monsters.
    void sendQuestDoIt(int isdm, int issm);

    // --- item box, revival, leaving (CGameQuestItemBox.cpp) ---

    void setNewItemBox();
    void cbNewItemBoxFadeInFinished();
    void cbNewItemBoxFadeOutFinished();
    void cbNewItemBoxCountStart(float dt);
    void cbNewItemBoxAttackFinished(float dt);
    void setWindowRevival();
    void touchRevival(CRef* sender, CTouchEventType type);
    void setCloseRevival();
    void cbCloseRevival(CNode* node, void* data);
    void setRevival();
    void setWindowExitConfirm();
    void touchExitConfirm(CRef* sender, CTouchEventType type);
    void setCloseExitConfirm();
    void cbCloseExitConfirm(CNode* node, void* data);

    // --- monster information and boss summon (CGameQuestPopup.cpp) ---

    void setWindowMonsterInfo(int idx, int grade, int attribute, int attack, int defense, int imageGrade,
                              int imageIndex, int count, const char* name, const char* comment, bool obtained);
    void setCloseMonsterInfo();
    void touchMonsterInfo(CRef* sender, CTouchEventType type);
    void cbWindowMonsterInfo(float dt);
    void cbCloseMonsterInfo(CNode* node, void* data);
    void setWindowBossInfo();
    void setCloseBossInfo();
    void touchBossInfo(CRef* sender, CTouchEventType type);
    void cbCloseBossInfo(CNode* node, void* data);
    // A monster's figure (kind's animation file) as node tag 10 of `holder`.
    static CMonsterAnimation* addInfoMonster(CTouchGroup* window, const char* holder, int imageGrade,
                                             int imageIndex, const CPoint& position);
    static void setAttributeIcons(CTouchGroup* window, int attribute);

    // ---- fields ----

    int32_t m_AreaIndex = 0;
    int32_t m_AreaCount = 0;
    int32_t m_FirstAreaTab = 0;
    std::vector<std::string> m_AreaNames;
    std::vector<int32_t> m_AreaRanks;
    int32_t m_StageCount = 0;
    std::vector<CStageRow> m_StageRows;
    CBossRecord m_Boss;
    int32_t m_DelegateMonster[7] = {};
    int32_t m_ItemDiscoveryProbability = 0;
    int32_t m_ItemTimeDiscoveryProbability = 0;
    int32_t m_ItemCaptureProbability = 0;

    // The hunt.
    int32_t m_QuestMonsterCount = 0;
    int32_t m_FightIndex = 0;
    int32_t m_FightTurnCount = 0;
    int32_t m_FightTarget[6] = {};
    std::vector<CFightTurn> m_FightTurns;
    int32_t m_HuntUserHp = 0;
    int32_t m_HuntUserHpMax = 0;
    int32_t m_TurnIndex = 0;
    int32_t m_HitCount = 0;
    int32_t m_HitIndex = 0;
    int32_t m_HitDamages[kMaxHits] = {};
    CObtained m_ObtainedMonsters[kObtainedSlots] = {};
    int32_t m_EmptyFights = 0;
    bool m_isMonsterObtained = false;
    bool m_isAutoHunt = false;
    bool m_isItemBoxTurn = false;
    CTouchGroup* m_CriticalLeft = nullptr;
    CTouchGroup* m_CriticalRight = nullptr;
    bool m_isLevelUp = false;
    bool m_isListChanged = false;
    // The attack being played has no attack moments of its own.
    bool m_isFallbackAttack = false;
    // The turn whose attack is playing (its moments read this turn).
    int32_t m_AttackTurn = 0;

    // Capture and completion.
    bool m_isCaptureOffered = false;
    int32_t m_CaptureCountdown = 0;
    bool m_isCaptured = false;
    int32_t m_RewardGold = 0;
    int32_t m_CaptureResultIdx = 0;
    int32_t m_RewardExperience = 0;
    int32_t m_LevelUpAreaIdx = 0;
    int32_t m_LevelUpTitleIdx = 0;

    // Item box.
    int32_t m_ItemBoxType = 0;
    int32_t m_ItemBoxCount = 0;

    int32_t m_SelectedRow = 0;
    bool m_isNewMonsterInfo = false;
    bool m_isWindowConfirmed = false;

protected:
    void draw() override;

private:
    void followPanelOpacity(int windowTag, const char* holder);
    bool isTutorialRefused(bool mainOnly, bool bossOnly);
};
