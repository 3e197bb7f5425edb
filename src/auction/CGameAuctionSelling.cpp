/*
 * Lists the player's monsters that can be put up for auction and takes one through pricing,
 * confirmation and the upload request. setReply turns the server's reply into m_Entries and a grid
 * of cells, and touching a cell stores its id in m_SelectedRow and opens the listing popup. A
 * price within the limits opens a confirmation above that popup. Closing then runs backwards: the
 * confirmation ends, the listing popup closes, and only its closing callback sends the request.
 * m_SelectedRow, m_isConfirmed and m_Price carry the choice across these callbacks.
 */
#include "auction/CGameAuctionSelling.h"

#include "app/CGameApp.h"
#include "auction/CAuctionConfirm.h"
#include "kit/CGameSound.h"
#include "kit/CInputLabelTTF.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <cstring>

namespace {

// Registration happens while namespace-scope objects are initialised, so no instance of the screen
// is needed. The bool merely gives the call a place to run.
const bool s_isSellingRow =
    CRunPosition::registerPopup(CGameAuctionSelling::kSellingPopup.m_RunPosition,
                                CGameAuctionSelling::kSellingPopup.m_WindowTag, "button_wclose");
const bool s_isSellingConfirmRow =
    CRunPosition::registerPopup(CGameAuctionSelling::kSellingConfirmPopup.m_RunPosition,
                                CGameAuctionSelling::kSellingConfirmPopup.m_WindowTag, "button_cancle");

} // namespace

CGameAuctionSelling* CGameAuctionSelling::create()
{
    return vcCreate<CGameAuctionSelling>();
}

bool CGameAuctionSelling::init()
{
    if (!CGameListScreen::init()) {
        return false;
    }
    // The list refills the town's four monsters.
    if (CGameMain* main = CGameMain::getInstance(); main && main->m_UserInfo) {
        // The ids are zeroed before setReply copies the new entries in, so a slot that gets no
        // entry holds 0 and not a monster from the previous list.
        for (int i = 0; i < CUserInfo::kUniqueSlots; ++i) {
            main->m_UserInfo->monster_unique_idx[i] = 0;
            main->m_UserInfo->monster_unique_midx[i] = 0;
        }
    }
    return true;
}

void CGameAuctionSelling::draw()
{
    // Done before the base draw so that the cells' opacity is settled for the frame about to be
    // drawn.
    CUniqueMonsterEntry::followPanelOpacity(kSellingPopup.m_WindowTag);
    CGameListScreen::draw();
}

float CGameAuctionSelling::getListHeight(int64_t count)
{
    // The fixed 152 covers the 131 that setReply takes off the top plus 21 at the bottom. Two grid
    // lines therefore need 152 + 2 * kGridLine, and an empty list uses 232 to leave room for its
    // text.
    const float height =
        count > 0 ? 152 + CAuctionFrame::kGridLine * static_cast<float>(CAuctionFrame::getGridLines(count))
                  : 232;
    return CAuctionFrame::atLeastView(height);
}

void CGameAuctionSelling::setDisplayFrame()
{
    CAuctionFrame::add(this, kTab, &CGameAuctionSelling::touchEvent);
    CAuctionFrame::addList(this);
}

void CGameAuctionSelling::setReply(const tinyxml2::XMLElement* root)
{
    const int32_t announced = CReplyReader::intText(CReplyReader::firstChild(root, "monster_count"));
    m_Commission = CReplyReader::intText(CReplyReader::firstChild(root, "environment_auction_commission"));
    m_Entries = CAuctionEntry::collect(root, "monster", announced, false);
    // The count comes from the entries actually collected, not from the announced number, so the
    // height, the grid and the empty text agree with m_Entries.
    m_MonsterCount = static_cast<int32_t>(m_Entries.size());
    // The height must be set before setGameContents and the cells, because both measure down from
    // the container's top.
    CAuctionFrame::setListHeight(this, getListHeight(m_MonsterCount));
    setGameContents();
    if (!m_ListContainer) {
        return;
    }
    // Cells start 131 below the top: 125 to the header's position and 6 more. Columns repeat every
    // kColumns entries, so entry number kColumns, counting from 0, is back in column 0 and one
    // kGridLine lower.
    const float y = m_ListContainer->getContentSize().height - 79 - 46 - 6;
    int k = 0;
    for (const CAuctionEntry& entry : m_Entries) {
        setMonsterUniqueEntry(
            k % CUniqueMonsterEntry::kColumns,
            y - CAuctionFrame::kGridLine * static_cast<float>(k / CUniqueMonsterEntry::kColumns), entry);
        ++k;
    }
    if (m_MonsterCount < 1) {
        setEmptyText(y, 78);
    }
}

