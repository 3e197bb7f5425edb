// The boss raids as the player meets them: the raid list with its sections,
// countdown and routing by the raid rule, the boss fight with its attack
// gates and the attack show played to its end against the loopback server,
// the victory and expired-raid screens, the back key on each, and replies
// that lack elements or carry ids out of range.

#include "game/main_scene/CMainSceneFixture.h"
#include "support/CReplyBuilder.h"
#include "support/CAssetPackage.h"

#include "battle/CGameBattleBossBattle.h"
#include "battle/CGameBattleBossBattleLose.h"
#include "battle/CGameBattleBossRaid.h"
#include "battle/CGameBattleBossBattleWin.h"
#include "platform/files/CFileUtils.h"
#include "kit/CMonsterAnimation.h"
#include "platform/ui/CTextLabel.h"

#include <unistd.h>

#include <string>
#include <vector>

namespace {

using maintest::CMainSceneTest;

// The requests in these tests that go to this path differ by their mode: 0 asks for the raid list,
// 1 for a fight, 2 for an attack, 3 for the victory screen and 4 for the expired raid. Replies are
// therefore registered per mode.
const char* const kBattlePath = "/battle.php";

// Plain entries read as the prefix and their number, which is how the gem test can expect "t58".
// Entries 36 and 37 carry a %d instead.
std::string texts()
{
    return vctest::CReplyBuilder::texts(kBossTextCount, "t", {{36, "Live %d"}, {37, "Closed %d"}});
}

// `time` counts the seconds already gone, not those left: a raid closes past 172800 (48 hours), so
// 172770 leaves 30. Damage equal to `hpMax` makes a defeated boss. `midx` defaults to 1 so that a
// test can mark one raid with another value and recognise it later.
std::string raid(int id, int idx, int time, long long damage, long long hpMax, int midx = 1)
{
    return "<boss id=\"" + std::to_string(id) + "\" idx=\"" + std::to_string(idx) + "\" boss_midx=\"" +
           std::to_string(midx) + "\" boss_name=\"Drake\" boss_level=\"7\" boss_grade=\"3\" user_name=\"Ann\"" +
           " time=\"" + std::to_string(time) + "\" boss_damage=\"" + std::to_string(damage) + "\" boss_hp_max=\"" +
           std::to_string(hpMax) + "\"/>";
}

// The user name is built from the row id, not from the rank or the user, so rows that repeat an id
// also repeat the name. The own row is the one whose `userIdx` is `maintest::kUid`.
std::string rankRow(int id, int rank, int userIdx, long long damage)
{
    return "<rank id=\"" + std::to_string(id) + "\" rank=\"" + std::to_string(rank) + "\" attack_count=\"4\"" +
           " attack_damage=\"" + std::to_string(damage) + "\" user_idx=\"" + std::to_string(userIdx) +
           "\" user_name=\"P" + std::to_string(id) + "\" user_honor=\"600\" user_level=\"3\" delegate_grade=\"3\"/>";
}

// A fight reply: the boss (animation of the fixture file) and `uniques`
// unique fighters with attack values 10 (leader), 20, 30.
std::string fightReply(long long damage, long long hpMax, int uniques, const std::string& ranks = "")
{
    // The rank count stays at 3 whatever `ranks` holds, so row ids 0 to 2 are in range and a row
    // with id 7 falls outside.
    std::string payload = "<rank_count>3</rank_count>" + texts() +
                          "<boss_information boss_idx=\"77\" user_name=\"Ann\" boss_midx=\"1\" boss_name=\"Drake\""
                          " boss_level=\"1\" boss_hp_max=\"" + std::to_string(hpMax) + "\" boss_damage=\"" +
                          std::to_string(damage) + "\" boss_image_grade=\"0\" boss_image_index=\"44\"/>"
                          "<monster_unique_count>" + std::to_string(uniques) + "</monster_unique_count>"
                          "<monster_delegate idx=\"501\" midx=\"1\" grade_attack=\"10\" grade=\"3\""
                          " image_grade=\"0\" image_index=\"44\"/>";
    // The ids continue from the leader's 501: unique 0 is fighter 502 with attack 20, unique 1 is
    // 503 with attack 30. The attack query later names them as um1 and um2.
    for (int id = 0; id < uniques; ++id) {
        payload += "<monster_unique id=\"" + std::to_string(id) + "\" idx=\"" + std::to_string(502 + id) +
                   "\" midx=\"1\" grade_attack=\"" + std::to_string(20 + 10 * id) +
                   "\" grade=\"2\" image_grade=\"0\" image_index=\"44\"/>";
    }
    return payload + ranks;
}

// The callers pass as `total` the boss damage that stood before this blow: a fight at 100 hit for
// 600 gets a total of 100 and ends at 700. The player's values are fixed and differ from those of
// `SetUp`, so a test can see the moment each one is written.
std::string attackReply(long long attack, long long total, int userDamage, int critical = 0)
{
    return "<result attack_boss_damage=\"" + std::to_string(attack) + "\" total_boss_damage=\"" +
           std::to_string(total) + "\" attack_user_damage=\"" + std::to_string(userDamage) +
           "\" attack_boss_is_critical=\"" + std::to_string(critical) +
           "\" user_gold=\"4321\" user_gem=\"7\" user_hp=\"55\" user_power=\"3\" vip_grade_new=\"0\"/>";
}

class CBossRaidTest : public CMainSceneTest {
protected:
    // The player record is filled after the scene has been entered and has settled, since it is
    // reached through `m_Main`. If the package cannot be made, the assertion ends this method and
    // the test body does not run.
    void SetUp() override
    {
        CMainSceneTest::SetUp();
        ASSERT_TRUE(m_Package.create()) << "the asset package could not be made";
        enterPastSplash();
        m_Driver.settle();
        CUserInfo* info = m_Main->m_UserInfo;
        // These values pass the three attack gates: HP 100 is above a fifth of 100, and power and
        // gems are both 10. A gate test therefore lowers just the value it is about. Gold is not
        // set here, so the 1000 expected in the attack test comes from the fixture.
        info->hp = 100;
        info->hp_max = 100;
        info->power = 10;
        info->power_max = 10;
        info->gem = 10;
    }

