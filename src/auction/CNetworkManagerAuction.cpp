// The auction's requests and replies ("/auction.php"): toptab 0 the search
// and buying, 1 the register tab and its upload, 2 my listings with the
// withdrawal and the take-back, 3 the completed trades with their two
// collections. Every list reply builds its tab; every action's reply asks
// for its tab again.
#include "net/CNetworkManager.h"

#include "auction/CGameAuctionCompleted.h"
#include "auction/CGameAuctionMyMonster.h"
#include "auction/CGameAuctionSearch.h"
#include "auction/CGameAuctionSelling.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "main/CGameMainBackground.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"

#include <tinyxml2.h>

#include <algorithm>
#include <string>

namespace {

const char* const kAuctionPath = "/auction.php";
// The auction has no menu tab of its own, so its screens light the home tab. Both the opening
// settings and the highlight after an action read this constant, which keeps the two in agreement.
constexpr int kAuctionTab = CFrameNavigator::kTabHome;

// Does nothing when there is no main scene, or when the navigator is absent or not a
// CFrameNavigator, since the cast then gives null.
void highlightAuctionTab(CGameMain* main)
{
    if (auto* navigator = main ? dynamic_cast<CFrameNavigator*>(main->m_FrameNavigator) : nullptr) {
        navigator->setMenuAnimation(kAuctionTab);
    }
}

// Shared by the four list callbacks, so search, register, my listings and completed trades open
// with the same text count and the same lit tab. A text slot read further down by number has to
// lie within that count.
CScreenOpening auctionOpening()
{
    CScreenOpening opening;
    opening.m_TextCount = CAuctionFrame::kTextCount;
    opening.m_Tab = kAuctionTab;
    return opening;
}

// The text a shown screen's slot gives, copied before its reply asks for
// the screen again.
template <typename T> std::string keptText(T* screen, int item)
{
    // Returns an owned string, not the screen's pointer, so the text outlives a rebuild of the
    // screen. A null screen gives an empty string, which lets the callers go on without a test of
    // their own.
    return screen ? std::string(screen->getUiText(item)) : std::string();
}

// Puts the monster of an auction entry into the town behind the menus. The entry belongs to the
// tab's screen, so callers run this before they ask for that tab again. A null entry, or a
// background of another type, leaves the town as it is.
void addToTown(CGameMain* main, const CAuctionEntry* entry)
{
    auto* town = main ? dynamic_cast<CGameMainBackground*>(main->m_GameMainBackground) : nullptr;
    if (town && entry) {
        town->addUserMonster(entry->getRequestIdx(), entry->m_Monster.midx);
    }
}

// An action's text floating over its tab, asked for again; the tab lit.
void showDone(CGameMain* main, const std::string& done)
{
    // Expects a non-null main, unlike the highlight helper called next, which tests for it.
    main->setOneTimeMessage(done.c_str());
    highlightAuctionTab(main);
}

// Reads a 64-bit gold figure and holds it at the cap from above only: a larger value becomes the
// cap, a smaller one passes unchanged.
int64_t goldOf(const tinyxml2::XMLElement* element, const char* name)
{
    return std::min(CReplyReader::int64Attribute(element, name), CUserInfo::kGoldCap);
}

} // namespace

// ---------------------------------------------------------------------------
// Search and buying

void CNetworkManager::RequestAuctionSearch(int sg2, int sg3, int sg4, int sg5, int sg6, int sg7, int sa1,
                                           int sa2, int sa3, int sa4, int sa5, int page, int sort)
{
    // The thirteen arguments are matched to the thirteen %d by position alone. A new filter has to
    // be added at the same place in the format and in the argument list, or the values after it
    // shift to the wrong names.
    sendScreenRequest(kAuctionPath,
                      makeQuery("toptab=0&mode=0&sg2=%d&sg3=%d&sg4=%d&sg5=%d&sg6=%d&sg7=%d"
                                "&sa1=%d&sa2=%d&sa3=%d&sa4=%d&sa5=%d&page=%d&sort=%d",
                                sg2, sg3, sg4, sg5, sg6, sg7, sa1, sa2, sa3, sa4, sa5, page, sort),
                      &CNetworkManager::CallbackAuctionSearch);
}

void CNetworkManager::CallbackAuctionSearch(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    // The fill passes the reply to the screen and returns false, as it stores no gold itself. The
    // bank's fill, by contrast, returns true after it has written a new figure to the user info.
    main->openScreen(response, main->m_GameAuctionSearch, auctionOpening(),
                     [](CGameAuctionSearch* screen, const tinyxml2::XMLElement* root) {
                         screen->setReply(root);
                         return false;
                     });
}

