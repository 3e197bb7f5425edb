// CNetworkManager: the hunting requests (modes 0 to 6) and their replies,
// which build and drive the hunting screen CGameQuest.
#include "net/CNetworkManager.h"

#include "hunting/CGameQuest.h"
#include "kit/CUtility.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Every request here goes to this one path; the mode number at the head of the query tells the
// server which action is meant.
const char* const kQuestPath = "/quest_dev.php";

// How many children named `name` (any name: null) the reply holds.
int countChildren(const tinyxml2::XMLElement* parent, const char* name)
{
    int count = 0;
    // A null parent gives 0. Passing the same name to both calls makes the walk skip siblings of
    // other names, and a null name counts them all.
    for (const tinyxml2::XMLElement* element = parent ? parent->FirstChildElement(name) : nullptr; element;
         element = element->NextSiblingElement(name)) {
        ++count;
    }
    return count;
}

// Counts the attributes of one element, 0 for a null one. CallbackQuestGetList uses the result as
// a ceiling for the area count, since each listed area needs attributes of its own.
int countAttributes(const tinyxml2::XMLElement* element)
{
    int count = 0;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        ++count;
    }
    return count;
}

// Copies one `quest` element into a row record and nothing more. The caller checks the element's
// id and level and decides which row the record belongs to.
CGameQuest::CStageRow readStageRow(const tinyxml2::XMLElement* quest)
{
    CGameQuest::CStageRow row;
    row.idx = CReplyReader::intAttribute(quest, "idx");
    row.area_idx = CReplyReader::intAttribute(quest, "area_idx");
    row.title_idx = CReplyReader::intAttribute(quest, "title_idx");
    row.title_name = CReplyReader::textAttribute(quest, "title_name");
    row.request_energy = CReplyReader::intAttribute(quest, "request_energy");
    row.request_level = CReplyReader::intAttribute(quest, "request_level");
    // The position in this array is the block's index in row.monsters, with the boss last. Prefix
    // and field name are joined, so block 1 reads its hp from "request_monster_1_hp". A larger
    // kMonsterBlocks needs a further prefix here: an entry left out would be a null pointer, from
    // which no std::string can be built.
    const char* const prefixes[CGameQuest::kMonsterBlocks] = {"request_monster_0_", "request_monster_1_",
                                                              "request_monster_2_", "request_monster_3_",
                                                              "request_monster_boss_"};
    for (int block = 0; block < CGameQuest::kMonsterBlocks; ++block) {
        const std::string p = prefixes[block];
        CGameQuest::CMonsterBlock& monster = row.monsters[block];
        monster.idx = CReplyReader::intAttribute(quest, (p + "idx").c_str());
        monster.hp = CReplyReader::intAttribute(quest, (p + "hp").c_str());
        monster.name = CReplyReader::textAttribute(quest, (p + "name").c_str());
        monster.comment = CReplyReader::textAttribute(quest, (p + "comment").c_str());
        monster.attack = CReplyReader::intAttribute(quest, (p + "attack").c_str());
        monster.defense = CReplyReader::intAttribute(quest, (p + "defense").c_str());
        monster.attribute = CReplyReader::intAttribute(quest, (p + "attribute").c_str());
        monster.grade = CReplyReader::intAttribute(quest, (p + "grade").c_str());
        monster.count = CReplyReader::intAttribute(quest, (p + "count").c_str());
    }
    row.reward_max = CReplyReader::intAttribute(quest, "reward_max");
    row.reward_experience = CReplyReader::intAttribute(quest, "reward_experience");
    row.capture_idx = CReplyReader::intAttribute(quest, "capture_idx");
    row.discovery_probability = CReplyReader::intAttribute(quest, "discovery_probability");
    row.capture_probability = CReplyReader::intAttribute(quest, "capture_probability");
    row.monster_count = CReplyReader::intAttribute(quest, "monster_count");
    row.grade = CReplyReader::intAttribute(quest, "grade");
    // The reply numbers the items from 1 and the array from 0: item_1 goes to item[0] and item_6
    // to item[5].
    for (int i = 0; i < 6; ++i) {
        row.item[i] = CReplyReader::intAttribute(quest, ("item_" + std::to_string(i + 1)).c_str());
    }
    row.capture_monster_grade = CReplyReader::intAttribute(quest, "capture_monster_grade");
    row.capture_monster_attribute = CReplyReader::intAttribute(quest, "capture_monster_attribute");
    row.capture_monster_attack = CReplyReader::intAttribute(quest, "capture_monster_attack");
    row.capture_monster_defense = CReplyReader::intAttribute(quest, "capture_monster_defense");
    row.capture_monster_price_gem = CReplyReader::intAttribute(quest, "capture_monster_price_gem");
    row.capture_monster_name = CReplyReader::textAttribute(quest, "capture_monster_name");
    row.capture_monster_comment = CReplyReader::textAttribute(quest, "capture_monster_comment");
    return row;
}

