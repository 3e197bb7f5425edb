// The network manager itself: creation, the request envelopes of the game
// and gate servers, and the reply check every handler starts with.
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "platform/base/CClock.h"
#include "platform/base/CSettings.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"

#include <tinyxml2.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The network-error texts by language index 0..14.
const char* const __error_network[15] = {
    "Network Error!!\nPlease connect to the internet and try again.\n(%s)",
    "Network Error!!\nPlease connect to the internet and try again.\n(%s)",
    "Network Error!!\nPlease connect to the internet and try again.\n(%s)",
    "Network Error!!\nPlease connect to the internet and try again.\n(%s)",
    "Network Error!!\nPlease connect to the internet and try again.\n(%s)",
    "Network Error!!\nPlease connect to the internet and try again.\n(%s)",
    "Network Error!!\nPlease connect to the internet and try again.\n(%s)",
    "Network Error!!\nPlease connect to the internet and try again.\n(%s)",
    "Network Error!!\nPlease connect to the internet and try again.\n(%s)",
    "Network Error!!\nPlease connect to the internet and try again.\n(%s)",
    "Erro de rede.\nReconecte-se \xC3\xA0 internet e tente novamente.\n(%s)",
    "Network Error!!\nPlease connect to the internet and try again.\n(%s)",
    "Network Error!!\nPlease connect to the internet and try again.\n(%s)",
    "Network Error!!\nPlease connect to the internet and try again.\n(%s)",
    "Network Error!!\nPlease connect to the internet and try again.\n(%s)",
};

const char* const kGatePath = "/index_public.php";

// Hides the loading layer and opens the error box, when the main scene is
// there to show them.
void showReplyError(const char* text, int code)
{
    if (CGameMain* main = CGameMain::getInstance()) {
        main->setLoading(false);
        main->setErrorMessage(text, code, nullptr);
    }
}

} // namespace

CNetworkManager* CNetworkManager::create()
{
    return vcCreate<CNetworkManager>();
}

bool CNetworkManager::init()
{
    if (!CNode::init()) {
        return false;
    }
    m_Stats = -1;
    // The port is copied here, while `newGateServerRequest` reads the host from the settings for
    // each request.
    m_GatePort = CSettings::getInstance()->m_GatePort;
    // The domain starts empty, so it has to be filled in before `newGameServerRequest` can build a
    // usable address.
    memset(m_Domain, 0, sizeof(m_Domain));
    memset(m_Message, 0, sizeof(m_Message));
    memset(m_UpdateUrl, 0, sizeof(m_UpdateUrl));
    m_AttackReply.reset();
    return true;
}

void CNetworkManager::onExit()
{
    CNode::onExit();
    unscheduleAllSelectors();
    // Drops a reply still held when the node leaves the scene; `init` starts without one as well.
    m_AttackReply.reset();
}

CNetworkManager::~CNetworkManager() = default;

int CNetworkManager::currentLanguage()
{
    CGameApp* app = CGameApp::getInstance();
    // Without an app the language is 0, the same index `getNetworkErrorText` falls back to.
    return app ? app->m_Option.language : 0;
}

std::string CNetworkManager::formatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up `args`, so the second pass needs its own copy, taken before
    // either runs.
    va_copy(again, args);
    int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    // The first pass only measures: "%d-%d" with 4 and 12 gives 4. An error (negative) or an empty
    // result returns "".
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        // The length leaves out the closing null, so the size passed is one more; the string has
        // room for that null behind its last character.
        vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

std::string CNetworkManager::getNetworkErrorText(int language, const char* detail)
{
    const char* format = __error_network[(language >= 0 && language < 15) ? language : 0];
    const char* filling = detail ? detail : "";
    // The format has one "%s" and nothing else to fill.
    const char* mark = strstr(format, "%s");
    // Splices the detail in place of the mark instead of formatting, so a percent sign in it stays
    // as it is: "(%s)" with "status codes : 404" becomes "(status codes : 404)". Each text in the
    // table must contain "%s", because the search result is used unchecked.
    std::string text(format, mark - format);
    text += filling;
    text += mark + 2;
    return text;
}

