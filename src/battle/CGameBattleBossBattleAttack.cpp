// CGameBattleBossBattle: the attack show. It plays one attack the server has
// already decided: the fighters' entrance (first attack only), the damage
// split into one share per fighter and each share into hit numbers, the
// strikes in the order fighter 2, 1, 0 with the boss's HP counting up after
// each fighter's last hit, then the boss's counterattack on the leader or,
// when it has fallen, its exit and the victory request.

#include "battle/CGameBattleBossBattle.h"

#include "app/CGameApp.h"
#include "hunting/CGameQuest.h"
#include "kit/CDrawNumberFont.h"
#include "kit/CEffectAnimation.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CMonsterTable.h"
#include "kit/CSaturating.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

const char* const kEffectFile = "monster/critical.ans.lz";
// Indexed by attacker number: the three fighter slots first, the boss last. cbBattlePosition and
// showHit look the widgets up with this index, so the order must match the slots.
const char* const kHolders[CGameBattleBossBattle::kAttackers] = {"character", "character_lower", "character_upper",
                                                                  "boss"};

// Converts with clamping, because casting a float outside the int64_t range is undefined in C++.
// NaN gives 0, values at or below the minimum give INT64_MIN and values from 2^63 up give
// INT64_MAX.
int64_t toInt64(float value)
{
    // The negated comparison is also true for NaN, so NaN ends here and does not reach the cast.
    if (!(value > static_cast<float>(INT64_MIN))) {
        return std::isnan(value) ? 0 : INT64_MIN;
    }
    // INT64_MAX has no exact float and rounds up to 2^63, the first value that no longer fits;
    // hence >= and not >.
    if (value >= static_cast<float>(INT64_MAX)) {
        return INT64_MAX;
    }
    return static_cast<int64_t>(value);
}


// 32-bit wrap of a 64-bit value, as a low-word cut does.
int32_t lowWord(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}


} // namespace

// ---------------------------------------------------------------------------
// Rules

void CGameBattleBossBattle::splitDamage(int64_t damage, const int32_t (&attacks)[kFighterSlots],
                                        int64_t (&shares)[kFighterSlots])
{
    const float sum = static_cast<float>(static_cast<int64_t>(attacks[0]) + attacks[1] + attacks[2]);
    const float whole = static_cast<float>(damage);
    shares[1] = 0;
    shares[2] = 0;
    // Without attack values the leader takes everything.
    if (sum != 0) {
        // toInt64 drops the fraction and the leader later takes what is left, so the shares add up
        // to the damage: 100 over attack values 1, 1, 1 gives 33 to slots 2 and 1 and 34 to the
        // leader.
        shares[2] = toInt64(whole * (static_cast<float>(attacks[2]) / sum));
        shares[1] = toInt64(whole * (static_cast<float>(attacks[1]) / sum));
    }
    // In 64 bits: a damage of 2^31 or more must not wrap the leader's share.
    shares[0] = CSaturating::sub(CSaturating::sub(damage, shares[1]), shares[2]);
}

// Fills hits with the numbers shown for one strike; slots past hitCount stay 0. The table row
// holds one percentage per hit, and a percentage of 0 marks a hit that takes whatever is left.
// These numbers are for display: settleStrike adds the whole share to the boss's damage, so
// rounding here does not touch the HP.
void CGameBattleBossBattle::splitHits(int64_t share, int hitCount, int64_t (&hits)[kMaxHits])
{
    std::fill(std::begin(hits), std::end(hits), 0);
    if (hitCount < 1) {
        return;
    }
    hitCount = std::min(hitCount, kMaxHits);
    const uint8_t* row = _hit_percent_table[hitCount - 1];
    const __int128 whole = share;
    int64_t rest = share;
    for (int j = 0; j < hitCount; ++j) {
        const int64_t percent = row[j];
        int64_t hit = 0;
        if (percent == 0) {
            hit = rest;
        } else {
            // A product under 200 means less than 2 after the division and shows as 1. With a
            // share of 1000, 30 percent gives 300 and leaves 700. The product is 128-bit because a
            // large share times a percentage can exceed 64 bits.
            hit = whole * percent < 200 ? 1 : static_cast<int64_t>(whole * percent / 100);
            rest = std::max<int64_t>(1, CSaturating::sub(rest, hit));
        }
        hits[j] = hit;
    }
}

