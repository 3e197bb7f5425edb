// Refills of HP, energy and power: paid with gems (quick charges) or by a
// rewarded advertisement (free charges), and the check that a free charge is
// allowed now. The advertisement's result can come back after the main scene
// has gone (a long absence, a new login), so every reply acts only while the
// main scene is the current scene.
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "app/CGateBridge.h"
#include "kit/CGameSound.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <cstdio>

namespace {

const char* const kShopPath = "/shop.php";

// The messages of the refills, by kind: gems, then advertisement.
const int kQuickChargeText[] = {128, 129, 130};
const int kFreeChargeText[] = {153, 154, 155};
// Free charge refused (the hour's or the day's allowance used, or no
// advertisement ready).
const int kFreeChargeRefusedText = 139;

// One refill reply of `kind` for the current main scene `main` (null: none): the gems (for a quick charge) and the refilled
// value are written and the whole status is read again; without a `result`
// only the message shows.
void handleRefill(CNetworkManager* manager, CGameMain* main, CHttpResponse* response, int kind, bool paidWithGems)
{
    if (!main) {
        return;
    }
    CReply reply = manager->getReply(response);
    if (!reply) {
        return;
    }
    tinyxml2::XMLElement* root = reply.m_Root;
    const tinyxml2::XMLElement* result = CReplyReader::firstChild(root, "result");
    CUserInfo* info = main->m_UserInfo;
    if (result && info) {
        if (paidWithGems) {
            info->gem = CReplyReader::intAttribute(result, "user_gem");
        }
        switch (kind) {
        case CGameMain::kChargeHP:
            info->hp = CReplyReader::intAttribute(result, "user_hp");
            break;
        case CGameMain::kChargeEnergy:
            info->energy = CReplyReader::intAttribute(result, "user_energy");
            break;
        default:
            info->power = CReplyReader::intAttribute(result, "user_power");
            break;
        }
        main->updateFrameUserInfo();
        manager->RequestUserAbilityValueForGame();
    }
    main->setLoading(false);
    const int text = paidWithGems ? kQuickChargeText[kind] : kFreeChargeText[kind];
    main->setOneTimeMessage(info ? info->getText(text) : "");
}

} // namespace

// ---- Requests ------------------------------------------------------------------

void CNetworkManager::RequestShopQuickChargeHP(int focus)
{
    m_ShopFocusItem = focus;
    const std::string query = makeQuery("toptab=2&mode=0");
    sendScreenRequest(kShopPath, query, &CNetworkManager::CallbackShopQuickChargeHP);
}

void CNetworkManager::RequestShopQuickChargeEnergy(int focus)
{
    m_ShopFocusItem = focus;
    const std::string query = makeQuery("toptab=2&mode=1");
    sendScreenRequest(kShopPath, query, &CNetworkManager::CallbackShopQuickChargeEnergy);
}

void CNetworkManager::RequestShopQuickChargePower(int focus)
{
    m_ShopFocusItem = focus;
    const std::string query = makeQuery("toptab=2&mode=2");
    sendScreenRequest(kShopPath, query, &CNetworkManager::CallbackShopQuickChargePower);
}

// The server tells the advertisement networks apart by these texts: the
// first two charges were never told which network paid for them.
void CNetworkManager::RequestShopFreeChargeHP(int focus)
{
    m_ShopFocusItem = focus;
    const std::string query = makeQuery("toptab=3&mode=0&os=2&ad_type=UNKNOWN");
    sendScreenRequest(kShopPath, query, &CNetworkManager::CallbackShopFreeChargeHP);
}

void CNetworkManager::RequestShopFreeChargeEnergy(int focus)
{
    m_ShopFocusItem = focus;
    const std::string query = makeQuery("toptab=3&mode=1&os=2&ad_type=UNKNOWN");
    sendScreenRequest(kShopPath, query, &CNetworkManager::CallbackShopFreeChargeEnergy);
}

void CNetworkManager::RequestShopFreeChargePower(int focus)
{
    m_ShopFocusItem = focus;
    const std::string query = makeQuery("toptab=3&mode=2&os=2&ad_type=fuse");
    sendScreenRequest(kShopPath, query, &CNetworkManager::CallbackShopFreeChargePower);
}

void CNetworkManager::RequestShopFreeChargeCheck()
{
    const std::string query = makeQuery("toptab=3&mode=3&os=2&ad_type=fuse");
    sendScreenRequest(kShopPath, query, &CNetworkManager::CallbackShopFreeChargeCheck);
}

// ---- Replies --------------------------------------------------------------------

void CNetworkManager::CallbackShopQuickChargeHP(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleRefill(this, currentMainScene(), response, CGameMain::kChargeHP, true);
}

void CNetworkManager::CallbackShopQuickChargeEnergy(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleRefill(this, currentMainScene(), response, CGameMain::kChargeEnergy, true);
}

void CNetworkManager::CallbackShopQuickChargePower(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleRefill(this, currentMainScene(), response, CGameMain::kChargePower, true);
}

void CNetworkManager::CallbackShopFreeChargeHP(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleRefill(this, currentMainScene(), response, CGameMain::kChargeHP, false);
}

void CNetworkManager::CallbackShopFreeChargeEnergy(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleRefill(this, currentMainScene(), response, CGameMain::kChargeEnergy, false);
}

void CNetworkManager::CallbackShopFreeChargePower(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleRefill(this, currentMainScene(), response, CGameMain::kChargePower, false);
}

void CNetworkManager::CallbackShopFreeChargeCheck(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    tinyxml2::XMLElement* root = reply.m_Root;
    const tinyxml2::XMLElement* result = CReplyReader::firstChild(root, "result");
    const int perHour = CReplyReader::intAttribute(result, "cnt_hour");
    const int perDay = CReplyReader::intAttribute(result, "cnt_day");

    CTouchGroup* window = CPopupWindow::getWindow(CGameMain::kFreeChargeWindowTag);
    if (!window) {
        // The window it was asked from is gone: nothing to close or refuse.
        main->setLoading(false);
        return;
    }
    if (perHour == 1 && perDay == 1 && GateFuseCheckAD(main->m_FreeChargeKind) != 0) {
        main->setLoading(false);
        main->setTouch(false);
        main->m_PopupChoice = CGameMain::kChoiceAdvertisement;
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        main->setCloseQuickADChargeQuestion();
        return;
    }
    // Refused: the window stays, and only it takes touches again.
    main->setLoading(false);
    main->setTouch(false);
    main->setTouchChildNode(window, true);
    CGameSound::playEFF(CPopupWindow::kErrorSound);
    main->setOneTimeMessage(main->m_UserInfo ? main->m_UserInfo->getText(kFreeChargeRefusedText) : "");
}
