/*
 * Turns the reply about finished trades into two grids and lets the player collect one trade at a
 * time through a popup. setReply fills the two vectors and starts a one-second timer that ages the
 * entries and refreshes an open popup's text. A cell press selects a row and opens the popup; its
 * buttons only record the choice in m_isCloseOnly and start the close. The network request goes
 * out from the close callback, which looks the entry up again by m_SelectedRow. Both popups share
 * that row and that flag, so each opening resets the flag.
 */
#include "auction/CGameAuctionCompleted.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

namespace {

// The constants exist so that the registrations run during static initialization. The popup specs
// are inline variables defined in the header above, so they are initialized before they are read
// here.
const bool s_isBoughtRow =
    CRunPosition::registerPopup(CGameAuctionCompleted::kBoughtPopup.m_RunPosition,
                                CGameAuctionCompleted::kBoughtPopup.m_WindowTag, "button_wclose");
const bool s_isSoldRow =
    CRunPosition::registerPopup(CGameAuctionCompleted::kSoldPopup.m_RunPosition,
                                CGameAuctionCompleted::kSoldPopup.m_WindowTag, "button_wclose");

} // namespace

CGameAuctionCompleted* CGameAuctionCompleted::create()
{
    return vcCreate<CGameAuctionCompleted>();
}

void CGameAuctionCompleted::onExit()
{
    // Undoes the schedule made in setReply, so that the timer doesn't go on running for a screen
    // that has left the stage.
    unschedule(&CGameAuctionCompleted::callbackAuctionTimer);
    CGameListScreen::onExit();
}

void CGameAuctionCompleted::draw()
{
    // Both window tags are handled on each frame, before the base class draws, so that a change
    // made here shows in the same frame.
    CUniqueMonsterEntry::followPanelOpacity(kBoughtPopup.m_WindowTag);
    CUniqueMonsterEntry::followPanelOpacity(kSoldPopup.m_WindowTag);
    CGameListScreen::draw();
}

float CGameAuctionCompleted::getListHeight(int64_t bought, int64_t sold)
{
    // 153 is the height of this tab's first title, which counts only when the bought grid is
    // empty.
    return getGridsHeight(bought, sold, 153);
}

int64_t CGameAuctionCompleted::getCommission(int64_t price, int64_t percent)
{
    // Multiplying before dividing keeps the small amounts: a price of 99 at 5 percent gives 495 /
    // 100 = 4, while dividing first would give 0.
    return CAuctionFrame::multiply64(price, percent) / 100;
}

std::string CGameAuctionCompleted::getAgoText(int32_t time)
{
    return std::string(CUtility::getDateTimeToShortString(time)) + " ago";
}

void CGameAuctionCompleted::setReply(const tinyxml2::XMLElement* root)
{
    const int32_t bought = CReplyReader::intText(CReplyReader::firstChild(root, "buy_monster_count"));
    const int32_t sold = CReplyReader::intText(CReplyReader::firstChild(root, "selling_monster_count"));
    m_BuildingCount = CReplyReader::intText(CReplyReader::firstChild(root, "building_count"));
    m_UniqueCount = CReplyReader::intText(CReplyReader::firstChild(root, "unique_count"));
    m_Commission = CReplyReader::intText(CReplyReader::firstChild(root, "environment_auction_commission"));
    // The announced count is handed to collect, but the stored counts below come from the vectors'
    // sizes, so they agree with the entries that can be shown and selected.
    m_Bought = CAuctionEntry::collect(root, "buy_monster", bought, false);
    m_Sold = CAuctionEntry::collect(root, "selling_monster", sold, false);
    m_BoughtCount = static_cast<int32_t>(m_Bought.size());
    m_SoldCount = static_cast<int32_t>(m_Sold.size());
    // The vectors and the reply's numbers are stored before the grids are built from them.
    setGrids(m_Bought, m_Sold);
    // The interval must stay one second, because callbackAuctionTimer adds a single second per
    // call whatever time has really passed.
    schedule(&CGameAuctionCompleted::callbackAuctionTimer, 1.0f);
}

void CGameAuctionCompleted::setMonsterUniqueEntryBuy(int column, float y, const CAuctionEntry& entry)
{
    addFirstCell(column, y, entry);
}

void CGameAuctionCompleted::setMonsterUniqueEntrySale(int column, float y, const CAuctionEntry& entry)
{
    addSecondCell(column, y, entry);
}

void CGameAuctionCompleted::callbackAuctionTimer(float /*dt*/)
{
    for (CAuctionEntry& entry : m_Bought) {
        entry.time = CAuctionFrame::nextSecond(entry.time);
    }
    // A negative sold time is the server's mark and stays as it is.
    for (CAuctionEntry& entry : m_Sold) {
        if (entry.time >= 0) {
            entry.time = CAuctionFrame::nextSecond(entry.time);
        }
    }
    // The window is looked up on each tick rather than kept, so a popup that is not open is
    // skipped. The row alone doesn't tell which grid it belongs to; the open popup decides which
    // vector is searched.
    if (CTouchGroup* window = CPopupWindow::getWindow(kBoughtPopup)) {
        if (const CAuctionEntry* entry = getBought()) {
            CWidgetSetter::setText(window, "time_num", getAgoText(entry->time));
        }
    }
    if (CTouchGroup* window = CPopupWindow::getWindow(kSoldPopup)) {
        if (const CAuctionEntry* entry = getSold()) {
            CWidgetSetter::setText(window, "ftime_num", getAgoText(entry->time));
        }
    }
}

// ---------------------------------------------------------------------------
// A bought monster

