// The settings tabs' requests: the four tabs, a notification switch saved,
// and a coupon code checked.
#include "net/CNetworkManager.h"

#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"
#include "settings/CGameSettingCoupon.h"
#include "settings/CGameSettingHelp.h"
#include "settings/CGameSettingOption.h"
#include "settings/CGameSettingUserInfo.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <functional>

namespace {

const char* const kSettingPath = "/setting.php";
// The coupon refusal whose message says how long to wait.
const int kCouponWaitCode = 0x16000;

// The reply of a settings tab: the tab it names, the list at least
// `minimum(tab)` high, then the tab's panel with the container's height.
template <typename T>
void openSettingTab(CHttpResponse* response, T*& slot, float (*minimum)(int tab),
                    std::function<void(T*, const tinyxml2::XMLElement*, float)> panel)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    CScreenOpening opening;
    opening.m_TextCount = CGameSettingScreen::kTextCount;
    main->openScreen(response, slot, opening, [&](T* screen, const tinyxml2::XMLElement* root) {
        const int tab = CReplyReader::intText(CReplyReader::firstChild(root, "toptab"));
        screen->setDisplayFrame(tab);
        screen->setListHeight(minimum(tab));
        screen->setGameContents();
        const CNode* container = screen->getListContainer();
        panel(screen, root, container ? container->getContentSize().height : 0);
        return false;
    });
}

float optionMinimum(int tab)
{
    // The options list is sized for its panel only while it is the tab drawn.
    return tab == 0 ? CGameSettingOption::kMinimumList : 46;
}

float helpMinimum(int /*tab*/)
{
    return CGameSettingHelp::kMinimumList;
}

float couponMinimum(int /*tab*/)
{
    return CGameSettingCoupon::kMinimumList;
}

float userInfoMinimum(int /*tab*/)
{
    return CGameSettingUserInfo::kMinimumList;
}

} // namespace

void CNetworkManager::RequestSettingOption()
{
    sendScreenRequest(kSettingPath, makeQuery("toptab=0&mode=0"), &CNetworkManager::CallbackSettingOption);
}

void CNetworkManager::CallbackSettingOption(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    openSettingTab<CGameSettingOption>(
        response, main->m_GameSettingOption, &optionMinimum,
        [](CGameSettingOption* screen, const tinyxml2::XMLElement*, float height) {
            screen->setOption(static_cast<float>(static_cast<int>(height - 46)));
        });
}

void CNetworkManager::RequestSettingHelp()
{
    sendScreenRequest(kSettingPath, makeQuery("toptab=1&mode=0"), &CNetworkManager::CallbackSettingHelp);
}

void CNetworkManager::CallbackSettingHelp(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    openSettingTab<CGameSettingHelp>(
        response, main->m_GameSettingHelp, &helpMinimum,
        [](CGameSettingHelp* screen, const tinyxml2::XMLElement* root, float height) {
            screen->setUrls(root);
            screen->setHelp(height - 46 - 5);
        });
}

void CNetworkManager::RequestSettingCoupon()
{
    sendScreenRequest(kSettingPath, makeQuery("toptab=2&mode=0"), &CNetworkManager::CallbackSettingCoupon);
}

void CNetworkManager::CallbackSettingCoupon(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    openSettingTab<CGameSettingCoupon>(
        response, main->m_GameSettingCoupon, &couponMinimum,
        [](CGameSettingCoupon* screen, const tinyxml2::XMLElement*, float height) {
            screen->setGameContents(static_cast<float>(static_cast<int>(height - 46)));
        });
}

void CNetworkManager::RequestSettingUserInfo()
{
    sendScreenRequest(kSettingPath, makeQuery("toptab=3&mode=0"), &CNetworkManager::CallbackSettingUserInfo);
}

void CNetworkManager::CallbackSettingUserInfo(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    openSettingTab<CGameSettingUserInfo>(
        response, main->m_GameSettingUserInfo, &userInfoMinimum,
        [](CGameSettingUserInfo* screen, const tinyxml2::XMLElement*, float height) {
            screen->setOption(static_cast<float>(static_cast<int>(height - 46)));
        });
}

void CNetworkManager::RequestSettingSave(int type, int value)
{
    sendScreenRequest(kSettingPath, makeQuery("toptab=0&mode=10&type=%d&value=%d", type, value),
                      &CNetworkManager::CallbackSettingSave);
}

void CNetworkManager::CallbackSettingSave(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    // The switch already shows its new state; a refusal shows the box.
    if (CReply reply = getReply(response)) {
        main->setLoading(false);
    }
}

void CNetworkManager::RequestSettingCouponCheck(const char* code)
{
    char* encoded = CUtility::URLEncoder(code ? code : "");
    const std::string query = makeQuery("toptab=2&mode=1&coupon=%s", encoded ? encoded : "");
    std::free(encoded);
    sendScreenRequest(kSettingPath, query, &CNetworkManager::CallbackSettingCouponCheck);
}

void CNetworkManager::CallbackSettingCouponCheck(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response, CReply::EPolicy::Caller);
    main->setLoading(false);
    if (reply) {
        // An accepted coupon: its outcome is the server's to show elsewhere.
        return;
    }
    if (reply.m_Failure == CReply::EFailure::ServerCode && reply.m_Code == kCouponWaitCode) {
        // The message is a template of the time left before the next try;
        // the box only closes.
        const tinyxml2::XMLElement* error = reply.child("error");
        const int seconds = CReplyReader::intAttribute(error, "time_inteval");
        main->setErrorMessage(CUtility::formatServerText(CReplyReader::textAttribute(error, "message"),
                                                         CUtility::getDateTimeToShortString(seconds)),
                              CGameMain::MessageCodeOk, nullptr);
        return;
    }
    main->setErrorMessage(reply.m_Message.c_str(), reply.m_Code, nullptr);
}
