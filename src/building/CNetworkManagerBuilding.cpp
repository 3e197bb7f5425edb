// The buildings' requests: a tab's list, a purchase and a sale, all on
// "/building.php".
#include "net/CNetworkManager.h"

#include "building/CGameBuilding.h"
#include "kit/CUtility.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"

#include <tinyxml2.h>

#include <algorithm>

namespace {

const char* const kBuildingPath = "/building.php";

// Reads the text of a direct child of the root as a number, for values the reply carries as
// elements. The per-building values are attributes instead and go through intAttribute.
int intOf(const tinyxml2::XMLElement* root, const char* name)
{
    return CReplyReader::intText(CReplyReader::firstChild(root, name));
}

void highlightHome(CGameMain* main)
{
    if (CFrameNavigator* navigator = main->m_FrameNavigator) {
        navigator->setMenuAnimation(0);
    }
}

} // namespace

// Asks for the list of one building tab. The three requests here share one path and differ by
// mode: 0 lists, 1 buys and 2 sells.
void CNetworkManager::RequestBuildingList(int type)
{
    sendScreenRequest(kBuildingPath, makeQuery("mode=0&type=%d", type), &CNetworkManager::CallbackBuildingList);
}

void CNetworkManager::CallbackBuildingList(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    const float host = main->getContentHostHeight();
    CScreenOpening opening;
    opening.m_TextCount = CGameBuilding::kTextCount;
    opening.m_Tab = 0;
    // Captures only host, by value, so the lambda holds no reference to this function's locals.
    // openScreen receives it together with the parsed reply's consumer role, and the tab shown
    // comes from the reply's building_type.
    auto fill = [host](CGameBuilding* screen, const tinyxml2::XMLElement* root) {
        // The rows the reply announces, never more than it carries.
        int held = 0;
        for (const tinyxml2::XMLElement* e = CReplyReader::firstChild(root, "building");
             e && held < CGameBuilding::kMaxRows; e = e->NextSiblingElement("building")) {
            ++held;
        }
        // Trusts the announced number only within what was counted above: building_count 5 with
        // three elements gives 3, and a negative number gives 0. The list height below depends on
        // it.
        const int count = std::clamp(intOf(root, "building_count"), 0, held);
        // The list is at least as tall as the visible part. With three rows and a host of 800 it
        // is max(573 + 232, 697) = 805, and the offset below becomes 697 - 805 = -108, which
        // brings the top into view. A list that fits gets offset 0.
        const float height = std::max(static_cast<float>(count) * CGameBuilding::kRowHeight + 232, host - 103);
        screen->setDisplayFrame(intOf(root, "building_type"));
        if (screen->m_ListContainer) {
            screen->m_ListContainer->setContentSize(CSize(640, height + 46));
        }
        if (screen->m_ListView) {
            screen->m_ListView->setContentSize(CSize(640, height + 46));
            screen->m_ListView->setContentOffset(CPoint(0, host - 103 - height), false);
        }
        screen->setGameContents(intOf(root, "gold_building"), intOf(root, "gold_item_bonus"));
        screen->setBuildingCount(count);
        // Rows run downwards from 131 under the list's height, one row height apart: a height of
        // 805 gives 674, 483 and 292.
        float y = height - 131;
        for (const tinyxml2::XMLElement* e = CReplyReader::firstChild(root, "building"); e;
             e = e->NextSiblingElement("building")) {
            auto attribute = [e](const char* name) { return CReplyReader::intAttribute(e, name); };
            screen->setBuilding(y, attribute("id"), attribute("idx"), CReplyReader::textAttribute(e, "name"),
                                attribute("request_level"), attribute("price"), attribute("attribute_type"),
                                attribute("attribute_value"), CReplyReader::textAttribute(e, "attribute_name"),
                                attribute("price_add"), attribute("max_count"), attribute("type"), attribute("count"));
            y -= CGameBuilding::kRowHeight;
        }
        return false;
    };
    CGameBuilding* screen = main->openScreen(response, main->m_GameBuilding, opening, fill);
    CUserInfo* info = main->m_UserInfo;
    if (!screen || !info) {
        return;
    }
    // The tutorial's speech for the step the player now stands at.
    if (info->mission_building_idx == 1 && info->mission_building_step == 1) {
        // Only step 1 of the building track gets here, so the speech asked for is number 10.
        RequestMissionSetSpeech(info->mission_building_idx + 9);
    } else if ((info->mission_bank_idx == 1 && info->mission_bank_step == 2) || info->mission_bank_idx == 2) {
        // Puts a player who is already on bank mission 2 back to step 2, so that the step matches
        // the screen just opened. The speech is 35 for mission 1 and 36 for mission 2.
        info->mission_bank_step = 2;
        RequestMissionSetSpeech(info->mission_bank_idx + 34);
    } else if (((info->mission_clan_idx == 1 && info->mission_clan_step == 2) || info->mission_clan_idx == 2) &&
               screen->m_Tab == 1) {
        // Speech 38 or 39, asked for only when tab 1 is shown and neither the building nor the
        // bank branch applied.
        RequestMissionSetSpeech(info->mission_clan_idx + 37);
    }
}

