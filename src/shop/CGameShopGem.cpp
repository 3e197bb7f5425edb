// The gem shop: packs, offer-wall rows, the buy popup that hands the purchase
// to the store, and the result popup of a credited purchase.
#include "shop/CGameShopGem.h"

#include "app/CGameApp.h"
#include "app/CGateBridge.h"
#include "kit/CFileOperation.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/base/CClock.h"
#include "platform/ui/CTouchGroup.h"
#include "shop/CGameShopItem.h"
#include "shop/CShopRules.h"

#include <cstdint>
#include <cstdio>

namespace {

const char* const kButtonSound = "sounds/EFF/button.mp3";
// Written as byte escapes, so the text does not depend on the encoding the compiler assumes for
// this source.
const char* const kWon = "\xEF\xBF\xA6";

// The handler is a template argument rather than a captured value, so the lambda captures nothing
// and each row gets its own function. It passes ENDED to the same handler that the popup's buttons
// use, so both routes run the same closing steps. The pointer test drops the key when the gem shop
// does not exist.
template <void (CGameShopGem::*Handler)(CRef*, CTouchEventType)>
bool registerShopGemRow(int position, int tag, const char* widget)
{
    return CRunPosition::registerPopup(position, tag, widget, [](CGameMain* main, CWidget* pressed) {
        if (main && main->m_GameShopGem) {
            (main->m_GameShopGem->*Handler)(pressed, CTouchEventType::ENDED);
        }
    });
}

// Runs during static initialization. The && chain stops at the first registration that returns
// false, and the rows after it are then not registered. Position and tag repeat the last and third
// values of the matching CPopupSpec below, so change them together.
const bool s_isRowsRegistered = registerShopGemRow<&CGameShopGem::touchBuyGem>(60, 1281, "close_button") &&
                                registerShopGemRow<&CGameShopGem::touchBuyGemResult>(61, 1537, "close_button") &&
                                registerShopGemRow<&CGameShopGem::touchVIPInfo>(62, 2305, "close_button");

// The pack row and the buy popup both format their price here, which keeps the two texts
// identical.
std::string priceText(double price)
{
    return std::string(kWon) + " " + CUtility::getCommaNumber(CShopRules::wholePrice(price));
}

} // namespace

// kBuyGem and kBuyGemFirst share 1281, 1280 and 60 and differ in layout and in the second value.
// That lets one back key row and one close path serve both.
const CPopupSpec CGameShopGem::kBuyGem = {"uieditor/shopUi_jewel_ww_buy.json", 459, 1281, 1280, 60};
const CPopupSpec CGameShopGem::kBuyGemFirst = {"uieditor/shopUi_jewel_ww_buy_first.json", 565, 1281, 1280, 60};
const CPopupSpec CGameShopGem::kBuyGemResult = {"uieditor/shopUi_jewel_ww_buy_confrm.json", 413, 1537, 1536, 61};
// Uses the same layout and tags as the item shop's bonus table, but with position 62 instead of
// 58, so the back key reaches this screen's handler.
const CPopupSpec CGameShopGem::kVIPInfo = {"uieditor/shopUi_ww_vipbonus.json", 737, 2305, 2304, 62};

// With the table emptied and the count at zero, getPack returns null for every id. A popup
// callback that arrives afterwards therefore finds no pack and starts no purchase.
void CGameShopGem::onExit()
{
    m_Packs.clear();
    m_ItemCount = 0;
    CGameListScreen::onExit();
}

// Passes 2 because tabs count from zero and this is the third. addTabBar also creates the list,
// even when the bar's layout fails to load, so this has to come before the geometry and the rows.
// The listener goes on the first two tabs, as the third is this page.
void CGameShopGem::setDisplayFrame()
{
    CTouchGroup* bar = CGameShopItem::addTabBar(this, 2, getContentSize().height);
    for (const char* name : {"button_1_off", "button_2_off"}) {
        if (CWidget* button = bar ? bar->getWidgetByName(name) : nullptr) {
            button->addTouchEventListener(this, &CGameShopGem::touchEvent);
        }
    }
}

// The content is 46 higher than the rows need, which is the strip where the tab bar overlaps the
// list. The offset puts the content's top edge at viewHeight - 57 for any list height, since -103
// + 46 = -57, so the list opens at its top.
void CGameShopGem::setListGeometry(float listHeight, float viewHeight)
{
    m_ListHeight = listHeight;
    if (m_ListContainer) {
        m_ListContainer->setContentSize(CSize(640, listHeight + 46));
    }
    if (m_ListView) {
        m_ListView->setContentSize(CSize(640, listHeight + 46));
        m_ListView->setContentOffset(CPoint(0, viewHeight - listHeight - 103), false);
    }
}

