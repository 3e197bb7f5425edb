// The player's own information screen: its list (three tabs), the stat
// points, the item sale and the achievement rewards, all on
// "/userinfo.php".
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "kit/CUtility.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "profile/CGameMyInformation.h"
#include "platform/scene/CScrollView.h"

#include <tinyxml2.h>

#include <algorithm>
#include <limits>

namespace {

// The mode parameter of each query picks the action at this one address: 0 loads the screen, 1
// sets the stat points, 2 sells an item and 4 collects an achievement reward.
const char* const kUserInfoPath = "/userinfo.php";

using Screen = CGameMyInformation;

int intAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    return CReplyReader::intAttribute(element, name);
}

// A count the reply announces, never above the entries it carries.
int countOf(const tinyxml2::XMLElement* root, const char* countName, const char* entryName)
{
    const int announced = CReplyReader::intText(CReplyReader::firstChild(root, countName));
    int held = 0;
    // The walk stops once the announced number is reached, so entries beyond it are not counted.
    for (const tinyxml2::XMLElement* e = CReplyReader::firstChild(root, entryName); e && held < announced;
         e = e->NextSiblingElement(entryName)) {
        ++held;
    }
    // With 5 announced and 3 entries present this gives 3, and with 2 announced and 3 present it
    // gives 2. A negative announcement skips the loop and is raised to 0, so the result can be
    // used as a size.
    return std::clamp(std::min(announced, held), 0, Screen::kMaxEntries);
}

void highlightHome(CGameMain* main)
{
    // The navigator is held under another type, so a missing or different one fails the cast and
    // the menu stays as it is.
    if (auto* navigator = dynamic_cast<CFrameNavigator*>(main->m_FrameNavigator)) {
        navigator->setMenuAnimation(0);
    }
}

} // namespace

void CNetworkManager::RequestMyInformation(int toptab, bool keepScroll)
{
    // The callback receives only the client and the response, so the wish to keep the scroll
    // position waits in the manager until the reply arrives. A later request overwrites it.
    m_isKeepScroll = keepScroll;
    sendScreenRequest(kUserInfoPath, makeQuery("mode=0&toptab=%d", toptab), &CNetworkManager::CallbackMyInformation);
}

