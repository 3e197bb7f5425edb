// The mailbox's requests: a page of a tab, and a gift claimed from an entry.
// (The background poll that lights the mail button is in
// net/CNetworkManagerNews.cpp.)
#include "net/CNetworkManager.h"

#include "community/CGameNews.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>

namespace {

const char* const kNewsPath = "/news.php";

// The entries a page reply holds: its `news_count`, never more than the
// `news` elements it carries (nor below 0).
int getNewsCount(const tinyxml2::XMLElement* root)
{
    // The announced count is also the limit of the walk below, so the loop stops as soon as enough
    // elements are found. A `news_count` of 5 with 3 elements gives 3, and 2 with 7 elements gives
    // 2. With -1 the loop never starts, the smaller of -1 and 0 is -1, and the final max lifts it
    // to 0. A null root ends the loop at once.
    const int said = CReplyReader::intText(CReplyReader::firstChild(root, "news_count"));
    int held = 0;
    for (const tinyxml2::XMLElement* news = root ? root->FirstChildElement("news") : nullptr;
         news && held < said; news = news->NextSiblingElement("news")) {
        ++held;
    }
    return std::max(0, std::min(said, held));
}

} // namespace

void CNetworkManager::RequestNewsList(int tab, int page)
{
    sendScreenRequest(kNewsPath, makeQuery("mode=1&tab=%d&page=%d", tab, page),
                      &CNetworkManager::CallbackNewsList);
}

void CNetworkManager::CallbackNewsList(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CScreenOpening opening;
    opening.m_TextCount = CGameNews::kTextCount;
    opening.m_BaseHeight = CGameNews::kListBase;
    opening.m_RowHeight = CGameNews::kRowHeight;
    // The reply handler below passes the result of this same function to setNewsList, so both
    // places count a given reply by one rule.
    opening.m_RowCount = &getNewsCount;
    main->openScreen(
        response, main->m_GameNews, opening, [](CGameNews* screen, const tinyxml2::XMLElement* root) {
            screen->m_SelectedTab = CReplyReader::intText(CReplyReader::firstChild(root, "selected_tab"));
            screen->m_SelectedPage = CReplyReader::intText(CReplyReader::firstChild(root, "selected_page"));
            screen->m_PageSize = CReplyReader::intText(CReplyReader::firstChild(root, "selected_page_count"));
            screen->setNewsList(root, getNewsCount(root));
            return false;
        });
}

void CNetworkManager::RequestNewsGetGift(int tab, int page, int64_t nidx)
{
    // PRId64 expands to the right conversion for int64_t, which is `long` on some platforms and
    // `long long` on others; a fixed %d or %ld would not match the argument everywhere.
    sendScreenRequest(kNewsPath, makeQuery("mode=2&tab=%d&page=%d&nidx=%" PRId64, tab, page, nidx),
                      &CNetworkManager::CallbackNewsGetGift);
}

void CNetworkManager::CallbackNewsGetGift(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    const tinyxml2::XMLElement* root = reply.root();
    // A reply without `result` leaves the player's numbers alone, yet the message and the new list
    // request still follow.
    if (const tinyxml2::XMLElement* result = reply.child("result")) {
        if (CUserInfo* info = main->m_UserInfo) {
            info->hp = CReplyReader::intAttribute(result, "hp");
            info->energy = CReplyReader::intAttribute(result, "energy");
            info->power = CReplyReader::intAttribute(result, "power");
            info->gold = CReplyReader::int64Attribute(result, "gold");
            // Read in 64 bits and clamped before the cast, because narrowing first could wrap. A
            // gem value of 5000000000 ends as kGemCap instead of 705032704, and a negative one
            // ends as 0.
            info->gem = static_cast<int32_t>(
                std::clamp<int64_t>(CReplyReader::int64Attribute(result, "gem"), 0, CUserInfo::kGemCap));
            main->updateFrameUserInfo();
        }
    }
    // The message text belongs to the mailbox screen, so it is skipped once that screen is gone;
    // the list request below does not depend on it.
    if (main->m_GameNews) {
        main->setOneTimeMessage(main->m_GameNews->getUiText(30));
    }
    // The page the server names next (kept inside the mailbox's range); its
    // reply takes the loading layer down.
    const int tab = CReplyReader::intText(CReplyReader::firstChild(root, "selected_tab"));
    const int page = CReplyReader::intText(CReplyReader::firstChild(root, "selected_page"));
    // Tabs count from 0 and pages from 1, hence the different lower bounds. A page of 0 is asked
    // for as 1, and a tab equal to kTabCount as kTabCount - 1.
    RequestNewsList(std::clamp(tab, 0, CGameNews::kTabCount - 1), std::clamp(page, 1, CGameNews::kLastPage));
    if (auto* navigator = main->m_FrameNavigator) {
        navigator->setMenuAnimation(0);
    }
}
