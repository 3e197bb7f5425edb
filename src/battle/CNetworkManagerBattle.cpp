// CNetworkManager: the player battles on "/battle.php" toptab 0: the
// opponents' list (mode 0), the attack (mode 1) with its battle show and
// result screen, and the clan-revenge mark (mode 2); with the two requests
// the battle screens open next to them (the clan revenge list, another
// player's profile).
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "battle/CGameBattleAnimation.h"
#include "battle/CGameBattleClanRevenge.h"
#include "battle/CGameBattleUser.h"
#include "battle/CGameBattleUserResult.h"
#include "battle/CGameUserInformation.h"
#include "kit/CDragList.h"
#include "kit/CUtility.h"
#include "main/CFrameNavigator.h"
#include "main/CFrameUserInfo.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CLayer.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kBattlePath = "/battle.php";
const char* const kUserInfoPath = "/userinfo.php";
const int kBattleTab = 2;

int intText(const tinyxml2::XMLElement* root, const char* name)
{
    return CReplyReader::intText(CReplyReader::firstChild(root, name));
}

int intAttr(const tinyxml2::XMLElement* element, const char* name)
{
    return CReplyReader::intAttribute(element, name);
}

const char* textAttr(const tinyxml2::XMLElement* element, const char* name)
{
    return CReplyReader::textAttribute(element, name);
}

int32_t clampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

int sumAttrs(const tinyxml2::XMLElement* element, std::initializer_list<const char*> names)
{
    int64_t sum = 0;
    for (const char* name : names) {
        sum += intAttr(element, name);
    }
    return clampToInt32(sum);
}

void playBattleTab(CGameMain* main)
{
    if (auto* navigator = dynamic_cast<CFrameNavigator*>(main ? main->m_FrameNavigator : nullptr)) {
        navigator->setMenuAnimation(kBattleTab);
    }
}

// The slot among first..last holding server id idx, else -1.
int findSlot(const CGameBattleAnimation* show, int idx, int first, int last)
{
    for (int slot = first; slot <= last; ++slot) {
        if (show->m_UniqueIdx[slot] == idx) {
            return slot;
        }
    }
    return -1;
}

// One side's unique monsters: the element with id 0 first, then the three
// skill monsters of battle_result, then the rest, until the side is full.
void placeUniqueSide(CGameBattleAnimation* show, const tinyxml2::XMLElement* root, const tinyxml2::XMLElement* result,
                     bool right)
{
    const int first = right ? CGameBattleAnimation::kSideUniqueSlots : 0;
    const int last = first + CGameBattleAnimation::kSideUniqueSlots - 1;
    const char* const element = right ? "monster_unique_target" : "monster_unique_user";
    const char* const attack = right ? "defense_grade" : "attack_grade";
    const char prefix = right ? 't' : 'u';
    int next = first;

    for (const tinyxml2::XMLElement* monster = root->FirstChildElement(element); monster;
         monster = monster->NextSiblingElement(element)) {
        if (intAttr(monster, "id") == 0) {
            show->setUniqueMonsterIndex(first, intAttr(monster, "idx"), intAttr(monster, "midx"),
                                        intAttr(monster, attack), 0, 0, nullptr, nullptr);
            next = first + 1;
            break;
        }
    }

    for (int k = 0; k < 3 && result; ++k) {
        char name[32];
        auto attr = [&](const char* field) {
            std::snprintf(name, sizeof(name), "%c_s_%s_%d", prefix, field, k);
            return intAttr(result, name);
        };
        auto text = [&](const char* field) {
            std::snprintf(name, sizeof(name), "%c_s_%s_%d", prefix, field, k);
            return std::string(textAttr(result, name));
        };
        const int idx = attr("idx");
        if (idx <= 0) {
            if (k == 2) {
                break;
            }
            continue;
        }
        int slot = show->m_UniqueIdx[first] == idx ? first : next;
        if (slot > last) {
            continue;
        }
        if (slot == next) {
            ++next;
        }
        const std::string skillName = text("name_short");
        const std::string skillText = text("name_long");
        show->setUniqueMonsterIndex(slot, idx, attr("midx"), attr(right ? "defense" : "attack"), attr("type"),
                                    attr("grade"), skillName.c_str(), skillText.c_str());
    }

    for (const tinyxml2::XMLElement* monster = root->FirstChildElement(element); monster && next <= last;
         monster = monster->NextSiblingElement(element)) {
        const int idx = intAttr(monster, "idx");
        if (idx <= 0 || findSlot(show, idx, first, last) >= 0) {
            continue;
        }
        show->setUniqueMonsterIndex(next++, idx, intAttr(monster, "midx"), intAttr(monster, attack), 0, 0, nullptr,
                                    nullptr);
    }
}

