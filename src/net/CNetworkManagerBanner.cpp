// The event banners: the gate request "mode=11" and its reply, which fills
// the main scene's banner lists and opens the event window.
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "app/CGateBridge.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace {

// "No event now."
const int kNoBannerText = 105;
// More banners than anyone scrolls through; a count past it is outside
// input that must not size the lists.
const int kMaxBanners = 100;

} // namespace

void CNetworkManager::RequestEventNotice()
{
    setMainLoading(true);
    char* os = CUtility::URLEncoder(GateGetDeviceOS());
    const std::string query =
        formatText("lang=%d&mode=11&dos=%s&ver_major=%d&ver_minor=%d&ver_build=%d&market=google&dummy=0",
                   currentLanguage(), os ? os : "", 1, 0, 3);
    free(os);
    // Straight to the gate, without the activity stamp.
    GateServerSend(query.c_str(), this, &CNetworkManager::CallbackEventNotice);
}

void CNetworkManager::CallbackEventNotice(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    // Lists of an earlier reply go first, whatever this one holds.
    main->unloadEventNoticeMem();

    // The gate's banner reply carries no result code.
    const CReply reply = getReply(response, CReply::EPolicy::ShowError, CReply::ECheck::Root);
    if (!reply) {
        return;
    }
    const tinyxml2::XMLElement* root = reply.root();

    int count = CReplyReader::intText(CReplyReader::firstChild(root, "banner_count"));
    if (count > kMaxBanners) {
        count = kMaxBanners;
    }
    if (count < 1) {
        main->setOneTimeMessage(main->m_UserInfo ? main->m_UserInfo->getText(kNoBannerText) : "");
        main->setLoading(false);
        return;
    }

    main->m_BannerIds = new int[count]();
    main->m_BannerLinks = new char*[count]();
    main->m_BannerImages = new char*[count]();
    main->m_BannerCount = count;
    for (const tinyxml2::XMLElement* banner = root->FirstChildElement("banner"); banner;
         banner = banner->NextSiblingElement("banner")) {
        const int row = CReplyReader::intAttribute(banner, "id");
        if (row < 0 || row >= count) {
            continue;
        }
        main->m_BannerIds[row] = CReplyReader::intAttribute(banner, "idx");
        // A row given twice keeps its last entry.
        delete[] main->m_BannerLinks[row];
        main->m_BannerLinks[row] = copyText(banner->Attribute("link"));
        delete[] main->m_BannerImages[row];
        main->m_BannerImages[row] = copyText(banner->Attribute("image"));
    }
    // The loading layer stays on while the pictures download.
    main->setWindowEventNotice();
}
