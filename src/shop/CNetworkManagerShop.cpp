// The item and gem shops' requests to "/shop.php" and their replies: the two
// lists, item purchases, the nickname, monster-ball draws and the report of
// a store purchase.
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "app/CGateBridge.h"
#include "kit/CFileOperation.h"
#include "kit/CUtility.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/base/CClock.h"
#include "shop/CGameShopGem.h"
#include "shop/CGameShopItem.h"
#include "shop/CShopRules.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Queries to this path carry toptab for the shop (0 items, 1 gems) and mode for the action. In the
// item shop mode 0 lists, 1 buys, 2 changes the nickname, 3 draws one monster and 4 draws ten; in
// the gem shop 0 lists and 1 reports a purchase.
const char* const kShopPath = "/shop.php";
// The currency of the gem shop's prices and purchases.
const int kGemCurrency = 1;
// Serves both the navigator's menu animation and the tab of the screens opened here, so the two
// stay in step.
const int kShopTab = 4;
const int kErrorCodeClose = 0x6000;

// Does nothing when there is no main scene or when its frame navigator is null or of another type:
// dynamic_cast then yields null.
void setShopTab(CGameMain* main)
{
    if (auto* navigator = main ? dynamic_cast<CFrameNavigator*>(main->m_FrameNavigator) : nullptr) {
        navigator->setMenuAnimation(kShopTab);
    }
}

// The number of `item` elements of a reply: no table is ever larger.
int countItems(const tinyxml2::XMLElement* root)
{
    // A null root counts as an empty reply and gives 0.
    int count = 0;
    for (const tinyxml2::XMLElement* item = root ? root->FirstChildElement("item") : nullptr; item;
         item = item->NextSiblingElement("item")) {
        ++count;
    }
    return count;
}

// Takes the smaller of the announced item_count and the elements really present, and never less
// than 0. With 12 elements, an announced 50 gives 12, 5 gives 5 and -1 gives 0.
int rowCount(const tinyxml2::XMLElement* root)
{
    const int announced = CReplyReader::intText(CReplyReader::firstChild(root, "item_count"));
    return std::max(0, std::min(announced, countItems(root)));
}

// A VIP grade above the record's is stored and announced; true when it rose.
bool checkVipRaise(CGameMain* main, const tinyxml2::XMLElement* result)
{
    // Without a user record or a result element there is nothing to compare, and callers see that
    // as no rise.
    CUserInfo* info = main ? main->m_UserInfo : nullptr;
    if (!info || !result) {
        return false;
    }
    const int grade = CReplyReader::intAttribute(result, "vip_grade_new");
    // An equal or lower grade leaves the record alone, so a reply can raise the stored grade here
    // but not reduce it. Callers use the true result to ask for the ability values again.
    if (grade <= info->vip_grade) {
        return false;
    }
    info->vip_grade = grade;
    main->setOneTimeMessage(info->getText(67));
    return true;
}

// Changes the record only; callers follow it with updateFrameUserInfo so that the frame shows the
// new balance. Without a user record it does nothing.
void spendGems(CGameMain* main, int64_t price)
{
    if (CUserInfo* info = main ? main->m_UserInfo : nullptr) {
        info->gem = CShopRules::gemsAfterSpending(info->gem, price);
    }
}

} // namespace

// ---- Item shop list ---------------------------------------------------------------

void CNetworkManager::RequestShopItem(int page, bool refresh, int focus)
{
    // The flag and the focus are stored before sending because the query does not carry them: the
    // callback picks them up when the reply arrives.
    if (CGameMain* main = CGameMain::getInstance()) {
        main->m_isShopListRefresh = refresh;
    }
    // This is compared with an item's idx, not with its row. A negative value means that no item
    // is to be scrolled to.
    m_ShopFocusItem = focus;
    sendScreenRequest(kShopPath, makeQuery("toptab=0&page=%d&mode=0&os=2", page), &CNetworkManager::CallbackShopItem);
}