// The header hangs 209 below the top of the content. Its place is worked out from m_ListHeight, so
// setListGeometry must have run first; with the initial height of 0 it would land at -163.
void CGameShopGem::setGameContents()
{
    CTouchGroup* header = m_ListContainer ? CWidgetSetter::loadGroup("uieditor/shopUi_item.json") : nullptr;
    if (!header) {
        return;
    }
    header->setPosition(0, m_ListHeight + 46 - 209);
    m_ListContainer->addChild(header, 1, CGameMain::kScreenLayoutTag);
    CGameShopItem::fillVIPHeader(header, this, 82);
    CWidgetSetter::setLive(header, "button_ind", this, &CGameShopGem::touchEvent);
}

// Must precede setItem, which refuses ids at or above the count. A negative count becomes zero,
// and every slot starts with isSet false, so a pack that has not arrived cannot be bought.
void CGameShopGem::setItemCount(int count)
{
    m_ItemCount = count > 0 ? count : 0;
    m_Packs.assign(static_cast<size_t>(m_ItemCount), CPack());
}

// Gives null for an id out of range and for a slot that setItem has not filled. The pointer leads
// into m_Packs, so setItemCount and onExit invalidate it; use it at once and do not store it.
const CGameShopGem::CPack* CGameShopGem::getPack(int id) const
{
    return (id >= 0 && id < m_ItemCount && static_cast<size_t>(id) < m_Packs.size() && m_Packs[id].isSet)
               ? &m_Packs[id]
               : nullptr;
}

// Compares store numbers, which are separate from row ids. Unfilled slots are skipped because
// their default idx of 0 could otherwise match, and the first match wins if two packs share a
// number.
int CGameShopGem::findPack(int idx) const
{
    for (int i = 0; i < m_ItemCount && static_cast<size_t>(i) < m_Packs.size(); ++i) {
        if (m_Packs[i].isSet && m_Packs[i].idx == idx) {
            return i;
        }
    }
    return -1;
}

int64_t CGameShopGem::getTotal(const CPack& pack)
{
    return CShopRules::add(pack.count_original, pack.count_bonus);
}

// The answer depends on m_PurchasedCount at the time of the call. A pack of 100 with a bonus of 20
// has a total of 120, so it yields 360 while the count is 0 and 120 from the first purchase on.
int64_t CGameShopGem::getReceived(const CPack& pack) const
{
    return m_PurchasedCount < 1 ? CShopRules::multiply(3, getTotal(pack)) : getTotal(pack);
}

// The cast turns a missing child, or a child of another type, into null, which callers have to
// expect.
CTouchGroup* CGameShopGem::getRowLayout(int id) const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kRowTagBase + id)) : nullptr;
}

// Writes only the gem amount, so it can be repeated on a row already in the list. Text 36 takes
// both the tripled and the plain amount; text 35 takes the plain one alone.
void CGameShopGem::setPackText(int id)
{
    const CPack* pack = getPack(id);
    CTouchGroup* layout = getRowLayout(id);
    if (!pack || !layout) {
        return;
    }
    const long long total = getTotal(*pack);
    if (m_PurchasedCount < 1) {
        CWidgetSetter::setText(layout, "jw_txt",
                               CUtility::makeServerText(getUiText(36),
                                                        std::string(CUtility::getCommaNumber(getReceived(*pack))),
                                                        total));
    } else {
        CWidgetSetter::setText(layout, "jw_txt", CUtility::makeServerText(getUiText(35), total));
    }
}

