// The login exchange with the gate server.
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "app/CGameLoading.h"
#include "app/CGameTitle.h"
#include "app/CGateBridge.h"
#include "kit/CUtility.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A percent-encoded heap copy that frees itself; "" for a null text.
class CEncoded {
public:
    explicit CEncoded(const char* text) : m_Text(CUtility::URLEncoder(text ? text : "")) {}
    ~CEncoded() { free(m_Text); }
    CEncoded(const CEncoded&) = delete;
    CEncoded& operator=(const CEncoded&) = delete;
    const char* get() const { return m_Text ? m_Text : ""; }

private:
    char* m_Text;
};

// An address from the login reply. One that does not fit its field is not
// kept at all: cut short it would name another place.
void copyAddress(char* field, size_t size, const char* text)
{
    if (CReplyReader::fittingLength(text, size) != strlen(text)) {
        field[0] = '\0';
        return;
    }
    CReplyReader::copyText(field, size, text);
}

} // namespace

void CNetworkManager::RequestLogin()
{
    CGameApp* app = CGameApp::getInstance();
    CEncoded did(GateGetDeviceID());
    CEncoded dos(GateGetDeviceOS());
    CEncoded dmo(GateGetDeviceModel());
    CEncoded dve(GateGetDeviceVersion());
    CEncoded notification(GateGetNotificationID());
    const char* latitude = app ? app->m_Latitude : "0.0";
    const char* longitude = app ? app->m_Longitude : "0.0";

    std::string query = formatText("lang=%d&did=%s&dos=%s&dmo=%s&dve=%s&ver_major=%d&ver_minor=%d&ver_build=%d"
                                   "&notification_id=%s&latitude=%s&longitude=%s&market=google",
                                   currentLanguage(), did.get(), dos.get(), dmo.get(), dve.get(), 1, 0, 3,
                                   notification.get(), latitude, longitude);
    CHttpRequest* request = newGateServerRequest(query.c_str());
    if (request) {
        request->setTag(loadingTag());
        request->setResponseCallback(this, &CNetworkManager::CallbackLogin);
        sendRequest(request);
    }
}

void CNetworkManager::CallbackLogin(CHttpClient* /*client*/, CHttpResponse* response)
{
    // The login of a loading scene that was replaced meanwhile: the new
    // scene has sent its own, and only that one's answer counts.
    if (!isReplyFor(response, loadingTag())) {
        return;
    }
    // The HTTP status is not looked at: a decodable body is used whatever it
    // came with.
    const CReply reply = getReply(response, CReply::EPolicy::Silent, CReply::ECheck::AnyStatus);
    if (!reply) {
        handOverToLoading(ELoadingStep::Login, true, nullptr);
        return;
    }
    const tinyxml2::XMLElement* root = reply.root();
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* name = e->Name();
        if (strcmp(name, "stats") == 0) {
            m_Stats = CReplyReader::intText(e);
        } else if (strcmp(name, "domain") == 0) {
            copyAddress(m_Domain, sizeof(m_Domain), CReplyReader::text(e));
        } else if (strcmp(name, "port") == 0) {
            m_Port = CReplyReader::intText(e);
        } else if (strcmp(name, "message") == 0) {
            CReplyReader::copyText(m_Message, sizeof(m_Message), CReplyReader::text(e));
        } else if (strcmp(name, "userinfo") == 0) {
            m_Uid = CReplyReader::intAttribute(e, "idx");
        } else if (strcmp(name, "update_url") == 0) {
            copyAddress(m_UpdateUrl, sizeof(m_UpdateUrl), CReplyReader::text(e));
        }
    }
    handOverToLoading(ELoadingStep::Login, false, nullptr);
}

std::string CNetworkManager::loadingTag()
{
    const CGameLoading* loading = CGameLoading::getInstance();
    return "loading " + std::to_string(loading ? loading->getTicket() : 0);
}

std::string CNetworkManager::titleTag()
{
    const CGameTitle* title = CGameTitle::getInstance();
    return "title " + std::to_string(title ? title->getTicket() : 0);
}

bool CNetworkManager::isReplyFor(CHttpResponse* response, const std::string& tag)
{
    // Without a response there is nothing to tell it by; it counts as the
    // current scene's (a failure).
    const CHttpRequest* request = response ? response->getHttpRequest() : nullptr;
    return !request || request->getTag() == tag;
}

void CNetworkManager::handOverToLoading(ELoadingStep step, bool failed, CUserInfo* userInfo)
{
    CGameLoading* loading = CGameLoading::getInstance();
    if (!loading) {
        delete userInfo;
        return;
    }
    if (step == ELoadingStep::Login) {
        delete userInfo;
        loading->callbackLogin(failed);
        return;
    }
    if (loading->m_UserInfo != userInfo) {
        delete loading->m_UserInfo;
        loading->m_UserInfo = userInfo;
    }
    loading->callbackUserAbilityValue(failed);
}
