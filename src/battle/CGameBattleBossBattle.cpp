/*
 * Builds the boss fight's arena and turns its button presses into server requests. setArena loads
 * the layout, writes the labels and the boss's HP, then hangs an animated monster on each holder
 * in use, so the boss, fighter and HP fields must be filled before it runs. Each monster gets its
 * strike position and its sound, attack and finish handlers here, which is what later lets the
 * attack show run on the animations' own moments. touchEvent filters a touch down to a known
 * button, checks the player's HP, power or gems, and locks touches before it sends an attack. The
 * screen brings its own music and hands back the default tune on exit.
 */
#include "battle/CGameBattleBossBattle.h"

#include "app/CGameApp.h"
#include "platform/base/CClock.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CGameMainBackground.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using Rank = CGameBossBattleRank;
using Widgets = CWidgetSetter;

const char* const kArenaLayout = "uieditor/battleUi_bossbattle.json";
const char* const kButtonSound = "sounds/EFF/button.mp3";
const char* const kErrorSound = "sounds/EFF/error.mp3";
const char* const kBossMusic = "sounds/BGM/battle_boss.mp3";

// The back key on the fight: a plain tap on "button_back" while the arena
// accepts touches.
const bool s_BackKey = CRunPosition::registerRule(CGameBattleBossBattle::kRunPosition, [](CGameMain* main) {
    // Both the main scene and its boss battle pointer can be null, and the key then does nothing.
    if (CGameBattleBossScreen* screen = main ? main->m_GameBattleBossBattle : nullptr) {
        screen->pressBackKey();
    }
});

bool isButton(const std::string& name)
{
    return name == "button_back" || name == "button_ref" || name == "button_nomal" || name == "button_heavy" ||
           name == "button_spc";
}

} // namespace

CGameBattleBossBattle* CGameBattleBossBattle::create()
{
    return vcCreate<CGameBattleBossBattle>();
}

CGameBattleBossBattle::CGameBattleBossBattle() : CGameBattleBossScreen(kRunPosition) {}

// s_BackKey matters for its initialiser, which registers the back key rule; its value is not used,
// and the cast to void just marks it as referenced.
bool CGameBattleBossBattle::init()
{
    (void)s_BackKey;
    return CGameBattleBossScreen::init();
}

void CGameBattleBossBattle::onExit()
{
    CGameBattleBossScreen::onExit();
    unscheduleAllSelectors();
    CGameSound::unloadEFFAll();
    // Noon is preset so that the music choice has a valid hour even if the call leaves the
    // variable untouched.
    int hour = 12;
    CUtility::getLocalTime(nullptr, nullptr, nullptr, &hour, nullptr, nullptr);
    CGameSound::playBGM(CGameMainBackground::getDefaultMusic(hour), true);
}

void CGameBattleBossBattle::setDisplayFrame()
{
    CGameBattleBossScreen::setDisplayFrame();
    CGameSound::unloadEFFAll();
    CGameSound::playBGM(kBossMusic, true);
}

CMonsterAnimation* CGameBattleBossBattle::getMonster(int attacker) const
{
    // The order is the attacker numbering: fighters 0 to 2, then kBossAttacker, which is 3.
    // Callers must expect null for a number out of range, a missing arena or holder, and a wing
    // that was given no monster.
    static const char* const holders[kAttackers] = {"character", "character_lower", "character_upper", "boss"};
    if (attacker < 0 || attacker >= kAttackers) {
        return nullptr;
    }
    CTouchGroup* arena = getArena();
    CWidget* holder = arena ? arena->getWidgetByName(holders[attacker]) : nullptr;
    return holder ? dynamic_cast<CMonsterAnimation*>(holder->getNodeByTag(kMonsterTag)) : nullptr;
}