void CGameShopGem::setItem(float y, int id, int idx, int count_original, int count_bonus, double price,
                           int bonus_rate)
{
    // Rows outside the table, or whose tag would be an offer-wall row's,
    // are not the server's packs.
    if (id < 0 || id >= m_ItemCount || id == kOfferwallRow || id == kOfferwallRow + 1 || !m_ListContainer) {
        // Ids 100 and 101 would get tags 500100 and 500101, which the offer-wall rows own. Their
        // slots stay unset, so getPack does not return them either.
        return;
    }
    // The slot is filled before the layout is loaded: setPackText reads it back through getPack,
    // and the pack can still be found by its store number if the row cannot be drawn.
    CPack& pack = m_Packs[id];
    pack.idx = idx;
    pack.count_original = count_original;
    pack.count_bonus = count_bonus;
    pack.price = price;
    pack.bonus_rate = bonus_rate;
    pack.isSet = true;
    // Removing the old row first keeps one child per tag when an id is sent again; getRowLayout
    // could otherwise return the outdated one.
    m_ListContainer->removeChildByTag(kRowTagBase + id);
    CTouchGroup* layout = CWidgetSetter::loadGroup("uieditor/shopUi_jewel_table.json");
    if (!layout) {
        return;
    }
    // y is the upper edge of the row, while the layout is placed one row height below it.
    layout->setPosition(0, y - kRowHeight);
    m_ListContainer->addChild(layout, 10, kRowTagBase + id);
    setPackText(id);
    CWidgetSetter::setText(layout, "buy_txt", getUiText(37));
    CWidgetSetter::setText(layout, "price_txt", priceText(price));
    CWidgetSetter::setVisible(layout, "sale_bonus", bonus_rate >= 1);
    CWidgetSetter::setText(layout, "bonus_num", std::to_string(bonus_rate) + "%");
    char picture[64];
    // Pictures follow the row id, not the store number: id 0 shows item57.png and id 3 shows
    // item60.png.
    std::snprintf(picture, sizeof(picture), "uieditor/ar_item/item%02d.png", id + 57);
    CWidgetSetter::setImage(layout, "jewel", picture);
    CWidgetSetter::setLive(layout, "Button_buy", this, &CGameShopGem::touchEvent);
}

// which is 0 or 1 and selects both tag and texts: 0 gives tag 500100 with texts 99 and 100, 1
// gives tag 500101 with texts 102 and 103. The last of these is also the last index that
// kTextCount allows.
void CGameShopGem::setItemQuarlenOfferwallAD(int which, float y)
{
    CTouchGroup* layout = m_ListContainer ? CWidgetSetter::loadGroup("uieditor/shopUi_Offerwall_table.json") : nullptr;
    if (!layout) {
        return;
    }
    layout->setPosition(0, y - kRowHeight);
    m_ListContainer->addChild(layout, 10, kRowTagBase + kOfferwallRow + which);
    CWidgetSetter::setText(layout, "Free_jw_txt", getUiText(99 + 3 * which));
    CWidgetSetter::setText(layout, "buy_txt", getUiText(100 + 3 * which));
    if (which == 1) {
        CWidgetSetter::setImage(layout, "FreeGem", "uieditor/ar_item/FreeGold.png");
    }
    CWidgetSetter::setLive(layout, "Button_buy", this, &CGameShopGem::touchEvent);
}

void CGameShopGem::touchEvent(CRef* sender, CTouchEventType type)
{
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget) {
        return;
    }
    CGameMain* main = CGameMain::getInstance();
    if (main) {
        // Set for every event type, before any filtering, so a touch that is later dropped still
        // counts as activity.
        main->m_LastActivityTime = CClock::now();
    }
    const std::string& name = widget->getName();
    CGameApp* app = CGameApp::getInstance();
    CNetworkManager* network = app ? app->m_NetworkManager : nullptr;
    if (name == "Button_buy") {
        // The buy buttons pass every event type to isPress, so this branch has to stay ahead of
        // the ENDED test that the other buttons use.
        if (!isPress(sender, type)) {
            return;
        }
        // All buy buttons share one name, so the row is identified by climbing to the first
        // ancestor whose tag lies between 500000 and 500101. A button outside such a row ends with
        // a null node and is ignored.
        CNode* node = widget->getParent();
        while (node && (node->getTag() < kRowTagBase || node->getTag() > kRowTagBase + kOfferwallRow + 1)) {
            node = node->getParent();
        }
        if (!node) {
            return;
        }
        // The popups and their callbacks read the chosen row from here later on. Tag 500003 gives
        // index 3.
        m_SelectedIndex = node->getTag() - kRowTagBase;
        CGameSound::playEFF(kButtonSound);
        if (m_SelectedIndex == kOfferwallRow || m_SelectedIndex == kOfferwallRow + 1) {
            if (main) {
                main->setLoading(true);
            }
            if (m_SelectedIndex == kOfferwallRow) {
                GateTapjoyCPIOfferwallADShow();
            } else {
                GateTapjoyGoldRewardOfferwallADShow();
            }
        } else if (getPack(m_SelectedIndex)) {
            setWindowBuyGem();
        }
        return;
    }
    if (type != CTouchEventType::ENDED) {
        return;
    }
    if (name == "button_1_off" || name == "button_2_off") {
        CGameSound::playEFF(kButtonSound);
        if (network) {
            network->RequestShopItem(name == "button_1_off" ? 0 : 1, false, -1);
        }
    } else if (name == "button_ind") {
        CGameSound::playEFF(kButtonSound);
        setWindowVIPInfo();
    }
}