void CNetworkManager::setRequestBody(CHttpRequest* request, const char* query)
{
    // URL encoding comes last, because base64 text can contain '+', '/' and '=', which have
    // meanings of their own in a form body.
    char* encoded = CUtility::URLEncoder(CUtility::AES256ECB_BASE64_Encoding(query));
    std::string body = "code=";
    // The encoded buffer belongs to this method and is released with free. When there is none, the
    // body is just "code=".
    if (encoded) {
        body += encoded;
        free(encoded);
    }
    request->setRequestData(body.data(), body.size());
}

CHttpRequest* CNetworkManager::newGameServerRequest(const char* path, const char* query, const char* tag, bool stamp)
{
    CHttpRequest* request = CHttpRequest::create();
    if (!request) {
        return nullptr;
    }
    char url[512];
    // Domain, port and path together have to fit into 511 characters.
    snprintf(url, sizeof(url), "http://%s:%d%s", m_Domain, m_Port, path ? path : "");
    request->setUrl(url);

    // Polls send without the stamp, so that they do not count as the
    // player's activity for the idle rule.
    CGameApp* app = CGameApp::getInstance();
    // The time is that of building the request, not of sending it. It moves only when the caller
    // asks for the stamp, the app is in scene 30 and the main scene exists.
    if (stamp && app && app->m_GameScene == 30) {
        if (CGameMain* main = CGameMain::getInstance()) {
            main->m_LastActivityTime = CClock::now();
        }
    }

    // A null query makes a GET without a body. An empty query is not null and still makes a POST.
    request->setRequestType(query ? CHttpRequest::EType::POST : CHttpRequest::EType::GET);
    if (query) {
        setRequestBody(request, query);
    }
    if (tag) {
        request->setTag(tag);
    }
    return request;
}

CHttpRequest* CNetworkManager::newGateServerRequest(const char* query)
{
    CHttpRequest* request = CHttpRequest::create();
    if (!request) {
        return nullptr;
    }
    std::string url = "http://" + CSettings::getInstance()->m_GateHost + ":" + std::to_string(m_GatePort) + kGatePath;
    request->setUrl(url);
    request->setRequestType(CHttpRequest::EType::POST);
    // Gate requests are POST in every case, so a null query is sent as an encoded empty one.
    setRequestBody(request, query ? query : "");
    return request;
}

void CNetworkManager::sendRequest(CHttpRequest* request)
{
    CHttpClient* client = CHttpClient::getInstance();
    // The timeouts are set on the shared client, not on the request, so they are renewed before
    // each send.
    client->setTimeoutForConnect(kTimeoutSeconds);
    client->setTimeoutForRead(kTimeoutSeconds);
    client->send(request);
}

std::unique_ptr<tinyxml2::XMLDocument> CNetworkManager::readDocument(CHttpResponse* response, std::string* detail,
                                                                    bool anyStatus)
{
    std::unique_ptr<tinyxml2::XMLDocument> doc;
    // Returns either a document or null with the reason in `detail`, which must not be null and is
    // left untouched on success. `anyStatus` skips both the success and the status test, so a 500
    // with a readable body gives a document; a null response fails regardless.
    if (!response || (!anyStatus && !response->isSucceed())) {
        *detail = "request response failed.";
    } else if (!anyStatus && response->getResponseCode() != 200) {
        *detail = "status codes : " + std::to_string(response->getResponseCode());
    } else {
        const std::vector<char>* body = response->getResponseData();
        // An empty body never reaches the parser and ends in the same parse failure as an
        // unreadable one.
        if (!body->empty()) {
            doc.reset(CUtility::ReadServerXML(body->data(), body->size()));
        }
        if (!doc) {
            *detail = "XML Parsing Failed.";
        }
    }
    return doc;
}

std::unique_ptr<tinyxml2::XMLDocument> CNetworkManager::getXMLDocument(CHttpResponse* response, bool show,
                                                                      bool /*unused*/)
{
    std::string detail;
    std::unique_ptr<tinyxml2::XMLDocument> doc = readDocument(response, &detail);
    // `show` only decides about the error box; the caller gets null either way. The root and the
    // server's result code are not looked at here, unlike in `getReply`.
    if (!doc && show) {
        showReplyError(getNetworkErrorText(currentLanguage(), detail.c_str()).c_str(), kErrorCodeNetwork);
    }
    return doc;
}

