// CNetworkManager: the player battles on "/battle.php" toptab 0: the
// opponents' list (mode 0), the attack (mode 1) with its battle show and
// result screen, and the clan-revenge mark (mode 2); with the two requests
// the battle screens open next to them (the clan revenge list, another
// player's profile).
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "battle/CGameBattleAnimation.h"
#include "battle/CGameBattleBountyHunting.h"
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
#include "platform/scene/CDirector.h"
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

// These replies keep counts and ids as the text of child elements, while records such as users and
// monsters carry attributes; this reads the first kind, and the attribute helpers read the second.
int intText(const tinyxml2::XMLElement* root, const char* name)
{
    return CReplyReader::intText(CReplyReader::firstChild(root, name));
}

// Limits the value instead of wrapping it: 3000000000 becomes 2147483647. The explicit int64_t
// arguments bring the int limits and the value to one type before they are compared.
int32_t clampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

// Adds in 64 bits and narrows once at the end, so four parts of 2000000000 reach 8000000000
// without overflow and come out as 2147483647. A partial sum is not clamped, so a negative part
// still counts in full.
int sumAttrs(const tinyxml2::XMLElement* element, std::initializer_list<const char*> names)
{
    int64_t sum = 0;
    for (const char* name : names) {
        sum += CReplyReader::intAttribute(element, name);
    }
    return clampToInt32(sum);
}

// A null main, a missing navigator or one of another type all end as a null cast, and the tab is
// then left as it was.
void playBattleTab(CGameMain* main)
{
    if (auto* navigator = dynamic_cast<CFrameNavigator*>(main ? main->m_FrameNavigator : nullptr)) {
        navigator->setMenuAnimation(kBattleTab);
    }
}

// The slot among first..last holding server id idx, else -1.
int findSlot(const CGameBattleAnimation* show, int idx, int first, int last)
{
    // Both ends are included. The caller passes the bounds of one side, so a monster with the same
    // id on the opposite side is not taken for a match.
    for (int slot = first; slot <= last; ++slot) {
        if (show->m_UniqueIdx[slot] == idx) {
            return slot;
        }
    }
    return -1;
}

