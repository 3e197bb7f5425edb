// The monster screens' requests and replies ("/monster_dev.php"): the normal
// monster list and its buy and sale, the unique monster list with its sale
// and leader change, and the clan's monster pool with its request message.
#include "net/CNetworkManager.h"

#include "kit/CSaturating.h"
#include "kit/CUtility.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "monsters/CGameMonsterGuild.h"
#include "monsters/CGameMonsterNormal.h"
#include "monsters/CGameMonsterUnique.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CScrollView.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

const char* const kMonsterPath = "/monster_dev.php";
constexpr int kMonsterTab = CFrameNavigator::kTabMonster;
// Text items of the player record.
constexpr int kTextVipRaised = 67;


// The normal and clan lists pass this to their height calculation; the unique list's height is
// worked out from its count alone.
float windowHeight()
{
    return CDirector::getInstance()->getWinSize().height;
}

// Called at the end of the action replies below. The list replies don't need it, since they name
// the tab in `CScreenOpening`.
void highlightMonsterTab(CGameMain* main)
{
    if (auto* navigator = main ? dynamic_cast<CFrameNavigator*>(main->m_FrameNavigator) : nullptr) {
        navigator->setMenuAnimation(kMonsterTab);
    }
}

// The unique monsters of a list: ids in 0 .. count - 1, each once, at most
// count of them.
std::vector<CUniqueMonsterEntry> collectUnique(const tinyxml2::XMLElement* root, int count)
{
    // `count` limits both the ids and the size of the result. With a count of 3 and ids 0, 2, 2,
    // 5, the entries 0 and 2 remain: the second 2 is a duplicate and 5 is out of range. A count of
    // 0 or less gives an empty list.
    std::vector<CUniqueMonsterEntry> entries;
    std::set<int> taken;
    for (const tinyxml2::XMLElement* element = root ? root->FirstChildElement("monster") : nullptr;
         element && static_cast<int>(entries.size()) < count; element = element->NextSiblingElement("monster")) {
        CUniqueMonsterEntry entry = CUniqueMonsterEntry::read(element, CUniqueMonsterEntry::EIdxWidth::Bits64);
        // The order of the tests matters: the insertion comes last, so only ids within the range
        // are ever marked as taken.
        if (entry.id < 0 || entry.id >= count || !taken.insert(entry.id).second) {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

// ---------------------------------------------------------------------------
// Normal monsters

void CNetworkManager::RequestMonsterNormalGetList(int grade)
{
    sendScreenRequest(kMonsterPath, makeQuery("toptab=0&mode=0&grade=%d", grade),
                      &CNetworkManager::CallbackMonsterNormalGetList);
}

// Opens the normal monster screen from the reply, then sends the follow-up requests, which depend
// on the opening having succeeded.
void CNetworkManager::CallbackMonsterNormalGetList(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CScreenOpening opening;
    opening.m_TextCount = CGameMonsterNormal::kTextCount;
    opening.m_Tab = kMonsterTab;
    // May be null, so the level falls back to 0 in `fill` and the tutorial checks below test it
    // again.
    CUserInfo* info = main->m_UserInfo;
    auto fill = [info](CGameMonsterNormal* screen, const tinyxml2::XMLElement* root) {
        const int count = CNormalMonsterEntry::readCount(root, "monster_count");
        std::vector<CNormalMonsterEntry> entries = CNormalMonsterEntry::collect(root, count);
        screen->m_Grade = CReplyReader::intText(CReplyReader::firstChild(root, "grade"));
        screen->m_MonsterCount = count;
        const tinyxml2::XMLElement* data = CReplyReader::firstChild(root, "data");
        screen->m_OwnedTotal = CReplyReader::int64Attribute(data, "sum");
        const int64_t level = info ? info->level : 0;
        // Ten per player level plus the item count: level 12 with 30 items gives 150. The level is
        // widened to 64 bits first, so the product is formed in 64 bits too.
        screen->m_BattleCapacity = CSaturating::add(10 * level, CReplyReader::int64Attribute(data, "item_count"));
        // Depends on `m_Grade`, so the grade has to be stored before this call.
        screen->setListHeight(CGameMonsterNormal::getListHeight(static_cast<int>(entries.size()), screen->m_Grade,
                                                                windowHeight()));
        screen->setGameContents();
        // Last, because the move empties `entries` and the height above needs their number.
        screen->setEntries(std::move(entries));
        return false;
    };
    // When the screen didn't open, neither the ability values nor a tutorial speech is requested.
    if (!main->openScreen(response, main->m_GameMonsterNormal, opening, fill)) {
        return;
    }
    RequestUserAbilityValueForGameWithoutMission();
    // The buying tutorial's track picks the speech: 1 asks for 12, and 2 asks for 13 after its
    // step is put back to 0. Other values ask for none.
    if (info && info->mission_monsterbuy_idx == 1) {
        RequestMissionSetSpeech(12);
    } else if (info && info->mission_monsterbuy_idx == 2) {
        info->mission_monsterbuy_step = 0;
        RequestMissionSetSpeech(13);
    }
}

void CNetworkManager::RequestMonsterNormalTransaction(int midx, int mcnt)
{
    // The signed count is left on the screen's selector because the callback has no other record
    // of what was asked: its sign tells a sale from a purchase.
    if (CGameMain* main = currentMainScene()) {
        if (main->m_GameMonsterNormal) {
            main->m_GameMonsterNormal->m_CountSelector.m_Count = mcnt;
        }
    }
    sendScreenRequest(kMonsterPath, makeQuery("toptab=0&mode=1&midx=%d&mcnt=%d", midx, mcnt),
                      &CNetworkManager::CallbackMonsterNormalTransaction);
}

// Updates the player record first and the screen second, so the lists are reloaded with the new
// gold and gems already in the record.
void CNetworkManager::CallbackMonsterNormalTransaction(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    CUserInfo* info = main->m_UserInfo;
    if (const tinyxml2::XMLElement* result = reply.child("result"); result && info) {
        const int vip = CReplyReader::intAttribute(result, "vip_grade_new");
        // The same rule as in the combination result: only a higher grade is taken over and
        // announced.
        if (vip > info->vip_grade) {
            info->vip_grade = vip;
            main->setOneTimeMessage(info->getText(kTextVipRaised));
            RequestUserAbilityValueForGame();
        }
        const int64_t gold = CReplyReader::int64Attribute(result, "user_gold");
        // The reply holds the new total rather than a difference, so it replaces the record's
        // gold, cut to the cap.
        info->gold = std::min(gold, CUserInfo::kGoldCap);
        // The gem count is a 32-bit word of the record.
        info->gem = static_cast<int32_t>(CReplyReader::int64Attribute(result, "user_gem"));
        main->updateFrameUserInfo();
    }
    main->setLoading(false);
    // Touches are switched off while the screen is updated, and each way out below has to give
    // them back, the early return included.
    main->setTouch(false);
    CGameMonsterNormal* screen = main->m_GameMonsterNormal;
    if (!screen) {
        main->setTouch(true);
        return;
    }
    // A negative count marks a sale. A request with -5 is turned back to 5 here, so the selector
    // holds a plain amount again before the sale list is reloaded. Zero is handled as a purchase.
    if (screen->m_CountSelector.m_Count < 0) {
        screen->m_CountSelector.m_Count = -screen->m_CountSelector.m_Count;
        screen->reloadDataListMonsterSale();
        main->setOneTimeMessage(screen->getUiText(69));
    } else {
        screen->reloadDataListMonsterBuy();
        main->setOneTimeMessage(screen->getUiText(68));
    }
    // While the information popup is open only its own touches come back, so the screen behind it
    // stays blocked.
    if (CTouchGroup* window = CPopupWindow::getWindow(CGameMonsterNormal::kInfoPopup)) {
        main->setTouchChildNode(window, true);
    } else {
        main->setTouch(true);
    }
    // At track 2, step 2 the buying tutorial closes the popup by itself; otherwise it stays open
    // for further trades.
    if (info && info->mission_monsterbuy_idx == 2 && info->mission_monsterbuy_step == 2) {
        screen->setCloseMonsterInfo();
    }
    highlightMonsterTab(main);
}

// ---------------------------------------------------------------------------
// Unique monsters

void CNetworkManager::RequestMonsterUniqueGetList(int sort, bool keepScroll)
{
    // Read again in the callback, which has no other way to know what the caller wanted.
    m_isKeepScroll = keepScroll;
    sendScreenRequest(kMonsterPath, makeQuery("toptab=1&mode=0&sort=%d", sort),
                      &CNetworkManager::CallbackMonsterUniqueGetList);
}

void CNetworkManager::CallbackMonsterUniqueGetList(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    // The shown list's offset, read before the new screen replaces it.
    bool keepOffset = false;
    float offset = 0;
    // All three conditions are needed: the caller's wish, a unique screen already on show, and a
    // list view in it to read from. Otherwise the offset stays 0 and isn't applied.
    if (m_isKeepScroll && main->m_GameMonsterUnique && main->m_GameMonsterUnique->m_ListView) {
        keepOffset = true;
        offset = main->m_GameMonsterUnique->m_ListView->getContentOffset().y;
    }
    CScreenOpening opening;
    opening.m_TextCount = CGameMonsterUnique::kTextCount;
    opening.m_Tab = kMonsterTab;
    auto fill = [keepOffset, offset](CGameMonsterUnique* screen, const tinyxml2::XMLElement* root) {
        const int count = CNormalMonsterEntry::readCount(root, "monster_count");
        std::vector<CUniqueMonsterEntry> entries = collectUnique(root, count);
        // Counts the accepted entries, not the number the reply announced: 5 announced with one
        // duplicate among them gives 4. The height below is based on this.
        screen->m_MonsterCount = static_cast<int32_t>(entries.size());
        screen->m_BuildingCount = CReplyReader::intText(CReplyReader::firstChild(root, "building_count"));
        // Converted to 64 bits, matching the width in which the entries' ids are read above.
        screen->m_LeaderIdx = CReplyReader::toInt64(CReplyReader::text(CReplyReader::firstChild(root, "delegate_unique_idx")));
        screen->m_Sort = CReplyReader::intText(CReplyReader::firstChild(root, "sort"));
        screen->setListHeight(CGameMonsterUnique::getListHeight(screen->m_MonsterCount), keepOffset, offset);
        screen->setGameContents();
        screen->setEntries(std::move(entries));
        return false;
    };
    // The ability values are requested only for a screen that opened.
    if (!main->openScreen(response, main->m_GameMonsterUnique, opening, fill)) {
        return;
    }
    RequestUserAbilityValueForGameWithoutMission();
}

void CNetworkManager::RequestMonsterUniqueSelling(int midx)
{
    sendScreenRequest(kMonsterPath, makeQuery("toptab=1&mode=1&midx=%d", midx),
                      &CNetworkManager::CallbackMonsterUniqueSelling);
}

// The reply itself only confirms the sale. The gold gained is worked out here from the selected
// entry.
void CNetworkManager::CallbackMonsterUniqueSelling(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    // With this policy the callback reports a failure itself, so it must end the loading state and
    // show the message, which the branch below does.
    CReply reply = getReply(response, CReply::EPolicy::Caller);
    if (!reply) {
        // The error box gives the touches back to the information popup.
        main->setLoading(false);
        // A reply without a root passes no popup to the error box; for other failures the
        // information popup is looked up and may also be null.
        CNode* node = reply.m_Failure == CReply::EFailure::NoRoot
                          ? nullptr
                          : CPopupWindow::getWindow(CGameMonsterUnique::kInfoPopup);
        main->setErrorMessage(reply.m_Message.c_str(), reply.m_Code, node);
        return;
    }
    reply = CReply();
    main->setLoading(false);
    main->setTouch(false);
    CGameMonsterUnique* screen = main->m_GameMonsterUnique;
    // The entry comes from the screen's current selection, so it is read and its price used before
    // the popup is closed below.
    const CUniqueMonsterEntry* entry = screen ? screen->getSelected() : nullptr;
    if (CUserInfo* info = main->m_UserInfo; info && entry) {
        // Half the price, rounded down: a price of 1001 brings 500. The sum goes through
        // `CSaturating` and is then cut to the gold cap.
        info->gold = std::min(CSaturating::add(info->gold, entry->price / 2), CUserInfo::kGoldCap);
        main->updateFrameUserInfo();
    }
    if (!screen) {
        main->setTouch(true);
        return;
    }
    // Stored before the popup is closed, so the reason is already in place when the closing
    // starts.
    screen->m_InfoChoice = CGameMonsterUnique::kInfoSold;
    screen->setCloseUniqueInfo();
    highlightMonsterTab(main);
}

void CNetworkManager::RequestMonsterUniqueSetDelegate(int umidx)
{
    sendScreenRequest(kMonsterPath, makeQuery("toptab=1&mode=2&umidx1=%d", umidx),
                      &CNetworkManager::CallbackMonsterUniqueSetDelegate);
}

void CNetworkManager::CallbackMonsterUniqueSetDelegate(CHttpClient* /*client*/, CHttpResponse* response)
{
    // `finishActionReply` deals with the reply, and the lambda holds only what is special to the
    // leader change. It captures nothing and gets the scene as its argument.
    finishActionReply(response, [](CGameMain* main) {
        main->setTouch(false);
        CGameMonsterUnique* screen = main->m_GameMonsterUnique;
        if (!screen) {
            // Without the screen there is no popup to close, so the touches switched off above are
            // given back at once.
            main->setTouch(true);
            return;
        }
        main->setOneTimeMessage(screen->getUiText(88));
        // As with a sale, the choice is set first and the popup closed afterwards.
        screen->m_InfoChoice = CGameMonsterUnique::kInfoLeaderSet;
        screen->setCloseUniqueInfo();
        highlightMonsterTab(main);
    });
}

// ---------------------------------------------------------------------------
// The clan's monster pool

void CNetworkManager::RequestMonsterGuildGetList()
{
    sendScreenRequest(kMonsterPath, makeQuery("toptab=4&mode=0"), &CNetworkManager::CallbackMonsterGuildGetList);
}

void CNetworkManager::CallbackMonsterGuildGetList(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CScreenOpening opening;
    opening.m_TextCount = CGameMonsterGuild::kTextCount;
    opening.m_Tab = kMonsterTab;
    auto fill = [](CGameMonsterGuild* screen, const tinyxml2::XMLElement* root) {
        const int count = CNormalMonsterEntry::readCount(root, "monster_count");
        std::vector<CNormalMonsterEntry> entries = CNormalMonsterEntry::collect(root, count);
        screen->m_MonsterCount = count;
        // Taken from the entries while they are still here. The list height depends on this
        // number, not on the number of monsters.
        screen->m_GradeCount = CGameMonsterGuild::countGrades(entries);
        const tinyxml2::XMLElement* data = CReplyReader::firstChild(root, "data");
        screen->m_PoolTotal = CReplyReader::intAttribute(data, "sum");
        screen->m_WarMaxCount = CReplyReader::intAttribute(data, "war_max_count");
        screen->m_BuildingMonsterCount = CReplyReader::intAttribute(data, "building_monster_count");
        screen->setListHeight(CGameMonsterGuild::getListHeight(screen->m_GradeCount, windowHeight()));
        screen->setGameContents();
        screen->setEntries(std::move(entries));
        return false;
    };
    // The result isn't needed, because this list sends no follow-up requests.
    main->openScreen(response, main->m_GameMonsterGuild, opening, fill);
}

void CNetworkManager::RequestMonsterGuildRequestMonster(const char* chatMessage)
{
    // Encoded so that characters such as "&" in the message can't split the query. A null message
    // is sent as an empty one.
    char* encoded = CUtility::URLEncoder(chatMessage ? chatMessage : "");
    const std::string query = makeQuery("toptab=4&mode=1&chat_msg=%s", encoded ? encoded : "");
    // Freed only after `makeQuery` has put the text into its own string. If the encoder returned
    // null, the query got an empty text and this call does nothing.
    std::free(encoded);
    sendScreenRequest(kMonsterPath, query, &CNetworkManager::CallbackMonsterGuildRequestMonster);
}

void CNetworkManager::CallbackMonsterGuildRequestMonster(CHttpClient* /*client*/, CHttpResponse* response)
{
    finishActionReply(response, [](CGameMain* main) {
        // The confirmation text belongs to the clan screen, so it is shown only while that screen
        // exists; the menu tab is highlighted in both cases.
        if (CGameMonsterGuild* screen = main->m_GameMonsterGuild) {
            main->setOneTimeMessage(screen->getUiText(80));
        }
        highlightMonsterTab(main);
    });
}
