// The item shop's list: tab bar, VIP header, rows by item kind, the
// one-second countdown of timed rows, the buttons and the VIP bonus table.
#include "shop/CGameShopItem.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CTouchGroup.h"
#include "shop/CShopRules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kButtonSound = "sounds/EFF/button.mp3";
const char* const kErrorSound = "sounds/EFF/error.mp3";
// The two tags may be equal because the nodes have different parents: the bar is a child of the
// screen, the header a child of the list container.
const int kTabBarTag = CGameMain::kScreenLayoutTag;
const int kHeaderTag = CGameMain::kScreenLayoutTag;

// The back key presses the close button of whichever popup is open.
template <void (CGameShopItem::*Handler)(CRef*, CTouchEventType)>
bool registerShopItemRow(int position, int tag, const char* widget)
{
    // The handler is fixed by the template, so the lambda needs no capture. It looks up the shop
    // when the key is pressed and does nothing if the screen is gone.
    return CRunPosition::registerPopup(position, tag, widget, [](CGameMain* main, CWidget* pressed) {
        if (main && main->m_GameShopItem) {
            (main->m_GameShopItem->*Handler)(pressed, CTouchEventType::ENDED);
        }
    });
}

// Each row repeats the position and tag of a CPopupSpec below. The widget name must be the close
// button of that popup's own layout, which is why two of them differ from close_button. A
// registration that returns false keeps the later ones from running.
const bool s_isRowsRegistered =
    registerShopItemRow<&CGameShopItem::touchBuyComplete>(53, 1025, "close_button") &&
    registerShopItemRow<&CGameShopItem::touchBuyOnePiece>(54, 257, "close_button") &&
    registerShopItemRow<&CGameShopItem::touchChangeNick>(55, 513, "close_button") &&
    registerShopItemRow<&CGameShopItem::touchRandomBall10Result>(56, 2561, "close_button_1_1_1") &&
    registerShopItemRow<&CGameShopItem::touchRandomBallResult>(57, 769, "button_wclose") &&
    registerShopItemRow<&CGameShopItem::touchVIPInfo>(58, 2305, "close_button");

// Pads the number to two digits, so kind 7 gives item07.png and kind 52 gives item52.png. The
// longest int still fits the buffer.
std::string itemPicture(int kind)
{
    char file[64];
    std::snprintf(file, sizeof(file), "uieditor/ar_item/item%02d.png", kind);
    return file;
}

} // namespace

// In these specs the third value is the tag and the last the position used in the back key
// registration above. A changed number must be changed in both places.
const CPopupSpec CGameShopItem::kBuyOnePiece = {"uieditor/shopUi_itme_ww_onebuy.json", 390, 257, 256, 54};
const CPopupSpec CGameShopItem::kChangeNick = {"uieditor/shopUi_itme_ww_namechange.json", 421, 513, 512, 55};
const CPopupSpec CGameShopItem::kBuyComplete = {"uieditor/shopUi_itme_ww_buy_confrm.json", 406, 1025, 1024, 53};
const CPopupSpec CGameShopItem::kRandomBallResult = {"uieditor/monsterUi_ww_mix_success.json", 707, 769, 768, 57};
const CPopupSpec CGameShopItem::kRandomBall10Result = {"uieditor/gacha_10_complete.json", 789, 2561, 2560, 56};
const CPopupSpec CGameShopItem::kVIPInfo = {"uieditor/shopUi_ww_vipbonus.json", 737, 2305, 2304, 58};

// May be null, and the callers here handle that as a player without VIP grade or tutorial. The
// object belongs to the main screen's side; it is not kept here.
CUserInfo* CGameShopItem::userInfo() const
{
    CGameMain* main = CGameMain::getInstance();
    return main ? main->m_UserInfo : nullptr;
}

void CGameShopItem::onExit()
{
    // The timer is stopped before the rows go, so callbackRefreshTimer does not run for a screen
    // that has been left.
    unscheduleAllSelectors();
    m_Rows.clear();
    m_ItemCount = 0;
    CGameListScreen::onExit();
}