// ---- Buy popup ------------------------------------------------------------------

void CGameShopGem::setWindowBuyGem()
{
    const CPack* pack = getPack(m_SelectedIndex);
    const bool first = m_PurchasedCount < 1;
    CTouchGroup* window = pack ? CPopupWindow::open(first ? kBuyGemFirst : kBuyGem) : nullptr;
    if (!window) {
        return;
    }
    const long long received = getReceived(*pack);
    CPopupWindow::setLabel(window, "title_1", getUiText(38));
    CPopupWindow::setLabel(window, "title_2", getUiText(38));
    CPopupWindow::setLabel(window, "jw_txt", CUtility::formatServerText(getUiText(39), received));
    if (pack->bonus_rate >= 1) {
        CPopupWindow::setLabel(window, "bonus_txt",
                               CUtility::formatServerText(getUiText(40), pack->bonus_rate, pack->count_original,
                                                          pack->count_bonus));
    } else {
        CPopupWindow::setLabel(window, "bonus_txt", getUiText(41));
    }
    if (first) {
        CPopupWindow::setLabel(window, "first_buy1_txt", getUiText(42));
        CPopupWindow::setLabel(window, "first_buy2_txt", CUtility::formatServerText(getUiText(43), received));
    }
    CPopupWindow::setLabel(window, "buy_count", getUiText(44));
    CPopupWindow::setLabel(window, "buy_cfm_txt", getUiText(45));
    CPopupWindow::setLabel(window, "buy_txt", getUiText(46));
    CPopupWindow::setLabel(window, "buy_count_num", priceText(pack->price).c_str());
    CPopupWindow::wireButton(window, "close_button", this, &CGameShopGem::touchBuyGem);
    CPopupWindow::wireButton(window, "button_buy", this, &CGameShopGem::touchBuyGem);
}

// Both buttons close the window; what differs is m_isConfirmed. The purchase waits for
// cbCloseBuyGem, so the store is not started while the popup is still closing. The back key
// arrives here as close_button and thus counts as a refusal.
void CGameShopGem::touchBuyGem(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (!CPopupWindow::isNamed(sender, "close_button") && !CPopupWindow::isNamed(sender, "button_buy")) {
        return;
    }
    m_isConfirmed = CPopupWindow::isNamed(sender, "button_buy");
    CPopupWindow::accept();
    setCloseBuyGem();
}

void CGameShopGem::setCloseBuyGem()
{
    // kBuyGem also closes the first-purchase window, because the two specs have the same tags and
    // position.
    CPopupWindow::close(kBuyGem, this, &CGameShopGem::cbCloseBuyGem);
}

void CGameShopGem::cbCloseBuyGem(CNode* /*node*/, void* /*data*/)
{
    const CPack* pack = getPack(m_SelectedIndex);
    CGameApp* app = CGameApp::getInstance();
    // The pack is looked up again, because the table may have been emptied or refilled while the
    // window was closing. A confirmed tap without a pack or application object is treated like a
    // cancelled one.
    const bool confirmed = m_isConfirmed && pack && app;
    CPopupWindow::finish(kBuyGem, confirmed, nullptr);
    if (!confirmed) {
        return;
    }
    // Copied to a fixed 32-bit type, so the file holds exactly four bytes in the machine's own
    // byte order. It stores the row id, while the store is given pack->idx. The old file is
    // deleted first and the new one written before the purchase flow starts.
    const int32_t selected = m_SelectedIndex;
    const std::string path = FileOperationGetDocumentPath(kPurchaseFile);
    FileOperationDelete(path.c_str());
    FileOperationSave(path.c_str(), &selected, sizeof(selected));
    // What the report needs outlives this screen: the application object
    // keeps the pack and the failure texts until the store answers.
    app->setGemShopPurchase(pack->idx, getUiText(89), getUiText(90), getUiText(91));
    // Raised before the launch, so the flag is already set for anything the launch sets off.
    app->m_isPurchasing = true;
    GateIABlaunchPurchaseFlow(pack->idx);
}

