// Player battles as the player meets them: the opponents' list and its
// exact queries, the attack with its battle show played frame by frame on
// the virtual clock, the result screen written into the player record, the
// popups' close buttons and the back key, and replies that are malformed.

#include "game/main_scene/CMainSceneFixture.h"
#include "support/CReplyBuilder.h"
#include "support/CAssetPackage.h"

#include "battle/CGameBattleAnimation.h"
#include "battle/CGameBattleBossBattle.h"
#include "battle/CGameBattleBossBattleLose.h"
#include "battle/CGameBattleBossBattleWin.h"
#include "battle/CGameBattleBossRaid.h"
#include "battle/CGameBattleClanRevenge.h"
#include "battle/CGameUserInformation.h"
#include "battle/CGameBattleUser.h"
#include "battle/CGameBattleUserResult.h"
#include "platform/files/CFileUtils.h"
#include "kit/CDragList.h"
#include "kit/CMonsterAnimation.h"
#include "main/CFrameNavigator.h"
#include "main/CRunPosition.h"
#include "platform/scene/CNotificationCenter.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CTextLabel.h"
#include "support/CFixtureWorld.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using maintest::CMainSceneTest;

// The list, the attack, the clan revenge mark and the raid screens ask this one path. The toptab
// and mode fields of the query tell them apart, so the tests register each reply under a piece of
// the query such as "mode=1".
const char* const kBattlePath = "/battle.php";

// Numbered texts for the screens' labels. Item 71 arrives as "t71", so a label that reads "t29" or
// "t71" proves which text number the screen picked.
std::string texts(int count = 97)
{
    return vctest::CReplyBuilder::texts(count);
}

// `id` is the row's place in the list, while `uid` is the player number that a tap on the row's
// attack button sends as tid. The name goes into the XML unescaped, so it must hold no quote,
// ampersand or angle bracket.
std::string userRow(int id, int uid, const std::string& name, int level, int honor)
{
    return "<user id=\"" + std::to_string(id) + "\" uidx=\"" + std::to_string(uid) + "\" name=\"" + name +
           "\" level=\"" + std::to_string(level) + "\" honor=\"" + std::to_string(honor) +
           "\" delegate_midx=\"1\"/>";
}

// `count` is written as given and not taken from `rows`, so a test can let the two disagree. The
// fixed numbers are chosen around the limits the header shows: 50 clan monsters exceed a capacity
// of 30, and the default 40 unique monsters exceed 35, while 7 normal ones stay below theirs.
std::string listReply(int count, const std::vector<std::string>& rows, int buildingMonsters = 2, int unique = 40)
{
    std::string payload = "<user_count>" + std::to_string(count) + "</user_count><building_monster_count>" +
                          std::to_string(buildingMonsters) +
                          "</building_monster_count><building_guild_count>3</building_guild_count>"
                          "<item_monster_count>5</item_monster_count><count_monster_normal>7</count_monster_normal>"
                          "<count_monster_unique>" +
                          std::to_string(unique) +
                          "</count_monster_unique><count_monster_guild>50</count_monster_guild>" + texts();
    for (const std::string& row : rows) {
        payload += row;
    }
    return payload;
}

// A won attack on player 555: two unique monsters and five field monsters
// of kind 1 a side, gains, the record's new values and a level-up.
std::string attackReply(const std::string& extraResult = std::string(), int levelUp = 1,
                        const std::string& limits = " db_user_monster_attack=\"500\" db_user_building_attack=\"10\"")
{
    // The player's parts add up to 500 + 10 + 190 + 100 = 800 and the target's to 300 + 150 + 50 +
    // 0 = 500. `limits` replaces the first two of the player's parts. `extraResult` lands inside
    // the battle_result element just before it closes, so it must be attributes with a leading
    // space.
    return texts() +
           "<monster_unique_user id=\"0\" idx=\"11\" midx=\"1\" attack_grade=\"100\" grade=\"3\"/>"
           "<monster_unique_user id=\"1\" idx=\"12\" midx=\"1\" attack_grade=\"90\" grade=\"2\"/>"
           "<monster_unique_target id=\"0\" idx=\"21\" midx=\"1\" defense_grade=\"80\" grade=\"2\"/>"
           "<monster_unique_target id=\"1\" idx=\"22\" midx=\"1\" defense_grade=\"70\" grade=\"2\"/>"
           "<monster_guild_user midx=\"1\" count=\"3\" grade=\"1\"/><monster_normal_user midx=\"1\" count=\"2\" grade=\"1\"/>"
           "<monster_guild_target midx=\"1\" count=\"2\" grade=\"1\"/><monster_normal_target midx=\"1\" count=\"3\" grade=\"1\"/>"
           "<battle_result user_is_win=\"1\" client_target_idx=\"555\" client_is_clanrevengeattack=\"0\""
           " db_target_name=\"Rival\"" + limits + " db_user_monster_unique_attack=\"190\""
           " db_user_monster_guild_attack=\"100\" db_target_monster_defense=\"300\""
           " db_target_monster_unique_defense=\"150\" db_target_monster_guild_attack=\"50\""
           " db_target_building_attack=\"0\" db_user_monster_unique_count=\"2\" user_att_monster_type_count=\"1\""
           " db_user_monster_guild_type_count=\"1\""
           " db_target_monster_unique_count=\"2\" user_def_monster_type_count=\"1\""
           " db_target_monster_guild_type_count=\"1\" db_target_monster_guild_death_count=\"0\""
           " gold_user_add=\"5000000000\" user_exp_add=\"40\" db_user_honor=\"25\" reward_gold_honor=\"300\""
           " reward_gold_vip=\"20\" db_user_stat_point=\"35\" userinfo_user_experience=\"777\""
           " userinfo_user_gold=\"123456789012\" userinfo_user_hp=\"61\" userinfo_user_energy=\"9\""
           " userinfo_user_power=\"4\" userinfo_user_honor=\"1025\" userinfo_levelup=\"" + std::to_string(levelUp) + "\" userinfo_new_level=\"21\""
           " userinfo_new_experience_max=\"900\" userinfo_old_experience_max=\"700\" user_hp_sub=\"12\"" +
           extraResult + "/>";
}

// Drives one battle from end to end: openList() brings up the opponents, attack() taps the first
// row and returns the show, and runShowToResult() steps frames until the result screen stands.
// Each helper scripts the server's reply before it causes the request, and the query that was sent
// is kept for the test to compare.
class CBattleTest : public CMainSceneTest {
protected:
    void SetUp() override
    {
        CMainSceneTest::SetUp();
        // A fatal failure here leaves SetUp at once and the test body is skipped, so no battle
        // runs without its assets. TearDown still runs.
        ASSERT_TRUE(m_Package.create()) << "the asset package could not be made";
        enterPastSplash();
        m_Driver.settle();
        // A fixed seed makes whatever draws from this generator repeat from run to run. Tests
        // still read the drawn turn order back instead of assuming it.
        srand48(7);
        // These values carry into later checks: level 20 gives the normal capacity of 205 and is
        // just enough to skip a show, and honor 1000 is the base for the "1,025 (+25)" on the
        // result screen.
        CUserInfo* info = m_Main->m_UserInfo;
        info->hp = info->hp_max = 100;
        info->power = info->power_max = 5;
        info->level = 20;
        info->honor = 1000;
    }

    // The driver shuts down first, so the game is no longer running when the package's files are
    // removed under it.
    void TearDown() override
    {
        m_Driver.shutdown();
        m_Package.remove();
    }