void CNetworkManager::RequestBuildingBuy(int bidx, int bcnt)
{
    sendScreenRequest(kBuildingPath, makeQuery("mode=1&bidx=%d&bcnt=%d", bidx, bcnt),
                      &CNetworkManager::CallbackBuildingBuy);
}

void CNetworkManager::RequestBuildingSale(int bidx, int bcnt)
{
    sendScreenRequest(kBuildingPath, makeQuery("mode=2&bidx=%d&bcnt=%d", bidx, bcnt),
                      &CNetworkManager::CallbackBuildingSale);
}

// Shared end of a purchase and a sale. Returns true only when a main scene exists and the reply
// could be read; the two callbacks do nothing further on false, so a failed trade moves no
// tutorial step.
bool CNetworkManager::handleBuildingTrade(CHttpResponse* response, bool bought)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return false;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return false;
    }
    if (const tinyxml2::XMLElement* result = reply.child("result")) {
        if (main->m_UserInfo) {
            // The gold is the server's figure, not a local sum, and is parsed as 64-bit because it
            // can exceed an int. It is stored before updateFrameUserInfo so that the frame is
            // refreshed with the new amount.
            main->m_UserInfo->gold = CUtility::atoll(CReplyReader::textAttribute(result, "user_gold"));
        }
        main->updateFrameUserInfo();
    }
    const int gold = intOf(reply.root(), "gold_building");
    const int bonus = intOf(reply.root(), "gold_item_bonus");
    main->setLoading(false);
    // The building screen may be gone when the reply arrives. The gold above is updated
    // regardless; only the row refresh and the message text depend on the screen.
    CGameBuilding* screen = main->m_GameBuilding;
    if (screen) {
        if (bought) {
            screen->reloadDataListBuyCount(gold, bonus);
        } else {
            screen->reloadDataListSaleCount(gold, bonus);
        }
    }
    main->setOneTimeMessage(screen ? screen->getUiText(bought ? 12 : 18) : "");
    return true;
}

void CNetworkManager::CallbackBuildingBuy(CHttpClient* /*client*/, CHttpResponse* response)
{
    if (!handleBuildingTrade(response, true)) {
        return;
    }
    CGameMain* main = CGameMain::getInstance();
    CUserInfo* info = main->m_UserInfo;
    // A purchase can finish one tutorial track at most, tested in the order building, bank, clan.
    // The first two reset to 0, while the clan track moves on to mission 3. The ability values are
    // requested only when no track was finished.
    if (info && info->mission_building_idx == 1 && info->mission_building_step == 2) {
        info->mission_building_idx = 0;
        info->mission_building_step = 0;
        RequestMissionBuildSave(0);
    } else if (info && info->mission_bank_idx == 2 && info->mission_bank_step == 3) {
        info->mission_bank_idx = 0;
        info->mission_bank_step = 0;
        RequestMissionBankSave(0);
    } else if (info && info->mission_clan_idx == 2 && info->mission_clan_step == 3) {
        info->mission_clan_idx = 3;
        info->mission_clan_step = 0;
        RequestMissionClanSave(3);
    } else {
        RequestUserAbilityValueForGame();
    }
    highlightHome(main);
}

// Unlike a purchase, a sale touches no tutorial track and requests no ability values.
void CNetworkManager::CallbackBuildingSale(CHttpClient* /*client*/, CHttpResponse* response)
{
    if (handleBuildingTrade(response, false)) {
        highlightHome(CGameMain::getInstance());
    }
}
