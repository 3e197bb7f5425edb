// The combination and reinforcement screens' requests and replies
// ("/monster_dev.php" toptab 2 and 3): the two lists, the prices and the
// results, and the tutorial's replays of the last results.
#include "net/CNetworkManager.h"

#include "kit/CMonsterTable.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "monsters/CGameMonsterCombination.h"
#include "monsters/CGameMonsterReinforcement.h"
#include "monsters/CMonsterTabBar.h"
#include "monsters/CUniqueMonsterEntry.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CScrollView.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>

namespace {

const char* const kMonsterPath = "/monster_dev.php";
constexpr int kMonsterTab = CFrameNavigator::kTabMonster;
// Text items of the player record.
constexpr int kTextVipRaised = 67;
// The combination track's speeches are its counter plus this.
constexpr int kCombinationSpeechOffset = 24;

// Both a null scene and a frame navigator of another type make this a no-op, so the callbacks call
// it without checks of their own.
void highlightMonsterTab(CGameMain* main)
{
    if (auto* navigator = main ? dynamic_cast<CFrameNavigator*>(main->m_FrameNavigator) : nullptr) {
        navigator->setMenuAnimation(kMonsterTab);
    }
}

// The shown list's offset (read before a new screen replaces it).
template <typename T>
bool keptOffset(bool keepScroll, T* screen, float* offset)
{
    // On false `*offset` is left untouched, so the caller's starting value of 0 stays. The list
    // view is tested as well because a screen can exist without one.
    if (!keepScroll || !screen || !screen->m_ListView) {
        return false;
    }
    *offset = screen->m_ListView->getContentOffset().y;
    return true;
}

// The last element of that name under the root, or null.
const tinyxml2::XMLElement* lastChild(const tinyxml2::XMLElement* root, const char* name)
{
    // Used for the two price replies. When a name occurs more than once the last element wins,
    // while the combination result reads the first one.
    return root ? root->LastChildElement(name) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Combination

void CNetworkManager::RequestMonsterCombinationList(bool keepScroll)
{
    // The reply comes in a separate callback, so the wish is parked in a member until then. The
    // reinforcement and unique lists use the same flag, so the latest list request decides for
    // whichever reply comes next.
    m_isKeepScroll = keepScroll;
    sendScreenRequest(kMonsterPath, makeQuery("toptab=2&mode=0"), &CNetworkManager::CallbackMonsterCombinationList);
}

// Prepares what `openScreen` needs and leaves the opening to it: the number of texts, the menu
// tab, a step for `m_BeforeTab`, and `fill`, which turns the reply's XML into the screen's
// contents.
void CNetworkManager::CallbackMonsterCombinationList(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    float offset = 0;
    // Must run before `openScreen`, since the offset belongs to the list on show and that screen
    // is about to be replaced.
    const bool keep = keptOffset(m_isKeepScroll, main->m_GameMonsterCombination, &offset);
    CScreenOpening opening;
    opening.m_TextCount = CGameMonsterCombination::kTextCount;
    opening.m_Tab = kMonsterTab;
    // The offset and the flag are captured by value, so `fill` doesn't depend on the old screen or
    // on a later change of `m_isKeepScroll`.
    auto fill = [keep, offset](CGameMonsterCombination* screen, const tinyxml2::XMLElement* root) {
        std::vector<CGameMonsterCombination::CEntry> entries = CGameMonsterCombination::collect(root);
        // The height is worked out from the entries, so they are collected before it and handed
        // over afterwards.
        screen->setListHeight(CGameMonsterCombination::getListHeight(entries), keep, offset);
        screen->setGameContents();
        // Comes last because the move empties `entries`, which the height calculation above still
        // needed.
        screen->setEntries(std::move(entries));
        return false;
    };
    // Unlike the reinforcement list, the tutorial speech is asked for before the ability values.
    opening.m_BeforeTab = [this, main] {
        if (CMonsterTabBar::isCombinationUnderWay(main->m_UserInfo)) {
            // The track is in 1..3 here, which gives speeches 25..27; a track at 2, for example,
            // asks for 2 + 24 = 26.
            RequestMissionSetSpeech(main->m_UserInfo->mission_combination_idx + kCombinationSpeechOffset);
        }
        RequestUserAbilityValueForGameWithoutMission();
    };
    main->openScreen(response, main->m_GameMonsterCombination, opening, fill);
}

// Asks for the price only (mode 2). The reply fills the confirmation window, and the combination
// itself is a separate request with mode 1.
void CNetworkManager::RequestMonsterCombinationPrice(int midx1, int midx2, int mgrade)
{
    sendScreenRequest(kMonsterPath,
                      makeQuery("toptab=2&mode=2&midx1=%d&midx2=%d&mgrade=%d", midx1, midx2, mgrade),
                      &CNetworkManager::CallbackMonsterCombinationPrice);
}

void CNetworkManager::CallbackMonsterCombinationPrice(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    // A failed reply ends the callback here, so the window and the menu highlight stay as they
    // are.
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    const tinyxml2::XMLElement* price = lastChild(reply.m_Root, "combination");
    const int gold = CReplyReader::intAttribute(price, "combination_gold");
    const int gem = CReplyReader::intAttribute(price, "combination_gem");
    const int probability = CReplyReader::intAttribute(price, "combination_probability");
    const int kind = CReplyReader::intAttribute(price, "combination_new_idx");
    // The four numbers are already copied into plain ints, so nothing below reads the reply's
    // elements once it is reset.
    reply = CReply();
    main->setLoading(false);
    // The screen is looked up when the reply arrives, not when the request is sent, because the
    // player may have left it in between. The loading state is ended either way.
    if (CGameMonsterCombination* screen = main->m_GameMonsterCombination) {
        screen->setWindowCombination(gold, gem, probability, kind);
    }
    highlightMonsterTab(main);
}

// Sends the combination itself. The caller's values go into the query unchanged, and no check is
// made on them here.
void CNetworkManager::RequestMonsterCombinationResult(int cbt, int midx1, int midx2, int mgrade, int midx)
{
    sendScreenRequest(kMonsterPath,
                      makeQuery("toptab=2&mode=1&cbt=%d&midx1=%d&midx2=%d&mgrade=%d&midx=%d", cbt, midx1, midx2,
                                mgrade, midx),
                      &CNetworkManager::CallbackMonsterCombinationResult);
}

// Stores the outcome in `m_CombinationResult` first and starts the animation from there, so that
// the same result can be played later without another request.
void CNetworkManager::CallbackMonsterCombinationResult(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    CombinationResult& result = m_CombinationResult;
    // Emptied before parsing so that a reply without a "combination" element doesn't keep the last
    // result's texts. The numbers do keep their old values then, but such a reply plays nothing
    // from here.
    result.monster_new_name[0] = '\0';
    result.monster_new_comment[0] = '\0';
    const tinyxml2::XMLElement* element = CReplyReader::firstChild(reply.m_Root, "combination");
    CUserInfo* info = main->m_UserInfo;
    if (element) {
        result.result = CReplyReader::intAttribute(element, "result");
        result.monster_new_idx = CReplyReader::intAttribute(element, "monster_new_idx");
        // The size of the destination array goes along with each text, so a field's length can
        // change in the structure without a change here.
        CReplyReader::copyText(result.monster_new_name, sizeof(result.monster_new_name),
                               CReplyReader::textAttribute(element, "monster_new_name"));
        CReplyReader::copyText(result.monster_new_comment, sizeof(result.monster_new_comment),
                               CReplyReader::textAttribute(element, "monster_new_comment"));
        result.monster_new_attack = CReplyReader::intAttribute(element, "monster_new_attack");
        result.monster_new_defense = CReplyReader::intAttribute(element, "monster_new_defense");
        result.monster_new_attribute = CReplyReader::intAttribute(element, "monster_new_attribute");
        result.monster_new_grade = CReplyReader::intAttribute(element, "monster_new_grade");
        const int vip = CReplyReader::intAttribute(element, "vip_grade_new");
        // Only a rise counts. With 3 in the record and 4 in the reply, the record becomes 4, the
        // message is set and the ability values are requested again; an equal or lower value
        // changes nothing.
        if (info && vip > info->vip_grade) {
            info->vip_grade = vip;
            main->setOneTimeMessage(info->getText(kTextVipRaised));
            RequestUserAbilityValueForGame();
        }
    }
    reply = CReply();
    main->setLoading(false);
    // After the reset above, `element` serves only as a sign that the reply carried a result, and
    // must not be read through any more.
    if (element) {
        // At this one point of the tutorial the result isn't played from here: the track moves on
        // to 4 and is saved, while the result waits in `m_CombinationResult`. In every other
        // state, and without a player record, it plays at once.
        if (info && info->mission_combination_idx == 3 && info->mission_combination_step == 4) {
            // The record is changed before the request goes out, so it already holds the value
            // being saved.
            info->mission_combination_idx = 4;
            RequestMissionCombinationSave(4);
        } else {
            replayCombinationResult();
        }
    }
    highlightMonsterTab(main);
}

// Plays the stored result and changes nothing in it, so repeated calls show the same outcome. It
// works on what the last result reply left behind.
void CNetworkManager::replayCombinationResult()
{
    CGameMain* main = currentMainScene();
    CGameMonsterCombination* screen = main ? main->m_GameMonsterCombination : nullptr;
    if (!screen) {
        return;
    }
    const CombinationResult& result = m_CombinationResult;
    // The stored number becomes a yes or no: 1 and above plays as success, 0 and below as failure.
    screen->setAnimationCombination(result.result > 0, result.monster_new_idx, result.monster_new_name,
                                    result.monster_new_comment, result.monster_new_attack,
                                    result.monster_new_defense, result.monster_new_attribute,
                                    result.monster_new_grade);
}

// ---------------------------------------------------------------------------
// Reinforcement

void CNetworkManager::RequestMonsterReinforcementList(bool keepScroll)
{
    // Kept for the callback in the same member the combination list uses.
    m_isKeepScroll = keepScroll;
    sendScreenRequest(kMonsterPath, makeQuery("toptab=3&mode=0"),
                      &CNetworkManager::CallbackMonsterReinforcementList);
}

// Follows the same path as the combination list, but fills the screen from two lists, normal and
// unique monsters, and sets two counts besides.
void CNetworkManager::CallbackMonsterReinforcementList(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    float offset = 0;
    // Read here because `openScreen` puts a new screen in place of the one whose offset is wanted.
    const bool keep = keptOffset(m_isKeepScroll, main->m_GameMonsterReinforcement, &offset);
    CScreenOpening opening;
    opening.m_TextCount = CGameMonsterReinforcement::kTextCount;
    opening.m_Tab = kMonsterTab;
    auto fill = [keep, offset](CGameMonsterReinforcement* screen, const tinyxml2::XMLElement* root) {
        std::vector<CGameMonsterReinforcement::CNormalEntry> normal = CGameMonsterReinforcement::collectNormal(root);
        std::vector<CUniqueMonsterEntry> unique = CGameMonsterReinforcement::collectUnique(root);
        // The last "reinforcement_item" element is used, whereas "building_count" below takes the
        // first.
        const tinyxml2::XMLElement* items = root ? root->LastChildElement("reinforcement_item") : nullptr;
        // A negative count is raised to 0, in line with `addReinforcementItems`, which never lets
        // the number fall below 0 either.
        screen->m_OwnedItemCount = std::max(0, CReplyReader::intAttribute(items, "count"));
        screen->m_BuildingCount = CReplyReader::intText(CReplyReader::firstChild(root, "building_count"));
        // One height covers both lists, so both are collected before this and moved into the
        // screen only afterwards.
        screen->setListHeight(CGameMonsterReinforcement::getListHeight(normal, unique), keep, offset);
        screen->setGameContents();
        screen->setEntries(std::move(normal), std::move(unique));
        return false;
    };
    opening.m_BeforeTab = [this, main] {
        RequestUserAbilityValueForGameWithoutMission();
        // Takes over where the combination screen stops: that one speaks for tracks 1..3, this one
        // from 4 on, so a track at 4 asks for speech 28.
        if (CUserInfo* info = main->m_UserInfo; info && info->mission_combination_idx > 3) {
            // Each opening of the list puts the tutorial back to the first step of its current
            // track, before the speech is requested.
            info->mission_combination_step = 0;
            RequestMissionSetSpeech(info->mission_combination_idx + kCombinationSpeechOffset);
        }
    };
    main->openScreen(response, main->m_GameMonsterReinforcement, opening, fill);
}

// The price depends on up to two normal and two unique ids plus an item count. All five are sent
// every time, so the caller has to pass a value for the unused ones too.
void CNetworkManager::RequestMonsterReinforcementPrice(int midx1, int midx2, int umidx1, int umidx2, int itemcount)
{
    sendScreenRequest(kMonsterPath,
                      makeQuery("toptab=3&mode=2&midx1=%d&midx2=%d&umidx1=%d&umidx2=%d&itemcount=%d", midx1, midx2,
                                umidx1, umidx2, itemcount),
                      &CNetworkManager::CallbackMonsterReinforcementPrice);
}

void CNetworkManager::CallbackMonsterReinforcementPrice(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    const tinyxml2::XMLElement* price = lastChild(reply.m_Root, "reinforcement");
    const int gold = CReplyReader::intAttribute(price, "reinforcement_gold");
    const int attackMin = CReplyReader::intAttribute(price, "attack_min");
    const int attackMax = CReplyReader::intAttribute(price, "attack_max");
    const int defenseMin = CReplyReader::intAttribute(price, "defense_min");
    const int defenseMax = CReplyReader::intAttribute(price, "defense_max");
    reply = CReply();
    main->setLoading(false);
    // Needs the price element as well as the screen, so a reply without one leaves the window
    // alone. `price` is only compared with null here, as the reply has been reset.
    if (CGameMonsterReinforcement* screen = main->m_GameMonsterReinforcement; screen && price) {
        screen->setWindowReinforcement(gold, attackMin, attackMax, defenseMin, defenseMax);
    }
    highlightMonsterTab(main);
}

// Carries the same five values as the price request, with `rit` added and mode 1 in place of 2.
void CNetworkManager::RequestMonsterReinforcementResult(int rit, int midx1, int midx2, int umidx1, int umidx2,
                                                        int itemcount)
{
    sendScreenRequest(kMonsterPath,
                      makeQuery("toptab=3&mode=1&rit=%d&midx1=%d&midx2=%d&umidx1=%d&umidx2=%d&itemcount=%d", rit,
                                midx1, midx2, umidx1, umidx2, itemcount),
                      &CNetworkManager::CallbackMonsterReinforcementResult);
}

// Works like the combination result: the reply is copied into `m_ReinforcementResult`, and the
// animation is played from that copy, either now or after the tutorial's save.
void CNetworkManager::CallbackMonsterReinforcementResult(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    ReinforcementResult& result = m_ReinforcementResult;
    // All six texts are emptied up front, so none of an earlier result's texts survive a reply
    // without a "reinforcement" element.
    result.monster_new_name[0] = '\0';
    result.monster_new_comment[0] = '\0';
    result.monster_new_name_add_0[0] = '\0';
    result.monster_new_name_add_1[0] = '\0';
    result.monster_new_skill_name_short[0] = '\0';
    result.monster_new_skill_text[0] = '\0';
    bool found = false;
    // Each element overwrites the same fields, so with several of them the last one is the result
    // shown. `found` records that there was at least one.
    for (const tinyxml2::XMLElement* element = reply.m_Root->FirstChildElement("reinforcement"); element;
         element = element->NextSiblingElement("reinforcement")) {
        found = true;
        auto copy = [element](char* field, size_t size, const char* name) {
            CReplyReader::copyText(field, size, CReplyReader::textAttribute(element, name));
        };
        // The kind, the skill type and the skill grade have to be read before the skill text is
        // made at the end of the pass, since it is built from them.
        result.monster_new_idx = CReplyReader::intAttribute(element, "monster_new_idx");
        copy(result.monster_new_name, sizeof(result.monster_new_name), "monster_new_name");
        copy(result.monster_new_comment, sizeof(result.monster_new_comment), "monster_new_comment");
        copy(result.monster_new_name_add_0, sizeof(result.monster_new_name_add_0), "monster_new_name_add_0");
        copy(result.monster_new_name_add_1, sizeof(result.monster_new_name_add_1), "monster_new_name_add_1");
        copy(result.monster_new_skill_name_short, sizeof(result.monster_new_skill_name_short),
             "monster_new_skill_name_short");
        result.monster_new_attack = CReplyReader::intAttribute(element, "monster_new_attack");
        result.monster_new_defense = CReplyReader::intAttribute(element, "monster_new_defense");
        result.monster_new_skill_type = CReplyReader::intAttribute(element, "monster_new_skill_type");
        result.monster_new_skill_grade = CReplyReader::intAttribute(element, "monster_new_skill_grade");
        result.monster_new_attribute = CReplyReader::intAttribute(element, "monster_new_attribute");
        result.monster_new_grade = CReplyReader::intAttribute(element, "monster_new_grade");
        result.monster_normal_attack = CReplyReader::intAttribute(element, "monster_normal_attack");
        result.monster_normal_defense = CReplyReader::intAttribute(element, "monster_normal_defense");
        // The point value follows the catalogue's grade of the new kind.
        const std::string text =
            result.monster_new_skill_type < 1
                ? std::string(" ")
                : CUniqueMonsterEntry::makeSkillText(
                      CReplyReader::textAttribute(element, "monster_new_skill_name_long"),
                      CMonsterTable::getKindGrade(result.monster_new_idx), result.monster_new_skill_type,
                      result.monster_new_skill_grade);
        // A skill type below 1 stores a single space rather than an empty text. The string lives
        // only for this pass, so it is copied into the result.
        CReplyReader::copyText(result.monster_new_skill_text, sizeof(result.monster_new_skill_text), text.c_str());
    }
    CUserInfo* info = main->m_UserInfo;
    // A fallback in three stages: the reply's gold when "user_info" has that attribute, otherwise
    // the record's gold, otherwise 0. With 500 in the record and gold="420" in the reply, the
    // member becomes 420. The record itself isn't changed here.
    m_ReinforceGold = info ? info->gold : 0;
    if (const tinyxml2::XMLElement* user = CReplyReader::firstChild(reply.m_Root, "user_info");
        user && user->Attribute("gold")) {
        m_ReinforceGold = CReplyReader::toInt64(CReplyReader::textAttribute(user, "gold"));
    }
    reply = CReply();
    main->setLoading(false);
    if (found) {
        // The counterpart of the combination tutorial's stop: at track 9, step 1 the track goes to
        // 10 and is saved, and the result is left stored instead of being played from here.
        if (info && info->mission_combination_idx == 9 && info->mission_combination_step == 1) {
            info->mission_combination_idx = 10;
            RequestMissionCombinationSave(10);
        } else {
            replayReinforcementResult();
        }
    }
    highlightMonsterTab(main);
}

// Reads only the stored result, so it can run long after the reply is gone. Without a
// reinforcement screen it does nothing and the result stays stored.
void CNetworkManager::replayReinforcementResult()
{
    CGameMain* main = currentMainScene();
    CGameMonsterReinforcement* screen = main ? main->m_GameMonsterReinforcement : nullptr;
    if (!screen) {
        return;
    }
    const ReinforcementResult& r = m_ReinforcementResult;
    screen->setAnimationReinforcement(r.monster_new_idx, r.monster_new_name, r.monster_new_comment,
                                      r.monster_new_name_add_0, r.monster_new_name_add_1, r.monster_new_attack,
                                      r.monster_new_defense, r.monster_new_skill_type, r.monster_new_skill_grade,
                                      r.monster_new_skill_name_short, r.monster_new_skill_text,
                                      r.monster_new_attribute, r.monster_new_grade, r.monster_normal_attack,
                                      r.monster_normal_defense);
}

// Adjusts the count on the open screen without a request; without that screen the change is not
// kept anywhere here.
void CNetworkManager::addReinforcementItems(int count)
{
    CGameMain* main = currentMainScene();
    CGameMonsterReinforcement* screen = main ? main->m_GameMonsterReinforcement : nullptr;
    if (!screen) {
        return;
    }
    // Added in 64 bits because the sum of two 32-bit counts may not fit into 32.
    const int64_t owned = static_cast<int64_t>(screen->m_OwnedItemCount) + count;
    // Limited to 0..INT32_MAX before narrowing: 3 owned and a count of -5 give -2, which becomes
    // 0.
    screen->m_OwnedItemCount = static_cast<int32_t>(std::clamp<int64_t>(owned, 0, INT32_MAX));
    // Called after the new count is stored, so that the display is refreshed from the current
    // number.
    screen->refreshItemCount();
}