    // Opens the list with `payload` as the reply and returns the list the host now holds, or null
    // if none was built. Calling it again can put a new list in place of the old, so a test must
    // go on with the returned pointer.
    CGameBattleUser* openList(const std::string& payload)
    {
        // The reply has to be in place before the request goes out; the "mode=0" filter keeps it
        // from answering an attack, which is sent with mode=1.
        m_Driver.server().setReply(kBattlePath, "mode=0", CLoopbackReply::ok(payload));
        // As the bottom bar's battle button does: the town stops first.
        CFrameNavigator::setTownAnimation(false);
        m_Manager->RequestBattleUser(0);
        // awaitRequest() gives the query as it was sent; settle() then lets the reply be handled,
        // and only after that is the host's list pointer worth reading.
        m_ListQuery = m_Driver.awaitRequest(kBattlePath);
        m_Driver.settle();
        return m_Main->m_GameBattleUser;
    }

    // Looks the show up by its tag each time instead of keeping a pointer, so a null result tells
    // that the show has left the host. The cast also gives null if the tag belongs to something
    // else.
    CGameBattleAnimation* show() const
    {
        return dynamic_cast<CGameBattleAnimation*>(m_Main->getChildByTag(CGameMain::kBattleAnimationTag));
    }

    // The attack from the list's first row, answered with `reply`.
    CGameBattleAnimation* attack(const CLoopbackReply& reply)
    {
        // A fresh list is opened for each attack, because the list leaves the host when a show
        // starts. The attack goes to uid 555; the second row only makes the list longer than one.
        CGameBattleUser* list = openList(listReply(2, {userRow(0, 555, "Rival", 12, 1500), userRow(1, 556, "B", 3, 10)}));
        if (!list) {
            return nullptr;
        }
        // Registered under "mode=1" before the tap, so the list's own mode=0 reply stays as it
        // was.
        m_Driver.server().setReply(kBattlePath, "mode=1", reply);
        // The last result wrote the record: the player is fit again.
        m_Main->m_UserInfo->hp = 100;
        // Power and hp must both be enough, otherwise the tap opens the free charge window and no
        // attack request is sent.
        m_Main->m_UserInfo->power = 5;
        CTouchGroup* row = list->getRow(0);
        CWidget* button = row ? row->getWidgetByName("Button_att") : nullptr;
        if (!button || !m_Driver.tapNode(button)) {
            return nullptr;
        }
        // Kept after openList() has already stored the list's query, so a test can compare both.
        // The show exists only once the reply has been settled.
        m_AttackQuery = m_Driver.awaitRequest(kBattlePath);
        m_Driver.settle();
        return show();
    }

    // Frames until the result screen stands (or `limit`).
    int runShowToResult(int limit = 3000)
    {
        // Counts from 1 and gives -1 when the limit runs out; 3000 frames are 100 seconds at 30
        // frames a second. The check comes after the step, so a result screen that already stands
        // would give 1.
        for (int frame = 1; frame <= limit; ++frame) {
            m_Driver.step();
            if (m_Main->m_GameBattleUserResult) {
                return frame;
            }
        }
        return -1;
    }

    std::string label(CTouchGroup* group, const char* name) const
    {
        auto* text = group ? group->getWidgetByName<CTextLabel>(name) : nullptr;
        return text ? text->getStringValue() : "<none>";
    }

    // The asset files the scenes load; made in SetUp and removed in TearDown.
    vctest::CAssetPackage m_Package;
    // Query of the latest openList(). attack() overwrites it too, since it opens a list of its
    // own.
    std::string m_ListQuery;
    // Query of the latest attack(), left unchanged when the attack button could not be tapped.
    std::string m_AttackQuery;
};

// ---------------------------------------------------------------------------
// Rules of the show and the result screen

TEST(CBattleRules, KnockOutCountFollowsThePowersAndAvoidsDivisionByZero)
{
    // The show is built bare, without a scene or a reply, so the rule can be checked on numbers
    // set by hand. The retain() keeps it alive until the matching release() at the end of the
    // test.
    CGameBattleAnimation* show = CGameBattleAnimation::create();
    ASSERT_NE(show, nullptr);
    show->retain();
    // Slot 0 is on the left side and slot 5 the first on the right. Each side has one monster
    // whose attack equals its side's attack sum, so only the two powers decide the count.
    show->setUniqueMonsterIndex(0, 1, 1, 100, 0, 0, nullptr, nullptr);
    show->setUniqueMonsterIndex(5, 2, 1, 50, 0, 0, nullptr, nullptr);
    show->m_UserAttackSum = 100;
    show->m_TargetAttackSum = 50;
    show->m_UserPower = 600;
    show->m_TargetPower = 200;
    // 24 x 600 x 100 / (800 x 100) = 18; the right side 24 x 200 x 50 / (800 x 50) = 6.
    EXPECT_EQ(show->getKnockOutCount(0), 18);
    EXPECT_EQ(show->getKnockOutCount(5), 6);
    // With both powers at zero the divisor is zero as well; the count must come out as 0 and not
    // divide.
    show->m_UserPower = 0;
    show->m_TargetPower = 0;
    EXPECT_EQ(show->getKnockOutCount(0), 0);
    // Powers near the 32-bit limit do not overflow the product.
    show->m_UserPower = 2000000000;
    show->m_TargetPower = 2000000000;
    // The full product 24 x 2,000,000,000 x 2,000,000,000 is 9.6e19, which is beyond 64 bits too,
    // and the powers' sum of 4,000,000,000 is beyond a signed 32-bit value. The monster holds its
    // side's whole attack and the powers are equal, so half of 24 remains: 12.
    show->m_UniqueAttack[0] = 2000000000;
    show->m_UserAttackSum = 2000000000;
    EXPECT_EQ(show->getKnockOutCount(0), 12);
    show->release();
}

TEST(CBattleRules, KillListsByAttackerPosition)
{
    const int32_t* a = CGameBattleAnimation::getKillList(2);
    const int32_t* b = CGameBattleAnimation::getKillList(0);
    const int32_t* c = CGameBattleAnimation::getKillList(3);
    // Stops before the entries are read, since a null list would crash the lines below.
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(a[6], 104);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[16], 104);
    EXPECT_EQ(c[0], 3);
    // The pointers themselves are compared, so slots of one group must share the very same list.
    // The place within a side decides: slot 5 counts as place 0 and slot 9 as place 4, which
    // leaves three lists for ten slots.
    const struct {
        int slot;
        const int32_t* list;
    } cases[] = {{0, b}, {1, b}, {5, b}, {6, b}, {2, a}, {4, a}, {7, a}, {9, a}, {3, c}, {8, c}};
    for (const auto& each : cases) {
        EXPECT_EQ(CGameBattleAnimation::getKillList(each.slot), each.list) << "slot " << each.slot;
    }
    // 10 and -1 are the nearest values outside the ten slots. A caller has to expect null for
    // them.
    EXPECT_EQ(CGameBattleAnimation::getKillList(10), nullptr);
    EXPECT_EQ(CGameBattleAnimation::getKillList(-1), nullptr);
}