// Builds the item shop from the reply inside openScreen, then settles what needs the finished
// screen: scrolling to the focused item and the mission speech. The scroll position is taken first
// and put back while the new list is being built.
void CNetworkManager::CallbackShopItem(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    // A refresh keeps the offset of the item shop still shown.
    bool keepScroll = false;
    // This offset and the flag are captured before openScreen is handed m_GameShopItem, since the
    // builder applies them to the shop it receives.
    float keptOffset = 0;
    if (main->m_isShopListRefresh && main->m_GameShopItem && main->m_GameShopItem->m_ListView) {
        keepScroll = true;
        keptOffset = main->m_GameShopItem->m_ListView->getContentOffset().y;
    }
    const int focusIdx = m_ShopFocusItem;
    const float viewHeight = main->getContentHostHeight();
    // The builder fills focusRow and listHeight by reference, and the scrolling after openScreen
    // relies on both. A focusRow of -1 means that no row matched.
    int focusRow = -1;
    float listHeight = 0;

    CScreenOpening opening;
    opening.m_TextCount = CGameShopItem::kTextCount;
    opening.m_Tab = kShopTab;
    CGameShopItem* screen = main->openScreen(
        response, main->m_GameShopItem, opening, [&](CGameShopItem* shop, const tinyxml2::XMLElement* root) {
            const int tab = CReplyReader::intText(CReplyReader::firstChild(root, "toptab"));
            const int count = rowCount(root);
            // The list is at least as tall as the area it is shown in, so a short or empty list
            // still fills it. With a viewHeight of 960 the minimum is 857.
            listHeight = std::max(CGameShopItem::kRowHeight * count + CGameShopItem::kListBase, viewHeight - 103);
            shop->setDisplayFrame(tab);
            shop->setListGeometry(listHeight, viewHeight);
            // The kept offset goes in after setListGeometry, so it applies to the new list height,
            // and without animation, so a refresh does not visibly scroll.
            if (keepScroll && shop->m_ListView) {
                shop->m_ListView->setContentOffset(CPoint(0, keptOffset), false);
            }
            shop->setGameContents();
            shop->setItemCount(count);
            // The element is optional: when the reply lacks it, the shop's current rate is left as
            // it is. It is read as 64-bit text.
            if (const tinyxml2::XMLElement* price =
                    CReplyReader::firstChild(root, "environment_shop_gold_price_per_ten_gem")) {
                shop->m_GoldPerTenGems = CReplyReader::toInt64(CReplyReader::text(price));
            }
            // Rows are laid from the top down, with y growing upwards. For a listHeight of 857 the
            // first row sits at 694 and each later one kRowHeight lower.
            float y = listHeight - 163;
            for (const tinyxml2::XMLElement* item = root->FirstChildElement("item"); item;
                 item = item->NextSiblingElement("item")) {
                using R = CReplyReader;
                const int id = R::intAttribute(item, "id");
                const int idx = R::intAttribute(item, "idx");
                shop->setItem(y, id, idx, R::intAttribute(item, "item_idx"), R::textAttribute(item, "name"),
                              R::textAttribute(item, "comment"), R::intAttribute(item, "count"),
                              R::intAttribute(item, "price_original"), R::intAttribute(item, "price_selling"),
                              R::intAttribute(item, "discount_rate"), R::intAttribute(item, "duration"),
                              R::intAttribute(item, "performance"), R::intAttribute(item, "user_count"),
                              R::intAttribute(item, "user_date_regist"));
                // The first matching idx wins. The row is remembered by its id, which serves as
                // the row number in both getRow and the scroll distance, and getRow must know it
                // before it is accepted.
                if (focusRow < 0 && focusIdx >= 0 && idx == focusIdx && shop->getRow(id)) {
                    focusRow = id;
                }
                y -= CGameShopItem::kRowHeight;
            }
            shop->m_VipPoint = CReplyReader::intText(CReplyReader::firstChild(root, "vip_point"));
            // The timer callback runs once a second, while scheduleUpdate adds the shop's
            // per-frame update.
            shop->schedule(&CGameShopItem::callbackRefreshTimer, 1.0f);
            shop->scheduleUpdate();
            return false;
        });
    // With no screen opened, the scrolling and the mission speech are both skipped.
    if (!screen) {
        return;
    }
    // A refresh that kept its offset must not be scrolled away from it, so the focus is honoured
    // only otherwise.
    if (focusRow >= 0 && !keepScroll && screen->m_ListView) {
        // With a viewHeight of 960 and a listHeight of 2000, row 0 gives -980 and each further row
        // adds kRowHeight. Rows near the end could give a positive value, which the min below cuts
        // to 0 so that the list does not scroll past its end.
        const float top = viewHeight - listHeight - 103 + 163 + CGameShopItem::kRowHeight * focusRow;
        screen->m_ListView->setContentOffsetInDuration(CPoint(0, std::min(0.0f, top)), 0.3f);
    }
    CUserInfo* info = main->m_UserInfo;
    if (info) {
        // Tracks 1 and 3 are set to step 1 and ask for speech 18 or 20 (track + 17), whatever
        // their step was. Track 2 asks for speech 19 only while its step is 0, and its step is not
        // changed here. Other tracks ask for nothing.
        const int track = info->mission_randomball_idx;
        if (track == 1 || track == 3) {
            info->mission_randomball_step = 1;
            RequestMissionSetSpeech(track + 17);
        } else if (track == 2 && info->mission_randomball_step == 0) {
            RequestMissionSetSpeech(19);
        }
    }
}