// Shared by both shop screens, which attach their own listeners to the returned bar. tab counts
// from 0 and the button names from 1, so tab 2 makes button_3_on live and button_3_off not. A null
// result means the bar's layout failed to load; the list has been added all the same.
CTouchGroup* CGameShopItem::addTabBar(CGameListScreen* shop, int tab, float screenHeight)
{
    CTouchGroup* bar = CWidgetSetter::loadGroup("uieditor/shopUi_titlemenu.json");
    if (bar) {
        bar->setPosition(0, screenHeight - 103);
        shop->addChild(bar, 10, kTabBarTag);
        if (CUtility::getCurrentLanguage() == 10) {
            CWidgetSetter::setImage(bar, "title_img", "localization/portuguese/t_shop.png");
        }
        for (int i = 1; i <= 3; ++i) {
            char on[32];
            char off[32];
            std::snprintf(on, sizeof(on), "button_%d_on", i);
            std::snprintf(off, sizeof(off), "button_%d_off", i);
            CWidgetSetter::setLive(bar, on, i - 1 == tab);
            CWidgetSetter::setLive(bar, off, i - 1 != tab);
            if (CWidget* onButton = bar->getWidgetByName(on)) {
                // The selected tab is shown, not pressed.
                onButton->setTouchEnabled(false);
            }
        }
        // Indices into the text table of the calling screen, so both shops must keep the tab
        // captions at 0, 55 and 1.
        const int labels[3] = {0, 55, 1};
        for (int i = 1; i <= 3; ++i) {
            CWidgetSetter::setTabCaption(bar, i, shop->getUiText(labels[i - 1]));
        }
    }
    // On a screen 1136 high the list is 1079 high and the bar sits at 1033, so they overlap by 46.
    // The content gets the same 46 as extra height. The clamp prevents a negative size on a very
    // low screen.
    const float viewHeight = std::max(0.0f, screenHeight - 57);
    shop->addList(CSize(640, viewHeight), CPoint(0, 0), 5);
    return bar;
}

void CGameShopItem::setDisplayFrame(int tab)
{
    m_ShopTab = tab;
    CTouchGroup* bar = addTabBar(this, tab, getContentSize().height);
    for (const char* name : {"button_1_off", "button_2_off", "button_3_off"}) {
        if (CWidget* button = bar ? bar->getWidgetByName(name) : nullptr) {
            // The current tab's off button is hidden by addTabBar and gets no listener, so a tap
            // cannot request the page that is already open.
            if (button->isVisible()) {
                button->addTouchEventListener(this, &CGameShopItem::touchEvent);
            }
        }
    }
}

// Needs the list made by addTabBar. With listHeight 1200 and viewHeight 1136 the content is 1246
// high and the offset is -167. Its top edge is then at 1079, which equals 1136 - 57, so the list
// opens at its first row.
void CGameShopItem::setListGeometry(float listHeight, float viewHeight)
{
    m_ListHeight = listHeight;
    m_ViewHeight = viewHeight;
    if (m_ListContainer) {
        m_ListContainer->setContentSize(CSize(640, listHeight + 46));
    }
    if (m_ListView) {
        m_ListView->setContentSize(CSize(640, listHeight + 46));
        m_ListView->setContentOffset(CPoint(0, viewHeight - listHeight - 103), false);
    }
}

// Both shops use this, and the texts come from the screen passed in, so their tables must agree on
// 66 and up for grade names and on 79, 80, 83 and 84. Only the list caption differs and is passed
// as listText.
void CGameShopItem::fillVIPHeader(CTouchGroup* header, const CGameScreen* shop, int listText)
{
    CGameMain* main = CGameMain::getInstance();
    const CUserInfo* info = main ? main->m_UserInfo : nullptr;
    const int grade = CShopRules::getVipGrade(info);
    CWidgetSetter::setText(header, "vip_txt", shop->getUiText(79));
    // Grade 0 has a name of its own at 66; grade 3 reads text 69.
    CWidgetSetter::setText(header, "vip_rank", shop->getUiText(66 + grade));
    if (grade < 1) {
        CWidgetSetter::setText(header, "bonus1", shop->getUiText(84));
    } else {
        CWidgetSetter::setText(header, "bonus1", CUtility::makeServerText(shop->getUiText(80),
                                                                          static_cast<long long>(
                                                                              CShopRules::getVipBattleGold(info))));
    }
    CWidgetSetter::setText(header, "ind_txt", shop->getUiText(83));
    CWidgetSetter::setText(header, "item_list_txt", shop->getUiText(listText));
}

// Run after setListGeometry, since the header is placed 209 below the content's top edge, which is
// computed from m_ListHeight.
void CGameShopItem::setGameContents()
{
    if (!m_ListContainer) {
        return;
    }
    CTouchGroup* header = CWidgetSetter::loadGroup("uieditor/shopUi_item.json");
    if (!header) {
        return;
    }
    header->setPosition(0, m_ListHeight + 46 - 209);
    m_ListContainer->addChild(header, 1, kHeaderTag);
    fillVIPHeader(header, this, 81);
    CWidgetSetter::setLive(header, "button_ind", this, &CGameShopItem::touchEvent);
}