TEST(CBattleRules, SettersIgnoreBadSlotsAndCutTexts)
{
    CGameBattleAnimation* show = CGameBattleAnimation::create();
    ASSERT_NE(show, nullptr);
    show->retain();
    // The nearest bad slots on either end of the ten; the loops below then show that no slot took
    // the 9s.
    show->setUniqueMonsterIndex(10, 9, 9, 9, 9, 9, "x", "y");
    show->setUniqueMonsterIndex(-1, 9, 9, 9, 9, 9, "x", "y");
    // Both sides share one array, the attackers in 0 to 11 and the defenders from 12 on. An
    // unchecked attacker index 12 would land in the first defender's slot, and a defender index of
    // -1 in the last attacker's.
    show->setNoramlMonsterAttackerIndex(12, 5);
    show->setNoramlMonsterDefenserIndex(-1, 5);
    for (int slot = 0; slot < CGameBattleAnimation::kUniqueSlots; ++slot) {
        EXPECT_EQ(show->m_UniqueIdx[slot], 0);
    }
    for (int k = 0; k < CGameBattleAnimation::kFieldSlots; ++k) {
        EXPECT_EQ(show->m_FieldMonster[k], 0);
    }
    // Far longer than either text field, to show that each is cut to its own length. The kept 47
    // and 239 characters must still end in a terminator, because the comparison reads them as C
    // strings.
    const std::string longText(1000, 'a');
    show->setUniqueMonsterIndex(3, 7, 1, 10, 1, 2, longText.c_str(), longText.c_str());
    EXPECT_EQ(std::string(show->m_UniqueSkillName[3]).size(), 47u);
    EXPECT_EQ(std::string(show->m_UniqueSkillText[3]).size(), 239u);
    // Looks up the slot that holds a monster's idx; -1 stands for an idx that no slot holds, so a
    // caller must test for it before using it as an index.
    EXPECT_EQ(show->checkUniqueMonsterIndex(7), 3);
    EXPECT_EQ(show->checkUniqueMonsterIndex(8), -1);
    // Defender 0 is stored at 12, the offset of the right side in the shared array.
    show->setNoramlMonsterDefenserIndex(0, 5);
    EXPECT_EQ(show->m_FieldMonster[12], 5);
    show->release();
}

// The type picks sign, unit and decimals: 1 and 25 add a percentage with one decimal, 4 and 18
// subtract one, 19 adds and 24 subtracts a whole number. Types 26 and 30 give a single blank, and
// values outside the known range, here -3, 0 and 31, give "(0)" whatever the point is.
TEST(CBattleRules, SkillPointTexts)
{
    const struct {
        int type;
        float point;
        const char* text;
    } cases[] = {{1, 2.5f, "(+2.5%)"}, {25, 1, "(+1.0%)"},  {4, 3, "(-3.0%)"}, {18, 0.5f, "(-0.5%)"},
                 {19, 12, "(+12)"},    {24, 7, "(-7)"},     {26, 5, " "},      {30, 5, " "},
                 {0, 5, "(0)"},        {31, 5, "(0)"},      {-3, 5, "(0)"}};
    for (const auto& each : cases) {
        EXPECT_EQ(CGameBattleUserResult::setSkillPoint(each.type, each.point), each.text) << "type " << each.type;
    }
}

TEST(CBattleRules, PanelHeightsAndStatBonus)
{
    // The height is a base of 77 plus one row height for each row begun. For kind 1 a row is 98
    // high: seven monsters still fit one row, and the eighth opens a second.
    EXPECT_EQ(CGameBattleUserResult::setFighterBackgroundHeight(1, 8), 77 + 2 * 98);
    EXPECT_EQ(CGameBattleUserResult::setFighterBackgroundHeight(1, 7), 175);
    EXPECT_EQ(CGameBattleUserResult::setFighterBackgroundHeight(1, 1), 175);
    EXPECT_EQ(CGameBattleUserResult::setFighterBackgroundHeight(0, 15), 77 + 3 * 80);
    // An unknown kind adds no rows, so only the base of 77 is left even with 15 monsters.
    EXPECT_EQ(CGameBattleUserResult::setFighterBackgroundHeight(9, 15), 77);
    // The stat is in thousandths: 10,000 x 35 / 1000 = 350.
    EXPECT_EQ(CGameBattleUserResult::getStatBonus(10000, 35), 350);
    EXPECT_EQ(CGameBattleUserResult::getStatBonus(0, 35), 0);
    // Exact where single precision is not: 16,777,227 x 35 / 1000 is
    // 587,202.945 (single precision made it 587,203).
    EXPECT_EQ(CGameBattleUserResult::getStatBonus(16777227, 35), 587202);
    // A negative value is cut toward zero as well, giving -587,202 and not the lower -587,203.
    EXPECT_EQ(CGameBattleUserResult::getStatBonus(-16777227, 35), -587202);
    // The result fits although the product before the division does not, so the multiplication
    // cannot be done plainly in 64 bits.
    EXPECT_EQ(CGameBattleUserResult::getStatBonus(INT64_MAX, 1000), INT64_MAX);
    // Here the result itself is too large, about 2.1 million times the limit, and is held at the
    // largest value instead of wrapping round. The next line checks the same at the lower end.
    EXPECT_EQ(CGameBattleUserResult::getStatBonus(INT64_MAX, INT32_MAX), INT64_MAX);
    EXPECT_EQ(CGameBattleUserResult::getStatBonus(INT64_MIN, INT32_MAX), INT64_MIN);
}

// ---------------------------------------------------------------------------
// The list

TEST_F(CBattleTest, ListQueryCapacitiesAndRows)
{
    // Two rows with different levels and honors, so that a mix-up of rows or of fields would show
    // in the checks.
    CGameBattleUser* list = openList(listReply(2, {userRow(0, 555, "Rival", 12, 1500), userRow(1, 556, "B", 3, 10)}));
    EXPECT_EQ(m_ListQuery, "lang=0&uid=1001&toptab=0&mode=0&istu=0");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleUser::kRunPosition);
    EXPECT_FALSE(m_Main->isLoading());
    ASSERT_EQ(list->m_RowCount, 2);
    EXPECT_EQ(list->m_RowUid[0], 555);
    EXPECT_EQ(list->m_RowName[0], "Rival");
    EXPECT_EQ(list->m_RowHonor[0], 1500);
    // Each row adds 133 to a fixed 257 + 46. Two rows make 569, and the empty list further down
    // keeps just the fixed 303.
    EXPECT_EQ(list->m_ListContainer->getContentSize().height, 133 * 2 + 257 + 46);
    CTouchGroup* header = list->getHeader();
    // The reply says 40 unique monsters; the header shows no more than the capacity of 35.
    EXPECT_EQ(label(header, "att_po_num_1"), "35/35");
    // Normal capacity 5 + 10 x level 20; clan capacity 10 x 3.
    EXPECT_EQ(label(header, "battle_po_num_1"), "7/205");
    // The reply's 50 clan monsters are cut to the capacity of 30 in the same way.
    EXPECT_EQ(label(header, "battle_po_num_2"), "30/30");
    EXPECT_EQ(label(list->getRow(0), "trop_num"), "1,500");
    EXPECT_EQ(label(list->getRow(1), "lv_num"), "3");

    // Twelve unique monsters of 35 show as they are.
    list = openList(listReply(0, {}, 2, 12));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(label(list->getHeader(), "att_po_num_1"), "12/35");
    EXPECT_EQ(list->m_RowCount, 0);
    // The row data is sized by the row count, so an empty list holds no entries and index 0 must
    // not be read.
    EXPECT_TRUE(list->m_RowUid.empty());
    EXPECT_EQ(list->m_ListContainer->getContentSize().height, 257 + 46);
}

TEST_F(CBattleTest, MalformedListRepliesNeverCrash)
{
    // Ids out of range, a negative and a huge count, rows without attributes.
    CGameBattleUser* list =
        openList(listReply(2, {userRow(5, 1, "x", 1, 1), userRow(-1, 2, "y", 1, 1), "<user/>", userRow(1, 9, "ok", 1, 1)}));
    // With a count of 2 the only usable ids are 0 and 1. The rows with 5 and -1 are dropped, so
    // neither uid 1 nor uid 2 appears; row 0 stays at uid 0, and the good row after the bad ones
    // still gets its place.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_RowUid[0], 0);
    EXPECT_EQ(list->m_RowUid[1], 9);
    // A row outside the list gives null, so callers must check before asking it for a widget.
    EXPECT_EQ(list->getRow(5), nullptr);
    // A negative count is taken as no rows, even though a valid row follows. This payload also
    // leaves out the texts and the other counts, and the list has to open without them.
    list = openList("<user_count>-4</user_count>" + userRow(0, 1, "x", 1, 1));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_RowCount, 0);
    // A count beyond the rows the reply holds sizes nothing beyond them.
    list = openList("<user_count>2147483647</user_count>" + userRow(0, 1, "x", 1, 1));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_RowCount, 1);
    EXPECT_EQ(list->m_RowUid.size(), 1u);
    // An error code leaves the list as it was and shows the message.
    m_Driver.server().setReply(kBattlePath, "mode=0", CLoopbackReply::error(77, "busy"));
    // The request is made directly, because openList() would first replace the error reply with a
    // good one.
    m_Manager->RequestBattleUser(0);
    m_Driver.awaitRequest(kBattlePath);
    m_Driver.settle();
    // The same pointer, not merely some list: the refusal must not rebuild the screen.
    EXPECT_EQ(m_Main->m_GameBattleUser, list);
    EXPECT_EQ(m_Main->getErrorMessageCode(), 77);
}

