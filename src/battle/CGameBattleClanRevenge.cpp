/*
 * The clan revenge variant of the opponent list: the base class builds the rows and sorts the
 * touches by button name, and this class supplies the info window's spec, the header's buttons and
 * the two row actions. Both actions turn the pressed button into a row number and send that row's
 * stored uid to the server. An attack has to pass the power check first, while scouting does not.
 */
#include "battle/CGameBattleClanRevenge.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/ui/CTouchGroup.h"

#include <functional>

namespace {

const CPopupSpec kInfoPopup = {CGameBattleClanRevenge::kInfoLayout,    388, CGameBattleClanRevenge::kInfoWindowTag,
                               CGameBattleClanRevenge::kInfoDimTag,    CGameBattleClanRevenge::kInfoRunPosition,
                               false,                                  CGameBattleClanRevenge::kRunPosition};

// The back key on the info window presses its close button.
const bool s_isInfoRowRegistered = CRunPosition::registerPopup(
    CGameBattleClanRevenge::kInfoRunPosition, CGameBattleClanRevenge::kInfoWindowTag, "close_button");

} // namespace

CGameBattleClanRevenge* CGameBattleClanRevenge::create()
{
    return vcCreate<CGameBattleClanRevenge>();
}

CGameBattleClanRevenge::CGameBattleClanRevenge() : CGameBattleOpponentList(kRunPosition, 2) {}

CGameBattleClanRevenge::~CGameBattleClanRevenge() = default;

bool CGameBattleClanRevenge::init()
{
    (void)s_isInfoRowRegistered;
    return CGameBattleOpponentList::init();
}

const CPopupSpec& CGameBattleClanRevenge::getInfoPopup() const
{
    return kInfoPopup;
}

void CGameBattleClanRevenge::setHeaderButtons(CTouchGroup* header)
{
    // This list has no refresh.
    if (CWidget* refresh = header->getWidgetByName("button_arrayl")) {
        refresh->setVisible(false);
    }
    if (CWidget* info = header->getWidgetByName("button_info")) {
        info->setTouchEnabled(true);
        // touchEvent belongs to the base class, so this is cast to match the member pointer's
        // class. The press then comes back through the base's dispatch by name.
        info->addTouchEventListener(static_cast<CGameBattleOpponentList*>(this),
                                    &CGameBattleOpponentList::touchEvent);
    }
}

bool CGameBattleClanRevenge::checkPower() const
{
    CGameMain* main = CGameMain::getInstance();
    const CUserInfo* info = main ? main->m_UserInfo : nullptr;
    // With no main screen or player info the attack is refused silently; the sound and the shop
    // question belong only to the case of no power.
    if (!main || !info) {
        return false;
    }
    if (info->power <= 0) {
        CGameSound::playEFF(CPopupWindow::kErrorSound);
        main->setWindowGotoShopQuestion(info->getText(99), info->getText(100), 1, 133, nullptr,
                                        static_cast<CRef*>(nullptr), std::function<void()>());
        return false;
    }
    return true;
}

void CGameBattleClanRevenge::touchAttack(CRef* sender)
{
    const int row = getRowOf(sender);
    if (row < 0) {
        return;
    }
    // The row is remembered before the checks, so an attack refused for lack of power still moves
    // the selection.
    m_SelectedRow = row;
    CNetworkManager* net = CGameApp::getNetworkManager();
    // The network manager is tested first, so the shop question does not appear when no request
    // could be sent anyway.
    if (!net || !checkPower()) {
        return;
    }
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    net->RequestBattleUserAttack(m_RowUid[row], 0, 1);
}

void CGameBattleClanRevenge::touchReconnaissance(CRef* sender)
{
    const int row = getRowOf(sender);
    CNetworkManager* net = CGameApp::getNetworkManager();
    // A row of -1 must stop here, since it would index m_RowUid out of bounds. Unlike an attack,
    // the selection changes only once the request can go out.
    if (row < 0 || !net) {
        return;
    }
    m_SelectedRow = row;
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    net->RequestBattleReconnaissanceQuestion(m_RowUid[row]);
}