// Only the listing's number goes out. The price is not sent, and the gold left afterwards is read
// from the reply.
void CNetworkManager::RequestAuctionSearchBuy(int mdbidx)
{
    sendScreenRequest(kAuctionPath, makeQuery("toptab=0&mode=1&mdbidx=%d", mdbidx),
                      &CNetworkManager::CallbackAuctionSearchBuy);
}

// Two steps are handed over: one takes the new gold from the reply, the other repeats the search
// so the list reflects the purchase.
void CNetworkManager::CallbackAuctionSearchBuy(CHttpClient* /*client*/, CHttpResponse* response)
{
    finishActionReply(
        response,
        [](CGameMain* main, const CReply& reply) {
            // Gold is replaced only when the reply has a user_info element and the scene has user
            // info. Otherwise the old figure stays, and the status bar is not refreshed.
            if (const tinyxml2::XMLElement* user = reply.child("user_info"); user && main->m_UserInfo) {
                main->m_UserInfo->gold = goldOf(user, "gold");
                // The gold on the status bar follows at once.
                main->updateFrameUserInfo();
            }
        },
        [](CGameMain* main) {
            CGameAuctionSearch* screen = main->m_GameAuctionSearch;
            // With no search screen there are no options to search with. No new request follows on
            // this path, so touch is switched on here before leaving.
            if (!screen) {
                main->setTouch(true);
                return;
            }
            const std::string done = keptText(screen, 68);
            // Goes back to page 1 but keeps the sort order the player had chosen.
            screen->requestSearch(1, screen->m_SearchOptions.sort);
            showDone(main, done);
        });
}

// ---------------------------------------------------------------------------
// The register tab

void CNetworkManager::RequestAuctionSelling()
{
    // The server's toptab counts from 0, so the register tab is 1 here while
    // CGameAuctionSelling::kTab is 2. The two numbers are not interchangeable.
    sendScreenRequest(kAuctionPath, makeQuery("toptab=1&mode=0"), &CNetworkManager::CallbackAuctionSelling);
}

void CNetworkManager::CallbackAuctionSelling(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    main->openScreen(response, main->m_GameAuctionSelling, auctionOpening(),
                     [](CGameAuctionSelling* screen, const tinyxml2::XMLElement* root) {
                         screen->setReply(root);
                         return false;
                     });
}

// The price is 64-bit because the popup's highest, 999,999,999,999, does not fit in 32 bits. The
// cast to long long makes the argument match %lld on platforms where int64_t is a plain long. The
// price range is not checked here, so a caller has to respect the limits in CGameAuctionSelling.
void CNetworkManager::RequestAuctionSellingUploadMonster(int mdbidx, int64_t price)
{
    sendScreenRequest(
        kAuctionPath,
        makeQuery("toptab=1&mode=1&mdbidx=%d&price=%lld", mdbidx, static_cast<long long>(price)),
        &CNetworkManager::CallbackAuctionSellingUploadMonster);
}

void CNetworkManager::CallbackAuctionSellingUploadMonster(CHttpClient* /*client*/, CHttpResponse* response)
{
    // The order matters: the text is copied from the present screen, then the tab is asked for
    // again, then the copy is shown. The capture of this is needed for the request, which is a
    // member call.
    finishActionReply(response, [this](CGameMain* main) {
        const std::string done = keptText(main->m_GameAuctionSelling, 41);
        RequestAuctionSelling();
        showDone(main, done);
    });
}

// ---------------------------------------------------------------------------
// My listings

void CNetworkManager::RequestAuctionMyMonster()
{
    sendScreenRequest(kAuctionPath, makeQuery("toptab=2&mode=0"), &CNetworkManager::CallbackAuctionMyMonster);
}

void CNetworkManager::CallbackAuctionMyMonster(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    // Has the same shape as the other list callbacks; only the screen member and its type differ,
    // and the two must belong together.
    main->openScreen(response, main->m_GameAuctionMyMonster, auctionOpening(),
                     [](CGameAuctionMyMonster* screen, const tinyxml2::XMLElement* root) {
                         screen->setReply(root);
                         return false;
                     });
}

