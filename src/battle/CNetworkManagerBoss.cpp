// CNetworkManager: the boss raid requests to "/battle.php" toptab 2 (modes 0
// to 4) and their replies, which build the raid list, the boss fight, the
// victory and the expired-raid screens, and start the attack show.
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "battle/CGameBattleBossBattle.h"
#include "battle/CGameBattleBossBattleLose.h"
#include "battle/CGameBattleBossBattleWin.h"
#include "battle/CGameBattleBossRaid.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kBattlePath = "/battle.php";

// For figures the reply gives as the text of a direct child of the root, such as boss_count. The
// figures of a boss or of an attack come as attributes and are read with the attribute readers
// instead.
int intText(const tinyxml2::XMLElement* root, const char* name)
{
    return CReplyReader::intText(CReplyReader::firstChild(root, name));
}

// The common boss fields of "boss_information".
template <typename T> void readBossName(T* screen, const tinyxml2::XMLElement* boss)
{
    // The template asks only that the screen has members of these names, so the fight, victory and
    // expired-raid screens can all be filled here. Renaming one of these members in one screen
    // class stops that screen's callback from compiling.
    screen->m_BossIdx = CReplyReader::intAttribute(boss, "boss_idx");
    screen->m_SummonerName = CReplyReader::textAttribute(boss, "user_name");
    screen->m_BossName = CReplyReader::textAttribute(boss, "boss_name");
    screen->m_BossLevel = CReplyReader::intAttribute(boss, "boss_level");
    // Read as 64 bits, like the damage figures it is compared with; an int read here would cut
    // large bosses short.
    screen->m_BossHpMax = CReplyReader::int64Attribute(boss, "boss_hp_max");
}

// The opening of a raid screen with the ranking under its arena, `base`
// high above the ranking's rows (as many as are shown).
CScreenOpening rankScreenOpening(float base)
{
    // Used by the fight, victory and expired-raid callbacks, which differ only in the base height
    // they pass. The same opening also goes to getListHeight inside their fills, so the arena is
    // placed by the same figures the screen is opened with.
    CScreenOpening opening;
    opening.m_TextCount = kBossTextCount;
    opening.m_Tab = 2;
    opening.m_BaseHeight = base;
    opening.m_RowHeight = CGameBossBattleRank::kRankRowHeight;
    // The height follows the rows drawn and not the full ranking: a count above kRankRowsShown
    // adds no more height, a smaller one adds just its own rows. The fills call this same function
    // again, which keeps both heights equal.
    opening.m_RowCount = [](const tinyxml2::XMLElement* root) {
        return std::min(CGameBossBattleRank::readRankCount(root), CGameBossBattleRank::kRankRowsShown);
    };
    return opening;
}

// One raid-list row as the reply gives it.
struct CRaidElement {
    // Borrowed from the reply's document, so a row can be used only while the fill that collected
    // it is running.
    const tinyxml2::XMLElement* element;
    int id;
    // Worked out once while collecting, so that the section counts, the list height and the
    // placing of rows agree on which section the raid belongs to.
    bool live;
};

} // namespace

// ---------------------------------------------------------------------------
// mode 0: the raid list

void CNetworkManager::RequestBattleBossRaid()
{
    sendScreenRequest(kBattlePath, makeQuery("toptab=2&mode=0"), &CNetworkManager::CallbackBattleBossRaid);
}

