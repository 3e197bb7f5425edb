// The title's notices: the gate request "mode=10" and its reply, which fills
// the title scene's notice table.
#include "net/CNetworkManager.h"

#include "app/CGameTitle.h"
#include "app/CGateBridge.h"
#include "kit/CUtility.h"
#include "net/CReplyReader.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

// Fetches the title's notices from the gate server and rebuilds the title's table from the answer.
// The request carries the title's tag, and the callback drops a reply that no longer belongs to
// the current title. For a matching reply checkNotice(0) runs at the end even when the reply
// failed or held no notices, so the title is not left waiting.
void CNetworkManager::RequestNotice()
{
    if (CGameTitle* title = CGameTitle::getInstance()) {
        title->setLoading(true);
    }
    char* os = CUtility::URLEncoder(GateGetDeviceOS());
    std::string query = formatText("lang=%d&mode=10&dos=%s&ver_major=%d&ver_minor=%d&ver_build=%d&market=google&dummy=0",
                                   currentLanguage(), os ? os : "", 1, 0, 3);
    free(os);
    CHttpRequest* request = newGateServerRequest(query.c_str());
    if (request) {
        request->setTag(titleTag());
        request->setResponseCallback(this, &CNetworkManager::CallbackNotice);
        sendRequest(request);
    }
}

void CNetworkManager::CallbackNotice(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameTitle* title = CGameTitle::getInstance();
    if (!title || !isReplyFor(response, titleTag())) {
        return;
    }
    // Must come before the fields below are filled, since they are assigned without deleting what
    // they held. It also runs ahead of the reply check, so a failed reply unloads the previous
    // notices too.
    title->unloadNoticeMem();

    const CReply reply = getReply(response, CReply::EPolicy::Silent, CReply::ECheck::Root);
    if (const tinyxml2::XMLElement* root = reply.root()) {
        int count = CReplyReader::intText(CReplyReader::firstChild(root, "notice_count"));
        // Bounds the server's number before it sizes the arrays: -2 becomes 0, and anything above
        // kMaxNotices becomes kMaxNotices.
        if (count < 0) {
            count = 0;
        } else if (count > CGameTitle::kMaxNotices) {
            count = CGameTitle::kMaxNotices;
        }
        if (const tinyxml2::XMLElement* caption = CReplyReader::firstChild(root, "notice_text")) {
            title->m_NoticeText = copyText(CReplyReader::text(caption));
        }
        if (count > 0) {
            title->m_NoticeCount = count;
            title->m_NoticeIdx = new int32_t[count]();
            // The trailing parentheses zero the arrays, so a slot that no entry fills stays null.
            title->m_NoticeLinks = new char*[count]();
            title->m_NoticeImages = new char*[count]();
            for (const tinyxml2::XMLElement* e = root->FirstChildElement("notice"); e;
                 e = e->NextSiblingElement("notice")) {
                const int id = CReplyReader::intAttribute(e, "id");
                // An entry the count has no place for is not shown.
                if (id < 0 || id >= count) {
                    continue;
                }
                title->m_NoticeIdx[id] = CReplyReader::intAttribute(e, "idx");
                // Deleting null does nothing on the first fill; if an id repeats, the later entry
                // replaces the earlier one without leaking its text.
                delete[] title->m_NoticeLinks[id];
                title->m_NoticeLinks[id] = copyText(CReplyReader::textAttribute(e, "link"));
                delete[] title->m_NoticeImages[id];
                title->m_NoticeImages[id] = copyText(CReplyReader::textAttribute(e, "image"));
            }
        }
    }
    title->checkNotice(0);
}