int CGameBattleBossBattle::getAttackAnimation(int attacker) const
{
    if (attacker == kBossAttacker) {
        return m_isBossCritical == 1 ? CMonsterAnimation::kAnimationSkill : CMonsterAnimation::kAnimationAttack;
    }
    // Kind 1 gives the skill to the leader alone and kind 2 to all three fighters. showHit picks
    // the hit effect by the same conditions, so both must change together.
    const bool skill = attacker == 0 ? m_AttackKind != 0 : m_AttackKind == 2;
    return skill ? CMonsterAnimation::kAnimationSkill : CMonsterAnimation::kAnimationAttack;
}

// ---------------------------------------------------------------------------
// Entrance

void CGameBattleBossBattle::setBattlePosition()
{
    // Touch stays off during the show; onFinishPoint turns it on again after the boss's
    // counterattack.
    CGameMain* main = CGameMain::getInstance();
    if (main) {
        main->setTouch(false);
    }
    std::fill(std::begin(m_HitIndex), std::end(m_HitIndex), 0);
    const int fighters = std::clamp(m_FighterCount, 1, kFighterSlots);

    for (int attacker = 0; attacker < kAttackers; ++attacker) {
        m_isStriking[attacker] = false;
        m_isStrikeDone[attacker] = false;
        m_isFallback[attacker] = false;
        m_HitCounts[attacker] = 0;
        // An empty slot keeps a hit count of 0, for which splitHits writes no numbers.
        if (attacker != kBossAttacker && attacker >= fighters) {
            continue;
        }
        CMonsterAnimation* monster = getMonster(attacker);
        int steps = 0;
        if (monster) {
            monster->getAttackFrame(getAttackAnimation(attacker), &steps);
        }
        // An animation needs 1 to 8 attack moments; without any the show
        // strikes one hit on its own clock, beyond 8 the first 8 count.
        m_isFallback[attacker] = steps < 1;
        m_HitCounts[attacker] = std::clamp(steps, 1, kMaxHits);
    }

    // setAttack sets this flag, so a later attack finds the figures in place and skips the
    // entrance.
    if (m_isInPosition) {
        setAttack();
        return;
    }
    if (CMonsterAnimation* boss = getMonster(kBossAttacker)) {
        boss->runAction(CSequence::create(CMoveBy::create(0.2f, CPoint(170, 0)), CMoveBy::create(0.05f, CPoint(-20, 0))));
    }
    // Start delays per slot. A run lasts 0.25 s, so with three fighters the last arrives at 0.85 s
    // and the strikes begin at 1.15 s; with one they begin at 0.75 s.
    const float delays[kFighterSlots] = {0.2f, 0.4f, 0.6f};
    const float runs[kFighterSlots] = {630, 430, 430};
    for (int slot = 0; slot < fighters; ++slot) {
        if (CMonsterAnimation* monster = getMonster(slot)) {
            monster->runAction(CSequence::create(CDelayTime::create(delays[slot]),
                                                 CMoveBy::create(0.2f, CPoint(runs[slot], 0)),
                                                 CMoveBy::create(0.05f, CPoint(-30, 0))));
        }
    }
    // The strikes begin 0.3 s after the last fighter has arrived; the show
    // keeps that time itself, so that a missing figure cannot stall it.
    runAction(CSequence::create(CDelayTime::create(delays[fighters - 1] + 0.25f),
                                CCallFunc::create(this, &CGameBattleBossBattle::cbBattlePosition),
                                CDelayTime::create(0.3f), CCallFunc::create(this, &CGameBattleBossBattle::setAttack)));
}

// Puts the figures at fixed places once the runs are over, so the strikes do not depend on where
// the relative moves ended.
void CGameBattleBossBattle::cbBattlePosition()
{
    if (CMonsterAnimation* boss = getMonster(kBossAttacker)) {
        boss->setPosition(-10, 10);
    }
    if (CMonsterAnimation* leader = getMonster(0)) {
        leader->setPosition(25, 10);
    }
    CTouchGroup* arena = getArena();
    for (int slot = 1; slot < kFighterSlots; ++slot) {
        CMonsterAnimation* monster = getMonster(slot);
        CWidget* holder = arena ? arena->getWidgetByName(kHolders[slot]) : nullptr;
        if (monster && holder) {
            monster->setPosition(25, 10 - holder->getContentSize().height / 2);
        }
    }
}

// ---------------------------------------------------------------------------
// Strikes