    // The driver shuts down before the package is removed, so the asset files are still there
    // while the game stops. googletest runs this even when `SetUp` ended early.
    void TearDown() override
    {
        m_Driver.shutdown();
        m_Package.remove();
    }

    // Waits for the query that `request` causes, then settles so that the reply has been handled
    // on return. The reply must be registered beforehand. Tests that need to look at a state in
    // between call the manager directly instead.
    std::string send(const std::function<void()>& request)
    {
        request();
        const std::string query = m_Driver.awaitRequest(kBattlePath);
        m_Driver.settle();
        return query;
    }

    // The query check is an EXPECT, so a wrong query fails the test but still returns the pointer.
    // It may be null when no screen opened, hence the callers' own ASSERT. The pointer is read
    // after `send` has settled, as the screen opens from the reply.
    CGameBattleBossRaid* openRaidList(const std::string& payload)
    {
        m_Driver.server().setReply(kBattlePath, "mode=0", CLoopbackReply::ok(payload));
        EXPECT_EQ(send([this] { m_Manager->RequestBattleBossRaid(); }), "lang=0&uid=1001&toptab=2&mode=0");
        return m_Main->m_GameBattleBossRaid;
    }

    // Works like `openRaidList`, with the boss id fixed at 77. That matches the boss_idx in
    // `fightReply` and the bid in the later attack and victory queries.
    CGameBattleBossBattle* openFight(const std::string& payload)
    {
        m_Driver.server().setReply(kBattlePath, "mode=1", CLoopbackReply::ok(payload));
        EXPECT_EQ(send([this] { m_Manager->RequestBattleBossBattle(77); }),
                  "lang=0&uid=1001&toptab=2&mode=1&bid=77");
        return m_Main->m_GameBattleBossBattle;
    }

    std::string label(CTouchGroup* group, const char* name) const
    {
        auto* text = group ? group->getWidgetByName<CTextLabel>(name) : nullptr;
        return text ? text->getStringValue() : std::string("<none>");
    }

    // A widget counts as shown when neither it nor any of its parents is hidden, so hiding a
    // surrounding group is enough to make this false. A missing widget also gives false; an
    // EXPECT_FALSE on a misspelt name would therefore pass unnoticed.
    bool shown(CTouchGroup* group, const char* name) const
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        for (CNode* node = widget; node; node = node->getParent()) {
            if (!node->isVisible()) {
                return false;
            }
        }
        return widget != nullptr;
    }

    // False means that the widget is absent or the tap was not accepted. The callers assert on it,
    // because otherwise the wait for a request would follow a tap that did not happen.
    bool tapIn(CTouchGroup* group, const char* name)
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        return widget && m_Driver.tapNode(widget);
    }

    vctest::CAssetPackage m_Package;
};

// ---------------------------------------------------------------------------
// The rules on plain values