CReply CNetworkManager::getReply(CHttpResponse* response, CReply::EPolicy policy, CReply::ECheck check)
{
    CReply reply;
    const bool show = policy == CReply::EPolicy::ShowError;
    // Set ahead of the checks, so every failure other than a server code carries the network code.
    // Success sets it to 0.
    reply.m_Code = kErrorCodeNetwork;
    std::string detail;
    reply.m_Document = readDocument(response, &detail, check == CReply::ECheck::AnyStatus);
    if (!reply.m_Document) {
        reply.m_Failure = CReply::EFailure::Transport;
        reply.m_Message = getNetworkErrorText(currentLanguage(), detail.c_str());
        if (show) {
            showReplyError(reply.m_Message.c_str(), reply.m_Code);
        }
        return reply;
    }
    // The root points into the document the reply owns, so it is valid only as long as that
    // document.
    reply.m_Root = reply.m_Document->RootElement();
    if (!reply.m_Root) {
        reply.m_Failure = CReply::EFailure::NoRoot;
        reply.m_Message = getNetworkErrorText(currentLanguage(), "can't find XML root element.");
    } else if (check != CReply::ECheck::ResultCode) {
        // For any check other than ResultCode a root element is enough; an `error` element in the
        // reply is not read.
        reply.m_Failure = CReply::EFailure::None;
        reply.m_Code = 0;
        return reply;
    } else if (const tinyxml2::XMLElement* error = reply.m_Root->FirstChildElement("error"); !error) {
        // Only the first `error` element counts.
        reply.m_Failure = CReply::EFailure::NoResultCode;
        reply.m_Message = "can't find XML result code.";
    } else if (int code = CReplyReader::intAttribute(error, "code"); code != 0) {
        // An `error` element with code 7 gives ServerCode and `m_Code` 7, while code 0 is success.
        // Document and root stay in the reply, so a caller can still read the rest after a server
        // error.
        reply.m_Failure = CReply::EFailure::ServerCode;
        reply.m_Code = code;
        // Copied: the box shows it as a plain text after the document went.
        reply.m_Message = CReplyReader::textAttribute(error, "message");
    } else {
        reply.m_Failure = CReply::EFailure::None;
        reply.m_Code = 0;
        return reply;
    }
    // Only the failures found after parsing get here: no root, no result code, or a server code. A
    // transport failure has shown its own box above.
    if (show) {
        showReplyError(reply.m_Message.c_str(), reply.m_Code);
    }
    return reply;
}

std::string CNetworkManager::makeQuery(const char* format, ...)
{
    std::string query = "lang=" + std::to_string(currentLanguage()) + "&uid=" + std::to_string(m_Uid);
    // With language 2, uid 15 and "idx=%d" filled with 7, the query is "lang=2&uid=15&idx=7". A
    // format that is null, empty or expands to nothing adds no '&'.
    if (!format || !*format) {
        return query;
    }
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        std::string rest(static_cast<size_t>(length), '\0');
        vsnprintf(rest.data(), rest.size() + 1, format, again);
        query += '&';
        query += rest;
    }
    va_end(again);
    return query;
}

// A new[] copy of a reply text (null stays null).
char* CNetworkManager::copyText(const char* text)
{
    if (!text) {
        return nullptr;
    }
    const size_t length = std::strlen(text);
    // The receiver owns the copy and must release it with delete[].
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

CGameMain* CNetworkManager::currentMainScene()
{
    CGameApp* app = CGameApp::getInstance();
    // Stricter than asking for the instance alone: a main scene object that exists while another
    // scene is current counts as absent. `setMainLoading` does not make this distinction.
    if (!app || app->m_GameScene != CGameApp::kSceneMain) {
        return nullptr;
    }
    return CGameMain::getInstance();
}

void CNetworkManager::setMainLoading(bool on)
{
    if (CGameMain* main = CGameMain::getInstance()) {
        main->setLoading(on);
    }
}

void CNetworkManager::releaseReply(CGameMain* main, CReply& reply)
{
    // Overwriting the reply destroys its document, so everything needed from it must be read or
    // copied before this call. `main` must not be null.
    reply = CReply();
    main->setLoading(false);
}

void CNetworkManager::sendScreenRequest(const char* path, const char* query,
                                        void (CNetworkManager::*handler)(CHttpClient*, CHttpResponse*))
{
    // The loading layer goes on before the request is sent and is not taken off here. The handler
    // has to see to that, through `releaseReply` or the error box, which both switch it off.
    setMainLoading(true);
    GameServerSend(path, query, nullptr, this, handler, true);
}