// The slot must be 0 to 2 or kBossAttacker, as any other value would index past the handler tables
// below. The result is null when the arena or the holder is missing.
CMonsterAnimation* CGameBattleBossBattle::addMonster(const char* holderName, int imageGrade, int imageIndex,
                                                     const CPoint& start, bool mirrored, int slot)
{
    CTouchGroup* arena = getArena();
    CWidget* holder = arena ? arena->getWidgetByName(holderName) : nullptr;
    CMonsterAnimation* monster = holder ? CMonsterAnimation::create() : nullptr;
    if (!monster) {
        return nullptr;
    }
    char file[64];
    // Grade 3 with index 7 gives "monster/battle/n_3_07.ans.lz". Even the longest int values fit
    // the 64 bytes.
    std::snprintf(file, sizeof(file), "monster/battle/n_%d_%02d.ans.lz", imageGrade, imageIndex);
    monster->LoadAnimation(file, CMonsterAnimation::kAnimationIdle, true, false);
    monster->setPosition(start);
    if (mirrored) {
        monster->setFlipX(true);
    }
    holder->addNode(monster, 10, kMonsterTag);
    holder->setOpacity(0);

    CWidget* boss = arena->getWidgetByName("boss");
    CWidget* leader = arena->getWidgetByName("character");
    const CPoint p = monster->getPosition();
    // The monster's position is in its holder's scaled space, while the holders' own positions are
    // not, so a distance between holders is divided by the scale. A zero scale leaves the distance
    // undivided rather than dividing by zero.
    auto ratio = [](float d, float scale) { return scale != 0 ? d / scale : d; };
    // If a needed holder is missing, the strike position stays at the start position.
    CPoint attack = p;
    if (slot == kBossAttacker) {
        if (boss && leader) {
            attack = CPoint(p.x + ratio(leader->getPositionX() - boss->getPositionX(), boss->getScaleX()) + 15,
                            p.y + ratio(leader->getPositionY() - boss->getPositionY(), boss->getScaleY()));
        }
        monster->setSoundSelector(this, &CGameBattleBossBattle::cbSoundPointBoss);
        monster->setAttackSelector(this, &CGameBattleBossBattle::cbAttackPointBoss);
        monster->setFinishSelector(this, &CGameBattleBossBattle::cbFinishPointBoss);
    } else {
        if (boss) {
            // A wing starts half its holder's height lower than the leader, and this adds that
            // half back. With a height of 200 it starts at y -90 and strikes from a base of 10,
            // the same as the leader.
            const float h = slot == 0 ? 0 : holder->getContentSize().height / 2;
            // The fighter stops 20 short of the boss's matching point. For a leader starting at x
            // -575, with holders at 200 and 700 and a scale of 0.5, the result is -575 + 500 / 0.5
            // - 20 = 405.
            attack = CPoint(p.x + ratio(boss->getPositionX() - holder->getPositionX(), holder->getScaleX()) - 20,
                            p.y + h + ratio(boss->getPositionY() - holder->getPositionY(), holder->getScaleY()));
        }
        using Handler = void (CGameBattleBossBattle::*)(CRef*);
        // The handlers receive only the sender, so each slot has its own function to tell which
        // fighter reached the moment. The three tables must keep the same slot order.
        static const Handler sounds[3] = {&CGameBattleBossBattle::cbSoundPoint0, &CGameBattleBossBattle::cbSoundPoint1,
                                          &CGameBattleBossBattle::cbSoundPoint2};
        static const Handler attacks[3] = {&CGameBattleBossBattle::cbAttackPoint0,
                                           &CGameBattleBossBattle::cbAttackPoint1,
                                           &CGameBattleBossBattle::cbAttackPoint2};
        static const Handler finishes[3] = {&CGameBattleBossBattle::cbFinishPoint0,
                                            &CGameBattleBossBattle::cbFinishPoint1,
                                            &CGameBattleBossBattle::cbFinishPoint2};
        monster->setSoundSelector(this, sounds[slot]);
        monster->setAttackSelector(this, attacks[slot]);
        monster->setFinishSelector(this, finishes[slot]);
    }
    monster->setPositionAttack(attack);
    return monster;
}

void CGameBattleBossBattle::setArena(float y)
{
    CTouchGroup* arena = addArena(kArenaLayout, y, kArenaHeight);
    if (!arena) {
        return;
    }
    const char* const pairs[][2] = {{"nomal_txt", "nomal_txt_0"}, {"heavy_txt", "heavy_txt_0"}, {"spc_txt", "spc_txt_0"}};
    // Each label exists as two widgets that must show the same text; i = 1 puts text 42 into both
    // "heavy_txt" and "heavy_txt_0".
    for (int i = 0; i < 3; ++i) {
        Widgets::setText(arena, pairs[i][0], getText(41 + i));
        Widgets::setText(arena, pairs[i][1], getText(41 + i));
    }
    Widgets::setText(arena, "nomal_att_num", getText(44));
    Widgets::setText(arena, "heavy_att_num", getText(45));
    Widgets::setText(arena, "sp_att_num", getText(46));
    Widgets::setText(arena, "nax_num", getText(47));
    Widgets::setText(arena, "hax_num", getText(48));
    Widgets::setText(arena, "sax_num", getText(49));
    Widgets::setText(arena, "ref_txt", getText(55));
    Widgets::setText(arena, "ref_txt_0", getText(55));
    updateBossHp();

    addMonster("boss", m_BossImageGrade, m_BossImageIndex, CPoint(-155, 10), false, kBossAttacker);
    addMonster("character", m_Fighters[0].image_grade, m_Fighters[0].image_index, CPoint(-575, 10), true, 0);
    const char* const wings[2] = {"character_lower", "character_upper"};
    for (int slot = 1; slot < kFighterSlots; ++slot) {
        CWidget* holder = arena->getWidgetByName(wings[slot - 1]);
        if (!holder) {
            continue;
        }
        // The leader is added whatever the count, a wing only when the count exceeds its slot. A
        // count of 2 fills "character_lower" and leaves "character_upper" hidden.
        if (m_FighterCount > slot) {
            const float h = holder->getContentSize().height;
            addMonster(wings[slot - 1], m_Fighters[slot].image_grade, m_Fighters[slot].image_index,
                       CPoint(-375, 10 - h / 2), true, slot);
        } else {
            holder->setOpacity(0);
        }
    }

    // A button added to this list also needs its name in isButton, or touchEvent drops its
    // touches.
    setArenaOwnLine(arena, m_Fighters[0], {"button_nomal", "button_heavy", "button_spc", "button_back", "button_ref"});
}