// ---- Result popup ---------------------------------------------------------------

void CGameShopGem::setWindowBuyGemResult()
{
    const CPack* pack = getPack(m_SelectedIndex);
    CTouchGroup* window = CPopupWindow::open(kBuyGemResult);
    if (!window) {
        // With no window there is no button to end the popup, so touch is enabled again here.
        if (CGameMain* main = CGameMain::getInstance()) {
            main->setTouch(true);
        }
        return;
    }
    // A missing pack does not stop the popup: it shows 0 gems and the text for a pack without
    // bonus.
    const long long received = pack ? getReceived(*pack) : 0;
    CPopupWindow::setLabel(window, "title_1", getUiText(47));
    CPopupWindow::setLabel(window, "title_2", getUiText(47));
    CPopupWindow::setLabel(window, "jw_txt", CUtility::formatServerText(getUiText(48), received));
    if (pack && pack->bonus_rate >= 1) {
        CPopupWindow::setLabel(window, "bonus_txt",
                               CUtility::formatServerText(getUiText(49), pack->bonus_rate, pack->count_original,
                                                          pack->count_bonus));
    } else {
        CPopupWindow::setLabel(window, "bonus_txt", getUiText(50));
    }
    CPopupWindow::setLabel(window, "confm_txt", getUiText(m_PurchasedCount > 0 ? 52 : 51));
    CPopupWindow::setLabel(window, "cfm_txt", getUiText(53));
    CPopupWindow::wireButton(window, "close_button", this, &CGameShopGem::touchBuyGemResult);
    CPopupWindow::wireButton(window, "button_cfm", this, &CGameShopGem::touchBuyGemResult);
}

void CGameShopGem::touchBuyGemResult(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (!CPopupWindow::isNamed(sender, "close_button") && !CPopupWindow::isNamed(sender, "button_cfm")) {
        return;
    }
    // The file stays on disk until the player dismisses the result, by either button or the back
    // key. Opening the popup alone does not remove it.
    FileOperationDelete(FileOperationGetDocumentPath(kCreditFile).c_str());
    CPopupWindow::accept();
    setCloseBuyGemResult();
}

void CGameShopGem::setCloseBuyGemResult()
{
    CPopupWindow::close(kBuyGemResult, this, &CGameShopGem::cbCloseBuyGemResult);
}

// The list is requested again only if m_isVipRaised is set, since the header shows the grade. The
// network pointer is tested before finish, so the flag given to finish agrees with whether a
// request follows.
void CGameShopGem::cbCloseBuyGemResult(CNode* /*node*/, void* /*data*/)
{
    CGameApp* app = CGameApp::getInstance();
    CNetworkManager* network = app ? app->m_NetworkManager : nullptr;
    const bool reload = m_isVipRaised && network;
    CPopupWindow::finish(kBuyGemResult, reload, nullptr);
    if (reload) {
        network->RequestShopGem(true);
    }
}

// Rewrites the amounts in place after m_PurchasedCount changes, for instance from tripled to
// plain. Ids without a pack or a row are skipped inside setPackText.
void CGameShopGem::refreshList()
{
    for (int i = 0; i < m_ItemCount; ++i) {
        setPackText(i);
    }
}

// ---- The VIP bonus table --------------------------------------------------------

void CGameShopGem::setWindowVIPInfo()
{
    CTouchGroup* window = CPopupWindow::open(kVIPInfo);
    if (!window) {
        if (CGameMain* main = CGameMain::getInstance()) {
            main->setTouch(true);
        }
        return;
    }
    CGameShopItem::fillVIPInfo(window, this, m_VipPoint);
    CPopupWindow::wireButton(window, "close_button", this, &CGameShopGem::touchVIPInfo);
}

void CGameShopGem::touchVIPInfo(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type) || !CPopupWindow::isNamed(sender, "close_button")) {
        return;
    }
    CPopupWindow::accept();
    setCloseVIPInfo();
}

void CGameShopGem::setCloseVIPInfo()
{
    CPopupWindow::close(kVIPInfo, this, &CGameShopGem::cbCloseVIPInfo);
}

// No request follows this popup, so finish is given false.
void CGameShopGem::cbCloseVIPInfo(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kVIPInfo, false, nullptr);
}