TEST(CBossRules, DamageSplitFollowsAttackValuesAndLeaderTakesTheRest)
{
    struct Case {
        int64_t damage;
        int32_t attacks[3];
        int64_t shares[3];
    };
    // Index 0 is the leader. The others get damage times their attack over the sum, rounded down,
    // and the leader gets what is left: 7 over {1, 1, 1} gives 2 and 2, leaving 3. With a sum of
    // zero there is nothing to divide by, and the leader takes the whole damage.
    const Case cases[] = {
        {600, {10, 20, 30}, {100, 200, 300}},
        {1000, {10, 0, 0}, {1000, 0, 0}},
        {7, {1, 1, 1}, {3, 2, 2}},
        {500, {0, 0, 0}, {500, 0, 0}},
        // A leader alone past 2^31: the share stays whole (it wrapped
        // negative in 32 bits, so the HP text went back up).
        {3000000000LL, {10, 0, 0}, {3000000000LL, 0, 0}},
        {INT64_MAX, {0, 0, 0}, {INT64_MAX, 0, 0}},
    };
    for (const Case& c : cases) {
        int64_t shares[3] = {};
        CGameBattleBossBattle::splitDamage(c.damage, c.attacks, shares);
        EXPECT_EQ(shares[0], c.shares[0]) << c.damage;
        EXPECT_EQ(shares[1], c.shares[1]) << c.damage;
        EXPECT_EQ(shares[2], c.shares[2]) << c.damage;
        // No point may be lost to rounding, so the shares must add up exactly, even at INT64_MAX.
        EXPECT_EQ(shares[0] + shares[1] + shares[2], c.damage);
    }
}

TEST(CBossRules, HitsNeverDropBelowOneAndTheLastTakesTheRest)
{
    int64_t hits[8] = {};
    // Each hit is at least 1, so for tiny damage the hits may add up to more than the damage: 0
    // and 1 both give two hits of 1.
    CGameBattleBossBattle::splitHits(0, 2, hits);
    EXPECT_EQ(hits[0], 1);
    EXPECT_EQ(hits[1], 1);
    CGameBattleBossBattle::splitHits(1, 2, hits);
    EXPECT_EQ(hits[0], 1);
    EXPECT_EQ(hits[1], 1);
    // Three hits take 35 and 25 percent, and the last takes the rest: 1000 gives 350, 250 and 400.
    // A single hit carries the full amount.
    CGameBattleBossBattle::splitHits(1000, 3, hits);
    EXPECT_EQ(hits[0], 350);
    EXPECT_EQ(hits[1], 250);
    EXPECT_EQ(hits[2], 400);
    CGameBattleBossBattle::splitHits(900, 1, hits);
    EXPECT_EQ(hits[0], 900);
    // The input is past 2^31, so the percentages must be worked out in 64 bits, although each hit
    // on its own fits in 32.
    CGameBattleBossBattle::splitHits(3000000000LL, 3, hits);
    EXPECT_EQ(hits[0], 1050000000);
    EXPECT_EQ(hits[1], 750000000);
    EXPECT_EQ(hits[2], 1200000000);
}

TEST(CBossRules, AttackGates)
{
    // hp_max 103: a fifth is 20 (integer division).
    EXPECT_EQ(CGameBattleBossBattle::getAttackRefusal(0, 20, 103, 1, 0), 0);
    // The arguments are the attack kind, HP, HP maximum, power and gems; the result is 0 for
    // allowed, 1 for HP, 2 for power and 3 for gems. HP 19 is below the fifth of 20, and refuses
    // even with plenty of power and gems.
    EXPECT_EQ(CGameBattleBossBattle::getAttackRefusal(2, 19, 103, 9, 9), 1);
    EXPECT_EQ(CGameBattleBossBattle::getAttackRefusal(0, 50, 100, 0, 9), 2);
    // Kind 1, sent by the heavy button, needs 5 power: 4 is refused and 5 passes without gems.
    // Kind 0 passes with 1 power.
    EXPECT_EQ(CGameBattleBossBattle::getAttackRefusal(1, 50, 100, 4, 9), 2);
    EXPECT_EQ(CGameBattleBossBattle::getAttackRefusal(1, 50, 100, 5, 0), 0);
    // Kind 2 is paid in gems: power 0 does not bring refusal 2, while 4 gems are too few.
    EXPECT_EQ(CGameBattleBossBattle::getAttackRefusal(2, 50, 100, 0, 4), 3);
}

TEST(CBossRules, GaugeAndRemainingHp)
{
    // The scale is cut to whole percents, not rounded: 745 of 1000 left is 74.5 percent and gives
    // 0.74.
    EXPECT_FLOAT_EQ(CGameBossBattleRank::getGaugeScale(1000, 255), 0.74f);
    // Damage beyond the maximum stops at an empty gauge instead of turning negative, and a maximum
    // of 0 gives 0 rather than a division by zero.
    EXPECT_FLOAT_EQ(CGameBossBattleRank::getGaugeScale(1000, 2000), 0.0f);
    EXPECT_FLOAT_EQ(CGameBossBattleRank::getGaugeScale(0, 0), 0.0f);
    // Multiplying INT64_MAX by 100 would overflow 64 bits, so a full gauge at that size checks
    // that the percentage is reached without it.
    EXPECT_FLOAT_EQ(CGameBossBattleRank::getGaugeScale(INT64_MAX, 0), 1.0f);
    EXPECT_EQ(CGameBossBattleRank::getRemainingHp(100, 150), 0);
    // At 48 hours gone and beyond, the countdown stays at zero and does not go negative.
    EXPECT_STREQ(CGameBattleBossRaid::getCountdownText(172800), "0s");
    EXPECT_STREQ(CGameBattleBossRaid::getCountdownText(200000), "0s");
}