TEST_F(CBattleTest, AttackWithoutPowerOrHpOpensTheFreeChargeInstead)
{
    CGameBattleUser* list = openList(listReply(1, {userRow(0, 555, "Rival", 12, 1500)}));
    ASSERT_NE(list, nullptr);
    // Both are made too low at once, so the kind of charge that opens tells which of the two is
    // checked first.
    m_Main->m_UserInfo->power = 0;
    m_Main->m_UserInfo->hp = 10;
    // Counted before the tap, since opening the list has already sent a request of its own to the
    // same path.
    const size_t before = m_Driver.queries(kBattlePath).size();
    ASSERT_TRUE(m_Driver.tapNode(list->getRow(0)->getWidgetByName("Button_att")));
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kBattlePath).size(), before);
    EXPECT_EQ(m_Main->m_FreeChargeKind, CGameMain::kChargePower) << "power comes first";
    EXPECT_NE(window(CGameMain::kFreeChargeWindowTag), nullptr);
}

TEST_F(CBattleTest, InfoWindowClosesByButtonAndBackKey)
{
    CGameBattleUser* list = openList(listReply(0, {}));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(m_Driver.tapNode(list->getHeader()->getWidgetByName("button_info")));
    // Gives the window time to open before it is looked up; the longer wait after the back key
    // does the same for closing.
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(window(CGameBattleUser::kInfoWindowTag), nullptr);
    EXPECT_EQ(label(window(CGameBattleUser::kInfoWindowTag), "expl_txt"), "t29");
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleUser::kInfoRunPosition);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(CGameBattleUser::kInfoWindowTag), nullptr);
    // The run position must go back to the list's, not stay on the closed window's.
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleUser::kRunPosition);

    ASSERT_TRUE(m_Driver.tapNode(list->getHeader()->getWidgetByName("button_info")));
    m_Driver.stepSeconds(0.3);
    // The window is opened a second time to close it by its own button, so both ways out are
    // covered.
    ASSERT_TRUE(m_Driver.tap("close_button"));
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(CGameBattleUser::kInfoWindowTag), nullptr);
    // The tabs and the refresh send their requests.
    ASSERT_TRUE(m_Driver.tap("button_2_off"));
    // The second tab asks for toptab=1, and its query has no istu field, unlike the first tab's.
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=1&mode=0");
    m_Driver.settle();
}

// ---------------------------------------------------------------------------
// The attack and the show

TEST_F(CBattleTest, AttackBuildsTheShowFromTheReply)
{
    CGameBattleAnimation* battle = attack(CLoopbackReply::ok(attackReply(
        " u_s_idx_1=\"12\" u_s_midx_1=\"1\" u_s_attack_1=\"95\" u_s_type_1=\"19\" u_s_grade_1=\"100\""
        " u_s_name_short_1=\"Blaze\" u_s_name_long_1=\"Burns\"")));
    EXPECT_EQ(m_AttackQuery, "lang=0&uid=1001&toptab=0&mode=1&tid=555&reattack=0&clanrevenge=0");
    ASSERT_NE(battle, nullptr);
    // The reply is kept for the whole show, because the result screen is built from it afterwards.
    EXPECT_NE(m_Manager->m_AttackReply, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleAnimation::kRunPosition);
    EXPECT_EQ(m_Main->m_GameBattleUser, nullptr) << "the list left the host";
    // Slot 0 the id-0 monster; the skill monster in the next slot even though
    // u_s_idx_0 is missing; then nothing else is left to place.
    EXPECT_EQ(battle->m_UniqueIdx[0], 11);
    EXPECT_EQ(battle->m_UniqueIdx[1], 12);
    // The u_s_ attributes are matched to the monster by idx 12. Their attack of 95 takes the place
    // of the 90 in its own element, and the skill is then added to it.
    EXPECT_EQ(battle->m_UniqueSkillType[1], 19);
    EXPECT_STREQ(battle->m_UniqueSkillName[1], "Blaze");
    EXPECT_EQ(battle->m_UniqueAttack[1], 95 + 10) << "type 19 with value 100 adds 10";
    // Monster 12 already went in with its skill and is not placed a second time, so the left side
    // ends after two slots.
    EXPECT_EQ(battle->m_UniqueIdx[2], 0);
    EXPECT_EQ(battle->m_UniqueIdx[5], 21);
    EXPECT_EQ(battle->m_UniqueIdx[6], 22);
    EXPECT_EQ(battle->m_UniqueCount, 4);
    // The sum of the reply's four parts, 500 + 10 + 190 + 100; the target's is 300 + 150 + 50 + 0.
    EXPECT_EQ(battle->m_UserPower, 800);
    EXPECT_EQ(battle->m_TargetPower, 500);
    EXPECT_EQ(battle->m_isUserWin, 1);
    // Clan and normal monsters together fill five slots a side, 3 + 2 on the left and 2 + 3 on the
    // right, with the right side starting at 12.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(battle->m_FieldMonster[k], 1);
        EXPECT_EQ(battle->m_FieldMonster[12 + k], 1);
    }
    EXPECT_EQ(battle->m_FieldMonster[5], 0);
    // Every turn number 1..4 once.
    int seen[5] = {};
    for (int slot = 0; slot < CGameBattleAnimation::kUniqueSlots; ++slot) {
        if (battle->m_UniqueIdx[slot] > 0) {
            ASSERT_GE(battle->m_UniqueTurn[slot], 1);
            ASSERT_LE(battle->m_UniqueTurn[slot], 4);
            ++seen[battle->m_UniqueTurn[slot]];
        } else {
            // An empty slot has turn 0 and so takes no part in the order.
            EXPECT_EQ(battle->m_UniqueTurn[slot], 0);
        }
    }
    EXPECT_EQ(seen[1] + seen[2] + seen[3] + seen[4], 4);
    // The order is drawn at random, so the test asks only that each of the four numbers was given
    // out once, not who got which.
    EXPECT_TRUE(seen[1] == 1 && seen[2] == 1 && seen[3] == 1 && seen[4] == 1);
    EXPECT_NE(battle->getUniquePlayer(0), nullptr);
    EXPECT_TRUE(battle->getUniquePlayer(0)->m_isFlipX) << "the left side faces right";
}

TEST_F(CBattleTest, FieldSlotsTakeClanMonstersFirst)
{
    // Eleven clan monsters leave no room for normal ones; ten leave two.
    CGameBattleAnimation* battle = attack(CLoopbackReply::ok(
        texts() + "<monster_unique_user id=\"0\" idx=\"11\" midx=\"1\" attack_grade=\"1\"/>"
                  "<monster_guild_user midx=\"2\" count=\"11\"/><monster_normal_user midx=\"3\" count=\"5\"/>"
                  "<monster_guild_target midx=\"2\" count=\"10\"/><monster_normal_target midx=\"3\" count=\"5\"/>"
                  "<battle_result user_is_win=\"0\"/>"));
    // This reply has a battle_result with nothing but the winner in it; the missing powers and
    // counts must not keep the show from being built.
    ASSERT_NE(battle, nullptr);
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(battle->m_FieldMonster[k], 2);
    }
    // One slot is still free and five normal monsters are waiting, yet it stays empty: from eleven
    // clan monsters on, normal ones are not placed.
    EXPECT_EQ(battle->m_FieldMonster[11], 0);
    // Ten clan monsters fill 12 to 21. Two of the five normal ones take 22 and 23, and the other
    // three find no place.
    EXPECT_EQ(battle->m_FieldMonster[12 + 9], 2);
    EXPECT_EQ(battle->m_FieldMonster[12 + 10], 3);
    EXPECT_EQ(battle->m_FieldMonster[12 + 11], 3);
}