// ---- Item purchases ---------------------------------------------------------------

void CNetworkManager::RequestShopItemBuy(int itemdbidx, int itemshopidx, int itemcount)
{
    sendScreenRequest(kShopPath,
                      makeQuery("toptab=0&mode=1&itemdbidx=%d&itemshopidx=%d&itemcount=%d", itemdbidx, itemshopidx,
                                itemcount),
                      &CNetworkManager::CallbackShopItemBuy);
}

// Applies the purchase to the user record first, then refreshes the frame and shows the result.
// The gems and gold change even if the item shop is no longer open; only the display of the bought
// item depends on it.
void CNetworkManager::CallbackShopItemBuy(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    const tinyxml2::XMLElement* result = reply.child("result");
    using R = CReplyReader;
    const int64_t priceGem = R::intAttribute(result, "price_gem");
    // The gold is taken as text and converted to 64 bits, so an amount beyond the int range is not
    // cut down on the way to goldAfterCredit.
    const int64_t buyGold = R::toInt64(R::textAttribute(result, "buy_gold"));
    const int shopItem = R::intAttribute(result, "shop_item_idx");
    const int kind = R::intAttribute(result, "buy_item_idx");
    const int count = R::intAttribute(result, "buy_item_count");
    const std::string name = R::textAttribute(result, "buy_item_name");
    const std::string comment = R::textAttribute(result, "buy_item_comment");
    // The result is ignored because this callback asks for the ability values after each purchase
    // anyway, risen grade or not.
    checkVipRaise(main, result);

    main->setLoading(false);
    spendGems(main, priceGem);
    if (CUserInfo* info = main->m_UserInfo) {
        info->gold = CShopRules::goldAfterCredit(info->gold, buyGold);
    }
    main->updateFrameUserInfo();
    if (CGameShopItem* shop = main->m_GameShopItem) {
        // Shop items 35 to 38 are presented with the random-item animation, others with the plain
        // completion window: 36 is animated, 39 is not. The choice rests on shop_item_idx, while
        // what is shown is the item received, buy_item_idx.
        if (shopItem >= 35 && shopItem <= 38) {
            shop->setAnimationRandomItem(kind, count, name.c_str(), comment.c_str());
        } else {
            shop->setWindowBuyComplete(kind, count, name.c_str(), comment.c_str());
        }
    }
    RequestUserAbilityValueForGame();
    setShopTab(main);
}

void CNetworkManager::RequestShopItemBuyNickName(const char* nick)
{
    // The encoder hands back a buffer that the caller must release with free. makeQuery builds a
    // string of its own from it, so it can be freed before the request is sent. A null nickname is
    // sent as an empty one.
    char* encoded = CUtility::URLEncoder(nick ? nick : "");
    const std::string query = makeQuery("toptab=0&mode=2&nick=%s", encoded ? encoded : "");
    free(encoded);
    sendScreenRequest(kShopPath, query, &CNetworkManager::CallbackShopItemBuyNickName);
}