// ---------------------------------------------------------------------------
// The raid list

TEST_F(CBossRaidTest, RaidListSortsRowsByTheRaidRuleAndRoutesTheirButtons)
{
    const std::string payload = "<boss_count>4</boss_count>" + texts() + raid(0, 900, 200000, 10, 100) +
                                raid(1, 901, 172800, 10, 100) + raid(2, 902, 500, 100, 100) +
                                raid(3, 903, 172770, 20, 100, 2);
    CGameBattleBossRaid* list = openRaidList(payload);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleBossRaid::kRunPosition);

    // Live: ids 1 (exactly 48 h) and 3; closed: 0 (expired) and 2 (defeated).
    CTouchGroup* expired = list->getRow(0);
    CTouchGroup* edge = list->getRow(1);
    CTouchGroup* defeated = list->getRow(2);
    CTouchGroup* live = list->getRow(3);
    ASSERT_TRUE(expired && edge && defeated && live);
    // A greater y is higher on the screen, so the order from the top is 1, 3, 0, 2: live rows
    // before closed ones, and by id within each group.
    EXPECT_GT(edge->getPositionY(), live->getPositionY());
    EXPECT_GT(live->getPositionY(), expired->getPositionY());
    EXPECT_GT(expired->getPositionY(), defeated->getPositionY());
    // The 48-hour limit itself still counts as live: this row offers the attack although its
    // countdown already reads 0s.
    EXPECT_TRUE(shown(edge, "button_att"));
    EXPECT_FALSE(shown(edge, "button_detail"));
    EXPECT_EQ(label(edge, "time_num"), "0s");
    EXPECT_TRUE(shown(expired, "fail_g"));
    EXPECT_FALSE(shown(expired, "time_num"));
    // The defeated row is at 500 seconds, well inside its time; it is closed because its damage
    // has reached the maximum.
    EXPECT_TRUE(shown(defeated, "win_g"));
    EXPECT_TRUE(shown(defeated, "time_num"));
    EXPECT_EQ(label(live, "hp_num"), "80 / 100");
    EXPECT_EQ(label(defeated, "hp_num"), "0 / 100");
    EXPECT_EQ(label(live, "boss_name_txt"), "Drake Lv.7");

    // The town's boss is the first live raid inside its time (not the one
    // at exactly 48 hours).
    EXPECT_EQ(m_Main->m_UserInfo->boss_idx, 903);
    EXPECT_EQ(m_Main->m_UserInfo->boss_midx, 2);

    // One second later every countdown has moved on by one.
    const std::string before = label(live, "time_num");
    // The countdown moves once in 30 steps. The stored time goes up from 172770 to 172771 while
    // the text goes down from 30s.
    m_Driver.step(30);
    EXPECT_EQ(list->m_BossTimes[3], 172771);
    EXPECT_EQ(before, "30s");
    EXPECT_NE(label(live, "time_num"), before);
    // This row's time has passed the limit by now, yet its text stays at zero.
    EXPECT_EQ(label(edge, "time_num"), "0s");
}

TEST_F(CBossRaidTest, RowButtonsSendTheirRequests)
{
    const std::string payload = "<boss_count>3</boss_count>" + texts() + raid(0, 900, 100, 20, 100) +
                                raid(1, 901, 500, 100, 100) + raid(2, 902, 200000, 10, 100);
    struct Case {
        int row;
        const char* button;
        const char* query;
    };
    // One row of each state: row 0 is live and opens the fight, row 1 has full damage and asks for
    // the victory, row 2 is past 48 hours and asks for the expired raid.
    const Case cases[] = {
        {0, "button_att", "lang=0&uid=1001&toptab=2&mode=1&bid=900"},
        {1, "button_detail", "lang=0&uid=1001&toptab=2&mode=3&bid=901"},
        {2, "button_detail", "lang=0&uid=1001&toptab=2&mode=4&bid=902"},
    };
    for (const Case& c : cases) {
        CGameBattleBossRaid* list = openRaidList(payload);
        ASSERT_NE(list, nullptr);
        CTouchGroup* row = list->getRow(c.row);
        ASSERT_NE(row, nullptr);
        // Each of the three modes answers with an error, so the tap is judged by its query alone
        // and no further screen has to be built.
        for (const char* mode : {"mode=1", "mode=3", "mode=4"}) {
            m_Driver.server().setReply(kBattlePath, mode, CLoopbackReply::error(0x1234, "no"));
        }
        CWidget* button = row->getWidgetByName(c.button);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(m_Driver.tapNode(button)) << c.button;
        EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), c.query);
        // The error reply must have arrived before its message can be closed, and the message is
        // closed so that the next round starts from a clear scene.
        m_Driver.settle();
        m_Main->closeErrorMessage();
    }
}

