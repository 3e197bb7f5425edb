#pragma once

// The full-screen show of one player battle the server has already decided.
// The attacking player's five unique monsters (slots 0-4) and twelve field
// monsters (field slots 0-11) stand on the left, the target's (unique slots
// 5-9, field slots 12-23) on the right. Every unique monster attacks once in
// a shuffled turn order, skilled ones after a skill cut-in; each attack
// knocks out a number of opposing monsters that follows from the two sides'
// powers, walking the attacker's kill list. Only the loser's unique monsters
// can fall. When a side has nothing left standing, or every unique monster
// has had its turn, the show posts its finish notification "_cb_ba_%p" (its
// own address) with itself as the object.
//
// It is no screen of the content host: the builder adds it to CGameMain with
// z-order and tag CGameMain::kBattleAnimationTag (2305). Calling order:
// create, the slot setters, m_UserPower / m_TargetPower / m_isUserWin,
// setAnimation, setFinishCallback, then the add. The finish target is
// expected to remove the show.

#include "kit/CFadeLayer.h"

#include <cstdint>
#include <functional>
#include <string>

class CMenu;
class CMonsterAnimation;
class CWidget;

class CGameBattleAnimation : public CFadeLayer {
public:
    static constexpr int kUniqueSlots = 10;
    static constexpr int kSideUniqueSlots = 5;
    static constexpr int kFieldSlots = 24;
    static constexpr int kSideFieldSlots = 12;
    static constexpr int kKillListLength = 17;
    static constexpr int kSkillNameSize = 48;
    static constexpr int kSkillTextSize = 240;

    static constexpr int kRunPosition = 25;
    // Children of the show.
    static constexpr int kLayoutTag = 10000;
    static constexpr int kLayoutZ = 50000;
    static constexpr int kMissLeftZ = 50001;
    static constexpr int kMissRightZ = 50002;
    static constexpr int kCutinTag = 500000;
    // Nodes hung on a slot widget.
    static constexpr int kMonsterTag = 1000;
    static constexpr int kFieldPictureTag = 1001;
    static constexpr int kEffectTag = 20;
    // Nodes hung on the cut-in's widgets.
    static constexpr int kCutinNodeTag = 10;
    static constexpr int kCutinBoldTag = 11;

    // Fallen states of a slot.
    static constexpr int kStanding = 0;
    static constexpr int kMarked = 1;
    static constexpr int kFallen = 2;

    // Timings (seconds).
    static constexpr float kNextTurnDelay = 0.5f;
    static constexpr float kFinishDelay = 1.0f;
    static constexpr float kSkipEnableDelay = 5.0f;

    static constexpr const char* kLayoutFile = "uieditor/battle_animation/test_1.json";
    static constexpr const char* kLayoutKey = "test_1.json";
    static constexpr const char* kOpeningAnimation = "Animation0";
    static constexpr const char* kMissLeftFile = "uieditor/battle_crimiss/crimiss_l.json";
    static constexpr const char* kMissLeftKey = "crimiss_l.json";
    static constexpr const char* kMissRightFile = "uieditor/battle_crimiss/crimiss_r.json";
    static constexpr const char* kMissRightKey = "crimiss_r.json";
    static constexpr const char* kMissAnimation = "Animation1";
    static constexpr const char* kCutinFile = "uieditor/battle_skill_cutin/NewProject_1.json";
    static constexpr const char* kCutinKey = "NewProject_1.json";
    static constexpr const char* kEffectFile = "monster/critical.ans.lz";
    static constexpr const char* kBattleMusic = "sounds/BGM/battle_normal.mp3";

    static CGameBattleAnimation* create();
    CGameBattleAnimation();
    ~CGameBattleAnimation() override;
    bool init() override;
    void onExit() override;
    void draw() override;

    // --- filling (before setAnimation) ---

    // Slot 0..9 (any other is ignored); the texts are copied, cut to fit.
    void setUniqueMonsterIndex(int slot, int idx, int midx, int attack, int skillType, int skillValue,
                               const char* skillName, const char* skillText);
    // The first unique slot holding server id `idx`, else -1.
    int checkUniqueMonsterIndex(int idx) const;
    // Left field slot i (0..11) / right field slot 12 + i.
    void setNoramlMonsterAttackerIndex(int i, int midx);
    void setNoramlMonsterDefenserIndex(int i, int midx);

    // Builds the stage and starts the opening.
    void setAnimation();