// Reads nothing from the reply itself. It prepares an opening and a fill function and hands both
// to openScreen together with the scene's pointer for this screen; the fill then gets the screen
// and the root of the reply.
void CNetworkManager::CallbackBattleBossRaid(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    // The answer arrives later than the request, and the main scene may be gone by then; the reply
    // is dropped in that case.
    if (!main) {
        return;
    }
    CScreenOpening opening;
    opening.m_TextCount = kBossTextCount;
    opening.m_Tab = 2;
    auto fill = [main](CGameBattleBossRaid* raid, const tinyxml2::XMLElement* root) {
        // The count sizes every array below, so it is held between 0 and kBossCountLimit before
        // use. A negative count becomes 0, which leaves both sections empty.
        const int count = std::clamp(intText(root, "boss_count"), 0, CGameBattleBossRaid::kBossCountLimit);

        // The rows the list can hold: an id inside the count, each id once.
        std::vector<CRaidElement> rows;
        std::vector<bool> seen(static_cast<size_t>(count), false);
        int live = 0;
        for (const tinyxml2::XMLElement* boss = root->FirstChildElement("boss"); boss;
             boss = boss->NextSiblingElement("boss")) {
            const int id = CReplyReader::intAttribute(boss, "id");
            // The id indexes the arrays, so it has to lie inside the count, and the first row with
            // an id wins. With a boss_count of 3 and the ids 0, 2, 2, 5, the rows kept are 0 and
            // the first 2.
            if (id < 0 || id >= count || seen[static_cast<size_t>(id)]) {
                continue;
            }
            seen[static_cast<size_t>(id)] = true;
            const bool isLive = CGameBossBattleRank::isRaidLive(
                CReplyReader::intAttribute(boss, "time"), CReplyReader::int64Attribute(boss, "boss_damage"),
                CReplyReader::int64Attribute(boss, "boss_hp_max"));
            live += isLive ? 1 : 0;
            rows.push_back({boss, id, isLive});
        }
        // Taken from the rows kept and not from boss_count, so skipped or absent ids do not count
        // as closed raids.
        const int closed = static_cast<int>(rows.size()) - live;

        const float host = main->getContentHostHeight();
        const float list = CGameBattleBossRaid::getListHeight(count, live, closed, host);
        if (raid->m_ListContainer) {
            raid->m_ListContainer->setContentSize(CSize(640, list + 46));
        }
        if (raid->m_ListView) {
            raid->m_ListView->setContentSize(CSize(640, list + 46));
            // Puts the top of the content at host - 57, so the list opens at its upper end. With a
            // host of 800 and a list of 1000 the offset is 743 - 1046 = -303, which leaves the
            // lower 303 units out of view.
            raid->m_ListView->setContentOffset(CPoint(0, (host - 57) - (list + 46)), false);
        }
        raid->setGameContents();

        // The arrays from here on run in parallel and are indexed by the row id. They are reset to
        // the new count before setBoss is called, so an id the reply left out starts from zeros
        // and empty text, with nothing kept from an earlier list.
        raid->m_BossCount = count;
        const size_t n = static_cast<size_t>(count);
        raid->m_BossIdx.assign(n, 0);
        raid->m_BossMidx.assign(n, 0);
        raid->m_BossNames.assign(n, std::string());
        raid->m_BossLevels.assign(n, 0);
        raid->m_BossTimes.assign(n, 0);
        raid->m_BossDamages.assign(n, 0);
        raid->m_BossHpMax.assign(n, 0);
        raid->m_BossGrades.assign(n, 0);
        raid->m_SummonerNames.assign(n, std::string());
        raid->m_isRowSet.assign(n, false);

        // The detour over int drops the fraction, so the rows are placed from a whole number:
        // 812.5 becomes 812.
        float y = static_cast<float>(static_cast<int>(list));
        // Section 0 takes the live raids and section 1 the closed ones. Both passes walk the same
        // rows, so within a section the order of the reply is kept.
        for (int section = 0; section < 2; ++section) {
            const int shown = section == 0 ? live : closed;
            raid->setTitle(y, section, shown);
            // The title of an empty section takes 105 units instead of 55. With a list of 1000,
            // two live raids and none closed, the live title is at 1000, the first row at 945 and
            // the second one kRowHeight lower. The closed title follows after one more kRowHeight.
            y -= shown > 0 ? 55 : 105;
            for (const CRaidElement& row : rows) {
                if (row.live != (section == 0)) {
                    continue;
                }
                const tinyxml2::XMLElement* boss = row.element;
                raid->setBoss(y, row.id, CReplyReader::intAttribute(boss, "idx"),
                              CReplyReader::intAttribute(boss, "boss_midx"),
                              CReplyReader::textAttribute(boss, "boss_name"),
                              CReplyReader::intAttribute(boss, "boss_level"),
                              CReplyReader::intAttribute(boss, "time"),
                              CReplyReader::int64Attribute(boss, "boss_damage"),
                              CReplyReader::int64Attribute(boss, "boss_hp_max"),
                              CReplyReader::intAttribute(boss, "boss_grade"),
                              CReplyReader::textAttribute(boss, "user_name"));
                y -= CGameBattleBossRaid::kRowHeight;
            }
        }
        // Runs the screen's timer once a second, after the arrays and rows it belongs to have been
        // set up.
        raid->schedule(&CGameBattleBossRaid::callbackTimer, 1.0f);
        return false;
    };
    main->openScreen(response, main->m_GameBattleBossRaid, opening, fill);
}