void CNetworkManager::CallbackMyInformation(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    // The offset of the screen shown now, when the request asked to keep it.
    bool keep = false;
    float keptY = 0;
    Screen* shown = main->m_GameMyInformation;
    // The offset counts only if this screen is what the content host shows now; one that is
    // detached or covered by another screen gives no position to keep. It is read here, before
    // openScreen gets the chance to replace the screen.
    if (m_isKeepScroll && shown && shown->getParent() && main->m_ContentHost &&
        main->m_ContentHost->getContainer() == shown && shown->m_ListView) {
        keep = true;
        keptY = shown->m_ListView->getContentOffset().y;
    }

    CScreenOpening opening;
    opening.m_TextCount = Screen::kTextCount;
    opening.m_Tab = 0;
    const float host = main->getContentHostHeight();
    // The captures are copies, so the offset stays usable after the old screen has gone.
    auto fill = [keep, keptY, host](Screen* screen, const tinyxml2::XMLElement* root) {
        const int tab = CReplyReader::intText(CReplyReader::firstChild(root, "toptab"));
        const int items = countOf(root, "item_count", "item");
        const int achievements = countOf(root, "achievement_count", "achievement");
        const int entries = tab == Screen::kTabItems ? items : achievements;
        // The page is at least as tall as the visible part, host - 103. For a host of 900 that
        // floor is 797, so a page that needs 400 still gets 797. The sections below are placed
        // downward from this height.
        const float height = std::max(static_cast<float>(Screen::getTabHeight(tab, entries)), host - 103);
        if (screen->m_ListContainer) {
            screen->m_ListContainer->setContentSize(CSize(640, height + 46));
        }
        if (screen->m_ListView) {
            screen->m_ListView->setContentSize(CSize(640, height + 46));
            // Offsets run from the bottom of the page, so the top shows at a negative value: a
            // host of 900 and a height of 1200 give -403, and a page at the floor height gives 0.
            screen->m_ListView->setContentOffset(CPoint(0, keep ? keptY : host - 103 - height), false);
        }
        screen->setDisplayFrame(tab);

        if (tab == Screen::kTabInformation) {
            const tinyxml2::XMLElement* stat = CReplyReader::firstChild(root, "stat");
            const tinyxml2::XMLElement* leader = CReplyReader::firstChild(root, "monster_delegate");
            const tinyxml2::XMLElement* clan = CReplyReader::firstChild(root, "clan");
            const tinyxml2::XMLElement* battle = CReplyReader::firstChild(root, "battle");
            const tinyxml2::XMLElement* point = CReplyReader::firstChild(root, "point");
            // These totals are read as text and parsed to 64 bits, since intAttribute would limit
            // them to an int.
            auto big = [point](const char* name) { return CUtility::atoll(CReplyReader::textAttribute(point, name)); };
            // The arguments are matched by position and are nearly all integers, so the compiler
            // would accept two swapped ones. Keep this order in step with the declaration of
            // setUserInfo.
            screen->setUserInfo(
                height, intAttribute(stat, "stat_point"), intAttribute(stat, "stat_hp"),
                intAttribute(stat, "stat_energy"), intAttribute(stat, "stat_power"), intAttribute(stat, "stat_attack"),
                intAttribute(stat, "stat_defense"), intAttribute(leader, "midx"), intAttribute(leader, "grade"),
                intAttribute(leader, "image_grade"), intAttribute(leader, "image_index"), intAttribute(clan, "idx"),
                intAttribute(clan, "grade"), intAttribute(clan, "icon"), CReplyReader::textAttribute(clan, "name"),
                intAttribute(battle, "hunting"), intAttribute(battle, "att_win"), intAttribute(battle, "att_lose"),
                intAttribute(battle, "def_win"), intAttribute(battle, "def_lose"),
                intAttribute(point, "count_have_normal"), intAttribute(point, "count_have_unique"),
                intAttribute(point, "count_limit_guild"), intAttribute(point, "count_battle_normal"),
                intAttribute(point, "count_battle_unique"), intAttribute(point, "count_battle_guild"),
                big("attack_normal"), big("attack_unique"), big("attack_guild"), big("defense_normal"),
                big("defense_unique"), big("defense_guild"), intAttribute(point, "count_item_add_attdef"));
        } else if (tab == Screen::kTabItems) {
            // The room has to be made before the entries are stored, because setItemEntry refuses
            // an id outside this count.
            screen->setItemCount(items);
            screen->setItemTitle(height);
            for (const tinyxml2::XMLElement* e = CReplyReader::firstChild(root, "item"); e;
                 e = e->NextSiblingElement("item")) {
                // The result is ignored on purpose: an entry with a bad or repeated id is dropped
                // and the others still load.
                screen->setItemEntry(intAttribute(e, "id"), intAttribute(e, "idx"),
                                     CReplyReader::textAttribute(e, "item_name"),
                                     CReplyReader::textAttribute(e, "item_comment"), intAttribute(e, "duration"),
                                     CUtility::atoll(CReplyReader::textAttribute(e, "price_gold")),
                                     intAttribute(e, "performance"), intAttribute(e, "count"));
            }
            // The grid is laid out only after all entries are stored, and starts 131 below the top
            // to leave room for the title.
            screen->setItem(height - 131);
        } else if (tab == Screen::kTabAchievements) {
            screen->setGameCenterAndGameServices(height - 5);
            screen->setAchievementCount(achievements);
            // Rows go down from here by kAchievementHeight: a height of 1000 puts them at 915,
            // 793, 671 and so on.
            float y = height - 85;
            int first = -1;
            int shownRows = 0;
            for (const tinyxml2::XMLElement* e = CReplyReader::firstChild(root, "achievement");
                 e && shownRows < Screen::kMaxEntries; e = e->NextSiblingElement("achievement"), ++shownRows) {
                const int id = intAttribute(e, "id");
                const int gradeNow = intAttribute(e, "grade_now");
                const int gradeReward = intAttribute(e, "grade_reward");
                // gradeReward is passed twice, once as the collected grade and once for the
                // buttons, so both start out equal in a new row.
                screen->setAchievement(y, id, intAttribute(e, "idx"), CReplyReader::textAttribute(e, "title"),
                                       CReplyReader::textAttribute(e, "comment"), gradeNow, gradeReward, gradeReward,
                                       CUtility::atoll(CReplyReader::textAttribute(e, "term_value")),
                                       CUtility::atoll(CReplyReader::textAttribute(e, "term_target")),
                                       intAttribute(e, "reward_gem"), intAttribute(e, "grade_count"));
                // A reached grade above the collected one means a reward is waiting: 3 reached and
                // 1 collected qualifies, 3 and 3 does not. Only the first such id is kept.
                if (first < 0 && gradeReward < gradeNow) {
                    first = id;
                }
                y -= Screen::kAchievementHeight;
            }
            // The first reward to collect comes to the top, unless the page
            // keeps where the player was.
            if (first > 0 && first < Screen::kMaxEntries && !keep && screen->m_ListView) {
                const float offset = screen->m_ListView->getContentOffset().y;
                // Each row above the target raises the offset by 122: from -1500, id 4 gives
                // -1012. From -300 it would give 188, which is cut to 0, the bottom of the page.
                const float target = std::min(0.0f, first * Screen::kAchievementHeight + offset);
                screen->m_ListView->setContentOffsetInDuration(CPoint(0, target), 0.3f);
            }
        }
        return false;
    };
    main->openScreen(response, main->m_GameMyInformation, opening, fill);
}

