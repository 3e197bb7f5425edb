// The requests the shell sends to the scripts of the later screens: the
// mailbox, settings and rankings (the mailbox poll is in
// CNetworkManagerNews.cpp). Each
// screen's reply builds that screen when the screen exists; until then its
// handler runs the reply check and hides the loading layer, so that the game
// is never left locked behind it.
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "platform/base/CClock.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kNewsPath = "/news.php";
const char* const kSettingPath = "/setting.php";
const char* const kRankingPath = "/ranking.php";

} // namespace

void CNetworkManager::RequestNewsList(int tab, int page)
{
    char query[96];
    snprintf(query, sizeof(query), "lang=%d&uid=%d&mode=1&tab=%d&page=%d", currentLanguage(), m_Uid, tab, page);
    sendScreenRequest(kNewsPath, query, &CNetworkManager::CallbackNewsList);
}

void CNetworkManager::CallbackNewsList(CHttpClient* /*client*/, CHttpResponse* response)
{
    // The mailbox (CGameNews) is built here.
    finishScreenReply(response);
}

void CNetworkManager::RequestSettingOption()
{
    char query[64];
    snprintf(query, sizeof(query), "lang=%d&uid=%d&toptab=0&mode=0", currentLanguage(), m_Uid);
    sendScreenRequest(kSettingPath, query, &CNetworkManager::CallbackSettingOption);
}

void CNetworkManager::CallbackSettingOption(CHttpClient* /*client*/, CHttpResponse* response)
{
    // The options screen (CGameSettingOption) is built here.
    finishScreenReply(response);
}

void CNetworkManager::RequestRanking()
{
    char query[64];
    snprintf(query, sizeof(query), "lang=%d&uid=%d&mode=0", currentLanguage(), m_Uid);
    sendScreenRequest(kRankingPath, query, &CNetworkManager::CallbackRanking);
}

void CNetworkManager::CallbackRanking(CHttpClient* /*client*/, CHttpResponse* response)
{
    // The player ranking (CGameRanking) is built here.
    finishScreenReply(response);
}
