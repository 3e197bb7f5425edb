// CNetworkManager: the hunting requests to "/quest_dev.php" (modes 0 to 6)
// and their replies, which build and drive the hunting screen CGameQuest.
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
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
#include <string>

namespace {

const char* const kQuestPath = "/quest_dev.php";

int intText(const tinyxml2::XMLElement* root, const char* name)
{
    return CReplyReader::intText(CReplyReader::firstChild(root, name));
}

int intAttr(const tinyxml2::XMLElement* element, const std::string& name)
{
    return CReplyReader::intAttribute(element, name.c_str());
}

std::string textAttr(const tinyxml2::XMLElement* element, const std::string& name)
{
    return CReplyReader::textAttribute(element, name.c_str());
}

CGameQuest::CStageRow readStageRow(const tinyxml2::XMLElement* quest)
{
    CGameQuest::CStageRow row;
    row.idx = intAttr(quest, "idx");
    row.area_idx = intAttr(quest, "area_idx");
    row.title_idx = intAttr(quest, "title_idx");
    row.title_name = textAttr(quest, "title_name");
    row.request_energy = intAttr(quest, "request_energy");
    row.request_level = intAttr(quest, "request_level");
    const char* const prefixes[CGameQuest::kMonsterBlocks] = {"request_monster_0_", "request_monster_1_",
                                                              "request_monster_2_", "request_monster_3_",
                                                              "request_monster_boss_"};
    for (int block = 0; block < CGameQuest::kMonsterBlocks; ++block) {
        const std::string p = prefixes[block];
        CGameQuest::CMonsterBlock& monster = row.monsters[block];
        monster.idx = intAttr(quest, p + "idx");
        monster.hp = intAttr(quest, p + "hp");
        monster.name = textAttr(quest, p + "name");
        monster.comment = textAttr(quest, p + "comment");
        monster.attack = intAttr(quest, p + "attack");
        monster.defense = intAttr(quest, p + "defense");
        monster.attribute = intAttr(quest, p + "attribute");
        monster.grade = intAttr(quest, p + "grade");
        monster.count = intAttr(quest, p + "count");
    }
    row.reward_max = intAttr(quest, "reward_max");
    row.reward_experience = intAttr(quest, "reward_experience");
    row.capture_idx = intAttr(quest, "capture_idx");
    row.discovery_probability = intAttr(quest, "discovery_probability");
    row.capture_probability = intAttr(quest, "capture_probability");
    row.monster_count = intAttr(quest, "monster_count");
    row.grade = intAttr(quest, "grade");
    for (int i = 0; i < 6; ++i) {
        row.item[i] = intAttr(quest, "item_" + std::to_string(i + 1));
    }
    row.capture_monster_grade = intAttr(quest, "capture_monster_grade");
    row.capture_monster_attribute = intAttr(quest, "capture_monster_attribute");
    row.capture_monster_attack = intAttr(quest, "capture_monster_attack");
    row.capture_monster_defense = intAttr(quest, "capture_monster_defense");
    row.capture_monster_price_gem = intAttr(quest, "capture_monster_price_gem");
    row.capture_monster_name = textAttr(quest, "capture_monster_name");
    row.capture_monster_comment = textAttr(quest, "capture_monster_comment");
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
    info->vip_grade = grade;
    main->setOneTimeMessage(info->getText(67));
    network->RequestUserAbilityValueForGame();
}

// The bottom bar's hunting highlight.
void highlightHunting(CGameMain* main)
{
    if (auto* navigator = dynamic_cast<CFrameNavigator*>(main->m_FrameNavigator)) {
        navigator->setMenuAnimation(CFrameNavigator::kTabHunting);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// mode 0: the list

void CNetworkManager::RequestQuestGetList(int area, bool fromHunt, bool keepScroll)
{
    CGameMain* main = CGameMain::getInstance();
    m_isQuestFromHunt = fromHunt;
    m_isKeepScroll = keepScroll;
    if (main) {
        main->setLoading(true);
        if ((fromHunt || keepScroll) && main->m_GameQuest) {
            m_AutoHuntRow = main->m_GameQuest->m_SelectedRow;
        }
    }
    int areaRank = -1;
    int isBoss = -1;
    m_isQuestResume = area == -1;
    if (area == -1) {
        int savedArea = -1;
        float offset = 0;
        CUtility::loadQuestOffset(&savedArea, &areaRank, &isBoss, &offset);
        const CUserInfo* info = main ? main->m_UserInfo : nullptr;
        area = info && info->mission_idx == 5 && info->mission_step == 0 ? 0 : savedArea;
        m_isQuestResume = area != -1;
    }
    m_QuestArea = area;
    char query[160];
    std::snprintf(query, sizeof(query), "lang=%d&uid=%d&mode=0&area=%d&area_rank=%d&is_boss=%d", currentLanguage(),
                  m_Uid, area, areaRank, isBoss);
    GameServerSend(kQuestPath, query, nullptr, this, &CNetworkManager::CallbackQuestGetList, true);
}

void CNetworkManager::CallbackQuestGetList(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    const bool keep = m_isKeepScroll || m_isQuestFromHunt;
    float oldOffset = 0;
    if (keep && main->m_GameQuest && main->m_GameQuest->m_ListView) {
        oldOffset = main->m_GameQuest->m_ListView->getContentOffset().y;
    }
    CScreenOpening opening;
    opening.m_TextCount = CGameQuest::kTextCount;
    opening.m_Tab = 1;
    float lastY = 0;
    bool isTutorialBoss = false;

    auto fill = [&](CGameQuest* quest, const tinyxml2::XMLElement* root) {
        const int count = intText(root, "quest_count");
        // The rows are sized by the count, but never beyond the stages the
        // reply holds: a wild count must not size the row table.
        int stages = 0;
        for (const tinyxml2::XMLElement* element = root->FirstChildElement("quest"); element;
             element = element->NextSiblingElement("quest")) {
            ++stages;
        }
        const int n = std::min(count > 1 ? count - 1 : 0, stages);

        if (const tinyxml2::XMLElement* area = CReplyReader::firstChild(root, "area")) {
            quest->m_AreaIndex = CReplyReader::intAttribute(area, "index");
            // At most a few hundred areas exist; a wild count is not trusted.
            quest->m_AreaCount = std::max(0, std::min(CReplyReader::intAttribute(area, "count"), 4096));
            const int index = quest->m_AreaIndex;
            // The first of the three tabs shown; an index beyond the areas
            // (a wild one) leaves the strip within them.
            quest->m_FirstAreaTab = std::min(index > 1 ? index - 1 : 0, std::max(0, quest->m_AreaCount - 3));
            if (index == quest->m_AreaCount - 1) {
                quest->m_FirstAreaTab = index > 2 ? quest->m_AreaCount - 3 : 0;
            }
            for (int i = 0; i < quest->m_AreaCount; ++i) {
                quest->m_AreaNames.push_back(textAttr(area, "area_name_" + std::to_string(i)));
                quest->m_AreaRanks.push_back(intAttr(area, "area_rank_" + std::to_string(i)));
            }
        }
        const int rank = quest->getAreaRank();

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
            const char* const names[7] = {"monster_idx", "grade",       "attribute",  "attack",
                                          "defense",     "image_grade", "image_index"};
            for (int i = 0; i < 7; ++i) {
                quest->m_DelegateMonster[i] = CReplyReader::intAttribute(element, names[i]);
            }
        }
        quest->m_ItemDiscoveryProbability = intText(root, "item_discovery_probability");
        quest->m_ItemTimeDiscoveryProbability = intText(root, "itemtime_discovery_probability");
        quest->m_ItemCaptureProbability = intText(root, "item_capture_probability");
        const _OPTION* option = CGameApp::getInstance() ? &CGameApp::getInstance()->m_Option : nullptr;
        quest->setAutoPlay(option && option->auto_play > 0, false);

        const float height = CGameQuest::kRowHeight * static_cast<float>(n) + 273;
        if (quest->m_ListContainer && quest->m_ListView) {
            quest->m_ListContainer->setContentSize(CSize(640, height + 46));
            quest->m_ListView->setContentSize(quest->m_ListContainer->getContentSize());
            if (keep) {
                quest->m_ListView->setContentOffset(CPoint(0, oldOffset), false);
            } else {
                quest->m_ListView->setContentOffset(
                    CPoint(0, -(height - main->getContentHostHeight() + 103)), false);
            }
        }
        quest->setGameContents();
        quest->m_StageCount = n;
        quest->m_StageRows.assign(static_cast<size_t>(n), CGameQuest::CStageRow());
        quest->m_Boss = CGameQuest::CBossRecord();

        const tinyxml2::XMLElement* bossElement = nullptr;
        for (const tinyxml2::XMLElement* element = root->FirstChildElement("quest_boss"); element;
             element = element->NextSiblingElement("quest_boss")) {
            bossElement = element;
            CGameQuest::CBossRecord& boss = quest->m_Boss;
            boss.background = CReplyReader::intAttribute(element, "background");
            boss.boss_idx = CReplyReader::intAttribute(element, "boss_idx");
            boss.boss_midx = CReplyReader::intAttribute(element, "boss_midx");
            boss.boss_name = CReplyReader::textAttribute(element, "boss_name");
            boss.boss_attack = CReplyReader::intAttribute(element, "boss_attack");
            boss.boss_hp_max = CUtility::atoll(element->Attribute("boss_hp_max"));
            boss.boss_damage = CUtility::atoll(element->Attribute("boss_damage"));
            boss.boss_level = CReplyReader::intAttribute(element, "boss_level");
            boss.boss_grade = CReplyReader::intAttribute(element, "boss_grade");
            boss.boss_attribute = CReplyReader::intAttribute(element, "boss_attribute");
            boss.reward_gold = CUtility::atoll(element->Attribute("reward_gold"));
            if (boss.boss_idx <= 0) {
                // A preview of the boss a summon would bring at this rank.
                const int64_t attack = CReplyReader::mulDiv(boss.boss_attack, static_cast<int64_t>(rank) + 20, 20);
                boss.boss_attack = static_cast<int32_t>(std::clamp<int64_t>(attack, INT32_MIN, INT32_MAX));
                boss.boss_hp_max = CReplyReader::mulDiv(boss.boss_hp_max, static_cast<int64_t>(rank) + 10, 10);
            }
        }

        float y = height - 6;
        position = 0;
        for (const tinyxml2::XMLElement* element = root->FirstChildElement("quest"); element;
             element = element->NextSiblingElement("quest"), ++position) {
            if (CReplyReader::intAttribute(element, "request_level") < 1) {
                break;
            }
            if (position == n) {
                continue;
            }
            const int id = CReplyReader::intAttribute(element, "id");
            if (id < 0 || id >= n) {
                continue;
            }
            quest->setContents(y, id, readStageRow(element));
            y = static_cast<float>(static_cast<int>(y - CGameQuest::kRowHeight));
        }
        // Rows the reply left out still take part in the unlock rule of the
        // rows after them, so the buttons are set once every row is known.
        for (int row = 0; row < n; ++row) {
            quest->setStageButtons(row);
        }
        lastY = y;
        quest->setContentBoss(y, bossElement ? bossElement->Attribute("title_name") : nullptr, canSummon);
        const CUserInfo* info = main->m_UserInfo;
        isTutorialBoss = info && info->mission_boss_idx == 2 && quest->m_AreaIndex == 0 &&
                         !quest->m_AreaRanks.empty() && quest->m_AreaRanks[0] == 0;
        return false;
    };

    CGameQuest* quest = main->openScreen(response, main->m_GameQuest, opening, fill);
    if (!quest) {
        return;
    }
    (void)lastY;
    quest->setAreaTabEnable();
    const _OPTION* option = CGameApp::getInstance() ? &CGameApp::getInstance()->m_Option : nullptr;
    CUserInfo* info = main->m_UserInfo;
    if (isTutorialBoss) {
        if (quest->m_ListView) {
            quest->m_ListView->setContentOffsetInDuration(CPoint(0, 0), 0.3f);
        }
        RequestMissionSetSpeech(info->mission_boss_idx + 21);
    } else if (m_isQuestFromHunt) {
        if (option && option->auto_play > 0) {
            quest->m_SelectedRow = m_AutoHuntRow;
            main->setTouch(false);
            quest->scheduleOnce(&CGameQuest::cbAutoHuntingNextPlay, 0.5f);
            quest->scrollToNextRow();
        }
    } else if (m_isQuestResume) {
        int area = -1;
        float offset = 0;
        CUtility::loadQuestOffset(&area, nullptr, nullptr, &offset);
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
    char query[192];
    if (tidx < 0 || thp < 0) {
        std::snprintf(query, sizeof(query), "lang=%d&uid=%d&mode=1&area=%d&title=%d&fidx=%d", currentLanguage(),
                      m_Uid, area, title, fidx);
    } else {
        std::snprintf(query, sizeof(query), "lang=%d&uid=%d&mode=3&area=%d&title=%d&fidx=%d&tidx=%d&thp=%d",
                      currentLanguage(), m_Uid, area, title, fidx, tidx, thp);
    }
    sendScreenRequest(kQuestPath, query, &CNetworkManager::CallbackQuestDoGetInfo);
}

void CNetworkManager::CallbackQuestDoGetInfo(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    tinyxml2::XMLDocument* document = getXMLDocument(response, true, false);
    if (!document) {
        return;
    }
    const tinyxml2::XMLElement* root = document->RootElement();
    const tinyxml2::XMLElement* error = root ? root->FirstChildElement("error") : nullptr;
    if (!error) {
        delete document;
        main->setLoading(false);
        main->setErrorMessage(root ? "can't find XML result code."
                                   : getNetworkErrorText(currentLanguage(), "can't find XML root element.").c_str(),
                              kErrorCodeNetwork, nullptr);
        return;
    }
    const int code = CReplyReader::intAttribute(error, "code");
    if (code != 0) {
        const std::string message = CReplyReader::textAttribute(error, "message");
        delete document;
        main->setLoading(false);
        main->setErrorMessage(message.c_str(), code, nullptr);
        if (code == CGameMain::MessageCodeOk) {
            RequestUserAbilityValueForGameWithoutMission();
        }
        return;
    }
    CGameQuest* quest = main->m_GameQuest;
    CUserInfo* info = main->m_UserInfo;
    if (!quest || !info) {
        delete document;
        main->setLoading(false);
        return;
    }
    int energy = info->energy;
    int gem = info->gem;
    if (const tinyxml2::XMLElement* user = root->FirstChildElement("user_info")) {
        quest->m_HuntUserHp = CReplyReader::intAttribute(user, "user_hp");
        quest->m_HuntUserHpMax = CReplyReader::intAttribute(user, "user_hp_max");
        energy = CReplyReader::intAttribute(user, "user_energy");
        gem = CReplyReader::intAttribute(user, "user_gem");
    }
    quest->m_QuestMonsterCount = intText(root, "quest_monster_count");
    quest->m_FightIndex = intText(root, "fight_idx");
    char name[64];
    std::snprintf(name, sizeof(name), "mon_%d_turn_count", quest->m_FightIndex);
    // A fight has a few dozen turns at most; a wild count is not trusted.
    quest->m_FightTurnCount =
        std::max(0, std::min(CReplyReader::intAttribute(root->FirstChildElement(name), "count"), 1024));
    std::snprintf(name, sizeof(name), "mon_%d_turn_info", quest->m_FightIndex);
    const tinyxml2::XMLElement* target = root->FirstChildElement(name);
    const char* const targetNames[6] = {"target_idx",    "target_midx",    "target_hp",
                                        "target_attack", "target_defense", "target_grade"};
    for (int i = 0; i < 6; ++i) {
        quest->m_FightTarget[i] = CReplyReader::intAttribute(target, targetNames[i]);
    }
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
    const int revival = intText(root, "is_revival");
    checkVipRaise(this, main, intText(root, "vip_grade_new"));
    delete document;
    main->setLoading(false);
    quest->m_TurnIndex = 0;
    info->energy = energy;
    info->gem = gem;
    main->updateFrameUserInfo();
    if (CNode* window = main->getChildByTag(CGameQuest::kHuntWindowTag)) {
        main->setTouch(false);
        main->setTouchChildNode(window, true);
    }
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
    char query[96];
    std::snprintf(query, sizeof(query), "lang=%d&uid=%d&mode=2&uhp=%d", currentLanguage(), m_Uid, uhp);
    sendScreenRequest(kQuestPath, query, &CNetworkManager::CallbackQuestExitSaveHP);
}

void CNetworkManager::CallbackQuestExitSaveHP(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    if (!checkReply(response)) {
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
    char query[320];
    std::snprintf(query, sizeof(query),
                  "lang=%d&uid=%d&mode=4&area=%d&title=%d&isdm=%d&issm=%d&midx0=%d&mcnt0=%d&midx1=%d&mcnt1=%d"
                  "&midx2=%d&mcnt2=%d&midx3=%d&mcnt3=%d",
                  currentLanguage(), m_Uid, area, title, isdm, issm, midx0, mcnt0, midx1, mcnt1, midx2, mcnt2,
                  midx3, mcnt3);
    sendScreenRequest(kQuestPath, query, &CNetworkManager::CallbackQuestDoIt);
}

void CNetworkManager::CallbackQuestDoIt(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = nullptr;
    tinyxml2::XMLElement* root = nullptr;
    tinyxml2::XMLDocument* document = getMainSceneReply(response, &main, &root);
    if (!document) {
        return;
    }
    CGameQuest* quest = main->m_GameQuest;
    CUserInfo* info = main->m_UserInfo;
    if (!quest || !info) {
        delete document;
        main->setLoading(false);
        return;
    }
    quest->m_RewardGold = 0;
    quest->m_CaptureResultIdx = 0;
    quest->m_RewardExperience = 0;
    if (const tinyxml2::XMLElement* result = root->FirstChildElement("result")) {
        info->experience = CReplyReader::intAttribute(result, "experience");
        info->hp = CReplyReader::intAttribute(result, "hp");
        info->energy = CReplyReader::intAttribute(result, "energy");
        info->power = CReplyReader::intAttribute(result, "power");
        info->gold = CUtility::atoll(result->Attribute("gold"));
        info->gem = static_cast<int32_t>(CUtility::atoll(result->Attribute("gem")));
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
    delete document;
    main->setLoading(false);
    main->setTouch(false);
    if (quest->m_isCaptureOffered) {
        quest->setAnimationCapture(quest->m_CaptureResultIdx > 0);
    } else if (info->mission_idx == 6) {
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
    char query[96];
    std::snprintf(query, sizeof(query), "lang=%d&uid=%d&mode=5&area=%d", currentLanguage(), m_Uid, area);
    sendScreenRequest(kQuestPath, query, &CNetworkManager::CallbackQuestCallBoss);
}

void CNetworkManager::CallbackQuestCallBoss(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = nullptr;
    tinyxml2::XMLElement* root = nullptr;
    tinyxml2::XMLDocument* document = getMainSceneReply(response, &main, &root);
    if (!document) {
        return;
    }
    const tinyxml2::XMLElement* result = root->FirstChildElement("result");
    const int area = CReplyReader::intAttribute(result, "area_idx");
    const int grade = CReplyReader::intAttribute(result, "area_grade");
    delete document;
    RequestUserAbilityValueForGameWithoutMission();
    CGameQuest* quest = main->m_GameQuest;
    main->setOneTimeMessage(quest ? quest->getText(33) : "");
    CUserInfo* info = main->m_UserInfo;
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
    char query[96];
    std::snprintf(query, sizeof(query), "lang=%d&uid=%d&mode=6&area=%d&title=%d", currentLanguage(), m_Uid, area,
                  title);
    sendScreenRequest(kQuestPath, query, &CNetworkManager::CallbackQuestSaveItemBox);
}

void CNetworkManager::CallbackQuestSaveItemBox(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = nullptr;
    tinyxml2::XMLElement* root = nullptr;
    tinyxml2::XMLDocument* document = getMainSceneReply(response, &main, &root);
    if (!document) {
        return;
    }
    CGameQuest* quest = main->m_GameQuest;
    const tinyxml2::XMLElement* result = root->FirstChildElement("result");
    if (quest) {
        quest->m_ItemBoxType = CReplyReader::intAttribute(result, "itembox_type");
        quest->m_ItemBoxCount = CReplyReader::intAttribute(result, "itembox_count");
    }
    delete document;
    main->setLoading(false);
    if (CNode* window = main->getChildByTag(CGameQuest::kHuntWindowTag)) {
        main->setTouch(false);
        main->setTouchChildNode(window, true);
    }
    if (quest) {
        quest->setNewItemBox();
    }
}
