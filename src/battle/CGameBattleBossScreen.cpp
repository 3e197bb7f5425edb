/*
 * Shared behaviour of the three single-raid screens. A derived screen fills the boss fields first,
 * then setDisplayFrame makes the list container, addArena hangs the arena layout in it under
 * kArenaTag, and setRank adds ranking rows below. Later calls find the arena again through its
 * tag, not through a stored pointer. Touches and the back key both end in touchBack, which asks
 * the server for the raid list and does not switch screens itself.
 */
#include "battle/CGameBattleBossScreen.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "net/CNetworkManager.h"
#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/ui/CTouchGroup.h"

namespace {

using Widgets = CWidgetSetter;

const int kPortuguese = 10;

} // namespace

CGameBattleBossScreen::CGameBattleBossScreen(int runPosition) : CGameListScreen(runPosition) {}

CGameBattleBossScreen::~CGameBattleBossScreen() = default;

void CGameBattleBossScreen::onExit()
{
    CGameListScreen::onExit();
    // The ranking rows and names go after the base class has done its own exit work, so a change
    // to the base exit still finds them filled.
    m_RankRows.clear();
    m_SummonerName.clear();
    m_BossName.clear();
}

void CGameBattleBossScreen::setDisplayFrame()
{
    const CSize win = CDirector::getInstance()->getWinSize();
    // The list's height comes from CGameBossBattleRank, while its width is the full window. This
    // has to run before addArena and setRank, which both work on m_ListContainer.
    addList(CSize(win.width, CGameBossBattleRank::getScreenHeight(this)));
}

CTouchGroup* CGameBattleBossScreen::getArena() const
{
    // Null both before the list exists and when no arena was added, so callers have to test the
    // result.
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kArenaTag)) : nullptr;
}

CTouchGroup* CGameBattleBossScreen::addArena(const char* file, float y, float height)
{
    if (!m_ListContainer) {
        return nullptr;
    }
    CTouchGroup* arena = Widgets::loadGroup(file);
    if (!arena) {
        return nullptr;
    }
    // y is the arena's top edge but the layout is placed by its bottom: with y 1000 and height 400
    // it sits at 600.
    arena->setPosition(0, y - height);
    m_ListContainer->addChild(arena, 10, kArenaTag);
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        Widgets::setImage(arena, "title_img", "localization/portuguese/t_bossbattle.png");
    }
    Widgets::setText(arena, "summoner", getText(40));
    Widgets::setText(arena, "rank_list_txt", getText(50));
    Widgets::setText(arena, "totalrank_list_txt", getText(51));
    Widgets::setText(arena, "att_txt", getText(52));
    Widgets::setText(arena, "dam_txt", getText(53));
    Widgets::setText(arena, "back_txt", getText(69));
    Widgets::setText(arena, "back_txt_0", getText(69));
    // The names, level and maximum HP are written into the labels once, here. They must be set
    // before addArena is called, since changing the members afterwards does not refresh the
    // layout.
    Widgets::setText(arena, "sum_name", m_SummonerName);
    Widgets::setText(arena, "boss_name", CGameBossBattleRank::getNameLevel(m_BossName.c_str(), m_BossLevel));
    Widgets::setText(arena, "hp_num_full", CUtility::getCommaNumber(m_BossHpMax));
    return arena;
}

void CGameBattleBossScreen::setArenaOwnLine(CTouchGroup* arena, const CBossFighter& leader,
                                            std::initializer_list<const char*> buttons)
{
    for (const char* name : buttons) {
        Widgets::setLive(arena, name, this, &CGameBattleBossScreen::touchEvent);
    }
    // Without a main screen the own line is still laid out, with null for the player's info.
    CGameMain* main = CGameMain::getInstance();
    CGameBossBattleRank::setOwnLine(arena, main ? main->m_UserInfo : nullptr, leader);
}

void CGameBattleBossScreen::setRank(float y, int id, int rank, int attackCount, int64_t attackDamage, int userIdx,
                                    const char* userName, int userHonor, int userLevel, int delegateMidx,
                                    int delegateGrade, int delegateImageGrade, int delegateImageIndex)
{
    // A null user name is replaced by an empty string before the row is built. m_RankCount goes
    // along as the ranking's size, so it should be set before the first row.
    CGameBossBattleRank::setRankRow(m_ListContainer, m_RankRows, m_RankCount, y, id,
                                    CBossRankRow{rank, attackCount, attackDamage, userIdx, userName ? userName : "",
                                                 userHonor, userLevel, delegateMidx, delegateGrade,
                                                 delegateImageGrade, delegateImageIndex, true},
                                    m_Texts);
}

void CGameBattleBossScreen::setMyRank(int rank, int attackCount, int damage)
{
    CGameBossBattleRank::setMyRank(getArena(), rank, attackCount, damage);
}

void CGameBattleBossScreen::touchEvent(CRef* sender, CTouchEventType type)
{
    touchBack(sender, type);
}

void CGameBattleBossScreen::touchBack(CRef* sender, CTouchEventType type)
{
    // Every touch event reaching this point counts as player activity, including those the next
    // test turns away.
    if (CGameMain* main = CGameMain::getInstance()) {
        main->m_LastActivityTime = CClock::now();
    }
    if (!CPopupWindow::isNamed(sender, "button_back") || !isPress(sender, type)) {
        return;
    }
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        app->m_NetworkManager->RequestBattleBossRaid();
    }
}

void CGameBattleBossScreen::pressBackKey()
{
    CTouchGroup* arena = getArena();
    CWidget* back = arena && arena->isTouchEnabled() ? arena->getWidgetByName("button_back") : nullptr;
    if (!back) {
        return;
    }
    // The extra reference keeps this screen alive until the function returns, even if handling the
    // press releases it elsewhere.
    CRefHolder<CGameBattleBossScreen> keep(this);
    // Clears the canceled state so that the ENDED event sent by hand below is judged as a plain
    // tap, not as the end of a drag.
    setTouchCanceled(false);
    touchEvent(back, CTouchEventType::ENDED);
}