// Resets every row to its defaults and fixes how many ids setItem accepts, so it has to be called
// before the rows arrive. Negative counts are taken as zero.
void CGameShopItem::setItemCount(int count)
{
    m_ItemCount = std::max(0, count);
    m_Rows.assign(static_cast<size_t>(m_ItemCount), CRow());
}

// Checks the id against both the count and the vector's size. The pointer is invalidated by
// setItemCount and onExit, so it must not be kept.
const CGameShopItem::CRow* CGameShopItem::getRow(int id) const
{
    return (id >= 0 && id < m_ItemCount && static_cast<size_t>(id) < m_Rows.size()) ? &m_Rows[id] : nullptr;
}

CTouchGroup* CGameShopItem::getRowLayout(int id) const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kRowTagBase + id)) : nullptr;
}

// user_date_regist is the number of seconds already elapsed, and a negative value means no waiting
// time. duration is in hours. With 24 hours and 3600 seconds elapsed, 82800 remain. A VIP bonus of
// 2 hours takes off another 7200 and leaves 75600. The result does not fall below zero.
int64_t CGameShopItem::getRemainingTime(const CRow& row) const
{
    const int64_t s = row.user_date_regist;
    if (s < 0) {
        return 0;
    }
    const CUserInfo* info = userInfo();
    const int64_t duration = CShopRules::multiply(row.duration, 3600);
    if (CShopRules::getVipGrade(info) >= 1) {
        const int64_t bonus = CShopRules::multiply(CShopRules::getVipRandomBallHours(info), 3600);
        const int64_t rest = CShopRules::add(CShopRules::add(duration, -bonus), -s);
        return rest < 1 ? 0 : rest;
    }
    return std::max<int64_t>(0, CShopRules::add(duration, -s));
}

// The same subtraction without the VIP bonus, for items that run for a time after use. -1 marks an
// item not in use and gives 0; without that test it would add a second to the full duration. An
// item of 24 hours with 90000 seconds elapsed is also 0.
int64_t CGameShopItem::getUseTime(const CRow& row)
{
    if (row.user_date_regist == -1) {
        return 0;
    }
    return std::max<int64_t>(0, CShopRules::add(CShopRules::multiply(row.duration, 3600), -row.user_date_regist));
}

// Kinds 52 and 53 have a price that depends on how many the player already has; other kinds cost
// the listed price. Use this rather than price_selling wherever the price to pay is shown.
int64_t CGameShopItem::getPrice(const CRow& row)
{
    if (row.item_idx == 52 || row.item_idx == 53) {
        return CShopRules::doubled(row.price_selling, row.user_count);
    }
    return row.price_selling;
}

