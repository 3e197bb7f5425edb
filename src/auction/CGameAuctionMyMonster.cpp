/*
 * Shows the player's own listings, those on sale and those that ended, and sends the requests that
 * withdraw one or take a monster back. setReply fills both vectors, lays out the grids and starts
 * the timer that ages the listings on sale. Withdrawing takes two popups: the confirmation records
 * the answer in m_isConfirmed and closes first, then the listing's popup closes, and only its
 * callback sends the request. Taking back uses a single popup and m_isCloseOnly instead. Entries
 * are looked up by m_SelectedRow at each step, so no entry pointer is held between events.
 */
#include "auction/CGameAuctionMyMonster.h"

#include "app/CGameApp.h"
#include "auction/CAuctionConfirm.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>

namespace {

// Three registrations run during static initialization, one for each popup of this tab. The
// confirmation is registered with a different button name from the other two, matching the one its
// layout is answered with.
const bool s_isCancelRow =
    CRunPosition::registerPopup(CGameAuctionMyMonster::kCancelPopup.m_RunPosition,
                                CGameAuctionMyMonster::kCancelPopup.m_WindowTag, "button_wclose");
const bool s_isCancelConfirmRow =
    CRunPosition::registerPopup(CGameAuctionMyMonster::kCancelConfirmPopup.m_RunPosition,
                                CGameAuctionMyMonster::kCancelConfirmPopup.m_WindowTag, "button_cancle");
const bool s_isTimeOutRow =
    CRunPosition::registerPopup(CGameAuctionMyMonster::kTimeOutPopup.m_RunPosition,
                                CGameAuctionMyMonster::kTimeOutPopup.m_WindowTag, "button_wclose");

// Narrows the time left to the int that the text function is given. getRemaining has no upper
// bound for negative ages: an age of -2147483648 leaves kListingSeconds + 2147483648, more than an
// int holds, and becomes INT32_MAX. No lower bound is needed, as the result is at least 0.
int remainingSeconds(const CAuctionEntry& entry)
{
    return static_cast<int>(std::min<int64_t>(CGameAuctionMyMonster::getRemaining(entry.time), INT32_MAX));
}

} // namespace

CGameAuctionMyMonster* CGameAuctionMyMonster::create()
{
    return vcCreate<CGameAuctionMyMonster>();
}

void CGameAuctionMyMonster::onExit()
{
    // Pairs with the schedule in setReply; the timer must not outlast the screen's time on stage.
    unschedule(&CGameAuctionMyMonster::callbackAuctionTimer);
    CGameListScreen::onExit();
}

void CGameAuctionMyMonster::draw()
{
    // Only the two popups that show a monster panel through setPanel are followed here, ahead of
    // the base draw.
    CUniqueMonsterEntry::followPanelOpacity(kCancelPopup.m_WindowTag);
    CUniqueMonsterEntry::followPanelOpacity(kTimeOutPopup.m_WindowTag);
    CGameListScreen::draw();
}

float CGameAuctionMyMonster::getListHeight(int64_t selling, int64_t timeout)
{
    // 152 is this tab's height for the first title, used when nothing is on sale.
    return getGridsHeight(selling, timeout, 152);
}

int64_t CGameAuctionMyMonster::getRemaining(int64_t time)
{
    // An age of kListingSeconds - 60 leaves 60, and an age of kListingSeconds + 5 would leave -5
    // and gives 0. The inner max is there because INT64_MIN can't be negated in 64 bits;
    // -INT64_MAX can.
    return std::max<int64_t>(
        0, CAuctionFrame::add64(CAuctionFrame::kListingSeconds, -std::max<int64_t>(time, -INT64_MAX)));
}

void CGameAuctionMyMonster::setReply(const tinyxml2::XMLElement* root)
{
    const int32_t selling = CReplyReader::intText(CReplyReader::firstChild(root, "monster_count_selling"));
    const int32_t timeout = CReplyReader::intText(CReplyReader::firstChild(root, "monster_count_timeout"));
    m_BuildingCount = CReplyReader::intText(CReplyReader::firstChild(root, "building_count"));
    m_UniqueCount = CReplyReader::intText(CReplyReader::firstChild(root, "unique_count"));
    m_Commission = CReplyReader::intText(CReplyReader::firstChild(root, "environment_auction_commission"));
    // Each list is collected under its own element name with its own announced count, and the
    // stored counts are then taken from what was collected.
    m_Selling = CAuctionEntry::collect(root, "monster_selling", selling, false);
    m_Timeout = CAuctionEntry::collect(root, "monster_timeout", timeout, false);
    m_SellingCount = static_cast<int32_t>(m_Selling.size());
    m_TimeoutCount = static_cast<int32_t>(m_Timeout.size());
    setGrids(m_Selling, m_Timeout);
    // Started after the vectors are filled; each call stands for one elapsed second.
    schedule(&CGameAuctionMyMonster::callbackAuctionTimer, 1.0f);
}