// Withdraws a listing with mode=1. Taking back a monster whose time ran out is a separate request
// with mode=2, and each has its own callback and message slot.
void CNetworkManager::RequestAuctionMyMonsterCancel(int mdbidx)
{
    sendScreenRequest(kAuctionPath, makeQuery("toptab=2&mode=1&mdbidx=%d", mdbidx),
                      &CNetworkManager::CallbackAuctionMyMonsterCancel);
}

void CNetworkManager::CallbackAuctionMyMonsterCancel(CHttpClient* /*client*/, CHttpResponse* response)
{
    finishActionReply(response, [this](CGameMain* main) {
        const std::string done = keptText(main->m_GameAuctionMyMonster, 52);
        RequestAuctionMyMonster();
        showDone(main, done);
    });
}

// Takes back the monster of a timed-out listing; the callback also adds that monster to the town,
// which the withdrawal's callback does not do.
void CNetworkManager::RequestAuctionMyMonsterTimeOutGetMonster(int mdbidx)
{
    sendScreenRequest(kAuctionPath, makeQuery("toptab=2&mode=2&mdbidx=%d", mdbidx),
                      &CNetworkManager::CallbackAuctionMyMonsterTimeOutGetMonster);
}

void CNetworkManager::CallbackAuctionMyMonsterTimeOutGetMonster(CHttpClient* /*client*/,
                                                                CHttpResponse* response)
{
    finishActionReply(response, [this](CGameMain* main) {
        CGameAuctionMyMonster* screen = main->m_GameAuctionMyMonster;
        const std::string done = keptText(screen, 61);
        // The monster comes from the entry the screen remembers, not from the reply, so it has to
        // be read before the tab is asked for again. Without a screen the town is left alone, the
        // message is empty and the tab is still requested.
        addToTown(main, screen ? screen->getTimeout() : nullptr);
        RequestAuctionMyMonster();
        showDone(main, done);
    });
}

// ---------------------------------------------------------------------------
// Completed trades

void CNetworkManager::RequestAuctionCompleted()
{
    sendScreenRequest(kAuctionPath, makeQuery("toptab=3&mode=0"), &CNetworkManager::CallbackAuctionCompleted);
}

void CNetworkManager::CallbackAuctionCompleted(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    main->openScreen(response, main->m_GameAuctionCompleted, auctionOpening(),
                     [](CGameAuctionCompleted* screen, const tinyxml2::XMLElement* root) {
                         screen->setReply(root);
                         return false;
                     });
}

// Collects a bought monster (mode=1); the gold of a sale is collected with mode=2.
void CNetworkManager::RequestAuctionCompletedPurchasedGetMonster(int mdbidx)
{
    sendScreenRequest(kAuctionPath, makeQuery("toptab=3&mode=1&mdbidx=%d", mdbidx),
                      &CNetworkManager::CallbackAuctionCompletedPurchasedGetMonster);
}

void CNetworkManager::CallbackAuctionCompletedPurchasedGetMonster(CHttpClient* /*client*/,
                                                                  CHttpResponse* response)
{
    finishActionReply(response, [this](CGameMain* main) {
        CGameAuctionCompleted* screen = main->m_GameAuctionCompleted;
        const std::string done = keptText(screen, 74);
        // As with the timed-out listing, the entry is read from the present screen before the new
        // request goes out.
        addToTown(main, screen ? screen->getBought() : nullptr);
        RequestAuctionCompleted();
        showDone(main, done);
    });
}

void CNetworkManager::RequestAuctionCompletedSoldGetMoney(int mdbidx)
{
    sendScreenRequest(kAuctionPath, makeQuery("toptab=3&mode=2&mdbidx=%d", mdbidx),
                      &CNetworkManager::CallbackAuctionCompletedSoldGetMoney);
}

void CNetworkManager::CallbackAuctionCompletedSoldGetMoney(CHttpClient* /*client*/, CHttpResponse* response)
{
    finishActionReply(
        response,
        [](CGameMain* main, const CReply& reply) {
            // This reply carries the gold as user_gold in a result element, whereas the purchase
            // reply uses gold in user_info. The figure is the new balance, so it replaces the old
            // one and is not added to it.
            if (const tinyxml2::XMLElement* result = reply.child("result"); result && main->m_UserInfo) {
                main->m_UserInfo->gold = goldOf(result, "user_gold");
                main->updateFrameUserInfo();
            }
        },
        [this](CGameMain* main) {
            // The gold was dealt with in the step above; this one only copies the text, reloads
            // the tab and shows the copy.
            const std::string done = keptText(main->m_GameAuctionCompleted, 67);
            RequestAuctionCompleted();
            showDone(main, done);
        });
}