void CGameBattleBossBattle::setAttack()
{
    // Works out the numbers for all strikes before the first begins, then starts the chain; the
    // later steps read m_Hits, m_DamageShares and m_isBossDefeated and do not recompute them. The
    // hit counts must already be set by setBattlePosition.
    m_isInPosition = true;
    std::fill(std::begin(m_DamageShares), std::end(m_DamageShares), 0);
    for (auto& hits : m_Hits) {
        std::fill(std::begin(hits), std::end(hits), 0);
    }
    const int fighters = std::clamp(m_FighterCount, 1, kFighterSlots);
    int32_t attacks[kFighterSlots] = {};
    for (int slot = 0; slot < fighters; ++slot) {
        attacks[slot] = m_Fighters[slot].grade_attack;
    }
    int64_t shares[kFighterSlots] = {};
    splitDamage(m_AttackBossDamage, attacks, shares);
    for (int slot = 0; slot < kFighterSlots; ++slot) {
        m_DamageShares[slot] = shares[slot];
    }
    m_DamageShares[kBossAttacker] = m_AttackUserDamage;
    for (int attacker = 0; attacker < kAttackers; ++attacker) {
        splitHits(m_DamageShares[attacker], m_HitCounts[attacker], m_Hits[attacker]);
    }

    // The counter starts from the damage dealt before this attack. With 1000 so far and shares of
    // 200, 300 and 500 for slots 2, 1 and 0, settleStrike brings it to 1200, 1500 and 2000.
    m_BossDamage = m_TotalBossDamage;
    updateBossHp();
    // The outcome is fixed here, before a blow lands: with 10000 HP, 9500 dealt and an attack of
    // 500, the boss counts as defeated. settleStrike and onFinishPoint both read the flag, so the
    // boss either leaves or strikes back.
    if (CSaturating::add(m_TotalBossDamage, m_AttackBossDamage) >= m_BossHpMax) {
        m_isBossDefeated = true;
    }
    CGameMain* main = CGameMain::getInstance();
    if (main && main->m_UserInfo) {
        main->m_UserInfo->power = m_NewPower;
        main->m_UserInfo->gem = lowWord(m_NewGem);
        main->updateFrameUserInfo();
    }
    // The highest filled slot goes first and settleStrike hands on downwards, so two fighters
    // strike as 1, 0.
    startStrike(fighters - 1);
}

void CGameBattleBossBattle::startStrike(int attacker)
{
    if (attacker < 0 || attacker >= kAttackers) {
        return;
    }
    m_isStriking[attacker] = true;
    m_isStrikeDone[attacker] = false;
    m_HitIndex[attacker] = 0;
    CMonsterAnimation* monster = getMonster(attacker);
    if (monster && !m_isFallback[attacker]) {
        monster->SetAnimationIndex(getAttackAnimation(attacker));
        return;
    }
    // No attack moments to wait for: one hit, then the return to idle.
    if (monster) {
        // The figure still plays its animation, but its attack and finish callbacks are refused in
        // fallback mode; the timers below call with a null sender, which passes.
        monster->SetAnimationIndex(getAttackAnimation(attacker));
    }
    runAction(CSequence::create(CDelayTime::create(kFallbackHitDelay),
                                CCallFunc::create([this, attacker] { onAttackPoint(attacker, nullptr); }),
                                CDelayTime::create(kFallbackFinishDelay - kFallbackHitDelay),
                                CCallFunc::create([this, attacker] { onFinishPoint(attacker, nullptr); })));
}

void CGameBattleBossBattle::onAttackPoint(int attacker, CRef* sender)
{
    // A null sender is the fallback timer. A figure's callback counts if it comes from the figure
    // now in that slot and the strike does not run on the timer, so no hit is counted twice.
    if (sender && (sender != getMonster(attacker) || m_isFallback[attacker])) {
        return;
    }
    // Moments past the planned count are dropped: an animation with 10 moments shows 8 hits.
    if (!m_isStriking[attacker] || m_isStrikeDone[attacker] || m_HitIndex[attacker] >= m_HitCounts[attacker]) {
        return;
    }
    const int target = attacker == kBossAttacker ? 0 : kBossAttacker;
    if (CMonsterAnimation* victim = getMonster(target)) {
        victim->SetAnimationIndex(CMonsterAnimation::kAnimationHit);
    }
    // showHit reads m_HitIndex for the number to show, so the index moves on afterwards.
    showHit(attacker, target);
    m_HitIndex[attacker] += 1;
    if (m_HitIndex[attacker] >= m_HitCounts[attacker]) {
        // The strike settles at its last hit, so the next fighter starts while this one's
        // animation may still be running.
        settleStrike(attacker);
    }
    shake();
}