// The VIP raise of a hunting reply: a grade above the record's is kept,
// announced and followed by a status request.
void checkVipRaise(CNetworkManager* network, CGameMain* main, int grade)
{
    CUserInfo* info = main ? main->m_UserInfo : nullptr;
    if (!info || grade <= info->vip_grade) {
        return;
    }
    // The grade is stored before the message and the request, so a later reply with the same grade
    // stops at the check above and the raise is announced once.
    info->vip_grade = grade;
    main->setOneTimeMessage(info->getText(67));
    network->RequestUserAbilityValueForGame();
}

// The bottom bar's hunting highlight.
void highlightHunting(CGameMain* main)
{
    // The cast gives null for a missing bar or one of another class, and the highlight is then
    // skipped. The main scene itself must not be null.
    if (auto* navigator = dynamic_cast<CFrameNavigator*>(main->m_FrameNavigator)) {
        navigator->setMenuAnimation(CFrameNavigator::kTabHunting);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// mode 0: the list

void CNetworkManager::RequestQuestGetList(int area, bool fromHunt, bool keepScroll)
{
    // An area of -1 asks for the list the player last saw. The two flags are kept in members
    // because CallbackQuestGetList needs them when the reply arrives; a second request sent before
    // that would replace them.
    CGameMain* main = CGameMain::getInstance();
    m_isQuestFromHunt = fromHunt;
    m_isKeepScroll = keepScroll;
    if (main) {
        main->setLoading(true);
        // The row is noted now because the callback puts it back into the screen it gets from
        // openScreen before automatic hunting goes on.
        if ((fromHunt || keepScroll) && main->m_GameQuest) {
            m_AutoHuntRow = main->m_GameQuest->m_SelectedRow;
        }
    }
    // Both stay -1 when the caller names an area; only the saved position can fill them.
    int areaRank = -1;
    int isBoss = -1;
    m_isQuestResume = area == -1;
    if (area == -1) {
        int savedArea = -1;
        float offset = 0;
        CUtility::loadQuestOffset(&savedArea, &areaRank, &isBoss, &offset);
        const CUserInfo* info = main ? main->m_UserInfo : nullptr;
        // The conditional covers the whole && chain: with mission_idx 5 and mission_step 0 the
        // area is 0 whatever was saved, otherwise it is the saved one. With a saved area of 3 that
        // is 0 in the first case and 3 in the second.
        area = info && info->mission_idx == 5 && info->mission_step == 0 ? 0 : savedArea;
        // With nothing saved the area is still -1, so there is no scroll position to return to and
        // the resume is called off.
        m_isQuestResume = area != -1;
    }
    m_QuestArea = area;
    const std::string query = makeQuery("mode=0&area=%d&area_rank=%d&is_boss=%d", area, areaRank, isBoss);
    GameServerSend(kQuestPath, query.c_str(), nullptr, this, &CNetworkManager::CallbackQuestGetList, true);
}

void CNetworkManager::CallbackQuestGetList(CHttpClient* /*client*/, CHttpResponse* response)
{
    // The scene may have changed while the request was under way; without a main scene the reply
    // is dropped.
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    // Both ways of coming back to the list keep the scroll position. It is read before openScreen
    // because fill resizes the list and sets its offset anew.
    const bool keep = m_isKeepScroll || m_isQuestFromHunt;
    float oldOffset = 0;
    if (keep && main->m_GameQuest && main->m_GameQuest->m_ListView) {
        oldOffset = main->m_GameQuest->m_ListView->getContentOffset().y;
    }
    CScreenOpening opening;
    opening.m_TextCount = CGameQuest::kTextCount;
    opening.m_Tab = 1;
    // Set inside fill, while the area data is at hand, and acted on after openScreen has returned.
    bool isTutorialBoss = false;

    // Turns the reply into the screen's data and rows. The order matters: the areas give the rank,
    // the rank feeds the summon check and the boss preview, and the rows must all be stored before
    // any button is set.
    auto fill = [&](CGameQuest* quest, const tinyxml2::XMLElement* root) {
        // The rows come from the reply's `quest` elements: a count beyond
        // them sizes nothing.
        const int count = std::min(CReplyReader::intText(CReplyReader::firstChild(root, "quest_count")),
                                   countChildren(root, "quest"));
        // One counted element gets no row. A quest_count of 6 with six elements gives n = 5:
        // positions 0 to 4 are rows, and position 5 only takes part in the grade check below. A
        // count of 9 with the same six elements still gives 5, and a count of 0 or 1 gives no
        // rows.
        const int n = count > 1 ? count - 1 : 0;

        if (const tinyxml2::XMLElement* area = CReplyReader::firstChild(root, "area")) {
            quest->m_AreaIndex = CReplyReader::intAttribute(area, "index");
            // An area takes its name and rank from the element's attributes:
            // no more areas than it carries.
            quest->m_AreaCount =
                std::clamp(CReplyReader::intAttribute(area, "count"), 0, countAttributes(area));
            // Puts the current area on the middle tab where it can. Of 8 areas, index 4 gives
            // first = 3 and the tabs 3, 4, 5; the last one, index 7, gives first = 5 and the tabs
            // 5, 6, 7. With fewer than three areas the clamp below brings the first tab to 0.
            const int index = quest->m_AreaIndex;
            int first = index > 1 ? index - 1 : 0;
            if (index == quest->m_AreaCount - 1) {
                first = index > 2 ? quest->m_AreaCount - 3 : 0;
            }
            // The three tabs stay on areas the reply lists.
            quest->m_FirstAreaTab = std::clamp(first, 0, std::max(quest->m_AreaCount - 3, 0));
            quest->m_AreaNames.reserve(static_cast<size_t>(quest->m_AreaCount));
            quest->m_AreaRanks.reserve(static_cast<size_t>(quest->m_AreaCount));
            for (int i = 0; i < quest->m_AreaCount; ++i) {
                const std::string suffix = std::to_string(i);
                quest->m_AreaNames.push_back(
                    CReplyReader::textAttribute(area, ("area_name_" + suffix).c_str()));
                quest->m_AreaRanks.push_back(
                    CReplyReader::intAttribute(area, ("area_rank_" + suffix).c_str()));
            }
        }
        const int rank = quest->getAreaRank();

        // A row graded at or below the area's rank forbids the summon, and so does any element
        // graded above kMaxRank. At rank 2, rows graded 3, 3, 3 leave it allowed, while a single
        // row graded 2 rules it out. The element at position n is exempt from the first test but
        // not from the second.
        bool canSummon = true;
        int position = 0;
        for (const tinyxml2::XMLElement* element = root->FirstChildElement("quest"); element;
             element = element->NextSiblingElement("quest"), ++position) {
            const int grade = CReplyReader::intAttribute(element, "grade");
            if (grade <= rank && position < n) {
                canSummon = false;
            } else if (grade > CGameQuest::kMaxRank) {
                canSummon = false;
            }
        }
        for (const tinyxml2::XMLElement* element = root->FirstChildElement("monster_delegate"); element;
             element = element->NextSiblingElement("monster_delegate")) {
            // The order of the names is the layout of m_DelegateMonster: monster_idx at 0, grade
            // at 1, up to image_index at 6. If the reply holds several such elements, the last one
            // stays.
            const char* const names[7] = {"monster_idx", "grade",       "attribute",  "attack",
                                          "defense",     "image_grade", "image_index"};
            for (int i = 0; i < 7; ++i) {
                quest->m_DelegateMonster[i] = CReplyReader::intAttribute(element, names[i]);
            }
        }
        quest->m_ItemDiscoveryProbability =
            CReplyReader::intText(CReplyReader::firstChild(root, "item_discovery_probability"));
        quest->m_ItemTimeDiscoveryProbability =
            CReplyReader::intText(CReplyReader::firstChild(root, "itemtime_discovery_probability"));
        quest->m_ItemCaptureProbability =
            CReplyReader::intText(CReplyReader::firstChild(root, "item_capture_probability"));
        quest->setAutoPlay(CGameQuest::getAutoPlay() > 0, false);

        // Room for n rows plus a fixed 273 below them for the boss part, which remains when there
        // are no rows.
        const float height = CGameQuest::kRowHeight * static_cast<float>(n) + 273;
        if (quest->m_ListContainer && quest->m_ListView) {
            quest->m_ListContainer->setContentSize(CSize(640, height + 46));
            quest->m_ListView->setContentSize(quest->m_ListContainer->getContentSize());
            if (keep) {
                quest->m_ListView->setContentOffset(CPoint(0, oldOffset), false);
            } else {
                // Rows are placed from the top at `height` downwards, so a fresh list needs a
                // negative offset to show its top. A height of 1273 and a host height of 800 give
                // -(1273 - 800 + 103) = -576.
                quest->m_ListView->setContentOffset(
                    CPoint(0, -(height - main->getContentHostHeight() + 103)), false);
            }
        }
        quest->setGameContents();
        quest->m_StageCount = n;
        // Blank records are made for all n rows first: the elements may come in any id order or
        // leave ids out, and setStageButtons is later called for every row. The boss record is
        // reset too, so a reply without a boss keeps nothing of the previous area's.
        quest->m_StageRows.assign(static_cast<size_t>(n), CGameQuest::CStageRow());
        quest->m_Boss = CGameQuest::CBossRecord();

        const tinyxml2::XMLElement* bossElement = nullptr;
        for (const tinyxml2::XMLElement* element = root->FirstChildElement("quest_boss"); element;
             element = element->NextSiblingElement("quest_boss")) {
            // With several quest_boss elements the last one wins, both for the fields and for the
            // title passed to setContentBoss.
            bossElement = element;
            CGameQuest::CBossRecord& boss = quest->m_Boss;
            boss.background = CReplyReader::intAttribute(element, "background");
            boss.boss_idx = CReplyReader::intAttribute(element, "boss_idx");
            boss.boss_midx = CReplyReader::intAttribute(element, "boss_midx");
            boss.boss_name = CReplyReader::textAttribute(element, "boss_name");
            boss.boss_attack = CReplyReader::intAttribute(element, "boss_attack");
            boss.boss_hp_max = CReplyReader::int64Attribute(element, "boss_hp_max");
            boss.boss_damage = CReplyReader::int64Attribute(element, "boss_damage");
            boss.boss_level = CReplyReader::intAttribute(element, "boss_level");
            boss.boss_grade = CReplyReader::intAttribute(element, "boss_grade");
            boss.boss_attribute = CReplyReader::intAttribute(element, "boss_attribute");
            boss.reward_gold = CReplyReader::int64Attribute(element, "reward_gold");
            // Without a boss index the values are scaled to the rank. The scaled attack is clamped
            // before it is narrowed to 32 bits, so 3000000000 becomes 2147483647 instead of
            // wrapping to a negative number; the hit points are 64-bit and need no clamp.
            if (boss.boss_idx <= 0) {
                // A preview of the boss a summon would bring at this rank.
                boss.boss_attack = static_cast<int32_t>(std::clamp<int64_t>(
                    CGameQuest::getPreviewAttack(boss.boss_attack, rank), std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<int32_t>::max()));
                boss.boss_hp_max = CGameQuest::getPreviewHp(boss.boss_hp_max, rank);
            }
        }

        // Height of the next row, counted down by kRowHeight for each row placed. With a
        // whole-numbered kRowHeight and all n rows placed it ends at 273 - 6 = 267 whatever n is,
        // and that is where the boss part goes.
        float y = height - 6;
        position = 0;
        for (const tinyxml2::XMLElement* element = root->FirstChildElement("quest"); element;
             element = element->NextSiblingElement("quest"), ++position) {
            // A level below 1 ends the list: the elements after it are not placed, and their
            // records stay blank.
            if (CReplyReader::intAttribute(element, "request_level") < 1) {
                break;
            }
            if (position == n) {
                continue;
            }
            const int id = CReplyReader::intAttribute(element, "id");
            // The id must name one of the n records made above. A skipped element does not move y,
            // so the rows close up and no gap shows.
            if (id < 0 || id >= n) {
                continue;
            }
            quest->setContents(y, id, readStageRow(element));
            // The fraction is dropped at every row, which keeps the rows at whole coordinates.
            y = static_cast<float>(static_cast<int>(y - CGameQuest::kRowHeight));
        }
        // Rows the reply left out still take part in the unlock rule of the
        // rows after them, so the buttons are set once every row is known.
        for (int row = 0; row < n; ++row) {
            quest->setStageButtons(row);
        }
        quest->setContentBoss(y, bossElement ? bossElement->Attribute("title_name") : nullptr, canSummon);
        const CUserInfo* info = main->m_UserInfo;
        // The emptiness check must come before m_AreaRanks[0], as a reply without areas leaves
        // that list empty.
        isTutorialBoss = info && info->mission_boss_idx == 2 && quest->m_AreaIndex == 0 &&
                         !quest->m_AreaRanks.empty() && quest->m_AreaRanks[0] == 0;
        return false;
    };

    // fill captures these locals by reference, so it may only run during this call. isTutorialBoss
    // has its final value once the call returns.
    CGameQuest* quest = main->openScreen(response, main->m_GameQuest, opening, fill);
    if (!quest) {
        return;
    }
    quest->setAreaTabEnable();
    CUserInfo* info = main->m_UserInfo;
    // At most one of the three follow-ups runs. The tutorial boss comes first, then the return
    // from a hunt, then the saved scroll position; a return from a hunt therefore never scrolls to
    // the saved position, even with automatic play off.
    if (isTutorialBoss) {
        if (quest->m_ListView) {
            // Offset 0 is the bottom of the list, where the boss part sits.
            quest->m_ListView->setContentOffsetInDuration(CPoint(0, 0), 0.3f);
        }
        // mission_boss_idx is 2 here, so speech 23 is requested. The same condition has already
        // established that info is not null.
        RequestMissionSetSpeech(info->mission_boss_idx + 21);
    } else if (m_isQuestFromHunt) {
        if (CGameQuest::getAutoPlay() > 0) {
            // The row must be back in place before scrollToNextRow and the delayed
            // cbAutoHuntingNextPlay run. Touch goes off first so that the player cannot step in
            // during the half second between.
            quest->m_SelectedRow = m_AutoHuntRow;
            main->setTouch(false);
            quest->scheduleOnce(&CGameQuest::cbAutoHuntingNextPlay, 0.5f);
            quest->scrollToNextRow();
        }
    } else if (m_isQuestResume) {
        int area = -1;
        float offset = 0;
        CUtility::loadQuestOffset(&area, nullptr, nullptr, &offset);
        // The saved offset belongs to the saved area only. When the tutorial step sent area 0
        // instead, or the server answered with another area, the areas differ and the list stays
        // where fill put it.
        if (area >= 0 && area == quest->m_AreaIndex && quest->m_ListView) {
            quest->m_ListView->setContentOffsetInDuration(CPoint(0, offset), 0.3f);
        }
    }
    RequestUserAbilityValueForGameWithoutMission();
}

// ---------------------------------------------------------------------------
// modes 1 and 3: the fights

void CNetworkManager::RequestQuestDoGetInfo(int area, int title, int fidx, int tidx, int thp)
{
    // A fight already under way needs both the target and its hit points. tidx 7 with thp 120
    // sends mode 3, while tidx 7 with thp -1 falls back to mode 1; a thp of 0 still counts as
    // given.
    const std::string query =
        tidx < 0 || thp < 0
            ? makeQuery("mode=1&area=%d&title=%d&fidx=%d", area, title, fidx)
            : makeQuery("mode=3&area=%d&title=%d&fidx=%d&tidx=%d&thp=%d", area, title, fidx, tidx, thp);
    sendScreenRequest(kQuestPath, query, &CNetworkManager::CallbackQuestDoGetInfo);
}

void CNetworkManager::CallbackQuestDoGetInfo(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        // A refusal for want of energy or HP: the status is read again.
        if (reply.m_Failure == CReply::EFailure::ServerCode && reply.m_Code == CGameMain::MessageCodeOk) {
            RequestUserAbilityValueForGameWithoutMission();
        }
        return;
    }
    const tinyxml2::XMLElement* root = reply.root();
    CGameQuest* quest = main->m_GameQuest;
    CUserInfo* info = main->m_UserInfo;
    if (!quest || !info) {
        main->setLoading(false);
        return;
    }
    // The current values are the defaults, so a reply without user_info leaves energy and gems as
    // they were.
    int energy = info->energy;
    int gem = info->gem;
    if (const tinyxml2::XMLElement* user = root->FirstChildElement("user_info")) {
        quest->m_HuntUserHp = CReplyReader::intAttribute(user, "user_hp");
        quest->m_HuntUserHpMax = CReplyReader::intAttribute(user, "user_hp_max");
        energy = CReplyReader::intAttribute(user, "user_energy");
        gem = CReplyReader::intAttribute(user, "user_gem");
    }
    quest->m_QuestMonsterCount = CReplyReader::intText(CReplyReader::firstChild(root, "quest_monster_count"));
    // Has to be read before the names below are built, since the fight's number is part of them:
    // fight 2 reads mon_2_turn_count, mon_2_turn_info and mon_2_turn_0 onwards.
    quest->m_FightIndex = CReplyReader::intText(CReplyReader::firstChild(root, "fight_idx"));
    char name[64];
    std::snprintf(name, sizeof(name), "mon_%d_turn_count", quest->m_FightIndex);
    // Each turn is an element of the reply: a count beyond what it holds
    // sizes nothing (the turns it does hold but leaves out stay zero).
    quest->m_FightTurnCount = std::clamp(CReplyReader::intAttribute(root->FirstChildElement(name), "count"),
                                         0, countChildren(root, nullptr));
    std::snprintf(name, sizeof(name), "mon_%d_turn_info", quest->m_FightIndex);
    const tinyxml2::XMLElement* target = root->FirstChildElement(name);
    // The order of the names fixes the meaning of the m_FightTarget slots, for example slot 2 for
    // target_hp.
    const char* const targetNames[6] = {"target_idx",    "target_midx",    "target_hp",
                                        "target_attack", "target_defense", "target_grade"};
    for (int i = 0; i < 6; ++i) {
        quest->m_FightTarget[i] = CReplyReader::intAttribute(target, targetNames[i]);
    }
    // Replaces the turns of the previous fight, so a shorter fight leaves none of them behind.
    quest->m_FightTurns.assign(static_cast<size_t>(quest->m_FightTurnCount), CGameQuest::CFightTurn());
    for (int turn = 0; turn < quest->m_FightTurnCount; ++turn) {
        std::snprintf(name, sizeof(name), "mon_%d_turn_%d", quest->m_FightIndex, turn);
        const tinyxml2::XMLElement* element = root->FirstChildElement(name);
        CGameQuest::CFightTurn& record = quest->m_FightTurns[static_cast<size_t>(turn)];
        record.user_hp = CReplyReader::intAttribute(element, "user_hp");
        record.target_hp = CReplyReader::intAttribute(element, "target_hp");
        record.damage = CReplyReader::intAttribute(element, "damage");
        record.is_critical = CReplyReader::intAttribute(element, "is_critical");
        record.winner = CReplyReader::intAttribute(element, "winner");
    }
    const int revival = CReplyReader::intText(CReplyReader::firstChild(root, "is_revival"));
    checkVipRaise(this, main, CReplyReader::intText(CReplyReader::firstChild(root, "vip_grade_new")));
    // What is needed from the reply has been copied by now. root, target and the other element
    // pointers must not be used after this reset.
    reply = CReply();
    main->setLoading(false);
    // The new turns are played from the first one.
    quest->m_TurnIndex = 0;
    info->energy = energy;
    info->gem = gem;
    main->updateFrameUserInfo();
    // Touch goes off for the screen and then on again for the hunt window, in that order. Without
    // the window, touch is left as it was.
    if (CNode* window = main->getChildByTag(CGameQuest::kHuntWindowTag)) {
        main->setTouch(false);
        main->setTouchChildNode(window, true);
    }
    // A revival takes precedence over the fight's number. Without one, fight 0 opens the hunt
    // window and later fights bring a new monster into it: is_revival 0 with fight 2 leads to
    // setNewMonster, is_revival 1 with fight 2 to setRevival.
    if (revival >= 1) {
        quest->setRevival();
    } else if (quest->m_FightIndex < 1) {
        quest->setWindowDoIt();
    } else {
        quest->setNewMonster();
    }
    highlightHunting(main);
}

// ---------------------------------------------------------------------------
// mode 2: leaving

void CNetworkManager::RequestQuestExitSaveHP(int uhp)
{
    sendScreenRequest(kQuestPath, makeQuery("mode=2&uhp=%d", uhp), &CNetworkManager::CallbackQuestExitSaveHP);
}

void CNetworkManager::CallbackQuestExitSaveHP(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    // Only success matters, as nothing is read from the reply. After a failure setCloseDoIt is not
    // called and the hunt is not closed here.
    if (!getReply(response)) {
        return;
    }
    RequestUserAbilityValueForGameWithoutMission();
    main->setLoading(false);
    if (CGameQuest* quest = main->m_GameQuest) {
        quest->setCloseDoIt();
    }
    highlightHunting(main);
}

// ---------------------------------------------------------------------------
// mode 4: the completion

void CNetworkManager::RequestQuestDoIt(int area, int title, int isdm, int issm, int midx0, int mcnt0, int midx1,
                                       int mcnt1, int midx2, int mcnt2, int midx3, int mcnt3)
{
    // The format takes twelve integers: four for the hunt, then four pairs of midx and mcnt. They
    // go through a printf-style list, so a parameter added or moved must change at the same place
    // in the format and in the arguments.
    sendScreenRequest(kQuestPath,
                      makeQuery("mode=4&area=%d&title=%d&isdm=%d&issm=%d&midx0=%d&mcnt0=%d&midx1=%d&mcnt1=%d"
                                "&midx2=%d&mcnt2=%d&midx3=%d&mcnt3=%d",
                                area, title, isdm, issm, midx0, mcnt0, midx1, mcnt1, midx2, mcnt2, midx3,
                                mcnt3),
                      &CNetworkManager::CallbackQuestDoIt);
}

void CNetworkManager::CallbackQuestDoIt(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    CGameQuest* quest = main->m_GameQuest;
    CUserInfo* info = main->m_UserInfo;
    if (!quest || !info) {
        main->setLoading(false);
        return;
    }
    // Cleared first, so that a reply without a result does not show the rewards of the hunt
    // before.
    quest->m_RewardGold = 0;
    quest->m_CaptureResultIdx = 0;
    quest->m_RewardExperience = 0;
    if (const tinyxml2::XMLElement* result = reply.child("result")) {
        info->experience = CReplyReader::intAttribute(result, "experience");
        info->hp = CReplyReader::intAttribute(result, "hp");
        info->energy = CReplyReader::intAttribute(result, "energy");
        info->power = CReplyReader::intAttribute(result, "power");
        info->gold = CReplyReader::int64Attribute(result, "gold");
        info->gem = static_cast<int32_t>(CReplyReader::int64Attribute(result, "gem"));
        // The level, its experience limits and the new area and title are read only on a level-up.
        // Otherwise the two m_LevelUp indices keep old values, so m_isLevelUp has to be checked
        // before they are used.
        if (CReplyReader::intAttribute(result, "levelup") != 0) {
            info->level = CReplyReader::intAttribute(result, "new_level");
            info->exp_prev_level = CReplyReader::intAttribute(result, "old_experience_max");
            info->exp_next_level = CReplyReader::intAttribute(result, "new_experience_max");
            quest->m_isLevelUp = true;
            quest->m_LevelUpAreaIdx = CReplyReader::intAttribute(result, "levelup_new_area_idx");
            quest->m_LevelUpTitleIdx = CReplyReader::intAttribute(result, "levelup_new_title_idx");
        } else {
            quest->m_isLevelUp = false;
        }
        quest->m_RewardGold = CReplyReader::intAttribute(result, "reward_gold");
        quest->m_CaptureResultIdx = CReplyReader::intAttribute(result, "capture_idx");
        quest->m_RewardExperience = CReplyReader::intAttribute(result, "reward_experience");
        checkVipRaise(this, main, CReplyReader::intAttribute(result, "vip_grade_new"));
    }
    // `result` points into the reply and must not be used past this line.
    reply = CReply();
    main->setLoading(false);
    main->setTouch(false);
    // One of three endings follows. An offered capture plays its animation, as a success when
    // capture_idx is above 0; otherwise mission 6 moves on to 7; otherwise the completion window
    // opens. Only the last gives touch back to the hunt window here.
    if (quest->m_isCaptureOffered) {
        quest->setAnimationCapture(quest->m_CaptureResultIdx > 0);
    } else if (info->mission_idx == 6) {
        // Raised before the request, so the next completed hunt no longer meets this condition and
        // gets its completion window.
        info->mission_idx = 7;
        RequestMissionSave(7);
    } else {
        if (CNode* window = main->getChildByTag(CGameQuest::kHuntWindowTag)) {
            main->setTouchChildNode(window, true);
        }
        quest->setWindowDoItComplete();
    }
    RequestUserAbilityValueForGameWithoutMission();
    main->updateFrameUserInfo();
    highlightHunting(main);
}

// ---------------------------------------------------------------------------
// mode 5: the area boss

void CNetworkManager::RequestQuestCallBoss(int area)
{
    sendScreenRequest(kQuestPath, makeQuery("mode=5&area=%d", area), &CNetworkManager::CallbackQuestCallBoss);
}

void CNetworkManager::CallbackQuestCallBoss(CHttpClient* /*client*/, CHttpResponse* response)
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
    // Both numbers are copied out because they are still needed after the reply is reset.
    const int area = CReplyReader::intAttribute(result, "area_idx");
    const int grade = CReplyReader::intAttribute(result, "area_grade");
    reply = CReply();
    RequestUserAbilityValueForGameWithoutMission();
    CGameQuest* quest = main->m_GameQuest;
    main->setOneTimeMessage(quest ? quest->getUiText(33) : "");
    CUserInfo* info = main->m_UserInfo;
    // The first boss call of the tutorial, in area 0 at grade 0, moves mission_boss_idx from 1 to
    // 2 and saves it; 2 is the value CallbackQuestGetList looks for. Any other call asks for the
    // list again with its scroll position kept.
    if (info && info->mission_boss_idx == 1 && area == 0 && grade == 0) {
        info->mission_boss_idx += 1;
        RequestMissionBossSave(info->mission_boss_idx);
    } else {
        RequestQuestGetList(area, false, true);
    }
    highlightHunting(main);
}

// ---------------------------------------------------------------------------
// mode 6: the item box

void CNetworkManager::RequestQuestSaveItemBox(int area, int title)
{
    sendScreenRequest(kQuestPath, makeQuery("mode=6&area=%d&title=%d", area, title),
                      &CNetworkManager::CallbackQuestSaveItemBox);
}

void CNetworkManager::CallbackQuestSaveItemBox(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    CGameQuest* quest = main->m_GameQuest;
    const tinyxml2::XMLElement* result = reply.child("result");
    if (quest) {
        // Stored before setNewItemBox is called at the end.
        quest->m_ItemBoxType = CReplyReader::intAttribute(result, "itembox_type");
        quest->m_ItemBoxCount = CReplyReader::intAttribute(result, "itembox_count");
    }
    reply = CReply();
    main->setLoading(false);
    if (CNode* window = main->getChildByTag(CGameQuest::kHuntWindowTag)) {
        main->setTouch(false);
        main->setTouchChildNode(window, true);
    }
    // Comes last, when the box's type and count are stored and the hunt window takes touches
    // again. Without the hunting screen only the loading state and touch are updated.
    if (quest) {
        quest->setNewItemBox();
    }
}