void CGameShopItem::setItem(float y, int id, int idx, int item_idx, const char* name, const char* comment, int count,
                            int price_original, int price_selling, int discount_rate, int duration,
                            int performance, int user_count, int user_date_regist)
{
    if (id < 0 || id >= m_ItemCount || !m_ListContainer) {
        return;
    }
    const CUserInfo* info = userInfo();
    // Without user info the track is 0, which matches neither tutorial case below.
    const int track = info ? info->mission_randomball_idx : 0;
    // All values are stored before the layout is loaded, because the texts below are computed from
    // the row through getRemainingTime, getUseTime and getPrice, and the timer continues from it.
    CRow& row = m_Rows[id];
    row.idx = idx;
    row.item_idx = item_idx;
    row.name = name ? name : "";
    row.comment = comment ? comment : "";
    row.count = count;
    row.price_original = price_original;
    row.price_selling = price_selling;
    row.discount_rate = discount_rate;
    row.duration = duration;
    row.performance = performance;
    row.user_count = user_count;
    // During the first tutorial step the timed ball is free to take.
    row.user_date_regist = (track == 1 && item_idx == kTimedBall) ? -1 : user_date_regist;

    // A second row with the same id replaces the first.
    m_ListContainer->removeChildByTag(kRowTagBase + id);
    CTouchGroup* layout = CWidgetSetter::loadGroup("uieditor/shopUi_item_table.json");
    if (!layout) {
        return;
    }
    // y is the row's upper edge, and the layout is placed one row height below it.
    layout->setPosition(0, y - kRowHeight);
    m_ListContainer->addChild(layout, 10, kRowTagBase + id);

    if (CUtility::getCurrentLanguage() == 10) {
        CWidgetSetter::setText(layout, "sale_txt", "OFF");
        CWidgetSetter::setText(layout, "sale_txt_0", "OFF");
    }
    // The ring marks the row the tutorial asks for: the timed ball on track 1, kind 32 on track 3.
    // It is added to the list container, so it scrolls along with the row.
    if ((track == 1 && item_idx == kTimedBall) || (track == 3 && item_idx == 32)) {
        CTutorialRing::addTo(m_ListContainer, CPoint(553, y - 94));
    }

    // All four marks are hidden first, and the switch then shows those that suit the kind. A kind
    // without a case keeps them hidden.
    CWidgetSetter::setVisible(layout, "limit", false);
    CWidgetSetter::setVisible(layout, "useing", false);
    CWidgetSetter::setVisible(layout, "have", false);
    CWidgetSetter::setVisible(layout, "time_ic_0", false);
    // Here the item's comment is a pattern that receives the amount, so m_GoldPerTenGems must be
    // set before the rows. A count of 3 at 1000 gives 3000. Other comments are shown as they are,
    // without formatting.
    if (item_idx == kGoldForGems) {
        const int64_t gold = CShopRules::multiply(count, m_GoldPerTenGems);
        CWidgetSetter::setText(layout, "item_expl_txt", CUtility::makeServerText(row.comment.c_str(),
                                                                                 CUtility::getCommaNumber(gold)));
    } else {
        CWidgetSetter::setText(layout, "item_expl_txt", row.comment);
    }
    switch (item_idx) {
    case kTimedBall:
    case kTimedBox:
        CWidgetSetter::setVisible(layout, "limit", true);
        CWidgetSetter::setText(layout, "limit_time",
                               CUtility::getDateTimeToItemString(CShopRules::toSeconds(getRemainingTime(row))));
        break;
    case 39:
    case 43:
        CWidgetSetter::setVisible(layout, "have", true);
        CWidgetSetter::setText(layout, "have_txt", getUiText(3));
        CWidgetSetter::setText(layout, "have_num", std::to_string(user_count));
        break;
    // These three kinds are the ones callbackRefreshTimer treats as in use. A kind added here has
    // to be added there too, or its time will stand still.
    case 40:
    case 41:
    case 42: {
        const int64_t use = getUseTime(row);
        CWidgetSetter::setVisible(layout, "useing", true);
        CWidgetSetter::setText(layout, "use_time", CUtility::getDateTimeToItemString(CShopRules::toSeconds(use)));
        CWidgetSetter::setVisible(layout, "time_ic_0", use > 0);
        break;
    }
    // This kind has no duration: the text and the clock mark depend only on whether user_count is
    // above zero.
    case kNoAds:
        CWidgetSetter::setVisible(layout, "useing", true);
        CWidgetSetter::setText(layout, "use_time", user_count > 0 ? "\xE2\x88\x9E" : "-");
        CWidgetSetter::setVisible(layout, "time_ic_0", user_count > 0);
        break;
    default:
        break;
    }

    CWidgetSetter::setText(layout, "buy_txt", getUiText(4));
    // These kinds are sold in quantity, so the name carries the count: 5 pieces add " (x5)".
    if (item_idx == 39 || item_idx == 43 || item_idx == kGoldForGems) {
        char text[64];
        std::snprintf(text, sizeof(text), " (x%d)", count);
        CWidgetSetter::setText(layout, "itemname_txt", row.name + text);
    } else {
        CWidgetSetter::setText(layout, "itemname_txt", row.name);
    }
    CWidgetSetter::setImage(layout, "item", itemPicture(item_idx));

    // Must list the same kinds as getPrice. The earlier price then goes through the same
    // calculation as the current one, and the two remain comparable on a discounted row.
    const bool doubles = item_idx == 52 || item_idx == 53;
    // The discount mark needs both a differing price and a rate of at least 1, so a rate without a
    // price change shows nothing.
    if (price_original == price_selling || discount_rate < 1) {
        CWidgetSetter::setVisible(layout, "price_sale", false);
    } else {
        CWidgetSetter::setVisible(layout, "price_sale", true);
        CWidgetSetter::setText(layout, "sale_num", std::to_string(discount_rate));
        const int64_t original = doubles ? CShopRules::doubled(price_original, user_count) : price_original;
        CWidgetSetter::setText(layout, "price_num_pre", CUtility::getCommaNumber(original));
    }
    CWidgetSetter::setText(layout, "price_num", CUtility::getCommaNumber(getPrice(row)));
    CWidgetSetter::setLive(layout, "Button_buy", this, &CGameShopItem::touchEvent);
}