// ---------------------------------------------------------------------------
// mode 1: the fight

void CNetworkManager::RequestBattleBossBattle(int bid)
{
    sendScreenRequest(kBattlePath, makeQuery("toptab=2&mode=1&bid=%d", bid),
                      &CNetworkManager::CallbackBattleBossBattle);
}

void CNetworkManager::CallbackBattleBossBattle(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    const CScreenOpening opening = rankScreenOpening(937);
    const int uid = m_Uid;
    // The fill holds the opening by reference, so it must be run before this callback returns and
    // must not be stored for later.
    auto fill = [main, uid, &opening](CGameBattleBossBattle* fight, const tinyxml2::XMLElement* root) {
        // The full ranking count, unlike the capped number of rows that goes into the height on
        // the next line. The screen keeps the full one in m_RankCount.
        const int count = CGameBossBattleRank::readRankCount(root);
        const float list = main->getListHeight(opening, opening.m_RowCount(root));
        fight->setGameContents();

        const tinyxml2::XMLElement* boss = CReplyReader::firstChild(root, "boss_information");
        readBossName(fight, boss);
        fight->m_BossMidx = CReplyReader::intAttribute(boss, "boss_midx");
        fight->m_BossDamage = CReplyReader::int64Attribute(boss, "boss_damage");
        fight->m_BossImageGrade = CReplyReader::intAttribute(boss, "boss_image_grade");
        fight->m_BossImageIndex = CReplyReader::intAttribute(boss, "boss_image_index");
        // Never more than the three slots, whatever the count says.
        const int uniques = intText(root, "monster_unique_count");
        // The added 1 is the delegate in slot 0. With three slots, a count of 5 is cut to 2 and
        // gives 3 fighters, while 0 or a negative count still gives 1.
        fight->m_FighterCount = std::clamp(uniques, 0, CGameBattleBossBattle::kFighterSlots - 1) + 1;
        fight->m_Fighters[0] =
            CGameBossBattleRank::readFighter(CReplyReader::firstChild(root, "monster_delegate"));
        for (const tinyxml2::XMLElement* unique = root->FirstChildElement("monster_unique"); unique;
             unique = unique->NextSiblingElement("monster_unique")) {
            // The ids of the uniques start at 0 and land one slot higher, behind the delegate: id
            // 0 goes to slot 1. An id without a slot is ignored, and a repeated one overwrites the
            // earlier fighter.
            const int id = CReplyReader::intAttribute(unique, "id");
            if (id >= 0 && id < CGameBattleBossBattle::kFighterSlots - 1) {
                fight->m_Fighters[id + 1] = CGameBossBattleRank::readFighter(unique);
            }
        }
        const float y0 = static_cast<float>(static_cast<int>(list));
        // The arena goes in first, because addRanking is handed getArena() and starts its rows
        // kArenaHeight below y0.
        fight->setArena(y0);
        fight->m_RankCount = count;
        CGameBossBattleRank::addRanking(root, count, y0 - CGameBattleBossBattle::kArenaHeight,
                                        fight->m_ListContainer, fight->getArena(), uid, fight->m_Texts,
                                        fight->m_RankRows);
        return false;
    };
    main->openScreen(response, main->m_GameBattleBossBattle, opening, fill);
}