void CGameAuctionCompleted::setWindowMonsterPurchasedGetMonster()
{
    const CAuctionEntry* entry = getBought();
    if (!entry) {
        return;
    }
    // An earlier popup may have been closed with the flag set, and the sold popup uses the same
    // flag.
    m_isCloseOnly = false;
    CTouchGroup* window = CPopupWindow::open(kBoughtPopup);
    if (!window) {
        return;
    }
    CWidgetSetter::setText(window, "cost_txt", getUiText(71));
    CWidgetSetter::setText(window, "time_txt", getUiText(72));
    CWidgetSetter::setText(window, "get_txt", getUiText(73));
    // The price and age are read from the entry once here; afterwards the timer rewrites only
    // time_num, since the price doesn't change while the popup is open.
    CWidgetSetter::setText(window, "cost_num", CUtility::getCommaNumber(entry->auction_price));
    CWidgetSetter::setText(window, "time_num", getAgoText(entry->time));
    entry->setPanel(window);
    CPopupWindow::wireButton(window, "button_wclose", this,
                             &CGameAuctionCompleted::touchMonsterPurchasedGetMonster);
    CPopupWindow::wireButton(window, "button_get", this,
                             &CGameAuctionCompleted::touchMonsterPurchasedGetMonster);
}

void CGameAuctionCompleted::touchMonsterPurchasedGetMonster(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_wclose")) {
        // Set before the close starts, because cbCloseMonsterPurchasedGetMonster reads it to
        // decide whether to send.
        m_isCloseOnly = true;
        CPopupWindow::accept();
        setCloseMonsterPurchasedGetMonster();
        return;
    }
    if (!CPopupWindow::isNamed(sender, "button_get")) {
        return;
    }
    // Checked before accept and before the close, so that at the limit the popup stays open under
    // the error box and no request is made.
    if (isHoldingFull()) {
        setHoldingFullMessage(kBoughtPopup);
        return;
    }
    m_isCloseOnly = false;
    CPopupWindow::accept();
    setCloseMonsterPurchasedGetMonster();
}

void CGameAuctionCompleted::setCloseMonsterPurchasedGetMonster()
{
    CPopupWindow::close(kBoughtPopup, this, &CGameAuctionCompleted::cbCloseMonsterPurchasedGetMonster);
}

void CGameAuctionCompleted::cbCloseMonsterPurchasedGetMonster(CNode* /*node*/, void* /*data*/)
{
    // The entry is found again by row instead of being carried over from the opening, so no
    // pointer into m_Bought has to outlive the time the popup was open.
    const CAuctionEntry* entry = getBought();
    CNetworkManager* manager = CGameApp::getNetworkManager();
    // Decided once, so that finish and the request below agree: finish learns whether a request
    // follows, and a missing entry or manager counts as a plain close.
    const bool send = !m_isCloseOnly && entry && manager;
    CPopupWindow::finish(kBoughtPopup, send, nullptr);
    if (send) {
        manager->RequestAuctionCompletedPurchasedGetMonster(entry->getRequestIdx());
    }
}

// ---------------------------------------------------------------------------
// A sold monster's gold

void CGameAuctionCompleted::setWindowMonsterSoldGetMoney()
{
    const CAuctionEntry* entry = getSold();
    if (!entry) {
        return;
    }
    m_isCloseOnly = false;
    CTouchGroup* window = CPopupWindow::open(kSoldPopup);
    if (!window) {
        return;
    }
    CWidgetSetter::setText(window, "ftime_txt", getUiText(63));
    CWidgetSetter::setText(window, "cost_txt", getUiText(64));
    CWidgetSetter::setText(window, "comi_txt", getUiText(65));
    CWidgetSetter::setText(window, "get_txt", getUiText(66));
    CWidgetSetter::setText(window, "cost_num", CUtility::getCommaNumber(entry->auction_price));
    // cost_num shows the full price and comi_num the part withheld from it: a price of 20,000 with
    // m_Commission at 5 shows 1,000. The two are not subtracted on the screen.
    CWidgetSetter::setText(window, "comi_num",
                           CUtility::getCommaNumber(getCommission(entry->auction_price, m_Commission)));
    CWidgetSetter::setText(window, "ftime_num", getAgoText(entry->time));
    entry->setPanel(window);
    CPopupWindow::wireButton(window, "button_wclose", this, &CGameAuctionCompleted::touchMonsterSoldGetMoney);
    CPopupWindow::wireButton(window, "button_get", this, &CGameAuctionCompleted::touchMonsterSoldGetMoney);
}

void CGameAuctionCompleted::touchMonsterSoldGetMoney(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // Both buttons end in the same close and differ only in the flag. There is no holding check as
    // for a bought monster, since gold takes no place in the collection.
    if (CPopupWindow::isNamed(sender, "button_wclose")) {
        m_isCloseOnly = true;
    } else if (CPopupWindow::isNamed(sender, "button_get")) {
        m_isCloseOnly = false;
    } else {
        return;
    }
    CPopupWindow::accept();
    setCloseMonsterSoldGetMoney();
}

void CGameAuctionCompleted::setCloseMonsterSoldGetMoney()
{
    CPopupWindow::close(kSoldPopup, this, &CGameAuctionCompleted::cbCloseMonsterSoldGetMoney);
}

void CGameAuctionCompleted::cbCloseMonsterSoldGetMoney(CNode* /*node*/, void* /*data*/)
{
    const CAuctionEntry* entry = getSold();
    CNetworkManager* manager = CGameApp::getNetworkManager();
    // Same rule as for the bought popup, but the row is looked up in m_Sold, so the index sent
    // belongs to the sale.
    const bool send = !m_isCloseOnly && entry && manager;
    CPopupWindow::finish(kSoldPopup, send, nullptr);
    if (send) {
        manager->RequestAuctionCompletedSoldGetMoney(entry->getRequestIdx());
    }
}