// Each call adds exactly one second and ignores dt, so it must be scheduled at one-second
// intervals for the times to be right. Elapsed time is advanced in the row and the text computed
// from it again. Only the time label is rewritten.
void CGameShopItem::callbackRefreshTimer(float /*dt*/)
{
    for (int i = 0; i < m_ItemCount && static_cast<size_t>(i) < m_Rows.size(); ++i) {
        CRow& row = m_Rows[i];
        // A negative value means that nothing is running. Counting it up would reach 0 and start a
        // countdown that the server did not send.
        if (row.user_date_regist < 0) {
            continue;
        }
        const bool timed = row.item_idx == kTimedBall || row.item_idx == kTimedBox;
        const bool inUse = row.item_idx >= 40 && row.item_idx <= 42;
        if (!timed && !inUse) {
            continue;
        }
        // Stops at the largest int, because going past it would overflow a signed number.
        if (row.user_date_regist < 0x7fffffff) {
            ++row.user_date_regist;
        }
        CTouchGroup* layout = getRowLayout(i);
        if (timed) {
            CWidgetSetter::setText(layout, "limit_time",
                                   CUtility::getDateTimeToItemString(CShopRules::toSeconds(getRemainingTime(row))));
        } else {
            CWidgetSetter::setText(layout, "use_time",
                                   CUtility::getDateTimeToItemString(CShopRules::toSeconds(getUseTime(row))));
        }
    }
}

// Not a plain query: when it returns true it has already shown the refusal text, so call it once
// per tap. It applies while the tutorial step is 1 and the track is 1 or 3; without user info
// nothing is refused.
bool CGameShopItem::isRefusedByTutorial() const
{
    const CUserInfo* info = userInfo();
    if (!info || info->mission_randomball_step != 1) {
        return false;
    }
    if (info->mission_randomball_idx == 1) {
        CPopupWindow::refuse(info->getText(20));
        return true;
    }
    if (info->mission_randomball_idx == 3) {
        CPopupWindow::refuse(info->getText(24));
        return true;
    }
    return false;
}

void CGameShopItem::touchEvent(CRef* sender, CTouchEventType type)
{
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget) {
        return;
    }
    if (CGameMain* main = CGameMain::getInstance()) {
        // Recorded for every event type, including those that are dropped below.
        main->m_LastActivityTime = CClock::now();
    }
    const std::string& name = widget->getName();
    if (name == "Button_buy") {
        // Buy buttons hand every event type to isPress, so they must be handled before the ENDED
        // test. The row is left to touchBuy, which gets the pressed widget.
        if (isPress(sender, type)) {
            touchBuy(widget);
        }
        return;
    }
    if (type != CTouchEventType::ENDED) {
        return;
    }
    CGameApp* app = CGameApp::getInstance();
    CNetworkManager* network = app ? app->m_NetworkManager : nullptr;
    if (name == "button_1_off" || name == "button_2_off" || name == "button_3_off") {
        // The tutorial is asked first, so its message appears even when there is no network
        // manager. The click sound follows only if the request can be made.
        if (isRefusedByTutorial() || !network) {
            return;
        }
        CGameSound::playEFF(kButtonSound);
        // The first two tabs are pages 0 and 1 of the item list; the third has its own request.
        // This screen serves both item pages, so any of the three buttons may be the live one.
        if (name == "button_1_off") {
            network->RequestShopItem(0, false, -1);
        } else if (name == "button_2_off") {
            network->RequestShopItem(1, false, -1);
        } else {
            network->RequestShopGem(false);
        }
    } else if (name == "button_ind") {
        if (isRefusedByTutorial()) {
            return;
        }
        CGameSound::playEFF(kButtonSound);
        setWindowVIPInfo();
    }
}

// ---- The VIP bonus table ------------------------------------------------------

