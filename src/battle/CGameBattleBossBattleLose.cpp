/*
 * Fills the defeat panel from values that must be in the members beforehand. setArena loads the
 * layout, puts the boss's idle figure into its holder, then writes the remaining HP, the texts and
 * the player's own line. Touches and the back key go to the base class, which handles the one
 * button.
 */
#include "battle/CGameBattleBossBattleLose.h"

#include "kit/CMonsterAnimation.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CUserInfo.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>

namespace {

using Rank = CGameBossBattleRank;
using Widgets = CWidgetSetter;

const char* const kArenaLayout = "uieditor/battleUi_bossbattle_fail.json";

// The back key: a plain tap on "button_back" while the result accepts
// touches.
const bool s_BackKey = CRunPosition::registerRule(CGameBattleBossBattleLose::kRunPosition, [](CGameMain* main) {
    // The rule is registered while the program loads, before a CGameMain or this screen need
    // exist, so a null in either place does nothing.
    if (CGameBattleBossScreen* screen = main ? main->m_GameBattleBossBattleLose : nullptr) {
        screen->pressBackKey();
    }
});

} // namespace

CGameBattleBossBattleLose* CGameBattleBossBattleLose::create()
{
    return vcCreate<CGameBattleBossBattleLose>();
}

CGameBattleBossBattleLose::CGameBattleBossBattleLose() : CGameBattleBossScreen(kRunPosition) {}

// Naming s_BackKey marks it as used; its registration has already run by then.
bool CGameBattleBossBattleLose::init()
{
    (void)s_BackKey;
    return CGameBattleBossScreen::init();
}

void CGameBattleBossBattleLose::setArena(float y)
{
    CTouchGroup* arena = addArena(kArenaLayout, y, kArenaHeight);
    if (!arena) {
        return;
    }
    if (CUtility::getCurrentLanguage() == 10) {
        Widgets::setImage(arena, "fail_img", "localization/portuguese/Bra_battle_result_lose.png");
    }
    if (CWidget* holder = arena->getWidgetByName("boss")) {
        if (CMonsterAnimation* boss = CMonsterAnimation::create()) {
            char file[64];
            // Grade 3 and index 7 give "monster/battle/n_3_07.ans.lz"; the index is padded to two
            // digits.
            std::snprintf(file, sizeof(file), "monster/battle/n_%d_%02d.ans.lz", m_BossImageGrade, m_BossImageIndex);
            boss->LoadAnimation(file, CMonsterAnimation::kAnimationIdle, true, false);
            boss->setPosition(-10, 10);
            holder->addNode(boss, 10, kMonsterTag);
        }
        holder->setOpacity(0);
    }
    Rank::setRemainingHp(arena, m_BossHpMax, m_BossDamage);
    Widgets::setText(arena, "fail_txt", getText(63));
    Widgets::setText(arena, "retire_txt", getText(64));
    setArenaOwnLine(arena, m_Leader, {"button_back"});
}

void CGameBattleBossBattleLose::touchEvent(CRef* sender, CTouchEventType type)
{
    touchBack(sender, type);
}
