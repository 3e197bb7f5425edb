/*
 * Shows the result screen of a failed boss battle: the boss with its remaining HP, the player's
 * own rank line, the ranking rows and a back button. The drawing is largely left to
 * CGameBossBattleRank, while this class holds the data and the list. setUiText and setDisplayFrame
 * have to come before setArena, which reads the texts and needs the list container. setRank then
 * adds rows to that container, and setMyRank fills in the arena found there. onExit empties the
 * texts, names and rows.
 */
#include "battle/CGameBossLose.h"

#include "kit/CMonsterAnimation.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>

namespace {

using Rank = CGameBossBattleRank;

const char* const kArenaLayout = "uieditor/battleUi_bossbattle_fail.json";

// The back key: a plain tap on "button_back" while the result accepts
// touches.
const bool s_BackKey = CRunPosition::registerRule(CGameBattleBossBattleLose::kRunPosition, [](CGameMain* main) {
    Rank::pressBackKey(main ? main->m_GameBattleBossBattleLose : nullptr);
});

} // namespace

CGameBattleBossBattleLose* CGameBattleBossBattleLose::create()
{
    return vcCreate<CGameBattleBossBattleLose>();
}

bool CGameBattleBossBattleLose::init()
{
    if (!CLayer::init()) {
        return false;
    }
    if (CGameMain* main = CGameMain::getInstance()) {
        // The same number the back key rule above is registered under, so the two have to change
        // together.
        main->setRunPosition(kRunPosition, 0);
    }
    (void)s_BackKey;
    return true;
}

void CGameBattleBossBattleLose::onExit()
{
    CLayer::onExit();
    // Labels filled from m_Texts after this point would come out empty, so the texts must be set
    // again before another setArena.
    for (std::string& text : m_Texts) {
        text.clear();
    }
    m_SummonerName.clear();
    m_BossName.clear();
    m_RankRows.clear();
}

const char* CGameBattleBossBattleLose::getText(int index) const
{
    return Rank::text(m_Texts, index);
}

void CGameBattleBossBattleLose::setUiText(const char** texts)
{
    Rank::setTexts(m_Texts, texts);
}

void CGameBattleBossBattleLose::setDisplayFrame()
{
    const CSize win = CDirector::getInstance()->getWinSize();
    Rank::addDragList(this, CSize(win.width, Rank::getScreenHeight(this)), m_ListContainer, m_ListView);
}

void CGameBattleBossBattleLose::setGameContents()
{
}

CTouchGroup* CGameBattleBossBattleLose::getArena() const
{
    // The arena is found by its tag each time. The result is null before setArena has added it, or
    // if the child with that tag is no touch group.
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kArenaTag)) : nullptr;
}

void CGameBattleBossBattleLose::setArena(float y)
{
    if (!m_ListContainer) {
        return;
    }
    // y is the arena's top edge, so its height is taken off to get the position.
    CTouchGroup* arena = Rank::loadLayout(kArenaLayout, CPoint(0, y - kArenaHeight));
    if (!arena) {
        return;
    }
    // Z order 10 puts the arena below the ranking rows, which start at 11 for id 0.
    m_ListContainer->addChild(arena, 10, kArenaTag);
    // These two pictures contain lettering, so Portuguese gets its own files; other languages keep
    // those of the layout.
    if (CUtility::getCurrentLanguage() == 10) {
        Rank::loadImage(arena, "title_img", "localization/portuguese/t_bossbattle.png");
        Rank::loadImage(arena, "fail_img", "localization/portuguese/Bra_battle_result_lose.png");
    }
    if (CWidget* holder = arena->getWidgetByName("boss")) {
        if (CMonsterAnimation* boss = CMonsterAnimation::create()) {
            char file[64];
            // Grade 2 with index 5 gives "monster/battle/n_2_05.ans.lz". Both fields must be set
            // before setArena, as the file is chosen only here.
            std::snprintf(file, sizeof(file), "monster/battle/n_%d_%02d.ans.lz", m_BossImageGrade, m_BossImageIndex);
            boss->LoadAnimation(file, CMonsterAnimation::kAnimationIdle, true, false);
            boss->setPosition(-10, 10);
            holder->addNode(boss, 10, kMonsterTag);
        }
        holder->setOpacity(0);
    }
    Rank::setLabel(arena, "hp_num_full", CUtility::getCommaNumber(m_BossHpMax));
    // Comes after the full HP text and uses the same maximum, so both numbers and the gauge
    // describe one state.
    Rank::setRemainingHp(arena, m_BossHpMax, m_BossDamage);

    Rank::setLabel(arena, "summoner", getText(40));
    Rank::setLabel(arena, "rank_list_txt", getText(50));
    Rank::setLabel(arena, "totalrank_list_txt", getText(51));
    Rank::setLabel(arena, "att_txt", getText(52));
    Rank::setLabel(arena, "dam_txt", getText(53));
    Rank::setLabel(arena, "fail_txt", getText(63));
    Rank::setLabel(arena, "retire_txt", getText(64));
    Rank::setLabel(arena, "back_txt", getText(69));
    Rank::setLabel(arena, "back_txt_0", getText(69));
    Rank::setLabel(arena, "sum_name", m_SummonerName);
    Rank::setLabel(arena, "boss_name", Rank::getNameLevel(m_BossName.c_str(), m_BossLevel));
    CGameMain* main = CGameMain::getInstance();
    // Writes dashes for rank, attacks and damage, so setMyRank has to be called after setArena for
    // its numbers to stay.
    Rank::setOwnLine(arena, main ? main->m_UserInfo : nullptr, m_Leader);
    // The listener holds a bare pointer to this screen, so it must not be called once the screen
    // is gone.
    Rank::wireButton(arena, "button_back", [this](CRef* sender, CTouchEventType type) { touchEvent(sender, type); });
}

void CGameBattleBossBattleLose::setRank(float y, int id, int rank, int attackCount, int64_t attackDamage,
                                        int userIdx, const char* userName, int userHonor, int userLevel,
                                        int delegateMidx, int delegateGrade, int delegateImageGrade,
                                        int delegateImageIndex)
{
    // The values are matched to the fields of CBossRankRow by position, so a change in that
    // struct's order has to be repeated here. The closing true is isPresent. A null userName
    // becomes an empty string, because std::string cannot be built from null.
    Rank::setRankRow(m_ListContainer, m_RankRows, m_RankCount, y, id,
                     CBossRankRow{rank, attackCount, attackDamage, userIdx, userName ? userName : "", userHonor,
                                  userLevel, delegateMidx, delegateGrade, delegateImageGrade, delegateImageIndex,
                                  true},
                     m_Texts);
}

void CGameBattleBossBattleLose::setMyRank(int rank, int attackCount, int damage)
{
    // Before setArena has run getArena gives null, and the call then changes nothing.
    Rank::setMyRank(getArena(), rank, attackCount, damage);
}

void CGameBattleBossBattleLose::setTouchCanceled(bool canceled)
{
    // Works on the same list view and drag flag as touchEvent, so the two have to stay in step.
    Rank::setTouchCanceled(m_ListView, m_isDragging, canceled);
}

void CGameBattleBossBattleLose::touchEvent(CRef* sender, CTouchEventType type)
{
    Rank::touchBack(m_ListView, sender, type, m_isDragging, m_isDragBlocked, m_DragPoint);
}