void CGameBattleBossBattle::updateBossHp()
{
    Rank::setRemainingHp(getArena(), m_BossHpMax, m_BossDamage);
}

// HP is tested first, so a player short of both HP and power is told about HP. Kinds 0 and 1 need
// 1 and 5 power; kind 2 needs 5 gems and ignores power.
int CGameBattleBossBattle::getAttackRefusal(int kind, int hp, int hpMax, int power, int gem)
{
    // The limit is a fifth of the maximum, rounded down: with hpMax 104 it is 20, so 20 HP passes
    // and 19 is refused.
    if (hp < hpMax / 5) {
        return 1;
    }
    switch (kind) {
    case 0:
        return power >= 1 ? 0 : 2;
    case 1:
        return power >= 5 ? 0 : 2;
    case 2:
        return gem >= 5 ? 0 : 3;
    default:
        return 0;
    }
}

void CGameBattleBossBattle::touchEvent(CRef* sender, CTouchEventType type)
{
    CGameMain* main = CGameMain::getInstance();
    if (main) {
        // The time is noted before any filtering, so drags and touches on other widgets count as
        // activity too.
        main->m_LastActivityTime = CClock::now();
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget || !main) {
        return;
    }
    const std::string name = widget->getName();
    if (!isButton(name)) {
        return;
    }
    // The drag rule of the scrolled screen: a press is a touch end that
    // was no drag.
    if (!isPress(sender, type)) {
        return;
    }

    CNetworkManager* net = CGameApp::getNetworkManager();
    CUserInfo* info = main->m_UserInfo;
    if (!net || !info) {
        return;
    }
    if (name == "button_back") {
        CGameSound::playEFF(kButtonSound);
        net->RequestBattleBossRaid();
        return;
    }
    if (name == "button_ref") {
        CGameSound::playEFF(kButtonSound);
        net->RequestBattleBossBattle(m_BossIdx);
        return;
    }
    // Back and refresh have returned by now and isButton admits no other names, so whatever is
    // left must be "button_spc". A new button needs its own branch before this line.
    const int kind = name == "button_nomal" ? 0 : name == "button_heavy" ? 1 : 2;
    // This works on the locally held user values, and a refused attack sends no request and leaves
    // touches unlocked, so the window it opens can be answered.
    switch (getAttackRefusal(kind, info->hp, info->hp_max, info->power, info->gem)) {
    case 1:
        CGameSound::playEFF(kErrorSound);
        main->setWindowQuickADChargeQuestion(getText(77), getText(87), getText(89), getText(91), getText(95),
                                             getText(90), getText(93), getText(96), kind, CGameMain::kChargeHP,
                                             nullptr, static_cast<CRef*>(nullptr), std::function<void()>());
        return;
    case 2:
        CGameSound::playEFF(kErrorSound);
        main->setWindowQuickADChargeQuestion(getText(79), getText(88), getText(89), getText(92), getText(95),
                                             getText(90), getText(94), getText(96), kind, CGameMain::kChargePower,
                                             nullptr, static_cast<CRef*>(nullptr), std::function<void()>());
        return;
    // Lack of gems has no quick charge window like HP and power; it shows a message and offers the
    // way to the shop.
    case 3:
        CGameSound::playEFF(kErrorSound);
        main->setOneTimeMessage(getText(58));
        main->setWindowGotoShopQuestion(getText(81), getText(82), 2, 0, nullptr, static_cast<CRef*>(nullptr),
                                        std::function<void()>());
        return;
    default:
        break;
    }
    // Locking comes before the request, so a second press cannot send another attack while the
    // reply is awaited.
    main->setTouch(false);
    m_AttackKind = kind;
    CGameSound::playEFF(kButtonSound);
    // All three slots are sent whatever m_FighterCount is, so the idx of an unfilled slot goes out
    // as it stands.
    net->RequestBattleBossBattleAttack(m_BossIdx, kind, m_Fighters[0].idx, m_Fighters[1].idx, m_Fighters[2].idx);
}