void CGameBattleBossBattle::showHit(int attacker, int target)
{
    CTouchGroup* arena = getArena();
    CWidget* holder = arena ? arena->getWidgetByName(kHolders[target]) : nullptr;
    if (!holder) {
        return;
    }
    int effect = 0;
    if (attacker == kBossAttacker) {
        effect = m_isBossCritical == 1 ? 1 : 0;
    } else if (attacker == 0) {
        effect = m_AttackKind != 0 ? 1 : 0;
    } else {
        effect = m_AttackKind == 2 ? 1 : 0;
    }
    // A child node inherits its holder's scale, so dividing by it cancels it: in a holder scaled
    // 0.5 the factor is 2. A scale of 0 counts as 1 to avoid a division by zero.
    const float scaleX = holder->getScaleX() != 0 ? holder->getScaleX() : 1;
    const float scaleY = holder->getScaleY() != 0 ? holder->getScaleY() : 1;
    if (CEffectAnimation* flash = CEffectAnimation::create()) {
        flash->LoadAnimation(kEffectFile, effect, true, this, &CGameBattleBossBattle::cbReleaseEffect);
        flash->setPosition(5, 1);
        flash->setOpacity(136);
        if (attacker == kBossAttacker) {
            flash->setScaleX(flash->getScaleX() / scaleX);
            flash->setScaleY(flash->getScaleY() / scaleY);
        }
        holder->addNode(flash, kEffectZ);
    }
    if (CDrawNumberFont* number = CDrawNumberFont::create()) {
        number->LoadingImage(6);
        const int index = std::clamp(m_HitIndex[attacker], 0, kMaxHits - 1);
        number->setNumber(m_Hits[attacker][index], false);
        number->setScaleX(number->getScaleX() / scaleX);
        number->setScaleY(number->getScaleY() / scaleY);
        number->setPosition(5, 100);
        number->runAction(CSpawn::create(CScaleTo::create(0.1f, 0.5f), CMoveBy::create(0.3f, CPoint(0, 30)),
                                         CFadeOut::create(0.3f)));
        number->setCallbackTimer(0.4f, this, &CGameBattleBossBattle::cbReleaseNumber);
        holder->addNode(number, kNumberZ);
    }
}

void CGameBattleBossBattle::shake()
{
    if (m_ListContainer) {
        // The three moves add up to zero, so the container ends where it began.
        m_ListContainer->runAction(CSequence::create(CMoveBy::create(0.01f, CPoint(10, 10)),
                                                     CMoveBy::create(0.02f, CPoint(-20, -20)),
                                                     CMoveBy::create(0.01f, CPoint(10, 10))));
    }
}

void CGameBattleBossBattle::settleStrike(int attacker)
{
    // Both the last hit and the end of the animation call this; without the check the share would
    // be added twice and the next strike started again.
    if (m_isStrikeDone[attacker]) {
        return;
    }
    m_isStrikeDone[attacker] = true;
    CGameMain* main = CGameMain::getInstance();
    CUserInfo* info = main ? main->m_UserInfo : nullptr;
    if (attacker == kBossAttacker) {
        if (info) {
            info->hp = m_NewHp;
            main->updateFrameUserInfo();
        }
        CGameApp* app = CGameApp::getInstance();
        if (app && app->m_NetworkManager) {
            app->m_NetworkManager->RequestUserAbilityValueForGame();
        }
        return;
    }
    m_BossDamage = CSaturating::add(m_BossDamage, m_DamageShares[attacker]);
    updateBossHp();
    if (attacker == 2) {
        startStrike(1);
    } else if (attacker == 1) {
        startStrike(0);
    } else {
        if (info) {
            info->gold = m_NewGold;
            main->updateFrameUserInfo();
        }
        // The exit replaces the counterattack: 1.3 s after the leader's last hit cbBattleWin asks
        // for the victory screen. Without a boss figure the screen runs the same sequence, so the
        // request is still made.
        if (m_isBossDefeated) {
            CFiniteTimeAction* leave = CSequence::create(
                CDelayTime::create(0.2f), CMoveBy::create(0.1f, CPoint(300, 0)), CDelayTime::create(1.0f),
                CCallFunc::create(this, &CGameBattleBossBattle::cbBattleWin));
            if (CMonsterAnimation* boss = getMonster(kBossAttacker)) {
                boss->runAction(leave);
            } else {
                runAction(leave);
            }
        }
    }
}