TEST_F(CBattleTest, SkipWaitsForTheOpeningThenFinishesAtLevelTwenty)
{
    CGameBattleAnimation* battle = attack(CLoopbackReply::ok(attackReply()));
    ASSERT_NE(battle, nullptr);
    // The opening (45 frames, 1.5 s) ignores the skip; the back key is the skip.
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    // Some of the opening may already have played while attack() settled, so its clock is read
    // here and added to the frames counted below.
    const double started = animations->getAnimationTime("test_1.json", "Animation0");
    ASSERT_GE(started, 0);
    m_Driver.step(10);
    m_Driver.back(); // steps one frame
    EXPECT_EQ(show(), battle);
    EXPECT_EQ(battle->m_ShowPhase, 0);
    // Ten frames were stepped above and the back key stepped one more.
    int frames = 11;
    // The phase must leave 0 by itself; the limit of 100 frames only keeps a stuck opening from
    // hanging the test.
    while (battle->m_ShowPhase == 0 && frames < 100) {
        EXPECT_FALSE(battle->m_isSkipEnabled);
        m_Driver.step();
        ++frames;
    }
    EXPECT_NEAR(started + frames / 30.0, 1.5, 1e-3) << "the battle begins in the frame the opening ends";
    EXPECT_FALSE(animations->isAnimationPlaying("test_1.json", "Animation0"));
    EXPECT_TRUE(battle->m_isSkipEnabled);

    // A level-19 player is told text 66 and the show goes on.
    m_Main->m_UserInfo->level = 19;
    m_Main->m_UserInfo->text[66] = strdup("Skipping opens at level 20");
    // Called directly, without a touch or a key, so that only the level rule is under test.
    battle->menuCallbackSkip(nullptr);
    EXPECT_STREQ(m_Main->getOneTimeMessage(m_Main->getOneTimeMessageCount() - 1), "Skipping opens at level 20");
    EXPECT_EQ(show(), battle);

    // The lowest level that may skip; 19 was refused just above.
    m_Main->m_UserInfo->level = 20;
    // The town may have played this music before the battle, so the count is taken here and just
    // one more call is expected afterwards.
    const size_t dayMusic = audioCalls("playBackgroundMusic sounds/BGM/default_day.mp3 loop");
    EXPECT_GE(audioCalls("playBackgroundMusic sounds/BGM/battle_normal.mp3 loop"), 1u);
    m_Driver.back();
    EXPECT_EQ(show(), nullptr) << "the result screen's builder removed the show";
    ASSERT_NE(m_Main->m_GameBattleUserResult, nullptr);
    EXPECT_EQ(audioCalls("playBackgroundMusic sounds/BGM/default_day.mp3 loop"), dayMusic + 1)
        << "the town's music at 12:00";
}

TEST_F(CBattleTest, ShowPlaysToItsEndAndTheResultWritesTheRecord)
{
    CGameBattleAnimation* battle = attack(CLoopbackReply::ok(attackReply()));
    ASSERT_NE(battle, nullptr);
    // The opening alone takes 45 frames, so a show that plays its battle must last longer.
    EXPECT_GT(runShowToResult(), 45);
    CGameBattleUserResult* result = m_Main->m_GameBattleUserResult;
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(show(), nullptr);
    // The kept reply is let go once the result screen has been built from it.
    EXPECT_EQ(m_Manager->m_AttackReply, nullptr);
    EXPECT_STREQ(m_Manager->m_BattleTargetName, "Rival");
    EXPECT_EQ(result->m_TargetUid, 555);

    // The reply gives the record's new values as they are to be, not as changes: hp becomes 61
    // although it was 100 and 12 were lost. The gold needs more than 32 bits and must arrive
    // whole.
    const CUserInfo* info = m_Main->m_UserInfo;
    EXPECT_EQ(info->gold, 123456789012LL);
    EXPECT_EQ(info->hp, 61);
    EXPECT_EQ(info->energy, 9);
    EXPECT_EQ(info->power, 4);
    EXPECT_EQ(info->honor, 1025);
    EXPECT_EQ(info->experience, 777);
    // With the level-up flag set, the new level and the experience limit of the new level, 900,
    // are written as well, not the old limit of 700.
    EXPECT_EQ(info->level, 21);
    EXPECT_EQ(info->exp_next_level, 900);

    // The frame shows the gains against the honor before the battle.
    CTouchGroup* frame = result->getFrame();
    ASSERT_NE(frame, nullptr);
    // The gold gained, 5,000,000,000, does not fit 32 bits either.
    EXPECT_EQ(label(frame, "gold1_num"), "5,000,000,000");
    EXPECT_EQ(label(frame, "tro_num"), "1,025 (+25)");
    EXPECT_EQ(label(frame, "tro_def_num"), "975 (-25)");
    EXPECT_TRUE(frame->getWidgetByName("victory_g")->isVisible());
    EXPECT_FALSE(frame->getWidgetByName("defeat_g")->isVisible());
    // Three panels a side: 1503 + 2 x (157 + 175 + 175).
    EXPECT_EQ(result->getContentSize().height, 1503 + 2 * (157 + 175 + 175));
    // The player's strength block: total 800, bonus 800 x 35 / 1000 = 28.
    bool found = false;
    // The groups are searched by a value they show, so the test does not depend on their order.
    for (CTouchGroup* group : result->getLayouts()) {
        if (label(group, "total_att_num") == "828") {
            found = true;
            // A stat of 35 thousandths is shown as a percentage with one decimal.
            EXPECT_EQ(label(group, "stat_bonus22_num"), "(x3.5%)");
            EXPECT_EQ(label(group, "heartpoint_num"), "-12");
        }
    }
    EXPECT_TRUE(found);
    // rfind() with position 0 tests only whether the query begins with this text, so further
    // fields may follow.
    EXPECT_EQ(m_Driver.awaitRequest("/user_ability_value_dev.php").rfind("lang=0&uid=1001", 0), 0u);

    // The level-up window: the screen under it takes no touch; the back key
    // presses its confirm button.
    EXPECT_FALSE(frame->isTouchEnabled());
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(window(CGameBattleUserResult::kLevelUpWindowTag), nullptr);
    EXPECT_FALSE(frame->isTouchEnabled());
    // The level comes from userinfo_new_level in the reply.
    EXPECT_EQ(label(window(CGameBattleUserResult::kLevelUpWindowTag), "level_num"), "21");
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleUserResult::kLevelUpRunPosition);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(CGameBattleUserResult::kLevelUpWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleUserResult::kRunPosition);

    // The back key on the screen finds a new opponent.
    m_Driver.server().setReply(kBattlePath, "mode=0", CLoopbackReply::ok(listReply(0, {})));
    m_Driver.back();
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=0&mode=0&istu=0");
    m_Driver.settle();
    EXPECT_NE(m_Main->m_GameBattleUser, nullptr);
}

