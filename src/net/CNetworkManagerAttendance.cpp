// The daily attendance list: the request the main scene sends when its splash
// has faded, and its reply.
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"

#include <tinyxml2.h>

#include <string>

namespace {

const char* const kUserInfoPath = "/userinfo.php";

// An attribute's text, or null when the element or the attribute is absent.
const char* optionalAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    return element ? element->Attribute(name) : nullptr;
}

} // namespace

void CNetworkManager::RequestAttendanceList()
{
    if (CGameMain* main = CGameMain::getInstance()) {
        main->setLoading(true);
    }
    const std::string query = makeQuery("mode=5");
    GameServerSend(kUserInfoPath, query.c_str(), nullptr, this, &CNetworkManager::CallbackAttendanceList, true);
}

void CNetworkManager::CallbackAttendanceList(CHttpClient* /*client*/, CHttpResponse* response)
{
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    tinyxml2::XMLElement* root = reply.m_Root;
    // The main scene that asked may have been replaced meanwhile: then no
    // one is there to show the window.
    CGameMain* main = CGameMain::getInstance();
    CGameApp* app = CGameApp::getInstance();
    if (!main || !app || app->m_GameScene != CGameApp::kSceneMain) {
        return;
    }

    main->m_AttendanceDay = CReplyReader::intText(CReplyReader::firstChild(root, "attendance_day"));
    main->m_AttendanceCount = CReplyReader::intText(CReplyReader::firstChild(root, "attendance_count"));
    main->m_AttendanceNextSeconds = CReplyReader::intText(CReplyReader::firstChild(root, "attendance_nextday"));

    // The texts are copied out: the document goes before the window opens.
    std::string title;
    std::string comment0;
    std::string comment1;
    bool hasTitle = false;
    bool hasComment0 = false;
    bool hasComment1 = false;
    if (main->m_AttendanceCount > 0) {
        for (int i = 0; i < CGameMain::kAttendanceDays; ++i) {
            main->m_AttendanceGold[i] = 0;
            main->m_AttendanceGem[i] = 0;
        }
        for (const tinyxml2::XMLElement* row = CReplyReader::firstChild(root, "attendance"); row;
             row = row->NextSiblingElement("attendance")) {
            const int id = CReplyReader::intAttribute(row, "id");
            if (id < 0 || id >= CGameMain::kAttendanceDays) {
                continue;
            }
            main->m_AttendanceGold[id] = CUtility::atoll(optionalAttribute(row, "gold"));
            main->m_AttendanceGem[id] = CUtility::atoll(optionalAttribute(row, "gem"));
        }
        const tinyxml2::XMLElement* texts = CReplyReader::firstChild(root, "attendance_uitext");
        if (const char* text = optionalAttribute(texts, "window_title")) {
            title = text;
            hasTitle = true;
        }
        if (const char* text = optionalAttribute(texts, "comment00")) {
            comment0 = text;
            hasComment0 = true;
        }
        if (const char* text = optionalAttribute(texts, "comment01")) {
            comment1 = text;
            hasComment1 = true;
        }
    }
    main->setLoading(false);

    if (main->m_AttendanceCount < 1) {
        main->checkMission(0);
    } else {
        main->setWindowAttendance(hasTitle ? title.c_str() : nullptr, hasComment0 ? comment0.c_str() : nullptr,
                                  hasComment1 ? comment1.c_str() : nullptr);
    }
}
