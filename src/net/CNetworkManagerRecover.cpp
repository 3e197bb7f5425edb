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
    char query[64];
    std::snprintf(query, sizeof(query), "lang=%d&uid=%d&mode=0", currentLanguage(), m_Uid);
    sendScreenRequest(kRecoverPath, query, &CNetworkManager::CallbackRecover);
}

void CNetworkManager::CallbackRecover(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    tinyxml2::XMLDocument* document = getXMLDocument(response, true, false).release();
    if (!document) {
        return;
    }
    const tinyxml2::XMLElement* root = document->RootElement();
    if (!root) {
        delete document;
        main->setLoading(false);
        main->setErrorMessage(getNetworkErrorText(currentLanguage(), "can't find XML root element.").c_str(),
                              kErrorCodeNetwork, nullptr);
        return;
    }
    const tinyxml2::XMLElement* error = root->FirstChildElement("error");
    if (!error) {
        delete document;
        main->setLoading(false);
        main->setErrorMessage("can't find XML result code.", kErrorCodeNetwork, nullptr);
        return;
    }
    const int code = CReplyReader::intAttribute(error, "code");
    if (code != 0) {
        // A refusal (HP already full, too little in the bank) floats in and
        // leaves the town usable; only a re-login code takes the box.
        const std::string message = CReplyReader::textAttribute(error, "message");
        delete document;
        main->setLoading(false);
        if (code == kErrorCodeNetwork) {
            main->setErrorMessage(message.c_str(), code, nullptr);
        } else {
            main->setOneTimeMessage(message.c_str());
        }
        return;
    }

    const tinyxml2::XMLElement* texts = root->FirstChildElement("text");
    const char* t[kRecoverTextCount] = {};
    for (int i = 0; i < kRecoverTextCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "item%d", i);
        t[i] = texts ? texts->Attribute(name) : nullptr;
    }
    const tinyxml2::XMLElement* recover = root->FirstChildElement("recover");
    const int64_t bankGold = recover ? CUtility::atoll(recover->Attribute("bank_gold")) : 0;
    const int64_t price = recover ? CUtility::atoll(recover->Attribute("price_recover")) : 0;
    main->setLoading(false);
    // The window copies the texts into its labels before the document goes.
    main->setWindowRecoverHP(t[0], t[1], t[2], t[3], t[4], bankGold, price);
    delete document;
}

void CNetworkManager::RequestRecoverDoIt()
{
    char query[64];
    std::snprintf(query, sizeof(query), "lang=%d&uid=%d&mode=1", currentLanguage(), m_Uid);
    sendScreenRequest(kRecoverPath, query, &CNetworkManager::CallbackRecoverDoIt);
}

void CNetworkManager::CallbackRecoverDoIt(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = nullptr;
    tinyxml2::XMLElement* root = nullptr;
    tinyxml2::XMLDocument* document = getMainSceneReply(response, &main, &root);
    if (!document) {
        return;
    }
    const tinyxml2::XMLElement* result = CReplyReader::firstChild(root, "result");
    const std::string message = CReplyReader::textAttribute(result, "message");
    main->setLoading(false);
    if (CUserInfo* info = main->m_UserInfo) {
        info->hp = info->hp_max;
    }
    main->updateFrameUserInfo();
    main->setOneTimeMessage(message.c_str());
    delete document;
}