void CNetworkManager::RequestMyInformationSetStatPoint(int sh, int se, int sp, int sa, int sd)
{
    sendScreenRequest(kUserInfoPath, makeQuery("mode=1&sh=%d&se=%d&sp=%d&sa=%d&sd=%d", sh, se, sp, sa, sd),
                      &CNetworkManager::CallbackMyInformationSetStatPoint);
}

void CNetworkManager::CallbackMyInformationSetStatPoint(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    Screen* screen = main->m_GameMyInformation;
    CUserInfo* info = main->m_UserInfo;
    if (const tinyxml2::XMLElement* result = reply.child("result")) {
        if (screen) {
            // The reply carries the resulting values, so they are copied as they are and nothing
            // is computed from the numbers sent.
            screen->m_StatPoint = intAttribute(result, "stat_point");
            screen->m_StatHp = intAttribute(result, "stat_hp");
            screen->m_StatEnergy = intAttribute(result, "stat_energy");
            screen->m_StatPower = intAttribute(result, "stat_power");
            screen->m_StatAttack = intAttribute(result, "stat_attack");
            screen->m_StatDefense = intAttribute(result, "stat_defense");
        }
        if (info) {
            info->hp = intAttribute(result, "hp");
            info->hp_max = intAttribute(result, "hp_max");
            info->energy = intAttribute(result, "energy");
            info->energy_max = intAttribute(result, "energy_max");
            info->power = intAttribute(result, "power");
            info->power_max = intAttribute(result, "power_max");
        }
        // The frame is refreshed after the record has been written, so that it can show the new
        // values.
        main->updateFrameUserInfo();
        // The reload's reply hides the loading layer: a popup opened before
        // it would outlive the screen it replaces.
        RequestMyInformation(0, true);
        main->setOneTimeMessage(screen ? screen->getUiText(34) : "");
    } else {
        // Without a result no reload follows, so the loading layer has to be hidden here.
        main->setLoading(false);
    }
    // Moving the record to 8 at once also makes this condition false, so a later stat point reply
    // does not save the mission again.
    if (info && info->mission_idx == 7 && info->mission_step == 1) {
        info->mission_idx = 8;
        RequestMissionSave(8);
    }
    highlightHome(main);
}

void CNetworkManager::RequestMyInformationItemSale(int iidx, int icnt)
{
    sendScreenRequest(kUserInfoPath, makeQuery("mode=2&iidx=%d&icnt=%d", iidx, icnt),
                      &CNetworkManager::CallbackMyInformationItemSale);
}

void CNetworkManager::CallbackMyInformationItemSale(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    const tinyxml2::XMLElement* result = reply.child("result");
    if (!result) {
        // No reload is sent on this path, so nothing else would take the loading layer down.
        main->setLoading(false);
        highlightHome(main);
        return;
    }
    if (CUserInfo* info = main->m_UserInfo) {
        // The reply gives the new total, which replaces the old one; the sale price is not added
        // here.
        info->gold = CUtility::atoll(CReplyReader::textAttribute(result, "user_gold"));
    }
    main->updateFrameUserInfo();
    Screen* screen = main->m_GameMyInformation;
    main->setOneTimeMessage(screen ? screen->getUiText(42) : "");
    // The reload's reply hides the loading layer.
    RequestMyInformation(1, true);
    highlightHome(main);
}

void CNetworkManager::RequestMyInformationIAchievementGetReward(int aidx)
{
    sendScreenRequest(kUserInfoPath, makeQuery("mode=4&aidx=%d", aidx),
                      &CNetworkManager::CallbackMyInformationAchievementGetReward);
}

void CNetworkManager::CallbackMyInformationAchievementGetReward(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    int gems = 0;
    if (const tinyxml2::XMLElement* result = reply.child("result")) {
        gems = intAttribute(result, "reward_gem");
        if (CUserInfo* info = main->m_UserInfo) {
            // The record keeps gems in 32 bits.
            const int64_t total = CUtility::atoll(CReplyReader::textAttribute(result, "user_gem"));
            // A total of 3,000,000,000 becomes 2,147,483,647, where a plain cast would wrap to a
            // negative number. The explicit int64_t is needed because the limits and the total
            // have different types.
            info->gem = static_cast<int32_t>(
                std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        }
        main->updateFrameUserInfo();
    }
    Screen* screen = main->m_GameMyInformation;
    // Text 47 is a template that receives the gem count. The string built here lives until the
    // call ends, which keeps c_str() valid for it.
    main->setOneTimeMessage(
        CUtility::makeServerText(screen ? screen->getUiText(47) : "", CUtility::getCommaNumber(gems)).c_str());
    main->setLoading(false);
    // Keeping the scroll also stops the jump to the first waiting reward, so the player stays at
    // the row just collected.
    RequestMyInformation(2, true);
    highlightHome(main);
}