void CGameAuctionMyMonster::setMonsterUniqueEntrySelling(int column, float y, const CAuctionEntry& entry)
{
    addFirstCell(column, y, entry);
}

void CGameAuctionMyMonster::setMonsterUniqueEntryTimeOut(int column, float y, const CAuctionEntry& entry)
{
    addSecondCell(column, y, entry);
}

void CGameAuctionMyMonster::callbackAuctionTimer(float /*dt*/)
{
    // Only listings on sale age. The popup of an ended listing shows no running time, so m_Timeout
    // is left alone.
    for (CAuctionEntry& entry : m_Selling) {
        entry.time = CAuctionFrame::nextSecond(entry.time);
    }
    if (CTouchGroup* window = CPopupWindow::getWindow(kCancelPopup)) {
        if (const CAuctionEntry* entry = getSelling()) {
            // The entry stores an age, so adding a second above makes the shown time left fall by
            // one, down to 0.
            CWidgetSetter::setText(window, "stime_num",
                                   CUtility::getDateTimeToShortString(remainingSeconds(*entry)));
        }
    }
}

// ---------------------------------------------------------------------------
// A listing on sale and its withdrawal

void CGameAuctionMyMonster::setWindowMonsterCancel()
{
    const CAuctionEntry* entry = getSelling();
    if (!entry) {
        return;
    }
    // Cleared at each opening, so that a yes given for an earlier listing can't withdraw this one.
    m_isConfirmed = false;
    CTouchGroup* window = CPopupWindow::open(kCancelPopup);
    if (!window) {
        return;
    }
    CWidgetSetter::setText(window, "close_txt", getUiText(43));
    CWidgetSetter::setText(window, "tr_expl_txt", getUiText(44));
    CWidgetSetter::setText(window, "cost_txt", getUiText(45));
    CWidgetSetter::setText(window, "stime_txt", getUiText(46));
    CWidgetSetter::setText(window, "cancel_txt", getUiText(47));
    CWidgetSetter::setText(window, "cost_num", CUtility::getCommaNumber(entry->auction_price));
    CWidgetSetter::setText(window, "stime_num", CUtility::getDateTimeToShortString(remainingSeconds(*entry)));
    entry->setPanel(window);
    // The two close buttons and the withdraw button share one handler, which tells them apart by
    // name.
    for (const char* button : {"button_wclose", "button_close", "button_cancel"}) {
        CPopupWindow::wireButton(window, button, this, &CGameAuctionMyMonster::touchMonsterCancel);
    }
}

void CGameAuctionMyMonster::touchMonsterCancel(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_wclose") || CPopupWindow::isNamed(sender, "button_close")) {
        // Closing by either button must end in cbCloseMonsterCancel without a request, so the flag
        // is cleared before the close starts.
        m_isConfirmed = false;
        CPopupWindow::accept();
        setCloseMonsterCancel();
    } else if (CPopupWindow::isNamed(sender, "button_cancel")) {
        // The listing's popup stays open beneath the confirmation, and nothing is sent yet. The
        // flag is left for the answer to set.
        CPopupWindow::accept();
        setWindowMonsterCancelConfirm();
    }
}

void CGameAuctionMyMonster::setCloseMonsterCancel()
{
    CPopupWindow::close(kCancelPopup, this, &CGameAuctionMyMonster::cbCloseMonsterCancel);
}

void CGameAuctionMyMonster::cbCloseMonsterCancel(CNode* /*node*/, void* /*data*/)
{
    const CAuctionEntry* entry = getSelling();
    CNetworkManager* manager = CGameApp::getNetworkManager();
    // Reached both from a plain close and after a yes; m_isConfirmed alone tells the two apart.
    const bool send = m_isConfirmed && entry && manager;
    CPopupWindow::finish(kCancelPopup, send, nullptr);
    if (send) {
        manager->RequestAuctionMyMonsterCancel(entry->getRequestIdx());
    }
}