// ---------------------------------------------------------------------------
// mode 2: one attack

void CNetworkManager::RequestBattleBossBattleAttack(int bid, int att, int um0, int um1, int um2)
{
    sendScreenRequest(
        kBattlePath, makeQuery("toptab=2&mode=2&bid=%d&att=%d&um0=%d&um1=%d&um2=%d", bid, att, um0, um1, um2),
        &CNetworkManager::CallbackBattleBossBattleAttack);
}

// Opens no screen, unlike the other callbacks: it stores the outcome on the fight already shown
// and then starts the show there.
void CNetworkManager::CallbackBattleBossBattleAttack(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    // Without a usable reply the fight keeps the figures it had and no show starts.
    if (!reply) {
        return;
    }
    CGameBattleBossBattle* fight = main->m_GameBattleBossBattle;
    const tinyxml2::XMLElement* result = reply.child("result");
    if (!fight || !result) {
        // Nothing to play: the screen went meanwhile, or the reply holds
        // no outcome. The touches come back with the loading layer's end.
        main->setLoading(false);
        return;
    }
    // The outcome is parked on the fight screen. The new gold, gem, hit point and power figures
    // are not written to the user info here; the VIP grade below is the only figure that is.
    fight->m_AttackBossDamage = CReplyReader::int64Attribute(result, "attack_boss_damage");
    fight->m_TotalBossDamage = CReplyReader::int64Attribute(result, "total_boss_damage");
    fight->m_AttackUserDamage = CReplyReader::intAttribute(result, "attack_user_damage");
    fight->m_isBossCritical = CReplyReader::intAttribute(result, "attack_boss_is_critical");
    fight->m_NewGold = CReplyReader::int64Attribute(result, "user_gold");
    fight->m_NewGem = CReplyReader::int64Attribute(result, "user_gem");
    fight->m_NewHp = CReplyReader::intAttribute(result, "user_hp");
    fight->m_NewPower = CReplyReader::intAttribute(result, "user_power");
    const int vip = CReplyReader::intAttribute(result, "vip_grade_new");
    // The grade can only rise here. An equal or lower value changes nothing and sets no message,
    // so the message comes once per rise.
    if (CUserInfo* info = main->m_UserInfo; info && vip > info->vip_grade) {
        info->vip_grade = vip;
        main->setOneTimeMessage(info->getText(67));
    }
    // Lets go of the reply before the show begins. The result element belongs to that reply, so it
    // must not be read after this line.
    reply = CReply();
    // Holds a reference to the fight while the loading layer is taken off, so the pointer is still
    // good for setBattlePosition even if the scene lets the screen go in between.
    CRefHolder<CGameBattleBossBattle> keep(fight);
    main->setLoading(false);
    fight->setBattlePosition();
}

// ---------------------------------------------------------------------------
// modes 3 and 4: the closed raids

void CNetworkManager::RequestBattleBossBattleWin(int bid)
{
    sendScreenRequest(kBattlePath, makeQuery("toptab=2&mode=3&bid=%d", bid),
                      &CNetworkManager::CallbackBattleBossBattleWin);
}