void CGameAuctionSelling::setGameContents()
{
    CTouchGroup* header = m_ListContainer ? CWidgetSetter::loadGroup(kHeaderLayout) : nullptr;
    if (!header) {
        return;
    }
    const float container = m_ListContainer->getContentSize().height;
    const float window = CDirector::getInstance()->getWinSize().height;
    header->setPosition(0, container - 79 - 46);
    // The old header goes only once a new one has loaded, so a repeated call leaves one header
    // under the tag and a failed load keeps the old one.
    m_ListContainer->removeChildByTag(CAuctionFrame::kHeaderTag);
    m_ListContainer->addChild(header, 1, CAuctionFrame::kHeaderTag);
    CWidgetSetter::setText(header, "expl_txt", getUiText(31));
    // The two values add up to container - 125, the header's own y. With a window of 960 and a
    // container of 1000 they are -752 and 1627, which sum to 875.
    CAuctionFrame::addBackground(m_ListContainer, 208 - window, (container - 125) + (window - 208));
}

// Besides adding the cell, this copies the monster into the town's slots that init cleared.
void CGameAuctionSelling::setMonsterUniqueEntry(int column, float y, const CAuctionEntry& entry)
{
    entry.m_Monster.addCell(m_ListContainer, column, y, CAuctionFrame::kCellOffset, this,
                            &CGameAuctionSelling::touchEvent);
    if (CGameMain* main = CGameMain::getInstance()) {
        entry.m_Monster.copyToTown(main->m_UserInfo);
    }
}

void CGameAuctionSelling::setEmptyText(float y, int item)
{
    CAuctionFrame::addEmptyText(m_ListContainer, y, getUiText(item));
}

void CGameAuctionSelling::touchEvent(CRef* sender, CTouchEventType type)
{
    CPopupWindow::isPressed(sender, type); // the player's activity, whatever the event
    // Tabs are handled before the isPress test and act only on a release that did not end a drag,
    // so scrolling across a tab does not switch to it.
    if (const int tab = CAuctionFrame::getTab(sender)) {
        if (type == CTouchEventType::ENDED && !isDragging()) {
            CAuctionFrame::press(tab);
        }
        return;
    }
    if (!isPress(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "monster_kk")) {
        const int id = CAuctionFrame::getGroupTag(sender) - CUniqueMonsterEntry::kCellTagBase;
        // An id with no entry is dropped before m_SelectedRow changes, so the selection made here
        // refers to a listed monster.
        if (!CAuctionEntry::find(m_Entries, id)) {
            return;
        }
        m_SelectedRow = id;
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setWindowMonsterSelling();
    }
}

// ---------------------------------------------------------------------------
// The listing popup and its price field

void CGameAuctionSelling::setWindowMonsterSelling()
{
    const CAuctionEntry* entry = getSelected();
    if (!entry) {
        return;
    }
    // Both values are reset for each opening, so a yes or a price from an earlier monster cannot
    // reach this one's request.
    m_isConfirmed = false;
    m_Price = 0;
    CTouchGroup* window = CPopupWindow::open(kSellingPopup, this, &CGameAuctionSelling::cbOpenMonsterSelling);
    if (!window) {
        return;
    }
    CWidgetSetter::setText(window, "close_txt", getUiText(32));
    CWidgetSetter::setText(window, "saler_txt", getUiText(33));
    CWidgetSetter::setText(window, "cost_txt", getUiText(34));
    CWidgetSetter::setText(window, "tr_expl_txt", getUiText(35));
    CWidgetSetter::setText(window, "sale_txt", getUiText(36));
    entry->setPanel(window);
    CWidgetSetter::setVisible(window, "cost_num_box", false);
    for (const char* button : {"button_wclose", "button_close", "button_sale"}) {
        CPopupWindow::wireButton(window, button, this, &CGameAuctionSelling::touchMonsterSelling);
    }
}

void CGameAuctionSelling::cbOpenMonsterSelling(CNode* /*node*/, void* data)
{
    auto* window = static_cast<CTouchGroup*>(data);
    // The pointer is compared with the current window before it is used, so a popup that has since
    // gone or been replaced is ignored. The tag test keeps a second field from being added.
    if (!window || window != CPopupWindow::getWindow(kSellingPopup) || window->getChildByTag(kFieldTag)) {
        return;
    }
    CInputLabelTTF* field = CInputLabelTTF::create(CSize(270, 31), "Input here");
    if (!field) {
        return;
    }
    field->setPosition(315, 159);
    field->setFontColor(CColor3B{255, 255, 255});
    field->setInputMode(CEditBoxInputMode::NUMERIC);
    field->setMaxLength(kFieldLength);
    field->setCallbackTextChanged(this, &CGameAuctionSelling::cbMonsterSellingInputTextChanged);
    window->addChild(field, kFieldZ, kFieldTag);
}