TEST_F(CBattleTest, AttackAgainAndClanRevengeFromTheResult)
{
    // With the level-up flag at 0 no window covers the result, so its buttons can be tapped
    // directly.
    ASSERT_NE(attack(CLoopbackReply::ok(attackReply("", 0))), nullptr);
    ASSERT_GT(runShowToResult(), 0);
    CGameBattleUserResult* result = m_Main->m_GameBattleUserResult;
    ASSERT_NE(result, nullptr);
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(CGameBattleUserResult::kLevelUpWindowTag), nullptr);

    // Clan revenge with one gem: the go-to-shop question, no request.
    m_Main->m_UserInfo->gem = 1;
    ASSERT_TRUE(m_Driver.tapNode(result->getFrame()->getWidgetByName("button_revenge")));
    m_Driver.stepSeconds(0.3);
    CTouchGroup* revenge = window(CGameBattleUserResult::kClanRevengeWindowTag);
    ASSERT_NE(revenge, nullptr);
    // Text 71 comes from the battle's reply and is used as the format for the target's name; "t71"
    // has no place for one, so it shows unchanged.
    EXPECT_EQ(label(revenge, "revenge_txt"), "t71");
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleUserResult::kClanRevengeRunPosition);
    ASSERT_TRUE(m_Driver.tapNode(revenge->getWidgetByName("button_rv")));
    m_Driver.stepSeconds(0.3);
    EXPECT_NE(window(CGameMain::kGotoShopWindowTag), nullptr);
    // Notes that the purchase was turned aside to the shop question.
    EXPECT_TRUE(result->m_isRevengeDiverted);
    // The question is taken away by hand, its dimmed layer too, and touch is switched on again.
    // Otherwise the revenge window underneath would not take the next tap.
    m_Main->removeChildByTag(CGameMain::kGotoShopWindowTag);
    m_Main->removeChildByTag(CGameMain::kGotoShopDimTag);
    m_Main->setTouch(true);

    // With gems the mark is bought for the target.
    m_Main->m_UserInfo->gem = 10;
    m_Driver.server().setReply(kBattlePath, "mode=2",
                               CLoopbackReply::ok("<message msg=\"Marked\"/><result gem=\"7\" vip_grade_new=\"0\"/>"));
    // The same window is used again: the diverted attempt left it open.
    ASSERT_TRUE(m_Driver.tapNode(revenge->getWidgetByName("button_rv")));
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=0&mode=2&tid=555");
    m_Driver.settle();
    EXPECT_EQ(window(CGameBattleUserResult::kClanRevengeWindowTag), nullptr);
    // The gems are taken from the reply's value of 7.
    EXPECT_EQ(m_Main->m_UserInfo->gem, 7);
    EXPECT_FALSE(m_Main->isLoading());

    // Attack again sends the re-attack.
    m_Driver.server().setReply(kBattlePath, "mode=1", CLoopbackReply::error(5, "later"));
    ASSERT_TRUE(m_Driver.tapNode(result->getFrame()->getWidgetByName("button_att")));
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=0&mode=1&tid=555&reattack=1&clanrevenge=0");
    m_Driver.settle();
    EXPECT_EQ(m_Main->getErrorMessageCode(), 5);
    // A refused attack keeps no reply, so no show can be built from an old one.
    EXPECT_EQ(m_Manager->m_AttackReply, nullptr);
    EXPECT_EQ(m_Main->m_GameBattleUserResult, result) << "a refused attack leaves the screen";
}

TEST_F(CBattleTest, TheBattleTutorialsResultKeepsTheTouchesUntilItsSave)
{
    ASSERT_NE(attack(CLoopbackReply::ok(attackReply("", 0))), nullptr);
    // Set after the attack and before the show ends, so it is the result screen that finds the
    // tutorial at this step.
    m_Main->m_UserInfo->mission_battle_idx = 2;
    m_Driver.server().setReply("/mission.php", CLoopbackReply::error(0x1234, "later"));
    ASSERT_GT(runShowToResult(), 0);
    CGameBattleUserResult* result = m_Main->m_GameBattleUserResult;
    ASSERT_NE(result, nullptr);
    // Reset as soon as the result is built, before the save goes out, so it cannot tell whether
    // the save has happened.
    EXPECT_EQ(m_Main->m_UserInfo->mission_battle_idx, 0);
    EXPECT_FALSE(result->getFrame()->isTouchEnabled()) << "locked for the save two seconds on";
    EXPECT_TRUE(m_Driver.queries("/mission.php").empty());
    // Just past the two seconds, so the delayed save has been sent.
    m_Driver.stepSeconds(2.1);
    EXPECT_EQ(m_Driver.awaitRequest("/mission.php").rfind("lang=0&uid=1001&mode=14", 0), 0u);
}