// One side's unique monsters: the element with id 0 first, then the three
// skill monsters of battle_result, then the rest, until the side is full.
void placeUniqueSide(CGameBattleAnimation* show, const tinyxml2::XMLElement* root,
                     const tinyxml2::XMLElement* result, bool right)
{
    // Both sides share one slot array: with N slots a side, the user's run from 0 to N - 1 and the
    // target's from N to 2N - 1.
    const int first = right ? CGameBattleAnimation::kSideUniqueSlots : 0;
    const int last = first + CGameBattleAnimation::kSideUniqueSlots - 1;
    const char* const element = right ? "monster_unique_target" : "monster_unique_user";
    const char* const attack = right ? "defense_grade" : "attack_grade";
    const char prefix = right ? 't' : 'u';
    // The next free slot, shared by the three passes below. If no element has id 0 it stays at
    // first, so the first skill monster takes the leading place instead.
    int next = first;

    for (const tinyxml2::XMLElement* monster = root->FirstChildElement(element); monster;
         monster = monster->NextSiblingElement(element)) {
        if (CReplyReader::intAttribute(monster, "id") == 0) {
            // Placed without skill data for now. If this monster also appears among the skill
            // monsters, the next pass writes the same slot again with its skill.
            show->setUniqueMonsterIndex(first, CReplyReader::intAttribute(monster, "idx"),
                                        CReplyReader::intAttribute(monster, "midx"),
                                        CReplyReader::intAttribute(monster, attack), 0, 0, nullptr, nullptr);
            next = first + 1;
            break;
        }
    }

    // Without a battle_result there are no skills to read, and the side is filled from the monster
    // elements alone.
    for (int k = 0; k < 3 && result; ++k) {
        char name[32];
        // Builds keys such as "u_s_idx_0" or "t_s_midx_2". All calls share one buffer, but each
        // writes the key and uses it before returning, so the unspecified order in which call
        // arguments are evaluated does no harm.
        auto attr = [&](const char* field) {
            std::snprintf(name, sizeof(name), "%c_s_%s_%d", prefix, field, k);
            return CReplyReader::intAttribute(result, name);
        };
        auto text = [&](const char* field) {
            std::snprintf(name, sizeof(name), "%c_s_%s_%d", prefix, field, k);
            return std::string(CReplyReader::textAttribute(result, name));
        };
        const int idx = attr("idx");
        // A position without an id takes up no slot. With ids 0, 12 and 15 and the leading slot
        // held by another monster, 12 goes to first + 1 and 15 to first + 2, as long as the side
        // has room.
        if (idx <= 0) {
            if (k == 2) {
                break;
            }
            continue;
        }
        // A skill of the leading monster is written over its own slot, so the monster is not shown
        // twice. Its slot then differs from next, and the free position below does not move on.
        int slot = show->m_UniqueIdx[first] == idx ? first : next;
        // Goes on rather than stops when the side is full, because a later skill may belong to the
        // leading monster, which needs no free slot.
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

    // The same elements are walked again from the start, since the first pass stopped at id 0 and
    // may have passed over others before it.
    for (const tinyxml2::XMLElement* monster = root->FirstChildElement(element); monster && next <= last;
         monster = monster->NextSiblingElement(element)) {
        const int idx = CReplyReader::intAttribute(monster, "idx");
        // Leaves out monsters already placed by the earlier passes, and a second element with the
        // same id. The search covers this side's slots only.
        if (idx <= 0 || findSlot(show, idx, first, last) >= 0) {
            continue;
        }
        show->setUniqueMonsterIndex(next++, idx, CReplyReader::intAttribute(monster, "midx"),
                                    CReplyReader::intAttribute(monster, attack), 0, 0, nullptr, nullptr);
    }
}

// One side's field: the clan monsters, then (with at most 10 slots used)
// the normal monsters, each `count` times, up to the twelve slots.
void placeFieldSide(CGameBattleAnimation* show, const tinyxml2::XMLElement* root, bool right)
{
    // Shared by both fills below, so the normal monsters continue where the clan monsters end. It
    // counts within the side, starting at 0 for the target as well; the two setters tell the sides
    // apart.
    int used = 0;
    auto fill = [&](const char* element) {
        for (const tinyxml2::XMLElement* monster = root->FirstChildElement(element);
             monster && used < CGameBattleAnimation::kSideFieldSlots;
             monster = monster->NextSiblingElement(element)) {
            const int kind = CReplyReader::intAttribute(monster, "midx");
            const int count = CReplyReader::intAttribute(monster, "count");
            // The slot limit is tested for every copy, so a large count cannot write past the
            // side: with 10 slots used and a count of 5, slots 10 and 11 are filled and the rest
            // is dropped. A count of zero or less adds nothing.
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
    // Clan monsters have first claim on the field. With 11 of them placed no normal monster is
    // added, and the last slot is left untouched.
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
    // The smaller number wins and a negative one becomes 0: an announced 5 with 3 elements gives
    // 3, and -4 gives 0.
    return std::max(0, std::min(intText(root, "user_count"), users));
}

// The player lists (the opponents', the clan revenge list): their opening,
// and their filling with one row per `user`.
template <typename Screen> CScreenOpening userListOpening()
{
    // Describes the list before any reply is parsed. The row count is therefore a function of the
    // reply's root and not a number.
    CScreenOpening opening;
    opening.m_TextCount = Screen::kTextCount;
    opening.m_Tab = kBattleTab;
    // The same terms that fillUserList adds up for the container: base, extra and one row height
    // per user. A change to one of the two sums has to be made in the other as well.
    opening.m_BaseHeight = Screen::kBaseHeight + Screen::kContainerExtra;
    opening.m_RowHeight = Screen::kRowHeight;
    opening.m_RowCount = [](const tinyxml2::XMLElement* root) { return userRowCount(root); };
    return opening;
}

// Asks for no common base class: it works for a Screen that has these constants, fields and
// methods under the same names. Renaming one in either list screen breaks the build here, not at
// run time.
template <typename Screen> bool fillUserList(Screen* screen, const tinyxml2::XMLElement* root)
{
    const int n = userRowCount(root);
    const float listHeight = Screen::kRowHeight * static_cast<float>(n) + Screen::kBaseHeight;
    // The totals are stored before setGameContents and the rows are built, so that code drawing
    // them finds this reply's values.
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
        // Moves the container down so that the list opens at its top and not at its bottom. With a
        // list 1500 high on a screen of 960 the offset is -(1500 - 960 + 103) = -643.
        screen->m_ListView->setContentOffset(CPoint(0, -(listHeight - screenHeight + 103)), false);
    }
    screen->setGameContents();
    screen->setRowCount(n);

    // The extra height stays free above the first row. Before rounding down, this equals
    // kBaseHeight plus n - 1 rows, so with 3 rows the first stands two row heights above
    // kBaseHeight and the third right at it.
    float y =
        static_cast<float>(static_cast<int>(container.height - Screen::kRowHeight - Screen::kContainerExtra));
    for (const tinyxml2::XMLElement* user = root->FirstChildElement("user"); user;
         user = user->NextSiblingElement("user")) {
        screen->setBattleUser(
            y, CReplyReader::intAttribute(user, "id"), CReplyReader::intAttribute(user, "uidx"),
            CReplyReader::textAttribute(user, "name"), CReplyReader::intAttribute(user, "level"),
            CReplyReader::intAttribute(user, "honor"), CReplyReader::intAttribute(user, "delegate_midx"));
        y -= Screen::kRowHeight;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// The list

void CNetworkManager::RequestBattleUser(int istu)
{
    sendScreenRequest(kBattlePath, makeQuery("toptab=0&mode=0&istu=%d", istu),
                      &CNetworkManager::CallbackBattleUser);
}

// Opens the opponents' list from the reply through the shared opening and filling. The scene is
// looked up anew because the answer comes later, and the player may have left it by then.
void CNetworkManager::CallbackBattleUser(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    const CScreenOpening opening = userListOpening<CGameBattleUser>();
    auto fill = &fillUserList<CGameBattleUser>;

    // A reply that opens no screen ends here, so the tutorial never speaks about a list that is
    // not shown.
    if (!main->openScreen(response, main->m_GameBattleUser, opening, fill)) {
        return;
    }
    const CUserInfo* info = main->m_UserInfo;
    if (info && (info->mission_battle_idx == 1 || info->mission_battle_idx == 2)) {
        // The two tutorial steps map to neighbouring speeches: step 1 asks for 15 and step 2 for
        // 16. Other values ask for none.
        RequestMissionSetSpeech(info->mission_battle_idx + 14);
    }
}

// ---------------------------------------------------------------------------
// The attack

void CNetworkManager::RequestBattleUserAttack(int tid, int reattack, int clanrevenge)
{
    // The answer is used in two stages: CallbackBattleUserAttack plays the show from it, and
    // setBattleUserResult builds the result screen from the same document once the show has
    // finished.
    sendScreenRequest(
        kBattlePath,
        makeQuery("toptab=0&mode=1&tid=%d&reattack=%d&clanrevenge=%d", tid, reattack, clanrevenge),
        &CNetworkManager::CallbackBattleUserAttack);
}

// Sets up the show completely from the reply, hands the reply to m_AttackReply and starts the
// animation. The result screen is not built here; the show's finish callback does that.
void CNetworkManager::CallbackBattleUserAttack(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    // Drops the document of an earlier attack before the new one is read, so a failed reply cannot
    // leave an old result behind to be shown later.
    m_AttackReply.reset();
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    if (!main->m_ContentHost) {
        main->setLoading(false);
        return;
    }

    // The screen shown goes; the show stands over an empty host.
    main->setContentScreen(CLayer::create(), false);

    CGameBattleAnimation* show = CGameBattleAnimation::create();
    if (!show) {
        main->setLoading(false);
        return;
    }
    const tinyxml2::XMLElement* root = reply.root();
    const tinyxml2::XMLElement* result = CReplyReader::firstChild(root, "battle_result");
    placeUniqueSide(show, root, result, false);
    placeUniqueSide(show, root, result, true);
    placeFieldSide(show, root, false);
    placeFieldSide(show, root, true);
    // Reduces the attribute to 0 or 1, whatever positive number the server sends.
    show->m_isUserWin = CReplyReader::intAttribute(result, "user_is_win") > 0 ? 1 : 0;
    show->m_UserPower = sumAttrs(result, {"db_user_monster_attack", "db_user_monster_unique_attack",
                                          "db_user_monster_guild_attack", "db_user_building_attack"});
    // Normal and unique monsters count here with their defense, while the clan and building parts
    // are read from attributes named attack on this side too. The result screen reads the same
    // four for the target, so both places have to change together.
    show->m_TargetPower = sumAttrs(result, {"db_target_monster_defense", "db_target_monster_unique_defense",
                                            "db_target_monster_guild_attack", "db_target_building_attack"});

    // Ownership moves only after the last read through root and result. They point into this
    // document, which now has to live until the show ends.
    m_AttackReply = reply.release();
    // Must come before the touch lock: ending the loading state gives the touches back, so in the
    // opposite order the player could tap through the running show.
    main->setLoading(false);
    // The result screen's builder gives the touches back.
    main->setTouch(false);
    show->setAnimation();
    // The link to the second stage: when the show ends it calls setBattleUserResult on this
    // manager, which takes the document from m_AttackReply.
    show->setFinishCallback(this, &CNetworkManager::setBattleUserResult);
    // Clears a show left from an earlier attack, so that one child at most carries this tag and
    // the later removal by tag hits the right one.
    main->removeChildByTag(CGameMain::kBattleAnimationTag);
    main->addChild(show, CGameMain::kBattleAnimationTag, CGameMain::kBattleAnimationTag);
    playBattleTab(main);
}

// ---------------------------------------------------------------------------
// The result

void CNetworkManager::setBattleUserResult(CRef* /*sender*/)
{
    // Second stage of the attack, called when the show ends. It takes the kept reply, removes the
    // show and opens the result screen from the document without another request.
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    main->removeChildByTag(CGameMain::kBattleAnimationTag, true);

    // The kept reply goes when this returns, whatever happens.
    const std::unique_ptr<tinyxml2::XMLDocument> document = std::move(m_AttackReply);
    // No kept document and a document without a root both give null here and end in the same error
    // message. Since the move above empties m_AttackReply, one reply can build only one result.
    tinyxml2::XMLElement* root = document ? document->RootElement() : nullptr;
    if (!root) {
        main->setLoading(false);
        main->setErrorMessage(getNetworkErrorText(currentLanguage(), "can't find XML root element.").c_str(),
                              kErrorCodeNetwork, nullptr);
        return;
    }
    main->setTouch(true);
    // fillBattleUserResult uses the user info without a check of its own, so this test has to stay
    // ahead of openScreen.
    if (!main->m_UserInfo) {
        main->setLoading(false);
        return;
    }

    CScreenOpening opening;
    opening.m_TextCount = CGameBattleUserResult::kTextCount;
    opening.m_Tab = kBattleTab;
    // Passes the new screen from the filling step to the step before the tab change. Both lambdas
    // hold a reference to this local and one holds root, so they have to run before this method
    // returns.
    CGameBattleUserResult* opened = nullptr;
    auto fill = [this, main, &opened](CGameBattleUserResult* screen, const tinyxml2::XMLElement* reply) {
        opened = screen;
        fillBattleUserResult(main, screen, reply);
        return false;
    };
    // What locks or opens over the screen comes once the loading layer has
    // given the touches back: the tutorial's lock and the level-up window.
    opening.m_BeforeTab = [this, main, &opened, root] {
        // Stays null if the filling never ran, and then there is no tutorial step, level-up window
        // or ability request.
        if (opened) {
            setBattleUserResultEnd(main, opened, CReplyReader::firstChild(root, "battle_result"));
            RequestUserAbilityValueForGameWithoutMission();
        }
    };
    main->openScreen(root, main->m_GameBattleUserResult, opening, fill);
}

// Works in two passes. Positions are measured from the bottom while the content is laid out from
// the top, so the total height has to be known first: the first pass adds up the panels, and the
// second draws downwards from that height.
void CNetworkManager::fillBattleUserResult(CGameMain* main, CGameBattleUserResult* screen,
                                           const tinyxml2::XMLElement* root)
{
    using Screen = CGameBattleUserResult;
    CUserInfo* info = main->m_UserInfo;
    const tinyxml2::XMLElement* result = CReplyReader::firstChild(root, "battle_result");
    screen->m_TargetUid = CReplyReader::intAttribute(result, "client_target_idx");
    screen->m_isClanRevengeAttack = CReplyReader::intAttribute(result, "client_is_clanrevengeattack") > 0;
    // The column is the panel kind, and the same order is used for the heights, the element names
    // further down and kPanelUnique. A kind moved in one table has to move in all of them.
    const char* const countNames[2][4] = {
        {"db_user_monster_unique_count", "user_att_monster_type_count", "db_user_monster_guild_type_count",
         "db_user_monster_guild_death_count"},
        {"db_target_monster_unique_count", "user_def_monster_type_count",
         "db_target_monster_guild_type_count", "db_target_monster_guild_death_count"}};
    int counts[2][4] = {};
    for (int side = 0; side < 2; ++side) {
        for (int kind = 0; kind < 4; ++kind) {
            counts[side][kind] = CReplyReader::intAttribute(result, countNames[side][kind]);
        }
    }
    // A reply without the target's name shows none, never the previous
    // opponent's.
    CReplyReader::copyText(m_BattleTargetName, sizeof(m_BattleTargetName),
                           CReplyReader::textAttribute(result, "db_target_name"));
    info->experience = CReplyReader::intAttribute(result, "userinfo_user_experience");

    // The screen's height: the fixed blocks and every panel shown.
    float height = Screen::kBaseHeight;
    // Each side's sum goes to its strength block, and the single heights are kept for the way
    // down. Panels of 120 and 218 on one side add 338 to both the screen and that side's sum.
    float panels[2] = {0, 0};
    float panelHeights[2][4] = {};
    for (int side = 0; side < 2; ++side) {
        for (int kind = 0; kind < 4; ++kind) {
            if (counts[side][kind] != 0) {
                const float h = Screen::setFighterBackgroundHeight(kind, counts[side][kind]);
                panelHeights[side][kind] = h;
                height += h;
                panels[side] += h;
            }
        }
    }
    screen->setContentSize(CSize(640, height));
    float y = height;

    screen->setDisplayFrame(y, CReplyReader::intAttribute(result, "user_is_win"),
                            CReplyReader::int64Attribute(result, "gold_user_add"),
                            CReplyReader::intAttribute(result, "user_exp_add"),
                            CReplyReader::intAttribute(result, "db_user_honor"),
                            CReplyReader::intAttribute(result, "reward_gold_honor"),
                            CReplyReader::intAttribute(result, "reward_gold_vip"));
    // The fixed steps down are 555 here, 411 after each strength block and 10 between the sides,
    // 1387 in all. Without any panel y therefore ends at kBaseHeight - 1387, so a changed step has
    // to be matched in kBaseHeight.
    y -= 555;
    auto strength = [&](bool isUser, const char* name, float panelsHeight) {
        const char p = isUser ? 'u' : 't';
        // Returns a string of its own, so several keys can be alive within one call, unlike a
        // shared buffer.
        auto key = [p](const char* field, int k) {
            char text[32];
            std::snprintf(text, sizeof(text), "%c_s_%s_%d", p, field, k);
            return std::string(text);
        };
        auto a = [&](const char* field, int k) {
            return CReplyReader::intAttribute(result, key(field, k).c_str());
        };
        auto t = [&](const char* field, int k) {
            return std::string(CReplyReader::textAttribute(result, key(field, k).c_str()));
        };
        // FloatAttribute is called on the element itself, so a missing battle_result needs its own
        // test. A missing or unreadable attribute also gives 0.
        auto f = [&](const char* field, int k) {
            return result ? result->FloatAttribute(key(field, k).c_str(), 0.0f) : 0.0f;
        };
        auto v = [&](const char* attribute) { return CReplyReader::intAttribute(result, attribute); };
        // The names are held in locals so that the pointers passed below stay valid for the whole
        // call.
        const std::string n0 = t("name_short", 0), n1 = t("name_short", 1), n2 = t("name_short", 2);
        if (isUser) {
            screen->setBattleUserInfo(y, name, v("user_att_monster_count"), v("db_user_monster_guild_count"),
                                      v("db_user_monster_unique_count"), v("db_user_monster_attack"),
                                      v("db_user_monster_guild_attack"), v("db_user_monster_unique_attack"),
                                      v("db_user_stat_point"), v("db_user_building_attack"), a("midx", 0),
                                      a("midx", 1), a("midx", 2), a("type", 0), a("type", 1), a("type", 2),
                                      n0.c_str(), n1.c_str(), n2.c_str(), f("point", 0), f("point", 1),
                                      f("point", 2), a("ngrade", 0), a("ngrade", 1), a("ngrade", 2),
                                      panelsHeight, v("user_hp_sub"), true);
        } else {
            screen->setBattleUserInfo(
                y, name, v("user_def_monster_count"), v("db_target_monster_guild_count"),
                v("db_target_monster_unique_count"), v("db_target_monster_defense"),
                v("db_target_monster_guild_attack"), v("db_target_monster_unique_defense"),
                v("db_target_stat_point"), v("db_target_building_attack"), a("midx", 0), a("midx", 1),
                a("midx", 2), a("type", 0), a("type", 1), a("type", 2), n0.c_str(), n1.c_str(), n2.c_str(),
                f("point", 0), f("point", 1), f("point", 2), a("ngrade", 0), a("ngrade", 1), a("ngrade", 2),
                panelsHeight, v("target_hp_sub"), false);
        }
        y -= 411;
    };
    auto monsterPanels = [&](int side) {
        const char* const elements[2][4] = {
            {"monster_unique_user", "monster_normal_user", "monster_guild_user", "monster_guild_death_user"},
            {"monster_unique_target", "monster_normal_target", "monster_guild_target",
             "monster_guild_death_target"}};
        for (int kind = 0; kind < 4; ++kind) {
            // The same test as in the height pass. If the two differed, y would drop by a panel
            // that was never added to the height, or the reverse.
            if (counts[side][kind] == 0) {
                continue;
            }
            screen->setFighterBackground(y, kind, counts[side][kind]);
            int n = 0;
            for (const tinyxml2::XMLElement* monster = root->FirstChildElement(elements[side][kind]); monster;
                 monster = monster->NextSiblingElement(elements[side][kind]), ++n) {
                // Fills the panel from left to right and then downwards: icon number kIconsPerRow
                // is back in column 0, one row lower. Rows are 80 apart for unique monsters and 98
                // for the others, so the third row of normal ones starts 196 below the first.
                const int column = n % Screen::kIconsPerRow;
                const float row = static_cast<float>(n / Screen::kIconsPerRow);
                const int kindOf = CReplyReader::intAttribute(monster, "midx");
                const int grade = CReplyReader::intAttribute(monster, "grade");
                if (kind == Screen::kPanelUnique) {
                    screen->setMonsterUnique(y - row * 80, column, kindOf, grade);
                } else {
                    screen->setMonsterNormal(y - row * 98, column, kindOf, grade,
                                             CReplyReader::intAttribute(monster, "count"), false);
                }
            }
            // Uses the stored height, not the number of elements found, so the blocks below keep
            // their place even when the reply lists fewer monsters than it counts.
            y -= panelHeights[side][kind];
        }
    };

    strength(true, info->name, panels[0]);
    // These are new totals and are assigned, not added, so the rewards passed to setDisplayFrame
    // must not be added on top. The user bar shows them once setBattleUserResultEnd refreshes it.
    info->gold = CReplyReader::int64Attribute(result, "userinfo_user_gold");
    info->hp = CReplyReader::intAttribute(result, "userinfo_user_hp");
    info->energy = CReplyReader::intAttribute(result, "userinfo_user_energy");
    info->power = CReplyReader::intAttribute(result, "userinfo_user_power");
    info->honor = CReplyReader::intAttribute(result, "userinfo_user_honor");
    monsterPanels(0);
    y -= 10;
    strength(false, m_BattleTargetName, panels[1]);
    monsterPanels(1);

    // The content host shows the screen from its top.
    if (CScrollView* host = main->m_ContentHost) {
        host->setContentSize(screen->getContentSize());
        host->setBounceable(true);
        // With a screen 2000 high in a view of 800 the offset is -1200, which brings the upper
        // edge of the screen to that of the view.
        host->setContentOffset(CPoint(0, -(height - host->getViewSize().height)), false);
    }
}

// Runs after the loading state has ended, as its touch lock would otherwise be undone. It moves
// the tutorial on, then applies a level-up, and refreshes the user bar last so that the bar sees
// all new values.
void CNetworkManager::setBattleUserResultEnd(CGameMain* main, CGameBattleUserResult* screen,
                                             const tinyxml2::XMLElement* result)
{
    CUserInfo* info = main->m_UserInfo;
    if (!info) {
        return;
    }
    // At most one tutorial moves on per battle, and the main one goes first. Its step 3 becomes 4,
    // while step 2 of the battle tutorial goes back to 0. In both cases the touches stay locked
    // and the save is started two seconds later.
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

    if (CReplyReader::intAttribute(result, "userinfo_levelup") > 0) {
        const int newLevel = CReplyReader::intAttribute(result, "userinfo_new_level");
        info->level = newLevel;
        // The old level's upper bound is the new level's lower one: with an old maximum of 500 and
        // a new one of 800, the new level runs from 500 to 800.
        info->exp_prev_level = CReplyReader::intAttribute(result, "userinfo_old_experience_max");
        info->exp_next_level = CReplyReader::intAttribute(result, "userinfo_new_experience_max");
        screen->setWindowLevelUp(newLevel, CReplyReader::intAttribute(result, "levelup_new_area_idx"),
                                 CReplyReader::textAttribute(result, "levelup_new_area_name"),
                                 CReplyReader::intAttribute(result, "levelup_new_title_idx"),
                                 CReplyReader::textAttribute(result, "levelup_new_title_name"));
    }

    if (auto* bar = dynamic_cast<CFrameUserInfo*>(main->m_FrameUserInfo)) {
        bar->updateInformation();
        // Set after every result, whether or not the trophies changed.
        bar->m_isHonorAchievementPending = true;
    }
}

// ---------------------------------------------------------------------------
// The clan-revenge mark

void CNetworkManager::RequestBattleUserSetClanRevenge(int tid)
{
    sendScreenRequest(kBattlePath, makeQuery("toptab=0&mode=2&tid=%d", tid),
                      &CNetworkManager::CallbackBattleUserSetClanRevenge);
}

// Opens no screen: it shows the server's message, if there is one, and brings gems and VIP grade
// up to date. The message does not depend on a result element being present.
void CNetworkManager::CallbackBattleUserSetClanRevenge(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    if (const tinyxml2::XMLElement* message = reply.child("message")) {
        main->setOneTimeMessage(CReplyReader::textAttribute(message, "msg"));
    }
    const tinyxml2::XMLElement* result = reply.child("result");
    CUserInfo* info = main->m_UserInfo;
    if (result && info) {
        const int64_t gem = CUtility::atoll(CReplyReader::textAttribute(result, "gem"));
        // The number is read in 64 bits and limited before it is narrowed, so a value beyond the
        // int range ends at kGemCap instead of wrapping, and -5 becomes 0.
        info->gem = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(gem, CUserInfo::kGemCap)));
        if (auto* bar = dynamic_cast<CFrameUserInfo*>(main->m_FrameUserInfo)) {
            bar->updateInformation();
        }
        const int vip = CReplyReader::intAttribute(result, "vip_grade_new");
        // The grade can only rise here. An equal or lower one, or an absent attribute read as 0,
        // changes nothing and brings no message; a higher one also asks for the ability values
        // again.
        if (vip > info->vip_grade) {
            info->vip_grade = vip;
            main->setOneTimeMessage(info->getText(67));
            RequestUserAbilityValueForGame();
        }
    }
    // Since openScreen is not used here, the loading state has to be ended by hand.
    main->setLoading(false);
}

// ---------------------------------------------------------------------------
// Neighbouring screens

void CNetworkManager::RequestBattleClanRevenge()
{
    sendScreenRequest(kBattlePath, makeQuery("toptab=1&mode=0"), &CNetworkManager::CallbackBattleClanRevenge);
}

// Differs from the opponents' list only in the screen type and the member that holds it, so a
// change to the shared opening or filling affects both lists.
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

void CNetworkManager::RequestBattleBountyHunting()
{
    // The clan revenge list's request; only the reply's handler differs.
    sendScreenRequest(kBattlePath, makeQuery("toptab=1&mode=0"),
                      &CNetworkManager::CallbackBattleBountyHunting);
}

// Uses the reply to open the screen but reads no rows from it: the filling ignores the root and
// takes the height the screen already has.
void CNetworkManager::CallbackBattleBountyHunting(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    using Screen = CGameBattleBountyHunting;
    CScreenOpening opening;
    opening.m_TextCount = Screen::kTextCount;
    opening.m_Tab = kBattleTab;
    auto fill = [main](Screen* screen, const tinyxml2::XMLElement* /*root*/) {
        // The hub scrolls in the content host, shown from its top.
        const float height = screen->getContentSize().height;
        const float window = CDirector::getInstance()->getWinSize().height;
        if (CScrollView* host = main->m_ContentHost) {
            host->setContentSize(screen->getContentSize());
            host->setBounceable(true);
            // Measured against the whole window, not the host's own view as on the result screen.
            // With a screen 1500 high in a window of 960 the offset is -(540 + 292) = -832.
            host->setContentOffset(CPoint(0, -(height - window + 158 + 135 - 1)), false);
        }
        return false;
    };
    main->openScreen(response, main->m_GameBattleBountyHunting, opening, fill);
}

void CNetworkManager::RequestUserInformation(int tid, int pid)
{
    sendScreenRequest(kUserInfoPath, makeQuery("mode=3&tid=%d&pid=%d", tid, pid),
                      &CNetworkManager::CallbackUserInformation);
}

// Opens the profile as an overlay and builds it from the top: title, profile block, then one row
// per achievement. Its callbacks run on a reply that may come after the main scene is gone, hence
// the first test.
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
        // At the upper limit the rows and the base come to 100000 x 122 + 634 = 12200634, which
        // still fits the int used for the positions. A negative count gives no rows.
        return std::max(0, std::min(intText(root, "achievement_count"), 100000));
    };

    auto fill = [main](Screen* screen, const tinyxml2::XMLElement* root) {
        screen->m_TargetUid = intText(root, "target_idx");
        screen->m_ParentKind = intText(root, "parent_idx");
        // For kind 0 the opponents' list is the screen underneath. Other kinds leave
        // m_ParentScreen as it is, null on a new screen, and then no parent is locked after
        // opening.
        if (screen->m_ParentKind == 0) {
            screen->m_ParentScreen = main->m_GameBattleUser;
        }
        const int container =
            screen->m_ListContainer ? static_cast<int>(screen->m_ListContainer->getContentSize().height) : 0;
        const tinyxml2::XMLElement* stat = CReplyReader::firstChild(root, "stat");
        const tinyxml2::XMLElement* leader = CReplyReader::firstChild(root, "monster_delegate");
        const tinyxml2::XMLElement* clan = CReplyReader::firstChild(root, "clan");
        const tinyxml2::XMLElement* battle = CReplyReader::firstChild(root, "battle");

        screen->setTitle(container);
        const int y = container - 52;
        screen->setUserInfo(
            y, CReplyReader::intAttribute(stat, "stat_point"), CReplyReader::intAttribute(stat, "stat_hp"),
            CReplyReader::intAttribute(stat, "stat_energy"), CReplyReader::intAttribute(stat, "stat_power"),
            CReplyReader::intAttribute(stat, "stat_attack"), CReplyReader::intAttribute(stat, "stat_defense"),
            CReplyReader::intAttribute(leader, "midx"), CReplyReader::intAttribute(leader, "grade"),
            CReplyReader::intAttribute(leader, "image_grade"),
            CReplyReader::intAttribute(leader, "image_index"), CReplyReader::intAttribute(clan, "idx"),
            CReplyReader::intAttribute(clan, "grade"), CReplyReader::intAttribute(clan, "icon"),
            CReplyReader::textAttribute(clan, "name"), CReplyReader::intAttribute(battle, "hunting"),
            CReplyReader::intAttribute(battle, "att_win"), CReplyReader::intAttribute(battle, "att_lose"),
            CReplyReader::intAttribute(battle, "def_win"), CReplyReader::intAttribute(battle, "def_lose"),
            CReplyReader::textAttribute(stat, "user_name"), CReplyReader::intAttribute(stat, "user_level"),
            CReplyReader::intAttribute(stat, "user_honor"));
        // With two achievements the container is 634 + 2 x 122 = 878 high, so the profile stands
        // at 826 and the rows at 344 and 222. The last row ends at 222 whatever the count, if as
        // many elements come as were announced.
        int64_t row = static_cast<int64_t>(y) - 482;
        for (const tinyxml2::XMLElement* achievement = root->FirstChildElement("achievement"); achievement;
             achievement = achievement->NextSiblingElement("achievement")) {
            // The loop follows the elements, not the announced count, so further ones go on
            // downwards below the container. The position is kept in 64 bits and limited at the
            // int minimum, so it cannot wrap back to the top.
            screen->setAchievement(static_cast<int>(std::max<int64_t>(row, INT32_MIN)),
                                   CReplyReader::intAttribute(achievement, "id"),
                                   CReplyReader::intAttribute(achievement, "idx"),
                                   CReplyReader::textAttribute(achievement, "title"),
                                   CReplyReader::textAttribute(achievement, "comment"),
                                   CReplyReader::intAttribute(achievement, "grade_now"),
                                   CReplyReader::intAttribute(achievement, "grade_target"),
                                   CReplyReader::intAttribute(achievement, "grade_reward"),
                                   CUtility::atoll(CReplyReader::textAttribute(achievement, "term_value")),
                                   CUtility::atoll(CReplyReader::textAttribute(achievement, "term_target")),
                                   CReplyReader::intAttribute(achievement, "reward_gem"),
                                   CReplyReader::intAttribute(achievement, "grade_count"));
            row -= static_cast<int64_t>(Screen::kAchievementHeight);
        }
        screen->m_ItemCount = intText(root, "item_count");
        return false;
    };
    Screen* screen = main->openScreen(response, main->m_GameUserInformation, opening, fill);
    // The parent is locked only after the overlay has really opened. A failed reply returns null
    // and leaves the list underneath usable.
    if (screen && screen->m_ParentScreen) {
        main->setTouchChildNode(screen->m_ParentScreen, false);
    }
}
