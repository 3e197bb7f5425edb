// CGameMain: the HP recovery window the town's recharge building opens. It
// shows what a full recovery costs and the gold in the bank; confirmed, the
// server restores HP and takes its price from the bank, or refuses.
#include "main/CGameMain.h"

#include "app/CGameApp.h"
#include "kit/CUtility.h"
#include "main/CPopupWindow.h"
#include "platform/ui/CTouchGroup.h"

namespace {

const int kRecoverPosition = 13;

// Opened from home only, and back home when it closes.
const CPopupSpec kRecover = {
    "uieditor/recoverUi_ww_recover.json", 557,   CGameMain::kRecoverWindowTag, CGameMain::kRecoverDimTag,
    kRecoverPosition,                     false, CRunPosition::kHome,
};

const bool s_isRecoverRowRegistered = CRunPosition::registerPopup(
    kRecoverPosition, CGameMain::kRecoverWindowTag, "close_button", &CGameMain::touchMonsterRecoverHP);

} // namespace

void CGameMain::setWindowRecoverHP(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4,
                                   int64_t bankGold, int64_t price)
{
    if (CPopupWindow::getWindow(kRecover)) {
        return;
    }
    CTouchGroup* window = CPopupWindow::open(kRecover);
    if (!window) {
        setTouch(true);
        return;
    }
    m_isPopupConfirmed = false;
    CPopupWindow::setLabel(window, "title_1", t0);
    CPopupWindow::setLabel(window, "title_2", t0);
    CPopupWindow::setLabel(window, "expl_txt", t1);
    CPopupWindow::setLabel(window, "bgold_txt", t2);
    CPopupWindow::setLabel(window, "recv_txt", t3);
    CPopupWindow::setLabel(window, "rcv_txt", t4);
    CPopupWindow::setLabel(window, "bgold_num", CUtility::getCommaNumber(bankGold));
    CPopupWindow::setLabel(window, "recv_num", CUtility::getCommaNumber(price));
    CPopupWindow::wireButton(window, "close_button", this, &CGameMain::touchMonsterRecoverHP);
    CPopupWindow::wireButton(window, "button_recover", this, &CGameMain::touchMonsterRecoverHP);
}

void CGameMain::touchMonsterRecoverHP(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // The bank's gold is not weighed against the price here: the server
    // decides, and says so.
    if (CPopupWindow::isNamed(sender, "close_button")) {
        m_isPopupConfirmed = false;
    } else if (CPopupWindow::isNamed(sender, "button_recover")) {
        m_isPopupConfirmed = true;
    } else {
        return;
    }
    CPopupWindow::accept();
    setCloseMonsterRecoverHP();
}

void CGameMain::setCloseMonsterRecoverHP()
{
    CPopupWindow::close(kRecover, this, &CGameMain::cbCloseMonsterRecoverHP);
}

void CGameMain::cbCloseMonsterRecoverHP(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kRecover, m_isPopupConfirmed, nullptr);
    if (m_isPopupConfirmed) {
        CGameApp* app = CGameApp::getInstance();
        if (app && app->m_NetworkManager) {
            app->m_NetworkManager->RequestRecoverDoIt();
        }
    }
}