void CNetworkManager::CallbackShopItemBuyNickName(CHttpClient* /*client*/, CHttpResponse* response)
{
    // Carries the price from the first lambda, which has the reply, to the second, which has only
    // the scene. Both capture it by reference, so they must not run after this method has
    // returned. It starts at 0, which spends nothing.
    int64_t priceGem = 0;
    finishActionReply(
        response,
        [this, &priceGem](CGameMain* main, const CReply& reply) {
            const tinyxml2::XMLElement* result = reply.child("result");
            priceGem = CReplyReader::intAttribute(result, "price_gem");
            if (checkVipRaise(main, result)) {
                RequestUserAbilityValueForGame();
            }
        },
        [&priceGem](CGameMain* main) {
            spendGems(main, priceGem);
            CGameShopItem* shop = main->m_GameShopItem;
            CUserInfo* info = main->m_UserInfo;
            // The name comes from what the shop holds in m_NewNickname, not from the reply, so
            // both the shop and the record are needed. It is stored before updateFrameUserInfo so
            // that the frame is redrawn with it.
            if (shop && info) {
                info->setName(shop->m_NewNickname);
            }
            main->updateFrameUserInfo();
            if (shop) {
                main->setOneTimeMessage(CUtility::formatServerText(shop->getUiText(20), shop->m_NewNickname));
            }
            setShopTab(main);
        });
}

// ---- Monster-ball draws -----------------------------------------------------------

void CNetworkManager::RequestShopItemBuyRandomMonster(int itemdbidx)
{
    sendScreenRequest(kShopPath, makeQuery("toptab=0&mode=3&itemdbidx=%d", itemdbidx),
                      &CNetworkManager::CallbackShopItemBuyRandomMonster);
}

// Handles a single draw: the price and any VIP rise are applied to the record, then the drawn
// monster goes straight from the reply's attributes to the shop's animation.
void CNetworkManager::CallbackShopItemBuyRandomMonster(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    CGameShopItem* shop = main->m_GameShopItem;
    if (shop) {
        // Cleared before the animation starts, since an earlier ten-fold draw may have left it
        // set.
        shop->m_isTenBalls = false;
    }
    const tinyxml2::XMLElement* result = reply.child("result");
    using R = CReplyReader;
    const int64_t priceGem = R::intAttribute(result, "price_gem");
    if (checkVipRaise(main, result)) {
        RequestUserAbilityValueForGame();
    }
    main->setLoading(false);
    spendGems(main, priceGem);
    main->updateFrameUserInfo();
    if (shop) {
        shop->setAnimationRandomBall(R::intAttribute(result, "m_idx"), R::intAttribute(result, "m_grade"),
                                     R::intAttribute(result, "m_attribute"), R::intAttribute(result, "m_attack"),
                                     R::intAttribute(result, "m_defense"), R::intAttribute(result, "m_image_grade"),
                                     R::intAttribute(result, "m_image_index"), R::intAttribute(result, "m_count"),
                                     R::textAttribute(result, "m_name"), R::textAttribute(result, "m_comment"));
    }
    setShopTab(main);
}

void CNetworkManager::RequestShopItemBuyRandomMonster_10(int itemdbidx)
{
    sendScreenRequest(kShopPath, makeQuery("toptab=0&mode=4&itemdbidx=%d", itemdbidx),
                      &CNetworkManager::CallbackShopItemBuyRandomMonster_10);
}

// Handles a ten-fold draw. The results are stored in the shop's m_TenBallResults before the
// animation begins, and the animation itself is started with just one of them.
void CNetworkManager::CallbackShopItemBuyRandomMonster_10(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    const tinyxml2::XMLElement* result = reply.child("result");
    using R = CReplyReader;
    CGameShopItem* shop = main->m_GameShopItem;
    if (shop) {
        shop->m_isTenBalls = true;
        // The reply is flat: each value's name ends in the ball's number, counted from 0. For n =
        // 3 the grade is read from m_grade_3 and the name from m_name_3.
        for (int n = 0; n < CGameShopItem::kTenBallCount; ++n) {
            CGameShopItem::CBallResult& entry = shop->m_TenBallResults[n];
            auto number = [&](const char* name) {
                return R::intAttribute(result, (std::string(name) + "_" + std::to_string(n)).c_str());
            };
            entry.m_idx = number("m_idx");
            entry.m_grade = number("m_grade");
            entry.m_attribute = number("m_attribute");
            entry.m_attack = number("m_attack");
            entry.m_defense = number("m_defense");
            entry.m_image_grade = number("m_image_grade");
            entry.m_image_index = number("m_image_index");
            entry.m_count = number("m_count");
            // The texts are copied into the entry's own buffers, limited by their size, so they
            // stay available after the reply is gone.
            R::copyText(entry.name, sizeof(entry.name),
                        R::textAttribute(result, ("m_name_" + std::to_string(n)).c_str()));
            R::copyText(entry.comment, sizeof(entry.comment),
                        R::textAttribute(result, ("m_comment_" + std::to_string(n)).c_str()));
        }
    }
    main->setLoading(false);
    spendGems(main, R::intAttribute(result, "price_gem"));
    main->updateFrameUserInfo();
    if (shop) {
        // The animation opens with the last ball of the array.
        const CGameShopItem::CBallResult& last = shop->m_TenBallResults[CGameShopItem::kTenBallCount - 1];
        // A copy: the draw keeps its own record of the shown monster.
        const CGameShopItem::CBallResult shown = last;
        shop->setAnimationRandomBall(shown.m_idx, shown.m_grade, shown.m_attribute, shown.m_attack, shown.m_defense,
                                     shown.m_image_grade, shown.m_image_index, shown.m_count, shown.name,
                                     shown.comment);
    }
    setShopTab(main);
}