void CGameAuctionMyMonster::setWindowMonsterCancelConfirm()
{
    // 48 is the number of the question's text, and kCancelPopup is the popup that the box stands
    // over.
    CAuctionConfirm::open(this, kCancelConfirmPopup, kCancelPopup, getSelling(), 48,
                          &CGameAuctionMyMonster::touchMonsterCancelConfirm);
}

void CGameAuctionMyMonster::touchMonsterCancelConfirm(CRef* sender, CTouchEventType type)
{
    // The answer is written through the pointer; other events return false and must not close the
    // box.
    if (!CConfirmBox::isAnswer(sender, type, &m_isConfirmed)) {
        return;
    }
    CPopupWindow::accept();
    setCloseMonsterCancelConfirm();
}

void CGameAuctionMyMonster::setCloseMonsterCancelConfirm()
{
    CPopupWindow::close(kCancelConfirmPopup, this, &CGameAuctionMyMonster::cbCloseMonsterCancelConfirm);
}

void CGameAuctionMyMonster::cbCloseMonsterCancelConfirm(CNode* /*node*/, void* /*data*/)
{
    // A true result means that the popup underneath has to close too, and that second close leads
    // to the request. Otherwise the player is left at the listing's popup and may choose again.
    if (CAuctionConfirm::finish(kCancelConfirmPopup, kCancelPopup, m_isConfirmed)) {
        setCloseMonsterCancel();
    }
}

// ---------------------------------------------------------------------------
// An ended listing and its take-back

void CGameAuctionMyMonster::setWindowMonsterTimeOutGetMonster()
{
    const CAuctionEntry* entry = getTimeout();
    if (!entry) {
        return;
    }
    m_isCloseOnly = false;
    CTouchGroup* window = CPopupWindow::open(kTimeOutPopup);
    if (!window) {
        return;
    }
    // The sign of time_cancel picks the message: -1 shows text 57, while 0 or more shows text 83.
    CWidgetSetter::setText(window, "fail_txt", getUiText(entry->time_cancel < 0 ? 57 : 83));
    CWidgetSetter::setText(window, "cost_txt", getUiText(58));
    CWidgetSetter::setText(window, "get_txt", getUiText(60));
    CWidgetSetter::setText(window, "cost_num", CUtility::getCommaNumber(entry->auction_price));
    entry->setPanel(window);
    CPopupWindow::wireButton(window, "button_wclose", this,
                             &CGameAuctionMyMonster::touchMonsterTimeOutGetMonster);
    CPopupWindow::wireButton(window, "button_get", this,
                             &CGameAuctionMyMonster::touchMonsterTimeOutGetMonster);
}

void CGameAuctionMyMonster::touchMonsterTimeOutGetMonster(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_wclose")) {
        // This popup has no confirmation, so the close button marks the close as one without a
        // request.
        m_isCloseOnly = true;
        CPopupWindow::accept();
        setCloseMonsterTimeOutGetMonster();
        return;
    }
    if (!CPopupWindow::isNamed(sender, "button_get")) {
        return;
    }
    // Tested before the popup is accepted or closed: at the limit the player gets the error sound
    // and box, the popup remains, and the listing is untouched.
    if (isHoldingFull()) {
        CGameSound::playEFF(CPopupWindow::kErrorSound);
        setHoldingFullMessage(kTimeOutPopup);
        return;
    }
    m_isCloseOnly = false;
    CPopupWindow::accept();
    setCloseMonsterTimeOutGetMonster();
}

void CGameAuctionMyMonster::setCloseMonsterTimeOutGetMonster()
{
    CPopupWindow::close(kTimeOutPopup, this, &CGameAuctionMyMonster::cbCloseMonsterTimeOutGetMonster);
}

void CGameAuctionMyMonster::cbCloseMonsterTimeOutGetMonster(CNode* /*node*/, void* /*data*/)
{
    const CAuctionEntry* entry = getTimeout();
    CNetworkManager* manager = CGameApp::getNetworkManager();
    // The opposite sense of the withdrawal's flag: here a request is the normal outcome unless the
    // close button was pressed.
    const bool send = !m_isCloseOnly && entry && manager;
    CPopupWindow::finish(kTimeOutPopup, send, nullptr);
    if (send) {
        manager->RequestAuctionMyMonsterTimeOutGetMonster(entry->getRequestIdx());
    }
}