TEST_F(CBossRaidTest, EmptyAndMalformedListsNeverCrash)
{
    // The reply has no boss_count at all, which must read as zero rows and leave the town without
    // a boss.
    CGameBattleBossRaid* list = openRaidList(texts());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_BossCount, 0);
    EXPECT_EQ(m_Main->m_UserInfo->boss_idx, 0);
    // The list has a minimum height: with a host height of 389 or less, the first part stays at
    // 286 and the container is 332 high.
    EXPECT_FLOAT_EQ(list->m_ListContainer->getContentSize().height,
                    std::max(286.0f, m_Main->getContentHostHeight() - 103) + 46);

    // In turn: ids outside the count along with a zero HP maximum; a repeated id and an element
    // without attributes; a negative count; a count far larger than the rows sent; and extreme
    // values, where adding a second to the time overflows 32 bits and maximum minus damage
    // overflows 64.
    const std::string bad[] = {
        "<boss_count>2</boss_count>" + raid(5, 1, 1, 1, 10) + raid(-1, 2, 1, 1, 10) + raid(0, 3, 1, 1, 0),
        "<boss_count>1</boss_count>" + raid(0, 1, 1, 1, 10) + raid(0, 2, 1, 1, 10) + "<boss/>",
        "<boss_count>-9</boss_count>" + raid(0, 1, 1, 1, 10),
        "<boss_count>99999999</boss_count><boss id=\"0\"/>",
        "<boss_count>1</boss_count><boss id=\"0\" time=\"2147483647\" boss_damage=\"-9223372036854775808\""
        " boss_hp_max=\"9223372036854775807\"/>",
    };
    for (const std::string& payload : bad) {
        list = openRaidList(payload);
        ASSERT_NE(list, nullptr) << payload;
        // One step more than the 30 of a countdown tick, so the tick also runs over these rows.
        m_Driver.step(31);
    }
}

// ---------------------------------------------------------------------------
// The fight and its attack show

TEST_F(CBossRaidTest, FightShowsTheBossAndTheOwnRank)
{
    // The own row has id 1 and rank 2. Its damage is above 32 bits on purpose, and the two rows
    // after it are the ones that must be dropped.
    const std::string ranks = rankRow(0, 1, 1234, 900) + rankRow(1, 2, maintest::kUid, 5000000000LL) +
                              rankRow(7, 3, 99, 1) + rankRow(1, 3, 98, 1);
    CGameBattleBossBattle* fight = openFight(fightReply(255, 1000, 2, ranks));
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleBossBattle::kRunPosition);
    CTouchGroup* arena = fight->getArena();
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(label(arena, "hp_num_1"), "745");
    EXPECT_EQ(label(arena, "hp_num_full"), "1,000");
    EXPECT_EQ(label(arena, "boss_name"), "Drake Lv.1");
    EXPECT_FLOAT_EQ(arena->getWidgetByName("gage_ba")->getScaleX(), 0.74f);
    // The leader counts as a fighter, so two uniques make three and the last monster has index 2.
    EXPECT_EQ(fight->m_FighterCount, 3);
    EXPECT_NE(fight->getMonster(2), nullptr);
    // The own line: the damage cut to 32 bits, as the server's rank.
    EXPECT_EQ(label(arena, "rank_num"), "2");
    // 5000000000 less 2^32 is 705032704, so the label reads 705,032,704.
    EXPECT_EQ(label(arena, "dam_num"), CUtility::getCommaNumber(static_cast<int32_t>(5000000000LL)));
    EXPECT_TRUE(shown(arena, "rank_2nd"));
    // Two rows: the id outside the count and the repeated id are not drawn.
    EXPECT_NE(fight->m_ListContainer->getChildByTag(200000), nullptr);
    EXPECT_NE(fight->m_ListContainer->getChildByTag(200001), nullptr);
    EXPECT_EQ(fight->m_RankRows[1].user_name, "P1");
}

