// HP recovery paid from the bank: the price (which opens the recovery
// window) and the recovery itself.
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"

#include <tinyxml2.h>

#include <cstdio>
#include <string>

namespace {

const char* const kRecoverPath = "/recover.php";
const int kRecoverTextCount = 5;

} // namespace

void CNetworkManager::RequestRecover()
{
    const std::string query = makeQuery("mode=0");
    sendScreenRequest(kRecoverPath, query, &CNetworkManager::CallbackRecover);
}

void CNetworkManager::CallbackRecover(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response, CReply::EPolicy::Caller);
    if (!reply) {
        main->setLoading(false);
        // A refusal (HP already full, too little in the bank) floats in and
        // leaves the town usable; only a re-login code takes the box.
        if (reply.m_Failure == CReply::EFailure::ServerCode && reply.m_Code != kErrorCodeNetwork) {
            main->setOneTimeMessage(reply.m_Message.c_str());
        } else {
            main->setErrorMessage(reply.m_Message.c_str(), reply.m_Code, nullptr);
        }
        return;
    }
    const tinyxml2::XMLElement* root = reply.root();

    CServerTexts t;
    t.read(root, kRecoverTextCount);
    const tinyxml2::XMLElement* recover = root->FirstChildElement("recover");
    const int64_t bankGold = recover ? CUtility::atoll(recover->Attribute("bank_gold")) : 0;
    const int64_t price = recover ? CUtility::atoll(recover->Attribute("price_recover")) : 0;
    main->setLoading(false);
    // The window copies the texts into its labels before the document goes.
    main->setWindowRecoverHP(t[0], t[1], t[2], t[3], t[4], bankGold, price);
}

void CNetworkManager::RequestRecoverDoIt()
{
    const std::string query = makeQuery("mode=1");
    sendScreenRequest(kRecoverPath, query, &CNetworkManager::CallbackRecoverDoIt);
}

void CNetworkManager::CallbackRecoverDoIt(CHttpClient* /*client*/, CHttpResponse* response)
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
    const std::string message = CReplyReader::textAttribute(result, "message");
    main->setLoading(false);
    if (CUserInfo* info = main->m_UserInfo) {
        info->hp = info->hp_max;
    }
    main->updateFrameUserInfo();
    main->setOneTimeMessage(message.c_str());
}