void CGameBattleBossBattle::onFinishPoint(int attacker, CRef* sender)
{
    if (sender && (sender != getMonster(attacker) || m_isFallback[attacker])) {
        return;
    }
    // A second finish of the same strike is ignored, and so is one that comes before a strike has
    // started.
    if (!m_isStriking[attacker]) {
        return;
    }
    m_isStriking[attacker] = false;
    // An animation that came back with fewer moments than it announced
    // still settles its strike, so the show goes on.
    settleStrike(attacker);
    // Nothing to start after slots 2 and 1, since settleStrike has already started the next
    // fighter. The boss waits for the leader's animation to end, not just for its last hit.
    if (attacker == 0) {
        if (!m_isBossDefeated) {
            startStrike(kBossAttacker);
        }
    } else if (attacker == kBossAttacker) {
        if (CGameMain* main = CGameMain::getInstance()) {
            main->setTouch(true);
        }
    }
}

void CGameBattleBossBattle::onSoundPoint(int attacker, CRef* sender)
{
    auto* monster = dynamic_cast<CMonsterAnimation*>(sender);
    if (!monster || monster != getMonster(attacker)) {
        return;
    }
    const int moment = monster->getSoundFrameIndex();
    if (moment < 0 || moment > 5) {
        return;
    }
    const int kind = attacker == kBossAttacker ? m_BossMidx : m_Fighters[attacker].midx;
    // An animation other than the normal attack takes its sound from the skill list; a sound of 0
    // plays nothing.
    const int sound = monster->m_AnimationIndex == CMonsterAnimation::kAnimationAttack
                          ? CMonsterTable::getAttackSound(kind, moment)
                          : CMonsterTable::getSkillSound(kind, moment);
    if (sound != 0) {
        CGameSound::playEFF(sound);
    }
}

void CGameBattleBossBattle::cbAttackPoint0(CRef* sender) { onAttackPoint(0, sender); }
void CGameBattleBossBattle::cbAttackPoint1(CRef* sender) { onAttackPoint(1, sender); }
void CGameBattleBossBattle::cbAttackPoint2(CRef* sender) { onAttackPoint(2, sender); }
void CGameBattleBossBattle::cbAttackPointBoss(CRef* sender) { onAttackPoint(kBossAttacker, sender); }
void CGameBattleBossBattle::cbSoundPoint0(CRef* sender) { onSoundPoint(0, sender); }
void CGameBattleBossBattle::cbSoundPoint1(CRef* sender) { onSoundPoint(1, sender); }
void CGameBattleBossBattle::cbSoundPoint2(CRef* sender) { onSoundPoint(2, sender); }
void CGameBattleBossBattle::cbSoundPointBoss(CRef* sender) { onSoundPoint(kBossAttacker, sender); }
void CGameBattleBossBattle::cbFinishPoint0(CRef* sender) { onFinishPoint(0, sender); }
void CGameBattleBossBattle::cbFinishPoint1(CRef* sender) { onFinishPoint(1, sender); }
void CGameBattleBossBattle::cbFinishPoint2(CRef* sender) { onFinishPoint(2, sender); }
void CGameBattleBossBattle::cbFinishPointBoss(CRef* sender) { onFinishPoint(kBossAttacker, sender); }

void CGameBattleBossBattle::cbReleaseEffect(CRef* node)
{
    auto* done = dynamic_cast<CNode*>(node);
    if (done && done->getParent()) {
        CRefHolder<CNode> keep(done);
        done->removeFromParentAndCleanup(true);
    }
}

void CGameBattleBossBattle::cbReleaseNumber(CRef* node)
{
    cbReleaseEffect(node);
}

void CGameBattleBossBattle::cbBattleWin()
{
    CGameMain* main = CGameMain::getInstance();
    CUserInfo* info = main ? main->m_UserInfo : nullptr;
    // The town's raid boss is cleared if it is this raid; another raid shown there stays. Zeros
    // mean that no raid is chosen, which lets the raid list pick one again.
    if (info && info->boss_idx == m_BossIdx) {
        info->boss_idx = 0;
        info->boss_midx = 0;
    }
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        app->m_NetworkManager->RequestBattleBossBattleWin(m_BossIdx);
    }
}