    // The finish notification's observer (not retained); both must be set.
    template <typename T>
    void setFinishCallback(T* target, void (T::*selector)(CRef*))
    {
        if (!target || !selector) {
            setFinishCallback(static_cast<CRef*>(nullptr), std::function<void(CRef*)>());
            return;
        }
        setFinishCallback(static_cast<CRef*>(target),
                          std::function<void(CRef*)>([target, selector](CRef* sender) { (target->*selector)(sender); }));
    }
    template <typename T>
    void setFinishCallback(T* target, void (T::*selector)(CNode*))
    {
        if (!target || !selector) {
            setFinishCallback(static_cast<CRef*>(nullptr), std::function<void(CRef*)>());
            return;
        }
        setFinishCallback(static_cast<CRef*>(target), std::function<void(CRef*)>([target, selector](CRef* sender) {
                              (target->*selector)(dynamic_cast<CNode*>(sender));
                          }));
    }
    void setFinishCallback(CRef* target, std::function<void(CRef*)> selector);
    std::string getFinishNotificationName() const;

    // The skip: the full-window tap and the back key.
    void menuCallbackSkip(CRef* sender);

    // --- internal call-backs ---
    void callbackOpenningFinished();
    void setAttackSelector(CRef* sender);
    void setSoundSelector(CRef* sender);
    void cbSkillCutinFinished();
    void callbackAniMissFinished();
    void releaseEffect(CRef* sender);
    void cbSetNextTurn(float dt);
    void callFinishCallback(float dt);
    void cbSetEnableSkip(float dt);

    // --- looking (tests, the builders) ---
    CWidget* getUniqueWidget(int slot) const;
    CWidget* getFieldWidget(int slot) const;
    CMonsterAnimation* getUniquePlayer(int slot) const;
    // The kill list (A, B or C) an attacker in `slot` walks, or null.
    static const int32_t* getKillList(int slot);
    // How many opposing monsters one attack of `slot` knocks out.
    int64_t getKnockOutCount(int slot) const;
    bool isFinished() const { return m_isFinished; }

    // ---- fields ----
    int32_t m_UserPower = 0;
    int32_t m_TargetPower = 0;
    int32_t m_UserAttackSum = 0;
    int32_t m_TargetAttackSum = 0;
    int32_t m_isUserWin = 0;
    int32_t m_ShowPhase = 0;
    CWidget* m_Layout = nullptr;
    CWidget* m_MissLeftLayout = nullptr;
    CWidget* m_MissRightLayout = nullptr;
    bool m_isSkipEnabled = false;
    int32_t m_AttackerSlot = 0;
    int32_t m_HitCount = 0;
    int32_t m_UniqueCount = 0;
    int32_t m_UniqueIdx[kUniqueSlots] = {};
    int32_t m_UniqueMonster[kUniqueSlots] = {};
    int32_t m_UniqueAttack[kUniqueSlots] = {};
    int32_t m_UniqueSkillType[kUniqueSlots] = {};
    int32_t m_UniqueSkillValue[kUniqueSlots] = {};
    int32_t m_UniqueTurn[kUniqueSlots] = {};
    int32_t m_UniqueHitFrames[kUniqueSlots] = {};
    char m_UniqueSkillName[kUniqueSlots][kSkillNameSize] = {};
    char m_UniqueSkillText[kUniqueSlots][kSkillTextSize] = {};
    int32_t m_UniqueFallen[kUniqueSlots] = {};
    int32_t m_FieldMonster[kFieldSlots] = {};
    int32_t m_FieldFallen[kFieldSlots] = {};
    CRef* m_FinishTarget = nullptr;
    std::function<void(CRef*)> m_FinishSelector;

private:
    void applySkillBonuses();
    void drawTurnOrder();
    void buildUniqueMonsters();
    void buildFieldMonsters();
    void buildMissLayouts(float dy);
    // The slot whose turn number is `turn`, or -1.
    int getSlotOfTurn(int turn) const;
    void startTurn(int slot);
    void playSkillCutin(int slot);
    void markTargets(int slot);
    void flinchTargets(int slot);
    // True when at least one monster fell.
    bool fellTargets(int slot);
    void addHitEffect(CWidget* widget, bool isUnique, bool isRight, bool isSkill, uint8_t opacity);
    void shakeBattlefield();
    void showMiss(int attacker);
    bool isSideStanding(bool isRight) const;
    void finishShow();
    // Stand-ins for a layout animation the package lacks.
    void cbOpeningWithoutAnimation(float dt);
    void cbMissWithoutAnimation(float dt);

    CMenu* m_SkipMenu = nullptr;
    bool m_isFinished = false;
    float m_OffsetY = 0;
};