TEST_F(CBossRaidTest, AttackGatesOpenTheirWindowsAndSendNothing)
{
    CGameBattleBossBattle* fight = openFight(fightReply(0, 1000, 0));
    ASSERT_NE(fight, nullptr);
    CUserInfo* info = m_Main->m_UserInfo;
    // A fifth of the HP maximum of 100 is 20, so 19 is just too low. The HP gate comes before the
    // gem gate and opens the charge window for HP.
    info->hp = 19;
    // Opening the fight has already sent queries, so the count is taken before the tap. Settling
    // afterwards gives a stray request time to show up.
    const size_t sent = m_Driver.queries(kBattlePath).size();
    ASSERT_TRUE(tapIn(fight->getArena(), "button_spc"));
    EXPECT_NE(m_Main->getChildByTag(CGameMain::kFreeChargeWindowTag), nullptr);
    EXPECT_EQ(m_Main->m_FreeChargeKind, CGameMain::kChargeHP);
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kBattlePath).size(), sent);
}

TEST_F(CBossRaidTest, TooFewGemsShowTheMessageAndTheShopQuestion)
{
    CGameBattleBossBattle* fight = openFight(fightReply(0, 1000, 0));
    ASSERT_NE(fight, nullptr);
    // HP stays at 100, so the first gate passes and the tap reaches the gem gate.
    m_Main->m_UserInfo->gem = 4;
    ASSERT_TRUE(tapIn(fight->getArena(), "button_spc"));
    // The newest message is the last in the list.
    EXPECT_STREQ(m_Main->getOneTimeMessage(m_Main->getOneTimeMessageCount() - 1), "t58");
    EXPECT_NE(m_Main->getChildByTag(CGameMain::kGotoShopWindowTag), nullptr);
}

TEST_F(CBossRaidTest, AnAttackPlaysToItsEndAndWritesThePlayerRecord)
{
    CGameBattleBossBattle* fight = openFight(fightReply(100, 100000, 2));
    ASSERT_NE(fight, nullptr);
    // The blow of 600 fits the attack values 10, 20 and 30: the shares are 600 * 20 / 60 = 200 and
    // 600 * 30 / 60 = 300, leaving 100 for the leader.
    m_Driver.server().setReply(kBattlePath, "mode=2", CLoopbackReply::ok(attackReply(600, 100, 30)));
    m_Driver.server().setReply("/user_ability_value_dev.php", CLoopbackReply::error(0x1234, "later"));
    ASSERT_TRUE(tapIn(fight->getArena(), "button_heavy"));
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=2&mode=2&bid=77&att=1&um0=501&um1=502&um2=503");
    m_Driver.settle();
    CUserInfo* info = m_Main->m_UserInfo;
    // The strikes begin with the new power and gems.
    EXPECT_TRUE(m_Driver.stepUntil([&] { return fight->m_isInPosition; }, 60));
    EXPECT_EQ(info->power, 3);
    EXPECT_EQ(info->gem, 7);
    EXPECT_EQ(fight->m_DamageShares[2], 300);
    EXPECT_EQ(fight->m_DamageShares[1], 200);
    EXPECT_EQ(fight->m_DamageShares[0], 100);
    // Index 3 holds the damage of the boss's counterattack, after the three fighters.
    EXPECT_EQ(fight->m_DamageShares[3], 30);
    // Still the old gold: the reply already carries 4321, but it must not appear before the
    // leader's last hit.
    EXPECT_EQ(info->gold, 1000);
    // The leader's last hit brings the gold, the boss's the HP; then the
    // touches come back.
    EXPECT_TRUE(m_Driver.stepUntil([&] { return info->gold == 4321; }, 600));
    // The earlier 100 and the blow of 600 make 700, which leaves 99,300 of 100,000.
    EXPECT_EQ(fight->m_BossDamage, 700);
    EXPECT_EQ(label(fight->getArena(), "hp_num_1"), "99,300");
    // The HP is taken from the reply's user_hp, not worked out as 100 - 30.
    EXPECT_TRUE(m_Driver.stepUntil([&] { return info->hp == 55; }, 600));
    EXPECT_TRUE(m_Driver.stepUntil([&] { return fight->getArena()->isTouchEnabled(); }, 600));
    EXPECT_FALSE(fight->m_isBossDefeated);
}

TEST_F(CBossRaidTest, ADefeatedBossLeavesAndTheVictoryIsAskedFor)
{
    CGameBattleBossBattle* fight = openFight(fightReply(900, 1000, 0));
    ASSERT_NE(fight, nullptr);
    // The fought boss is made the town's boss, so that the test can see the defeat clear it.
    m_Main->m_UserInfo->boss_idx = 77;
    m_Main->m_UserInfo->boss_midx = 1;
    // 900 and 100 reach the maximum of 1000 exactly, which is enough to defeat the boss. The
    // victory request gets an error, so the test ends with the fight's own state and not with the
    // victory screen.
    m_Driver.server().setReply(kBattlePath, "mode=2", CLoopbackReply::ok(attackReply(100, 900, 5)));
    m_Driver.server().setReply(kBattlePath, "mode=3", CLoopbackReply::error(0x1234, "later"));
    ASSERT_TRUE(tapIn(fight->getArena(), "button_nomal"));
    // This takes the attack query, so that the next wait gets the victory query. That one has a
    // longer limit because the show must play before it is sent.
    m_Driver.awaitRequest(kBattlePath);
    m_Driver.settle();
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath, 20), "lang=0&uid=1001&toptab=2&mode=3&bid=77");
    EXPECT_TRUE(fight->m_isBossDefeated);
    EXPECT_EQ(m_Main->m_UserInfo->boss_idx, 0);
    // No counterattack: the HP stays.
    EXPECT_EQ(m_Main->m_UserInfo->hp, 100);
}