// ---- Gem shop ---------------------------------------------------------------------

void CNetworkManager::RequestShopGem(bool refresh)
{
    // One flag serves both shop lists, so it holds whatever the latest list request set, from
    // either shop.
    if (CGameMain* main = CGameMain::getInstance()) {
        main->m_isShopListRefresh = refresh;
    }
    sendScreenRequest(kShopPath, makeQuery("toptab=1&mode=0&currency=%d", kGemCurrency),
                      &CNetworkManager::CallbackShopGem);
}

// Works like the item shop's list callback, but without a focused item or mission speech, and with
// two fixed rows above the packs from the reply.
void CNetworkManager::CallbackShopGem(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    bool keepScroll = false;
    float keptOffset = 0;
    if (main->m_isShopListRefresh && main->m_GameShopGem && main->m_GameShopGem->m_ListView) {
        keepScroll = true;
        keptOffset = main->m_GameShopGem->m_ListView->getContentOffset().y;
    }
    const float viewHeight = main->getContentHostHeight();
    CScreenOpening opening;
    opening.m_TextCount = CGameShopGem::kTextCount;
    opening.m_Tab = kShopTab;
    main->openScreen(response, main->m_GameShopGem, opening,
                     [&](CGameShopGem* shop, const tinyxml2::XMLElement* root) {
                         using R = CReplyReader;
                         const int count = rowCount(root);
                         // As in the item shop, the list never gets shorter than the visible area.
                         // The count covers the packs in the reply, not the two fixed rows.
                         const float listHeight =
                             std::max(CGameShopGem::kRowHeight * count + CGameShopGem::kListBase, viewHeight - 103);
                         shop->m_PurchasedCount = R::intText(R::firstChild(root, "purchased_count"));
                         shop->setListGeometry(listHeight, viewHeight);
                         if (keepScroll && shop->m_ListView) {
                             shop->m_ListView->setContentOffset(CPoint(0, keptOffset), false);
                         }
                         shop->setGameContents();
                         shop->setItemCount(count);
                         // The two fixed rows take the top places and the packs start 264 below
                         // the first of them. For a listHeight of 857 the first fixed row is at
                         // 694 and the first pack at 430.
                         shop->setItemQuarlenOfferwallAD(0, listHeight - 163);
                         shop->setItemQuarlenOfferwallAD(1, listHeight - 163 - CGameShopGem::kRowHeight);
                         float y = listHeight - 163 - 264;
                         for (const tinyxml2::XMLElement* item = root->FirstChildElement("item"); item;
                              item = item->NextSiblingElement("item")) {
                             // The price is read as a double because it may have a fraction,
                             // unlike the whole gem prices of the item shop; a missing price
                             // becomes 0.
                             shop->setItem(y, R::intAttribute(item, "id"), R::intAttribute(item, "idx"),
                                           R::intAttribute(item, "count_original"),
                                           R::intAttribute(item, "count_bonus"),
                                           item->DoubleAttribute("price", 0.0), R::intAttribute(item, "bonus_rate"));
                             y -= CGameShopGem::kRowHeight;
                         }
                         shop->m_VipPoint = R::intText(R::firstChild(root, "vip_point"));
                         return false;
                     });
}

