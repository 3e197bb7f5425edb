#pragma once

// The boss fight: one raid boss, its summoner, its HP as a number and a
// gauge, the player's fighters (the leader and up to two unique monsters),
// the three attack buttons, refresh and back, the player's own damage rank
// and the raid's top ten.
//
// Opened by CNetworkManager::RequestBattleBossBattle; an accepted attack
// button sends RequestBattleBossBattleAttack, whose reply stores the outcome
// here and starts the attack show (CGameBattleBossBattleAttack.cpp): the
// fighters come in, strike one after another with the damage split into hit
// numbers, and the boss strikes back at the leader, or falls and the victory
// screen is asked for. Touches stay locked from the attack button to the end of the
// counterattack.

#include "battle/CGameBattleBossScreen.h"

#include <cstdint>
#include <string>
#include <vector>

class CMonsterAnimation;
class CTouchGroup;

class CGameBattleBossBattle : public CGameBattleBossScreen {
public:
    static constexpr int kRunPosition = 32;
    static constexpr int kFighterSlots = 3;
    static constexpr int kAttackers = 4;
    static constexpr int kBossAttacker = 3;
    static constexpr int kMaxHits = 8;
    static constexpr int kMonsterTag = 10;
    static constexpr int kEffectZ = 12;
    static constexpr int kNumberZ = 13;
    static constexpr float kArenaHeight = 857;
    // How long an attacker without attack moments of its own takes to
    // strike and to come back (its one hit, then its return to idle).
    static constexpr float kFallbackHitDelay = 0.3f;
    static constexpr float kFallbackFinishDelay = 0.6f;

    static CGameBattleBossBattle* create();
    CGameBattleBossBattle();
    bool init() override;
    void onExit() override;

    void setDisplayFrame() override;
    void setArena(float y);
    void touchEvent(CRef* sender, CTouchEventType type) override;

    // --- the attack show (CGameBattleBossBattleAttack.cpp) ---

    void setBattlePosition();
    void cbBattlePosition();
    void setAttack();
    void cbAttackPoint0(CRef* sender);
    void cbAttackPoint1(CRef* sender);
    void cbAttackPoint2(CRef* sender);
    void cbAttackPointBoss(CRef* sender);
    void cbSoundPoint0(CRef* sender);
    void cbSoundPoint1(CRef* sender);
    void cbSoundPoint2(CRef* sender);
    void cbSoundPointBoss(CRef* sender);
    void cbFinishPoint0(CRef* sender);
    void cbFinishPoint1(CRef* sender);
    void cbFinishPoint2(CRef* sender);
    void cbFinishPointBoss(CRef* sender);
    void cbReleaseEffect(CRef* node);
    void cbReleaseNumber(CRef* node);
    void cbBattleWin();

    // The rules of the show on plain values.
    // The damage split: shares of fighters 0..2 by their attack values (the
    // leader takes what the two others leave).
    static void splitDamage(int64_t damage, const int32_t (&attacks)[kFighterSlots], int64_t (&shares)[kFighterSlots]);
    // One share over `hitCount` hits (1..8).
    static void splitHits(int64_t share, int hitCount, int64_t (&hits)[kMaxHits]);
    // The attack kinds' gates; 0 accepted, else what refuses: 1 HP, 2 power,
    // 3 gems.
    static int getAttackRefusal(int kind, int hp, int hpMax, int power, int gem);

    CMonsterAnimation* getMonster(int attacker) const;
    // The animation attacker `attacker` plays in the attack shown.
    int getAttackAnimation(int attacker) const;
    // The HP text and gauge from m_BossDamage.
    void updateBossHp();

    int32_t m_BossMidx = 0;
    int64_t m_BossDamage = 0;
    int32_t m_BossImageGrade = 0;
    int32_t m_BossImageIndex = 0;
    int32_t m_FighterCount = 0;
    CBossFighter m_Fighters[kFighterSlots];
    int64_t m_AttackBossDamage = 0;
    int64_t m_TotalBossDamage = 0;
    int32_t m_AttackUserDamage = 0;
    int32_t m_isBossCritical = 0;
    int64_t m_NewGold = 0;
    int64_t m_NewGem = 0;
    int32_t m_NewHp = 0;
    int32_t m_NewPower = 0;
    int32_t m_AttackKind = 0;
    bool m_isBossDefeated = false;
    bool m_isInPosition = false;
    int32_t m_HitCounts[kAttackers] = {};
    int32_t m_HitIndex[kAttackers] = {};
    int64_t m_DamageShares[kAttackers] = {};
    int64_t m_Hits[kAttackers][kMaxHits] = {};
    // Per attacker, for the attack shown: its attack animation runs (set
    // when it starts, cleared at its return to idle), and its strike has
    // been settled (its last hit, or its return to idle without one); a
    // strike is never settled twice, and moments of other animations (the
    // hit) count for nothing.
    bool m_isStriking[kAttackers] = {};
    bool m_isStrikeDone[kAttackers] = {};
    // Attackers whose animation has no attack moments (a file that did not
    // load) strike on the show's own clock: one hit, then the return.
    bool m_isFallback[kAttackers] = {};

private:
    CMonsterAnimation* addMonster(const char* holder, int imageGrade, int imageIndex, const CPoint& start,
                                  bool mirrored, int slot);
    void startStrike(int attacker);
    void onAttackPoint(int attacker, CRef* sender);
    void onFinishPoint(int attacker, CRef* sender);
    void onSoundPoint(int attacker, CRef* sender);
    // The attacker's last hit: the share reaches the HP text, the next one
    // strikes (or the gold, and the boss's fall).
    void settleStrike(int attacker);
    void showHit(int attacker, int target);
    void shake();
};