void CNetworkManager::CallbackBattleBossBattleWin(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CScreenOpening opening = rankScreenOpening(CGameBattleBossBattleWin::kBaseHeight);
    // The boss tutorial ends on the victory over its level-1 boss of the
    // first area: its save goes out once the loading layer is off, before
    // the bottom bar's tab.
    CGameBattleBossBattleWin* opened = nullptr;
    // The hook and the fill share the opened pointer by reference. It stays null until the fill
    // has run, so a reply that never filled a screen cannot end the tutorial.
    opening.m_BeforeTab = [this, main, &opened] {
        CUserInfo* info = main->m_UserInfo;
        if (opened && info && info->mission_boss_idx == 3 && opened->m_BossLevel == 1 &&
            opened->m_BossAreaIdx == 0) {
            // Cleared locally before the save is sent, so opening another victory screen does not
            // send it again.
            info->mission_boss_idx = 0;
            RequestMissionBossSave(0);
        }
    };
    const int uid = m_Uid;
    auto fill = [main, uid, &opening, &opened](CGameBattleBossBattleWin* win,
                                               const tinyxml2::XMLElement* root) {
        // Makes the screen known to the hook above, which later reads the boss level and area that
        // this fill stores.
        opened = win;
        const int count = CGameBossBattleRank::readRankCount(root);
        const float list = main->getListHeight(opening, opening.m_RowCount(root));
        win->setGameContents();
        const tinyxml2::XMLElement* boss = CReplyReader::firstChild(root, "boss_information");
        readBossName(win, boss);
        win->m_BossAreaIdx = CReplyReader::intAttribute(boss, "boss_area_idx");
        win->m_Leader = CGameBossBattleRank::readFighter(CReplyReader::firstChild(root, "monster_delegate"));
        win->m_Results[0] =
            CGameBattleBossBattleWin::readResult(CReplyReader::firstChild(root, "result_caller"), false);
        win->m_Results[1] =
            CGameBattleBossBattleWin::readResult(CReplyReader::firstChild(root, "result_damage"), true);
        win->m_Results[2] =
            CGameBattleBossBattleWin::readResult(CReplyReader::firstChild(root, "result_last"), true);
        // Same order as m_Results: caller, damage, last. Index i therefore means the same share in
        // both arrays, and a change of order has to be made in both.
        const char* const gifts[3] = {"gift_caller", "gift_damage", "gift_last"};
        for (int i = 0; i < 3; ++i) {
            win->m_Gifts[i] = CGameBattleBossBattleWin::readGift(CReplyReader::firstChild(root, gifts[i]));
        }
        const float y0 = static_cast<float>(static_cast<int>(list));
        win->setArena(y0);
        win->m_RankCount = count;
        CGameBossBattleRank::addRanking(root, count, y0 - CGameBattleBossBattleWin::kArenaHeight,
                                        win->m_ListContainer, win->getArena(), uid, win->m_Texts,
                                        win->m_RankRows);
        return false;
    };
    main->openScreen(response, main->m_GameBattleBossBattleWin, opening, fill);
}

void CNetworkManager::RequestBattleBossBattleLose(int bid)
{
    sendScreenRequest(kBattlePath, makeQuery("toptab=2&mode=4&bid=%d", bid),
                      &CNetworkManager::CallbackBattleBossBattleLose);
}

void CNetworkManager::CallbackBattleBossBattleLose(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    const CScreenOpening opening = rankScreenOpening(CGameBattleBossBattleLose::kBaseHeight);
    const int uid = m_Uid;
    auto fill = [main, uid, &opening](CGameBattleBossBattleLose* lose, const tinyxml2::XMLElement* root) {
        const int count = CGameBossBattleRank::readRankCount(root);
        const float list = main->getListHeight(opening, opening.m_RowCount(root));
        lose->setGameContents();
        const tinyxml2::XMLElement* boss = CReplyReader::firstChild(root, "boss_information");
        readBossName(lose, boss);
        // Damage and picture are read here as for the fight, but of the fighters only the leader
        // is shown, so no unique monsters are read.
        lose->m_BossDamage = CReplyReader::int64Attribute(boss, "boss_damage");
        lose->m_BossImageGrade = CReplyReader::intAttribute(boss, "boss_image_grade");
        lose->m_BossImageIndex = CReplyReader::intAttribute(boss, "boss_image_index");
        lose->m_Leader = CGameBossBattleRank::readFighter(CReplyReader::firstChild(root, "monster_delegate"));
        const float y0 = static_cast<float>(static_cast<int>(list));
        lose->setArena(y0);
        lose->m_RankCount = count;
        CGameBossBattleRank::addRanking(root, count, y0 - CGameBattleBossBattleLose::kArenaHeight,
                                        lose->m_ListContainer, lose->getArena(), uid, lose->m_Texts,
                                        lose->m_RankRows);
        return false;
    };
    main->openScreen(response, main->m_GameBattleBossBattleLose, opening, fill);
}