void CGameAuctionSelling::cbMonsterSellingInputTextChanged(CNode* node, void* /*data*/)
{
    auto* field = dynamic_cast<CInputLabelTTF*>(node);
    const char* text = field ? field->getString() : nullptr;
    // strlen counts bytes, and a text of exactly kFieldLength is kept; only a longer one is
    // replaced by kFieldFull.
    if (text && std::strlen(text) > static_cast<size_t>(kFieldLength)) {
        field->setString(kFieldFull);
    }
}

CInputLabelTTF* CGameAuctionSelling::getField() const
{
    CTouchGroup* window = CPopupWindow::getWindow(kSellingPopup);
    return window ? dynamic_cast<CInputLabelTTF*>(window->getChildByTag(kFieldTag)) : nullptr;
}

int64_t CGameAuctionSelling::getFieldPrice() const
{
    // Before the opening ends there is no field yet: an empty price.
    CInputLabelTTF* field = getField();
    return field ? CUtility::CommaStringToLongLong(field->getString()) : 0;
}

void CGameAuctionSelling::touchMonsterSelling(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_wclose") || CPopupWindow::isNamed(sender, "button_close")) {
        // With the flag false, the closing callback takes its path without a request, even though
        // the price is still read.
        m_isConfirmed = false;
        CPopupWindow::accept();
        setCloseMonsterSelling();
        return;
    }
    if (!CPopupWindow::isNamed(sender, "button_sale")) {
        return;
    }
    const int64_t price = getFieldPrice();
    // Both limits are themselves accepted prices. A refusal leaves the popup open with the field
    // as it was, and a missing field is tested as price 0.
    if (price < kLowestPrice) {
        CPopupWindow::refuse(getUiText(84));
    } else if (price > kHighestPrice) {
        CPopupWindow::refuse(getUiText(85));
    } else {
        CPopupWindow::accept();
        setWindowMonsterSellingConfirm();
    }
}

void CGameAuctionSelling::setCloseMonsterSelling()
{
    // The price is read before closing starts because the field is a child of the window; the
    // callback then works from m_Price.
    m_Price = getFieldPrice();
    CPopupWindow::close(kSellingPopup, this, &CGameAuctionSelling::cbCloseMonsterSelling);
}

void CGameAuctionSelling::cbCloseMonsterSelling(CNode* /*node*/, void* /*data*/)
{
    const CAuctionEntry* entry = getSelected();
    CNetworkManager* manager = CGameApp::getNetworkManager();
    // A request needs a yes, an entry that is still found and a network manager. If one is
    // missing, the popup just finishes closing.
    const bool send = m_isConfirmed && entry && manager;
    CPopupWindow::finish(kSellingPopup, send, nullptr);
    if (send) {
        manager->RequestAuctionSellingUploadMonster(entry->getRequestIdx(), m_Price);
    }
}

void CGameAuctionSelling::setWindowMonsterSellingConfirm()
{
    CAuctionConfirm::open(this, kSellingConfirmPopup, kSellingPopup, getSelected(), 37,
                          &CGameAuctionSelling::touchMonsterSellingConfirm);
}

void CGameAuctionSelling::touchMonsterSellingConfirm(CRef* sender, CTouchEventType type)
{
    // The answer is stored through the pointer to m_isConfirmed, where both closing callbacks
    // later read it.
    if (!CConfirmBox::isAnswer(sender, type, &m_isConfirmed)) {
        return;
    }
    CPopupWindow::accept();
    setCloseMonsterSellingConfirm();
}

void CGameAuctionSelling::setCloseMonsterSellingConfirm()
{
    CPopupWindow::close(kSellingConfirmPopup, this, &CGameAuctionSelling::cbCloseMonsterSellingConfirm);
}

void CGameAuctionSelling::cbCloseMonsterSellingConfirm(CNode* /*node*/, void* /*data*/)
{
    // A true result closes the listing popup as well, which leads on to the request in
    // cbCloseMonsterSelling. On false the chain stops here and nothing is sent.
    if (CAuctionConfirm::finish(kSellingConfirmPopup, kSellingPopup, m_isConfirmed)) {
        setCloseMonsterSelling();
    }
}