// One side's field: the clan monsters, then (with at most 10 slots used)
// the normal monsters, each `count` times, up to the twelve slots.
void placeFieldSide(CGameBattleAnimation* show, const tinyxml2::XMLElement* root, bool right)
{
    int used = 0;
    auto fill = [&](const char* element) {
        for (const tinyxml2::XMLElement* monster = root->FirstChildElement(element);
             monster && used < CGameBattleAnimation::kSideFieldSlots; monster = monster->NextSiblingElement(element)) {
            const int kind = intAttr(monster, "midx");
            const int count = intAttr(monster, "count");
            for (int i = 0; i < count && used < CGameBattleAnimation::kSideFieldSlots; ++i) {
                if (right) {
                    show->setNoramlMonsterDefenserIndex(used++, kind);
                } else {
                    show->setNoramlMonsterAttackerIndex(used++, kind);
                }
            }
        }
    };
    fill(right ? "monster_guild_target" : "monster_guild_user");
    if (used <= 10) {
        fill(right ? "monster_normal_target" : "monster_normal_user");
    }
}

// The rows of a player list: its `user_count`, but never more than the
// `user` elements the reply holds (a wild count sizes nothing).
int userRowCount(const tinyxml2::XMLElement* root)
{
    int users = 0;
    for (const tinyxml2::XMLElement* user = root ? root->FirstChildElement("user") : nullptr; user;
         user = user->NextSiblingElement("user")) {
        ++users;
    }
    return std::max(0, std::min(intText(root, "user_count"), users));
}

// The player lists (the opponents', the clan revenge list): their opening,
// and their filling with one row per `user`.
template <typename Screen>
CScreenOpening userListOpening()
{
    CScreenOpening opening;
    opening.m_TextCount = Screen::kTextCount;
    opening.m_Tab = kBattleTab;
    opening.m_BaseHeight = Screen::kBaseHeight + Screen::kContainerExtra;
    opening.m_RowHeight = Screen::kRowHeight;
    opening.m_RowCount = [](const tinyxml2::XMLElement* root) { return userRowCount(root); };
    return opening;
}