TEST_F(CBattleTest, ResultShowsTheExactStatBonus)
{
    // Unique 190 and clan 100 make a total of 16,777,227.
    const std::string limits = " db_user_monster_attack=\"16776937\" db_user_building_attack=\"0\"";
    // 16,776,937 + 0 + 190 + 100 = 16,777,227, the value at which single precision would round the
    // bonus up to 587,203.
    ASSERT_NE(attack(CLoopbackReply::ok(attackReply("", 0, limits))), nullptr);
    ASSERT_GT(runShowToResult(), 0);
    CGameBattleUserResult* result = m_Main->m_GameBattleUserResult;
    ASSERT_NE(result, nullptr);
    bool found = false;
    for (CTouchGroup* group : result->getLayouts()) {
        // The normal attack is unique to the player's block and does not depend on the bonus being
        // tested.
        if (label(group, "nnmon_att_num") == "16,776,937") {
            found = true;
            EXPECT_EQ(label(group, "stat_bonus_num"), "587,202");
            // Total and bonus together: 16,777,227 + 587,202.
            EXPECT_EQ(label(group, "total_att_num"), "17,364,429");
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(CBattleTest, AResultWithoutTheTargetNameShowsNoneOfTheLastOne)
{
    // The first battle leaves "Rival" in the manager; the second must clear it instead of showing
    // it again.
    ASSERT_NE(attack(CLoopbackReply::ok(attackReply("", 0))), nullptr);
    ASSERT_GT(runShowToResult(), 0);
    EXPECT_STREQ(m_Manager->m_BattleTargetName, "Rival");

    std::string payload = attackReply("", 0);
    const std::string name = " db_target_name=\"Rival\"";
    // If attackReply() ever changed this attribute, find() would fail and erase() would throw, so
    // the test cannot quietly run with the name still in place. The replace() below behaves the
    // same way.
    payload.erase(payload.find(name), name.size());
    const std::string format = "item71=\"t71\"";
    // Brackets around the name make an empty one visible in the label.
    payload.replace(payload.find(format), format.size(), "item71=\"On [%s]\"");
    ASSERT_NE(attack(CLoopbackReply::ok(payload)), nullptr);
    ASSERT_GT(runShowToResult(), 0);
    CGameBattleUserResult* result = m_Main->m_GameBattleUserResult;
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(m_Manager->m_BattleTargetName, "");
    ASSERT_TRUE(m_Driver.tapNode(result->getFrame()->getWidgetByName("button_revenge")));
    m_Driver.stepSeconds(0.3);
    CTouchGroup* revenge = window(CGameBattleUserResult::kClanRevengeWindowTag);
    ASSERT_NE(revenge, nullptr);
    EXPECT_EQ(label(revenge, "revenge_txt"), "On []");
}

TEST_F(CBattleTest, ClanRevengeWindowClosesByBackKey)
{
    ASSERT_NE(attack(CLoopbackReply::ok(attackReply("", 0))), nullptr);
    ASSERT_GT(runShowToResult(), 0);
    CGameBattleUserResult* result = m_Main->m_GameBattleUserResult;
    ASSERT_TRUE(m_Driver.tapNode(result->getFrame()->getWidgetByName("button_revenge")));
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(window(CGameBattleUserResult::kClanRevengeWindowTag), nullptr);
    // On the bare result screen the back key asks for a new opponent. An unchanged count proves
    // that with the window open the key closes the window and nothing more.
    const size_t before = m_Driver.queries(kBattlePath).size();
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    m_Driver.settle();
    EXPECT_EQ(window(CGameBattleUserResult::kClanRevengeWindowTag), nullptr);
    EXPECT_EQ(m_Driver.queries(kBattlePath).size(), before);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleUserResult::kRunPosition);
}

TEST_F(CBattleTest, MalformedAttackRepliesNeverCrash)
{
    // Each reply must still give a show that plays to a result. The last one puts two parts of the
    // player's power at 2,147,483,647, so their sum does not fit 32 bits, and names skill monsters
    // that are in no unique element.
    const std::string replies[] = {
        // Nothing but the error element.
        std::string(),
        // Unknown kinds, huge counts, negative ids, no battle_result.
        "<monster_unique_user id=\"0\" idx=\"5\" midx=\"9999\"/><monster_unique_user id=\"-3\" idx=\"-1\" midx=\"-2\"/>"
        "<monster_guild_user midx=\"70000\" count=\"2000000000\"/><monster_normal_target midx=\"-1\" count=\"-5\"/>",
        // Skill ids of every slot, powers at the limits.
        attackReply(" u_s_idx_0=\"99\" u_s_idx_1=\"98\" u_s_idx_2=\"97\" t_s_idx_2=\"96\""
                    " db_user_monster_guild_death_count=\"-5\"",
                    1, " db_user_monster_attack=\"2147483647\" db_user_building_attack=\"2147483647\""),
    };
    for (const std::string& payload : replies) {
        CGameBattleAnimation* battle = attack(CLoopbackReply::ok(payload));
        ASSERT_NE(battle, nullptr) << payload;
        EXPECT_GT(runShowToResult(), 0) << payload;
        EXPECT_NE(m_Main->m_GameBattleUserResult, nullptr);
        // Lets a level-up window open first, as the last reply asks for one, so that it can be
        // removed below.
        m_Driver.stepSeconds(0.5);
        m_Main->removeChildByTag(CGameBattleUserResult::kLevelUpWindowTag);
        m_Main->removeChildByTag(CGameBattleUserResult::kLevelUpDimTag);
        // The window was removed without its confirm button, so touch has to be switched on by
        // hand before the next attack can tap a row.
        m_Main->setTouch(true);
        m_Driver.settle();
    }
}

TEST_F(CBattleTest, LostKeptReplyShowsTheNetworkError)
{
    CGameBattleAnimation* battle = attack(CLoopbackReply::ok(attackReply()));
    ASSERT_NE(battle, nullptr);
    // Drops the reply while the show still runs; the call below is then the end of a show that has
    // nothing to build a result from.
    m_Manager->m_AttackReply.reset();
    m_Manager->setBattleUserResult(battle);
    // The show must go even though no result takes its place, or the player would be left in a
    // finished battle.
    EXPECT_EQ(show(), nullptr);
    EXPECT_EQ(m_Main->m_GameBattleUserResult, nullptr);
    EXPECT_EQ(m_Main->getErrorMessageCode(), CNetworkManager::kErrorCodeNetwork);
}

} // namespace

namespace {

// The fixture's attack animation has two attack moments: the first makes
// the marked monsters flinch, the second fells them.
TEST_F(CBattleTest, AttacksFellTheKillListInTurnOrderAndFinish)
{
    CGameBattleAnimation* battle = attack(CLoopbackReply::ok(attackReply()));
    ASSERT_NE(battle, nullptr);
    // Phase 1 is the battle after the opening, which takes 45 frames, so 100 are enough.
    ASSERT_TRUE(m_Driver.stepUntil([&] { return battle->m_ShowPhase == 1; }, 100));
    // Turn 1 is drawn at random, so the attacker is read from the show and the expectations below
    // depend on it.
    const int first = battle->m_AttackerSlot;
    ASSERT_EQ(battle->m_UniqueTurn[first], 1);
    ASSERT_EQ(battle->m_UniqueHitFrames[first], 2);

    // Slot 0 or 1 walks list B; its count is 24 x 800 x attack / (1300 x 190).
    const int64_t n = battle->getKnockOutCount(first);
    // Slot 0 with attack 100 gives 1,920,000 / 247,000 = 7.77, cut to 7. Slot 1 with 90 gives
    // 1,728,000 / 247,000 = 6.996, cut to 6 and not rounded to 7.
    EXPECT_EQ(n, first == 1 ? 6 : 7);
    // Marked is the state between the two attack moments: chosen to fall, but still there. The hit
    // count of 1 says that only the first moment has passed.
    ASSERT_TRUE(m_Driver.stepUntil([&] { return battle->m_FieldFallen[12] == CGameBattleAnimation::kMarked; }, 300));
    EXPECT_EQ(battle->m_HitCount, 1);
    // Codes 0, 8, 1, 9, 3, 2, ... : field slots 12, 13, 15, 14, then the
    // right unique slots 6 and 5 (the player wins); the rest stand.
    const int marked[] = {12, 13, 14, 15};
    for (int k : marked) {
        EXPECT_EQ(battle->m_FieldFallen[k], CGameBattleAnimation::kMarked) << k;
    }
    EXPECT_EQ(battle->m_UniqueFallen[6], CGameBattleAnimation::kMarked);
    EXPECT_EQ(battle->m_UniqueFallen[5], n >= 6 ? CGameBattleAnimation::kMarked : CGameBattleAnimation::kStanding);
    // The seventh entry of the list, reached only when the stronger monster of slot 0 attacks
    // first.
    EXPECT_EQ(battle->m_FieldFallen[16], n >= 7 ? CGameBattleAnimation::kMarked : CGameBattleAnimation::kStanding);

    int fallFrame = 0;
    ASSERT_TRUE(m_Driver.stepUntil(
        [&] {
            ++fallFrame;
            return battle->m_FieldFallen[12] == CGameBattleAnimation::kFallen;
        },
        300));
    // The count starts again after the last attack moment, ready for the next attacker.
    EXPECT_EQ(battle->m_HitCount, 0);
    for (int slot : {0, 1}) {
        EXPECT_EQ(battle->m_UniqueFallen[slot], CGameBattleAnimation::kStanding) << "the winner's monsters stand";
    }

    // The next turn starts 0.5 s (15 frames) after the fall; fallen
    // monsters lose their turns, so the other left monster goes next.
    m_Driver.step(14);
    EXPECT_EQ(battle->m_AttackerSlot, first);
    m_Driver.step();
    EXPECT_EQ(battle->m_AttackerSlot, first == 0 ? 1 : 0);

    // When the right side has nothing left the show ends and the result
    // screen is built.
    EXPECT_GT(runShowToResult(600), 0);
    EXPECT_EQ(show(), nullptr);
}

} // namespace

namespace {

TEST_F(CBattleTest, RowButtonsFollowTheDragRule)
{
    std::vector<std::string> rows;
    for (int id = 0; id < 8; ++id) {
        // The uids run from 600 on, so the tid in a query tells which row was pressed: row 1 is
        // 601.
        rows.push_back(userRow(id, 600 + id, "P" + std::to_string(id), 5, 100));
    }
    CGameBattleUser* list = openList(listReply(8, rows));
    ASSERT_NE(list, nullptr);
    // The refusal keeps the list in place after the press, so its selected row can still be read
    // at the end.
    m_Driver.server().setReply(kBattlePath, "mode=1", CLoopbackReply::error(9, "no"));
    CWidget* button = list->getRow(1)->getWidgetByName("Button_att");
    ASSERT_NE(button, nullptr);
    const CPoint at = button->getWorldCenter();
    // The resting offset, read before the drag, to compare with where the list settles afterwards.
    const float top = list->m_ListView->getContentOffset().y;

    // 21 points: a drag, no press; the list comes back inside its range.
    m_Driver.drag(at, CPoint(at.x, at.y - 21), 3);
    m_Driver.stepSeconds(0.3);
    m_Driver.settle();
    EXPECT_TRUE(m_Driver.queries(kBattlePath).size() == 1) << "only the list was asked for";
    EXPECT_FLOAT_EQ(list->m_ListView->getContentOffset().y, top);

    // 15 points: still a press on release.
    m_Driver.drag(at, CPoint(at.x, at.y + 15), 3);
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=0&mode=1&tid=601&reattack=0&clanrevenge=0");
    m_Driver.settle();
    // The press also notes its row; the drag before it sent nothing.
    EXPECT_EQ(list->m_SelectedRow, 1);
}

// ---------------------------------------------------------------------------
// The sample world (tests/fixtures/world): every battle screen by taps

TEST_F(CBattleTest, TheSampleWorldReachesEveryBattleScreenByTaps)
{
    CFixtureWorld world;
    ASSERT_TRUE(world.init(std::string(VC_TEST_FIXTURES) + "/world"));
    // Replies scripted earlier are cleared before the world is attached, so the answers below come
    // from the world.
    m_Driver.server().clearReplies();
    world.attach(&m_Driver.server());
    // Passes a null group on as a null widget, so a missing row does not crash the lookup.
    auto in = [](CTouchGroup* group, const char* name) { return group ? group->getWidgetByName(name) : nullptr; };
    // Waits for the request and its handling and also checks that no error message came up, so
    // each step of the tour proves its reply was accepted. The query is returned for the steps
    // that compare it.
    auto await = [this](const char* path) {
        const std::string query = m_Driver.awaitRequest(path);
        m_Driver.settle();
        EXPECT_EQ(m_Main->getErrorMessageCode(), 0) << query;
        return query;
    };

    // The bottom bar's battle button: the opponents' list.
    ASSERT_TRUE(m_Driver.tap("battle_button"));
    EXPECT_EQ(await(kBattlePath), "lang=0&uid=1001&toptab=0&mode=0&istu=0");
    CGameBattleUser* list = m_Main->m_GameBattleUser;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->m_RowCount, 3);
    EXPECT_EQ(label(list->getRow(0), "btkk_name"), "Rook");

    // A leader's picture: that player's profile, and back.
    ASSERT_TRUE(m_Driver.tapNode(in(list->getRow(0), "button_mon_kk")));
    EXPECT_EQ(await("/userinfo.php"), "lang=0&uid=1001&mode=3&tid=2001&pid=0");
    CGameUserInformation* profile = m_Main->m_GameUserInformation;
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(label(profile->getInfo(), "id"), "Rook");
    EXPECT_EQ(label(profile->getInfo(), "att_percent"), "70.0%");
    ASSERT_TRUE(m_Driver.tap("button_back"));
    m_Driver.settle();
    // The profile was laid over the list and is gone again, so the list underneath can be used
    // further with the same pointer.
    EXPECT_EQ(m_Main->m_OverlayHost, nullptr);

    // An attack: the show, then its result with the level-up window.
    m_Main->m_UserInfo->hp = 100;
    m_Main->m_UserInfo->power = 5;
    ASSERT_TRUE(m_Driver.tapNode(in(list->getRow(0), "Button_att")));
    EXPECT_EQ(await(kBattlePath), "lang=0&uid=1001&toptab=0&mode=1&tid=2001&reattack=0&clanrevenge=0");
    ASSERT_NE(show(), nullptr);
    ASSERT_GT(runShowToResult(), 0);
    CGameBattleUserResult* result = m_Main->m_GameBattleUserResult;
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(m_Manager->m_BattleTargetName, "Rook");
    // The level comes from the world's own attack reply, which also causes the level-up window
    // closed below.
    EXPECT_EQ(m_Main->m_UserInfo->level, 9);
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(window(CGameBattleUserResult::kLevelUpWindowTag), nullptr);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(CGameBattleUserResult::kLevelUpWindowTag), nullptr);

    // Find another, then the clan revenge tab.
    ASSERT_EQ(m_Main->m_GameBattleUserResult, result);
    ASSERT_TRUE(m_Driver.tapNode(in(result->getFrame(), "button_find")));
    // The answer must be handled before the tab is tapped, because the tab belongs to the new
    // list.
    await(kBattlePath);
    ASSERT_NE(m_Main->m_GameBattleUser, nullptr);
    ASSERT_TRUE(m_Driver.tap("button_2_off"));
    EXPECT_EQ(await(kBattlePath), "lang=0&uid=1001&toptab=1&mode=0");
    CGameBattleClanRevenge* revenge = m_Main->m_GameBattleClanRevenge;
    ASSERT_NE(revenge, nullptr);
    EXPECT_EQ(revenge->m_RowCount, 2);

    // The raid tab: one live raid, one won, one failed.
    ASSERT_TRUE(m_Driver.tap("button_3_off"));
    EXPECT_EQ(await(kBattlePath), "lang=0&uid=1001&toptab=2&mode=0");
    CGameBattleBossRaid* raid = m_Main->m_GameBattleBossRaid;
    ASSERT_NE(raid, nullptr);
    ASSERT_EQ(raid->m_BossCount, 3);

    // The live raid has an attack button; the won and the failed one offer a detail button in its
    // place.
    ASSERT_TRUE(m_Driver.tapNode(in(raid->getRow(0), "button_att")));
    EXPECT_EQ(await(kBattlePath), "lang=0&uid=1001&toptab=2&mode=1&bid=77");
    CGameBattleBossBattle* fight = m_Main->m_GameBattleBossBattle;
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(label(fight->getArena(), "hp_num_1"), "6,000");
    ASSERT_TRUE(m_Driver.tapNode(in(fight->getArena(), "button_nomal")));
    // One strike sends the raid's bid, the kind of attack and the idx of three unique monsters.
    EXPECT_EQ(await(kBattlePath), "lang=0&uid=1001&toptab=2&mode=2&bid=77&att=0&um0=501&um1=502&um2=503");
    // The arena takes touches again only after the strike has been played; without this wait the
    // back button's tap could be lost. 900 frames are 30 seconds.
    EXPECT_TRUE(m_Driver.stepUntil([&] { return fight->getArena()->isTouchEnabled() && !fight->m_isStriking[0]; }, 900));
    m_Driver.stepSeconds(2);
    m_Driver.settle();
    EXPECT_EQ(fight->m_BossDamage, 4000 + 1800);
    ASSERT_TRUE(m_Driver.tapNode(in(fight->getArena(), "button_back")));
    await(kBattlePath);
    // Going back asks for the raids again and builds the screen anew, so the pointer is read
    // afresh. The same holds after the won raid below.
    raid = m_Main->m_GameBattleBossRaid;
    ASSERT_NE(raid, nullptr);

    ASSERT_TRUE(m_Driver.tapNode(in(raid->getRow(1), "button_detail")));
    // A won raid is asked for with mode=3 and a failed one with mode=4, each opening a screen of
    // its own.
    EXPECT_EQ(await(kBattlePath), "lang=0&uid=1001&toptab=2&mode=3&bid=78");
    CGameBattleBossBattleWin* win = m_Main->m_GameBattleBossBattleWin;
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(label(win->getArena(), "name_best_txt"), "Tamer Lv.8");
    ASSERT_TRUE(m_Driver.tapNode(in(win->getArena(), "button_back")));
    await(kBattlePath);
    raid = m_Main->m_GameBattleBossRaid;
    ASSERT_NE(raid, nullptr);

    ASSERT_TRUE(m_Driver.tapNode(in(raid->getRow(2), "button_detail")));
    EXPECT_EQ(await(kBattlePath), "lang=0&uid=1001&toptab=2&mode=4&bid=79");
    CGameBattleBossBattleLose* lose = m_Main->m_GameBattleBossBattleLose;
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(label(lose->getArena(), "hp_num_1"), "6,800");
}

} // namespace