TEST_F(CBossRaidTest, MalformedFightAndAttackRepliesNeverCrash)
{
    // An empty reply; counts larger than the rows sent, with ids out of range or missing; and a
    // negative count with a zero HP maximum.
    const std::string bad[] = {
        "",
        "<rank_count>5</rank_count><monster_unique_count>9</monster_unique_count><monster_unique id=\"7\"/>"
        "<rank id=\"-1\"/><rank id=\"99\"/><rank/>",
        "<rank_count>-3</rank_count><boss_information boss_hp_max=\"0\"/>",
    };
    for (const std::string& payload : bad) {
        CGameBattleBossBattle* fight = openFight(payload);
        ASSERT_NE(fight, nullptr);
        // The attack reply has no result element. The attack must still go out, even from a fight
        // that was built without boss information.
        m_Driver.server().setReply(kBattlePath, "mode=2", CLoopbackReply::ok("<nothing/>"));
        ASSERT_TRUE(tapIn(fight->getArena(), "button_nomal"));
        EXPECT_NE(m_Driver.awaitRequest(kBattlePath).find("mode=2"), std::string::npos);
        m_Driver.settle();
        m_Driver.step(5);
        // An open error message or touches left switched off would block the tap of the next
        // round, so both are reset here.
        m_Main->closeErrorMessage();
        m_Main->setTouch(true);
    }
}

TEST_F(CBossRaidTest, BackKeyOnTheFightAsksForTheRaidList)
{
    ASSERT_NE(openFight(fightReply(0, 1000, 0)), nullptr);
    // The list reply is registered before the key is pressed, since the request goes out in answer
    // to it.
    m_Driver.server().setReply(kBattlePath, "mode=0", CLoopbackReply::ok(texts()));
    m_Driver.back();
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=2&mode=0");
    m_Driver.settle();
    EXPECT_NE(m_Main->m_GameBattleBossRaid, nullptr);
}

// ---------------------------------------------------------------------------
// The victory and expired-raid screens

std::string winReply(int level, int area)
{
    return "<rank_count>1</rank_count>" + texts() +
           "<boss_information boss_idx=\"77\" user_name=\"Ann\" boss_name=\"Drake\" boss_level=\"" +
           std::to_string(level) + "\" boss_area_idx=\"" + std::to_string(area) + "\" boss_hp_max=\"5000\"/>"
           "<monster_delegate grade=\"4\" image_grade=\"0\" image_index=\"44\"/>"
           "<result_caller user_name=\"Ann\" user_level=\"9\"/><result_damage user_name=\"Bo\" user_level=\"8\""
           " attack_damage=\"4000\"/><result_last user_name=\"Cy\" user_level=\"2\"/>"
           "<gift_caller normal_midx=\"1\" normal_name=\"Slime\" data_gold=\"100\"/>"
           "<gift_damage item_idx=\"3\" item_count=\"1000\" item_name=\"Potion\" data_gem=\"5\"/>"
           "<gift_last/>" + rankRow(0, 1, maintest::kUid, 4000);
}

TEST_F(CBossRaidTest, VictoryShowsRewardsByTheFirstRuleThatApplies)
{
    m_Driver.server().setReply(kBattlePath, "mode=3", CLoopbackReply::ok(winReply(7, 2)));
    send([this] { m_Manager->RequestBattleBossBattleWin(77); });
    CGameBattleBossBattleWin* win = m_Main->m_GameBattleBossBattleWin;
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleBossBattleWin::kRunPosition);
    CTouchGroup* arena = win->getArena();
    // One reward is shown for each gift: a monster wins over gold and an item over gems. The empty
    // third gift shows none of its four groups.
    EXPECT_TRUE(shown(arena, "bonus_mon_1"));
    EXPECT_FALSE(shown(arena, "bonus_gold"));
    EXPECT_TRUE(shown(arena, "bonus_item_2"));
    EXPECT_FALSE(shown(arena, "bonus_jewel_2"));
    EXPECT_EQ(label(arena, "item_num2"), "x1,000");
    for (const char* group : {"bonus_mon_3", "bonus_item_3", "bonus_gold_3", "bonus_jewel_3"}) {
        EXPECT_FALSE(shown(arena, group)) << group;
    }
    EXPECT_EQ(label(arena, "name_best_txt"), "Bo Lv.8");
    EXPECT_EQ(label(arena, "hp_num_full"), "5,000");
    EXPECT_EQ(label(arena, "rank_num"), "1");
    // Not the tutorial's boss: no save.
    EXPECT_TRUE(m_Driver.queries("/mission.php").empty());

    m_Driver.server().setReply(kBattlePath, "mode=0", CLoopbackReply::ok(texts()));
    m_Driver.back();
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=2&mode=0");
}