template <typename Screen>
bool fillUserList(Screen* screen, const tinyxml2::XMLElement* root)
{
    const int n = userRowCount(root);
    const float listHeight = Screen::kRowHeight * static_cast<float>(n) + Screen::kBaseHeight;
    screen->m_BuildingMonsterCount = intText(root, "building_monster_count");
    screen->m_BuildingGuildCount = intText(root, "building_guild_count");
    screen->m_ItemMonsterCount = intText(root, "item_monster_count");
    screen->m_CountMonsterNormal = intText(root, "count_monster_normal");
    screen->m_CountMonsterUnique = intText(root, "count_monster_unique");
    screen->m_CountMonsterGuild = intText(root, "count_monster_guild");

    const float screenHeight = screen->getContentSize().height;
    const CSize container(640, listHeight + Screen::kContainerExtra);
    if (screen->m_ListContainer) {
        screen->m_ListContainer->setContentSize(container);
    }
    if (screen->m_ListView) {
        screen->m_ListView->setContentSize(container);
        screen->m_ListView->setContentOffset(CPoint(0, -(listHeight - screenHeight + 103)), false);
    }
    screen->setGameContents();
    screen->setRowCount(n);

    float y = static_cast<float>(
        static_cast<int>(container.height - Screen::kRowHeight - Screen::kContainerExtra));
    for (const tinyxml2::XMLElement* user = root->FirstChildElement("user"); user;
         user = user->NextSiblingElement("user")) {
        screen->setBattleUser(y, intAttr(user, "id"), intAttr(user, "uidx"), textAttr(user, "name"),
                              intAttr(user, "level"), intAttr(user, "honor"), intAttr(user, "delegate_midx"));
        y -= Screen::kRowHeight;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// The list

void CNetworkManager::RequestBattleUser(int istu)
{
    char query[96];
    std::snprintf(query, sizeof(query), "lang=%d&uid=%d&toptab=0&mode=0&istu=%d", currentLanguage(), m_Uid, istu);
    sendScreenRequest(kBattlePath, query, &CNetworkManager::CallbackBattleUser);
}

void CNetworkManager::CallbackBattleUser(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    const CScreenOpening opening = userListOpening<CGameBattleUser>();
    auto fill = &fillUserList<CGameBattleUser>;

    if (!main->openScreen(response, main->m_GameBattleUser, opening, fill)) {
        return;
    }
    const CUserInfo* info = main->m_UserInfo;
    if (info && (info->mission_battle_idx == 1 || info->mission_battle_idx == 2)) {
        RequestMissionSetSpeech(info->mission_battle_idx + 14);
    }
}

// ---------------------------------------------------------------------------
// The attack

void CNetworkManager::RequestBattleUserAttack(int tid, int reattack, int clanrevenge)
{
    char query[128];
    std::snprintf(query, sizeof(query), "lang=%d&uid=%d&toptab=0&mode=1&tid=%d&reattack=%d&clanrevenge=%d",
                  currentLanguage(), m_Uid, tid, reattack, clanrevenge);
    sendScreenRequest(kBattlePath, query, &CNetworkManager::CallbackBattleUserAttack);
}

void CNetworkManager::CallbackBattleUserAttack(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    delete m_AttackReply;
    m_AttackReply = nullptr;
    tinyxml2::XMLElement* root = nullptr;
    tinyxml2::XMLDocument* document = getReplyDocument(response, &root);
    if (!document) {
        return;
    }
    if (!main->m_ContentHost) {
        delete document;
        main->setLoading(false);
        return;
    }
    m_AttackReply = document;

    // The screen shown goes; the show stands over an empty host.
    main->setContentScreen(CLayer::create(), false);

    CGameBattleAnimation* show = CGameBattleAnimation::create();
    if (!show) {
        delete m_AttackReply;
        m_AttackReply = nullptr;
        main->setLoading(false);
        return;
    }
    const tinyxml2::XMLElement* result = CReplyReader::firstChild(root, "battle_result");
    placeUniqueSide(show, root, result, false);
    placeUniqueSide(show, root, result, true);
    placeFieldSide(show, root, false);
    placeFieldSide(show, root, true);
    show->m_isUserWin = intAttr(result, "user_is_win") > 0 ? 1 : 0;
    show->m_UserPower = sumAttrs(result, {"db_user_monster_attack", "db_user_monster_unique_attack",
                                          "db_user_monster_guild_attack", "db_user_building_attack"});
    show->m_TargetPower = sumAttrs(result, {"db_target_monster_defense", "db_target_monster_unique_defense",
                                            "db_target_monster_guild_attack", "db_target_building_attack"});

    main->setLoading(false);
    // The result screen's builder gives the touches back.
    main->setTouch(false);
    show->setAnimation();
    show->setFinishCallback(this, &CNetworkManager::setBattleUserResult);
    main->removeChildByTag(CGameMain::kBattleAnimationTag);
    main->addChild(show, CGameMain::kBattleAnimationTag, CGameMain::kBattleAnimationTag);
    playBattleTab(main);
}

// ---------------------------------------------------------------------------
// The result

void CNetworkManager::setBattleUserResult(CRef* /*sender*/)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    main->removeChildByTag(CGameMain::kBattleAnimationTag, true);

    tinyxml2::XMLElement* root = m_AttackReply ? m_AttackReply->RootElement() : nullptr;
    if (!root) {
        main->setLoading(false);
        main->setErrorMessage(getNetworkErrorText(currentLanguage(), "can't find XML root element.").c_str(),
                              kErrorCodeNetwork, nullptr);
        delete m_AttackReply;
        m_AttackReply = nullptr;
        return;
    }

    std::vector<std::string> texts(CGameBattleUserResult::kTextCount);
    std::vector<const char*> textPointers(CGameBattleUserResult::kTextCount + 1, nullptr);
    if (const tinyxml2::XMLElement* text = root->FirstChildElement("text")) {
        for (int i = 0; i < CGameBattleUserResult::kTextCount; ++i) {
            char name[16];
            std::snprintf(name, sizeof(name), "item%d", i);
            texts[i] = CReplyReader::textAttribute(text, name);
            textPointers[i] = texts[i].c_str();
        }
    }
    main->setTouch(true);
    CGameBattleUserResult* screen = CGameBattleUserResult::create();
    CUserInfo* info = main->m_UserInfo;
    if (!screen || !info || !main->m_ContentHost) {
        delete m_AttackReply;
        m_AttackReply = nullptr;
        main->setLoading(false);
        return;
    }
    main->m_GameBattleUserResult = screen;
    main->watchSlot(screen, main->m_GameBattleUserResult);
    screen->setUiText(textPointers.data());

    const tinyxml2::XMLElement* result = CReplyReader::firstChild(root, "battle_result");
    screen->m_TargetUid = intAttr(result, "client_target_idx");
    screen->m_isClanRevengeAttack = intAttr(result, "client_is_clanrevengeattack") > 0;
    const char* const countNames[2][4] = {
        {"db_user_monster_unique_count", "user_att_monster_type_count", "db_user_monster_guild_type_count",
         "db_user_monster_guild_death_count"},
        {"db_target_monster_unique_count", "user_def_monster_type_count", "db_target_monster_guild_type_count",
         "db_target_monster_guild_death_count"}};
    int counts[2][4] = {};
    for (int side = 0; side < 2; ++side) {
        for (int kind = 0; kind < 4; ++kind) {
            counts[side][kind] = intAttr(result, countNames[side][kind]);
        }
    }
    if (result && result->Attribute("db_target_name")) {
        CReplyReader::copyText(m_BattleTargetName, sizeof(m_BattleTargetName), textAttr(result, "db_target_name"));
    }
    info->experience = intAttr(result, "userinfo_user_experience");
    const int levelUp = intAttr(result, "userinfo_levelup");
    const int newLevel = intAttr(result, "userinfo_new_level");
    const int newExpMax = intAttr(result, "userinfo_new_experience_max");
    const int oldExpMax = intAttr(result, "userinfo_old_experience_max");
    const int areaIdx = intAttr(result, "levelup_new_area_idx");
    const std::string areaName = textAttr(result, "levelup_new_area_name");
    const int titleIdx = intAttr(result, "levelup_new_title_idx");
    const std::string titleName = textAttr(result, "levelup_new_title_name");

    // The screen's height: the fixed blocks and every panel shown.
    float height = CGameBattleUserResult::kBaseHeight;
    float panels[2] = {0, 0};
    float panelHeights[2][4] = {};
    for (int side = 0; side < 2; ++side) {
        for (int kind = 0; kind < 4; ++kind) {
            if (counts[side][kind] != 0) {
                const float h = CGameBattleUserResult::setFighterBackgroundHeight(kind, counts[side][kind]);
                panelHeights[side][kind] = h;
                height += h;
                panels[side] += h;
            }
        }
    }
    screen->setContentSize(CSize(640, height));
    float y = height;

    screen->setDisplayFrame(y, intAttr(result, "user_is_win"), CReplyReader::int64Attribute(result, "gold_user_add"),
                            intAttr(result, "user_exp_add"), intAttr(result, "db_user_honor"),
                            intAttr(result, "reward_gold_honor"), intAttr(result, "reward_gold_vip"));
    y -= 555;
    auto strength = [&](bool isUser, const char* name, float panelsHeight) {
        const char p = isUser ? 'u' : 't';
        auto a = [&](const char* field, int k) {
            char key[32];
            std::snprintf(key, sizeof(key), "%c_s_%s_%d", p, field, k);
            return intAttr(result, key);
        };
        auto t = [&](const char* field, int k) {
            char key[32];
            std::snprintf(key, sizeof(key), "%c_s_%s_%d", p, field, k);
            return std::string(textAttr(result, key));
        };
        auto f = [&](const char* field, int k) {
            char key[32];
            std::snprintf(key, sizeof(key), "%c_s_%s_%d", p, field, k);
            return result ? result->FloatAttribute(key, 0.0f) : 0.0f;
        };
        const std::string n0 = t("name_short", 0), n1 = t("name_short", 1), n2 = t("name_short", 2);
        if (isUser) {
            screen->setBattleUserInfo(
                y, name, intAttr(result, "user_att_monster_count"), intAttr(result, "db_user_monster_guild_count"),
                intAttr(result, "db_user_monster_unique_count"), intAttr(result, "db_user_monster_attack"),
                intAttr(result, "db_user_monster_guild_attack"), intAttr(result, "db_user_monster_unique_attack"),
                intAttr(result, "db_user_stat_point"), intAttr(result, "db_user_building_attack"), a("midx", 0),
                a("midx", 1), a("midx", 2), a("type", 0), a("type", 1), a("type", 2), n0.c_str(), n1.c_str(),
                n2.c_str(), f("point", 0), f("point", 1), f("point", 2), a("ngrade", 0), a("ngrade", 1),
                a("ngrade", 2), panelsHeight, intAttr(result, "user_hp_sub"), true);
        } else {
            screen->setBattleUserInfo(
                y, name, intAttr(result, "user_def_monster_count"), intAttr(result, "db_target_monster_guild_count"),
                intAttr(result, "db_target_monster_unique_count"), intAttr(result, "db_target_monster_defense"),
                intAttr(result, "db_target_monster_guild_attack"),
                intAttr(result, "db_target_monster_unique_defense"), intAttr(result, "db_target_stat_point"),
                intAttr(result, "db_target_building_attack"), a("midx", 0), a("midx", 1), a("midx", 2),
                a("type", 0), a("type", 1), a("type", 2), n0.c_str(), n1.c_str(), n2.c_str(), f("point", 0),
                f("point", 1), f("point", 2), a("ngrade", 0), a("ngrade", 1), a("ngrade", 2), panelsHeight,
                intAttr(result, "target_hp_sub"), false);
        }
        y -= 411;
    };
    auto monsterPanels = [&](int side) {
        const char* const elements[2][4] = {
            {"monster_unique_user", "monster_normal_user", "monster_guild_user", "monster_guild_death_user"},
            {"monster_unique_target", "monster_normal_target", "monster_guild_target", "monster_guild_death_target"}};
        for (int kind = 0; kind < 4; ++kind) {
            if (counts[side][kind] == 0) {
                continue;
            }
            screen->setFighterBackground(y, kind, counts[side][kind]);
            int n = 0;
            for (const tinyxml2::XMLElement* monster = root->FirstChildElement(elements[side][kind]); monster;
                 monster = monster->NextSiblingElement(elements[side][kind]), ++n) {
                const int column = n % CGameBattleUserResult::kIconsPerRow;
                const float row = static_cast<float>(n / CGameBattleUserResult::kIconsPerRow);
                if (kind == CGameBattleUserResult::kPanelUnique) {
                    screen->setMonsterUnique(y - row * 80, column, intAttr(monster, "midx"), intAttr(monster, "grade"));
                } else {
                    screen->setMonsterNormal(y - row * 98, column, intAttr(monster, "midx"), intAttr(monster, "grade"),
                                             intAttr(monster, "count"), false);
                }
            }
            y -= panelHeights[side][kind];
        }
    };

    strength(true, info->name, panels[0]);
    info->gold = CReplyReader::int64Attribute(result, "userinfo_user_gold");
    info->hp = intAttr(result, "userinfo_user_hp");
    info->energy = intAttr(result, "userinfo_user_energy");
    info->power = intAttr(result, "userinfo_user_power");
    info->honor = intAttr(result, "userinfo_user_honor");
    monsterPanels(0);
    y -= 10;
    strength(false, m_BattleTargetName, panels[1]);
    monsterPanels(1);

    // The content host shows the screen from its top.
    main->setContentScreen(screen, false);
    screen->setContentSize(CSize(640, height));
    if (CScrollView* host = main->m_ContentHost) {
        host->setContentSize(screen->getContentSize());
        host->setBounceable(true);
        host->setContentOffset(CPoint(0, -(height - host->getViewSize().height)), false);
    }

    if (info->mission_idx == 3) {
        main->setTouch(false);
        info->mission_idx += 1;
        main->scheduleOnce(&CGameMain::cbCallMissionSave, 2.0f);
    } else if (info->mission_battle_idx == 2) {
        main->setTouch(false);
        info->mission_battle_idx = 0;
        main->scheduleOnce(&CGameMain::cbCallMissionBattleSave, 2.0f);
    } else {
        main->setTouch(true);
    }

    if (levelUp > 0) {
        info->level = newLevel;
        info->exp_prev_level = oldExpMax;
        info->exp_next_level = newExpMax;
        screen->setWindowLevelUp(newLevel, areaIdx, areaName.c_str(), titleIdx, titleName.c_str());
    }

    if (auto* bar = dynamic_cast<CFrameUserInfo*>(main->m_FrameUserInfo)) {
        bar->updateInformation();
        bar->m_isHonorAchievementPending = true;
    }
    RequestUserAbilityValueForGameWithoutMission();
    delete m_AttackReply;
    m_AttackReply = nullptr;
    playBattleTab(main);
}

// ---------------------------------------------------------------------------
// The clan-revenge mark

void CNetworkManager::RequestBattleUserSetClanRevenge(int tid)
{
    char query[96];
    std::snprintf(query, sizeof(query), "lang=%d&uid=%d&toptab=0&mode=2&tid=%d", currentLanguage(), m_Uid, tid);
    sendScreenRequest(kBattlePath, query, &CNetworkManager::CallbackBattleUserSetClanRevenge);
}

void CNetworkManager::CallbackBattleUserSetClanRevenge(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    tinyxml2::XMLElement* root = nullptr;
    tinyxml2::XMLDocument* document = getReplyDocument(response, &root);
    if (!document) {
        return;
    }
    if (const tinyxml2::XMLElement* message = CReplyReader::firstChild(root, "message")) {
        main->setOneTimeMessage(textAttr(message, "msg"));
    }
    const tinyxml2::XMLElement* result = CReplyReader::firstChild(root, "result");
    CUserInfo* info = main->m_UserInfo;
    if (result && info) {
        const int64_t gem = CUtility::atoll(textAttr(result, "gem"));
        info->gem = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(gem, CUserInfo::kGemCap)));
        if (auto* bar = dynamic_cast<CFrameUserInfo*>(main->m_FrameUserInfo)) {
            bar->updateInformation();
        }
        const int vip = intAttr(result, "vip_grade_new");
        if (vip > info->vip_grade) {
            info->vip_grade = vip;
            main->setOneTimeMessage(info->getText(67));
            RequestUserAbilityValueForGame();
        }
    }
    delete document;
    main->setLoading(false);
}

