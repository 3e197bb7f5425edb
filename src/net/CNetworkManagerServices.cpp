// The requests the shell sends to the scripts of the later screens: monsters
// and auction. Each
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

const char* const kMonsterPath = "/monster_dev.php";
const char* const kAuctionPath = "/auction.php";

} // namespace

// ---- Monsters and auction ----------------------------------------------------

void CNetworkManager::RequestMonsterCombinationList(bool keepScroll)
{
    m_isKeepScroll = keepScroll;
    char query[96];
    snprintf(query, sizeof(query), "lang=%d&uid=%d&toptab=2&mode=0", currentLanguage(), m_Uid);
    sendScreenRequest(kMonsterPath, query, &CNetworkManager::CallbackMonsterCombinationList);
}

void CNetworkManager::CallbackMonsterCombinationList(CHttpClient* /*client*/, CHttpResponse* response)
{
    // The combination screen (CGameMonsterCombination) is built here.
    finishScreenReply(response);
}

void CNetworkManager::RequestMonsterReinforcementList(bool keepScroll)
{
    m_isKeepScroll = keepScroll;
    char query[96];
    snprintf(query, sizeof(query), "lang=%d&uid=%d&toptab=3&mode=0", currentLanguage(), m_Uid);
    sendScreenRequest(kMonsterPath, query, &CNetworkManager::CallbackMonsterReinforcementList);
}

void CNetworkManager::CallbackMonsterReinforcementList(CHttpClient* /*client*/, CHttpResponse* response)
{
    // The reinforcement screen (CGameMonsterReinforcement) is built here.
    finishScreenReply(response);
}

void CNetworkManager::RequestAuctionSearch(int sg2, int sg3, int sg4, int sg5, int sg6, int sg7, int sa1, int sa2,
                                           int sa3, int sa4, int sa5, int page, int sort)
{
    char query[384];
    snprintf(query, sizeof(query),
             "lang=%d&uid=%d&toptab=0&mode=0&sg2=%d&sg3=%d&sg4=%d&sg5=%d&sg6=%d&sg7=%d"
             "&sa1=%d&sa2=%d&sa3=%d&sa4=%d&sa5=%d&page=%d&sort=%d",
             currentLanguage(), m_Uid, sg2, sg3, sg4, sg5, sg6, sg7, sa1, sa2, sa3, sa4, sa5, page, sort);
    sendScreenRequest(kAuctionPath, query, &CNetworkManager::CallbackAuctionSearch);
}

void CNetworkManager::CallbackAuctionSearch(CHttpClient* /*client*/, CHttpResponse* response)
{
    // The auction search screen (CGameAuctionSearch) is built here.
    finishScreenReply(response);
}

void CNetworkManager::RequestAuctionSelling()
{
    sendScreenRequest(kAuctionPath, makeQuery("toptab=1&mode=0"), &CNetworkManager::CallbackAuctionSelling);
}

void CNetworkManager::CallbackAuctionSelling(CHttpClient* /*client*/, CHttpResponse* response)
{
    // The auction register tab (CGameAuctionSelling) is built here.
    finishScreenReply(response);
}
