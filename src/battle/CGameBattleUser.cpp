/*
 * Answers what the base opponent list leaves open: which presses pass, whether the player can
 * fight, and which network request a button sends. A row button is turned into an index by
 * getRowOf, and that index picks the opponent's uid from m_RowUid for the request. An attack or a
 * scouting must also get through checkFit, while a profile or a refresh needs no power or HP. The
 * tutorial's state is read from the user info at each use, so the ring and the press gate follow
 * its current step.
 */
#include "battle/CGameBattleUser.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CTouchGroup.h"

#include <functional>

namespace {

// The run position and window tag given here are the ones registered for the back key below, so
// the two must change together.
const CPopupSpec kInfoPopup = {CGameBattleUser::kInfoLayout,    216, CGameBattleUser::kInfoWindowTag,
                               CGameBattleUser::kInfoDimTag,    CGameBattleUser::kInfoRunPosition,
                               false,                           CGameBattleUser::kRunPosition};

// The back key on the info window presses its close button.
const bool s_isInfoRowRegistered =
    CRunPosition::registerPopup(CGameBattleUser::kInfoRunPosition, CGameBattleUser::kInfoWindowTag, "close_button");

} // namespace

CGameBattleUser* CGameBattleUser::create()
{
    return vcCreate<CGameBattleUser>();
}

CGameBattleUser::CGameBattleUser() : CGameBattleOpponentList(kRunPosition, 1) {}

CGameBattleUser::~CGameBattleUser() = default;

// Naming the constant keeps it in use; its registration has already run by the time this function
// does.
bool CGameBattleUser::init()
{
    (void)s_isInfoRowRegistered;
    return CGameBattleOpponentList::init();
}

void CGameBattleUser::onExit()
{
    // A profile opened from this list goes with it.
    if (CGameMain* main = CGameMain::getInstance(); main && main->m_OverlayHost) {
        // Cleared right after the removal, so that later tests of m_OverlayHost don't find a node
        // that has left the scene.
        main->m_OverlayHost->removeFromParent();
        main->m_OverlayHost = nullptr;
    }
    CGameBattleOpponentList::onExit();
}

const CPopupSpec& CGameBattleUser::getInfoPopup() const
{
    return kInfoPopup;
}

CTouchGroup* CGameBattleUser::setBattleUser(float y, int id, int uid, const char* name, int level, int honor,
                                            int leaderKind)
{
    CTouchGroup* row = CGameBattleOpponentList::setBattleUser(y, id, uid, name, level, honor, leaderKind);
    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    // The ring appears for both mission values, a wider condition than isTutorialGate, which needs
    // mission 2 at step 1.
    if (row && info && (info->mission_battle_idx == 1 || info->mission_battle_idx == 2)) {
        if (CSprite* ring = CSprite::create("img/Common/tutorial_ring.png")) {
            ring->setAnchorPoint(CPoint(0.5f, 0.5f));
            // With y = 390 the row spans 390 down to 257, and the ring's centre lies at 301.
            ring->setPosition(430, y - 89);
            // This blend only brightens what is beneath: the ring adds less the lighter the
            // background already is.
            ring->setBlendFunc(CBlendFunc{vcblend::ONE_MINUS_DST_COLOR, vcblend::ONE});
            ring->runAction(CRepeatForever::create(
                CSequence::create(CScaleTo::create(0.3f, 1.3f), CScaleTo::create(0.3f, 1.0f))));
            // Each new row takes the ring from the one before, so a filled list keeps a single
            // ring, on the row added last. The tag doubles as the z order, which lifts the ring
            // above the rows.
            m_ListContainer->removeChildByTag(kTutorialRingTag);
            m_ListContainer->addChild(ring, kTutorialRingTag, kTutorialRingTag);
        }
    }
    return row;
}

void CGameBattleUser::setHeaderButtons(CTouchGroup* header)
{
    for (const char* name : {"button_arrayl", "button_info"}) {
        if (CWidget* button = header->getWidgetByName(name)) {
            button->setTouchEnabled(true);
            // touchEvent belongs to the base class, so the target is cast to the same type as the
            // method pointer.
            button->addTouchEventListener(static_cast<CGameBattleOpponentList*>(this),
                                          &CGameBattleOpponentList::touchEvent);
        }
    }
}

// ---------------------------------------------------------------------------
// Touches

bool CGameBattleUser::isTutorialGate() const
{
    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    return info && info->mission_battle_idx == 2 && info->mission_battle_step == 1;
}

bool CGameBattleUser::isPressAllowed(const std::string& name)
{
    if (isTutorialGate() && name != "Button_att") {
        // The user info can't be null here, because isTutorialGate is true only when it exists.
        CPopupWindow::refuse(CGameMain::getCurrentUserInfo()->getText(18));
        return false;
    }
    return true;
}

bool CGameBattleUser::checkFit() const
{
    CGameMain* main = CGameMain::getInstance();
    const CUserInfo* info = main ? main->m_UserInfo : nullptr;
    if (!main || !info) {
        return false;
    }
    // Power is tested before HP, so a player short of both sees only the power window.
    if (info->power <= 0) {
        CGameSound::playEFF(CPopupWindow::kErrorSound);
        main->setWindowQuickADChargeQuestion(info->getText(99), info->getText(141), info->getText(142),
                                             info->getText(145), info->getText(148), info->getText(143),
                                             info->getText(147), info->getText(149), 1, CGameMain::kChargePower,
                                             nullptr, static_cast<CRef*>(nullptr), std::function<void()>());
        return false;
    }
    // An HP of 19 is refused and 20 passes.
    if (info->hp <= 19) {
        CGameSound::playEFF(CPopupWindow::kErrorSound);
        main->setWindowQuickADChargeQuestion(info->getText(134), info->getText(140), info->getText(142),
                                             info->getText(144), info->getText(148), info->getText(143),
                                             info->getText(146), info->getText(149), 1, CGameMain::kChargeHP,
                                             nullptr, static_cast<CRef*>(nullptr), std::function<void()>());
        return false;
    }
    return true;
}

void CGameBattleUser::touchRefresh()
{
    if (CNetworkManager* net = CGameApp::getNetworkManager()) {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        net->RequestBattleUser(0);
    }
}

void CGameBattleUser::touchAttack(CRef* sender)
{
    // The ring goes before the row and fitness checks, so it disappears even if no attack is sent.
    if (isTutorialGate() && m_ListContainer) {
        m_ListContainer->removeChildByTag(kTutorialRingTag);
    }
    const int row = getRowOf(sender);
    if (row < 0) {
        return;
    }
    m_SelectedRow = row;
    CNetworkManager* net = CGameApp::getNetworkManager();
    if (!net || !checkFit()) {
        return;
    }
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    net->RequestBattleUserAttack(m_RowUid[row], 0, 0);
}

void CGameBattleUser::touchLeader(CRef* sender)
{
    const int row = getRowOf(sender);
    CNetworkManager* net = CGameApp::getNetworkManager();
    if (row < 0 || !net) {
        return;
    }
    m_SelectedRow = row;
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    net->RequestUserInformation(m_RowUid[row], 0);
}

void CGameBattleUser::touchReconnaissance(CRef* sender)
{
    const int row = getRowOf(sender);
    CNetworkManager* net = CGameApp::getNetworkManager();
    // checkFit comes last because it can open a window, which must not happen for a press without
    // a row or a network manager.
    if (row < 0 || !net || !checkFit()) {
        return;
    }
    m_SelectedRow = row;
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    net->RequestBattleReconnaissanceQuestion(m_RowUid[row]);
}