// ---------------------------------------------------------------------------
// Neighbouring screens

void CNetworkManager::RequestBattleClanRevenge()
{
    char query[96];
    std::snprintf(query, sizeof(query), "lang=%d&uid=%d&toptab=1&mode=0", currentLanguage(), m_Uid);
    sendScreenRequest(kBattlePath, query, &CNetworkManager::CallbackBattleClanRevenge);
}

void CNetworkManager::CallbackBattleClanRevenge(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    using Screen = CGameBattleClanRevenge;
    const CScreenOpening opening = userListOpening<Screen>();
    auto fill = &fillUserList<Screen>;
    main->openScreen(response, main->m_GameBattleClanRevenge, opening, fill);
}

void CNetworkManager::RequestUserInformation(int tid, int pid)
{
    char query[112];
    std::snprintf(query, sizeof(query), "lang=%d&uid=%d&mode=3&tid=%d&pid=%d", currentLanguage(), m_Uid, tid, pid);
    sendScreenRequest(kUserInfoPath, query, &CNetworkManager::CallbackUserInformation);
}

void CNetworkManager::CallbackUserInformation(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    using Screen = CGameUserInformation;
    CScreenOpening opening;
    opening.m_TextCount = Screen::kTextCount;
    opening.m_Tab = 0;
    opening.m_isOverlay = true;
    opening.m_BaseHeight = Screen::kBaseHeight;
    opening.m_RowHeight = Screen::kAchievementHeight;
    // The container grows with the announced achievements (a wild count is
    // not trusted).
    opening.m_RowCount = [](const tinyxml2::XMLElement* root) {
        return std::max(0, std::min(intText(root, "achievement_count"), 100000));
    };

    auto fill = [main](Screen* screen, const tinyxml2::XMLElement* root) {
        screen->m_TargetUid = intText(root, "target_idx");
        screen->m_ParentKind = intText(root, "parent_idx");
        if (screen->m_ParentKind == 0) {
            screen->m_ParentScreen = main->m_GameBattleUser;
        }
        const int container = screen->m_ListContainer
                                  ? static_cast<int>(screen->m_ListContainer->getContentSize().height)
                                  : 0;
        const tinyxml2::XMLElement* stat = CReplyReader::firstChild(root, "stat");
        const tinyxml2::XMLElement* leader = CReplyReader::firstChild(root, "monster_delegate");
        const tinyxml2::XMLElement* clan = CReplyReader::firstChild(root, "clan");
        const tinyxml2::XMLElement* battle = CReplyReader::firstChild(root, "battle");

        screen->setTitle(container);
        const int y = container - 52;
        screen->setUserInfo(y, intAttr(stat, "stat_point"), intAttr(stat, "stat_hp"), intAttr(stat, "stat_energy"),
                            intAttr(stat, "stat_power"), intAttr(stat, "stat_attack"), intAttr(stat, "stat_defense"),
                            intAttr(leader, "midx"), intAttr(leader, "grade"), intAttr(leader, "image_grade"),
                            intAttr(leader, "image_index"), intAttr(clan, "idx"), intAttr(clan, "grade"),
                            intAttr(clan, "icon"), textAttr(clan, "name"), intAttr(battle, "hunting"),
                            intAttr(battle, "att_win"), intAttr(battle, "att_lose"), intAttr(battle, "def_win"),
                            intAttr(battle, "def_lose"), textAttr(stat, "user_name"), intAttr(stat, "user_level"),
                            intAttr(stat, "user_honor"));
        int64_t row = static_cast<int64_t>(y) - 482;
        for (const tinyxml2::XMLElement* achievement = root->FirstChildElement("achievement"); achievement;
             achievement = achievement->NextSiblingElement("achievement")) {
            screen->setAchievement(static_cast<int>(std::max<int64_t>(row, INT32_MIN)), intAttr(achievement, "id"),
                                   intAttr(achievement, "idx"), textAttr(achievement, "title"),
                                   textAttr(achievement, "comment"), intAttr(achievement, "grade_now"),
                                   intAttr(achievement, "grade_target"), intAttr(achievement, "grade_reward"),
                                   CUtility::atoll(textAttr(achievement, "term_value")),
                                   CUtility::atoll(textAttr(achievement, "term_target")),
                                   intAttr(achievement, "reward_gem"), intAttr(achievement, "grade_count"));
            row -= static_cast<int64_t>(Screen::kAchievementHeight);
        }
        screen->m_ItemCount = intText(root, "item_count");
        return false;
    };
    Screen* screen = main->openScreen(response, main->m_GameUserInformation, opening, fill);
    if (screen && screen->m_ParentScreen) {
        main->setTouchChildNode(screen->m_ParentScreen, false);
    }
}