void CNetworkManager::RequestShopGemBuy(int itemdbidx, const char* signedData, const char* signature)
{
    // The store's signed purchase data travels percent-encoded inside the
    // query, which is then enciphered like any other; it may be long.
    char* data = CUtility::URLEncoder(signedData ? signedData : "");
    char* sign = CUtility::URLEncoder(signature ? signature : "");
    const std::string query =
        makeQuery("toptab=1&mode=1&itemdbidx=%d&os=2&currency=%d&android_signed_data=%s&android_signature=%s",
                  itemdbidx, kGemCurrency, data ? data : "", sign ? sign : "");
    // Both buffers belong to this method and are already copied into the query, so they are
    // released before it is sent.
    free(data);
    free(sign);
    sendScreenRequest(kShopPath, query, &CNetworkManager::CallbackShopGemBuy);
}

// Settles a reported store purchase in a fixed order: end the purchasing state, check the reply,
// note the credit in a file, call GateAlreadyPurchaseItems, and only then update the shop and the
// balance on screen.
void CNetworkManager::CallbackShopGemBuy(CHttpClient* /*client*/, CHttpResponse* response)
{
    // The purchase has come back, whatever it says: no longer under way.
    CGameApp* app = CGameApp::getInstance();
    // The bought item is fetched and cleared before any early return, so a failed reply cannot
    // leave it behind for the next purchase. It stays -1 when there is no app.
    int item = -1;
    if (app) {
        app->m_isPurchasing = false;
        item = app->getGemShopPurchaseItem();
        app->clearGemShopPurchaseItem();
    }
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    const tinyxml2::XMLElement* result = reply.child("result");
    if (!result) {
        // Nothing credited: the purchase stays unsettled with the store, so
        // that it can be reported again, and the player is told it failed.
        main->setLoading(false);
        main->setErrorMessage(CGameApp::getGemShopText(89), kErrorCodeClose, nullptr);
        return;
    }
    using R = CReplyReader;
    const int64_t gemCount = R::intAttribute(result, "gem_count");
    CGameShopGem* shop = main->m_GameShopGem;
    // The shop gets the raised flag and the new points before its result window is built further
    // down.
    const bool raised = checkVipRaise(main, result);
    if (shop) {
        shop->m_isVipRaised = raised;
        shop->m_VipPoint = R::intAttribute(result, "vip_point");
    }
    if (raised) {
        RequestUserAbilityValueForGame();
    }
    // Drops the parsed reply once its values are in locals. The result element belonged to it and
    // must not be read from here on.
    reply = CReply();

    // The time is saved as the four raw bytes of an int32_t, so whoever reads the credit file has
    // to use the same width and byte order.
    const int32_t now = static_cast<int32_t>(CClock::now());
    FileOperationSave(FileOperationGetDocumentPath(CGameShopGem::kCreditFile).c_str(), &now, sizeof(now));
    // Reached only when the reply had a result element. The earlier returns leave this call out,
    // and so leave the purchase open to be reported again.
    GateAlreadyPurchaseItems();
    main->setLoading(false);

    if (shop) {
        // A negative row means that no listed pack matches the item; the current selection then
        // stays.
        const int row = shop->findPack(item);
        if (row >= 0) {
            shop->m_SelectedIndex = row;
        }
        // Built before the counts change: a first purchase shows its texts.
        shop->setWindowBuyGemResult();
        // The count grows by the gems credited, not by one per purchase. The sum is made in 64
        // bits and then held within the int range: 2147483600 plus 100 becomes 2147483647 instead
        // of wrapping to a negative number.
        shop->m_PurchasedCount =
            static_cast<int>(CShopRules::clamp(CShopRules::add(shop->m_PurchasedCount, gemCount), INT32_MIN, INT32_MAX));
    }
    // The balance is credited whether or not the gem shop is still open.
    if (CUserInfo* info = main->m_UserInfo) {
        info->gem = CShopRules::gemsAfterCredit(info->gem, gemCount);
    }
    main->updateFrameUserInfo();
    if (shop) {
        // Comes after the purchased count has changed, so the list is refreshed with the new
        // value.
        shop->refreshList();
    }
    setShopTab(main);
}