TEST_F(CBossRaidTest, VictoryOverTheTutorialBossEndsItsTrack)
{
    m_Main->m_UserInfo->mission_boss_idx = 3;
    // The delay keeps the save unanswered while the opening screen is checked, and the error shows
    // that a failed save does not bring the mission boss back.
    m_Driver.server().setReply("/mission.php", CLoopbackReply::error(0x1234, "later").withDelay(200));
    m_Driver.server().setReply(kBattlePath, "mode=3", CLoopbackReply::ok(winReply(1, 0)));
    // The manager is called directly: `send` would settle, and the loading layer to be checked
    // would be gone.
    m_Manager->RequestBattleBossBattleWin(77);
    // The save leaves with the screen's opening (after its loading layer
    // went off, before the tab), and its own loading layer stays up until
    // its reply.
    ASSERT_TRUE(m_Driver.stepUntil([this] { return m_Main->m_GameBattleBossBattleWin != nullptr; }, 600));
    EXPECT_TRUE(m_Main->isLoading());
    // The mission boss is cleared before the reply arrives and must still be clear after the
    // error.
    EXPECT_EQ(m_Main->m_UserInfo->mission_boss_idx, 0);
    m_Driver.settle();
    EXPECT_EQ(m_Main->m_UserInfo->mission_boss_idx, 0);
    const std::vector<std::string> saves = m_Driver.queries("/mission.php");
    // Exactly one save is expected, so neither the screen's opening nor the failed reply may cause
    // a second one.
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_NE(saves[0].find("mode=11"), std::string::npos);
}

TEST_F(CBossRaidTest, ExpiredRaidShowsRemainingHpAndGoesBack)
{
    const std::string payload = "<rank_count>0</rank_count>" + texts() +
                                "<boss_information boss_idx=\"77\" boss_name=\"Drake\" boss_level=\"3\""
                                " boss_hp_max=\"1000\" boss_damage=\"400\" boss_image_grade=\"0\""
                                " boss_image_index=\"44\"/>";
    m_Driver.server().setReply(kBattlePath, "mode=4", CLoopbackReply::ok(payload));
    EXPECT_EQ(send([this] { m_Manager->RequestBattleBossBattleLose(77); }), "lang=0&uid=1001&toptab=2&mode=4&bid=77");
    CGameBattleBossBattleLose* lose = m_Main->m_GameBattleBossBattleLose;
    ASSERT_NE(lose, nullptr);
    CTouchGroup* arena = lose->getArena();
    // 1000 less 400 leaves 600, and so a gauge of 0.6.
    EXPECT_EQ(label(arena, "hp_num_1"), "600");
    EXPECT_FLOAT_EQ(arena->getWidgetByName("gage_ba")->getScaleX(), 0.6f);
    // Without a rank row for the player, the own rank is a dash and not 0.
    EXPECT_EQ(label(arena, "rank_num"), "-");
    m_Driver.server().setReply(kBattlePath, "mode=0", CLoopbackReply::ok(texts()));
    ASSERT_TRUE(tapIn(arena, "button_back"));
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=2&mode=0");
}

TEST_F(CBossRaidTest, ResultScreensWithoutElementsNeverCrash)
{
    // The count promises four rows, but one row comes, without attributes; boss, results and gifts
    // are missing. The expired-raid reply below is empty altogether.
    m_Driver.server().setReply(kBattlePath, "mode=3", CLoopbackReply::ok("<rank_count>4</rank_count><rank/>"));
    send([this] { m_Manager->RequestBattleBossBattleWin(1); });
    EXPECT_NE(m_Main->m_GameBattleBossBattleWin, nullptr);
    m_Driver.server().setReply(kBattlePath, "mode=4", CLoopbackReply::ok(""));
    send([this] { m_Manager->RequestBattleBossBattleLose(1); });
    EXPECT_NE(m_Main->m_GameBattleBossBattleLose, nullptr);
    // A few more steps let the screen run on with its missing data, since a fault could also
    // appear after the opening.
    m_Driver.step(3);
}

} // namespace