void CGameShopItem::fillVIPInfo(CTouchGroup* window, const CGameScreen* shop, int64_t vipPoint)
{
    CGameMain* main = CGameMain::getInstance();
    const CUserInfo* info = main ? main->m_UserInfo : nullptr;
    CPopupWindow::setLabel(window, "name1", shop->getUiText(56));
    CPopupWindow::setLabel(window, "name2", shop->getUiText(56));
    CWidget* box = window ? window->getWidgetByName("scroll_box") : nullptr;
    CTouchGroup* table = CWidgetSetter::loadGroup("uieditor/shopUi_ww_vipbonus_table.json");
    if (!box || !table) {
        return;
    }
    const int grade = CShopRules::getVipGrade(info);
    CWidgetSetter::setText(table, "myvip_txt",
                           CUtility::makeServerText(shop->getUiText(77), shop->getUiText(66 + grade),
                                                    CUtility::getCommaNumber(vipPoint)));
    CWidgetSetter::setText(table, "vipexpl_txt", shop->getUiText(78));
    // Pairs of a widget name and a text index. The index is held as a string so that both fit one
    // array, and atoi converts it in the loop.
    const char* headers[][2] = {{"grade_txt", "57"}, {"point_txt", "58"},  {"recover_txt", "59"},
                                {"health_txt", "60"}, {"energy_txt", "61"}, {"gii_txt", "62"},
                                {"attbo_txt", "63"},  {"time_txt", "64"}};
    for (const auto& header : headers) {
        CWidgetSetter::setText(table, header[0], shop->getUiText(std::atoi(header[1])));
    }
    // The widgets are numbered against the grades: suffix 10 is grade 1 and suffix 1 is grade 10.
    // vip_table starts at zero, so grade g is at g - 1, while its name is text 66 + g. Without
    // user info the row is value-initialized and the grades are still listed.
    for (int i = 10; i >= 1; --i) {
        const int g = 11 - i;
        const CUserInfo::VipRow row = info ? info->vip_table[g - 1] : CUserInfo::VipRow{};
        char name[32];
        // Puts the current i into the widget name. The buffer is shared by all calls of one pass,
        // and each call uses it up before the next overwrites it.
        auto set = [&](const char* pattern, const std::string& text) {
            std::snprintf(name, sizeof(name), pattern, i);
            CWidgetSetter::setText(table, name, text);
        };
        set("grade_name_%d", shop->getUiText(66 + g));
        set("point_%d", CUtility::getCommaNumber(row.point));
        set("health_%d", CUtility::getCommaNumber(row.bonus_hp));
        set("energy_%d", CUtility::getCommaNumber(row.bonus_energy));
        set("gii_%d", CUtility::getCommaNumber(row.bonus_power));
        set("attbo_%d", "+" + std::to_string(row.bonus_battle_gold) + "%");
        set("time_%d", CUtility::makeServerText(shop->getUiText(65), row.bonus_randomball_time));
    }
    const CSize boxSize = box->getContentSize();
    const CSize tableSize(602, 870);
    table->setContentSize(tableSize);
    CScrollView* scroll = CScrollView::create(boxSize, table);
    if (!scroll) {
        return;
    }
    scroll->setAnchorPoint(CPoint(0, 0));
    scroll->setPosition(0, 0);
    scroll->setDirection(CScrollViewDirection::VERTICAL);
    // Bouncing is enabled only if the table is taller than the box, that is, when there is
    // something to scroll.
    scroll->setBounceable(tableSize.height > boxSize.height);
    scroll->setContentSize(tableSize);
    // The offset is measured from the bottom, so a box 500 high needs -370 for the 870 high table
    // to start at its top.
    scroll->setContentOffset(CPoint(0, boxSize.height - tableSize.height), false);
    box->addNode(scroll, 10, 10);
}

void CGameShopItem::setWindowVIPInfo()
{
    CTouchGroup* window = CPopupWindow::open(kVIPInfo);
    if (!window) {
        // If the window cannot be opened, no closing step will follow, so touch is enabled again
        // at this point.
        if (CGameMain* main = CGameMain::getInstance()) {
            main->setTouch(true);
        }
        return;
    }
    fillVIPInfo(window, this, m_VipPoint);
    CPopupWindow::wireButton(window, "close_button", this, &CGameShopItem::touchVIPInfo);
}

// The button and the back key both end up here. Any other widget name is ignored.
void CGameShopItem::touchVIPInfo(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type) || !CPopupWindow::isNamed(sender, "close_button")) {
        return;
    }
    CPopupWindow::accept();
    setCloseVIPInfo();
}

void CGameShopItem::setCloseVIPInfo()
{
    CPopupWindow::close(kVIPInfo, this, &CGameShopItem::cbCloseVIPInfo);
}

// finish gets false because closing this table leads to no request.
void CGameShopItem::cbCloseVIPInfo(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kVIPInfo, false, nullptr);
}
